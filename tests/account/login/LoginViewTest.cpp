// The sign-in form offscreen, in a test window, against the loopback account service.
#include "account/AccountUiFixture.h"
#include "account/LoginHost.h"

#include "account/login/VXTesselLoginController.h"
#include "account/login/VXTesselLoginView.h"
#include "account/login/VXTesselLoginViewModel.h"
#include "account/login/VXTesselMobileInputView.h"
#include "widgets/Screenshot.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselCategoryView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/extensions/VXColor.h"

#include <QInputMethodEvent>
#include <QTest>

namespace {

using accounttest::kEmail;
using accounttest::kPassword;
using accounttest::kPhone;
using accounttest::tipOf;
using testsupport::LoopbackAccountService;

const QString kUserPath = QStringLiteral("/Vocta/apiWebUserInfo/");

QString localized(const char* key)
{
    return VXLocalized(key);
}

class LoginViewTest : public accounttest::AccountUiFixture {
protected:
    LoginViewTest() : stage(content()) {}

    VXTesselLoginView* build(unsigned type = VXTesselLoginView::PasswordForm)
    {
        delete view;
        view = new VXTesselLoginView(stage.panel);
        if (type != VXTesselLoginView::PasswordForm) {
            view->setLoginType(type);
            view->loadViews();
        }
        view->setDelegate(stage.host);
        view->setActionDelegate(&model);
        view->setGeometry(stage.formFrame());
        view->show();
        testsupport::processPendingEvents();
        return view;
    }
    void fill(VXTesselTextField* field, const QString& text) { field->setStringValue(text); }
    void screenshot(const QString& name) { widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), name); }
    // Signs in on the e-mail tab and waits for the success screen.
    void signInByEmail()
    {
        fill(view->accountValueField(), kEmail);
        fill(view->passwordValueField(), kPassword);
        view->loginButton()->click();
        waitFor([&] { return view->successLabel() != nullptr; });
    }

    accounttest::LoginStage stage;
    VXTesselLoginViewModel model;
    QPointer<VXTesselLoginView> view;
};

