#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <functional>
#include <optional>

// The firmware-manifest mode switch: normal mode, or a development mode in which device pages
// take each model's firmware manifest from a local, editable copy in the folder "DEVELOPMENTMODE"
// on the Desktop, and upgrade views take firmware files from the local paths such a copy names.
//
// The development mode is on when the marker file "openDevelopmentMode.vocta" on the Desktop
// contains the deployment's access code (32 upper-case hexadecimal characters, the service
// setting "developmentModeAccessCode") anywhere in its UTF-8 text. Without a configured code the
// mode never turns on. The mode is decided once, when the service is made.
//
// A manifest's local copy is named after the text behind the last "/" of its URL, made a plain
// file name (FileTools::validatedBasename), so it always lies inside the development folder. It is
// fetched once through the installed fetcher (the cloud client's GET) and written atomically.
// Outside the development mode there is no folder and nothing is looked up or written.
//
// Threads: main thread; a fetch completes on the main thread.
class ModeManager {
public:
    static inline constexpr char kMarkerFileName[] = "openDevelopmentMode.vocta";
    static inline constexpr char kDevelopmentFolderName[] = "DEVELOPMENTMODE";
    static inline constexpr char kAccessCodeSetting[] = "developmentModeAccessCode";
    static inline constexpr char kFailureTitleKey[] = "Notice";
    static inline constexpr char kFailureMessageKey[] = "UpgradeFailed";
    static inline constexpr char kFailureImage[] = "tip_fail";
    static constexpr int kAccessCodeLength = 32;
    // A marker file is a few lines; anything larger is not read.
    static constexpr qint64 kMaxMarkerBytes = 64 * 1024;

    // GETs `url`; exactly one of the closures runs later, on the main thread.
    using Fetcher = std::function<void(const QString& url, std::function<void(const QByteArray& body)> success,
                                       std::function<void(const QString& error)> failure)>;
    // Shows the upgrade-failure alert ("Notice", "UpgradeFailed", image "tip_fail").
    using FailureAlert = std::function<void(const QString& titleKey, const QString& messageKey, const QString& image)>;

    // Decides the mode from the Desktop now. `accessCode` is the configured code (nullopt: none).
    explicit ModeManager(std::optional<QString> accessCode);

    // The application's service (platform::AppContext), made on first use with the configured
    // access code.
    static ModeManager& manager();
    // The cloud client installs its GET; the upgrade views their alert. Either may come later.
    // Both belong to the current application context, like the service.
    static void setFetcher(Fetcher fetcher);
    static void setFailureAlert(FailureAlert alert);
    // The configured access code when it has the required form (else nullopt, with a log line).
    static std::optional<QString> configuredAccessCode();

    bool isOpenDevelopmentMode() const;
    // Sets modeDir to the development folder and creates it when nothing is there.
    void mkModeDir();
    bool getModeState() const { return modeState_ != 0; }
    bool isReadyUpdate() const { return true; }

    // Remembers the local-copy path of `url` in downloadFile and says whether anything is there.
    bool isExistJsonWithURL(const QString& url);
    // Fetches the manifest into its local copy unless the copy exists; a failed fetch shows the
    // upgrade-failure alert.
    void downloadJsonWithURL(const QString& url);
    // The local copy of `url` parsed; a null document when it is missing or not JSON.
    QJsonDocument fileDataToJson(const QString& url) const;
    // Shows the upgrade-failure alert on the main queue.
    void errorUpgrade();

    int modeState() const { return modeState_; }
    void setModeState(int state) { modeState_ = state; }
    QString modeDir() const { return modeDir_; }
    void setModeDir(const QString& path) { modeDir_ = path; }
    QString downloadFile() const { return downloadFile_; }
    void setDownloadFile(const QString& path) { downloadFile_ = path; }

private:
    static void showFailureAlert();
    // The local-copy path of `url`; empty outside the development mode.
    QString localCopyPath(const QString& url) const;

    std::optional<QString> accessCode_;
    int modeState_ = 0;
    QString modeDir_;
    QString downloadFile_;
};
