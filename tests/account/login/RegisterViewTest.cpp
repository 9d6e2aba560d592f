// The registration and password-reset form offscreen, against the loopback account service.
#include "account/AccountUiFixture.h"
#include "account/LoginHost.h"

#include "account/login/VXTesselLoginViewModel.h"
#include "account/login/VXTesselMobileInputView.h"
#include "account/login/VXTesselRegisterView.h"
#include "account/login/VXTesselResetPwdView.h"
#include "widgets/Screenshot.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"

#include <QCheckBox>

namespace {

using accounttest::kEmail;
using accounttest::kPassword;
using accounttest::kPhone;
using accounttest::tipOf;
using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

// The trailing slash matters, because the tests append bare endpoint names such as
// "checkAccountExists" to get the path that the service records.
const QString kUserPath = QStringLiteral("/Vocta/apiWebUserInfo/");

// Looks the key up through the same VXLocalized call that the tab title check uses, so
// expectations compare translated texts and hold no wording of their own.
QString localized(const char* key)
{
    return VXLocalized(key);
}

// Holds one form at a time on the stage's panel. A test picks the session, calls build(), fills
// the entries and clicks. It then waits for the overlay to go before it reads toasts, host calls
// or the service's log, since replies arrive asynchronously.
class RegisterViewTest : public accounttest::AccountUiFixture {
protected:
    RegisterViewTest() : stage(content()) {}

    VXTesselRegisterView* build(bool reset)
    {
        // On the first call the pointer is null and the delete does nothing. In a loop it removes
        // the previous round's form, so two forms never share the panel.
        delete view;
        // The reset form converts to the registration form's pointer type, so the tests drive both
        // through one interface.
        view = reset ? new VXTesselResetPwdView(stage.panel) : new VXTesselRegisterView(stage.panel);
        view->setGeometry(stage.formFrame());
        view->customLoadViews();
        // The host records navigation such as "login" in stage.host->calls, which the tests read
        // back. The model set as action delegate is shared by each form that a test builds.
        view->setDelegate(stage.host);
        view->setActionDelegate(&model);
        view->show();
        // Lets the events posted by show() run before a test reads visibility or clicks.
        testsupport::processPendingEvents();
        return view;
    }
    static void fill(VXTesselTextField* field, const QString& text) { field->setStringValue(text); }
    // Valid entries on the e-mail entry (the only one without the region flag).
    void fillValid(const QString& account = kEmail)
    {
        // Fills the e-mail entry and leaves the phone entry and the agreement box alone. A test
        // that wants a request to go out must tick the box itself.
        fill(view->accountValueField(), account);
        fill(view->mobileCodeValueField(), QLatin1String(LoopbackAccountService::kVerifyCode));
        fill(view->passwordValueField(), kPassword);
        fill(view->rePasswordValueField(), kPassword);
    }
    // Reads the labels in tab order, so a comparison checks the order and number of the tabs as
    // well as their texts.
    QStringList tabTitles() const
    {
        QStringList titles;
        for (VXTesselImgTextButton* tab : view->tabbar()->tabs()) {
            titles.append(tab->textLabel()->text());
        }
        return titles;
    }
    void screenshot(const QString& name) { widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), name); }

    accounttest::LoginStage stage;
    VXTesselLoginViewModel model;
    // Becomes null when the form is destroyed, so build() and the fixture stay valid after a test
    // deletes the form itself.
    QPointer<VXTesselRegisterView> view;
};