TEST_F(LoginViewTest, EveryTipAtOnceAndNothingSentWhileOneStands)
{
    build();
    fill(view->passwordValueField(), QStringLiteral("abcde"));
    view->loginButton()->click();
    EXPECT_EQ(tipOf(view->accountValueField()), localized("PleaseInputYourEmail"));
    EXPECT_EQ(tipOf(view->passwordValueField()), localized("PasswordLengthBetween"));
    EXPECT_FALSE(overlayShown(stage.panel));
    waitUntilQuiet();
    EXPECT_TRUE(service.calls().empty());
    screenshot(QStringLiteral("login_form_tips"));

    // A second try refreshes every tip: the fixed entry loses its tip, the other keeps one.
    fill(view->accountValueField(), kEmail);
    fill(view->passwordValueField(), QStringLiteral("has space"));
    view->loginButton()->click();
    EXPECT_EQ(tipOf(view->accountValueField()), QString());
    EXPECT_EQ(tipOf(view->passwordValueField()), localized("PasswordCannotContainSpaces"));
    EXPECT_TRUE(service.calls().empty());

    // The code form checks the code for presence only, never with the password rules.
    build(VXTesselLoginView::CodeForm);
    fill(view->mobileValueField()->valueField(), kPhone);
    view->loginButton()->click();
    EXPECT_EQ(tipOf(view->mobileCodeValueField()), localized("PleaseEnterVerificationCode"));
    EXPECT_EQ(tipOf(view->mobileValueField()), QString());
    EXPECT_EQ(tipOf(view->passwordValueField()), QString());
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(LoginViewTest, TabsByRegionAndWhatASwitchClears)
{
    build();
    ASSERT_EQ(view->tabbar()->tabs().size(), 1);
    EXPECT_EQ(view->tabbar()->tabs().first()->textLabel()->text(), localized("Email_Login"));
    EXPECT_TRUE(view->mobileValueField()->isHidden());
    EXPECT_TRUE(view->mobildeCodeLoginBtn()->isHidden());

    useSession(true);
    build();
    ASSERT_EQ(view->tabbar()->tabs().size(), 2);
    EXPECT_FALSE(view->accountValueField()->isHidden()) << "it opens on the e-mail tab";
    fill(view->passwordValueField(), QStringLiteral("abc"));
    view->loginButton()->click();
    ASSERT_FALSE(tipOf(view->accountValueField()).isEmpty());
    view->passwordValueField()->showPwdBtnClick(); // revealed: the shown twin holds the text too
    view->tabbar()->setSelectIndex(1);
    EXPECT_TRUE(view->accountValueField()->isHidden());
    EXPECT_FALSE(view->mobileValueField()->isHidden());
    EXPECT_FALSE(view->mobildeCodeLoginBtn()->isHidden());
    EXPECT_FALSE(view->mobileCodeLineView()->isHidden());
    EXPECT_EQ(tipOf(view->accountValueField()), QString());
    EXPECT_EQ(tipOf(view->passwordValueField()), QString());
    EXPECT_EQ(view->passwordValueField()->stringValue(), QString());
    view->mobileValueField()->mobileBtnClick();
    screenshot(QStringLiteral("login_form_phone_tab_codes_open"));
    view->mobileValueField()->mobileBtnClick();

    view->loginButton()->click();
    EXPECT_EQ(tipOf(view->mobileValueField()), localized("PleaseEnterPhoneNumber"));
    view->tabbar()->setSelectIndex(0);
    EXPECT_EQ(tipOf(view->mobileValueField()), QString());
    EXPECT_TRUE(view->mobildeCodeLoginBtn()->isHidden());
    EXPECT_TRUE(view->mobileCodeLineView()->isHidden());
}

TEST_F(LoginViewTest, PrefillFollowsTheStoredCallingCodeAndBuildingStoresNoAutoLogin)
{
    record().setAccount(kPhone);
    record().setCname(QStringLiteral("886"));
    record().setUserAutoLogin(true);
    build();
    EXPECT_EQ(view->mobileValueField()->stringValue(), kPhone);
    EXPECT_EQ(view->accountValueField()->stringValue(), QString());
    EXPECT_EQ(view->mobileValueField()->showCname(), QStringLiteral("+886"));
    EXPECT_FALSE(record().userAutoLogin());
    EXPECT_FALSE(view->autoLoginBox()->isChecked());
    view->autoLoginBox()->click();
    EXPECT_TRUE(record().userAutoLogin());
    view->autoLoginBox()->click();
    EXPECT_FALSE(record().userAutoLogin());

    record().setCname(QString());
    record().setAccount(kEmail);
    build(VXTesselLoginView::CodeForm);
    EXPECT_EQ(view->accountValueField()->stringValue(), kEmail);
    EXPECT_TRUE(view->accountValueField()->isHidden());
    EXPECT_EQ(view->mobileValueField()->stringValue(), QString()) << "the code form's phone entry starts empty";
    EXPECT_EQ(view->mobileValueField()->curreentCname(), QStringLiteral("86"));
}

TEST_F(LoginViewTest, CallingCodeDropDown)
{
    record().setCname(QStringLiteral("44")); // not in the list: kept and used
    build(VXTesselLoginView::CodeForm);
    VXTesselMobileInputView* phone = view->mobileValueField();
    EXPECT_EQ(phone->mobileBtn()->textLabel()->text(), QStringLiteral("+44"));
    EXPECT_EQ(VXTesselMobileInputView::cnameShowArr(),
              (QStringList{"+1", "+33", "+34", "+39", "+49", "+81", "+86", "+886", "+55"}));

    phone->mobileBtn()->click();
    ASSERT_TRUE(phone->isListShown());
    VXTesselBackView* backdrop = phone->backView();
    EXPECT_EQ(backdrop->parentWidget(), content()) << "the backdrop covers the window's content";
    EXPECT_EQ(backdrop->geometry(), content()->rect());
    const QRect list = phone->cnameView()->geometry();
    EXPECT_EQ(list.topLeft(), backdrop->mapFrom(&window, phone->mapTo(&window, QPoint(0, phone->height()))));
    EXPECT_EQ(list.width(), VXTesselMobileInputView::kListWidth);
    EXPECT_EQ(list.height(), phone->cnameView()->fittingHeight());

    phone->cnameView()->rows().at(0)->click();
    EXPECT_FALSE(phone->isListShown());
    EXPECT_EQ(phone->curreentCname(), QStringLiteral("1"));
    EXPECT_EQ(phone->mobileBtn()->textLabel()->text(), QStringLiteral("+1"));

    // The marked row does nothing and the list stays open; the backdrop closes it unchanged.
    phone->mobileBtnClick();
    phone->cnameView()->rows().at(0)->click();
    EXPECT_TRUE(phone->isListShown());
    backdrop->click();
    EXPECT_FALSE(phone->isListShown());
    EXPECT_EQ(phone->curreentCname(), QStringLiteral("1"));
    // A second click on the button closes it too.
    phone->mobileBtnClick();
    phone->mobileBtnClick();
    EXPECT_FALSE(phone->isListShown());

    // The chosen code is what the code request carries; the number entry is plain, roman input.
    service.addAccount(kPhone, kPassword, QStringLiteral("1002"), QStringLiteral("tok"), QStringLiteral("1"));
    TesselTextField* number = phone->valueField()->textField();
    number->insert(QStringLiteral("１38号")); // a paste
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("一三八"));
    QCoreApplication::sendEvent(number, &commit); // an input method that ignores the hint
    EXPECT_EQ(phone->stringValue(), QString()) << "what only an input method types is refused";
    QTest::keyClicks(number, kPhone);
    EXPECT_EQ(phone->stringValue(), kPhone);
    view->getCodeBtn()->click();
    waitFor([&] { return !service.callsTo(kUserPath + QStringLiteral("getVerifyCodeV2")).empty(); });
    const auto call = service.callsTo(kUserPath + QStringLiteral("getVerifyCodeV2")).back();
    EXPECT_EQ(call.request.query.value(QStringLiteral("cname")), QStringLiteral("1"));

    // The backdrop goes with its entry.
    delete view;
    EXPECT_TRUE(content()->findChildren<VXTesselBackView*>().isEmpty());
}

