/*
 * Shows the sign-in form in one of two shapes, chosen by loginType_: account and password, or
 * phone number and emailed or texted code entry. loadViews builds the parts, layoutViews places
 * them, and every resize places them again. The buttons end in one of two delegates: delegate_ for
 * switching forms, legal pages and closing, actionDelegate_ for the requests that sign in or fetch
 * a code. A successful sign-in replaces the parts with a short success page, and a timer then runs
 * finishAfterSuccess. Replies and timers can outlive the form, so their callbacks hold it through
 * a QPointer and check it first.
 */
#include "account/login/VXTesselLoginView.h"

#include "account/login/VXAccountFormParts.h"
#include "account/login/VXAccountPageStack.h"
#include "account/login/VXResendCountdown.h"
#include "account/login/VXTesselLoginViewModel.h"
#include "account/login/VXTesselMobileInputView.h"
#include "cloud/http/VXNetworkManager.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ClockTimer.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselButton.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/progress/VXProgressHUD.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Distances of the layout. layoutViews stacks the parts from the top edge downwards, while
// layoutBottomRow measures the last row upwards from the lower edge, so a change in height moves
// the two groups apart or together.
constexpr int kTabbarTop = 1;
constexpr int kBackTop = 32;
constexpr int kBackHeight = 20;
constexpr int kBackMinWidth = 120;
constexpr int kTopGap = 20;
constexpr int kEntryGap = 24;
constexpr int kBoxGap = 14;
constexpr int kLinkHeight = 20;
constexpr int kTermsBottom = 10;
constexpr int kLinkGap = 16;
constexpr int kTermsGap = 10;
// Widest the code log-in link may become; a longer title wraps onto further lines, whose height
// linkHeight works out.
constexpr int kMaxLinkWidth = 100;
constexpr int kLineGap = 8;
constexpr int kSuccessGap = 12;
constexpr int kSuccessLabelHeight = 40;

const QColor kBlue = VXColor::colorWithHex(0x2D9DFF);

// Made on each call: a font constant at namespace scope would be constructed before the
// application object exists.
QFont linkFont()
{
    return VXFont::systemFont(14);
}

// A right-aligned, wrapping text link in the form's blue.
VXTesselImgTextButton* textLink(const char* key, std::function<void()> action, QWidget* parent)
{
    VXTesselImgTextButton* link = VXTesselImgTextButton::buttonWithTitle(
        VXLocalized(key), kBlue, linkFont(), QPixmap(), QPixmap(),
        [action = std::move(action)](VXTesselImgTextButton*) { action(); }, QSizeF(0, 0),
        VXTesselImgTextButton::ImageAfterText, parent);
    // Wrapping has to be on here because the layout may give the link less width than its title
    // needs on one line.
    link->textLabel()->setUsesSingleLineMode(false);
    link->textLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return link;
}

// A text link's height at `width`: one line, or as many as its wrapped text needs.
int linkHeight(VXTesselImgTextButton* link, int width)
{
    // The 1000 is only a generous height to wrap within. Text that wraps to 34 gives 36 with the
    // margin of 2; a single line of 16 would give 18 and is raised to 20, so short links share one
    // height.
    const QFontMetrics metrics(link->textLabel()->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(1, width), 1000), Qt::TextWordWrap | Qt::AlignRight,
                                              link->textLabel()->text());
    return std::max(kLinkHeight, needed.height() + 2);
}

// The overlay is laid over the parent, not over the form, so it must be taken off the same parent.
// Removing the form's own subviews would leave it standing.
void hideOverlay(QWidget* view)
{
    if (view != nullptr) {
        VXProgressHUD::hideHUDForView(view->parentWidget(), false);
    }
}

} // namespace

// The countdown must exist before loadViews runs, because loadViews begins by stopping it.
VXTesselLoginView::VXTesselLoginView(QWidget* parent) : VXTesselBaseView(parent)
{
    countdown_ = new VXResendCountdown(this);
    countdown_->setTickHandler([this](int secondsLeft) { showCountdown(secondsLeft); });
    loadViews();
}

