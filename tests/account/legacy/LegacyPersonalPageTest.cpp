// The earlier personal page inside its container, against the loopback account service.
#include "LegacyFixture.h"

#include "account/legacy/VXPersonalController.h"

#include "widgets/Screenshot.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXImage.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>

namespace legacytest {
namespace {

// Follows the personal page through showing the avatar and name, logging out and changing the
// avatar. signIn writes the same user 42 into the service and the stored record, and showPersonal
// then builds the container and selects the page, whose appearance requests the avatar. The
// pictures are small squares of one colour made in memory, so the pixel at the centre of the
// button tells which one is showing. Replies arrive later, so the tests poll for a colour, a toast
// or a call count, and take counts beforehand where earlier requests are included.
QByteArray picture(const QColor& colour, const char* format = "PNG")
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class LegacyPersonalTest : public LegacyFixture {
protected:
    // Writes the record directly, so no login request appears among the service's calls. It must
    // run before showPersonal, because the page reads the user as it appears.
    void signIn()
    {
        service.addAccount(QStringLiteral("kay@example.com"), QStringLiteral("secret1"), QStringLiteral("42"),
                           QStringLiteral("tok-42"));
        record().setAccount(QStringLiteral("kay@example.com"));
        record().setUserId(QStringLiteral("42"));
        record().setToken(QStringLiteral("tok-42"));
        record().setUserPassword(QStringLiteral("secret1"));
        service.serveAvatarPicture(picture(Qt::green));
    }
    VXPersonalController* showPersonal()
    {
        showContainer();
        container->setSelectedIndex(VXLegacyAccountPage::PersonalPage);
        testsupport::processPendingEvents();
        return container->personalPage();
    }
    // Without an image this gives an invalid colour, which equals no real one, so a caller that
    // polls simply goes on waiting.
    QColor avatarCentre(VXPersonalController* page) const
    {
        const QImage image = page->imageBtn()->image().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.rect().center());
    }
};

TEST_F(LegacyPersonalTest, ShowsTheAvatarFromTheServiceAndTheNameAsPlainText)
{
    signIn();
    record().setAccount(QStringLiteral("<b>kay</b>"));
    VXPersonalController* page = showPersonal();
    EXPECT_EQ(page->nameTextField()->text(), QStringLiteral("<b>kay</b>"));
    // A label left to detect the format itself would take the tags for markup and draw a bold
    // name; text() alone would not reveal that.
    EXPECT_EQ(page->nameTextField()->textFormat(), Qt::PlainText);
    // Two exchanges lie behind this, the request for the address and then the download, hence the
    // polling.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return avatarCentre(page) == QColor(Qt::green); }))
        << avatarCentre(page).name().toStdString();
    // The served picture measures 8 by 8, so it has been scaled up for the button.
    EXPECT_EQ(page->imageBtn()->image().size(), QSize(80, 80));
    EXPECT_EQ(service.lastCall().request.query.value(QStringLiteral("userId")), QStringLiteral("42"));

    // Every appearance asks again.
    const int before = callsTo("getAvatar");
    container->setSelectedIndex(0);
    container->setSelectedIndex(3);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return callsTo("getAvatar") == before + 1; }));
}

