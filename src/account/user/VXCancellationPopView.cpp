#include "account/user/VXCancellationPopView.h"

#include "account/login/VXAccountFormParts.h"
#include "account/login/VXResendCountdown.h"
#include "account/login/VXTesselLoginViewModel.h"
#include "account/user/VXAccountDialogParts.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

#include <QLabel>
#include <QPointer>

namespace {

constexpr int kFirstGap = 16;
constexpr int kCaptionGap = 24;
constexpr int kEntryGap = 8;
constexpr int kBottomGap = 32;

} // namespace

VXCancellationPopView::VXCancellationPopView(std::function<void()> cancellationBlock)
    : cancellationBlock_(std::move(cancellationBlock))
{
    countdown_ = new VXResendCountdown(this);
    countdown_->setTickHandler([this](int secondsLeft) { showCountdown(secondsLeft); });
}

VXCancellationPopView* VXCancellationPopView::show(std::function<void()> cancellationBlock)
{
    auto* dialog = new VXCancellationPopView(std::move(cancellationBlock));
    dialog->loadContentView();
    return dialog;
}

int VXCancellationPopView::reGetCodeTimeInterval() const
{
    return countdown_->secondsLeft();
}

void VXCancellationPopView::loadContentView()
{
    setTitle(VXLocalized("Authentication_center"));
    VXAccountDialogParts::Column column(kContentWidth, kMargin);
    const QColor captionColor = VXColor::colorWithHex(0x000000, 0.85f);
    const QFont captionFont = VXFont::systemFont(14);

    column.caption("Current_account", kFirstGap, captionColor, captionFont);
    accountEditLine_ = new QLabel;
    accountEditLine_->setObjectName(QStringLiteral("accountEditLine"));
    // Stored text, shown as it is.
    accountEditLine_->setTextFormat(Qt::PlainText);
    accountEditLine_->setText(VXDevicePersonInfo::sharedInstanced().account());
    accountEditLine_->setAlignment(Qt::AlignCenter);
    accountEditLine_->setFont(VXFont::systemFont(14, QFont::Medium));
    accountEditLine_->setStyleSheet(
        QStringLiteral("QLabel { color: rgba(0, 0, 0, 89); border: 1px solid #DEE1E3; border-radius: 2px; }"));
    column.add(accountEditLine_, VXAccountDialogParts::kEntryHeight, kEntryGap);

    column.caption("VerificationCode", kCaptionGap, captionColor, captionFont);
    getCodeBtn_ = VXAccountFormParts::sendCodeButton([this] { getCodeBtnClick(); }, nullptr);
    verifyEditLine_ =
        column.entry("PleaseEnterVerificationCode", VXTesselTextField::Plain, 2, 1, getCodeBtn_, kEntryGap);
    verifyEditLine_->setObjectName(QStringLiteral("verifyEditLine"));
    verifyEditLine_->setShowRingType(true);
    VXAccountFormParts::place(verifyEditLine_, verifyEditLine_->geometry());

    column.caption("Password", kCaptionGap, captionColor, captionFont);
    passwordEditLine_ = column.entry("PleaseEnterThePassword", VXTesselTextField::Password, 2, 1, nullptr, kEntryGap);
    passwordEditLine_->setObjectName(QStringLiteral("passwordEditLine"));
    QWidget* content = column.finish(kBottomGap);
    // At the column's own size, given before the card lays the content out.
    showWithContentView(content, QSizeF(content->size()));
}

void VXCancellationPopView::getCodeBtnClick()
{
    if (countdown_->isRunning()) {
        return;
    }
    const QString account = accountEditLine_->text();
    const QString cname = VXDevicePersonInfo::sharedInstanced().cname();
    const QString message = VXTesselLoginViewModel::checkAccount(account, cname);
    if (!message.isNull()) {
        VXToast::sheetWithTitle(message);
        return;
    }
    QWidget* host = parentWidget();
    VXProgressHUD::showHUDAddedTo(host, true);
    QPointer<VXCancellationPopView> self(this);
    QPointer<QWidget> weakHost(host);
    VXBusiness::shared().getVerifyCode(
        account, cname.isNull() ? std::nullopt : std::optional<QString>(cname),
        [self, weakHost](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            VXProgressHUD::hideHUDForView(weakHost, false);
            const int code = VXTesselLoginViewModel::replyCode(envelope);
            if (code != VXBusiness::kSuccessCode) {
                VX_LOG_INFO("verification code for the deletion refused: code %d", code);
                VXToast::sheetWithTitle(VXTesselLoginViewModel::refusalText(code, "Get verification code failed"));
                return;
            }
            if (self) {
                self->getRegCodeFinished();
            }
            VXToast::sheetWithTitle(VXLocalized("VerificationCodeSent"));
        },
        [weakHost](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("verification code for the deletion failed: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            VXProgressHUD::hideHUDForView(weakHost, false);
            VXToast::sheetWithTitle(VXLocalized("NetworkAbnormalTips"));
        });
}

void VXCancellationPopView::getRegCodeFinished()
{
    if (!countdown_->isRunning()) {
        countdown_->start();
    }
}

void VXCancellationPopView::showCountdown(int secondsLeft)
{
    if (secondsLeft > 0) {
        VXResendCountdown::showCounting(getCodeBtn_, secondsLeft);
    } else {
        VXResendCountdown::showIdle(getCodeBtn_, "Retry");
    }
}

void VXCancellationPopView::confirmAction()
{
    const QString code = verifyEditLine_->stringValue();
    const QString password = passwordEditLine_->stringValue();
    const QString codeMessage =
        code.size() < kMinimumCodeLength ? VXLocalized("PleaseEnterVerificationCode") : QString();
    const QString passwordMessage = VXTesselLoginViewModel::checkNewPwd(password);
    verifyEditLine_->showErrorViewWithText(codeMessage);
    passwordEditLine_->showErrorViewWithText(passwordMessage);
    if (!codeMessage.isNull() || !passwordMessage.isNull()) {
        return;
    }
    QWidget* host = parentWidget();
    VXProgressHUD::showHUDAddedTo(host, true);
    QPointer<VXCancellationPopView> self(this);
    QPointer<QWidget> weakHost(host);
    VXBusiness::shared().deleteUserAccountByVerifyCode(
        code, password,
        [self, weakHost, block = cancellationBlock_](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            VXProgressHUD::hideHUDForView(weakHost, false);
            const int replyCode = VXTesselLoginViewModel::replyCode(envelope);
            if (replyCode != VXBusiness::kSuccessCode) {
                VX_LOG_INFO("account deletion refused: code %d", replyCode);
                VXToast::sheetWithTitle(VXTesselLoginViewModel::refusalText(replyCode, "LogoffFailedTip"));
                return;
            }
            VXToast::sheetWithTitle(VXLocalized("Logoff_Success_Tip"));
            if (block) {
                // After the dialog has gone.
                platform::DispatchQueue::main().async(block);
            }
            if (self) {
                self->close();
            }
        },
        [weakHost](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("account deletion failed: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            VXProgressHUD::hideHUDForView(weakHost, false);
            VXToast::sheetWithTitle(VXLocalized("NetworkAbnormalTips"));
        });
}
