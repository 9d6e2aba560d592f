// The change-password and account-deletion dialogs against the loopback account service.
#include "account/LoginHost.h"
#include "account/user/SignedInFixture.h"

#include "account/user/VXCancellationPopView.h"
#include "account/user/VXChangePswPopUpView.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"

#include <QLabel>

namespace {

using accounttest::kEmail;
using accounttest::kPassword;
using accounttest::kUserId;
using accounttest::kUserPath;
using accounttest::tipOf;
using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

// A null key gives an empty string, so a nullptr in the case tables below reads as "this field
// shows no tip" when compared with tipOf().
QString localized(const char* key)
{
    return key == nullptr ? QString() : VXLocalized(key);
}

class UserDialogsTest : public accounttest::SignedInFixture {
protected:
    // Records the completion and whether its dialog was still on screen when it ran.
    std::function<void()> completion()
    {
        // The lookup is by VXConfirmPopUpView and not by a concrete dialog, so one recorder serves
        // both dialogs under test. The lambda holds the fixture pointer, so it must not run after
        // the test has ended.
        return [this] { completions.append(popUps<VXConfirmPopUpView>().isEmpty() ? "after close" : "while open"); };
    }
    // One entry for each run of the completion: an exact comparison with a one-element list
    // therefore checks both the moment and that it ran once.
    QStringList completions;
};

TEST_F(UserDialogsTest, ChangePasswordChecks)
{
    // The upper length limit: these 20 characters are accepted, 21 are refused, and so are the 5
    // of "abcde".
    const QString twenty(20, QLatin1Char('x'));
    // The rows also fix which check wins. With an empty current password, "new-pass-1" against
    // "new-pass-2" reports only the mismatch; the empty current password gets its tip once the two
    // new entries agree. An empty repeat next to a filled new password marks both of those fields.
    const struct {
        QString current, fresh, repeat;
        const char* currentTip;
        const char* freshTip;
        const char* repeatTip;
        bool sent;
    } cases[] = {
        {"", "", "", "PleaseEnterThePassword", "PleaseEnterNewPassword", "PleaseEnterNewPasswordAgain", false},
        {"", "new-pass-1", "new-pass-2", nullptr, "PasswordNotMatch", nullptr, false},
        {"x", "new-pass-1", "", nullptr, "PasswordNotMatch", "PleaseEnterNewPasswordAgain", false},
        {"", "new-pass-1", "new-pass-1", "PleaseEnterThePassword", nullptr, nullptr, false},
        {"x", "abcde", "abcde", nullptr, "PasswordLengthBetween", nullptr, false},
        {"x", twenty + "y", twenty + "y", nullptr, "PasswordLengthBetween", nullptr, false},
        {"x", "new pass", "new pass", nullptr, "PasswordCannotContainSpaces", nullptr, false},
        {"x", "new-pass-1", "NEW-PASS-1", nullptr, "PasswordNotMatch", nullptr, false},
        {"x", twenty, twenty, nullptr, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.current + "/" + c.fresh + "/" + c.repeat).toStdString());
        // A fresh dialog for each row, so no tip can be left over from the row before.
        VXChangePswPopUpView* dialog = VXChangePswPopUpView::show({});
        dialog->oldPasswordEditLine()->setStringValue(c.current);
        dialog->passwordEditLine()->setStringValue(c.fresh);
        dialog->passwordAgainEditLine()->setStringValue(c.repeat);
        const std::size_t before = service.calls().size();
        dialog->confirmButtonAction();
        EXPECT_EQ(tipOf(dialog->oldPasswordEditLine()), localized(c.currentTip));
        EXPECT_EQ(tipOf(dialog->passwordEditLine()), localized(c.freshTip));
        EXPECT_EQ(tipOf(dialog->passwordAgainEditLine()), localized(c.repeatTip));
        // The request reaches the service through the event loop, so an accepted row has to wait
        // for the count to rise. A refused row compares it at once.
        if (c.sent) {
            waitFor([&] { return service.calls().size() > before; });
        } else {
            EXPECT_EQ(service.calls().size(), before);
            // Only the first row has an empty new password, so the picture is taken once, with all
            // three tips showing.
            if (c.fresh.isEmpty()) {
                screenshot(QStringLiteral("account_change_password_tips"));
            }
        }
        // The accepted row still has a reply under way here. Waiting for the overlay to go keeps
        // that reply from arriving during the next row.
        waitFor([&] { return !overlayShown(dialog); });
        dialog->close();
        testsupport::processPendingEvents();
    }
}

