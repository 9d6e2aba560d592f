// The support links document of the manuals tab, read as the tab reads it: every tile then opens
// either its built-in page or a web address (http or https with a host), never anything else.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "platform/browser/UrlOpener.h"
#include "support/VXMirraUsingDescibeView.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString webSite = QStringLiteral("https://www.example");
    const std::optional<QJsonObject> links =
        VXMirraUsingDescibeView::linksFromDocument(fuzzsupport::toByteArray(data, size));
    for (int tag = 0; tag < static_cast<int>(VXMirraUsingDescibeView::tiles().size()); ++tag) {
        const QString address = VXMirraUsingDescibeView::addressForTile(links, tag, webSite);
        const QString builtIn = webSite + QLatin1String(VXMirraUsingDescibeView::tiles()[tag].builtInPath);
        FUZZ_REQUIRE(address == builtIn || platform::UrlOpener::isOpenable(QUrl(address, QUrl::StrictMode)));
        // Without a document every tile opens its built-in page.
        if (!links) {
            FUZZ_REQUIRE(address == builtIn);
        }
    }
    return 0;
}
