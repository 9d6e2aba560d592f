// The account tab end to end: its page stack, the personal page and the account security view,
// against the loopback account service.
#include "account/user/SignedInFixture.h"

#include "account/login/VXTesselLoginController.h"
#include "account/login/VXTesselLoginView.h"
#include "account/login/VXTesselMobileInputView.h"
#include "account/user/VXAccountSecurityView.h"
#include "account/user/VXCancellationPopView.h"
#include "account/user/VXChangePswPopUpView.h"
#include "account/user/VXMirraPersonalController.h"
#include "account/user/VXMirraUserController.h"
#include "account/user/VXPersonInfoView.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"

#include <QStackedWidget>

namespace {

using accounttest::kEmail;
using accounttest::kPassword;
using accounttest::kToken;
using accounttest::kUserId;
using accounttest::kUserPath;
using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

QString localized(const char* key)
{
    return VXLocalized(key);
}

class AccountTabTest : public accounttest::SignedInFixture {
protected:
    ~AccountTabTest() override { delete tab; }

    // The account tab as the application builds it, shown in the window.
    VXMirraUserController* showTab()
    {
        tab = new VXMirraUserController([] { return new VXMirraPersonalController; },
                                        [] { return new VXTesselLoginController; }, content());
        tab->setGeometry(content()->rect());
        tab->show();
        testsupport::processPendingEvents();
        return tab;
    }
    QList<QWidget*> pages() const { return VXMirraViewUtility::childViewControllers(tab); }
    template <typename Page>
    Page* shown() const
    {
        return qobject_cast<Page*>(tab->currentPage());
    }
    VXAccountSecurityView* securityView() const { return shown<VXMirraPersonalController>()->accountSecurityView(); }
    // What stays after a sign-out.
    void expectSignedOut(bool accountKept)
    {
        testsupport::processPendingEvents();
        ASSERT_EQ(pages().size(), 1);
        EXPECT_NE(shown<VXTesselLoginController>(), nullptr);
        EXPECT_EQ(tab->tabView()->count(), 1);
        EXPECT_TRUE(record().token().isNull());
        EXPECT_TRUE(record().userPassword().isNull());
        EXPECT_TRUE(keychain->items().isEmpty()) << "token and password leave the keyring";
        EXPECT_TRUE(record().avatar().isNull());
        EXPECT_EQ(record().account(), accountKept ? kEmail : QString());
        EXPECT_EQ(record().userId(), kUserId);
    }

    QPointer<VXMirraUserController> tab;
};

TEST_F(AccountTabTest, TheFirstShowPushesByTheStoredTokenAndReentryKeepsThePage)
{
    record().setAvatar(web.url(QStringLiteral("/avatar.png")).toString()); // nothing asked of the service
    showTab();
    ASSERT_EQ(pages().size(), 1);
    QPointer<VXMirraPersonalController> personal = shown<VXMirraPersonalController>();
    ASSERT_NE(personal, nullptr);
    waitUntilQuiet();
    EXPECT_TRUE(service.calls().empty());

    tab->hide();
    tab->show();
    testsupport::processPendingEvents();
    EXPECT_EQ(pages().size(), 1);
    EXPECT_EQ(shown<VXMirraPersonalController>(), personal.data());

    // Without a token: the login window.
    delete tab;
    record().setToken(QString());
    showTab();
    ASSERT_EQ(pages().size(), 1);
    EXPECT_NE(shown<VXTesselLoginController>(), nullptr);
}

TEST_F(AccountTabTest, ALoginReplacesTheLoginWindowByThePersonalPage)
{
    record().setToken(QString());
    showTab();
    auto* login = shown<VXTesselLoginController>();
    ASSERT_NE(login, nullptr);
    QPointer<VXTesselLoginController> window = login;
    login->loginView()->accountValueField()->setStringValue(kEmail);
    login->loginView()->passwordValueField()->setStringValue(kPassword);
    login->loginView()->loginButton()->click();
    waitFor([&] { return login->loginView()->successLabel() != nullptr; });
    advance(VXTesselLoginView::kCloseDelayMs);
    releaseDeferred();
    EXPECT_TRUE(window.isNull()) << "the login window is released";
    ASSERT_EQ(pages().size(), 1);
    EXPECT_NE(shown<VXMirraPersonalController>(), nullptr);
    EXPECT_EQ(tab->tabView()->count(), 1);
}

TEST_F(AccountTabTest, PersonalPageSwitchesOnlyBetweenItsTwoViews)
{
    showTab();
    auto* page = shown<VXMirraPersonalController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->tabbar()->geometry(), QRect(0, 0, page->width(), 60));
    EXPECT_EQ(page->personInfoView()->geometry(), QRect(0, 60, page->width(), page->height() - 60));
    EXPECT_EQ(page->accountSecurityView()->geometry(), page->personInfoView()->geometry());
    EXPECT_TRUE(page->personInfoView()->isVisible());
    EXPECT_FALSE(page->accountSecurityView()->isVisible());
    VXPersonInfoView* profile = page->personInfoView();
    waitFor([&] { return !service.callsTo(kUserPath + QStringLiteral("getAvatar")).empty(); });
    waitUntilQuiet();
    const std::size_t calls = service.calls().size();

