// The earlier login, registration and password-reset pages inside their container, against the
// loopback account service.
#include "LegacyFixture.h"

#include "account/legacy/VXLogInController.h"
#include "account/legacy/VXRegisteredController.h"
#include "account/legacy/VXResetPwdController.h"

#include "foundation/errors/VXError.h"
#include "platform/core/UserDefaults.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"

#include "widgets/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace legacytest {
namespace {

// Drives the three form pages through their own entries and buttons, while a local HTTP service
// answers and a virtual clock moves the countdown. A typical test puts accounts, scripted replies
// or stored values in place, builds the container, fills the entries and clicks. It then waits in
// settle until the progress overlay has gone, and looks at the toasts, the stored record, the
// request as sent and the page now showing. Login has its own fixture; what registration and reset
// share runs once per page through a parameterised one.
const QString kAccount = QStringLiteral("kay@example.com");
const QString kPassword = QStringLiteral("my secret");

class LegacyLoginTest : public LegacyFixture {
protected:
    // Builds and shows the whole home controller, so stored values that the page should pick up on
    // its first appearance must be set before this call. The container opens on the login page,
    // hence no selection here.
    VXLogInController* showLogin()
    {
        showContainer();
        return container->loginPage();
    }
    // Returns without waiting for a reply, so a caller can look at the overlay first and must call
    // settle before checking results. Setting the texts replaces what was there, which lets one
    // page serve several attempts in a loop.
    void typeAndLogIn(VXLogInController* page, const QString& account, const QString& password)
    {
        page->accountValueField()->setText(account);
        page->passwordValueField()->setText(password);
        click(page->loginButton());
    }
};

// French and Russian texts longer than their places in the panel (244 points for an entry) are
// drawn smaller, never cut. Screenshots of the three form pages in both languages go to
// build/screenshots/q1.
TEST_F(LegacyLoginTest, FrenchAndRussianTextsFitTheirPlaces)
{
    // Only the making of the folder depends on this variable; the width checks run either way.
    const QString root = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    if (!root.isEmpty()) {
        QDir().mkpath(root + QStringLiteral("/build/screenshots/q1"));
    }
    // Pairs the stored language number with the tag that appears in failure traces and picture
    // names.
    const std::pair<int, const char*> languages[] = {{6, "fr"}, {10, "ru"}};
    for (const auto& [type, tag] : languages) {
        SCOPED_TRACE(tag);
        // The order matters: the number is stored, the manager rereads it, and only then are the
        // pages built, so that their texts and font sizes are those of the language under test.
        platform::UserDefaults::standard().setValue(QLatin1String(VXLanguageTypeDefaultKey), type);
        VXLanguageManager::manager().reloadForTesting();
        showContainer();
        const std::pair<int, const char*> pages[] = {{VXLegacyAccountPage::LoginPage, "login"},
                                                     {VXLegacyAccountPage::RegistrationPage, "registration"},
                                                     {VXLegacyAccountPage::ResetPage, "reset"}};
        for (const auto& [index, name] : pages) {
            container->setSelectedIndex(index);
            // Lets the newly selected page be laid out, since the widths read below mean nothing
            // before that.
            testsupport::processPendingEvents();
            QWidget* page = container->tabView()->currentWidget();
            for (TesselTextField* field : page->findChildren<TesselTextField*>()) {
                // The placeholder may use the field's width less the margins kept beside it,
                // measured in the font the field actually chose for it.
                const qreal room = field->width() - VXLegacyAccountPage::kPlaceholderMargins;
                EXPECT_LE(QFontMetricsF(field->placeholderFont()).horizontalAdvance(field->placeholder()), room)
                    << name << ": " << field->placeholder().toStdString();
                // Qt reports a pixel size of -1 for a font that was set in points, so the point
                // size is compared in that case. The lower bound keeps a text from passing the
                // width check by being shrunk until nobody can read it.
                const QFont font = field->placeholderFont();
                EXPECT_GE(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(),
                          VXLegacyAccountPage::kSmallestTextSize);
            }
            // The search gives nullptr on a page without a code button, which skips the check
            // there.
            if (auto* code = page->findChild<VXButton*>(QStringLiteral("codeBtn"))) {
                EXPECT_LE(QFontMetricsF(code->font()).horizontalAdvance(code->normalTitle()), code->width()) << name;
            }
            // The login page in French, for example, is saved as q1/legacy_login_fr.
            widgettest::saveScreenshot(home->grab().toImage(),
                                       QStringLiteral("q1/legacy_%1_%2").arg(QLatin1String(name), QLatin1String(tag)));
        }
        // showContainer replaces the page registry before it replaces the home controller, so the
        // old controller is taken down here first.
        home.reset();
    }
    // The language manager is shared by the whole process and would otherwise stay in Russian, the
    // last language of the loop. The loop uses EXPECT checks throughout, so a text that does not
    // fit cannot return early and skip this.
    platform::UserDefaults::standard().remove(QLatin1String(VXLanguageTypeDefaultKey));
    VXLanguageManager::manager().reloadForTesting();
}

TEST_F(LegacyLoginTest, SignsInStoresTheUserAndShowsThePersonalPage)
{
    // The id and token given here are what the service hands out at login, and they are expected
    // back in the record below.
    service.addAccount(kAccount, kPassword, QStringLiteral("42"), QStringLiteral("tok-42"));
    VXLogInController* page = showLogin();
    EXPECT_EQ(container->tabView()->currentIndex(), 0);
    EXPECT_TRUE(page->accountValueField()->acceptsOnlyLatinInput());
    EXPECT_TRUE(page->passwordValueField()->acceptsOnlyLatinInput());
    EXPECT_EQ(page->passwordValueField()->echoMode(), QLineEdit::Password);

    typeAndLogIn(page, kAccount, kPassword);
    // settle is satisfied as soon as there is no overlay, so it would also pass if none had ever
    // appeared. This check gives the wait its meaning.
    EXPECT_NE(page->progressOverlay(), nullptr);
    ASSERT_TRUE(settle(page));

    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(record().account(), kAccount);
    EXPECT_EQ(record().userPassword(), kPassword);
    EXPECT_EQ(record().token(), QStringLiteral("tok-42"));
    EXPECT_EQ(record().userId(), QStringLiteral("42"));
    // The test supplies no nickname, so this value must have come with the login reply.
    EXPECT_EQ(record().nickName(), QStringLiteral("nick-42"));
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::PersonalPage);
    // The typed texts stay behind the personal page.
    EXPECT_EQ(page->accountValueField()->text(), kAccount);