TEST_F(LoginViewTest, CodeRequestAndCountdown)
{
    service.addAccount(kPhone, kPassword, QStringLiteral("1002"), QStringLiteral("tok-1002"), QStringLiteral("86"));
    build(VXTesselLoginView::CodeForm);
    const QString codePath = kUserPath + QStringLiteral("getVerifyCodeV2");

    // A bad number: the message under the entry (and as a toast), no overlay, nothing sent.
    fill(view->mobileValueField()->valueField(), QStringLiteral("12a"));
    view->getCodeBtn()->click();
    EXPECT_EQ(tipOf(view->mobileValueField()), localized("EnterCorrectPhone"));
    EXPECT_FALSE(overlayShown(stage.panel));

    // Refused by the service: the overlay goes, no countdown, the button works again at once.
    fill(view->mobileValueField()->valueField(), QStringLiteral("13900000000"));
    view->getCodeBtn()->click();
    EXPECT_TRUE(overlayShown(stage.panel));
    waitFor([&] { return !overlayShown(stage.panel); });
    EXPECT_EQ(view->reGetCodeTimeInterval(), 0);
    EXPECT_EQ(toasts().last(), localized("EnterCorrectAccount"));

    fill(view->mobileValueField()->valueField(), kPhone);
    view->getCodeBtn()->click();
    waitFor([&] { return !overlayShown(stage.panel); });
    ASSERT_EQ(service.callsTo(codePath).size(), 1u);
    EXPECT_EQ(view->reGetCodeTimeInterval(), 60);
    EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), localized("SendVerificationCode")) << "no change before 1 s";
    advance(999);
    EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), localized("SendVerificationCode"));
    advance(1);
    EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), QStringLiteral("59s") + localized("Retry"));
    EXPECT_EQ(view->getCodeBtn()->textLabel()->textColor(), VXColor::colorWithHexString(QStringLiteral("#BDC6CB")));
    view->getCodeBtn()->click();
    advance(28000);
    EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), QStringLiteral("31s") + localized("Retry"));
    screenshot(QStringLiteral("login_code_form_countdown"));
    view->getCodeBtn()->click();
    waitUntilQuiet();
    EXPECT_EQ(service.calls().size(), 3u) << "clicks during the countdown send nothing";
    advance(31000);
    EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), localized("Retry"));
    EXPECT_EQ(view->getCodeBtn()->textLabel()->textColor(), VXColor::colorWithHex(0x2D9DFF));
    EXPECT_EQ(view->reGetCodeTimeInterval(), 0);

    // The next round starts from "Retry".
    view->getCodeBtn()->click();
    waitFor([&] { return service.callsTo(codePath).size() == 2; });
    waitFor([&] { return !overlayShown(stage.panel); });
    advance(1000);
    EXPECT_EQ(view->getCodeBtn()->textLabel()->text(), QStringLiteral("59s") + localized("Retry"));
}

