#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class DispatchQueue;
}

// The application's one background picture loader. A picture source blocks while it reads or
// downloads, so it only ever runs on the loader's background queue; the picture is handed to
// `done` on the main thread, unless the ticket was cancelled or `context` is gone by then.
//
// Each loader has a source of its own (the shared image disk cache unless given another) and runs
// its loads either on a few background threads at once or one at a time in call order, with the
// results handed on in that order. Its users:
//   - shared(): views that show many pictures at once (the product cells of the support centre).
//     Pictures of the loader's own source are remembered in memory: load() answers from there at
//     once when it can, and a picture that could not be had is not remembered, so the next
//     request tries again. A view that is reused for another picture cancels its ticket first, so
//     a late picture never lands in the wrong place.
//   - inOrder(): the banner carousels, one picture at a time in call order on their serial queue
//     ("VXScrollImageView"), kept for the life of the process so that a carousel that goes away
//     never waits for a download.
//   - a load with a source of the call's own (the carousels' and the account pages' injected
//     sources, the personal page's cache-only read): every address goes to that source, which
//     judges it; its pictures are not remembered, and `done` gets a null picture when the source
//     has none (or there is no source).
//
// Only http and https addresses with a host go to the loader's own source; any other text gives
// no ticket and no picture.
//
// Threads: main thread only; the sources run on the background queue.
class ImageLoader {
public:
    using Source = std::function<QImage(const QString& urlString)>;
    using Done = std::function<void(const QImage& image)>;
    using Ticket = std::uint64_t;
    static constexpr Ticket kNoTicket = 0;
    static constexpr int kMemoryCacheKilobytes = 32 * 1024;
    static constexpr int kBackgroundThreads = 4;
    static inline constexpr char kLabel[] = "ImageLoader";
    static inline constexpr char kInOrderLabel[] = "VXScrollImageView";

    struct Options {
        QString label = QLatin1String(kLabel);
        // 1: one load at a time in call order, results handed on in that order.
        int threads = kBackgroundThreads;
        // Pictures of the loader's own source are kept in memory.
        bool remember = true;
    };

    // `source` null: the shared image disk cache. Without options: a few threads, remembering.
    explicit ImageLoader(Source source = {});
    ImageLoader(Source source, const Options& options);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The loader of views with many pictures. Never destroyed.
    static ImageLoader& shared();
    // The banner carousels' loader: one at a time, in call order, nothing remembered. Never destroyed.
    static ImageLoader& inOrder();

    // An absolute http or https address with a host.
    static bool isLoadableAddress(const QString& urlString);

    // The remembered picture; a null image when there is none.
    QImage cachedImage(const QString& urlString) const;
    // A remembered picture runs `done` at once and returns kNoTicket, as does an address that is
    // not loadable (without running `done`). Otherwise returns the ticket of the queued load.
    Ticket load(const QString& urlString, QObject* context, Done done);
    // The picture of `source` (instead of the loader's own) for `urlString`, whatever the address:
    // always queued, never remembered; without a source `done` gets a null picture.
    Ticket load(const Source& source, const QString& urlString, QObject* context, Done done);
    // The load's `done` will not run; unknown or finished tickets are ignored.
    void cancel(Ticket ticket);
    bool isPending(Ticket ticket) const;
    // Loads queued and not yet back on the main thread, cancelled ones included: zero once every source has
    // returned and what it handed back has been delivered or dropped (what a test waits for instead of a pause).
    int loadsInFlight() const;
    void clearMemory();

private:
    struct State;
    Ticket queue(const Source& source, const QString& urlString, bool remember, QObject* context, Done done);

    std::shared_ptr<State> state_;
    Source source_;
    bool remember_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};

// A picture source as the widget kit's views take it (see ImageLoader).
using VXImageSource = ImageLoader::Source;
