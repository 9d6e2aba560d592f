#include "firmware/download/VXFirmwareDownload.h"

#include "firmware/download/FirmwareDownloadBody.h"

#include "cloud/http/VXNetworkConfiguration.h"
#include "cloud/http/VXNetworkManager.h"
#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"
#include "foundation/mode/ModeManager.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/DispatchQueue.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

using Result = VXFirmwareDownload::Result;

void deliver(const VXFirmwareDownload::Completion& completion, Result result)
{
    if (!result.ok()) {
        VX_LOG_ERROR("firmware download: %s", qUtf8Printable(result.error));
    }
    platform::DispatchQueue::main().async([completion, result] { completion(result); });
}

Result failure(const QString& error)
{
    return Result{QString(), error};
}

bool isMD5(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isSymLink();
}

// One transfer into a temporary file next to its destination; lives on the main thread until its
// single end.
class Transfer : public QObject {
public:
    Transfer(QString localPath, QString md5, std::int64_t limitBytes, std::int64_t announcedBytes,
             std::int64_t idleTimeoutMs, VXFirmwareDownload::Completion completion,
             VXFirmwareDownload::Progress progress)
        : localPath_(std::move(localPath)),
          md5_(std::move(md5)),
          limitBytes_(limitBytes),
          announcedBytes_(announcedBytes),
          idleTimeoutMs_(idleTimeoutMs),
          completion_(std::move(completion)),
          progress_(std::move(progress)),
          idle_(this)
    {
    }

    // The reply goes before the session that made it (members go before the QObject's children).
    ~Transfer() override { delete reply_.data(); }

    // The reply lives on the session's access manager: the transfer keeps the session until the
    // reply has gone, whoever else lets the session go meanwhile.
    void start(std::shared_ptr<VXNetworkManager> session, const QUrl& url)
    {
        session_ = std::move(session);
        QNetworkAccessManager& access = session_->httpSession();
        const QFileInfo target(localPath_);
        temporary_ = new QTemporaryFile(
            target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.download"),
            this);
        if (!temporary_->open()) {
            end(failure(QStringLiteral("cannot create a temporary file in %1").arg(target.absolutePath())));
            return;
        }
        body_ = std::make_unique<FirmwareDownloadBody>(*temporary_, md5_, limitBytes_, announcedBytes_);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // Never follow a redirect from HTTPS to plain HTTP.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        reply_ = access.get(request);
        reply_->setParent(this);
        // What arrives while the main thread is busy waits in a bounded buffer, not in memory
        // without end: the transfer pauses until it is read.
        reply_->setReadBufferSize(kReadBufferBytes);
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] { headersArrived(); });
        connect(reply_, &QNetworkReply::readyRead, this, [this] { receive(); });
        connect(reply_, &QNetworkReply::finished, this, [this] { finished(); });
        connect(&idle_, &platform::ClockTimer::timeout, this,
                [this] { end(failure(QStringLiteral("no data within %1 ms").arg(idleTimeoutMs_))); });
        idle_.start(idleTimeoutMs_, false);
    }

