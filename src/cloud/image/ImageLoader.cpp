#include "cloud/image/ImageLoader.h"

#include "cloud/image/ImageDiskCache.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <QCache>
#include <QPointer>
#include <QSet>
#include <QUrl>

struct ImageLoader::State {
    QCache<QString, QImage> memory{kMemoryCacheKilobytes};
    QSet<Ticket> pending;
    Ticket nextTicket = 1;
    int inFlight = 0; // main thread only, like the rest
};

ImageLoader::ImageLoader(Source source) : ImageLoader(std::move(source), Options{}) {}

ImageLoader::ImageLoader(Source source, const Options& options)
    : state_(std::make_shared<State>()),
      source_(source ? std::move(source)
                     : Source([](const QString& url) { return ImageDiskCache::sharedCache().imageForURLString(url); })),
      remember_(options.remember),
      queue_(options.threads <= 1 ? platform::DispatchQueue::createSerial(options.label)
                                  : platform::DispatchQueue::createConcurrent(options.label, options.threads))
{
}

ImageLoader::~ImageLoader() = default;

ImageLoader& ImageLoader::shared()
{
    // Never destroyed: loads still running at exit hold only a weak reference to its state.
    static auto* loader = new ImageLoader;
    return *loader;
}

ImageLoader& ImageLoader::inOrder()
{
    static auto* loader =
        new ImageLoader({}, Options{.label = QLatin1String(kInOrderLabel), .threads = 1, .remember = false});
    return *loader;
}

bool ImageLoader::isLoadableAddress(const QString& urlString)
{
    const QUrl url(urlString.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage ImageLoader::cachedImage(const QString& urlString) const
{
    const QImage* image = state_->memory.object(urlString);
    return image != nullptr ? *image : QImage();
}

ImageLoader::Ticket ImageLoader::load(const QString& urlString, QObject* context, Done done)
{
    if (!isLoadableAddress(urlString)) {
        return kNoTicket;
    }
    if (const QImage* image = state_->memory.object(urlString)) {
        if (done) {
            done(*image);
        }
        return kNoTicket;
    }
    return queue(source_, urlString, remember_, context, std::move(done));
}

ImageLoader::Ticket ImageLoader::load(const Source& source, const QString& urlString, QObject* context, Done done)
{
    if (!source) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn, QStringLiteral("picture not loaded: no picture source"));
    }
    return queue(source, urlString, false, context, std::move(done));
}

ImageLoader::Ticket ImageLoader::queue(const Source& source, const QString& urlString, bool remember, QObject* context,
                                       Done done)
{
    const Ticket ticket = state_->nextTicket++;
    state_->pending.insert(ticket);
    ++state_->inFlight;
    std::weak_ptr<State> weakState = state_;
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    queue_->async([source, urlString, remember, ticket, weakState, guard, hasContext, done = std::move(done)] {
        QImage image = source ? source(urlString) : QImage();
        platform::DispatchQueue::main().async(
            [image = std::move(image), urlString, remember, ticket, weakState, guard, hasContext, done] {
                const std::shared_ptr<State> state = weakState.lock();
                if (state) --state->inFlight;
                if (!state || !state->pending.remove(ticket)) {
                    return; // cancelled, or the loader is gone
                }
                if (remember && !image.isNull()) {
                    const qsizetype kilobytes = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
                    state->memory.insert(urlString, new QImage(image), static_cast<int>(kilobytes));
                }
                if ((hasContext && guard.isNull()) || !done) {
                    return;
                }
                done(image);
            });
    });
    return ticket;
}

void ImageLoader::cancel(Ticket ticket)
{
    state_->pending.remove(ticket);
}

bool ImageLoader::isPending(Ticket ticket) const
{
    return state_->pending.contains(ticket);
}

int ImageLoader::loadsInFlight() const
{
    return state_->inFlight;
}

void ImageLoader::clearMemory()
{
    state_->memory.clear();
}