    // Without calling code: the plain path, no "cname", the empty token, the password's digest.
    const auto login = service.calls().front();
    EXPECT_EQ(login.path, QStringLiteral("/Vocta/apiWebUserInfo/loginInternational"));
    EXPECT_FALSE(login.payload.contains(QStringLiteral("cname")));
    EXPECT_EQ(login.payload.value(QStringLiteral("token")).toString(), QString());
    // A missing key would also read as an empty text in the line above; isString tells that the
    // token is really sent, as an empty string.
    EXPECT_TRUE(login.payload.value(QStringLiteral("token")).isString());
    EXPECT_EQ(login.payload.value(QStringLiteral("password")).toString(), service.passwordDigest(kPassword));

    // Neither the password nor the token reaches the settings file.
    QFile settings(platform::UserDefaults::standard().filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    // Finding the account shows that the record was written to this very file, without which the
    // two absence checks below would prove nothing.
    EXPECT_TRUE(stored.contains("kay@example.com"));
    EXPECT_FALSE(stored.contains("my secret"));
    EXPECT_FALSE(stored.contains("tok-42"));
}

TEST_F(LegacyLoginTest, EntriesTakeRomanInputOnly)
{
    showContainer();
    const QList<TesselTextField*> entries = {container->loginPage()->accountValueField(),
                                             container->loginPage()->passwordValueField(),
                                             container->registrationPage()->accountValueField(),
                                             container->registrationPage()->codeValueField(),
                                             container->resetPage()->pswTextField(),
                                             container->resetPage()->pwsAgTextField()};
    for (TesselTextField* entry : entries) {
        SCOPED_TRACE(entry->objectName().toStdString());
        // The hint is merely a request to the input method, which may ignore it. The test
        // therefore goes on to deliver foreign characters anyway and expects the entry to drop
        // them.
        EXPECT_TRUE(entry->inputMethodHints().testFlag(Qt::ImhLatinOnly));
        entry->setText(QString());
        QTest::keyClicks(entry, QStringLiteral("ka"));
        // What an input method of another script commits, and a key that types such a character.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("\u4E2D\u6587"));
        QApplication::sendEvent(entry, &commit);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u3042"));
        QApplication::sendEvent(entry, &press);
        // Typing goes on after the refused input: "ka", two dropped attempts, then "y" must give
        // "kay". A refusal thus neither clears the entry nor blocks it.
        QTest::keyClicks(entry, QStringLiteral("y"));
        EXPECT_EQ(entry->text(), QStringLiteral("kay"));
    }
}

TEST_F(LegacyLoginTest, FailedChecksSendNothing)
{
    VXLogInController* page = showLogin();
    // Each row fails one check and names the text key of its toast: no account, an account with a
    // space, a password of five characters. The account of 25 digits in the last row gets past the
    // account check, so it is the password length that is refused.
    const struct {
        QString account;
        QString password;
        const char* key;
    } cases[] = {
        {QString(), kPassword, "AccountOrPasswordError"},
        {QStringLiteral("12 34"), kPassword, "PleaseEnterCorrectMailbox"},
        {QStringLiteral("1234567890123456789012345"), QStringLiteral("12345"), "PasswordLengthBetween"},
    };
    for (const auto& c : cases) {
        toasts.clear();
        typeAndLogIn(page, c.account, c.password);
        // The whole list is compared, so a second toast for the same click fails as well. That is
        // why the list is emptied at the start of each row.
        EXPECT_EQ(toasts, QStringList{text(c.key)}) << c.key;
        // No settle is needed here: a failed check returns before any request, so the overlay must
        // be absent right after the click.
        EXPECT_EQ(page->progressOverlay(), nullptr);
    }
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(LegacyLoginTest, RefusalsAndMissingRepliesStoreNothing)
{
    VXLogInController* page = showLogin();
    // The typed account and password pass the page's own checks in every row, so the outcome
    // depends on the scripted reply alone. An answer with a code shows that code's text, while a
    // failed exchange shows the network text.
    const struct {
        const char* name;
        TestHttpServer::Response response;
        QString toast;
    } cases[] = {
        {"wrong password", LoopbackAccountService::envelope(2015), VXError::getErrorString(2015)},
        {"code without text", LoopbackAccountService::envelope(777), QString()},
        {"server error", TestHttpServer::Response::with(500, "oops", "text/plain"), text("NetworkAbnormalTips")},
        {"dropped",
         [] {
             // The envelope inside carries 200, so the expected network toast can only be caused
             // by the lost connection.
             auto r = LoopbackAccountService::envelope(200);
             r.dropConnection = true;
             return r;
         }(),
         text("NetworkAbnormalTips")},
    };
    for (const auto& c : cases) {
        toasts.clear();
        service.scriptReply(endpoint("loginInternational"), c.response);
        typeAndLogIn(page, kAccount, kPassword);
        ASSERT_TRUE(settle(page)) << c.name;
        // The expected list has one entry even where the text is empty: code 777 still raises a
        // toast, with nothing in it.
        EXPECT_EQ(toasts, QStringList{c.toast}) << c.name;
        EXPECT_EQ(record().account(), QString()) << c.name;
        EXPECT_EQ(record().token(), QString()) << c.name;
        // Staying on the login page is also what lets the next row type into the same entries
        // again.
        EXPECT_EQ(container->tabView()->currentIndex(), 0) << c.name;
    }
}

TEST_F(LegacyLoginTest, SlowReplyKeepsTheOverlayUntilItArrives)
{
    // These credentials are valid, so the refusal expected at the end can only be the scripted
    // one.
    service.addAccount(kAccount, kPassword, QStringLiteral("42"), QStringLiteral("tok-42"));
    auto slow = LoopbackAccountService::envelope(2015);
    slow.delayMs = 300;
    service.scriptReply(endpoint("loginInternational"), slow);
    VXLogInController* page = showLogin();
    typeAndLogIn(page, kAccount, kPassword);
    // Waits until the request has reached the service. The checks that follow then fall between
    // its arrival and the reply, which is held back for 300 ms.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return callsTo("loginInternational") == 1; }));
    EXPECT_NE(page->progressOverlay(), nullptr);
    EXPECT_TRUE(toasts.isEmpty());
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toasts, QStringList{VXError::getErrorString(2015)});
}

TEST_F(LegacyLoginTest, SuccessWithoutBodyKeepsTheTypedAccountAndClearsTheRest)
{
    // Old values are planted so that the checks below can tell clearing from never having been
    // set.
    record().setToken(QStringLiteral("old-token"));
    record().setUserId(QStringLiteral("7"));
    record().setNickName(QStringLiteral("old"));
    service.scriptReply(endpoint("loginInternational"),
                        TestHttpServer::Response::with(200, R"({"head":{"code":200}})", "application/json"));
    VXLogInController* page = showLogin();
    typeAndLogIn(page, kAccount, kPassword);
    ASSERT_TRUE(settle(page));
    // Account and password come from what was typed, since this reply has only a head and names no
    // user.
    EXPECT_EQ(record().account(), kAccount);
    EXPECT_EQ(record().userPassword(), kPassword);
    // A missing body counts as empty values, not as leave to keep the stored ones: "old-token",
    // "7" and "old" must all be gone. Otherwise the new account would be paired with another
    // user's token.
    EXPECT_EQ(record().token(), QString());
    EXPECT_EQ(record().userId(), QString());
    EXPECT_EQ(record().nickName(), QString());
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::PersonalPage);
}

