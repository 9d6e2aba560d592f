// The profile view: what it shows from the user record, the avatar through the caches and the
// account service, the avatar upload and the nickname update.
#include "account/user/SignedInFixture.h"

#include "account/user/VXMirraPersonalController.h"
#include "account/user/VXPersonInfoView.h"
#include "cloud/image/ImageDiskCache.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPixmapCache>
#include <QSignalSpy>

#include <atomic>
#include <future>

namespace {

using accounttest::kEmail;
using accounttest::kPassword;
using accounttest::kUserId;
using accounttest::kUserPath;
using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

QString localized(const char* key)
{
    return VXLocalized(key);
}

QByteArray png(const QColor& color, int size = 80)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour in the middle of the avatar button's normal image.
QColor avatarColour(VXTrackingAreaButton* button)
{
    const QImage image = button->normalImage().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

class ProfileViewTest : public accounttest::SignedInFixture {
protected:
    ProfileViewTest()
    {
        QPixmapCache::clear();
        ImageDiskCache::sharedCache().clearCache();
        web.route("GET", QStringLiteral("/avatar/red.png"),
                  TestHttpServer::Response::with(200, png(Qt::red), "image/png"));
        web.route("GET", QStringLiteral("/avatar/blue.png"),
                  TestHttpServer::Response::with(200, png(Qt::blue), "image/png"));
        VXPersonInfoView::setAvatarChooser([this](QWidget*) { return chosenFile; });
    }
    ~ProfileViewTest() override
    {
        delete view;
        VXPersonInfoView::setAvatarChooser({});
    }
    QString webUrl(const QString& path) const { return web.url(path).toString(); }

    // A profile view under the personal page's tab bar, its avatar load finished.
    VXPersonInfoView* build()
    {
        delete view;
        view = new VXPersonInfoView(content());
        QSignalSpy finished(view.data(), &VXPersonInfoView::avatarLoadFinished);
        view->setGeometry(0, 60, 1138, 660);
        view->show();
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return finished.count() > 0; }));
        testsupport::processPendingEvents();
        return view;
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = sandbox.home() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::size_t webRequests(const QString& path) const
    {
        std::size_t count = 0;
        for (const auto& request : web.requests()) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }

    QString chosenFile;
    QPointer<VXPersonInfoView> view;
};

TEST_F(ProfileViewTest, NicknameWidthAndRowsFromTheRecord)
{
    record().setAvatar(webUrl(QStringLiteral("/avatar/red.png")));
    const struct {
        QString nickName;
        QString account;
        QString shown;
        bool minimumWidth;
    } names[] = {
        {QStringLiteral("Ada1234"), kEmail, QStringLiteral("Ada1234"), true},
        {QStringLiteral("Ada12345"), kEmail, QStringLiteral("Ada12345"), false},
        {QString(), kEmail, kEmail, false},
        {QString(), QString(), QString(), true},
        {QStringLiteral("<b>Ada</b>"), kEmail, QStringLiteral("<b>Ada</b>"), false},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.shown.toStdString());
        record().setNickName(c.nickName);
        record().setAccount(c.account);
        build();
        EXPECT_EQ(view->nickName()->text(), c.shown);
        EXPECT_EQ(view->nickName()->textFormat(), Qt::PlainText);
        if (c.minimumWidth) {
            EXPECT_EQ(view->nickName()->width(), VXPersonInfoView::kNicknameMinWidth);
        } else {
            EXPECT_GE(view->nickName()->width(), QFontMetrics(view->nickName()->font()).horizontalAdvance(c.shown));
        }
        EXPECT_NEAR(view->avatarBtn()->geometry().center().x(), view->nickName()->geometry().center().x(), 1);
        EXPECT_EQ(view->avatarBtn()->geometry().size(), QSize(66, 66));
        EXPECT_EQ(view->editButton()->x(), view->nickName()->geometry().right() + 1 + 8);
    }

    record().setAccount(kEmail);
    const struct {
        QString mobile;
        QString email;
        QStringList titles;
    } rows[] = {
        {QString(), QString(), {localized("Account")}},
        {QStringLiteral("13800138000"), QString(), {localized("Account"), localized("PhoneAndEmail")}},
        {QString(), kEmail, {localized("Account"), localized("Email")}},
        {QStringLiteral("13800138000"), kEmail, {localized("Account"), localized("PhoneAndEmail"), localized("Email")}},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.titles.join(QLatin1Char(',')).toStdString());
        record().setMobile(c.mobile);
        record().setEmail(c.email);
        build();
        QStringList titles;
        for (QLabel* title : view->rowTitles()) {
            titles.append(title->text());
        }
        EXPECT_EQ(titles, c.titles);
        // Each row under the line of the one before: 58 points from icon to line, 24 to the next icon.
        for (int i = 1; i < view->rowTitles().size(); ++i) {
            EXPECT_EQ(view->rowTitles().at(i)->y() - view->rowTitles().at(i - 1)->y(), 58 + 1 + 24);
        }
    }
}