    page->tabbar()->setSelectIndex(1);
    EXPECT_FALSE(page->personInfoView()->isVisible());
    EXPECT_TRUE(page->accountSecurityView()->isVisible());
    page->tabbar()->setSelectIndex(0);
    EXPECT_EQ(page->personInfoView(), profile);
    EXPECT_TRUE(profile->isVisible());
    waitUntilQuiet();
    EXPECT_EQ(service.calls().size(), calls) << "switching reloads nothing";
}

// What each sign-out clears and how the stack moves, on the stack's own operations.
TEST_F(AccountTabTest, TheThreeSignOuts)
{
    const struct {
        VXAccountSecurityView::SignOut kind;
        bool accountKept;
    } cases[] = {{VXAccountSecurityView::SignOut::Logout, true},
                 {VXAccountSecurityView::SignOut::PasswordChanged, true},
                 {VXAccountSecurityView::SignOut::AccountDeleted, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        record().setAccount(kEmail);
        record().setToken(kToken);
        record().setUserPassword(kPassword);
        record().setEmail(kEmail);
        record().setMobile(QStringLiteral("13800138000"));
        record().setAvatar(web.url(QStringLiteral("/avatar.png")).toString());
        delete tab;
        showTab();
        QPointer<VXMirraPersonalController> personal = shown<VXMirraPersonalController>();
        ASSERT_NE(personal, nullptr);
        securityView()->signOut(c.kind);
        releaseDeferred();
        EXPECT_TRUE(personal.isNull());
        expectSignedOut(c.accountKept);
        EXPECT_EQ(record().email().isNull(), !c.accountKept);
        EXPECT_EQ(record().mobile().isNull(), !c.accountKept);
    }
}

TEST_F(AccountTabTest, LogoutAsksFirstAndSignsOutOnlyAfterTheServiceAgreed)
{
    record().setAvatar(web.url(QStringLiteral("/avatar.png")).toString());
    showTab();
    VXButton* button = securityView()->logoutButton();
    const QString logoutPath = kUserPath + QStringLiteral("logout");

    // Cancelled: the button works again and nothing was sent.
    button->click();
    EXPECT_FALSE(button->isEnabled());
    QList<VXMirraAlertView*> alerts = popUps<VXMirraAlertView>();
    ASSERT_EQ(alerts.size(), 1);
    screenshot(QStringLiteral("account_logout_alert"));
    alerts.first()->cancleAction();
    testsupport::processPendingEvents();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(service.callsTo(logoutPath).empty());

    TestHttpServer::Response dropped = LoopbackAccountService::envelope(200);
    dropped.dropConnection = true;
    const struct {
        std::optional<TestHttpServer::Response> reply;
        const char* toast;
    } refusals[] = {{LoopbackAccountService::envelope(2024), "UnableChangeSettings"},
                    {TestHttpServer::Response::with(200, "busy", "text/plain"), "UnableChangeSettings"},
                    {TestHttpServer::Response::with(500, "oops", "text/plain"), "NetworkAbnormalTips"},
                    {dropped, "NetworkAbnormalTips"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.toast);
        service.scriptReply(logoutPath, *refusal.reply);
        button->click();
        popUps<VXMirraAlertView>().first()->confirmAction();
        EXPECT_TRUE(button->isEnabled());
        waitFor([&] { return !overlayShown(securityView()); });
        EXPECT_EQ(lastToast(), localized(refusal.toast));
        EXPECT_NE(shown<VXMirraPersonalController>(), nullptr) << "still signed in";
        EXPECT_EQ(record().token(), kToken);
    }

    service.clearScriptedReplies();
    button->click();
    popUps<VXMirraAlertView>().first()->confirmAction();
    waitFor([&] { return shown<VXTesselLoginController>() != nullptr; });
    const LoopbackAccountService::Call call = service.lastCall();
    EXPECT_EQ(call.path, logoutPath);
    EXPECT_EQ(call.payload, (QJsonObject{{"userId", kUserId}, {"productType", ""}}));
    EXPECT_EQ(call.authorization, signedInAs());
    expectSignedOut(true);
}

TEST_F(AccountTabTest, APasswordChangeSignsOutWhenTheNoticeIsDismissed)
{
    showTab();
    securityView()->changePasswordRow()->click();
    ASSERT_EQ(popUps<VXChangePswPopUpView>().size(), 1);
    VXChangePswPopUpView* dialog = popUps<VXChangePswPopUpView>().first();
    dialog->oldPasswordEditLine()->setStringValue(kPassword);
    dialog->passwordEditLine()->setStringValue(QStringLiteral("new-pass-1"));
    dialog->passwordAgainEditLine()->setStringValue(QStringLiteral("new-pass-1"));
    dialog->confirmButtonAction();
    waitFor([&] { return !popUps<VXTipPopUpView>().isEmpty(); });
    EXPECT_TRUE(popUps<VXChangePswPopUpView>().isEmpty());
    VXTipPopUpView* tip = popUps<VXTipPopUpView>().first();
    EXPECT_EQ(tip->tipTextField()->text(), localized("Password_changed_successfully"));
    screenshot(QStringLiteral("account_password_changed_tip"));
    waitUntilQuiet();
    EXPECT_NE(shown<VXMirraPersonalController>(), nullptr) << "signed in until the notice goes";
    EXPECT_EQ(service.account(kEmail).passwordDigest, service.passwordDigest(QStringLiteral("new-pass-1")));

    tip->buttonAction();
    waitFor([&] { return shown<VXTesselLoginController>() != nullptr; });
    EXPECT_TRUE(popUps<VXTipPopUpView>().isEmpty());
    expectSignedOut(true);
}

TEST_F(AccountTabTest, TheDeletionWarningLeadsToTheDialogAndADeletionSignsOut)
{
    record().setEmail(kEmail);
    showTab();
    securityView()->cancellationRow()->click();
    ASSERT_EQ(popUps<VXConfirmPopUpView>().size(), 1);
    VXConfirmPopUpView* warning = popUps<VXConfirmPopUpView>().first();
    EXPECT_EQ(warning->confirmButton()->normalTitle(), localized("Continue"));
    screenshot(QStringLiteral("account_deletion_warning"));
    warning->cancelButtonAction();
    testsupport::processPendingEvents();
    EXPECT_TRUE(popUps<VXConfirmPopUpView>().isEmpty()) << "cancelled: no deletion dialog";

    securityView()->cancellationRow()->click();
    popUps<VXConfirmPopUpView>().first()->confirmButtonAction();
    waitFor([&] { return !popUps<VXCancellationPopView>().isEmpty(); });
    VXCancellationPopView* dialog = popUps<VXCancellationPopView>().first();
    EXPECT_EQ(popUps<VXConfirmPopUpView>().size(), 1) << "the warning made way for the dialog";
    dialog->verifyEditLine()->setStringValue(QLatin1String(LoopbackAccountService::kVerifyCode));
    dialog->passwordEditLine()->setStringValue(kPassword);
    dialog->confirmButtonAction();
    waitFor([&] { return shown<VXTesselLoginController>() != nullptr; });
    EXPECT_FALSE(service.hasAccount(kEmail));
    EXPECT_TRUE(record().email().isNull());
    expectSignedOut(false);
}

} // namespace