private:
    // A body the server announces as too long is refused before it comes.
    void headersArrived()
    {
        if (ended_) {
            return;
        }
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (status < 200 || status > 299 || !length.isValid()) {
            return;
        }
        if (!body_->expectLength(length.toLongLong())) {
            end(failure(body_->error()));
            return;
        }
        serverLength_ = length.toLongLong();
    }

    // The share received so far, when the length is known; told only when it changes, below 100
    // (100 is the file in place).
    void tellProgress()
    {
        const std::int64_t total = announcedBytes_ > 0 ? announcedBytes_ : serverLength_;
        if (!progress_ || total <= 0) {
            return;
        }
        const int percent = static_cast<int>(std::min<std::int64_t>(99, body_->receivedBytes() * 100 / total));
        if (percent != lastPercent_) {
            lastPercent_ = percent;
            progress_(percent);
        }
    }

    void receive()
    {
        if (ended_) {
            return;
        }
        // Read in pieces: a burst that arrived at once never sits in memory whole.
        while (reply_->bytesAvailable() > 0) {
            const QByteArray chunk = reply_->read(kReadChunkBytes);
            if (chunk.isEmpty()) {
                break;
            }
            if (!body_->add(chunk)) {
                end(failure(body_->error()));
                return;
            }
        }
        tellProgress();
        idle_.start(idleTimeoutMs_, false);
    }

    void finished()
    {
        if (ended_) {
            return;
        }
        receive();
        if (ended_) {
            return;
        }
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply_->error() != QNetworkReply::NoError) {
            end(failure(QStringLiteral("%1 (HTTP %2)").arg(reply_->errorString()).arg(status)));
            return;
        }
        if (status < 200 || status > 299) {
            end(failure(QStringLiteral("HTTP status %1").arg(status)));
            return;
        }
        if (!temporary_->flush()) {
            end(failure(QStringLiteral("cannot write %1").arg(temporary_->fileName())));
            return;
        }
        temporary_->close();
        // Refused on the way in (a limit, a write), cut short or longer than announced, or whole
        // but another file (its MD5). A compressed body is announced at its compressed length and
        // arrives unpacked: only its MD5 tells.
        const QByteArray encoding = reply_->rawHeader("Content-Encoding").trimmed().toLower();
        if (encoding.isEmpty() || encoding == "identity") {
            body_->endOfBody();
        }
        const bool arrivedWhole = body_->error().isEmpty();
        if (const QString wrong = body_->finish(); !wrong.isEmpty()) {
            Result mismatch = failure(wrong);
            if (arrivedWhole) {
                mismatch.failure = VXFirmwareDownload::Failure::Checksum;
            }
            end(mismatch);
            return;
        }
        if (!FileTools::moveFileIntoPlace(temporary_->fileName(), localPath_)) {
            end(failure(QStringLiteral("cannot move the download into place at %1").arg(localPath_)));
            return;
        }
        temporary_->setAutoRemove(false);
        if (progress_) {
            progress_(100);
        }
        end(Result{localPath_, QString()});
    }

    void end(Result result)
    {
        if (ended_) {
            return;
        }
        ended_ = true;
        idle_.stop();
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
        }
        // The partial file goes now, not with this object later: a failure leaves nothing behind
        // by the time its completion runs.
        if (!result.ok() && temporary_) {
            temporary_->close();
            temporary_->remove();
        }
        deliver(completion_, std::move(result));
        deleteLater();
    }

    static constexpr qint64 kReadChunkBytes = 256 * 1024;
    static constexpr qint64 kReadBufferBytes = 4 * kReadChunkBytes;

    QString localPath_;
    QString md5_;
    std::int64_t limitBytes_;
    std::int64_t announcedBytes_;
    std::int64_t idleTimeoutMs_;
    VXFirmwareDownload::Completion completion_;
    VXFirmwareDownload::Progress progress_;
    std::int64_t serverLength_ = 0;
    int lastPercent_ = -1;
    platform::ClockTimer idle_;
    QTemporaryFile* temporary_ = nullptr;
    std::unique_ptr<FirmwareDownloadBody> body_;
    std::shared_ptr<VXNetworkManager> session_;
    QPointer<QNetworkReply> reply_;
    bool ended_ = false;
};

} // namespace

VXFirmwareDownload::Options VXFirmwareDownload::applicationOptions()
{
    Options options;
    options.folder = FileTools::downloadPath();
    options.developmentMode = ModeManager::manager().getModeState();
    options.session = VXNetworkManager::sessionManager();
    options.testEnvironment = options.session->configuration().testEnvironment;
    return options;
}

QString VXFirmwareDownload::localPathFor(const QString& url, const QString& folder)
{
    // The text after the last "/" of the URL's path, decoded: a "%2F" inside it is still no folder,
    // since the name is made plain before it is joined to the folder.
    const QUrl parsed(url);
    QString name = parsed.path(QUrl::FullyDecoded);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    return FileTools::pathInFolder(folder, name);
}