TEST_F(LegacyLoginTest, StoredAccountIsFilledInOnce)
{
    // Stored before the page is built, because its first appearance is what fills the entry.
    record().setAccount(QStringLiteral("5551234"));
    VXLogInController* page = showLogin();
    EXPECT_EQ(page->accountValueField()->text(), QStringLiteral("5551234"));
    page->accountValueField()->setText(QStringLiteral("typed"));
    // Going away and back makes the page appear a second time. Filling in again would replace
    // "typed" with "5551234".
    container->setSelectedIndex(1);
    container->setSelectedIndex(0);
    EXPECT_EQ(page->accountValueField()->text(), QStringLiteral("typed"));
}

TEST_F(LegacyLoginTest, NavigatesByFromTabIndexAndPageIndex)
{
    showContainer();
    VXLogInController* page = container->loginPage();
    // The container is told the origin and the login page reports it after the selection, although
    // page 0 was already showing.
    container->setFromTabIndex(3);
    container->setSelectedIndex(0);
    EXPECT_EQ(page->fromTabIndex(), 3);

    click(page->newAccountButton());
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::RegistrationPage);
    // Back from registration or reset leads to the login page inside the container; only from the
    // login page, further down, does it leave for a home tab.
    container->registrationPage()->leftPressed();
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::LoginPage);
    click(page->forgotButton());
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::ResetPage);
    container->resetPage()->leftPressed();
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::LoginPage);

    page->leftPressed();
    EXPECT_EQ(home->selectedIndex(), 3);
    // Going back uses up the origin. The first press lands on tab 3 and sets the value to 0, so
    // the second press, after returning to the container, lands on tab 0.
    EXPECT_EQ(page->fromTabIndex(), 0);
    home->setSelectedIndex(kContainerTab);
    page->leftPressed();
    EXPECT_EQ(home->selectedIndex(), 0);
}