// Mode × region flag: titles, texts, the code purpose and the request a valid submit sends.
TEST_F(RegisterViewTest, ModeAndRegionDecideTextsAndRequests)
{
    // Titles, commit and back hold localization keys, not display texts. The region flag adds a
    // phone tab in front of the e-mail tab, and the mode decides the remaining texts and the
    // submit endpoint.
    const struct {
        bool reset;
        bool region;
        QStringList titles;
        const char* commit;
        const char* back;
        bool accountExists; // what the code purpose needs
        const char* submitPath;
    } cases[] = {
        {false, false, {"Email_Login"}, "Register", "GoToLogIn", false, "registerInternationalV2"},
        {false, true, {"Phone_Register", "Email_Register"}, "Register", "GoToLogIn", false, "registerInternationalV2"},
        {true, false, {"Reset_password_by_email"}, "OK", "ReturnToPasswordLogin", true, "updatePassword"},
        {true,
         true,
         {"Reset_password_by_phone", "Reset_password_by_email"},
         "OK",
         "ReturnToPasswordLogin",
         true,
         "updatePassword"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("reset %1 region %2").arg(c.reset).arg(c.region).toStdString());
        // The session is set before build(), so the tabs and the visible entry match this row's
        // flag.
        useSession(c.region);
        // The flags print as 0 or 1, so the rows use user00, user01, user10 and user11. With one
        // shared address the second registration row would find the account that the first one
        // created, and its code request would be refused.
        const QString account = QStringLiteral("user%1%2@example.com").arg(c.reset).arg(c.region);
        if (c.accountExists) {
            service.addAccount(account, QStringLiteral("old-pass-1"), QStringLiteral("7"), QStringLiteral("t7"));
        }
        build(c.reset);
        QStringList titles;
        for (const QString& key : c.titles) {
            titles.append(VXLocalized(key.toUtf8().constData()));
        }
        EXPECT_EQ(tabTitles(), titles);
        EXPECT_EQ(view->commitButton()->text(), localized(c.commit));
        EXPECT_EQ(view->backButton()->normalTitle(), localized(c.back));
        // Index 1 means e-mail even when e-mail is the single tab, so a form without the region
        // flag starts at 1 and not at 0.
        EXPECT_EQ(view->currentIndex(), c.region ? 0 : 1);
        EXPECT_EQ(view->mobileValueField()->isHidden(), !c.region);
        EXPECT_EQ(view->accountValueField()->isHidden(), c.region);
        // The second password entry says that it repeats the first.
        EXPECT_EQ(view->passwordValueField()->textField()->placeholder(), localized("PleaseEnterThePassword"));
        EXPECT_EQ(view->rePasswordValueField()->textField()->placeholder(), localized("PleaseConfirmThePassword"));

        // The code goes to an account in the state the purpose needs.
        view->tabbar()->setSelectIndex(1);
        fill(view->accountValueField(), account);
        // The service's log grows over all four rows, so each row counts from its own starting
        // point.
        const std::size_t before = service.calls().size();
        view->getCodeBtn()->click();
        // Checked straight after the click, before any waiting: the overlay must be up as soon as
        // the request starts.
        EXPECT_TRUE(overlayShown(stage.panel));
        waitFor([&] { return !overlayShown(stage.panel); });
        const std::vector<LoopbackAccountService::Call> calls = service.calls();
        // An ASSERT, because the next lines index calls[before] and calls[before + 1]. The account
        // check has to come first, and the code request follows once its answer suits the mode.
        ASSERT_EQ(calls.size() - before, 2u);
        EXPECT_EQ(calls[before].path, kUserPath + QStringLiteral("checkAccountExists"));
        EXPECT_EQ(calls[before + 1].path, kUserPath + QStringLiteral("getVerifyCodeV2"));
        // The countdown starts at 60 with the accepted request. No advance() has run since, so the
        // full value is still there.
        EXPECT_EQ(view->reGetCodeTimeInterval(), 60);

        fillValid(account);
        // A fresh form has the box unticked, so one click ticks it. Without this the submit would
        // stop at the agreement toast.
        view->checkBox()->click();
        view->commitButton()->click();
        // Two waits: the first ends when the submit, third after the check and the code request,
        // reaches the service, so lastCall() is the submit. The second ends when its reply has
        // been handled and the toast and host call can be read.
        waitFor([&] { return service.calls().size() == before + 3; });
        waitFor([&] { return !overlayShown(stage.panel); });
        const LoopbackAccountService::Call submit = service.lastCall();
        EXPECT_EQ(submit.path, kUserPath + QLatin1String(c.submitPath));
        EXPECT_EQ(submit.payload.value(QStringLiteral("account")).toString(), account);
        EXPECT_EQ(submit.payload.value(QStringLiteral("verifyCode")).toString(),
                  QLatin1String(LoopbackAccountService::kVerifyCode));
        EXPECT_EQ(submit.payload.value(QStringLiteral("cname")).toString(), QStringLiteral(""));
        // A missing key would also read as an empty string above, so this line is what proves that
        // cname is sent, though empty, for an e-mail account.
        EXPECT_TRUE(submit.payload.contains(QStringLiteral("cname")));
        EXPECT_EQ(toasts().last(), localized(c.reset ? "Change Password Success" : "Register_successfully"));
        EXPECT_EQ(stage.host->calls.last(), QStringLiteral("login"));
        // After a registration this shows that the account was created; after a reset, that it is
        // still there.
        EXPECT_TRUE(service.hasAccount(account));
    }
}

