/*
 * Builds the account form anew on each customLoadViews() call and reacts to its tabs, buttons and
 * links. The choice between phone and e-mail starts in titleTabBarSelectedIndex(), which sets
 * currentIndex_ and shows one of the two account entries; account(), cname() and the account tip
 * then follow the entry shown. Requests go out through the action delegate and navigation through
 * the delegate, while one countdown, tied to a kind by getCodeIndex_, serves both tabs. The
 * constructor makes no entries or buttons, so customLoadViews() must run before the submit and
 * code handlers.
 */
#include "account/login/VXTesselRegisterView.h"

#include "account/login/VXAccountFormParts.h"
#include "account/login/VXResendCountdown.h"
#include "account/login/VXTesselLoginViewModel.h"
#include "account/login/VXTesselMobileInputView.h"
#include "cloud/http/VXNetworkManager.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "widgets/account/VXTesselButton.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int kFirstEntryGap = 20;
constexpr int kEntryGap = 24;
constexpr int kBoxGap = 14;
constexpr int kTermsLeftOverlap = 4;
constexpr int kTermsHeight = 20;
constexpr int kBackBottom = 4;
constexpr int kBackHeight = 20;

const QColor kBlue = VXColor::colorWithHex(0x2D9DFF);

bool regionFlag()
{
    return VXNetworkManager::sessionManager()->inChina();
}

// The request handlers put the overlay on the form's parent, so it has to be taken off that same
// widget, and while the form still exists to name it.
void hideOverlay(QWidget* view)
{
    if (view != nullptr) {
        VXProgressHUD::hideHUDForView(view->parentWidget(), false);
    }
}

void clearText(VXTesselTextField* field)
{
    field->textField()->setText(QString());
    field->setStringValue(QString());
}

} // namespace

// Makes only the countdown, which outlives rebuilds of the form. The parts wait for
// customLoadViews() because their texts depend on the mode, which is set after construction.
VXTesselRegisterView::VXTesselRegisterView(QWidget* parent) : VXTesselBaseView(parent)
{
    countdown_ = new VXResendCountdown(this);
    countdown_->setTickHandler([this](int secondsLeft) { showCountdown(secondsLeft); });
}

VXTesselRegisterView::~VXTesselRegisterView()
{
    VX_LOG_DEBUG("VXTesselRegisterView dealloc");
}

int VXTesselRegisterView::reGetCodeTimeInterval() const
{
    return countdown_->secondsLeft();
}

// Calls the given VXTesselLoginProtocol member with this form as its argument; with no delegate
// set the click has no effect.
template <typename Operation>
void VXTesselRegisterView::tellDelegate(Operation operation)
{
    if (VXTesselLoginProtocol* host = delegate_.get()) {
        (host->*operation)(this);
    }
}

