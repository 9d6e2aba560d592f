/*
 * Builds the password reset page: the inherited entries, plus a second password entry placed below
 * them. The button runs reset(), which checks all four texts and hands submit() the request.
 */
#include "account/legacy/VXResetPwdController.h"

#include "account/legacy/VXLegacyAccountChecks.h"
#include "widgets/account/TesselTextField.h"

namespace {
constexpr int kRowGap = 40;
}

VXResetPwdController::VXResetPwdController(VXLegacyAccountServices services, QWidget* parent)
    : VXLegacyCodePage(
          std::move(services),
          Texts{"ResetBtn", "ResetAccountPasswordByEmail", "PleaseEnterNewPassword", "ResetBtn", kRetsetCodeTime},
          kPanelHeight, parent)
{
    setObjectName(QStringLiteral("resetPage"));
    const QRect passwordUnderline = buildEntries();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A password field with
    // top 100 and height 30 has bottom 129, so this entry starts at 170.
    const QRect repeatFrame(passwordUnderline.left(), pswTextField()->geometry().bottom() + 1 + kRowGap,
                            passwordUnderline.width(), kEntryHeight);
    pwsAgTextField_ = addEntry("PleaseEnterNewPasswordAgain", true, repeatFrame);
    pwsAgTextField_->setObjectName(QStringLiteral("pwsAgTextField"));
    buildActionButton(QRect(repeatFrame.left(), repeatFrame.bottom() + 2, repeatFrame.width(), 1), [this] { reset(); });
}

void VXResetPwdController::viewWillAppear()
{
    VXLegacyCodePage::viewWillAppear();
    // This entry belongs to this page alone, so the base class cannot reach it and it is emptied
    // here.
    pwsAgTextField_->setText(QString());
}

void VXResetPwdController::reset()
{
    const QString account = accountValueField()->text();
    const QString password = pswTextField()->text();
    const QString code = codeValueField()->text();
    // The repeated password serves the check only; the request carries the first one.
    submit(VXLegacyAccountChecks::resetCheck(account, password, code, pwsAgTextField_->text()),
           [this, account, password, code](VXBusiness::Success success, VXBusiness::Failure failure) {
               services().endpoints().forgotPassword(account, password, code, std::move(success), std::move(failure));
           });
}