TEST_F(ProfileViewTest, AStoredAddressShowsItsPictureAndTheCachesSpareRequests)
{
    record().setAvatar(webUrl(QStringLiteral("/avatar/red.png")));
    build();
    EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::red));
    EXPECT_EQ(webRequests(QStringLiteral("/avatar/red.png")), 1u);
    EXPECT_TRUE(service.callsTo(kUserPath + QStringLiteral("getAvatar")).empty());

    // Built again: the memory cache; then with it emptied, the disk cache. No download either time.
    build();
    EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::red));
    QPixmapCache::clear();
    build();
    EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::red));
    EXPECT_EQ(webRequests(QStringLiteral("/avatar/red.png")), 1u);

    // The view destroyed while its picture downloads: the picture arrives to nobody.
    TestHttpServer::Response slow = TestHttpServer::Response::with(200, png(Qt::green), "image/png");
    slow.delayMs = 200;
    web.route("GET", QStringLiteral("/avatar/slow.png"), slow);
    record().setAvatar(webUrl(QStringLiteral("/avatar/slow.png")));
    delete view;
    view = new VXPersonInfoView(content());
    testsupport::processPendingEvents();
    delete view;
    waitFor([&] { return webRequests(QStringLiteral("/avatar/slow.png")) == 1; });
    waitUntilQuiet();
}

TEST_F(ProfileViewTest, WithoutAnAddressTheServiceIsAsked)
{
    const QString path = kUserPath + QStringLiteral("getAvatar");
    const QString address = webUrl(QStringLiteral("/avatar/blue.png"));
    service.scriptReply(path, LoopbackAccountService::envelope(200, QJsonObject{{"avatarUrl", address}}));
    build();
    ASSERT_EQ(service.callsTo(path).size(), 1u);
    EXPECT_EQ(service.callsTo(path).front().request.query.value(QStringLiteral("userId")), kUserId);
    EXPECT_EQ(record().avatar(), address);
    EXPECT_TRUE(view->avatarBtn()->normalImage().toImage().pixelColor(33, 33) != QColor(Qt::blue))
        << "this path downloads nothing";
    EXPECT_EQ(webRequests(QStringLiteral("/avatar/blue.png")), 0u);

    // A picture the disk cache holds is shown.
    record().setAvatar(QString());
    QFile cached(ImageDiskCache::sharedCache().cachePathForURLString(address));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write(png(Qt::blue));
    cached.close();
    build();
    EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::blue));

    // Other codes change nothing; no reply is told.
    record().setAvatar(QString());
    record().setUserId(QString());
    service.scriptReply(path, LoopbackAccountService::envelope(2024));
    build();
    EXPECT_EQ(service.callsTo(path).back().request.query.value(QStringLiteral("userId")), QString());
    EXPECT_TRUE(record().avatar().isNull());
    service.scriptReply(path, TestHttpServer::Response::with(500, "oops", "text/plain"));
    build();
    EXPECT_EQ(lastToast(), localized("NetworkAbnormalTips"));
}

TEST_F(ProfileViewTest, AnAddressThatArrivesAfterASignOutIsNotStored)
{
    const QString path = kUserPath + QStringLiteral("getAvatar");
    // The service holds the reply until the user has signed out.
    struct Held {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        ~Held() { release.set_value(); }
    };
    auto held = std::make_unique<Held>();
    auto asked = std::make_shared<std::atomic<bool>>(false);
    const std::shared_future<void> released = held->released;
    const QString address = webUrl(QStringLiteral("/avatar/blue.png"));
    service.server().route("POST", QLatin1String(LoopbackAccountService::kBasePath) + path,
                           [released, address, asked](const TestHttpServer::Request&) {
                               *asked = true;
                               released.wait();
                               return LoopbackAccountService::envelope(200, QJsonObject{{"avatarUrl", address}});
                           });
    view = new VXPersonInfoView(content());
    QSignalSpy finished(view.data(), &VXPersonInfoView::avatarLoadFinished);
    view->show();
    waitFor([&] { return asked->load(); });

    VXDevicePersonInfo::attempDealloc();
    held.reset();
    waitFor([&] { return finished.count() > 0; });
    EXPECT_TRUE(record().avatar().isNull());
    EXPECT_TRUE(record().token().isNull());
}