VXTesselLoginView::~VXTesselLoginView()
{
    VX_LOG_DEBUG("VXTesselLoginView dealloc");
}

// Seconds left on the countdown that makes getCodeBtnClick ignore clicks while it runs.
int VXTesselLoginView::reGetCodeTimeInterval() const
{
    return countdown_->secondsLeft();
}

// Calls one operation of the host with this form as its argument, and does nothing when no host is
// set. The host may replace or close the form during the call, so a caller that goes on using
// members afterwards must check that the form still exists, as finishAfterSuccess does.
template <typename Operation>
void VXTesselLoginView::tellDelegate(Operation operation)
{
    if (VXTesselLoginProtocol* host = delegate_.get()) {
        (host->*operation)(this);
    }
}

// Throws away the current parts and builds those of the present loginType_, so it serves both the
// first build and a rebuild. Anything typed is lost, and the account entry is filled again from
// the stored record.
void VXTesselLoginView::loadViews()
{
    removeAllSubviews();
    // The countdown outlives the button it writes on; stopping it lets the new button start idle.
    countdown_->stop();
    const bool codeForm = loginType_ == CodeForm;

    if (codeForm) {
        backButton_ = VXTesselImgTextButton::buttonWithTitle(
            VXLocalized("ReturnToPasswordLogin"), VXColor::colorWithHexString(QStringLiteral("#141212")),
            VXFont::systemFont(14), VXImage::imageNamed(QStringLiteral("left_blue_cycle"), QSizeF(18, 18)), QPixmap(),
            [this](VXTesselImgTextButton*) { backBtnClick(); }, QSizeF(18, 18), VXTesselImgTextButton::ImageBeforeText,
            this);
    } else {
        // The order of the titles matters: titleTabBarSelectedIndex takes index 0 as email and any
        // other index as phone.
        QStringList titles{QStringLiteral("Email_Login")};
        if (VXNetworkManager::sessionManager()->inChina()) {
            titles.append(QStringLiteral("MobilePhoneNumberLogin"));
        }
        // The bar reports its first tab while it is being made, before the entries exist.
        tabbar_ = VXMirraTitleTabbar::titleTabbarWithInsets(titles, 8, 0.01, 30, 0, true, this, this);
    }

    // Both shapes get all four entries, and the ones not needed are hidden further down. That lets
    // the layout, validation and error code use every entry without asking which shape is built.
    accountValueField_ = VXAccountFormParts::entry("PleaseInputYourEmail", "icon_login_account",
                                                   VXTesselTextField::Plain, nullptr, this);
    accountValueField_->setObjectName(QStringLiteral("accountValueField"));
    mobileValueField_ = new VXTesselMobileInputView(this);
    mobileValueField_->setObjectName(QStringLiteral("mobileValueField"));
    passwordValueField_ = VXAccountFormParts::entry("PleaseEnterThePassword", "icon_login_pwd",
                                                    VXTesselTextField::Password, nullptr, this);
    passwordValueField_->setObjectName(QStringLiteral("passwordValueField"));
    // Made before its entry, which takes the button as an argument.
    getCodeBtn_ = VXAccountFormParts::sendCodeButton([this] { getCodeBtnClick(); }, nullptr);
    mobileCodeValueField_ =
        VXAccountFormParts::entry("VerificationCode", "icon_login_code", VXTesselTextField::Plain, getCodeBtn_, this);
    mobileCodeValueField_->setObjectName(QStringLiteral("mobileCodeValueField"));

    // The stored cname decides which entry receives the last account: with one, the phone entry,
    // otherwise the email entry. In the password form a phone account therefore waits in the
    // hidden phone entry until the phone tab is selected.
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    if (!record.cname().isEmpty()) {
        mobileValueField_->setStringValue(record.account());
    } else {
        accountValueField_->setStringValue(record.account());
    }

    loginButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Login"), [this](VXCommitButton*) { loginBtnClick(); }, this);
    loginButton_->setObjectName(QStringLiteral("loginButton"));
    loginButton_->setNormalColor(kBlue, VXColor::colorWithHex(0x2D9DFF, 0.5f));
    loginButton_->layer().cornerRadius = 2;
    loginButton_->updateLayer();
    // Enter in the last entry of either form signs in, as the button does.
    for (QLineEdit* entry : {static_cast<QLineEdit*>(passwordValueField_->textField()),
                             static_cast<QLineEdit*>(passwordValueField_->secondTextField()),
                             static_cast<QLineEdit*>(mobileCodeValueField_->textField())}) {
        // An entry may have no second text field, in which case the list holds a null.
        if (entry != nullptr) {
            connect(entry, &QLineEdit::returnPressed, this, [this] { loginBtnClick(); });
        }
    }

    // Reset with every new box, because autoLoginClick flips this flag instead of reading the
    // box's state.
    autoLogin_ = false;
    autoLoginBox_ = VXAccountFormParts::checkBox(
        "AutoLogin", linkFont(), [this] { autoLoginClick(); }, this);
    // Building the form also clears the stored choice, so automatic log-in has to be ticked again
    // on each new form.
    record.setUserAutoLogin(false);

    termsText_ = VXAccountFormParts::termsText(
        VXFont::systemFont(11), [this](const QString& link) { textViewClickedOnLink(link); }, this);
    registerButton_ = VXTesselButton::buttonWithTitle(
        VXLocalized("Register"), linkFont(), kBlue, QColor(), [this](VXButton*) { gotoRegisterBtnClick(); }, this);
    registerButton_->setObjectName(QStringLiteral("registerButton"));
    if (!codeForm) {
        forgetPwdButton_ = textLink(
            "ForgotPassword", [this] { forgetPwdBtnClick(); }, this);
        forgetPwdButton_->setObjectName(QStringLiteral("forgetPwdButton"));
        mobildeCodeLoginBtn_ = textLink(
            "VerificationCodeLogin", [this] { mobildeCodeLoginBtnClick(); }, this);
        mobildeCodeLoginBtn_->setObjectName(QStringLiteral("mobildeCodeLoginBtn"));
        auto* line = new VXTesselBaseView(this);
        line->setBackgroundColor(kBlue);
        mobileCodeLineView_ = line;
    }
    // A form rebuilt while shown must show its new parts itself.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->show();
    }
    // This must come after the loop above, which shows every direct child; done earlier, the
    // hiding would be undone.
    accountValueField_->setHidden(codeForm);
    passwordValueField_->setHidden(codeForm);
    mobileValueField_->setHidden(!codeForm);
    mobileCodeValueField_->setHidden(!codeForm);
    // The password form opens on the email tab, where the code log-in link and its line do not
    // belong; titleTabBarSelectedIndex brings them out with the phone tab.
    if (mobildeCodeLoginBtn_) {
        mobildeCodeLoginBtn_->hide();
        mobileCodeLineView_->hide();
    }
    layoutViews();
}