TEST_F(RegisterViewTest, FourTipsAtOnceThenTheAgreementInBothModes)
{
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "registration");
        build(reset);
        // Five characters are too short, and the repeat differs in its last letter. The account
        // and the code stay empty, so four separate checks fail in one submit and none may hide
        // another.
        fill(view->passwordValueField(), QStringLiteral("abcde"));
        fill(view->rePasswordValueField(), QStringLiteral("abcdf"));
        view->commitButton()->click();
        EXPECT_EQ(tipOf(view->accountValueField()), localized("PleaseInputYourEmail"));
        EXPECT_EQ(tipOf(view->passwordValueField()), localized("PasswordLengthBetween"));
        EXPECT_EQ(tipOf(view->mobileCodeValueField()), localized("PleaseEnterVerificationCode"));
        EXPECT_EQ(tipOf(view->rePasswordValueField()), localized("PasswordNotMatch"));
        if (!reset) {
            screenshot(QStringLiteral("register_form_tips"));
        }

        // Every submit refreshes all four: an inner space, and a repeat differing in case only.
        fill(view->accountValueField(), kEmail);
        // One character is enough to clear this tip: the form checks that a code was entered and
        // leaves its correctness to the service.
        fill(view->mobileCodeValueField(), QStringLiteral("1"));
        fill(view->passwordValueField(), QStringLiteral("pass word"));
        fill(view->rePasswordValueField(), QStringLiteral("PASS WORD"));
        view->commitButton()->click();
        EXPECT_EQ(tipOf(view->accountValueField()), QString());
        EXPECT_EQ(tipOf(view->mobileCodeValueField()), QString());
        EXPECT_EQ(tipOf(view->passwordValueField()), localized("PasswordCannotContainSpaces"));
        EXPECT_EQ(tipOf(view->rePasswordValueField()), localized("PasswordNotMatch"));

        // Valid entries, box unticked: the agreement toast only.
        fillValid();
        // Toasts pile up over both modes. Taking those from this position on proves that the
        // submit added exactly one.
        const qsizetype toastsBefore = toasts().size();
        view->commitButton()->click();
        EXPECT_EQ(toasts().mid(toastsBefore),
                  QStringList{localized("Please read and agree to the Service Agreement and Privacy Policy")});
        EXPECT_FALSE(overlayShown(stage.panel));
        for (VXTesselTextField* field : {view->accountValueField(), view->passwordValueField(),
                                         view->mobileCodeValueField(), view->rePasswordValueField()}) {
            EXPECT_EQ(tipOf(field), QString());
        }
    }
    // A request would go out asynchronously, so an immediate look at the log could miss one still
    // on its way.
    waitUntilQuiet();
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(RegisterViewTest, ATabChangeEmptiesCodeAndPasswordsAndClearsEveryTip)
{
    useSession(true);
    build(false);
    // "12a" contains a letter and fails as a phone number. It is left in place to show later that
    // the switch keeps the account entries.
    fill(view->mobileValueField()->valueField(), QStringLiteral("12a"));
    fill(view->mobileCodeValueField(), QStringLiteral("99"));
    fill(view->passwordValueField(), QStringLiteral("abc"));
    view->passwordValueField()->showPwdBtnClick(); // revealed: the shown twin holds the text too
    fill(view->rePasswordValueField(), QStringLiteral("xyz"));
    view->commitButton()->click();
    EXPECT_EQ(tipOf(view->mobileValueField()), localized("EnterCorrectPhone"));
    EXPECT_FALSE(tipOf(view->rePasswordValueField()).isEmpty());
    // The e-mail entry is hidden while the phone tab is selected. Filling it now shows that its
    // text survives becoming visible.
    fill(view->accountValueField(), kEmail);

    view->tabbar()->setSelectIndex(1);
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_TRUE(view->mobileValueField()->isHidden());
    EXPECT_FALSE(view->accountValueField()->isHidden());
    EXPECT_EQ(view->mobileValueField()->stringValue(), QStringLiteral("12a"));
    EXPECT_EQ(view->accountValueField()->stringValue(), kEmail);
    for (VXTesselTextField* field :
         {view->mobileCodeValueField(), view->passwordValueField(), view->rePasswordValueField()}) {
        EXPECT_EQ(field->stringValue(), QString());
        // The inner text field is checked beside the value, so text left behind in a revealed
        // password entry would be noticed.
        EXPECT_EQ(field->textField()->text(), QString());
        EXPECT_EQ(tipOf(field), QString());
    }
    EXPECT_EQ(tipOf(view->mobileValueField()), QString());
    EXPECT_EQ(tipOf(view->accountValueField()), QString());

    // Without the region flag every index means e-mail.
    useSession(false);
    view->tabbar()->setSelectIndex(0);
    EXPECT_EQ(view->currentIndex(), 1);
    EXPECT_TRUE(view->mobileValueField()->isHidden());
}

