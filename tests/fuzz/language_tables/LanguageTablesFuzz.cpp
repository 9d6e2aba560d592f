// A language's string table (Localizable.json in the language's folder), read when the user switches language.
// The tables ship with the application, but a damaged installation must still start and show keys.
#include "foundation/language/VXLanguageManager.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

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
    const QTemporaryDir& root = fuzzsupport::scratchFolder();
    QDir().mkpath(root.filePath(QStringLiteral("de")));
    const QByteArray contents = fuzzsupport::toByteArray(data, size);
    {
        QFile file(root.filePath(QStringLiteral("de/Localizable.json")));
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(contents) == contents.size());
    }
    VXLanguageManager& manager = VXLanguageManager::manager();
    manager.setTableRootForTesting(root.path());
    const VXLanguageManager::Table table = manager.loadTable(QStringLiteral("de"));
    // Only the string members of a JSON object make it into the table, unchanged.
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (!document.isObject()) FUZZ_REQUIRE(table.isEmpty());
    const QJsonObject object = document.object();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        FUZZ_REQUIRE(object.value(it.key()).toString() == it.value());
    return 0;
}
