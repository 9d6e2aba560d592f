/*
 * Passes each request through two queues: the source runs on the serial loading queue, then its
 * result is posted to the main queue, where the callback is invoked.
 */
#include "widgets/account/VXImageLoading.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <QPointer>

#include <memory>

namespace {

platform::DispatchQueue& loadingQueue()
{
    // Allocated once and deliberately not deleted, so no static destructor tears the queue down at
    // exit.
    static auto* queue = new std::shared_ptr<platform::DispatchQueue>(
        platform::DispatchQueue::createSerial(VXImageLoading::kQueueLabel));
    return **queue;
}

} // namespace

void VXImageLoading::load(const VXImageSource& source, const QString& url, QObject* context,
                          std::function<void(const QImage&)> done)
{
    QPointer<QObject> guard(context);
    // A null guard alone is ambiguous: it could mean that no context was given or that it has been
    // destroyed. Only the second case drops the callback.
    const bool hasContext = context != nullptr;
    if (!source) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn, QStringLiteral("picture not loaded: no picture source"));
    }
    loadingQueue().async([source, url, guard, hasContext, done = std::move(done)] {
        // A missing source still takes the full route, so the callback stays asynchronous and in
        // call order.
        const QImage image = source ? source(url) : QImage();
        platform::DispatchQueue::main().async([image, guard, hasContext, done] {
            if ((hasContext && guard.isNull()) || !done) {
                return;
            }
            done(image);
        });
    });
}