TEST_F(RegisterViewTest, TheCountdownBelongsToTheAccountKindItWasStartedOn)
{
    useSession(true);
    build(false);
    // One button serves both tabs, so the same pointer can be followed through each switch.
    VXTesselImgTextButton* button = view->getCodeBtn();
    const QString codePath = kUserPath + QStringLiteral("getVerifyCodeV2");
    fill(view->mobileValueField()->valueField(), kPhone);
    button->click();
    waitFor([&] { return !overlayShown(stage.panel); });
    ASSERT_EQ(service.callsTo(codePath).size(), 1u);
    // A phone account carries its country code in the query of the code request.
    EXPECT_EQ(service.callsTo(codePath).back().request.query.value(QStringLiteral("cname")), QStringLiteral("86"));
    // 999 ms and then 1 ms pin the tick to the full second: the label still offers a code just
    // before it and shows 59 on it.
    advance(999);
    EXPECT_EQ(button->textLabel()->text(), localized("SendVerificationCode"));
    advance(1);
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("59s") + localized("Retry"));
    EXPECT_EQ(button->textLabel()->textColor(), VXColor::colorWithHexString(QStringLiteral("#BDC6CB")));
    button->click();
    // Gives a wrongly sent request time to arrive; otherwise the unchanged count of one would
    // prove little.
    waitUntilQuiet();
    EXPECT_EQ(service.callsTo(codePath).size(), 1u) << "the same kind waits";

    // The other kind: the button offers a code and asks at once, restarting the count for e-mail.
    view->tabbar()->setSelectIndex(1);
    // Ten seconds into the phone count the label still offers a code on the e-mail tab, so the
    // count does not show on the other kind's tab.
    advance(9000);
    EXPECT_EQ(button->textLabel()->text(), localized("SendVerificationCode"));
    EXPECT_EQ(button->textLabel()->textColor(), VXColor::colorWithHex(0x2D9DFF));
    fill(view->accountValueField(), kEmail);
    button->click();
    waitFor([&] { return !overlayShown(stage.panel); });
    ASSERT_EQ(service.callsTo(codePath).size(), 2u);
    EXPECT_EQ(service.callsTo(codePath).back().request.query.value(QStringLiteral("account")), kEmail);
    // Remembers the tab for which the last code was sent. The label shows the count while the
    // selected tab matches it.
    EXPECT_EQ(view->getCodeIndex(), 1);
    advance(1000);
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("59s") + localized("Retry"));
    // The e-mail code took over the one counter, so the phone tab offers a code again although its
    // own minute had not passed.
    view->tabbar()->setSelectIndex(0);
    advance(1000);
    EXPECT_EQ(button->textLabel()->text(), localized("SendVerificationCode"));
    view->tabbar()->setSelectIndex(1);
    // The count runs on while the other tab is shown: 59 after the first second, 58 after the one
    // spent on the phone tab, then 57 seconds more leave 1. The last second brings it to 0 and the
    // button offers a code again.
    advance(57000);
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("1s") + localized("Retry"));
    advance(1000);
    EXPECT_EQ(button->textLabel()->text(), localized("SendVerificationCode"));
    EXPECT_EQ(view->reGetCodeTimeInterval(), 0);
}