// Places whichever page is up, from the current size alone, so it can be repeated at any time.
void VXTesselLoginView::layoutViews()
{
    // After a sign-in the form's parts have been removed and only the success page is left to
    // place.
    if (successView_) {
        layoutSuccessViews();
        return;
    }
    // A resize can arrive when the parts are not there; the log-in button stands for the whole
    // set.
    if (!loginButton_) {
        return;
    }
    const int w = width();
    int top = 0;
    // In the code form the back button ends at 32 + 20 = 52, so the account entry starts at 72.
    // The password form starts from the lower edge of the tab bar in the same way.
    if (tabbar_) {
        tabbar_->setGeometry(0, kTabbarTop, w, kTabbarHeight);
        top = kTabbarTop + kTabbarHeight;
    } else if (backButton_) {
        const int backWidth = std::max(kBackMinWidth, backButton_->sizeHint().width());
        backButton_->setGeometry(0, kBackTop, std::min(w, backWidth), kBackHeight);
        top = kBackTop + kBackHeight;
    }
    const QRect accountFrame(0, top + kTopGap, w, VXAccountFormParts::kEntryHeight);
    VXAccountFormParts::place(accountValueField_, accountFrame);
    mobileValueField_->setGeometry(accountFrame);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1 here and in the sums below. The password and code entries share this frame, as only
    // one of them is shown.
    const QRect secondFrame(0, accountFrame.bottom() + 1 + kEntryGap, w, VXAccountFormParts::kEntryHeight);
    VXAccountFormParts::place(passwordValueField_, secondFrame);
    VXAccountFormParts::place(mobileCodeValueField_, secondFrame);
    loginButton_->setGeometry(0, secondFrame.bottom() + 1 + kEntryGap, w, kLoginButtonHeight);

    const QSize boxHint = autoLoginBox_->sizeHint();
    const int boxTop = loginButton_->geometry().bottom() + 1 + kBoxGap;
    // At a width of 400 the box gets at most 260 and the link at most 400 - 220 = 180. A link that
    // needs 250 is cut to 180, starts at 220 and wraps, and the box is narrowed to 212 so that 8
    // stay free between them.
    int boxWidth = std::min(boxHint.width(), w / 2 + 60);
    if (forgetPwdButton_) {
        const int minLeft = w / 2 + 20;
        const int natural = forgetPwdButton_->sizeHint().width() + 2;
        const int linkWidth = std::min(natural, std::max(0, w - minLeft));
        const int height = linkHeight(forgetPwdButton_, linkWidth);
        // Centres the link on the box's row: with a box 20 high, a wrapped link of 36 starts 8
        // above it.
        forgetPwdButton_->setGeometry(w - linkWidth, boxTop + (boxHint.height() - height) / 2, linkWidth, height);
        boxWidth = std::min(boxWidth, forgetPwdButton_->x() - kLineGap);
    }
    autoLoginBox_->setGeometry(0, boxTop, std::max(0, boxWidth), boxHint.height());
    layoutBottomRow();
}

