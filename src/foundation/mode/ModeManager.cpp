/*
 * Chooses between normal and development mode from a marker file and, in development mode, keeps
 * local copies of firmware manifests. The constructor makes the choice and sets modeDir_ only when
 * the mode is on; while modeDir_ is empty, lookups of a copy stop before they reach the disk.
 * downloadJsonWithURL() fills a copy once and fileDataToJson() reads it back. The fetcher, the
 * alert and the manager live side by side in Hooks, so the first two can be installed before or
 * after the manager is made.
 */
#include "foundation/mode/ModeManager.h"

#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/StandardPaths.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace {

// The application's service with what the layers above install into it, kept by the context.
struct Hooks {
    ModeManager::Fetcher fetcher;
    ModeManager::FailureAlert alert;
    std::unique_ptr<ModeManager> manager;
};

Hooks& hooks()
{
    return *platform::AppContext::current().get<Hooks>([] { return std::make_shared<Hooks>(); });
}

QString desktopPath(const char* name)
{
    return platform::StandardPaths::desktopFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Text valid as UTF-8, else null.
QString strictUtf8(const QByteArray& bytes)
{
    // fromUtf8() puts a replacement character in place of bad bytes, so converting back shows the
    // difference: a lone 0xFF returns as three bytes.
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes ? text : QString();
}

} // namespace

ModeManager::ModeManager(std::optional<QString> accessCode) : accessCode_(std::move(accessCode))
{
    modeState_ = 0;
    if (isOpenDevelopmentMode()) {
        modeState_ = 1;
        mkModeDir();
        VX_LOG_INFO("development mode: firmware manifests come from %s", qUtf8Printable(modeDir_));
    }
}

ModeManager& ModeManager::manager()
{
    // The access code is read from the settings only when the manager is made; a later change does
    // not reach an existing one.
    std::unique_ptr<ModeManager>& manager = hooks().manager;
    if (!manager) {
        manager = std::make_unique<ModeManager>(configuredAccessCode());
    }
    return *manager;
}

void ModeManager::setFetcher(Fetcher fetcher)
{
    hooks().fetcher = std::move(fetcher);
}

void ModeManager::setFailureAlert(FailureAlert alert)
{
    hooks().alert = std::move(alert);
}

std::optional<QString> ModeManager::configuredAccessCode()
{
    const std::optional<QString> code = platform::ServiceSettings::instance().value(QLatin1String(kAccessCodeSetting));
    if (!code) {
        return std::nullopt;
    }
    // A short or empty code would be found in almost any file.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{%1}$").arg(kAccessCodeLength));
    if (!form.match(*code).hasMatch()) {
        // Names the setting but not its value, which keeps the rejected code out of the log.
        VX_LOG_ERROR("service setting %s ignored: not %d upper-case hexadecimal characters", kAccessCodeSetting,
                     kAccessCodeLength);
        return std::nullopt;
    }
    return code;
}

bool ModeManager::isOpenDevelopmentMode() const
{
    if (!accessCode_) {
        return false;
    }
    QFile marker(desktopPath(kMarkerFileName));
    if (!marker.exists() || !marker.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Of a longer marker only the first 64 KiB count. A multi-byte character cut at that point
    // makes the text invalid, which leaves the mode off.
    const QString text = strictUtf8(marker.read(kMaxMarkerBytes));
    return !text.isNull() && text.contains(*accessCode_);
}

void ModeManager::mkModeDir()
{
    modeDir_ = desktopPath(kDevelopmentFolderName);
    if (!FileTools::isFileExistAtPath(modeDir_)) {
        FileTools::createDir(modeDir_); // a failure shows later as copies that cannot be written
    }
}

QString ModeManager::localCopyPath(const QString& url) const
{
    if (modeDir_.isEmpty()) {
        return {};
    }
    // For "fw/a1.json" the last part is "a1.json". URLs with the same last part share one copy.
    return FileTools::pathInFolder(modeDir_, url.section(QLatin1Char('/'), -1));
}

bool ModeManager::isExistJsonWithURL(const QString& url)
{
    // Set even when the answer is false, because downloadJsonWithURL() takes its target path from
    // here.
    downloadFile_ = localCopyPath(url);
    return !downloadFile_.isEmpty() && FileTools::isFileExistAtPath(downloadFile_);
}

void ModeManager::downloadJsonWithURL(const QString& url)
{
    if (!getModeState() || isExistJsonWithURL(url)) {
        return;
    }
    // Each fetch writes to the path of its own URL, whatever is looked up meanwhile.
    const QString path = downloadFile_;
    // A copy, so the function being called stays alive even if setFetcher() replaces the installed
    // one meanwhile.
    const Fetcher fetcher = hooks().fetcher;
    if (!fetcher) {
        VX_LOG_ERROR("development mode: no way to fetch %s", qUtf8Printable(url.section(QLatin1Char('/'), -1)));
        errorUpgrade();
        return;
    }
    fetcher(
        url,
        [path](const QByteArray& body) {
            // A reply that fails this check leaves no file, so the next call fetches again.
            // Whether the text is JSON is not tested here; if it is not, fileDataToJson() gives a
            // null document.
            const QString text = strictUtf8(body);
            if (text.isNull()) {
                VX_LOG_ERROR("development mode: manifest reply is not UTF-8 text, not stored");
                return;
            }
            if (!FileTools::writeFileAtomically(path, text.toUtf8())) {
                VX_LOG_ERROR("development mode: %s cannot be written", qUtf8Printable(path));
            }
        },
        [](const QString& error) {
            VX_LOG_ERROR("development mode: manifest fetch failed: %s", qUtf8Printable(VXLogger::outsideText(error)));
            showFailureAlert();
        });
}

QJsonDocument ModeManager::fileDataToJson(const QString& url) const
{
    const QString path = localCopyPath(url);
    if (path.isEmpty()) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    return error.error == QJsonParseError::NoError ? document : QJsonDocument();
}

void ModeManager::errorUpgrade()
{
    showFailureAlert();
}

void ModeManager::showFailureAlert()
{
    platform::DispatchQueue::main().async([] {
        // Looked up when the task runs, so an alert installed between the failure and this moment
        // is still used.
        const FailureAlert alert = hooks().alert;
        if (!alert) {
            VX_LOG_ERROR("upgrade failed (no alert available to show it)");
            return;
        }
        alert(QLatin1String(kFailureTitleKey), QLatin1String(kFailureMessageKey), QLatin1String(kFailureImage));
    });
}
