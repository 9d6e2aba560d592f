// The preferences file ($XDG_CONFIG_HOME/Kestrova/Kestrova.conf, INI) as it is read at start: the
// switches the program asks for, each an on/off read of whatever text the file holds for it, and
// a switch set afterwards, which must read back - in this store and after the next start - while
// the other switches stay. A damaged file is mended when the store opens it: what is left holds
// nothing the INI reader would rebuild at an unbounded cost, and an undamaged file stays as it was.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/UserDefaultsFileCheck.h"

#include <QFile>
#include <QSettings>

namespace {

// The keys the program reads at start.
const char* const kStartKeys[] = {"KestrovaUpdaterAutomaticChecks",
                                  "KestrovaUpdaterAutomaticDownloads",
                                  "KestrovaUpdateAlert",
                                  "userNotificationAlertAllow",
                                  "KestrovaDebugOrRelease",
                                  "KestrovaSupportUnlimitedUpgrade",
                                  "VX_UserDefault_UserAutoLogin"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::coreApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::size_t written = input.takeInRange(0, std::size(kStartKeys) - 1);
    const bool on = input.takeBool();
    const QByteArray contents = fuzzsupport::toByteArray(input.takeRest());
    const QString path = fuzzsupport::scratchFolder().filePath(QStringLiteral("Kestrova.conf"));
    {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(contents) == contents.size());
    }
    const bool damaged = !platform::UserDefaultsFileCheck::check(contents).damaged.empty();

    platform::UserDefaults defaults(path);
    QByteArray mended;
    {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::ReadOnly));
        mended = file.readAll();
    }
    FUZZ_REQUIRE(platform::UserDefaultsFileCheck::check(mended).damaged.empty());
    if (!damaged) FUZZ_REQUIRE(mended == contents);
    QStringList before;
    bool readable = false;
    {
        const QSettings plain(path, QSettings::IniFormat);
        before = plain.allKeys();
        readable = plain.status() == QSettings::NoError;
    }

    for (const char* key : kStartKeys) {
        const QString name = QLatin1String(key);
        const bool read = defaults.boolForKey(name);
        FUZZ_REQUIRE(read == defaults.boolForKey(name));
        if (!defaults.contains(name)) FUZZ_REQUIRE(!read);
        (void)defaults.stringForKey(name);
        (void)defaults.integerForKey(name);
    }

    const QString key = QLatin1String(kStartKeys[written]);
    defaults.setBool(key, on);
    FUZZ_REQUIRE(defaults.boolForKey(key) == on);
    if (readable) {
        // Written through: the next start reads the switch as set, and the other switches stay.
        // (Lines the INI reader could not place, a key in a broken section header, may go.)
        const platform::UserDefaults next(path);
        FUZZ_REQUIRE(next.boolForKey(key) == on);
        for (const char* other : kStartKeys) {
            const QString name = QLatin1String(other);
            if (before.contains(name)) FUZZ_REQUIRE(next.contains(name));
        }
    }
    return 0;
}