// Places the row from right to left: the register button, the code log-in link if there is one,
// then the terms in the width that remains. The terms' height fixes the row's centre line, and the
// others are centred on it.
void VXTesselLoginView::layoutBottomRow()
{
    const int w = width();
    const int h = height();
    const QFont font = registerButton_->font();
    const int registerWidth = VXAccountFormParts::textWidth(font, VXLocalized("Register")) + 4;
    const int registerHeight = kLinkHeight;
    int termsRight = w - registerWidth - kTermsGap;
    QRect linkFrame;
    // Tests that the link exists, not that it is shown, so its room stays reserved on the email
    // tab and the terms do not wrap differently when the tab changes. With a width of 400 and a
    // register button of 60, a link of 100 spans 224 to 324 and the terms end by 214; without a
    // link they may reach 330.
    if (mobildeCodeLoginBtn_) {
        const int natural = mobildeCodeLoginBtn_->sizeHint().width() + 2;
        const int linkWidth = std::min(natural, kMaxLinkWidth);
        const int linkRight = w - registerWidth - kLinkGap;
        linkFrame = QRect(linkRight - linkWidth, 0, linkWidth, linkHeight(mobildeCodeLoginBtn_, linkWidth));
        termsRight = linkFrame.x() - kTermsGap;
    }
    // The sentence wraps rather than run into the links on its right.
    const int natural = VXAccountFormParts::textWidth(termsText_->font(), VXAccountFormParts::termsSentence()) + 4;
    const int termsWidth = std::max(1, std::min(natural, termsRight));
    // heightForWidth() is not positive for a widget whose height does not depend on its width; the
    // size hint serves then.
    const int termsHeight = termsText_->heightForWidth(termsWidth) > 0 ? termsText_->heightForWidth(termsWidth)
                                                                       : termsText_->sizeHint().height();
    const QRect termsFrame(0, h - kTermsBottom - termsHeight, termsWidth, termsHeight);
    termsText_->setGeometry(termsFrame);
    const int centreY = termsFrame.center().y();
    registerButton_->setGeometry(w - registerWidth, centreY - registerHeight / 2, registerWidth, registerHeight);
    if (mobildeCodeLoginBtn_) {
        linkFrame.moveTop(centreY - linkFrame.height() / 2);
        mobildeCodeLoginBtn_->setGeometry(linkFrame);
        // The line falls in the middle of the gap of 16 between the link and the register button,
        // 8 from the link.
        mobileCodeLineView_->setGeometry(linkFrame.right() + 1 + kLineGap, registerButton_->y(), 1, registerHeight);
    }
}

