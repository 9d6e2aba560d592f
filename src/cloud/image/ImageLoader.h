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

// Pictures by web address for views that show many of them at once (the product cells of the
// support centre): a memory cache in front of the image disk cache, blocking loads on a background
// queue, results on the main thread.
//
// load() answers from memory at once when it can. Otherwise it queues the disk cache's blocking
// load (which downloads when needed) and hands the picture to `done` later on the main thread,
// unless the ticket was cancelled or `context` is gone by then. A view that is reused for another
// picture cancels its ticket first, so a late picture never lands in the wrong place. Pictures that
// could not be had are not remembered, so the next request tries again.
//
// Only http and https addresses with a host are loaded; any other text gives no ticket and no
// picture.
//
// Threads: main thread only; the source runs on the background queue.
class ImageLoader {
public:
    using Source = std::function<QImage(const QString& urlString)>;
    using Done = std::function<void(const QImage& image)>;
    using Ticket = std::uint64_t;
    static constexpr Ticket kNoTicket = 0;
    static constexpr int kMemoryCacheKilobytes = 32 * 1024;
    static constexpr int kBackgroundThreads = 4;

    // `source` null: the shared image disk cache.
    explicit ImageLoader(Source source = {});
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    static ImageLoader& shared();

    // An absolute http or https address with a host.
    static bool isLoadableAddress(const QString& urlString);

    // The remembered picture; a null image when there is none.
    QImage cachedImage(const QString& urlString) const;
    // A remembered picture runs `done` at once and returns kNoTicket, as does an address that is
    // not loadable (without running `done`). Otherwise returns the ticket of the queued load.
    Ticket load(const QString& urlString, QObject* context, Done done);
    // The load's `done` will not run; unknown or finished tickets are ignored.
    void cancel(Ticket ticket);
    bool isPending(Ticket ticket) const;
    void clearMemory();

private:
    struct State;
    std::shared_ptr<State> state_;
    Source source_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};