TEST_F(LegacyLoginTest, HelpGivesTheOriginOnlyToAPageThatTakesOne)
{
    // The settings page of the home controller takes no origin: help only switches tabs.
    showContainer();
    container->loginPage()->rightPressed();
    EXPECT_EQ(home->selectedIndex(), 1);
    // The second half needs another page at tab 1, so the first controller goes before a new
    // registry is filled.
    home.reset();

    showContainer(true);
    container->registrationPage()->rightPressed();
    EXPECT_EQ(home->selectedIndex(), 1);
    // The recording page starts at -1, so the 2 can only have been handed over by the help button.
    EXPECT_EQ(originPage->origin, 2);
}

// What the registration and reset pages share, run on each.
struct CodePageCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* name;
    // Position in the container, used both to select the page and to fetch its controller.
    int index;
    // Settings key under which the page stores the start of its countdown; the two pages use
    // different keys.
    const char* timeKey;
};

// Works through the base class of both pages, so one body tests each of them. What only the reset
// page has, its second password entry, is handled where it is needed.
class LegacyCodePageTest : public LegacyFixture, public ::testing::WithParamInterface<CodePageCase> {
protected:
    VXLegacyCodePage* showPage()
    {
        showContainer();
        container->setSelectedIndex(GetParam().index);
        testsupport::processPendingEvents();
        // The cast is not checked at run time, so the index of a case must belong to a page
        // derived from VXLegacyCodePage.
        return static_cast<VXLegacyCodePage*>(container->controllers().at(GetParam().index));
    }
    double storedStart() const
    {
        return platform::UserDefaults::standard().value(QLatin1String(GetParam().timeKey)).toDouble();
    }
    // Seconds with the milliseconds as fraction, the same unit as the stored start: 1500 ms reads
    // as 1.5.
    double clockSeconds() const { return static_cast<double>(clock->currentMSecsSinceEpoch()) / 1000.0; }
};

