/*
 * Lays out the shared form of the code-based account pages and runs its two requests, one for a
 * verification code and one for the page's action. The constructor makes the title bar, panel and
 * timer but no entries: a derived page has to call buildEntries and then buildActionButton before
 * it is first shown, because showing the page writes to the entry fields. Both requests raise the
 * progress overlay before sending and lower it in the reply and the no-reply callback. The resend
 * countdown runs apart from the requests, on count_ and timer_.
 */
#include "account/legacy/VXLegacyCodePage.h"

#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/Clock.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/UserDefaults.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowGap = 40;
constexpr int kCodeFieldGap = 10;
constexpr int kActionGap = 60;
// The widest the code button's title is measured in.
constexpr qreal kMeasureWidth = 1138;

int titleWidth(const QFont& font, const QString& title)
{
    // The height of 1e6 leaves room for any number of wrapped lines, so only the width limits the
    // text. Rounding up matters: a title 70.2 wide gets 71, while cutting to 70 would be too
    // narrow for it.
    const QRectF bounds =
        QFontMetricsF(font).boundingRect(QRectF(0, 0, kMeasureWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, title);
    return static_cast<int>(std::ceil(bounds.width()));
}

} // namespace

VXLegacyCodePage::VXLegacyCodePage(VXLegacyAccountServices services, Texts texts, int panelHeight, QWidget* parent)
    : VXLegacyAccountPage(std::move(services), parent), texts_(texts)
{
    buildTitleBar(texts_.title, true);
    buildWelcomeAndPanel(texts_.welcome, panelHeight);
    // Made here rather than on the first countdown, so isCounting and reciprocal can use timer_
    // without a null check. The page is its parent and deletes it.
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, &VXLegacyCodePage::onTimer);
}

QRect VXLegacyCodePage::buildEntries()
{
    const int entryWidth = kPanelWidth - 2 * kPanelInset;
    const QRect accountFrame(kPanelInset, kPanelInset, entryWidth, kEntryHeight);
    accountValueField_ = addEntry("PleaseEnterYourPhoneNumberEmail", false, accountFrame);
    accountValueField_->setObjectName(QStringLiteral("accountValueField"));

    const QString sendTitle = VXLocalized("SendVerificationCode");
    const QColor grey = VXColor::colorWithHex(kGreyTextColor);
    codeBtn_ = VXButton::switchWithColor(
        sendTitle, grey, grey, [this](VXButton*) { getCode(); }, panel());
    codeBtn_->setObjectName(QStringLiteral("codeBtn"));
    // The button takes what its title needs, but at most half the row: the code's entry keeps the rest.
    const int codeWidth = std::min(titleWidth(VXFont::boldSystemFont(12), sendTitle) + 4, entryWidth / 2);
    // The 4 spare pixels added to the measured width are taken off again for the fit. With a title
    // measured at 90 and a row of 400, the button is min(94, 200) = 94 wide and the font has to
    // fit 90; a title of 250 gives 200 and a fit of 196.
    codeBtn_->setFont(fittingFont(VXFont::systemFont(12), sendTitle, codeWidth - 4));
    const int codeTop = accountFrame.bottom() + 1 + kRowGap;
    const QRect codeFrame(accountFrame.right() + 1 - codeWidth, codeTop, codeWidth, kButtonHeight);
    codeBtn_->setGeometry(codeFrame);

    const int codeFieldRight = codeFrame.left() - kCodeFieldGap;
    // Centres the entry on the button's middle. QRect::center() rounds down for an even height,
    // hence the 1: a button at y 100 with height 30 ends at row 129, its center() is 114, and 115
    // is the true middle.
    const QRect codeFieldFrame(kPanelInset, codeFrame.center().y() + 1 - kEntryHeight / 2, codeFieldRight - kPanelInset,
                               kEntryHeight);
    codeValueField_ = addEntry("VerificationCode", false, codeFieldFrame);
    codeValueField_->setObjectName(QStringLiteral("codeValueField"));
    // The code's underline runs on under the send-code button.
    addUnderline(QRect(kPanelInset, codeFieldFrame.bottom() + 2, codeFrame.right() + 1 - kPanelInset, 1));

    const QRect passwordFrame(kPanelInset, codeFieldFrame.bottom() + 1 + kRowGap, entryWidth, kEntryHeight);
    pswTextField_ = addEntry(texts_.passwordPlaceholder, true, passwordFrame);
    pswTextField_->setObjectName(QStringLiteral("pswTextField"));
    // A frame one pixel high; whatever follows on the panel is placed from its bottom edge.
    return QRect(kPanelInset, passwordFrame.bottom() + 2, entryWidth, 1);
}

