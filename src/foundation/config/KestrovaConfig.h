#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class UserDefaults;
}

// The configuration file Documents/KESTROVA/KESTROVA_CONFIG.json and the two switches it sets:
// test mode (the maker's test servers) and unlimited upgrades (offer firmware that is not newer).
//
// The file is read once at start-up and copied into the user defaults "KestrovaDebugOrRelease"
// and "KestrovaSupportUnlimitedUpgrade" (texts "1"/"0"); from then on every part of the program
// reads the user defaults. Without a usable file the program runs in production mode with the
// upgrade switch off: a value from an earlier run never survives a start.
//
// Threads: load() on the main thread before anything reads the switches; the writer on the
// main thread.
class KestrovaConfig {
public:
    static inline constexpr char kFolderName[] = "KESTROVA";
    static inline constexpr char kFileName[] = "KESTROVA_CONFIG.json";
    // Where the writer keeps a hand-edited file it cannot read as an object before replacing it.
    static inline constexpr char kBackupFileName[] = "KESTROVA_CONFIG.json.bak";
    static inline constexpr char kConfigurationKey[] = "configuration";
    static inline constexpr char kSupportUnlimitedUpgradeKey[] = "supportUnlimitedUpgrade";
    static inline constexpr char kDebugValue[] = "debug";
    static inline constexpr char kReleaseValue[] = "release";
    static inline constexpr char kDebugOrReleaseDefault[] = "KestrovaDebugOrRelease";
    static inline constexpr char kSupportUnlimitedUpgradeDefault[] = "KestrovaSupportUnlimitedUpgrade";

    // Update feeds: the host of each is a service setting (services.json).
    static inline constexpr char kTestFeedHostSetting[] = "updateFeedTestHost";
    static inline constexpr char kProductionFeedHostSetting[] = "updateFeedProductionHost";
    static inline constexpr char kTestFeedPath[] = "/Kestrova/macOS_Kestrova_Update.xml";
    static inline constexpr char kProductionFeedPath[] = "/software/Kestrova/macOS_Kestrova_Update.xml";
    static inline constexpr int kTestFeedPort = 8081;

    struct Switches {
        bool testMode = false;
        bool unlimitedUpgrade = false;
        friend bool operator==(const Switches&, const Switches&) = default;
    };

    static QString configFilePath();

    // Stores both switches: "0" unless the file holds a JSON object that turns them on. A file
    // that is not JSON (or cannot be read although it exists) is logged as an error.
    static Switches load();
    static Switches load(const QString& path, platform::UserDefaults& defaults);

    static bool isTestMode();
    static bool supportsUnlimitedUpgrade();

    // The settings page's writer: keeps every other key of the file, sets "configuration" from
    // the current test-mode switch and "supportUnlimitedUpgrade" to `on`, writes pretty-printed
    // JSON atomically. The user defaults are not changed; the value applies at the next start.
    // A file that is not a JSON object is first copied to "KESTROVA_CONFIG.json.bak" beside it (a
    // tester's hand edit is never lost); when it cannot be read or copied, nothing is written.
    // False (with a log line) when nothing was written.
    static bool writeSupportUnlimitedUpgrade(bool on);
    static bool writeSupportUnlimitedUpgrade(bool on, const QString& path, bool testMode);

    // The boolean reading of a JSON value: booleans, numbers (non-zero is true) and strings
    // (true when, after white space, a sign and leading zeros, they begin with Y, y, T, t or a
    // digit 1..9). nullopt for null, arrays, objects and absent values.
    static std::optional<bool> booleanReading(const QJsonValue& value);

    // The self-update feed of the test or the production environment; an empty URL when its
    // host is not configured.
    static QUrl updateFeedUrl(bool testMode);

private:
    // The switches the file asks for (both off without a usable file).
    static Switches readSwitches(const QString& path);
};