TEST_F(LegacyPersonalTest, UnusableAvatarsKeepThePlaceholder)
{
    signIn();
    const QString brokenPath = QStringLiteral("/pictures/broken");
    const QString missingPath = QStringLiteral("/pictures/missing");
    // The reply succeeds and claims to be a PNG, so the failure shows only when the bytes are
    // decoded. The other path gets no route at all.
    service.server().route("GET", brokenPath, TestHttpServer::Response::with(200, "not a picture", "image/png"));
    const QString broken = service.server().baseUrl() + brokenPath;
    const struct {
        const char* name;
        QJsonObject body;
        QString picturePath; // what the page then downloads, if anything
    } cases[] = {
        {"no address", QJsonObject{}, QString()},
        {"address of no picture", QJsonObject{{QStringLiteral("avatarUrl"), broken}}, brokenPath},
        {"address of nothing", QJsonObject{{QStringLiteral("avatarUrl"), service.server().baseUrl() + missingPath}},
         missingPath},
    };
    VXPersonalController* page = showPersonal();
    // Loaded at the button's own 80 by 80, so that the two images can be compared as a whole.
    const QImage placeholder =
        VXImage::imageNamed(QLatin1String(VXPersonalController::kAvatarImage), QSizeF(80, 80)).toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture is on the button when the page comes back.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return avatarCentre(page) == QColor(Qt::green); }));
        service.scriptReply(endpoint("getAvatar"), LoopbackAccountService::envelope(200, c.body));
        // Counted before the page is left and shown again, so that the waits below respond to this
        // row's requests and not to earlier ones.
        const int avatars = callsTo("getAvatar");
        const int pictures = c.picturePath.isEmpty() ? 0 : service.server().requestCount(c.picturePath);
        container->setSelectedIndex(0);
        container->setSelectedIndex(3);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return callsTo("getAvatar") > avatars; }));
        // The reply puts the placeholder up while the picture loads.
        ASSERT_TRUE(
            testsupport::processEventsUntil([&] { return page->imageBtn()->image().toImage() == placeholder; }));
        // The placeholder is already up before the download, so the check below would pass too
        // early. Waiting for the picture's request to reach the server makes sure the download was
        // at least attempted.
        if (!c.picturePath.isEmpty()) {
            ASSERT_TRUE(testsupport::processEventsUntil(
                [&] { return service.server().requestCount(c.picturePath) > pictures; }));
        }
        testsupport::processPendingEvents();
        EXPECT_EQ(page->imageBtn()->image().toImage(), placeholder);
        EXPECT_TRUE(toasts.isEmpty());
        // The good picture again, for the next case.
        service.serveAvatarPicture(picture(Qt::green));
        container->setSelectedIndex(0);
        container->setSelectedIndex(3);
    }
}

TEST_F(LegacyPersonalTest, WithoutUserIdNothingIsAskedAndLogOutStillShowsTheLogin)
{
    // No user id is stored, and that is what keeps both the avatar request and the log-out message
    // from being sent. Clearing the token and showing the login page do not depend on it.
    record().setAccount(QStringLiteral("kay@example.com"));
    record().setToken(QStringLiteral("tok"));
    VXPersonalController* page = showPersonal();
    EXPECT_EQ(page->nameTextField()->text(), QStringLiteral("kay@example.com"));
    click(page->quitButton());
    testsupport::processPendingEvents();
    EXPECT_TRUE(service.calls().empty());
    EXPECT_EQ(record().token(), QString());
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::LoginPage);
}

TEST_F(LegacyPersonalTest, AvatarRequestWithoutReplyToasts)
{
    signIn();
    // Scripted before the page is shown, since its appearance sends the request.
    service.scriptReply(endpoint("getAvatar"), TestHttpServer::Response::with(500, "", "text/plain"));
    showPersonal();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{text("NetworkAbnormalTips")});
}

TEST_F(LegacyPersonalTest, LogOutClearsAtOnceAndSendsWithoutWaiting)
{
    // The offline round has to come last, because the stopped server is not started again. Each
    // round signs in anew, as logging out has cleared the id, token and password.
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        signIn();
        const int avatarsBefore = callsTo("getAvatar");
        VXPersonalController* page = showPersonal();
        // An avatar request without a reply raises a toast. It is therefore let through before the
        // server stops, so that the check for no toasts concerns the log-out alone.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return callsTo("getAvatar") > avatarsBefore; }));
        testsupport::processPendingEvents();
        if (!online) {
            service.server().stop();
        }
        page->rightPressed();
        // Before any reply could have come.
        EXPECT_EQ(record().userId(), QString());
        EXPECT_EQ(record().token(), QString());
        EXPECT_EQ(record().userPassword(), QString());
        // The account name outlives the log-out, unlike the password, id and token.
        EXPECT_EQ(record().account(), QStringLiteral("kay@example.com"));
        EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::LoginPage);
        if (online) {
            ASSERT_TRUE(testsupport::processEventsUntil([&] { return callsTo("logout") == 1; }));
            ASSERT_TRUE(testsupport::processEventsUntil([&] {
                return !service.calls().empty() && service.lastCall().path.endsWith(QStringLiteral("logout"));
            }));
            const auto logout = service.lastCall();
            // The record was already empty when this arrived, so the request must have taken the
            // id and token before they were cleared.
            EXPECT_EQ(logout.payload.value(QStringLiteral("userId")).toString(), QStringLiteral("42"));
            EXPECT_EQ(logout.authorization.value(QStringLiteral("token")).toString(), QStringLiteral("tok-42"));
        }
        testsupport::processPendingEvents();
        // A log-out that cannot reach the service stays silent.
        EXPECT_TRUE(toasts.isEmpty());
        home.reset();
    }
}