TEST_F(LoginViewTest, SuccessScreenCountsDownAndTheStackReplacesTheWindow)
{
    service.addAccount(kEmail, kPassword, QStringLiteral("1001"), QStringLiteral("tok-1001"));
    record().setCname(QStringLiteral("86"));
    build();
    fill(view->accountValueField(), kEmail);
    fill(view->passwordValueField(), kPassword);
    view->loginButton()->click();
    EXPECT_TRUE(overlayShown(stage.panel));
    waitFor([&] { return view->successLabel() != nullptr; });
    EXPECT_FALSE(overlayShown(stage.panel));
    EXPECT_EQ(view->accountValueField(), nullptr) << "the form made way for the success screen";
    EXPECT_TRUE(record().cname().isNull()) << "an e-mail sign-in removes the stored calling code";
    EXPECT_EQ(view->successLabel()->stringValue(), localized("LoginSuccessfullyTip_3s"));
    EXPECT_EQ(view->keyringNotice(), nullptr);
    screenshot(QStringLiteral("login_success"));
    advance(1000);
    EXPECT_EQ(view->successLabel()->stringValue(), localized("LoginSuccessfullyTip_2s"));
    advance(1000);
    EXPECT_EQ(view->successLabel()->stringValue(), localized("LoginSuccessfullyTip_1s"));
    EXPECT_TRUE(stage.host->calls.isEmpty());
    advance(999);
    EXPECT_TRUE(stage.stack->operations.isEmpty());
    advance(1);
    EXPECT_EQ(stage.host->calls, QStringList{QStringLiteral("close")}) << "the window finishes before the stack moves";
    EXPECT_EQ(stage.stack->operations, (QStringList{QStringLiteral("pop"), QStringLiteral("viewWillAppear")}));
}

TEST_F(LoginViewTest, APhoneSignInStoresTheChosenCallingCode)
{
    useSession(true);
    service.addAccount(kPhone, kPassword, QStringLiteral("1002"), QStringLiteral("tok-1002"), QStringLiteral("49"));
    build();
    view->tabbar()->setSelectIndex(1);
    view->mobileValueField()->mobileBtnClick();
    view->mobileValueField()->cnameView()->rows().at(4)->click(); // +49
    fill(view->mobileValueField()->valueField(), kPhone);
    fill(view->passwordValueField(), kPassword);
    view->loginButton()->click();
    waitFor([&] { return view->successLabel() != nullptr; });
    EXPECT_EQ(record().cname(), QStringLiteral("49"));
    EXPECT_EQ(service.lastCall().payload.value(QStringLiteral("cname")), QJsonValue(QStringLiteral("49")));
}

