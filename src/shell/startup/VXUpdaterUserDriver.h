#pragma once

#include "platform/core/Lazy.h"
#include "platform/update/UpdaterUserDriver.h"

class VXLanguageManager;

// Shows the self-updater's notices as the application's alerts, in the user's language (the
// language manager's updater texts): a newer release with "Later" and "Download" (which opens its
// download page), "up to date", and a failed check.
//
// Threads: main thread only.
class VXUpdaterUserDriver : public platform::UpdaterUserDriver {
public:
    static inline constexpr char kFoundTitleKey[] = "UpdaterUpdateFoundTitle";
    static inline constexpr char kFoundMessageKey[] = "UpdaterUpdateFoundMessage";
    static inline constexpr char kLaterKey[] = "UpdaterLater";
    static inline constexpr char kDownloadKey[] = "UpdaterDownload";
    static inline constexpr char kUpToDateTitleKey[] = "UpdaterUpToDateTitle";
    static inline constexpr char kUpToDateMessageKey[] = "UpdaterUpToDateMessage";
    static inline constexpr char kErrorTitleKey[] = "UpdaterErrorTitle";
    static inline constexpr char kErrorMessageKey[] = "UpdaterErrorMessage";
    // The message when the installation names no update feed.
    static inline constexpr char kNotConfiguredMessageKey[] = "UpdateFeedNotConfigured";

    // In the current context's language.
    VXUpdaterUserDriver();
    explicit VXUpdaterUserDriver(platform::Lazy<VXLanguageManager> language);

    void showUpdateFound(const platform::AppcastItem& item, bool userInitiated,
                         std::function<void(bool)> reply) override;
    void showUpToDate(const QString& installedVersion) override;
    void showUpdaterError(const QString& reason) override;

    // The updater text of `key` in the user's language.
    QString text(const char* key) const;

private:
    platform::Lazy<VXLanguageManager> language_;
};