void VXTesselRegisterView::customLoadViews()
{
    removeAllSubviews();
    // A count left from the previous build would otherwise go on in the new send-code button.
    countdown_->stop();
    isAgreeProtocol_ = false;

    // The order of the titles must match AccountKind, since the bar reports a plain position.
    // Outside the phone region the only tab is position 0 yet means e-mail;
    // titleTabBarSelectedIndex() makes that translation.
    QStringList titles;
    if (!regionFlag()) {
        titles.append(QLatin1String(isResetPwd_ ? "Reset_password_by_email" : "Email_Login"));
    } else if (isResetPwd_) {
        titles = {QStringLiteral("Reset_password_by_phone"), QStringLiteral("Reset_password_by_email")};
    } else {
        titles = {QStringLiteral("Phone_Register"), QStringLiteral("Email_Register")};
    }
    // The bar reports its first tab while it is being made, before this build's entries exist.
    tabbar_ = VXMirraTitleTabbar::titleTabbarWithInsets(titles, 7, 0.01, 20, 0, false, this, this);
    // Set after the bar is made, because its first report has already written currentIndex_ (Email
    // outside the phone region). The selection at the end of this method writes the final value.
    getCodeIndex_ = Phone;
    currentIndex_ = Phone;

    accountValueField_ = VXAccountFormParts::entry("PleaseInputYourEmail", "icon_login_account",
                                                   VXTesselTextField::Plain, nullptr, this);
    accountValueField_->setObjectName(QStringLiteral("accountValueField"));
    mobileValueField_ = new VXTesselMobileInputView(this);
    mobileValueField_->setObjectName(QStringLiteral("mobileValueField"));
    getCodeBtn_ = VXAccountFormParts::sendCodeButton([this] { getCodeBtnClick(); }, nullptr);
    mobileCodeValueField_ =
        VXAccountFormParts::entry("VerificationCode", "icon_login_code", VXTesselTextField::Plain, getCodeBtn_, this);
    mobileCodeValueField_->setObjectName(QStringLiteral("mobileCodeValueField"));
    passwordValueField_ = VXAccountFormParts::entry("PleaseEnterThePassword", "icon_login_pwd",
                                                    VXTesselTextField::Password, nullptr, this);
    passwordValueField_->setObjectName(QStringLiteral("passwordValueField"));
    // The second entry repeats the first: its placeholder says so, or the two read the same.
    rePasswordValueField_ = VXAccountFormParts::entry("PleaseConfirmThePassword", "icon_login_pwd",
                                                      VXTesselTextField::Password, nullptr, this);
    rePasswordValueField_->setObjectName(QStringLiteral("rePasswordValueField"));

    commitButton_ = VXCommitButton::buttonWithText(
        VXLocalized(isResetPwd_ ? "OK" : "Register"), [this](VXCommitButton*) { registerBtnClick(); }, this);
    commitButton_->setObjectName(QStringLiteral("commitButton"));
    commitButton_->setNormalColor(kBlue, VXColor::colorWithHex(0x2D9DFF, 0.5f));
    commitButton_->layer().cornerRadius = 2;
    commitButton_->updateLayer();
    const QFont smallFont = VXFont::systemFont(11);
    checkBox_ = VXAccountFormParts::checkBox(
        "Read_and_accept", smallFont, [this] { privacyBtnCheckBoxClick(); }, this);
    termsText_ = VXAccountFormParts::termsText(
        smallFont, [this](const QString& link) { textViewClickedOnLink(link); }, this);
    backButton_ = VXTesselButton::buttonWithTitle(
        VXLocalized(isResetPwd_ ? "ReturnToPasswordLogin" : "GoToLogIn"), VXFont::systemFont(12), kBlue, QColor(),
        [this](VXButton*) { backBtnClick(); }, this);
    backButton_->setObjectName(QStringLiteral("backButton"));

    // A form rebuilt while shown must show its new parts itself.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->show();
    }
    // The loop has just shown both account entries, which share one place in the layout. The
    // selection below leaves exactly one of them visible.
    accountValueField_->hide();
    layoutViews();
    titleTabBarSelectedIndex(0);
}

