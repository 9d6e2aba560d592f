#include "cloud/image/ImageDiskCache.h"

#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/crypto/Crypto.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

// The download's event loop, reachable from the clock's callback on another thread for as long
// as it exists.
struct LoopGuard {
    std::mutex mutex;
    QEventLoop* loop = nullptr;
    bool timedOut = false;
};

} // namespace

ImageDiskCache& ImageDiskCache::sharedCache()
{
    static auto* cache = new ImageDiskCache;
    return *cache;
}

QString ImageDiskCache::md5String(const QString& text)
{
    return QString::fromLatin1(platform::Crypto::md5(text.toUtf8()).toHex());
}

QString ImageDiskCache::imageCacheDirectory()
{
    const QString folder = FileTools::cachePath() + QLatin1Char('/') + QLatin1String(kFolderName);
    FileTools::createDir(folder);
    return folder;
}

QString ImageDiskCache::cachePathForURLString(const QString& URLString)
{
    return imageCacheDirectory() + QLatin1Char('/') + md5String(URLString);
}

void ImageDiskCache::clearCache()
{
    QDir(FileTools::cachePath() + QLatin1Char('/') + QLatin1String(kFolderName)).removeRecursively();
}

QByteArray ImageDiskCache::readEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(kMaxImageBytes);
}

QImage ImageDiskCache::imageForURLString(const QString& URLString)
{
    if (URLString.isEmpty()) {
        return {};
    }
    if (platform::DispatchQueue::main().isCurrent()) {
        VX_LOG_ERROR("image cache: a blocking image load was asked on the main thread and refused");
        return {};
    }
    const QString path = cachePathForURLString(URLString);
    {
        std::unique_lock lock(mutex_);
        downloaded_.wait(lock, [&] { return !inFlight_.contains(URLString); });
        if (QFile::exists(path)) {
            lock.unlock();
            const QByteArray bytes = readEntry(path);
            return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        }
        inFlight_.insert(URLString);
    }

    QByteArray bytes;
    const QUrl url(URLString, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        bytes = download(url);
        if (!bytes.isEmpty() && !FileTools::writeFileAtomically(path, bytes)) {
            VX_LOG_ERROR("image cache: an entry cannot be written");
        }
    }
    {
        std::lock_guard lock(mutex_);
        inFlight_.remove(URLString);
    }
    downloaded_.notify_all();
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

QByteArray ImageDiskCache::download(const QUrl& url)
{
    QNetworkAccessManager access;
    QNetworkRequest request(url);
    // Only http and https, also after a redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = access.get(request);

    QEventLoop loop;
    auto guard = std::make_shared<LoopGuard>();
    guard->loop = &loop;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [reply, &tooLarge](qint64 received, qint64) {
        if (received > kMaxImageBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    const std::shared_ptr<platform::Clock> clock = platform::Clock::shared();
    const platform::Clock::TimerId timeout = clock->schedule(kDownloadTimeoutMs, [guard] {
        std::lock_guard lock(guard->mutex);
        if (guard->loop != nullptr) {
            guard->timedOut = true;
            QMetaObject::invokeMethod(guard->loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    });
    if (!reply->isFinished()) {
        loop.exec();
    }
    clock->cancel(timeout);
    bool timedOut = false;
    {
        std::lock_guard lock(guard->mutex);
        guard->loop = nullptr;
        timedOut = guard->timedOut;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray body;
    if (timedOut) {
        reply->abort();
        VX_LOG_INFO("image cache: download timed out");
    } else if (tooLarge) {
        VX_LOG_INFO("image cache: picture larger than %lld bytes refused", static_cast<long long>(kMaxImageBytes));
    } else if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        VX_LOG_INFO("image cache: download failed (status %d): %s", status,
                    qUtf8Printable(VXLogger::outsideText(reply->errorString())));
    } else {
        body = reply->readAll();
    }
    delete reply;
    return body;
}
