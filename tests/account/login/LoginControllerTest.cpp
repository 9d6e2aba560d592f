// The login window offscreen: its panel by language, the four forms, finishing, the legal pages and
// the banner document from a loopback web server.
#include "account/AccountUiFixture.h"

#include "account/login/VXTesselLoginController.h"
#include "account/login/VXTesselLoginView.h"
#include "account/login/VXTesselMobileInputView.h"
#include "account/login/VXTesselRegisterView.h"
#include "account/login/VXTesselResetPwdView.h"
#include "platform/core/NotificationCenter.h"
#include "shell/tabbar/VXTabBar.h"
#include "widgets/Screenshot.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXScrollImageView.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXCommitButton.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

namespace {

using testsupport::TestHttpServer;

// Drives the login window offscreen by building a controller inside the account fixture and
// reading back its geometry, visible form, opened links and carousel. The fixture's constructor
// stores the site addresses and an English system locale first; a test then changes the language,
// the banner server or the account service and calls build() for a window that reflects the
// change. Banner tests go through buildAndWaitForBanner(), which attaches its signal spies before
// the event loop can deliver a reply. Opened links collect in a list shared by the steps of a
// test, so it is cleared ahead of each comparison.
const QString kHome = QStringLiteral("https://www.kestrova.example");
const QString kInternational = QStringLiteral("https://intl.kestrova.example");
// Ends in a slash while kInternational does not. The expected pages below have a single slash
// before "pages" in both cases, so joining a path has to cope with either form.
const QString kChina = QStringLiteral("https://cn.kestrova.example/");

// Encodes a solid square of 420 by 420, the size of the picture area, as PNG in memory, so that
// the loopback server can send image bytes the carousel is able to decode.
QByteArray png(const QColor& color)
{
    QImage image(420, 420, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Adds to the account fixture the controller under test and helpers to build it, to serve its
// banner document and to find the form it shows.
class LoginControllerTest : public accounttest::AccountUiFixture {
protected:
    LoginControllerTest()
    {
        setSetting(VXTesselLoginController::kHomePageUrlSetting, kHome);
        setSetting(VXTesselLoginController::kInternationalSiteSetting, kInternational);
        setSetting(VXTesselLoginController::kChinaSiteSetting, kChina);
        // Pins the system languages, so that results do not depend on the locale of the machine.
        // The setter takes a preference list as QLocale::uiLanguages() gives it, not a single
        // locale name.
        VXTesselLoginController::setSystemLanguagesForTesting(QLocale(QStringLiteral("en_US")).uiLanguages());
    }
    ~LoginControllerTest() override
    {
        // This body runs before the base fixture is torn down, so the controller goes while its
        // parent widget and the services around it still exist.
        delete controller;
        // The override is static and would outlive the fixture. It is replaced by an empty list,
        // and the language goes back to type 0, so that the next test does not inherit either.
        VXTesselLoginController::setSystemLanguagesForTesting({});
        useLanguage(0);
    }

    // Replaces the current window with a new one and returns it sized and shown. The callback runs
    // after construction and before the first turn of the event loop, which is the moment to
    // attach spies without missing a signal that a reply sets off.
    VXTesselLoginController* build(const std::function<void()>& whileUnanswered = {})
    {
        // The old controller goes first, so that two of them do not share content(). On the first
        // call the pointer is null and the delete does nothing.
        delete controller;
        controller = new VXTesselLoginController(content());
        if (whileUnanswered) {
            whileUnanswered(); // before the event loop runs: nothing has been answered yet
        }
        controller->setGeometry(content()->rect());
        controller->show();
        testsupport::processPendingEvents();
        return controller;
    }
    // Belongs before build(): the controller sends its banner request by itself, and no test asks
    // for one later.
    void useBanner() { setSetting(VXTesselLoginController::kBannerBaseUrlSetting, web.baseUrl()); }
    void serveBanner(TestHttpServer::Response response)
    {
        web.route("GET", QLatin1String(VXTesselLoginController::kBannerPath), std::move(response));
    }
    // Wraps the given entries in a document with four top-level members. BASE stands for the
    // server's address, which is known at run time, so "BASE/img/1.png" becomes an absolute
    // loopback address. A null string gives an empty images array.
    QByteArray bannerJson(const QString& images) const
    {
        // replace() edits in place and the parameter is const, so it works on a copy.
        return QStringLiteral(R"({"code":0,"msg":"ok","version":3,"images":[%1]})")
            .arg(QString(images).replace(QStringLiteral("BASE"), web.baseUrl()))
            .toUtf8();
    }
    // Builds the window and waits for its banner request (and the pictures, when applied).
    bool buildAndWaitForBanner()
    {
        // The spies need a living controller, so they are created in the build callback. The
        // pointers are declared out here to keep them alive for the waits that follow.
        std::unique_ptr<QSignalSpy> finished;
        std::unique_ptr<QSignalSpy> pictures;
        build([&] {
            finished = std::make_unique<QSignalSpy>(controller.data(), &VXTesselLoginController::bannerRequestFinished);
            pictures =
                std::make_unique<QSignalSpy>(controller->scrollImagesView(), &VXScrollImageView::urlImagesApplied);
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return finished->count() > 0; }));
        // The signal's first argument tells whether the document was applied. A failed wait is
        // recorded without leaving the function, so the count is checked again before first()
        // reads the list.
        const bool applied = finished->count() > 0 && finished->first().first().toBool();
        // Picture loading is awaited after an applied document; a refused one brings no new
        // pictures to wait for.
        if (applied) {
            EXPECT_TRUE(testsupport::processEventsUntil([&] { return pictures->count() > 0; }));
        }
        return applied;
    }
    void screenshot(const QString& name) { widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), name); }
    // Asks for the form types 0 to 3 and returns the first that exists and is not hidden.
    // isHidden() looks at the widget's own flag, so the answer does not depend on its parents
    // being visible. Null means that no form is shown.
    QWidget* shownForm() const
    {
        for (unsigned type = 0; type < 4; ++type) {
            QWidget* form = controller->formOfType(type);
            if (form != nullptr && !form->isHidden()) {
                return form;
            }
        }
        return nullptr;
    }