TEST_F(RegisterViewTest, RefusedCodeRequestsStartNoCountdown)
{
    // Makes kEmail a taken address, which the first row needs for registration to refuse it.
    service.addAccount(kEmail, kPassword, QStringLiteral("1"), QStringLiteral("t1"));
    const struct {
        bool reset;
        QString account;
        // Without a value the service answers by its own rules; with one, the code request gets
        // this reply.
        std::optional<TestHttpServer::Response> codeReply;
        const char* toast;
    } cases[] = {
        {false, kEmail, std::nullopt, "ERR_ACCOUNT_EXISTED"},                              // 2016 on registration
        {true, QStringLiteral("nobody@example.com"), std::nullopt, "EnterCorrectAccount"}, // unknown on reset
        {false, QStringLiteral("new@example.com"), LoopbackAccountService::envelope(2025),
         "STR_ERR_SENDSMS_LIMIT_CONTROL"},
        {false, QStringLiteral("new@example.com"), TestHttpServer::Response::with(500, "oops", "text/plain"),
         "NetworkAbnormalTips"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        // Clears the previous row's script, so that each row starts from the service's own
        // answers.
        service.clearScriptedReplies();
        if (c.codeReply) {
            service.scriptReply(kUserPath + QStringLiteral("getVerifyCodeV2"), *c.codeReply);
        }
        build(c.reset);
        fill(view->accountValueField(), c.account);
        view->getCodeBtn()->click();
        waitFor([&] { return !overlayShown(stage.panel); });
        EXPECT_EQ(toasts().last(), localized(c.toast));
        EXPECT_EQ(view->reGetCodeTimeInterval(), 0);
        // A countdown started by mistake would change the label at this second.
        advance(1000);
        EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), localized("SendVerificationCode"));
    }

    // A bad account: its message under the entry and as a toast, nothing sent.
    const std::size_t before = service.calls().size();
    // Reuses the registration form left by the last row. The address fails the form's own check,
    // so neither the overlay nor a request may follow.
    fill(view->accountValueField(), QStringLiteral("not-an-address"));
    view->getCodeBtn()->click();
    EXPECT_EQ(tipOf(view->accountValueField()), localized("EnterCorrectEMail"));
    EXPECT_EQ(toasts().last(), localized("EnterCorrectEMail"));
    EXPECT_FALSE(overlayShown(stage.panel));
    waitUntilQuiet();
    EXPECT_EQ(service.calls().size(), before);
}