TEST_F(ProfileViewTest, AvatarUpload)
{
    const QString uploadPath = kUserPath + QStringLiteral("webAvatarUpload");
    const QString oldAddress = webUrl(QStringLiteral("/avatar/red.png"));
    record().setAvatar(oldAddress);
    build();
    ASSERT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::red));
    const QString oldEntry = ImageDiskCache::sharedCache().cachePathForURLString(oldAddress);
    ASSERT_TRUE(QFile::exists(oldEntry));

    // Cancelled, a folder, a text file named .png: nothing sent, the button works again.
    for (const QString& choice : {QString(), sandbox.home(), writeFile(QStringLiteral("notes.png"), "plain text")}) {
        SCOPED_TRACE(choice.toStdString());
        chosenFile = choice;
        view->avatarBtnAction();
        EXPECT_TRUE(view->avatarBtn()->isEnabled());
        EXPECT_FALSE(overlayShown(view));
        EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::red));
    }
    EXPECT_EQ(lastToast(), localized("AvatarNotAnImage"));
    waitUntilQuiet();
    EXPECT_TRUE(service.callsTo(uploadPath).empty());

    // Refused, and no reply: the picked picture stays, the stored address too.
    chosenFile = writeFile(QStringLiteral("green.png"), png(Qt::green));
    TestHttpServer::Response dropped = LoopbackAccountService::envelope(200);
    dropped.dropConnection = true;
    const struct {
        TestHttpServer::Response reply;
        const char* toast;
    } refusals[] = {{LoopbackAccountService::envelope(2024), "UnableChangeSettings"}, {dropped, "NetworkAbnormalTips"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.toast);
        service.scriptReply(uploadPath, refusal.reply);
        view->avatarBtnAction();
        EXPECT_FALSE(view->avatarBtn()->isEnabled());
        EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::green)) << "shown before the upload";
        waitFor([&] { return view->avatarBtn()->isEnabled(); });
        EXPECT_EQ(lastToast(), localized(refusal.toast));
        EXPECT_EQ(record().avatar(), oldAddress);
        EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::green));
    }

    // Accepted (a large picture, sent as it is): the old picture leaves both caches and the new
    // address is asked for.
    service.clearScriptedReplies();
    const QByteArray large = png(Qt::magenta, 2400);
    chosenFile = writeFile(QStringLiteral("large.png"), large);
    const QString newAddress = webUrl(QStringLiteral("/avatar/blue.png"));
    service.scriptReply(kUserPath + QStringLiteral("getAvatar"),
                        LoopbackAccountService::envelope(200, QJsonObject{{"avatarUrl", newAddress}}));
    view->avatarBtnAction();
    waitFor([&] { return !service.callsTo(kUserPath + QStringLiteral("getAvatar")).empty(); });
    waitFor([&] { return record().avatar() == newAddress; });
    const LoopbackAccountService::Call upload = service.callsTo(uploadPath).back();
    EXPECT_EQ(QString::fromUtf8(upload.request.parts.value(QStringLiteral("userId")).content), kUserId);
    EXPECT_EQ(upload.request.parts.value(QStringLiteral("file")).content, large);
    EXPECT_EQ(upload.authorization, signedInAs());
    EXPECT_FALSE(QFile::exists(oldEntry));
    QPixmap stale;
    EXPECT_FALSE(QPixmapCache::find(oldAddress, &stale));
    EXPECT_EQ(avatarColour(view->avatarBtn()), QColor(Qt::magenta)) << "the picked picture stays";
}