TEST_F(UserDialogsTest, ChangePasswordReplies)
{
    const QString path = kUserPath + QStringLiteral("updatePasswordByPwd");
    TestHttpServer::Response dropped = LoopbackAccountService::envelope(200);
    // The envelope says 200, but the connection is dropped, so the expected message has to come
    // from the transport failure and not from the code in the body.
    dropped.dropConnection = true;
    // Codes without a message of their own, here 4711, and a 200 reply whose body is HTML both end
    // in the general password error; HTTP 500 and a lost connection count as network trouble. Each
    // row must hold a reply, because the loop dereferences the optional without a test.
    const struct {
        std::optional<TestHttpServer::Response> reply;
        const char* toast;
    } refusals[] = {{LoopbackAccountService::envelope(2015), "STR_ERR_ACCOUNTORPASSWORD_WRONG"},
                    {LoopbackAccountService::envelope(4711), "PasswordError"},
                    {TestHttpServer::Response::with(200, "<html>", "text/html"), "PasswordError"},
                    {TestHttpServer::Response::with(500, "oops", "text/plain"), "NetworkAbnormalTips"},
                    {dropped, "NetworkAbnormalTips"}};
    // One dialog goes through all the refusals and then the success, so the entries typed once
    // here have to survive every failed attempt.
    VXChangePswPopUpView* dialog = VXChangePswPopUpView::show(completion());
    dialog->oldPasswordEditLine()->setStringValue(kPassword);
    dialog->passwordEditLine()->setStringValue(QStringLiteral("new-pass-1"));
    dialog->passwordAgainEditLine()->setStringValue(QStringLiteral("new-pass-1"));
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.toast);
        service.scriptReply(path, *refusal.reply);
        dialog->confirmButtonAction();
        // Checked before any event is processed: the overlay must be up as soon as the button
        // action returns. Its disappearance then marks the reply as handled, and only after that
        // is the toast read.
        EXPECT_TRUE(overlayShown(dialog));
        waitFor([&] { return !overlayShown(dialog); });
        EXPECT_EQ(lastToast(), localized(refusal.toast));
        ASSERT_EQ(popUps<VXChangePswPopUpView>().size(), 1) << "the dialog stays open";
        EXPECT_EQ(dialog->passwordEditLine()->stringValue(), QStringLiteral("new-pass-1"));
    }
    // None of the refusals may have run the completion.
    EXPECT_TRUE(completions.isEmpty());

    service.clearScriptedReplies();
    dialog->confirmButtonAction();
    waitFor([&] { return !completions.isEmpty(); });
    EXPECT_EQ(completions, QStringList{QStringLiteral("after close")});
    const LoopbackAccountService::Call call = service.lastCall();
    // The whole object is compared, so an additional field would fail too. Both passwords travel
    // as digests.
    EXPECT_EQ(call.payload, (QJsonObject{{"account", kEmail},
                                         {"oldPassword", service.passwordDigest(kPassword)},
                                         {"newPassword", service.passwordDigest(QStringLiteral("new-pass-1"))}}));
    EXPECT_EQ(call.authorization, signedInAs());
    // The keychain gets the new password as typed, unlike the request, which carried its digest.
    EXPECT_EQ(keychain->items().value(QLatin1String(VXDevicePersonInfo::kPasswordItem)), QStringLiteral("new-pass-1"));

    // Without a stored account the request goes out all the same, with the empty account.
    record().setAccount(QString());
    VXChangePswPopUpView* second = VXChangePswPopUpView::show({});
    second->oldPasswordEditLine()->setStringValue(QStringLiteral("new-pass-1"));
    second->passwordEditLine()->setStringValue(QStringLiteral("new-pass-2"));
    second->passwordAgainEditLine()->setStringValue(QStringLiteral("new-pass-2"));
    // The first dialog's calls are still in the list, so lastCall() means the second request only
    // after the count has risen.
    const std::size_t before = service.calls().size();
    second->confirmButtonAction();
    waitFor([&] { return service.calls().size() > before; });
    // A missing key would give an undefined value, which differs from an empty string, so this
    // also proves that the field is sent.
    EXPECT_EQ(service.lastCall().payload.value(QStringLiteral("account")), QJsonValue(QStringLiteral("")));
}