    // Becomes null when the parent widget destroys the controller, so the deletes in build() and
    // in the destructor cannot free it twice.
    QPointer<VXTesselLoginController> controller;
};

// Types 1 to 10 fix the language and type 0 follows the system locale. That is why type 2 on a
// zh_CN system still opens the international pages, while type 0 on the same system opens the
// Chinese ones.
TEST_F(LoginControllerTest, PanelWidthAndLegalPagesByLanguage)
{
    const QString privacyIntl = kInternational + QStringLiteral("/pages/kestrova-privacy-policy");
    const QString termsIntl = kInternational + QStringLiteral("/pages/kestrova-terms-of-service");
    const QString privacyChina = QStringLiteral("https://cn.kestrova.example/pages/kestrova-privacy-cn");
    const QString termsChina = QStringLiteral("https://cn.kestrova.example/pages/kestrova-terms-cn");
    // The panel is 830 wide for types 1 and 2 and for type 0 on a Chinese locale, otherwise 920.
    // The china flag is narrower: type 1, or type 0 with zh_CN. With zh_SG, zh_TW and zh_HK the
    // narrow panel goes together with the international pages.
    const struct {
        unsigned type;
        const char* systemLocale;
        int width;
        bool china;
    } cases[] = {
        {1, "en_US", 830, true},  {2, "zh_CN", 830, false},  {3, "zh_CN", 920, false}, {4, "en_US", 920, false},
        {5, "en_US", 920, false}, {6, "en_US", 920, false},  {7, "en_US", 920, false}, {8, "en_US", 920, false},
        {9, "en_US", 920, false}, {10, "zh_CN", 920, false}, {0, "en_US", 920, false}, {0, "zh_CN", 830, true},
        {0, "zh_SG", 830, false}, {0, "zh_TW", 830, false},  {0, "zh_HK", 830, false}, {0, "ja_JP", 920, false},
        {0, "de_DE", 920, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, system %2").arg(c.type).arg(QLatin1String(c.systemLocale)).toStdString());
        VXTesselLoginController::setSystemLanguagesForTesting(QLocale(QLatin1String(c.systemLocale)).uiLanguages());
        useLanguage(c.type);
        build();
        EXPECT_EQ(controller->contentView()->width(), c.width);
        EXPECT_EQ(controller->contentView()->height(), 420);
        EXPECT_EQ(controller->contentView()->geometry().center(), controller->rect().center());
        EXPECT_EQ(controller->scrollImagesView()->geometry(), QRect(0, 0, 420, 420));
        // The form takes what the 420 pixels of picture and a gap of 50 leave: 830 - 470 = 360 in
        // the narrow panel, 920 - 470 = 450 in the wide one.
        EXPECT_EQ(controller->loginView()->geometry(), QRect(470, 0, c.width - 470, 420));
        // The comparison below covers the whole list in order, privacy page first, so links from
        // an earlier case must be gone.
        opened.clear();
        controller->privacyBtnClick(nullptr);
        controller->serviceAgreementClick(nullptr);
        EXPECT_EQ(opened,
                  (std::vector<QString>{c.china ? privacyChina : privacyIntl, c.china ? termsChina : termsIntl}));
    }
}

// Shrinks a window that is already laid out and then enlarges it again, so the layout has to react
// to a resize in both directions.
TEST_F(LoginControllerTest, ThePageOfTheSmallestWindowKeepsTheWholeFormInView)
{
    build();
    // The page area of the main window at its minimum size.
    controller->resize(708, 447);
    testsupport::processPendingEvents();
    const QRect page = controller->rect();
    EXPECT_TRUE(controller->scrollImagesView()->isHidden()) << "the picture gives way to the form";
    // mapTo() carries the form's origin through its parents into the controller's coordinates. The
    // form's own geometry() is relative to its direct parent and could not be compared with the
    // page.
    const QRect form(controller->loginView()->mapTo(controller.data(), QPoint(0, 0)), controller->loginView()->size());
    EXPECT_TRUE(page.contains(form)) << form.x() << "," << form.y() << " " << form.width() << "x" << form.height();
    // Every control of the form, "Forgot password?" and "Sign up" among them, lies on the page.
    for (QWidget* child : controller->loginView()->findChildren<QWidget*>()) {
        // findChildren() is recursive, so the parent test keeps the form's direct children and
        // leaves out the inner parts of a control. isVisibleTo() skips controls that the form
        // itself has hidden.
        if (child->isVisibleTo(controller) && child->parentWidget() == controller->loginView()) {
            const QRect at(child->mapTo(controller.data(), QPoint(0, 0)), child->size());
            EXPECT_TRUE(page.contains(at)) << child->objectName().toStdString();
        }
    }
    // Back at the default size the picture returns beside the form.
    controller->resize(1046, 663);
    testsupport::processPendingEvents();
    EXPECT_FALSE(controller->scrollImagesView()->isHidden());
    EXPECT_EQ(controller->loginView()->geometry(), QRect(470, 0, 450, 420));
}

// Without the account service no form is offered for nothing: all four are drawn disabled under a
// veil from the start, and the reason stands above the panel before anything is typed.
TEST_F(LoginControllerTest, WithoutTheAccountServiceTheFormsAreDisabledAndSayWhyAtOnce)
{
    const QString reason = QStringLiteral("Accounts are not available in this installation.");
    build();
    EXPECT_TRUE(controller->isAccountServiceAvailable());
    EXPECT_EQ(controller->serviceNotice(), nullptr);
    EXPECT_EQ(controller->formVeil(), nullptr);
    // Taken while the service is configured, as the reference for the button's colour once the
    // veil lies over it.
    const QImage available = window.grab().toImage();

    // Changing the fixture's map alone is not enough: the map is handed to ServiceSettings again
    // and the client is made anew before the next build() looks for the service.
    settings.remove(QLatin1String(VXAccountServiceSettings::kBaseUrlSetting));
    platform::ServiceSettings::instance().setValuesForTesting(settings);
    freshAccountClient();
    build();
    EXPECT_FALSE(controller->isAccountServiceAvailable());
    ASSERT_NE(controller->serviceNotice(), nullptr);
    EXPECT_TRUE(controller->serviceNotice()->isVisible());
    EXPECT_EQ(controller->serviceNotice()->text(), reason);
    const QRect panel = controller->contentView()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison means that the
    // notice ends before the panel's first row.
    EXPECT_LT(controller->serviceNotice()->geometry().bottom(), panel.top()) << "above the panel";
    const QImage veiled = window.grab().toImage();
    screenshot(QStringLiteral("account-login-not-available"));
    // The sign-in button shows pale, not in its blue.
    auto* signIn = controller->loginView()->findChild<VXCommitButton*>();
    ASSERT_NE(signIn, nullptr);
    // Samples near the lower edge, clear of a caption in the middle. In a button 40 high the
    // centre is row 19; adding 20 - 3 gives row 36, three above the last row, 39.
    const QPoint onButton = signIn->mapTo(&window, signIn->rect().center() + QPoint(0, signIn->height() / 2 - 3));
    EXPECT_EQ(available.pixelColor(onButton), QColor(0x2D9DFF));
    EXPECT_NE(veiled.pixelColor(onButton), QColor(0x2D9DFF));
    for (unsigned type : {VXTesselLoginController::PasswordLogin, VXTesselLoginController::CodeLogin,
                          VXTesselLoginController::Registration, VXTesselLoginController::PasswordReset}) {
        SCOPED_TRACE(type);
        controller->showContentViewWithType(type);
        testsupport::processPendingEvents();
        QWidget* form = shownForm();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->isEnabled());
        EXPECT_TRUE(controller->formVeil()->isVisible());
        EXPECT_EQ(controller->formVeil()->geometry(), form->geometry());
        // Typing reaches nothing.
        for (TesselTextField* field : form->findChildren<TesselTextField*>()) {
            // Compares with the text found before typing, so the check holds whether or not a
            // field starts out filled.
            const QString before = field->text();
            // keyClicks() sends the keys straight to the widget without needing focus, so it is
            // the disabled state that has to stop them.
            QTest::keyClicks(field, QStringLiteral("ada"));
            EXPECT_EQ(field->text(), before);
        }
    }
    EXPECT_TRUE(everythingWritten().contains(
        QStringLiteral("account service not configured: the sign-in and registration forms are shown disabled")));
}

