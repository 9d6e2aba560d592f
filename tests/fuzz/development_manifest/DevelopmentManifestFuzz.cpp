// The development mode's two files: the marker on the Desktop whose text must hold the access code
// for the mode to turn on, and the local copy of a firmware manifest that the mode manager reads
// in place of the server's. Input: a length (two bytes, low first), that many bytes of marker,
// the rest the local copy.
#include "foundation/mode/ModeManager.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/core/StandardPaths.h"

#include <QDir>
#include <QFile>

namespace {

const QString kAccessCode = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
const QString kManifestUrl = QStringLiteral("https://fw.example/models/q17_manifest.json");

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_REQUIRE(file.write(contents) == contents.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Never the Desktop of whoever runs this: a home of the run's own.
    const QByteArray home = fuzzsupport::scratchFolder().path().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    fuzzsupport::coreApplication();
    QDir().mkpath(platform::StandardPaths::desktopFolder() + QLatin1Char('/') +
                  QLatin1String(ModeManager::kDevelopmentFolderName));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const QByteArray marker = fuzzsupport::toByteArray(input.takeBytes(input.takeU16()));
    const QByteArray copy = fuzzsupport::toByteArray(input.takeRest());
    const QString desktop = platform::StandardPaths::desktopFolder();
    writeFile(desktop + QLatin1Char('/') + QLatin1String(ModeManager::kMarkerFileName), marker);
    writeFile(desktop + QLatin1Char('/') + QLatin1String(ModeManager::kDevelopmentFolderName) +
                  QStringLiteral("/q17_manifest.json"),
              copy);

    // On only for a marker of UTF-8 text that holds the code, and never without a code.
    const QString text = QString::fromUtf8(marker);
    const bool expected = text.toUtf8() == marker && text.contains(kAccessCode);
    const ModeManager manager(kAccessCode);
    FUZZ_REQUIRE(manager.getModeState() == expected);
    FUZZ_REQUIRE(!ModeManager(std::nullopt).getModeState());

    // The copy is read only in the mode, and only as a whole JSON document.
    const QJsonDocument read = manager.fileDataToJson(kManifestUrl);
    if (!expected) {
        FUZZ_REQUIRE(read.isNull());
        return 0;
    }
    QJsonParseError error{};
    const QJsonDocument whole = QJsonDocument::fromJson(copy, &error);
    FUZZ_REQUIRE(read == (error.error == QJsonParseError::NoError ? whole : QJsonDocument()));
    return 0;
}
