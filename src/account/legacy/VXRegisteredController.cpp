/*
 * Builds the registration page on top of the shared code page. The constructor lays out the
 * inherited entries and ties the action button to registered(), which checks the typed values and
 * gives submit() the request to send.
 */
#include "account/legacy/VXRegisteredController.h"

#include "account/legacy/VXLegacyAccountChecks.h"
#include "widgets/account/TesselTextField.h"

VXRegisteredController::VXRegisteredController(VXLegacyAccountServices services, QWidget* parent)
    : VXLegacyCodePage(
          std::move(services),
          Texts{"Register", "WelcomeRegisterMember", "PleaseEnterThePassword", "Register", kRegisterCodeTime},
          kPanelHeight, parent)
{
    setObjectName(QStringLiteral("registeredPage"));
    buildActionButton(buildEntries(), [this] { registered(); });
}

void VXRegisteredController::registered()
{
    // The texts are copied here and captured by value, so the request carries the same values that
    // were checked, even if the fields change meanwhile.
    const QString account = accountValueField()->text();
    const QString password = pswTextField()->text();
    const QString code = codeValueField()->text();
    submit(VXLegacyAccountChecks::registrationCheck(account, password, code),
           [this, account, password, code](VXBusiness::Success success, VXBusiness::Failure failure) {
               services().endpoints().registerAccount(account, password, code, std::move(success), std::move(failure));
           });
}