void VXLegacyCodePage::buildActionButton(const QRect& lastUnderline, std::function<void()> action)
{
    // The callback calls the action unchecked, so an empty std::function must not be passed:
    // pressing the button would throw std::bad_function_call.
    actionButton_ = VXCommitButton::buttonWithText(
        VXLocalized(texts_.action), [action = std::move(action)](VXCommitButton*) { action(); }, panel());
    actionButton_->setObjectName(QStringLiteral("actionButton"));
    actionButton_->setFont(VXFont::systemFont(14));
    // QRect::bottom() is the last row inside the frame, so the 1 steps past it. An underline at
    // row 200 puts the button at 261, with the 60 rows 201 to 260 free.
    actionButton_->setGeometry(lastUnderline.left(), lastUnderline.bottom() + 1 + kActionGap, lastUnderline.width(),
                               kButtonHeight);
}

bool VXLegacyCodePage::isCounting() const
{
    return timer_->isActive();
}

void VXLegacyCodePage::showEvent(QShowEvent* event)
{
    VXLegacyAccountPage::showEvent(event);
    // A virtual call, so a page with further entries can override viewWillAppear to empty those as
    // well.
    viewWillAppear();
}

void VXLegacyCodePage::viewWillAppear()
{
    accountValueField_->setText(QString());
    codeValueField_->setText(QString());
    pswTextField_->setText(QString());
}

void VXLegacyCodePage::leftPressed()
{
    showContainerPage(LoginPage);
}

void VXLegacyCodePage::rightPressed()
{
    showHelp();
}

void VXLegacyCodePage::getCode()
{
    const QString account = accountValueField_->text();
    // An empty account ends here silently: no toast, no countdown and no request.
    if (account.isEmpty()) {
        return;
    }
    // Starting before the request disables the button at once, so a second press cannot send
    // another request while the first is under way.
    startTimer();
    showProgressOverlay();
    // The account's form is not examined here: the service judges it.
    services().endpoints().getVerifyCode(account, whenReplied([this](const Reply& reply) {
                                             hideProgressOverlay();
                                             services().showToast(reply.code == VXBusiness::kSuccessCode
                                                                      ? "VerificationCodeSent"
                                                                      : "Get verification code failed");
                                         }),
                                         whenNoReply([this](const char* toastKey) {
                                             hideProgressOverlay();
                                             services().showToast(toastKey);
                                         }));
}

// The caller has already run its checks and passes only their outcome. `send` is called before
// this method returns, and only when no check failed; it has to pass both callbacks on to its
// request, since they alone take the overlay down again.
void VXLegacyCodePage::submit(const char* failedCheck,
                              const std::function<void(VXBusiness::Success, VXBusiness::Failure)>& send)
{
    if (failedCheck != nullptr) {
        services().showToast(failedCheck);
        return;
    }
    showProgressOverlay();
    send(whenReplied([this](const Reply& reply) {
             hideProgressOverlay();
             if (reply.code == VXBusiness::kSuccessCode) {
                 // Success takes the same way out as the back button, so a page that overrides
                 // leftPressed changes both.
                 leftPressed();
             } else {
                 services().showToastText(VXError::getErrorString(reply.code));
             }
         }),
         whenNoReply([this](const char* toastKey) {
             hideProgressOverlay();
             services().showToast(toastKey);
         }));
}

void VXLegacyCodePage::startTimer()
{
    platform::UserDefaults& defaults = services().userDefaults();
    // Dividing by 1000.0 keeps the fraction: 1500 ms are stored as 1.5 seconds.
    const double startSeconds = static_cast<double>(platform::Clock::instance().currentMSecsSinceEpoch()) / 1000.0;
    defaults.setValue(QLatin1String(texts_.countdownDefault), startSeconds);
    defaults.synchronize();
    reciprocal(kCountdownSeconds);
}

void VXLegacyCodePage::reciprocal(std::int64_t seconds)
{
    // A running countdown is left as it is: count_ is not set back to the full time.
    if (timer_->isActive()) {
        return;
    }
    count_ = seconds;
    codeBtn_->setEnabled(false);
    timer_->start(kTickMs);
}

void VXLegacyCodePage::onTimer()
{
    // Counting down comes before the test. From 60, the first tick shows "(59)" and the 59th
    // "(1)"; the 60th reaches 0 and restores the button. During the first second the button is
    // disabled but still bears its normal title.
    --count_;
    if (count_ > 0) {
        codeBtn_->setButtonTitle(QString::fromLatin1(kCountdownFormat).arg(count_));
        return;
    }
    // Without the stop, the timer would go on ticking with count_ below zero, and reciprocal would
    // refuse to start the next countdown because the timer is still active.
    stopTimer();
    codeBtn_->setButtonTitle(VXLocalized("SendVerificationCode"));
    codeBtn_->setEnabled(true);
}

void VXLegacyCodePage::stopTimer()
{
    timer_->stop();
}