TEST_F(LoginViewTest, EnterInThePasswordFieldSignsIn)
{
    service.addAccount(kEmail, kPassword, QStringLiteral("1001"), QStringLiteral("tok-1001"));
    build();
    fill(view->accountValueField(), kEmail);
    fill(view->passwordValueField(), kPassword);
    QTest::keyClick(view->passwordValueField()->textField(), Qt::Key_Return);
    waitFor([&] { return view->successLabel() != nullptr; });
    EXPECT_TRUE(service.lastCall().path.endsWith(QStringLiteral("loginInternationalV2")));
}

TEST_F(LoginViewTest, ARefusedSignInKeepsTheForm)
{
    service.addAccount(kEmail, kPassword, QStringLiteral("1001"), QStringLiteral("tok-1001"));
    build();
    fill(view->accountValueField(), kEmail);
    fill(view->passwordValueField(), QStringLiteral("not-the-one"));
    view->loginButton()->click();
    waitFor([&] { return !overlayShown(stage.panel); });
    EXPECT_EQ(toasts(), QStringList{localized("STR_ERR_ACCOUNTORPASSWORD_WRONG")});
    ASSERT_NE(view->accountValueField(), nullptr);
    EXPECT_EQ(view->accountValueField()->stringValue(), kEmail);
    EXPECT_EQ(view->passwordValueField()->stringValue(), QStringLiteral("not-the-one"));
    EXPECT_EQ(view->successLabel(), nullptr);
}

TEST_F(LoginViewTest, CodeSignInSucceedsThroughTheCodeForm)
{
    service.addAccount(kPhone, kPassword, QStringLiteral("1002"), QStringLiteral("tok-1002"), QStringLiteral("86"));
    build(VXTesselLoginView::CodeForm);
    fill(view->mobileValueField()->valueField(), kPhone);
    fill(view->mobileCodeValueField(), QLatin1String(LoopbackAccountService::kVerifyCode));
    view->loginButton()->click();
    waitFor([&] { return view->successLabel() != nullptr; });
    EXPECT_EQ(service.lastCall().path, kUserPath + QStringLiteral("quickSignInV2"));
    EXPECT_EQ(record().cname(), QStringLiteral("86"));
    EXPECT_EQ(record().token(), QStringLiteral("tok-1002"));
}