// The update sends back what the record holds of the profile and leaves out the members it never
// received: sent empty, they would overwrite what the service holds.
TEST_F(ProfileViewTest, NicknameUpdateSendsWhatTheRecordHoldsAndNoBlanksForTheRest)
{
    record().setAvatar(webUrl(QStringLiteral("/avatar/red.png")));
    record().setNickName(QStringLiteral("Ada"));
    record().setCountry(QStringLiteral("DE"));
    record().setValue(QJsonValue(QStringLiteral("1990-01-02")), QStringLiteral("birthday"));
    const QString path = kUserPath + QStringLiteral("updateUserInfo");
    build();
    view->editButton()->click();
    QList<VXConfirmPopUpView*> dialogs = popUps<VXConfirmPopUpView>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first()->title(), localized("Nickname_change"));
    auto* field = dialogs.first()->findChild<VXTesselTextField*>(QStringLiteral("nicknameField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->stringValue(), QString());
    field->setStringValue(QStringLiteral("Grace Hopper"));
    screenshot(QStringLiteral("account_nickname_dialog"));
    dialogs.first()->confirmButtonAction();
    waitFor([&] { return view->nickName()->text() == QStringLiteral("Grace Hopper"); });
    EXPECT_TRUE(popUps<VXConfirmPopUpView>().isEmpty());
    EXPECT_EQ(record().nickName(), QStringLiteral("Grace Hopper"));
    const LoopbackAccountService::Call call = service.callsTo(path).back();
    EXPECT_EQ(call.payload,
              (QJsonObject{
                  {"account", kEmail}, {"nickName", "Grace Hopper"}, {"birthday", "1990-01-02"}, {"country", "DE"}}));
    EXPECT_EQ(call.authorization, signedInAs());

    // Refused: label and record stay. Empty: sent, and the stored nickname goes.
    service.scriptReply(path, LoopbackAccountService::envelope(2024));
    view->updateUserInfoKey(QStringLiteral("nickName"), QStringLiteral("Other"));
    waitFor([&] { return !overlayShown(view); });
    EXPECT_EQ(lastToast(), localized("UnableChangeSettings"));
    EXPECT_EQ(view->nickName()->text(), QStringLiteral("Grace Hopper"));
    service.clearScriptedReplies();
    view->updateUserInfoKey(QStringLiteral("nickName"), QString());
    waitFor([&] { return view->nickName()->text().isEmpty(); });
    EXPECT_TRUE(record().nickName().isNull());

    // Longer than the payload can carry: nothing goes out, and the user is told.
    const std::size_t before = service.callsTo(path).size();
    view->updateUserInfoKey(QStringLiteral("nickName"), QString(200000, QLatin1Char('n')));
    waitFor([&] { return !overlayShown(view); });
    EXPECT_EQ(lastToast(), localized("UnableChangeSettings"));
    waitUntilQuiet();
    EXPECT_EQ(service.callsTo(path).size(), before);
}

// After a restart the record still knows the profile the log-in reply gave: changing the nickname
// leaves every other member on the service as it was.
TEST_F(ProfileViewTest, ANicknameChangeAfterARestartKeepsTheServicesOtherMembers)
{
    const QJsonObject profile{{"gender", "2"},         {"birthday", "1990-01-02"}, {"country", "DE"},
                              {"province", "Bavaria"}, {"city", "Munich"},         {"area", "Schwabing"},
                              {"profile", "Engineer"}};
    service.setProfile(kEmail, profile);
    bool signedIn = false;
    VXBusiness::shared().login(
        kEmail, kPassword, QString(), QStringLiteral("49"),
        [&](const VXNetworkTaskPtr&, const QJsonDocument&) { signedIn = true; },
        [&](const VXNetworkTaskPtr&, const VXNetworkError&) { ADD_FAILURE() << "log-in failed"; });
    waitFor([&] { return signedIn; });
    ASSERT_EQ(record().textValue(QStringLiteral("city")), QStringLiteral("Munich"));

    // A new start: the record and the account client are made again from what was stored.
    freshRecord();
    freshAccountClient();
    build();
    view->updateUserInfoKey(QStringLiteral("nickName"), QStringLiteral("Grace"));
    waitFor([&] { return view->nickName()->text() == QStringLiteral("Grace"); });

    const LoopbackAccountService::Account stored = service.account(kEmail);
    EXPECT_EQ(stored.nickName, QStringLiteral("Grace"));
    EXPECT_EQ(stored.profile, profile);

    // Signing out forgets the profile: the next account's update sends none of it.
    VXDevicePersonInfo::attempDealloc();
    EXPECT_FALSE(record().profileValue(QStringLiteral("city")).has_value());
}

// The personal page in the ten languages, on both titles, with the avatar from the loopback
// server and all three rows.
TEST_F(ProfileViewTest, ScreenshotsInTheTenLanguages)
{
    record().setAvatar(webUrl(QStringLiteral("/avatar/red.png")));
    record().setNickName(QStringLiteral("Ada Lovelace"));
    record().setMobile(QStringLiteral("13800138000"));
    record().setEmail(kEmail);
    for (unsigned type = 1; type <= 10; ++type) {
        useLanguage(type);
        const QString language = QString::number(type);
        auto* page = new VXMirraPersonalController(content());
        QSignalSpy shown(page->personInfoView(), &VXPersonInfoView::avatarShown);
        page->setGeometry(content()->rect());
        page->show();
        waitFor([&] { return shown.count() > 0; });
        screenshot(QStringLiteral("account_personal_profile_") + language);
        page->tabbar()->setSelectIndex(1);
        screenshot(QStringLiteral("account_personal_security_") + language);
        delete page;
    }
    useLanguage(0);
}

} // namespace
