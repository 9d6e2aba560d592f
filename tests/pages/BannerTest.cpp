// The no-device page's banner: the banner file rules and the page end to end against the loopback
// web server (the carousel's own tests live with the widget kit).
#include "foundation/config/KestrovaConfig.h"
#include "pages/VXNoDeviceController.h"
#include "pages/banner/VXBannerFile.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/Clock.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"
#include "widgets/account/VXScrollImageView.h"
#include "widgets/button/VXButton.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testsupport::TestHttpServer;

// The home address is the expected click target for a picture whose entry has no usable click. It
// reaches the code in two ways: as an argument to parse(), and through the settings when a whole
// page is built.
const QString kHome = QStringLiteral("https://home.example/");

// Encodes a solid picture in memory. One flat colour in a lossless format lets a test recognise a
// downloaded picture from pixel (0, 0) alone.
QByteArray png(const QColor& color)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Near-identical rows show which condition decides. An object with three members is refused even
// with a good images array, while one with four is accepted, but only if images is an array. An
// empty array is still an accepted file.
TEST(BannerFile, ParsingRules)
{
    // applied says whether parse() returns a value at all, so the two lists are compared only for
    // accepted files. They run in parallel: clicks[i] belongs to pictures[i]. In the last row,
    // five of the six entries lack a non-empty string path and vanish from both lists, and the
    // numeric click of the sixth falls back to the home address.
    struct Case {
        const char* json;
        bool applied;
        QStringList pictures;
        QStringList clicks;
    };
    const QString a = QStringLiteral("http://x/a.png");
    const Case cases[] = {
        {"{not json", false, {}, {}},
        {"[1,2,3,4]", false, {}, {}},
        {R"({"images":[{"path":"http://x/a.png","click":"http://c/a"}]})", false, {}, {}},
        {R"({"a":1,"b":2,"images":[{"path":"http://x/a.png"}]})", false, {}, {}},
        {R"({"a":1,"b":2,"c":3,"images":"nope"})", false, {}, {}},
        {R"({"a":1,"b":2,"c":3,"d":4})", false, {}, {}},
        {R"({"a":1,"b":2,"c":3,"images":[]})", true, {}, {}},
        {R"({"a":1,"b":2,"c":3,"images":[{"path":"http://x/a.png","click":"http://c/a"}]})",
         true,
         {a},
         {QStringLiteral("http://c/a")}},
        {R"({"a":1,"b":2,"c":3,"images":[{"path":"http://x/a.png"}]})", true, {a}, {kHome}},
        {R"({"a":1,"b":2,"c":3,"images":[{"click":"http://c/only"},7,"s",{"path":5},{"path":""},
            {"path":"http://x/a.png","click":9}]})",
         true,
         {a},
         {kHome}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.json);
        const auto banner = VXBannerFile::parse(QByteArray(entry.json), kHome);
        // A mismatch ends the test here, so the rows after it are not tried.
        ASSERT_EQ(banner.has_value(), entry.applied);
        if (banner) {
            EXPECT_EQ(banner->pictures, entry.pictures);
            EXPECT_EQ(banner->clickTargets, entry.clicks);
        }
    }
}