// Types into the forms and moves between them to see which text survives. The password form stays
// the same object for the whole walk, while the registration and code forms are replaced on their
// next visit.
TEST_F(LoginControllerTest, ThePasswordFormKeepsItsTextTheOthersComeBackNew)
{
    build();
    EXPECT_EQ(controller->currentViewType(), 0u);
    EXPECT_EQ(shownForm(), controller->loginView());
    controller->loginView()->accountValueField()->setStringValue(accounttest::kEmail);

    controller->gotoRegisterBtnClick(nullptr);
    // Held by QPointer, so that isNull() further down proves the old form was destroyed and not
    // merely hidden.
    QPointer<VXTesselRegisterView> firstRegistration = controller->registerView();
    EXPECT_EQ(shownForm(), firstRegistration.data());
    EXPECT_FALSE(firstRegistration->isResetPwd());
    EXPECT_EQ(firstRegistration->geometry(), controller->loginView()->geometry());
    firstRegistration->accountValueField()->setStringValue(QStringLiteral("typed@example.com"));
    firstRegistration->checkBox()->click();
    ASSERT_NE(firstRegistration->delegate(), nullptr);
    firstRegistration->backBtnClick();
    EXPECT_EQ(shownForm(), controller->loginView());
    EXPECT_EQ(controller->loginView()->accountValueField()->stringValue(), accounttest::kEmail);

    controller->gotoRegisterBtnClick(nullptr);
    // Turning the event loop gives a deferred deletion of the replaced form the chance to run
    // before the pointer is checked.
    testsupport::processPendingEvents();
    EXPECT_TRUE(firstRegistration.isNull()) << "the old form is gone";
    EXPECT_EQ(controller->registerView()->accountValueField()->stringValue(), QString());
    EXPECT_FALSE(controller->registerView()->isAgreeProtocol());

    controller->gotoForgetPwdBtnClick(nullptr);
    EXPECT_EQ(shownForm(), controller->resetPwdView());
    EXPECT_TRUE(controller->resetPwdView()->isResetPwd());
    // A form that is left is hidden at first and still exists; its replacement comes with the next
    // visit.
    EXPECT_TRUE(controller->registerView()->isHidden());

    controller->mobildeCodeLoginBtnClick(nullptr);
    QPointer<VXTesselLoginView> codeForm = controller->mobileCodeLoginView();
    EXPECT_EQ(shownForm(), codeForm.data());
    EXPECT_EQ(codeForm->loginType(), VXTesselLoginView::CodeForm);
    codeForm->mobileValueField()->setStringValue(accounttest::kPhone);
    controller->passwordLoginBtnClick(nullptr);
    EXPECT_EQ(controller->loginView()->accountValueField()->stringValue(), accounttest::kEmail);
    controller->mobildeCodeLoginBtnClick(nullptr);
    testsupport::processPendingEvents();
    EXPECT_TRUE(codeForm.isNull());
    EXPECT_EQ(controller->mobileCodeLoginView()->mobileValueField()->stringValue(), QString());

    // 9 is not a form type. All four forms are hidden, yet the number is still kept as the current
    // type.
    controller->showContentViewWithType(9);
    EXPECT_EQ(shownForm(), nullptr);
    EXPECT_EQ(controller->currentViewType(), 9u);
}