void VXTesselLoginView::resizeEvent(QResizeEvent* event)
{
    VXTesselBaseView::resizeEvent(event);
    layoutViews();
}

// Switches the password form between email and phone. The account entries keep their text, while
// error messages and the password are cleared, so a password typed for one account is not sent
// with the other.
void VXTesselLoginView::titleTabBarSelectedIndex(int index)
{
    if (!accountValueField_ || !mobileValueField_ || !passwordValueField_) {
        return; // the bar's report while it is being built
    }
    accountValueField_->setHidden(index != 0);
    // isHidden() tells the entry's own setting even while the whole form is not on screen;
    // isVisible() would be false then and give the wrong answer.
    const bool phone = accountValueField_->isHidden();
    mobileValueField_->setVisible(phone);
    if (mobileCodeLineView_) {
        mobileCodeLineView_->setVisible(phone);
    }
    if (mobildeCodeLoginBtn_) {
        mobildeCodeLoginBtn_->setVisible(phone);
    }
    mobileValueField_->showErrorViewWithText(QString());
    accountValueField_->showErrorViewWithText(QString());
    passwordValueField_->showErrorViewWithText(QString());
    // Both the hidden entry and its shown twin: a revealed password must not survive the switch.
    passwordValueField_->textField()->setText(QString());
    if (TesselTextField* twin = passwordValueField_->secondTextField()) {
        twin->setText(QString());
    }
}

// Checks the entries, shows every message found at once, and sends only when there is none. The
// shown account entry, not the tab bar, tells phone from email, which also works in the code form,
// where there is no bar.
void VXTesselLoginView::loginBtnClick()
{
    const bool phone = !mobileValueField_->isHidden();
    const QString account = phone ? mobileValueField_->stringValue() : accountValueField_->stringValue();
    const QString cname = phone ? mobileValueField_->curreentCname() : QStringLiteral("");
    const bool codeForm = loginType_ == CodeForm;

    const QString accountMessage = VXTesselLoginViewModel::checkAccount(account, cname);
    // A null string means no error, so these stay null unless a check fails. An empty string that
    // is not null would count as an error below and stop the sign-in.
    QString passwordMessage;
    QString codeMessage;
    if (codeForm) {
        if (mobileCodeValueField_->stringValue().isEmpty()) {
            codeMessage = VXLocalized("PleaseEnterVerificationCode");
        }
    } else {
        passwordMessage = VXTesselLoginViewModel::checkNewPwd(passwordValueField_->stringValue());
    }
    // Null messages are passed on as well: that clears what an earlier attempt left on an entry
    // that is now correct.
    if (phone) {
        mobileValueField_->showErrorViewWithText(accountMessage);
    } else {
        accountValueField_->showErrorViewWithText(accountMessage);
    }
    passwordValueField_->showErrorViewWithText(passwordMessage);
    mobileCodeValueField_->showErrorViewWithText(codeMessage);
    if (!accountMessage.isNull() || !passwordMessage.isNull() || !codeMessage.isNull()) {
        return;
    }
    // Tested before the overlay goes up, since without a receiver no reply would come to take it
    // down.
    VXTesselLoginActionProtocol* actions = actionDelegate_.get();
    if (actions == nullptr) {
        return;
    }
    VXProgressHUD::showHUDAddedTo(parentWidget(), true);
    QPointer<VXTesselLoginView> self(this);
    // Holds cname by value, as the phone entry it was read from is removed before it is stored.
    // The stored value decides which entry loadViews fills next time.
    auto success = [self, cname] {
        if (!self) {
            return;
        }
        hideOverlay(self);
        // The form's parts must go before the success page is built, because removeAllSubviews
        // would take that page away too.
        self->removeAllSubviews();
        self->loadSuccessViews();
        platform::ClockTimer::singleShot(kCloseDelayMs, self, [self] {
            if (self) {
                self->finishAfterSuccess();
            }
        });
        VXDevicePersonInfo::sharedInstanced().setCname(cname);
    };
    auto fail = [self] {
        if (self) {
            hideOverlay(self);
        }
    };
    if (codeForm) {
        (void)actions->codeLogin(this, account, mobileCodeValueField_->stringValue(), cname, success, fail);
    } else {
        (void)actions->login(this, account, passwordValueField_->stringValue(), cname, success, fail);
    }
}

