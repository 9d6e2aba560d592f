#include "account/user/VXChangePswPopUpView.h"

#include "account/login/VXTesselLoginViewModel.h"
#include "account/user/VXAccountDialogParts.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

namespace {

constexpr int kFirstGap = 16;
constexpr int kCaptionGap = 24;
constexpr int kEntryGap = 8;
constexpr int kBottomGap = 32;

} // namespace

VXChangePswPopUpView::VXChangePswPopUpView(std::function<void()> successBlock) : successBlock_(std::move(successBlock))
{
}

VXChangePswPopUpView* VXChangePswPopUpView::show(std::function<void()> successBlock)
{
    auto* dialog = new VXChangePswPopUpView(std::move(successBlock));
    dialog->loadContentView();
    return dialog;
}

void VXChangePswPopUpView::loadContentView()
{
    setTitle(VXLocalized("ChangePassword"));
    VXAccountDialogParts::Column column(kContentWidth, kMargin);
    const QColor captionColor = VXColor::colorWithHex(0x282D30);
    const QFont captionFont = VXFont::systemFont(14);
    auto passwordEntry = [&column](const char* placeholder) {
        return column.entry(placeholder, VXTesselTextField::Password, 1, 1, nullptr, kEntryGap);
    };
    column.caption("Originalpassword", kFirstGap, captionColor, captionFont);
    oldPasswordEditLine_ = passwordEntry("PleaseEnterTheOriginalPassword");
    column.caption("NewPassword", kCaptionGap, captionColor, captionFont);
    passwordEditLine_ = passwordEntry("PleaseEnterNewPassword");
    column.caption("NewPassword", kCaptionGap, captionColor, captionFont);
    passwordAgainEditLine_ = passwordEntry("PleaseEnterNewPasswordAgain");
    oldPasswordEditLine_->setObjectName(QStringLiteral("oldPasswordEditLine"));
    passwordEditLine_->setObjectName(QStringLiteral("passwordEditLine"));
    passwordAgainEditLine_->setObjectName(QStringLiteral("passwordAgainEditLine"));
    QWidget* content = column.finish(kBottomGap);
    // At the column's own size, given before the card lays the content out.
    showWithContentView(content, QSizeF(content->size()));
}

void VXChangePswPopUpView::customTextEndChange()
{
    const QString newPassword = passwordEditLine_->stringValue();
    const QString repeat = passwordAgainEditLine_->stringValue();
    if (newPassword.isEmpty()) {
        passwordEditLine_->showErrorViewWithText(VXLocalized("PleaseEnterNewPassword"));
    } else if (repeat != newPassword) {
        // Under the new password, where the user will retype.
        passwordEditLine_->showErrorViewWithText(VXLocalized("PasswordNotMatch"));
    }
    if (repeat.isEmpty()) {
        passwordAgainEditLine_->showErrorViewWithText(VXLocalized("PleaseEnterNewPasswordAgain"));
    }
}

void VXChangePswPopUpView::confirmAction()
{
    for (VXTesselTextField* field : {oldPasswordEditLine_, passwordEditLine_, passwordAgainEditLine_}) {
        field->showErrorViewWithText(QString());
    }
    customTextEndChange();
    if (passwordEditLine_->stringValue() != passwordAgainEditLine_->stringValue()) {
        return;
    }
    const QString account = VXDevicePersonInfo::sharedInstanced().account();
    changePassWord(account.isNull() ? QStringLiteral("") : account, oldPasswordEditLine_->stringValue(),
                   passwordAgainEditLine_->stringValue());
}

void VXChangePswPopUpView::changePassWord(const QString& account, const QString& oldPassword,
                                          const QString& newPassword)
{
    if (oldPassword.isEmpty()) {
        oldPasswordEditLine_->showErrorViewWithText(VXLocalized("PleaseEnterThePassword"));
        return;
    }
    if (newPassword.isEmpty()) {
        passwordEditLine_->showErrorViewWithText(VXLocalized("PleaseEnterNewPassword"));
        return;
    }
    const QString rule = VXTesselLoginViewModel::checkNewPwd(newPassword);
    if (!rule.isNull()) {
        passwordEditLine_->showErrorViewWithText(rule);
        return;
    }
    VXProgressHUD::showHUDAddedTo(this, true);
    QPointer<VXChangePswPopUpView> self(this);
    VXBusiness::shared().changePassword(
        account, oldPassword, newPassword,
        [self, block = successBlock_](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (self) {
                VXProgressHUD::hideHUDForView(self, false);
            }
            const int code = VXTesselLoginViewModel::replyCode(envelope);
            if (code == VXBusiness::kSuccessCode) {
                if (block) {
                    // After the dialog has gone.
                    platform::DispatchQueue::main().async(block);
                }
                if (self) {
                    self->close();
                }
                return;
            }
            VX_LOG_INFO("password change refused: code %d", code);
            VXToast::sheetWithTitle(VXTesselLoginViewModel::refusalText(code, "PasswordError"));
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("password change failed: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            if (self) {
                VXProgressHUD::hideHUDForView(self, false);
            }
            VXToast::sheetWithTitle(VXLocalized("NetworkAbnormalTips"));
        });
}