TEST_P(LegacyCodePageTest, CountdownRunsSixtySecondsFromTheRequest)
{
    VXLegacyCodePage* page = showPage();
    const QString sendTitle = text("SendVerificationCode");
    click(page->codeBtn());
    EXPECT_TRUE(service.calls().empty()) << "an empty account sends nothing";
    EXPECT_FALSE(page->isCounting());

    // Not a mail address, yet it is sent: asking for a code does not apply the mailbox check that
    // login makes.
    page->accountValueField()->setText(QStringLiteral("abc"));
    click(page->codeBtn());
    // Counting before any reply, the title still the same for the first second.
    EXPECT_TRUE(page->isCounting());
    EXPECT_FALSE(page->codeBtn()->isEnabled());
    EXPECT_EQ(page->codeBtn()->text(), sendTitle);
    // Exact equality is possible because the virtual clock stands still until a test advances it,
    // however long the loopback exchange takes.
    EXPECT_DOUBLE_EQ(storedStart(), clockSeconds());
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toasts, QStringList{text("VerificationCodeSent")});

    const auto request = service.lastCall();
    EXPECT_EQ(request.path, QStringLiteral("/Vocta/apiWebUserInfo/getVerifyCode"));
    EXPECT_EQ(request.request.query.value(QStringLiteral("account")), QStringLiteral("abc"));
    EXPECT_FALSE(request.request.query.contains(QStringLiteral("cname")));

    // The title shows 60 less the seconds gone: 1 gives (59), and 58 more make 59 and give (1).
    // The next second completes the 60, which brings back the title and the button instead of
    // showing (0).
    clock->advanceMs(1000);
    EXPECT_EQ(page->codeBtn()->text(), QStringLiteral("(59)"));
    clock->advanceMs(58000);
    EXPECT_EQ(page->codeBtn()->text(), QStringLiteral("(1)"));
    EXPECT_FALSE(page->codeBtn()->isEnabled());
    clock->advanceMs(1000);
    EXPECT_EQ(page->codeBtn()->text(), sendTitle);
    EXPECT_TRUE(page->codeBtn()->isEnabled());
    EXPECT_FALSE(page->isCounting());

    // Each start writes its own time.
    clock->advanceMs(5000);
    click(page->codeBtn());
    // The clock is now 65 seconds past the first start, so a value left over from that one would
    // fail here.
    EXPECT_DOUBLE_EQ(storedStart(), clockSeconds());
    ASSERT_TRUE(settle(page));
}