// Without a close block, closing from the password form posts the tab notification, and closing
// from another form returns to the password form. A block takes the place of both reactions.
TEST_F(LoginControllerTest, FinishingFromEachForm)
{
    std::vector<QVariantMap> posts;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QLatin1String(VXTabBar::WillChangeTabbarNotification),
        [&](const platform::Notification& note) { posts.push_back(note.userInfo); });

    const struct {
        unsigned shown;
        bool closeBlock;
        bool posts;
    } cases[] = {{0, false, true},  {1, false, false}, {2, false, false},
                 {3, false, false}, {0, true, false},  {3, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("form %1, block %2").arg(c.shown).arg(c.closeBlock).toStdString());
        build();
        int blockRuns = 0;
        if (c.closeBlock) {
            controller->setCloseActionBlock([&] { ++blockRuns; });
        }
        controller->showContentViewWithType(c.shown);
        // Drops whatever was posted while the form was being set up, so that the count covers the
        // close button alone.
        posts.clear();
        controller->loginCloseBtnClick(nullptr);
        EXPECT_EQ(blockRuns, c.closeBlock ? 1 : 0);
        EXPECT_EQ(posts.size(), c.posts ? 1u : 0u);
        if (c.posts) {
            EXPECT_EQ(posts.front(), (QVariantMap{{QStringLiteral("index"), 0}}));
        }
        // Form 3 without a block ends on type 0; form 3 with a block stays on type 3.
        EXPECT_EQ(controller->currentViewType(), c.closeBlock ? c.shown : 0u);
    }
    // The default centre outlives this test and the observer refers to the local posts, so it must
    // be removed before that vector goes.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