TEST_F(UserDialogsTest, DeletionChecksBothEntriesAtOnce)
{
    // Each entry is judged on its own: the first row gets two tips from one click, the others one.
    // A code of one character counts as not entered, while two characters pass.
    const struct {
        QString code, password;
        const char* codeTip;
        const char* passwordTip;
    } cases[] = {
        {"", "abcde", "PleaseEnterVerificationCode", "PasswordLengthBetween"},
        {"1", kPassword, "PleaseEnterVerificationCode", nullptr},
        {"12", "has space", nullptr, "PasswordCannotContainSpaces"},
    };
    // The same dialog serves all rows, so a nullptr also demands that an older tip is cleared: the
    // password tip of the first row must be gone in the second, the code tip of the second in the
    // third.
    VXCancellationPopView* dialog = VXCancellationPopView::show({});
    EXPECT_EQ(dialog->accountEditLine()->text(), kEmail);
    // Plain text keeps an account name with markup characters from being rendered as rich text.
    EXPECT_EQ(dialog->accountEditLine()->textFormat(), Qt::PlainText);
    for (const auto& c : cases) {
        SCOPED_TRACE((c.code + "/" + c.password).toStdString());
        dialog->verifyEditLine()->setStringValue(c.code);
        dialog->passwordEditLine()->setStringValue(c.password);
        dialog->confirmButtonAction();
        EXPECT_EQ(tipOf(dialog->verifyEditLine()), localized(c.codeTip));
        EXPECT_EQ(tipOf(dialog->passwordEditLine()), localized(c.passwordTip));
        if (c.code.isEmpty()) {
            screenshot(QStringLiteral("account_deletion_tips"));
        }
    }
    // A request would show up only after some event processing, so the empty call list means
    // something only once things are quiet.
    waitUntilQuiet();
    EXPECT_TRUE(service.calls().empty());
}

TEST_F(UserDialogsTest, DeletionCodeRequestAndCountdown)
{
    VXCancellationPopView* dialog = VXCancellationPopView::show({});
    VXTesselImgTextButton* button = dialog->getCodeBtn();
    const QString codePath = kUserPath + QStringLiteral("getVerifyCode");

    const struct {
        TestHttpServer::Response reply;
        const char* toast;
    } refusals[] = {{LoopbackAccountService::envelope(2025), "STR_ERR_SENDSMS_LIMIT_CONTROL"},
                    {LoopbackAccountService::envelope(4711), "Get verification code failed"},
                    {TestHttpServer::Response::with(500, "oops", "text/plain"), "NetworkAbnormalTips"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.toast);
        service.scriptReply(codePath, refusal.reply);
        button->click();
        waitFor([&] { return !overlayShown(content()); });
        EXPECT_EQ(lastToast(), localized(refusal.toast));
        // A refusal must not start the countdown; the next row clicks the same button again and
        // needs it to respond.
        EXPECT_EQ(dialog->reGetCodeTimeInterval(), 0);
    }
    service.clearScriptedReplies();
    button->click();
    waitFor([&] { return dialog->reGetCodeTimeInterval() == 60; });
    EXPECT_EQ(lastToast(), localized("VerificationCodeSent"));
    EXPECT_EQ(service.callsTo(codePath).back().request.query.value(QStringLiteral("account")), kEmail);
    // The countdown runs on the test's clock: from 60, one second gives "59s", and the 59000 ms
    // further down complete the minute and bring back the plain retry label.
    advance(1000);
    EXPECT_EQ(button->textLabel()->text(), QStringLiteral("59s") + localized("Retry"));
    EXPECT_EQ(button->textLabel()->textColor(), VXColor::colorWithHexString(QStringLiteral("#BDC6CB")));
    // Both counts are taken before the click, since the toasts and calls of the earlier steps are
    // still listed.
    const std::size_t calls = service.calls().size();
    const qsizetype toastCount = toasts().size();
    button->click();
    waitUntilQuiet();
    EXPECT_EQ(service.calls().size(), calls);
    EXPECT_EQ(toasts().size(), toastCount) << "a click during the countdown shows nothing";
    advance(59000);
    EXPECT_EQ(button->textLabel()->text(), localized("Retry"));
    EXPECT_EQ(button->textLabel()->textColor(), VXColor::colorWithHex(0x2D9DFF));

    // A running countdown goes with its dialog.
    button->click();
    waitFor([&] { return dialog->reGetCodeTimeInterval() == 60; });
    dialog->close();
    testsupport::processPendingEvents();
    // Time for two more ticks passes after the close. No expectation follows; the point is that
    // nothing runs on behalf of the closed dialog.
    advance(2000);

    // No stored account: the account rule's message, nothing sent.
    record().setAccount(QString());
    VXCancellationPopView* empty = VXCancellationPopView::show({});
    EXPECT_EQ(empty->accountEditLine()->text(), QString());
    const std::size_t before = service.calls().size();
    empty->getCodeBtn()->click();
    // Read without waiting: the account is checked within the click itself, before a request could
    // be made.
    EXPECT_EQ(lastToast(), localized("PleaseInputYourEmail"));
    waitUntilQuiet();
    EXPECT_EQ(service.calls().size(), before);
}

