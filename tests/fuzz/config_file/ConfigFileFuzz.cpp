// The configuration file Documents/KESTROVA/KESTROVA_CONFIG.json: read at start into the two switches, and
// rewritten by the settings page, which keeps every other key a tester put there.
#include "foundation/config/KestrovaConfig.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::coreApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QTemporaryDir& folder = fuzzsupport::scratchFolder();
    static platform::UserDefaults defaults(folder.filePath(QStringLiteral("Kestrova.conf")));
    const QString path = folder.filePath(QStringLiteral("KESTROVA/KESTROVA_CONFIG.json"));
    const QByteArray contents = fuzzsupport::toByteArray(data, size);
    QDir().mkpath(folder.filePath(QStringLiteral("KESTROVA")));
    {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(contents) == contents.size());
    }
    const KestrovaConfig::Switches read = KestrovaConfig::load(path, defaults);
    // The user defaults say exactly what was read: nothing of an earlier file survives.
    FUZZ_REQUIRE(defaults.boolForKey(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault)) == read.testMode);
    FUZZ_REQUIRE(defaults.boolForKey(QLatin1String(KestrovaConfig::kSupportUnlimitedUpgradeDefault)) ==
                 read.unlimitedUpgrade);

    // The settings page's write keeps the other keys and is read back as written.
    const bool on = size % 2 == 0;
    const QJsonDocument before = QJsonDocument::fromJson(contents);
    FUZZ_REQUIRE(KestrovaConfig::writeSupportUnlimitedUpgrade(on, path, read.testMode));
    const KestrovaConfig::Switches again = KestrovaConfig::load(path, defaults);
    FUZZ_REQUIRE(again.testMode == read.testMode);
    FUZZ_REQUIRE(again.unlimitedUpgrade == on);
    if (before.isObject()) {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
        for (const QString& key : before.object().keys()) FUZZ_REQUIRE(written.contains(key));
    }
    return 0;
}