// Serves one document per case and checks whether it is applied and which pictures and links
// remain. The checks after the loop use the window left by the last case, so the mixed document
// has to stay at the end of the table.
TEST_F(LoginControllerTest, BannerDocumentVariantsAndLinks)
{
    useBanner();
    web.route("GET", QStringLiteral("/img/1.png"), TestHttpServer::Response::with(200, png(Qt::red), "image/png"));
    web.route("GET", QStringLiteral("/img/2.png"), TestHttpServer::Response::with(200, png(Qt::blue), "image/png"));
    // A picture answered with 404 keeps its place in the address and link lists but gets no page
    // in the carousel.
    web.route("GET", QStringLiteral("/img/gone.png"), TestHttpServer::Response::with(404, "gone", "text/plain"));
    TestHttpServer::Response dropped = TestHttpServer::Response::with(200, bannerJson({}), "application/json");
    dropped.dropConnection = true;
    TestHttpServer::Response slow = TestHttpServer::Response::with(
        200, bannerJson(QStringLiteral(R"({"path":"BASE/img/1.png"})")), "application/json");
    slow.delayMs = 300;

    // Three top-level members are refused even with an images list, and four are accepted. In the
    // mixed document seven entries come down to three pictures: those with no path, a file: path
    // or a relative path are left out, and the two entries for 2.png on the server yield one
    // picture linked to the home page.
    const struct {
        const char* name;
        TestHttpServer::Response reply;
        bool applied;
        QStringList pictures;
        // Runs parallel to pictures: the link at a position belongs to the picture at that
        // position. An entry without "click" gets the home page, as the slow case shows.
        QStringList links;
    } cases[] = {
        {"three members",
         TestHttpServer::Response::with(200, R"({"a":1,"b":2,"images":[{"path":"http://x/1.png"}]})",
                                        "application/json"),
         false,
         {},
         {}},
        {"not JSON", TestHttpServer::Response::with(200, "<html>", "text/html"), false, {}, {}},
        {"404", TestHttpServer::Response::with(404, "gone", "text/plain"), false, {}, {}},
        {"dropped", dropped, false, {}, {}},
        {"slow", slow, true, {QStringLiteral("BASE/img/1.png")}, {kHome}},
        {"four members, mixed entries",
         TestHttpServer::Response::with(
             200, bannerJson(QString::fromUtf8(R"json({"path":"BASE/img/1.png","click":"https://one.example/"},
                {"click":"https://no-picture.example/"},
                {"path":"BASE/img/gone.png","click":"https://gone.example/"},
                {"path":"file:///etc/passwd","click":"https://file.example/"},
                {"path":"BASE/img/2.png","click":"javascript:alert(1)"},
                {"path":"/img/2.png","click":"https://relative.example/"},
                {"path":"BASE/img/2.png"})json")),
             "application/json"),
         true,
         {QStringLiteral("BASE/img/1.png"), QStringLiteral("BASE/img/gone.png"), QStringLiteral("BASE/img/2.png")},
         {QStringLiteral("https://one.example/"), QStringLiteral("https://gone.example/"), kHome}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveBanner(c.reply);
        const bool applied = buildAndWaitForBanner();
        EXPECT_EQ(applied, c.applied);
        QStringList pictures = c.pictures;
        pictures.replaceInStrings(QStringLiteral("BASE"), web.baseUrl());
        EXPECT_EQ(controller->scrollImagesView()->imgUrlArray(), pictures);
        // value_or() makes a missing list compare as empty; the branch below tells the two apart.
        EXPECT_EQ(controller->imgClickedUrl().value_or(QStringList()), c.links);
        if (!c.applied) {
            EXPECT_EQ(controller->scrollImagesView()->count(), 1) << "the bundled picture stays";
            EXPECT_FALSE(controller->imgClickedUrl().has_value());
            opened.clear();
            controller->bannerClicked(0);
            EXPECT_TRUE(opened.empty());
        }
    }

    // The last document: the picture that failed is left out, and each page opens its own link.
    ASSERT_EQ(controller->scrollImagesView()->count(), 2);
    // Maps carousel pages to positions in the address list: page 0 shows address 0 and page 1
    // shows address 2, because address 1 gave no picture.
    EXPECT_EQ(controller->scrollImagesView()->imageSourceIndexes(), (QList<int>{0, 2}));
    opened.clear();
    // Three clicks open two links. Page 0 opens link 0, page 1 opens link 2, the home page, and
    // page 2 does not exist.
    controller->bannerClicked(0);
    controller->bannerClicked(1);
    controller->bannerClicked(2);
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("https://one.example/"), kHome}));
    screenshot(QStringLiteral("login_window_banner"));
}

