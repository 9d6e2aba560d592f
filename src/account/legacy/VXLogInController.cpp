/*
 * Builds the login form and carries a sign-in from the typed entries to the stored user record.
 * The entries pass a local check, go to the account service, and a successful reply is copied into
 * the record before the personal page is shown. A failed check, a refusal or a missing reply
 * leaves the record untouched and the user on this page with a toast. The other buttons only
 * switch pages, apart from back, which uses the remembered tab index.
 */
#include "account/legacy/VXLogInController.h"

#include "account/legacy/VXLegacyAccountChecks.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

namespace {

// These gaps count free rows. QRect::bottom() is the last row inside a frame, so the layout below
// adds at least 1 to it: a frame at 40 with height 30 ends at row 69, and the first free row is
// 70.
constexpr int kRowGap = 40;
constexpr int kLoginGap = 60;
constexpr int kForgotGap = 40;
constexpr int kNewAccountGap = 60;

// Adapts an action without arguments to the button's callback. The action is called unchecked, so
// it must not be empty.
VXButton* greyButton(const char* key, std::function<void()> action, QWidget* parent)
{
    const QColor grey = VXColor::colorWithHex(VXLegacyAccountPage::kGreyTextColor);
    VXButton* button = VXButton::switchWithColor(
        VXLocalized(key), grey, grey, [action = std::move(action)](VXButton*) { action(); }, parent);
    button->setFont(VXFont::systemFont(12));
    return button;
}

} // namespace

VXLogInController::VXLogInController(VXLegacyAccountServices services, QWidget* parent)
    : VXLegacyAccountPage(std::move(services), parent)
{
    setObjectName(QStringLiteral("loginPage"));
    buildTitleBar("Login", true);
    // Comes before the entries and buttons, which are placed on the panel.
    buildWelcomeAndPanel("WelcomeRegisterMember", kPanelHeight);

    const int entryWidth = kPanelWidth - 2 * kPanelInset;
    const QRect accountFrame(kPanelInset, kPanelInset, entryWidth, kEntryHeight);
    accountValueField_ = addEntry("PleaseEnterYourPhoneNumberEmail", false, accountFrame);
    accountValueField_->setObjectName(QStringLiteral("accountValueField"));
    const QRect passwordFrame(kPanelInset, accountFrame.bottom() + 2 + kRowGap, entryWidth, kEntryHeight);
    passwordValueField_ = addEntry("PleaseEnterThePassword", true, passwordFrame, true);
    passwordValueField_->setObjectName(QStringLiteral("passwordValueField"));
    const int underlineBottom = passwordFrame.bottom() + 3;

    loginButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Login"), [this](VXCommitButton*) { login(); }, panel());
    loginButton_->setObjectName(QStringLiteral("loginButton"));
    loginButton_->setFont(VXFont::systemFont(14));
    loginButton_->setGeometry(kPanelInset, underlineBottom + 1 + kLoginGap, entryWidth, kButtonHeight);

    forgotButton_ = greyButton(
        "ForgotPassword", [this] { forgotPsw(); }, panel());
    forgotButton_->setObjectName(QStringLiteral("forgotButton"));
    forgotButton_->setGeometry(kPanelInset, loginButton_->geometry().bottom() + 1 + kForgotGap, entryWidth,
                               kButtonHeight);

    // Unlike the other two buttons, this one is a child of the page and lies below the panel, so
    // its position is in page coordinates and the panel's own offset has to be added.
    newAccountButton_ = greyButton(
        "NewAccount", [this] { getAccount(); }, this);
    newAccountButton_->setObjectName(QStringLiteral("newAccountButton"));
    newAccountButton_->setGeometry(panel()->x() + kPanelInset, panel()->geometry().bottom() + 1 + kNewAccountGap,
                                   entryWidth, kButtonHeight);

    // Once per page: later appearances keep whatever the entries hold.
    const QString stored = this->services().user().account();
    // The account was read through this->services() because the plain name means the constructor's
    // parameter here, which has already been moved into the base class.
    if (!stored.isEmpty()) {
        accountValueField_->setText(stored);
    }
}

void VXLogInController::leftPressed()
{
    // The returned value replaces the index just used, so the next press does not reuse the old
    // tab.
    fromTabIndex_ = returnToTab(services(), fromTabIndex_);
}

void VXLogInController::rightPressed()
{
    showHelp();
}

void VXLogInController::forgotPsw()
{
    showContainerPage(ResetPage);
}

void VXLogInController::getAccount()
{
    showContainerPage(RegistrationPage);
}

void VXLogInController::login()
{
    const QString account = accountValueField_->text();
    const QString password = passwordValueField_->text();
    // The check yields the toast key of the first failure, or nullptr when both entries pass.
    if (const char* failed = VXLegacyAccountChecks::loginCheck(account, password)) {
        services().showToast(failed);
        return;
    }
    showProgressOverlay();
    // The callback holds copies of the account and password, so what gets stored is what was sent,
    // even if the entries have changed by the time the reply arrives.
    services().endpoints().login(
        account, password, QStringLiteral(""), whenReplied([this, account, password](const Reply& reply) {
            hideProgressOverlay();
            if (reply.code != VXBusiness::kSuccessCode) {
                services().showToastText(VXError::getErrorString(reply.code));
                return;
            }
            // A missing or non-object "userInfo" becomes an empty object, so the two lookups in it
            // below find no value instead of failing.
            const QJsonObject userInfo = reply.body.value(QStringLiteral("userInfo")).toObject();
            VXDevicePersonInfo& user = services().user();
            user.setAccount(account);
            user.setUserPassword(password);
            user.setToken(replyText(reply.body, "token"));
            user.setUserId(replyText(userInfo, "userID"));
            user.setNickName(replyText(userInfo, "nickName"));
            // Has to come last: the personal page reads the user id and account from the record as
            // it appears, and shown earlier it would load with the previous values.
            showContainerPage(PersonalPage);
        }),
        whenNoReply([this](const char* toastKey) {
            services().showToast(toastKey);
            hideProgressOverlay();
        }));
}