void VXFirmwareDownload::fetch(const VXFirmwareFile& file, const Options& options, Completion completion,
                               Progress progress)
{
    // A file already in place is complete at once: its 100 comes just before its completion.
    const auto inPlace = [&completion, &progress](const QString& path) {
        if (progress) {
            platform::DispatchQueue::main().async([progress] { progress(100); });
        }
        deliver(completion, Result{path, QString()});
    };
    if (file.url.isEmpty() || file.md5.isEmpty()) {
        deliver(completion, failure(QStringLiteral("the firmware model names no URL or no MD5")));
        return;
    }
    if (options.developmentMode) {
        if (isRegularFile(file.url)) {
            inPlace(file.url);
            return;
        }
        VX_LOG_ERROR("firmware download: no local file at %s", qUtf8Printable(file.url));
        platform::DispatchQueue::main().after(kDevelopmentFailureDelayMs, [completion, url = file.url] {
            Result missing = failure(QStringLiteral("no local file at %1").arg(url));
            missing.failure = Failure::NoLocalFile;
            completion(missing);
        });
        return;
    }
    const QString md5 = file.md5.toLower();
    if (!isMD5(md5)) {
        deliver(completion,
                failure(QStringLiteral("the expected MD5 \"%1\" is not 32 hexadecimal digits").arg(file.md5)));
        return;
    }
    const QUrl url(file.url);
    if (!VXNetworkConfiguration::isAllowedAddress(url, options.testEnvironment)) {
        deliver(completion,
                failure(QStringLiteral("refusing %1: firmware is fetched over %2 only")
                            .arg(url.toDisplayString(),
                                 options.testEnvironment ? QStringLiteral("http or https") : QStringLiteral("https"))));
        return;
    }
    const std::int64_t announced = file.size > 0 ? file.size : 0;
    if (announced > options.maximumBytes) {
        deliver(completion, failure(QStringLiteral("the announced size of %1 bytes is beyond the limit of %2 bytes for "
                                                   "a firmware image")
                                        .arg(announced)
                                        .arg(options.maximumBytes)));
        return;
    }
    // A file in place larger than what the download would bring is not this image: it is not
    // read through for its MD5 (a stray file of gigabytes would hold the upgrade for minutes).
    const std::int64_t limit = announced > 0 ? announced : options.maximumBytes;
    const QString localPath = localPathFor(file.url, options.folder);
    if (isRegularFile(localPath)) {
        if (QFileInfo(localPath).size() <= limit && FileTools::getFileMD5WithPath(localPath) == md5) {
            inPlace(localPath);
            return;
        }
        VX_LOG_INFO("firmware download: %s has another MD5 or size, it is fetched again", qUtf8Printable(localPath));
        FileTools::deleteFileAtPath(localPath);
    }
    if (!FileTools::isDir(options.folder) && !FileTools::createDir(options.folder)) {
        deliver(completion, failure(QStringLiteral("cannot create the folder %1").arg(options.folder)));
        return;
    }
    if (announced > 0) {
        const QStorageInfo storage(options.folder);
        if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0 &&
            storage.bytesAvailable() < announced) {
            deliver(completion,
                    failure(QStringLiteral("not enough free space in %1: the file needs %2 bytes, %3 are free")
                                .arg(options.folder)
                                .arg(announced)
                                .arg(storage.bytesAvailable())));
            return;
        }
    }
    platform::DispatchQueue::main().async([options, url, localPath, md5, limit, announced, completion, progress] {
        std::shared_ptr<VXNetworkManager> session =
            options.session ? options.session : VXNetworkManager::sessionManager();
        auto* transfer = new Transfer(localPath, md5, limit, announced, options.idleTimeoutMs, completion, progress);
        transfer->start(std::move(session), url);
    });
}

void VXFirmwareDownload::fetchAll(const std::vector<VXFirmwareFile>& files, const Options& options,
                                  AllCompletion completion,
                                  std::function<void(std::size_t index, int percent)> progress)
{
    if (files.empty()) {
        platform::DispatchQueue::main().async([completion] { completion({}, Result{}); });
        return;
    }
    // Every completion runs on the main thread: the shared state needs no lock.
    struct Gather {
        std::vector<QString> paths;
        std::size_t pending = 0;
        bool failed = false;
        AllCompletion completion;
    };
    auto gather = std::make_shared<Gather>();
    gather->paths.resize(files.size());
    gather->pending = files.size();
    gather->completion = std::move(completion);
    for (std::size_t index = 0; index < files.size(); ++index) {
        Progress fileProgress;
        if (progress) {
            fileProgress = [gather, progress, index](int percent) {
                if (!gather->failed && gather->pending > 0) {
                    progress(index, percent);
                }
            };
        }
        fetch(
            files[index], options,
            [gather, index](const Result& result) {
                if (gather->failed) {
                    return;
                }
                if (!result.ok()) {
                    gather->failed = true;
                    gather->completion({}, result);
                    return;
                }
                gather->paths[index] = result.path;
                if (--gather->pending == 0) {
                    gather->completion(gather->paths, Result{});
                }
            },
            fileProgress);
    }
}