TEST_F(LoginViewTest, WithoutAKeyringTheSuccessScreenSaysSo)
{
    keychain->setReachable(false);
    service.addAccount(kEmail, kPassword, QStringLiteral("1001"), QStringLiteral("tok-1001"));
    build();
    signInByEmail();
    ASSERT_NE(view->keyringNotice(), nullptr);
    EXPECT_EQ(view->keyringNotice()->text(), localized("KeyringUnavailableTip"));
    EXPECT_EQ(view->keyringNotice()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(view->keyringNotice()->isHidden());
    screenshot(QStringLiteral("login_success_no_keyring"));
    EXPECT_FALSE(everythingWritten().contains(kPassword));
    EXPECT_FALSE(everythingWritten().contains(QStringLiteral("tok-1001")));
}

TEST_F(LoginViewTest, RepliesAfterTheFormHasGoneDoNothing)
{
    service.addAccount(kEmail, kPassword, QStringLiteral("1001"), QStringLiteral("tok-1001"));
    auto slow = LoopbackAccountService::envelope(2015);
    slow.delayMs = 200;
    service.scriptReply(kUserPath + QStringLiteral("loginInternationalV2"), slow);
    build();
    fill(view->accountValueField(), kEmail);
    fill(view->passwordValueField(), kPassword);
    view->loginButton()->click();
    delete view;
    waitFor([&] { return !toasts().isEmpty(); });
    EXPECT_TRUE(stage.host->calls.isEmpty());

    // A success that comes after the form went stores the user but schedules nothing.
    service.clearScriptedReplies();
    build();
    fill(view->accountValueField(), kEmail);
    fill(view->passwordValueField(), kPassword);
    view->loginButton()->click();
    delete view;
    waitFor([&] { return !record().token().isEmpty(); });
    advance(5000);
    EXPECT_TRUE(stage.host->calls.isEmpty());
    EXPECT_TRUE(stage.stack->operations.isEmpty());
}

TEST_F(LoginViewTest, LinksAndButtonsGoToTheHost)
{
    // Without the site's address the terms sentence is plain text: links that open nothing are not offered.
    build();
    EXPECT_FALSE(view->termsText()->text().contains(QStringLiteral("href=")));
    // Drawn disabled, and the pointer on it says why.
    EXPECT_FALSE(view->termsText()->isEnabled());
    EXPECT_EQ(view->termsText()->toolTip(),
              QStringLiteral("The terms of service and the privacy policy are not available in this installation."));
    setSetting(VXTesselLoginController::kInternationalSiteSetting, QStringLiteral("https://www.example"));
    build();
    EXPECT_TRUE(view->termsText()->isEnabled());
    EXPECT_EQ(view->termsText()->toolTip(), QString());
    view->forgetPwdButton()->click();
    view->registerButton()->click();
    view->mobildeCodeLoginBtn()->click();
    view->textViewClickedOnLink(QStringLiteral("privacyTapEvents"));
    view->textViewClickedOnLink(QStringLiteral("ServiceTapEvents"));
    view->textViewClickedOnLink(QStringLiteral("elsewhere"));
    build(VXTesselLoginView::CodeForm);
    view->backButton()->click();
    EXPECT_EQ(stage.host->calls,
              (QStringList{"forgetPassword", "register", "codeLogin", "privacy", "service", "passwordLogin"}));
    // The terms sentence is built from escaped translations, its links named by the two events.
    EXPECT_TRUE(view->termsText()->text().contains(QStringLiteral("href=\"ServiceTapEvents\"")));
    EXPECT_TRUE(view->termsText()->text().contains(QStringLiteral("href=\"privacyTapEvents\"")));
    EXPECT_FALSE(view->termsText()->openExternalLinks());
}

// The forms in every language: nothing on the bottom row runs into its neighbour.
TEST_F(LoginViewTest, ScreenshotsInTheTenLanguages)
{
    useSession(true);
    for (unsigned type = 1; type <= 10; ++type) {
        useLanguage(type);
        const QString language = QString::number(type);
        SCOPED_TRACE(language.toStdString());
        build();
        view->tabbar()->setSelectIndex(1);
        const QRect terms = view->termsText()->geometry();
        const QRect link = view->mobildeCodeLoginBtn()->geometry();
        const QRect registerFrame = view->registerButton()->geometry();
        EXPECT_LE(terms.right(), link.left() - 10);
        EXPECT_LE(link.right(), registerFrame.left());
        EXPECT_LE(registerFrame.right(), view->width() - 1);
        EXPECT_LE(view->autoLoginBox()->geometry().right(), view->forgetPwdButton()->geometry().left());
        EXPECT_GE(terms.top(), view->autoLoginBox()->geometry().bottom());
        view->tabbar()->setSelectIndex(0);
        screenshot(QStringLiteral("login_form_email_") + language);
        view->tabbar()->setSelectIndex(1);
        view->mobileValueField()->mobileBtnClick();
        screenshot(QStringLiteral("login_form_phone_") + language);
        view->mobileValueField()->mobileBtnClick();

        fill(view->passwordValueField(), QStringLiteral("abc"));
        view->loginButton()->click();
        screenshot(QStringLiteral("login_form_tips_") + language);

        build(VXTesselLoginView::CodeForm);
        view->getRegCodeFinished();
        advance(12000);
        screenshot(QStringLiteral("login_code_form_") + language);

        build();
        view->removeAllSubviews();
        view->loadSuccessViews();
        screenshot(QStringLiteral("login_success_") + language);
    }
    keychain->setReachable(false);
    record().setToken(QStringLiteral("t"));
    for (unsigned type = 1; type <= 10; ++type) {
        useLanguage(type);
        build();
        view->removeAllSubviews();
        view->loadSuccessViews();
        screenshot(QStringLiteral("login_success_no_keyring_") + QString::number(type));
    }
    useLanguage(0);
}

} // namespace