void VXTesselRegisterView::layoutViews()
{
    // A resize can arrive before customLoadViews() has made the parts, and then there is nothing
    // to place.
    if (!commitButton_) {
        return;
    }
    const int w = width();
    const int h = height();
    tabbar_->setGeometry(0, kTabbarTop, w, kTabbarHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and below. The bar
    // starts at 10 and is 56 high, so bottom() is 65 and the account entry starts at 65 + 1 + 20 =
    // 86.
    const QRect accountFrame(0, tabbar_->geometry().bottom() + 1 + kFirstEntryGap, w, VXAccountFormParts::kEntryHeight);
    VXAccountFormParts::place(accountValueField_, accountFrame);
    mobileValueField_->setGeometry(accountFrame);
    QRect frame = accountFrame;
    for (VXTesselTextField* field :
         {mobileCodeValueField_.data(), passwordValueField_.data(), rePasswordValueField_.data()}) {
        frame.moveTop(frame.bottom() + 1 + kEntryGap);
        VXAccountFormParts::place(field, frame);
    }
    commitButton_->setGeometry(0, frame.bottom() + 1 + kEntryGap, w, kCommitHeight);

    const QSize boxHint = checkBox_->sizeHint();
    const int boxTop = commitButton_->geometry().bottom() + 1 + kBoxGap;
    // The box may take at most half the form, which leaves room for the terms. In a form 300 wide
    // a hint of 200 is cut to 150; the terms then start at 149 + 1 - 4 = 146 and are 154 wide.
    const int boxWidth = std::min(boxHint.width(), w / 2);
    checkBox_->setGeometry(0, boxTop, boxWidth, boxHint.height());
    // From just left of the box's right edge to the form's right edge, centred 3 below the box's
    // centre; a translation too long for one line wraps rather than run off the form.
    const int termsLeft = checkBox_->geometry().right() + 1 - kTermsLeftOverlap;
    const int termsWidth = std::max(1, w - termsLeft);
    const int termsHeight = std::max(kTermsHeight, termsText_->heightForWidth(termsWidth));
    const int centreY = checkBox_->geometry().center().y() + 3;
    termsText_->setGeometry(termsLeft, centreY - termsHeight / 2, termsWidth, termsHeight);

    // The back button hangs from the bottom edge, not from the parts above it: in a form 400 high
    // it starts at 400 - 4 - 20 = 376. Its width is the hint plus 8, but never more than the
    // form's.
    const int backWidth = std::min(w, backButton_->sizeHint().width() + 8);
    backButton_->setGeometry((w - backWidth) / 2, h - kBackBottom - kBackHeight, backWidth, kBackHeight);
}

void VXTesselRegisterView::resizeEvent(QResizeEvent* event)
{
    VXTesselBaseView::resizeEvent(event);
    layoutViews();
}

// isHidden() tells whether the entry itself was hidden, whatever its ancestors do. isVisible()
// would be false for both entries while the form is not on screen, and account() would then read
// the wrong one.
bool VXTesselRegisterView::phoneShown() const
{
    return mobileValueField_ && !mobileValueField_->isHidden();
}

QString VXTesselRegisterView::account() const
{
    return phoneShown() ? mobileValueField_->stringValue() : accountValueField_->stringValue();
}

// The calling code goes only with a phone number; the e-mail kind sends none, even though the
// hidden phone entry still holds its code.
QString VXTesselRegisterView::cname() const
{
    return phoneShown() ? mobileValueField_->curreentCname() : QStringLiteral("");
}

void VXTesselRegisterView::showAccountTip(const QString& message)
{
    if (phoneShown()) {
        mobileValueField_->showErrorViewWithText(message);
    } else {
        accountValueField_->showErrorViewWithText(message);
    }
}

void VXTesselRegisterView::titleTabBarSelectedIndex(int index)
{
    // The single tab reports 0, which would read as Phone, so outside the phone region each index
    // becomes Email.
    if (!regionFlag()) {
        index = Email;
    }
    currentIndex_ = index;
    if (!mobileValueField_ || !accountValueField_ || !rePasswordValueField_) {
        return; // the bar's report while it is being built
    }
    // The account entry takes its visibility from the phone entry, so one of the two is shown for
    // any index.
    mobileValueField_->setHidden(index != Phone);
    accountValueField_->setVisible(mobileValueField_->isHidden());
    mobileValueField_->showErrorViewWithText(QString());
    accountValueField_->showErrorViewWithText(QString());
    for (VXTesselTextField* field :
         {mobileCodeValueField_.data(), passwordValueField_.data(), rePasswordValueField_.data()}) {
        field->showErrorViewWithText(QString());
        clearText(field);
    }
    // The button tells whether this kind may ask now.
    showCountdown(countdown_->secondsLeft());
}

void VXTesselRegisterView::getCodeBtnClick()
{
    // Both conditions are needed: the countdown blocks only the kind it was started for, so the
    // other tab can still ask.
    if (countdown_->isRunning() && currentIndex_ == getCodeIndex_) {
        return;
    }
    VXTesselLoginActionProtocol* actions = actionDelegate_.get();
    if (actions == nullptr) {
        return;
    }
    // The reply may come after the form has been destroyed, so the handlers hold a QPointer and do
    // nothing once it is null.
    QPointer<VXTesselRegisterView> self(this);
    const unsigned purpose =
        isResetPwd_ ? VXTesselLoginActionProtocol::PasswordReset : VXTesselLoginActionProtocol::Registration;
    const QString message = actions->getVerCodeAndCheckAccount(
        this, account(), cname(), purpose,
        [self] {
            if (self) {
                self->getRegCodeFinished();
                hideOverlay(self);
            }
        },
        [self] {
            if (self) {
                hideOverlay(self);
            }
        });
    // A non-null answer is the reason the request was refused on the spot. It goes under the
    // account entry and no overlay is raised.
    if (!message.isNull()) {
        showAccountTip(message);
        return;
    }
    VXProgressHUD::showHUDAddedTo(parentWidget(), true);
}

// Ties the countdown to the kind now shown. As there is one count for both kinds, a code sent for
// e-mail takes it over from phone, and the phone tab may ask again at once.
void VXTesselRegisterView::getRegCodeFinished()
{
    countdown_->start();
    getCodeIndex_ = currentIndex_;
}

void VXTesselRegisterView::showCountdown(int secondsLeft)
{
    if (!getCodeBtn_) {
        return;
    }
    // With 42 seconds left from a phone request, the phone tab shows the count and the e-mail tab
    // the idle text. Going back to phone shows the remaining seconds, as the count never stopped.
    if (secondsLeft > 0 && currentIndex_ == getCodeIndex_) {
        VXResendCountdown::showCounting(getCodeBtn_, secondsLeft);
    } else {
        VXResendCountdown::showIdle(getCodeBtn_, "SendVerificationCode");
    }
}

void VXTesselRegisterView::registerBtnClick()
{
    // Read once, so that the values checked are the very ones sent.
    const QString theAccount = account();
    const QString theCname = cname();
    const QString password = passwordValueField_->stringValue();
    const QString code = mobileCodeValueField_->stringValue();

    const QString accountMessage = VXTesselLoginViewModel::checkAccount(theAccount, theCname);
    const QString passwordMessage = VXTesselLoginViewModel::checkNewPwd(password);
    const QString codeMessage = code.isEmpty() ? VXLocalized("PleaseEnterVerificationCode") : QString();
    // Two empty entries count as equal here; an empty password is left to the password rule.
    const QString repeatMessage =
        rePasswordValueField_->stringValue() != password ? VXLocalized("PasswordNotMatch") : QString();
    showAccountTip(accountMessage);
    passwordValueField_->showErrorViewWithText(passwordMessage);
    mobileCodeValueField_->showErrorViewWithText(codeMessage);
    rePasswordValueField_->showErrorViewWithText(repeatMessage);
    // Null means the check passed. The tips were set before this test, so every problem shows at
    // once and tips from an earlier try disappear.
    if (!accountMessage.isNull() || !passwordMessage.isNull() || !codeMessage.isNull() || !repeatMessage.isNull()) {
        return;
    }
    if (!isAgreeProtocol_) {
        VXToast::sheetWithTitle(VXLocalized("Please read and agree to the Service Agreement and Privacy Policy"));
        return;
    }
    // Tested before the overlay goes up, since without a delegate no reply would come to take it
    // down.
    VXTesselLoginActionProtocol* actions = actionDelegate_.get();
    if (actions == nullptr) {
        return;
    }
    VXProgressHUD::showHUDAddedTo(parentWidget(), true);
    QPointer<VXTesselRegisterView> self(this);
    auto success = [self] {
        if (!self) {
            return;
        }
        // The overlay goes first, while the form is sure to exist. The delegate called by
        // backBtnClick() may destroy the form, so self is tested again before the rebuild.
        hideOverlay(self);
        self->backBtnClick();
        if (self) {
            self->customLoadViews();
        }
    };
    auto fail = [self] {
        if (self) {
            hideOverlay(self);
        }
    };
    // The mode picks only the request; the arguments and both handlers are the same.
    if (isResetPwd_) {
        (void)actions->resetPwd(this, theAccount, password, code, theCname, success, fail);
    } else {
        (void)actions->registered(this, theAccount, password, code, theCname, success, fail);
    }
}

// Flips the flag without reading the box. The two agree because both start unticked in
// customLoadViews() and each click on the box comes here.
void VXTesselRegisterView::privacyBtnCheckBoxClick()
{
    isAgreeProtocol_ = !isAgreeProtocol_;
}

// Runs for the back button and after a successful submit. The host may remove the form during the
// call, so callers must not count on it afterwards.
void VXTesselRegisterView::backBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::gotoLoginClick);
}

void VXTesselRegisterView::privacyBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::privacyBtnClick);
}

void VXTesselRegisterView::serviceBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::serviceAgreementClick);
}

// Both handlers only pass the click to the delegate, so showing the document is up to the host.
void VXTesselRegisterView::textViewClickedOnLink(const QString& link)
{
    VXAccountFormParts::followLink(
        link, [this] { privacyBtnClick(); }, [this] { serviceBtnClick(); });
}
