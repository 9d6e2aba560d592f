#include "account/user/VXAccountSecurityView.h"

#include "account/login/VXAccountPageStack.h"
#include "account/user/VXCancellationPopView.h"
#include "account/user/VXChangePswPopUpView.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/modal/VXTipPopUpView.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

#include <QLabel>

namespace {

constexpr int kTitleLeft = 40;
constexpr int kArrowRight = -48;
constexpr int kLogoutLeft = 40;
constexpr int kLogoutTop = 32;
constexpr int kLogoutWidth = 120;
constexpr int kLogoutHeight = 32;

VXButton* row(const char* key, std::function<void()> action, QWidget* parent)
{
    VXButton* button = VXButton::buttonWithTitle(
        VXLocalized(key), VXFont::systemFont(14), VXColor::colorWithHex(0x000000, 0.65f), QColor(), QColor(),
        [action = std::move(action)](VXButton*) { action(); }, parent);
    button->setNormalImage(VXImage::imageNamedAutoSize(QStringLiteral("scrollRightArrowNormal"), QSizeF(12, 12)));
    button->setTitleContainLeft(kTitleLeft);
    button->setImageContainRight(kArrowRight);
    return button;
}

QWidget* line(QWidget* parent)
{
    auto* view = new VXTesselBaseView(parent);
    view->setBackgroundColor(VXColor::colorWithHex(0xF4F4F4));
    return view;
}

// Centred, wrapping, in black at `alpha`.
QLabel* warningLabel(const QString& text, const QFont& font, float alpha, QWidget* parent)
{
    QLabel* label = new VXPlainLabel(text, font, VXColor::colorWithHex(0x000000, alpha), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

VXAccountSecurityView::VXAccountSecurityView(QWidget* parent) : QWidget(parent)
{
    loadViews();
}

void VXAccountSecurityView::loadViews()
{
    changePasswordRow_ = row(
        "ChangePassword", [this] { changePassword(); }, this);
    changePasswordRow_->setObjectName(QStringLiteral("changePasswordRow"));
    firstLine_ = line(this);
    cancellationRow_ = row(
        "Log_off", [this] { cancellation(); }, this);
    cancellationRow_->setObjectName(QStringLiteral("cancellationRow"));
    secondLine_ = line(this);
    logoutButton_ = VXButton::buttonWithTitle(
        VXLocalized("Log_out"), VXFont::systemFont(14, QFont::Medium), VXColor::colorWithHex(0xFFFFFF),
        VXColor::colorWithHex(0xF04E4E), VXColor::colorWithHex(0xF04E4E, 0.8f), [this](VXButton*) { logout(); }, this);
    logoutButton_->setObjectName(QStringLiteral("logoutButton"));
    logoutButton_->setRadius(2);
    layoutViews();
}

void VXAccountSecurityView::layoutViews()
{
    const int w = width();
    changePasswordRow_->setGeometry(0, 0, w, kRowHeight);
    firstLine_->setGeometry(kLineInset, kRowHeight, std::max(0, w - 2 * kLineInset), 1);
    cancellationRow_->setGeometry(0, kRowHeight + 1, w, kRowHeight);
    secondLine_->setGeometry(kLineInset, 2 * kRowHeight + 1, std::max(0, w - 2 * kLineInset), 1);
    logoutButton_->setGeometry(kLogoutLeft, 2 * kRowHeight + 2 + kLogoutTop, kLogoutWidth, kLogoutHeight);
}

void VXAccountSecurityView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void VXAccountSecurityView::signOut(SignOut kind)
{
    // Found before anything goes: this view's page, and the stack that shows it.
    VXAccountPageStack* stack = VXAccountPageStack::stackForView(this);
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    if (kind == SignOut::AccountDeleted) {
        record.setAccount(QString());
        record.setEmail(QString());
        record.setMobile(QString());
    }
    VXDevicePersonInfo::attempDealloc();
    VX_LOG_INFO("signed out (%s)", kind == SignOut::Logout            ? "log-out"
                                   : kind == SignOut::PasswordChanged ? "password changed"
                                                                      : "account deleted");
    if (stack == nullptr) {
        return;
    }
    if (kind == SignOut::Logout) {
        stack->popCurrentViewControllerThenPushViewController(stack->makeLoginWindow());
    } else {
        stack->popAllChildViewControllers();
        stack->pushViewController(stack->makeLoginWindow());
    }
}

void VXAccountSecurityView::changePassword()
{
    QPointer<VXAccountSecurityView> self(this);
    VXChangePswPopUpView::show([self] {
        auto* tip = new VXTipPopUpView;
        tip->setQuitBlock([self, tip] {
            tip->close();
            if (self) {
                self->signOut(SignOut::PasswordChanged);
            }
        });
        tip->showWithTip(VXLocalized("Password_changed_successfully"),
                         VXImage::imageNamed(QStringLiteral("tip_succeed")));
    });
}

void VXAccountSecurityView::cancellation()
{
    auto* content = new QWidget;
    content->resize(440, 140);
    QLabel* warning = warningLabel(VXLocalized("Logoff_Tip_1"), VXFont::systemFont(16, QFont::Medium), 0.85f, content);
    warning->setGeometry(0, 24, 440, warning->sizeHint().height());
    QLabel* detail = warningLabel(VXLocalized("Logoff_Tip_2"), VXFont::systemFont(14), 0.65f, content);
    detail->setGeometry((440 - 360) / 2, 24 + 28, 360, 90);

    auto* popUp = new VXConfirmPopUpView;
    popUp->setBottomLineHidden(true);
    popUp->confirmButton()->setNormalTitle(VXLocalized("Continue"));
    popUp->confirmButton()->setButtonTitle(VXLocalized("Continue"));
    QPointer<VXConfirmPopUpView> weakPopUp(popUp);
    QPointer<VXAccountSecurityView> self(this);
    popUp->setConfirmBlock([weakPopUp, self] {
        if (weakPopUp) {
            weakPopUp->close();
        }
        VXCancellationPopView::show([self] {
            if (self) {
                self->signOut(SignOut::AccountDeleted);
            }
        });
    });
    popUp->showWithContentView(content, QSizeF(440, 140));
}

void VXAccountSecurityView::logout()
{
    logoutButton_->setEnabled(false);
    auto* alert = new VXMirraAlertView(QSizeF(400, 232), VXLocalized("Notice"), VXLocalized("Logout_Tip"));
    alert->setObjectName(QStringLiteral("logoutAlert"));
    QPointer<VXAccountSecurityView> self(this);
    alert->setCancleBlock([self] {
        if (self) {
            self->logoutButton_->setEnabled(true);
        }
    });
    alert->setConfirmBlock([self] {
        if (self) {
            self->logoutButton_->setEnabled(true);
            self->sendLogout();
        }
    });
    alert->show();
}

void VXAccountSecurityView::sendLogout()
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    const QString userId = record.userId().isNull() ? QStringLiteral("") : record.userId();
    const QString token = record.token().isNull() ? QStringLiteral("") : record.token();
    VXProgressHUD::showHUDAddedTo(this, true);
    QPointer<VXAccountSecurityView> self(this);
    VXBusiness::shared().logout(
        userId, token,
        [self](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (!self) {
                return;
            }
            VXProgressHUD::hideHUDForView(self, true);
            const int code = envelope.isObject() ? VXError::getErrorCode(envelope.object()) : VXError::kMissingCode;
            if (code == VXBusiness::kSuccessCode) {
                self->signOut(SignOut::Logout);
                return;
            }
            VX_LOG_INFO("log-out refused: code %d", code);
            VXToast::sheetWithTitle(VXLocalized("UnableChangeSettings"));
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("log-out failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            if (self) {
                VXProgressHUD::hideHUDForView(self, false);
            }
            // Still signed in: the user may try again.
            VXToast::sheetWithTitle(VXLocalized("NetworkAbnormalTips"));
        });
}