// The no-device page against a real web server on 127.0.0.1.
struct BannerPage : ::testing::Test {
    // Sets up process-wide state that the page picks up when a test builds it later. The server
    // starts before the settings are written, because they contain its base address.
    BannerPage()
    {
        server.route("GET", QStringLiteral("/img/1.png"),
                     TestHttpServer::Response::with(200, png(Qt::red), "image/png"));
        server.route("GET", QStringLiteral("/img/2.png"), TestHttpServer::Response::with(404, "gone", "text/plain"));
        server.route("GET", QStringLiteral("/img/3.png"),
                     TestHttpServer::Response::with(200, png(Qt::blue), "image/png"));
        auto broken = TestHttpServer::Response::with(200, png(Qt::green), "image/png");
        // Status, type and body are all good here, so the dropped connection is the only reason
        // for this picture to fail.
        broken.dropConnection = true;
        server.route("GET", QStringLiteral("/img/dropped.png"), broken);
        server.route("GET", QStringLiteral("/img/notimage.png"),
                     TestHttpServer::Response::with(200, "<html>", "text/html"));
        // A constructor cannot hold an ASSERT, which returns from the enclosing function, so a
        // failed start is reported but does not stop the setup.
        EXPECT_TRUE(server.start());
        // The loopback server speaks plain HTTP, which only the test environment's session fetches.
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), true);
        platform::ServiceSettings::instance().setValuesForTesting(
            QJsonObject{{QString::fromLatin1(kBannerBaseUrlSetting), server.baseUrl() + QStringLiteral("/")},
                        {QString::fromLatin1(kHomePageUrlSetting), kHome}});
        // Records the address instead of opening it and reports success. The handler captures this
        // fixture, so it must be taken out before the fixture goes.
        platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    // Undoes the shared settings for the tests that follow. The members are destroyed after this
    // body, so the sandbox still exists while the stored default is removed.
    ~BannerPage() override
    {
        platform::UrlOpener::setHandlerForTesting({});
        platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{});
        platform::UserDefaults::standard().remove(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault));
    }
    // Wraps comma-separated entries into a file with four members, as many as the accepted rows of
    // the parsing test have. BASE/img/1.png becomes the server's own address followed by
    // /img/1.png.
    QByteArray bannerJson(const QString& images) const
    {
        return QStringLiteral(R"({"code":0,"msg":"ok","version":3,"images":[%1]})")
            .arg(QString(images).replace(QStringLiteral("BASE"), server.baseUrl()))
            .toUtf8();
    }
    // Call this before building the page, which sends its request unasked. A later call for the
    // same path is meant to replace the earlier answer; tests use that to serve several files in
    // turn.
    void serveBanner(const QByteArray& body, int delayMs = 0)
    {
        auto response = TestHttpServer::Response::with(200, body, "application/json");
        response.delayMs = delayMs;
        server.route("GET", QString::fromLatin1(VXBannerFile::kPath), response);
    }
    // Builds the page and waits until its banner request and picture downloads have finished.
    std::unique_ptr<VXNoDeviceController> load(bool expectApplied)
    {
        auto page = std::make_unique<VXNoDeviceController>();
        // The spies are attached after construction, so this relies on the answers arriving
        // through the event loop and not inside the constructor.
        QSignalSpy finished(page.get(), &VXNoDeviceController::bannerRequestFinished);
        QSignalSpy pictures(page->scrollImagesView(), &VXScrollImageView::urlImagesApplied);
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return finished.count() > 0; }));
        // Pass true for any file that parses, even if none of its pictures can be used: the
        // applied signal is expected then too. A refused file gives no such signal to wait for.
        if (expectApplied) {
            EXPECT_TRUE(testsupport::processEventsUntil([&] { return pictures.count() > 0; }));
        }
        return page;
    }

    testsupport::Sandbox sandbox;
    TestHttpServer server;
    // Addresses in the order of the clicks. Nothing clears the list between two pages of one test.
    std::vector<QString> opened;
};