TEST_P(LegacyCodePageTest, CountdownGoesOnAfterFailuresAndWhileHidden)
{
    VXLegacyCodePage* page = showPage();
    // The last column holds text keys, including the one that reads like a sentence; text() looks
    // them up.
    const struct {
        const char* name;
        TestHttpServer::Response response;
        const char* toast;
    } cases[] = {
        {"refused", LoopbackAccountService::envelope(2020), "Get verification code failed"},
        {"no reply", TestHttpServer::Response::with(503, "", "text/plain"), "NetworkAbnormalTips"},
    };
    for (const auto& c : cases) {
        toasts.clear();
        service.scriptReply(endpoint("getVerifyCode"), c.response);
        // Both entries are filled in each round, because leaving the page at the end of the round
        // before has emptied them.
        page->accountValueField()->setText(QStringLiteral("5551234"));
        page->codeValueField()->setText(QStringLiteral("99"));
        click(page->codeBtn());
        ASSERT_TRUE(settle(page)) << c.name;
        EXPECT_EQ(toasts, QStringList{text(c.toast)}) << c.name;
        EXPECT_TRUE(page->isCounting()) << c.name;
        EXPECT_EQ(page->accountValueField()->text(), QStringLiteral("5551234")) << c.name;

        // Away and back: the entries are emptied, the countdown went on meanwhile.
        container->setSelectedIndex(0);
        clock->advanceMs(10000);
        // Ten of the sixty seconds have passed while another page was showing, and the hidden
        // button has kept count.
        EXPECT_EQ(page->codeBtn()->text(), QStringLiteral("(50)")) << c.name;
        container->setSelectedIndex(GetParam().index);
        EXPECT_EQ(page->accountValueField()->text(), QString()) << c.name;
        EXPECT_EQ(page->codeValueField()->text(), QString()) << c.name;
        EXPECT_EQ(page->pswTextField()->text(), QString()) << c.name;
        EXPECT_FALSE(page->codeBtn()->isEnabled()) << c.name;
        // Completes the sixty seconds. The next row relies on it, since a click on a button that
        // is still disabled would send nothing.
        clock->advanceMs(50000);
        EXPECT_TRUE(page->codeBtn()->isEnabled()) << c.name;
    }
}

TEST_P(LegacyCodePageTest, ActionChecksSendsAndReturnsToLoginOn200)
{
    VXLegacyCodePage* page = showPage();
    // The cast gives nullptr on the registration page, so one helper fills both. On the reset page
    // both password entries get the same text, which keeps the comparison of the two out of this
    // test.
    auto fill = [&](const QString& account, const QString& password, const QString& code) {
        page->accountValueField()->setText(account);
        page->pswTextField()->setText(password);
        page->codeValueField()->setText(code);
        if (auto* reset = dynamic_cast<VXResetPwdController*>(page)) {
            reset->pwsAgTextField()->setText(password);
        }
    };
    // A failing check toasts its key and sends nothing.
    fill(QStringLiteral("1234567890123456789"), QStringLiteral("abc defg"), {});
    click(page->actionButton());
    EXPECT_EQ(toasts, QStringList{text("PasswordCannotContainSpaces")});
    EXPECT_TRUE(service.calls().empty());

    // An empty code is sent; the service refuses it.
    toasts.clear();
    fill(kAccount, QStringLiteral("secret1"), {});
    click(page->actionButton());
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toasts, QStringList{VXError::getErrorString(2022)});
    EXPECT_EQ(container->tabView()->currentIndex(), GetParam().index);
    const auto sent = service.lastCall();
    // As at login without a calling code, the plain path is used and no "cname" is sent.
    EXPECT_FALSE(sent.path.endsWith(QStringLiteral("V2")));
    EXPECT_FALSE(sent.payload.contains(QStringLiteral("cname")));
    EXPECT_EQ(sent.payload.value(QStringLiteral("verifyCode")).toString(), QString());
    EXPECT_EQ(sent.payload.value(QStringLiteral("password")).toString(),
              service.passwordDigest(QStringLiteral("secret1")));

    // No reply.
    toasts.clear();
    // The two pages post to different endpoints, so the path is taken from the call just seen
    // instead of being spelled out.
    const QString path = sent.path;
    service.scriptReply(path, TestHttpServer::Response::with(502, "", "text/plain"));
    // The refused attempt left the entries as they were, so this click and the one after it send
    // the same texts again without filling.
    click(page->actionButton());
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(toasts, QStringList{text("NetworkAbnormalTips")});
    EXPECT_EQ(page->accountValueField()->text(), kAccount);

    // 200: back to the login page without a message.
    toasts.clear();
    // Success has to be scripted because the code is still empty and the service itself would
    // answer 2022 again.
    service.scriptReply(path, LoopbackAccountService::envelope(200));
    click(page->actionButton());
    ASSERT_TRUE(settle(page));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(container->tabView()->currentIndex(), VXLegacyAccountPage::LoginPage);
}

