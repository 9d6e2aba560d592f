// An update feed as the updater and the settings page read it: parsed, then asked for the newest
// release above an installed version.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/update/Appcast.h"
#include "platform/update/VersionComparator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray document = fuzzsupport::toByteArray(data, size);
    QString error;
    const auto appcast = platform::Appcast::parse(document, &error);
    if (!appcast) {
        FUZZ_REQUIRE(!error.isEmpty());
        return 0;
    }
    // Nothing a feed holds can be larger than the feed itself.
    FUZZ_REQUIRE(document.size() <= platform::Appcast::kMaxBytes);
    FUZZ_REQUIRE(appcast->enclosures.size() <= document.size());
    const QString installed = QStringLiteral("1.2.0");
    if (const auto newest = appcast->newestItemNewerThan(installed)) {
        FUZZ_REQUIRE(!newest->displayVersion().isEmpty());
        FUZZ_REQUIRE(platform::VersionComparator::isNewer(newest->displayVersion(), installed));
        for (const platform::AppcastItem& item : appcast->items) {
            FUZZ_REQUIRE(platform::VersionComparator::compareVersion(item.displayVersion(), newest->displayVersion()) <=
                             0 ||
                         item.displayVersion().isEmpty());
        }
    }
    return 0;
}
