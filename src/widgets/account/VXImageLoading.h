#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

// A source of pictures by web address. It blocks while it reads or downloads, so it is only ever
// called off the main thread; it returns a null image for a picture it cannot give. The cloud
// client's image cache (memory of downloads on disk, http and https only, size-capped) is the
// application's source.
using VXImageSource = std::function<QImage(const QString& urlString)>;

// Runs picture sources for the carousels: on one serial queue of their own ("VXScrollImageView",
// kept for the life of the process so that a carousel that goes away never waits for a download),
// one load at a time in call order, each result handed to the main thread in that order.
//
// Threads: load() from any thread; `done` runs on the main thread.
class VXImageLoading {
public:
    static inline constexpr char kQueueLabel[] = "VXScrollImageView";

    // `done` gets the picture (null without a source or when the source has none), unless
    // `context` has been destroyed by then.
    static void load(const VXImageSource& source, const QString& url, QObject* context,
                     std::function<void(const QImage&)> done);
};