TEST_F(RegisterViewTest, SuccessRebuildsEmptyAndRefusalsKeepTheEntries)
{
    // The reset needs an existing account; the stored record belongs to someone else, so an early
    // overwrite would show.
    service.addAccount(kEmail, QStringLiteral("old-pass-1"), QStringLiteral("1"), QStringLiteral("t1"));
    record().setAccount(QStringLiteral("someone@example.com"));
    record().setUserPassword(QStringLiteral("kept-pass"));
    const QString resetPath = kUserPath + QStringLiteral("updatePassword");
    TestHttpServer::Response dropped = LoopbackAccountService::envelope(200);
    // The envelope alone would mean success. Dropping the connection keeps it from arriving, so
    // the form has to report a network failure.
    dropped.dropConnection = true;
    for (const TestHttpServer::Response& reply :
         {LoopbackAccountService::envelope(2022), LoopbackAccountService::envelope(4711), dropped}) {
        // 2022 has a message of its own, 4711 gets the general failure text, and the dropped reply
        // gives the network text.
        service.scriptReply(resetPath, reply);
        build(true);
        fillValid();
        view->checkBox()->click();
        view->commitButton()->click();
        waitFor([&] { return !overlayShown(stage.panel); });
        EXPECT_EQ(view->accountValueField()->stringValue(), kEmail);
        EXPECT_EQ(view->passwordValueField()->stringValue(), kPassword);
        EXPECT_EQ(view->mobileCodeValueField()->stringValue(), QLatin1String(LoopbackAccountService::kVerifyCode));
        EXPECT_TRUE(view->isAgreeProtocol());
        // No navigation may happen on a refusal, so the user stays on the form with the entries
        // and the ticked box.
        EXPECT_TRUE(stage.host->calls.isEmpty());
        // A refused reset changes nothing that was stored.
        EXPECT_EQ(record().account(), QStringLiteral("someone@example.com"));
        EXPECT_EQ(keychain->items().value(QLatin1String(VXDevicePersonInfo::kPasswordItem)),
                  QStringLiteral("kept-pass"));
    }
    // One toast for each round, in the order of the replies above.
    EXPECT_EQ(toasts().mid(toasts().size() - 3),
              (QStringList{localized("STR_ERR_VERIFICATIONCODE_WRONG"), localized("STR_ERR_FAILED"),
                           localized("NetworkAbnormalTips")}));

    // With the script gone the service answers for itself. The form of the last refused round is
    // submitted again without refilling, which works only because the refusal kept its entries and
    // its tick.
    service.clearScriptedReplies();
    view->commitButton()->click();
    // Waits for the host call, which marks success; the overlay would go away on a refusal too.
    waitFor([&] { return !stage.host->calls.isEmpty(); });
    EXPECT_EQ(stage.host->calls, QStringList{QStringLiteral("login")});
    EXPECT_EQ(record().account(), kEmail);
    EXPECT_EQ(keychain->items().value(QLatin1String(VXDevicePersonInfo::kPasswordItem)), kPassword);
    // Rebuilt empty, on tab 0, box unticked.
    EXPECT_EQ(view->accountValueField()->stringValue(), QString());
    EXPECT_EQ(view->passwordValueField()->stringValue(), QString());
    EXPECT_FALSE(view->isAgreeProtocol());
    // The agreement flag and the box are checked separately, so that neither keeps its old state
    // after the rebuild.
    EXPECT_FALSE(view->checkBox()->isChecked());
    EXPECT_FALSE(overlayShown(stage.panel));
}

TEST_F(RegisterViewTest, LinksAndBackReachTheWindow)
{
    build(false);
    view->textViewClickedOnLink(QStringLiteral("privacyTapEvents"));
    view->textViewClickedOnLink(QStringLiteral("ServiceTapEvents"));
    // An unknown link name must be ignored: four actions leave three host calls.
    view->textViewClickedOnLink(QStringLiteral("elsewhere"));
    view->backButton()->click();
    EXPECT_EQ(stage.host->calls,
              (QStringList{QStringLiteral("privacy"), QStringLiteral("service"), QStringLiteral("login")}));
    // With this off, QLabel-style text does not open links in the browser by itself, so clicks are
    // left to the handler tested above.
    EXPECT_FALSE(view->termsText()->openExternalLinks());
}

// A view destroyed while its request runs: the reply does nothing.
TEST_F(RegisterViewTest, AReplyAfterTheFormIsGoneDoesNothing)
{
    TestHttpServer::Response late = LoopbackAccountService::envelope(200);
    // The delay keeps the reply outstanding while the form is deleted. Handled normally, this
    // success would have added a "login" call.
    late.delayMs = 200;
    service.scriptReply(kUserPath + QStringLiteral("registerInternationalV2"), late);
    build(false);
    fillValid(QStringLiteral("late@example.com"));
    view->checkBox()->click();
    view->commitButton()->click();
    delete view;
    // First makes sure that the request really reached the service, then lets the delayed reply
    // come in. Checking the host calls at once would pass before the reply had a chance to do
    // harm.
    waitFor([&] { return !service.callsTo(kUserPath + QStringLiteral("registerInternationalV2")).empty(); });
    waitUntilQuiet();
    EXPECT_TRUE(stage.host->calls.isEmpty());
}

} // namespace
