/*
 * Finds the page stack around a view by taking the page that shows it and then that page's parent
 * controller; a parent of another kind gives nullptr.
 */
#include "account/login/VXAccountPageStack.h"

#include "widgets/account/VXMirraViewUtility.h"

VXAccountPageStack* VXAccountPageStack::stackForView(QWidget* view)
{
    QWidget* page = VXMirraViewUtility::getCurrentViewControllerByView(view);
    return dynamic_cast<VXAccountPageStack*>(VXMirraViewUtility::parentViewController(page));
}