// The second picture answers 404, so carousel pages 0 and 1 hold pictures 1 and 3. Using the page
// number as an index into the file's list would send page 1 to two.example; the expected
// three.example shows that each page remembers its entry.
TEST_F(BannerPage, FailedPictureLeavesPagesPairedWithTheirOwnTargets)
{
    serveBanner(bannerJson(QStringLiteral(R"({"path":"BASE/img/1.png"},
        {"path":"BASE/img/2.png","click":"https://two.example/"},
        {"path":"BASE/img/3.png","click":"https://three.example/"},
        {"click":"https://never.example/"})")));
    auto page = load(true);
    VXScrollImageView* carousel = page->scrollImagesView();
    ASSERT_EQ(carousel->count(), 2);
    EXPECT_EQ(carousel->imageArray()[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(carousel->imageArray()[1].pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(carousel->autoScroll());

    page->bannerClicked(0);
    page->bannerClicked(1);
    EXPECT_EQ(opened, (std::vector<QString>{kHome, QStringLiteral("https://three.example/")}));
    EXPECT_EQ(server.requestCount(QString::fromLatin1(VXBannerFile::kPath)), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/img/2.png")), 1);
}

TEST_F(BannerPage, UnusableFilesLeaveTheBundlePictureAndClicksDoNothing)
{
    const QByteArray bodies[] = {
        QByteArray("{\"images\": [ broken"),
        QByteArray(R"({"images":[{"path":"BASE/img/1.png","click":"https://one.example/"}]})"),
        bannerJson(QStringLiteral(R"({"path":"BASE/img/dropped.png"},{"path":"BASE/img/notimage.png"},
            {"path":"file:///etc/passwd"})")),
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // The second body is not made by bannerJson() and still contains BASE. In the third it is
        // already replaced, so this changes nothing there.
        serveBanner(QByteArray(body).replace("BASE", server.baseUrl().toUtf8()));
        // Only bannerJson() writes a code member, so its presence marks the one body that parses.
        const bool parsable = body.contains("\"code\"");
        auto page = load(parsable);
        ASSERT_EQ(page->scrollImagesView()->count(), 1) << "the bundle picture stays";
        // Index -1 marks a page that comes from no entry of the file. That is why the click below
        // opens nothing even when the file was accepted and click targets exist.
        EXPECT_EQ(page->scrollImagesView()->imageSourceIndexes(), QList<int>{-1});
        EXPECT_EQ(page->imgClickedUrl().has_value(), parsable);
        page->bannerClicked(0);
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(BannerPage, ServerErrorsAndASlowServerNeverBlockThePage)
{
    server.route("GET", QString::fromLatin1(VXBannerFile::kPath),
                 TestHttpServer::Response::with(500, "oops", "text/plain"));
    {
        auto page = load(false);
        EXPECT_FALSE(page->imgClickedUrl().has_value());
    }
    serveBanner(bannerJson(QStringLiteral(R"({"path":"BASE/img/3.png","click":"https://three.example/"})")), 300);
    // load() would wait for the answer and hide the state before it, so the page is built
    // directly. The 300 ms delay keeps that state observable.
    auto page = std::make_unique<VXNoDeviceController>();
    // The page is built before the server has answered.
    EXPECT_FALSE(page->imgClickedUrl().has_value());
    QSignalSpy pictures(page->scrollImagesView(), &VXScrollImageView::urlImagesApplied);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return pictures.count() > 0; }));
    ASSERT_EQ(page->scrollImagesView()->count(), 1);
    // One page could also be the bundle picture; the opened address proves that it is the
    // downloaded one.
    page->bannerClicked(0);
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://three.example/")});
}

// Both pictures load, so only the clicks are refused: a file address, an empty target and a page
// number past the end. An empty click string does not fall back to the home address, as a missing
// one does.
TEST_F(BannerPage, UnsafeClickTargetsAreNotOpened)
{
    platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    serveBanner(bannerJson(QStringLiteral(R"({"path":"BASE/img/1.png","click":"file:///etc/shadow"},
        {"path":"BASE/img/3.png","click":""})")));
    auto page = load(true);
    ASSERT_EQ(page->scrollImagesView()->count(), 2);
    page->bannerClicked(0);
    page->bannerClicked(1);
    page->bannerClicked(7);
    EXPECT_TRUE(opened.empty());
}

TEST_F(BannerPage, HidingAndShowingPausesAndResumesTheAdvance)
{
    serveBanner(bannerJson(QStringLiteral(R"({"path":"BASE/img/1.png"},{"path":"BASE/img/3.png"})")));
    auto page = load(true);
    page->show();
    EXPECT_TRUE(page->scrollImagesView()->isAdvancing());
    page->hide();
    EXPECT_TRUE(page->scrollImagesView()->suspendState());
    EXPECT_FALSE(page->scrollImagesView()->isAdvancing());
    page->show();
    // Showing a visible page again must leave the carousel running.
    page->show();
    EXPECT_FALSE(page->scrollImagesView()->suspendState());
    EXPECT_TRUE(page->scrollImagesView()->isAdvancing());
}

// Runs without the fixture and its server. The settings are shared by the process, so they are
// emptied here explicitly.
TEST(BannerNotConfigured, NoSettingMeansNoRequest)
{
    platform::ServiceSettings::instance().setValuesForTesting(QJsonObject{});
    VXNoDeviceController page;
    testsupport::processPendingEvents();
    EXPECT_FALSE(page.imgClickedUrl().has_value());
    EXPECT_EQ(page.scrollImagesView()->count(), 1);
}

} // namespace