TEST_F(UserDialogsTest, DeletionReplies)
{
    const QString path = kUserPath + QStringLiteral("deleteUserInfo");
    TestHttpServer::Response dropped = LoopbackAccountService::envelope(200);
    dropped.dropConnection = true;
    const struct {
        TestHttpServer::Response reply;
        const char* toast;
    } refusals[] = {{LoopbackAccountService::envelope(2022), "STR_ERR_VERIFICATIONCODE_WRONG"},
                    {LoopbackAccountService::envelope(4711), "LogoffFailedTip"},
                    {dropped, "NetworkAbnormalTips"}};
    VXCancellationPopView* dialog = VXCancellationPopView::show(completion());
    // Both entries pass the dialog's own checks, so each click reaches the service and the
    // scripted reply decides the outcome.
    dialog->verifyEditLine()->setStringValue(QLatin1String(LoopbackAccountService::kVerifyCode));
    dialog->passwordEditLine()->setStringValue(kPassword);
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.toast);
        service.scriptReply(path, refusal.reply);
        dialog->confirmButtonAction();
        // Here the overlay is looked up on content(), whereas the change-password dialog carries
        // its own.
        EXPECT_TRUE(overlayShown(content()));
        waitFor([&] { return !overlayShown(content()); });
        EXPECT_EQ(lastToast(), localized(refusal.toast));
        EXPECT_EQ(popUps<VXCancellationPopView>().size(), 1);
    }
    service.clearScriptedReplies();
    dialog->confirmButtonAction();
    waitFor([&] { return !completions.isEmpty(); });
    EXPECT_EQ(completions, QStringList{QStringLiteral("after close")});
    EXPECT_EQ(lastToast(), localized("Logoff_Success_Tip"));
    const LoopbackAccountService::Call call = service.lastCall();
    // Pins the user id, the code and the absence of other fields. The password is taken from the
    // call itself, so its value is not compared here.
    EXPECT_EQ(call.payload, (QJsonObject{{"userId", kUserId},
                                         {"password", call.payload.value(QStringLiteral("password"))},
                                         {"verifyCode", QLatin1String(LoopbackAccountService::kVerifyCode)}}));
    EXPECT_EQ(call.authorization, signedInAs());
    EXPECT_FALSE(service.hasAccount(kEmail));
    // The service has dropped the account while the local record still names it; clearing that
    // record is left to whoever opened the dialog.
    EXPECT_TRUE(record().account() == kEmail) << "the dialog itself stores nothing";
}

TEST_F(UserDialogsTest, ScreenshotsInTheTenLanguages)
{
    for (unsigned type = 1; type <= 10; ++type) {
        useLanguage(type);
        const QString language = QString::number(type);
        VXChangePswPopUpView* change = VXChangePswPopUpView::show({});
        // A short password with an empty repeat is refused locally, so the picture shows tips in
        // the chosen language.
        change->passwordEditLine()->setStringValue(QStringLiteral("abc"));
        change->confirmButtonAction();
        screenshot(QStringLiteral("account_change_password_") + language);
        change->close();
        VXCancellationPopView* deletion = VXCancellationPopView::show({});
        // Called directly, without a click on the code button; the clock then moves five seconds
        // before the picture is taken.
        deletion->getRegCodeFinished();
        advance(5000);
        deletion->confirmButtonAction();
        screenshot(QStringLiteral("account_deletion_") + language);
        deletion->close();
        testsupport::processPendingEvents();
    }
    // The loop ends on language 10; this sets 0, a value outside the loop's range, before the test
    // finishes.
    useLanguage(0);
}

} // namespace
