// The incompatible-device notice: the do-not-remind flag, the link, the download page.
#include "pages/VXCompatibleController.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "widgets/button/VXButton.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The two sites have different hosts, so an address reveals which setting it was built from. The
// version set here becomes part of the key under which the reminder flag is stored.
struct Notice : ::testing::Test {
    Notice()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.4.1"));
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QString::fromLatin1(kSoftwareDownloadBaseUrlSetting), QStringLiteral("https://intl.example")},
                        {QString::fromLatin1(kChineseSiteBaseUrlSetting), QStringLiteral("https://cn.example")},
                        {QString::fromLatin1(kChineseBrandNameSetting), QStringLiteral("沃克塔")}});
        platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    // The handler captures this fixture and the rest is process-wide, so all of it is reset before
    // the next test.
    ~Notice() override
    {
        platform::UrlOpener::setHandlerForTesting({});
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{});
        QCoreApplication::setApplicationVersion(QString());
    }
    testsupport::Sandbox sandbox;
    std::vector<QString> opened;
};

TEST_F(Notice, ClosingStoresTheBoxStateForThisVersionOnly)
{
    QWidget home;
    // Closing makes the notice delete itself, so it is created on the heap and watched through a
    // QPointer, which turns null once the object is gone.
    QPointer<VXCompatibleController> notice = new VXCompatibleController(&home);
    notice->checkDoNotRemind();
    EXPECT_TRUE(notice->showRemindMsg());
    EXPECT_TRUE(notice->checkBox()->selected());
    notice->closePressed();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("REMIND_2.4.1")), QStringLiteral("1"));
    EXPECT_FALSE(platform::UserDefaults::standard().contains(QStringLiteral("REMIND_2.5.0")));
    // No event loop runs here, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());

    // Checking and unchecking again before closing clears the earlier flag of the same version.
    auto* again = new VXCompatibleController(&home);
    // Two toggles leave the box unchecked. Closing then overwrites the stored 1 with 0 under the
    // same key; the key is not removed.
    again->checkDoNotRemind();
    again->checkDoNotRemind();
    EXPECT_FALSE(again->showRemindMsg());
    again->closePressed();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("REMIND_2.4.1")), QStringLiteral("0"));
}

TEST_F(Notice, BracketedTextLinksToTheCompatibleListAndTheSheetStays)
{
    // Each bracketed part becomes a link, two in this text, with the opening bracket left outside
    // the anchor. Markup characters in the text are escaped, inside a link as well as outside.
    const QString html =
        VXCompatibleController::explanationHtml(QStringLiteral("See the (device list) or (Other <b>List</b>) & more"));
    EXPECT_EQ(html.count(QStringLiteral("<a href=")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("(<a href=\"#\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("Other &lt;b&gt;List&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&amp; more")));
    EXPECT_FALSE(
        VXCompatibleController::explanationHtml(QStringLiteral("No brackets here")).contains(QStringLiteral("<a ")));

    int listsShown = 0;
    VXCompatibleController notice;
    // Without a callback the link still counts as handled, but no list is shown. That leaves a
    // count of 1 from the second click; the foreign address is declined and adds nothing.
    EXPECT_TRUE(notice.clickedOnLink(QStringLiteral("#")));
    notice.setShowCompatibleList([&listsShown] { ++listsShown; });
    EXPECT_TRUE(notice.clickedOnLink(QStringLiteral("#")));
    EXPECT_FALSE(notice.clickedOnLink(QStringLiteral("https://elsewhere.example")));
    EXPECT_EQ(listsShown, 1);
    // The translated explanation carries its link.
    EXPECT_TRUE(notice.explanationLabel()->text().contains(QStringLiteral("<a href=")));
}

TEST_F(Notice, DownloadOpensThePageMatchingTheApplicationName)
{
    // The configured brand name inside the application name selects the other site, which has a
    // different path as well as a different host.
    EXPECT_EQ(VXCompatibleController::downloadAddress(QStringLiteral("Paletto desktop app")),
              QStringLiteral("https://intl.example/pages/software-service-downloads"));
    EXPECT_EQ(VXCompatibleController::downloadAddress(QStringLiteral("沃克塔 Paletto")),
              QStringLiteral("https://cn.example/download/paletto"));

    VXCompatibleController notice;
    notice.show();
    notice.downloadPressed();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("/pages/software-service-downloads")));
    EXPECT_TRUE(notice.isVisible()) << "the sheet stays open";

    // The notice already exists when the settings are emptied, so this also shows that the address
    // is looked up at each press. The one recorded address is from the first press.
    platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{});
    notice.downloadPressed();
    EXPECT_EQ(opened.size(), 1u) << "nothing configured, nothing opened";
}

} // namespace
