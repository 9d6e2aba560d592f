/*
 * Hosts the account pages in a stacked widget and switches between them by index. The constructor
 * builds them all from the same services, and setSelectedIndex() first gives the target page its
 * return tab and then shows it. The typed accessors rely on the order in which the pages were put
 * into the list.
 */
#include "account/legacy/VXUserController.h"

#include "account/legacy/VXLogInController.h"
#include "account/legacy/VXPersonalController.h"
#include "account/legacy/VXRegisteredController.h"
#include "account/legacy/VXResetPwdController.h"

#include <QStackedWidget>

VXUserController::VXUserController(VXLegacyAccountServices services, QWidget* parent) : VXBaseViewController(parent)
{
    setObjectName(QStringLiteral("legacyUserPage"));
    resize(VXLegacyAccountPage::kViewWidth, VXLegacyAccountPage::kViewHeight);
    tabView_ = new QStackedWidget(this);
    tabView_->setObjectName(QStringLiteral("legacyTabView"));
    tabView_->setGeometry(rect());
    // The order must match the page numbers of VXLegacyAccountPage: the accessors below cast by
    // position without a check, so a swapped pair would yield a pointer of the wrong type.
    controllers_ = {new VXLogInController(services), new VXRegisteredController(services),
                    new VXResetPwdController(services), new VXPersonalController(services)};
    for (QWidget* controller : controllers_) {
        // addWidget() makes the stack the parent of the page, so the pages are deleted with it.
        tabView_->addWidget(controller);
    }
    tabView_->setCurrentIndex(0);
}

void VXUserController::setSelectedIndex(int index)
{
    if (index < 0 || index >= kPageCount) {
        return;
    }
    selectedIndex_ = index;
    if (auto* taking = dynamic_cast<VXFromTabIndexTaking*>(controllers_.at(index));
        taking != nullptr && (index == VXLegacyAccountPage::LoginPage || index == VXLegacyAccountPage::PersonalPage)) {
        // Handed over before the switch, so the page already knows its return tab when it is
        // shown.
        taking->setFromTabIndex(fromTabIndex_);
    }
    tabView_->setCurrentIndex(index);
}

VXLogInController* VXUserController::loginPage() const
{
    return static_cast<VXLogInController*>(controllers_.at(VXLegacyAccountPage::LoginPage));
}

VXRegisteredController* VXUserController::registrationPage() const
{
    return static_cast<VXRegisteredController*>(controllers_.at(VXLegacyAccountPage::RegistrationPage));
}

VXResetPwdController* VXUserController::resetPage() const
{
    return static_cast<VXResetPwdController*>(controllers_.at(VXLegacyAccountPage::ResetPage));
}

VXPersonalController* VXUserController::personalPage() const
{
    return static_cast<VXPersonalController*>(controllers_.at(VXLegacyAccountPage::PersonalPage));
}

void VXUserController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    tabView_->setGeometry(rect());
}