// hide() and show() deliver their events before they return, so the suspend state can be read
// without turning the event loop.
TEST_F(LoginControllerTest, TheCarouselPausesWhileTheTabIsHidden)
{
    build();
    EXPECT_FALSE(controller->scrollImagesView()->suspendState());
    controller->hide();
    EXPECT_TRUE(controller->scrollImagesView()->suspendState());
    controller->show();
    EXPECT_FALSE(controller->scrollImagesView()->suspendState());
}

// The window with each form, in the ten languages; the bundled picture on the left.
TEST_F(LoginControllerTest, ScreenshotsInTheTenLanguages)
{
    useSession(true);
    // Type 0 is left out because it follows the system locale and would repeat one of the ten.
    for (unsigned type = 1; type <= 10; ++type) {
        useLanguage(type);
        const QString language = QString::number(type);
        SCOPED_TRACE(language.toStdString());
        build();
        screenshot(QStringLiteral("login_window_password_") + language);
        controller->showContentViewWithType(VXTesselLoginController::CodeLogin);
        screenshot(QStringLiteral("login_window_code_") + language);

        controller->showContentViewWithType(VXTesselLoginController::Registration);
        // Fetched after the switch, since showing the registration form replaces the earlier one
        // and an older pointer would dangle.
        VXTesselRegisterView* registration = controller->registerView();
        screenshot(QStringLiteral("login_window_register_") + language);
        // "abc" is under the minimum of six and "abd" differs from it, so committing brings up the
        // tips whose places are checked below.
        registration->passwordValueField()->setStringValue(QStringLiteral("abc"));
        registration->rePasswordValueField()->setStringValue(QStringLiteral("abd"));
        registration->commitButton()->click();
        // Each tip lies between its entry and the next one.
        for (VXTesselTextField* field : {registration->mobileCodeValueField(), registration->passwordValueField()}) {
            ASSERT_NE(field->errorTipsTextField(), nullptr);
            EXPECT_GE(field->errorTipsTextField()->geometry().top(), field->geometry().bottom());
        }
        // The length of the terms text varies with the language. These bounds keep it inside the
        // form's width, under the commit button and over the back button.
        EXPECT_LE(registration->termsText()->geometry().right(), registration->width());
        EXPECT_GE(registration->termsText()->geometry().top(), registration->commitButton()->geometry().bottom());
        EXPECT_LE(registration->termsText()->geometry().bottom(), registration->backButton()->geometry().top());
        screenshot(QStringLiteral("login_window_register_tips_") + language);

        controller->showContentViewWithType(VXTesselLoginController::PasswordReset);
        // Called directly, with no code requested, to start the countdown; 17 seconds on the clock
        // then show it part of the way through.
        controller->resetPwdView()->getRegCodeFinished();
        advance(17000);
        screenshot(QStringLiteral("login_window_reset_countdown_") + language);
    }
}

} // namespace