TEST_F(LegacyPersonalTest, BackReturnsToTheOriginTab)
{
    showContainer();
    container->setFromTabIndex(2);
    container->setSelectedIndex(3);
    VXPersonalController* page = container->personalPage();
    EXPECT_EQ(page->fromTabIndex(), 2);
    page->leftPressed();
    EXPECT_EQ(home->selectedIndex(), 2);
    // The origin is used up by going back, as on the login page.
    EXPECT_EQ(page->fromTabIndex(), 0);
}

TEST_F(LegacyPersonalTest, AvatarChangeOutcomes)
{
    signIn();
    const QString png = sandbox.writeFile(QStringLiteral("pictures/me.png"), picture(Qt::blue));
    // Named like a picture but holding plain text, so the content must decide and not the ending.
    const QString notPicture = sandbox.writeFile(QStringLiteral("pictures/me.jpg"), "not a picture");
    const QString folder = sandbox.path(QStringLiteral("pictures"));
    const auto refused = LoopbackAccountService::envelope(2030);
    const auto noReply = TestHttpServer::Response::with(500, "", "text/plain");
    // Each row gives the path chosen and what should follow: uploads sent, toasts shown and avatar
    // requests repeated. A cancelled choice and a folder end quietly, and only a successful upload
    // loads the avatar again.
    const struct {
        const char* name;
        QString chosen;
        const TestHttpServer::Response* upload; // nullptr: the service's own answer
        int uploads;
        QStringList toasts;
        int avatarReloads;
    } cases[] = {
        {"cancelled", QString(), nullptr, 0, {}, 0},
        {"folder", folder, nullptr, 0, {}, 0},
        {"not a picture", notPicture, nullptr, 0, {text("AvatarNotAnImage")}, 0},
        {"uploaded", png, nullptr, 1, {}, 1},
        {"refused", png, &refused, 1, {text("UnableChangeSettings")}, 0},
        {"no reply", png, &noReply, 1, {text("NetworkAbnormalTips")}, 0},
    };
    VXPersonalController* page = showPersonal();
    // The request made by the page's first appearance must be counted before the loop starts, or
    // it would pass for a reload in the first row.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return callsTo("getAvatar") == 1; }));
    testsupport::processPendingEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        if (c.upload != nullptr) {
            service.scriptReply(endpoint("webAvatarUpload"), *c.upload);
        }
        const int uploadsBefore = callsTo("webAvatarUpload");
        const int avatarsBefore = callsTo("getAvatar");
        // The recorded chooser just keeps the options and the completion, so the page stays in its
        // waiting state until the test calls the completion itself.
        click(page->imageBtn());
        // The panel is open: the button waits, the overlay covers the page.
        ASSERT_TRUE(panelCompletion);
        EXPECT_FALSE(page->imageBtn()->isEnabled());
        EXPECT_NE(page->progressOverlay(), nullptr);
        EXPECT_EQ(panelOptions.allowedFileTypes,
                  (QStringList{QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg")}));
        EXPECT_TRUE(panelOptions.allowsOtherFileTypes);
        auto completion = std::move(panelCompletion);
        // A moved-from object need not be empty. Clearing it makes the check in the next row prove
        // that a new panel was opened.
        panelCompletion = nullptr;
        completion(c.chosen);
        ASSERT_TRUE(settle(page));
        // Waits for one more request after a successful upload; in the other rows the count
        // already matches.
        ASSERT_TRUE(
            testsupport::processEventsUntil([&] { return callsTo("getAvatar") == avatarsBefore + c.avatarReloads; }));
        testsupport::processPendingEvents();
        // Whatever the outcome, the button must work again, and the next row clicks it.
        EXPECT_TRUE(page->imageBtn()->isEnabled());
        EXPECT_EQ(callsTo("webAvatarUpload"), uploadsBefore + c.uploads);
        EXPECT_EQ(toasts, c.toasts);
    }
    // The upload carried the file itself, for the stored user.
    const auto uploads = service.calls();
    // Three rows upload, the refused and unanswered ones included, and each must have sent the
    // chosen file byte for byte.
    for (const auto& call : uploads) {
        if (call.path.endsWith(QStringLiteral("webAvatarUpload"))) {
            EXPECT_EQ(call.request.parts.value(QStringLiteral("file")).content, picture(Qt::blue));
            EXPECT_EQ(call.request.parts.value(QStringLiteral("userId")).content, QByteArray("42"));
        }
    }
}

} // namespace
} // namespace legacytest