// Tells the host to close, then, if the form still exists and sits in an account page stack,
// leaves that page and lets the stack refresh what lies beneath.
void VXTesselLoginView::finishAfterSuccess()
{
    QPointer<VXTesselLoginView> self(this);
    tellDelegate(&VXTesselLoginProtocol::loginCloseBtnClick);
    // Closing may have destroyed this form; from here on members may be used only if it survived.
    if (!self) {
        return;
    }
    if (VXAccountPageStack* stack = VXAccountPageStack::stackForView(this)) {
        stack->popCurrentViewController();
        stack->viewWillAppear();
    }
}

// Builds the success page in a container of its own, so that late callbacks can tell whether their
// page is still the current one. The label counts 3, 2, 1 by timers at one and two seconds, apart
// from the timer that closes the form.
void VXTesselLoginView::loadSuccessViews()
{
    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("successView"));
    successView_ = container;
    successImage_ = new VXImageView(VXImage::imageNamed(QStringLiteral("tip_succeed")), container);
    successLabel_ = VXTesselTextField::labelWithText(VXLocalized("LoginSuccessfullyTip_3s"), 7,
                                                     VXColor::colorWithHexString(QStringLiteral("#414548")), container);
    successLabel_->setObjectName(QStringLiteral("successLabel"));
    successLabel_->textField()->setUsesSingleLineMode(false);
    successLabel_->setAlignment(Qt::AlignHCenter);
    // Said plainly once the keyring has answered the sign-in it was handed: the next start will ask again.
    QPointer<VXTesselLoginView> view(this);
    QPointer<QWidget> noticeParent(container);
    VXDevicePersonInfo::sharedInstanced().whenSecretsKept([view, noticeParent](bool remembered) {
        // Nothing is added when the secrets were kept, when the form or page is gone, or when
        // another success page has taken this one's place.
        if (remembered || !view || !noticeParent || view->successView_.data() != noticeParent.data()) {
            return;
        }
        QWidget* container = noticeParent;
        auto* notice = new QLabel(container);
        notice->setObjectName(QStringLiteral("keyringNotice"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        notice->setFont(VXFont::systemFont(12));
        QPalette palette = notice->palette();
        palette.setColor(QPalette::WindowText, VXColor::colorWithHexString(QStringLiteral("#F26060")));
        notice->setPalette(palette);
        notice->setText(VXLocalized("KeyringUnavailableTip"));
        // Set before the layout call below, which gives the notice a place only when this member
        // is set.
        view->keyringNotice_ = notice;
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        notice->show();
        view->layoutSuccessViews();
    });
    QPointer<VXTesselTextField> label = successLabel_;
    platform::ClockTimer::singleShot(1000, container, [label] {
        if (label) {
            label->setStringValue(VXLocalized("LoginSuccessfullyTip_2s"));
        }
    });
    platform::ClockTimer::singleShot(2000, container, [label] {
        if (label) {
            label->setStringValue(VXLocalized("LoginSuccessfullyTip_1s"));
        }
    });
    container->show();
    layoutSuccessViews();
}

// Arranges the page around the middle. At a height of 420 the centre is 210: the picture takes 156
// to 198, the label 222 to 262, and a keyring notice starts at 274.
void VXTesselLoginView::layoutSuccessViews()
{
    successView_->setGeometry(rect());
    const int w = width();
    const int centreY = height() / 2;
    successImage_->setGeometry((w - 40) / 2, centreY - kSuccessGap - 42, 40, 42);
    successLabel_->setGeometry(0, centreY + kSuccessGap, w, kSuccessLabelHeight);
    if (keyringNotice_) {
        const int noticeTop = successLabel_->geometry().bottom() + 1 + kSuccessGap;
        // heightForWidth() can return -1, which must not become a height.
        keyringNotice_->setGeometry(0, noticeTop, w, std::max(0, keyringNotice_->heightForWidth(w)));
    }
}

// Asks for a code for the number in the phone entry. The one call both checks the number and sends
// the request: a message that is not null means it was refused, and is shown on the entry in place
// of the overlay. Clicks during the countdown do nothing.
void VXTesselLoginView::getCodeBtnClick()
{
    VXTesselLoginActionProtocol* actions = actionDelegate_.get();
    if (countdown_->isRunning() || actions == nullptr) {
        return;
    }
    QPointer<VXTesselLoginView> self(this);
    const QString message = actions->getVerCodeAndCheckAccount(
        this, mobileValueField_->stringValue(), mobileValueField_->curreentCname(),
        VXTesselLoginActionProtocol::LoginByCode,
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
    if (!message.isNull()) {
        mobileValueField_->showErrorViewWithText(message);
        return;
    }
    VXProgressHUD::showHUDAddedTo(parentWidget(), true);
}

// The countdown starts only once the request has succeeded, so a failed one can be repeated at
// once. One already running is left to finish and not set back to its full time.
void VXTesselLoginView::getRegCodeFinished()
{
    if (!countdown_->isRunning()) {
        countdown_->start();
    }
}

// Receives the countdown's ticks. A sign-in removes the form's parts without stopping the
// countdown, so a tick can come when there is no button left to write on.
void VXTesselLoginView::showCountdown(int secondsLeft)
{
    if (!getCodeBtn_) {
        return;
    }
    if (secondsLeft > 0) {
        VXResendCountdown::showCounting(getCodeBtn_, secondsLeft);
    } else {
        VXResendCountdown::showIdle(getCodeBtn_, "Retry");
    }
}

// Saves the choice at the click, not at sign-in, so it is stored even if no sign-in follows.
void VXTesselLoginView::autoLoginClick()
{
    autoLogin_ = !autoLogin_;
    VXDevicePersonInfo::sharedInstanced().setUserAutoLogin(autoLogin_);
}

void VXTesselLoginView::forgetPwdBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::gotoForgetPwdBtnClick);
}

void VXTesselLoginView::gotoRegisterBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::gotoRegisterBtnClick);
}

void VXTesselLoginView::mobildeCodeLoginBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::mobildeCodeLoginBtnClick);
}

// Leaves the code form by asking the host for the password form; this view does not change its own
// loginType_.
void VXTesselLoginView::backBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::passwordLoginBtnClick);
}

void VXTesselLoginView::privacyBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::privacyBtnClick);
}

void VXTesselLoginView::serviceBtnClick()
{
    tellDelegate(&VXTesselLoginProtocol::serviceAgreementClick);
}

// followLink picks one of the two actions from the clicked link, and either one goes on to the
// host, which opens the page.
void VXTesselLoginView::textViewClickedOnLink(const QString& link)
{
    VXAccountFormParts::followLink(
        link, [this] { privacyBtnClick(); }, [this] { serviceBtnClick(); });
}