// Each case runs every TEST_P above. The numbers 1 and 2 are the places of the registration and
// reset pages in the container, and the lambda ends each test's name with that of the page.
INSTANTIATE_TEST_SUITE_P(Pages, LegacyCodePageTest,
                         ::testing::Values(CodePageCase{"registration", 1, "RegisterCodeTime"},
                                           CodePageCase{"reset", 2, "RetsetCodeTime"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyLoginTest, RegistrationStoresNothingAndSendsTheRegistrationPayload)
{
    showContainer();
    container->setSelectedIndex(1);
    VXRegisteredController* page = container->registrationPage();
    page->accountValueField()->setText(QStringLiteral("new@example.com"));
    page->pswTextField()->setText(QStringLiteral("secret1"));
    // The code that the service accepts, so its own answer is used here and nothing needs
    // scripting.
    page->codeValueField()->setText(QLatin1String(LoopbackAccountService::kVerifyCode));
    click(page->actionButton());
    ASSERT_TRUE(settle(page));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(service.hasAccount(QStringLiteral("new@example.com")));
    const auto sent = service.lastCall();
    EXPECT_EQ(sent.path, QStringLiteral("/Vocta/apiWebUserInfo/registerInternational"));
    // Sent as the text "1"; a JSON number would read as an empty string here and fail.
    EXPECT_EQ(sent.payload.value(QStringLiteral("notify")).toString(), QStringLiteral("1"));
    // Registering does not sign in: the record stays empty and the user is taken to the login
    // page.
    EXPECT_EQ(record().account(), QString());
    EXPECT_EQ(record().userPassword(), QString());
    EXPECT_EQ(container->tabView()->currentIndex(), 0);
}

TEST_F(LegacyLoginTest, RefusedResetKeepsTheStoredAccountAndPassword)
{
    service.addAccount(kAccount, QStringLiteral("oldpass"), QStringLiteral("42"), QStringLiteral("tok"));
    // The stored account differs from the one being reset, so a write that came too early would
    // show.
    record().setAccount(QStringLiteral("other@example.com"));
    record().setUserPassword(QStringLiteral("kept-pass"));
    showContainer();
    container->setSelectedIndex(2);
    VXResetPwdController* page = container->resetPage();
    // Fills in everything and sends it, then hands back the result of the wait, so that the caller
    // can stop the test if the request never ends.
    auto fill = [&](const QString& code) {
        page->accountValueField()->setText(kAccount);
        page->codeValueField()->setText(code);
        page->pswTextField()->setText(QStringLiteral("newpass1"));
        page->pwsAgTextField()->setText(QStringLiteral("newpass1"));
        click(page->actionButton());
        return settle(page);
    };
    ASSERT_TRUE(fill(QStringLiteral("111111")));
    EXPECT_EQ(toasts, QStringList{VXError::getErrorString(2022)});
    EXPECT_EQ(record().account(), QStringLiteral("other@example.com"));
    EXPECT_EQ(record().userPassword(), QStringLiteral("kept-pass"));

    toasts.clear();
    ASSERT_TRUE(fill(QLatin1String(LoopbackAccountService::kVerifyCode)));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(service.lastCall().path, QStringLiteral("/Vocta/apiWebUserInfo/updatePassword"));
    EXPECT_EQ(service.account(kAccount).passwordDigest, service.passwordDigest(QStringLiteral("newpass1")));
    EXPECT_EQ(record().account(), kAccount);
    EXPECT_EQ(record().userPassword(), QStringLiteral("newpass1"));
    EXPECT_EQ(container->tabView()->currentIndex(), 0);
}

} // namespace
} // namespace legacytest
