#include "account/login/VXTesselResetPwdView.h"

VXTesselResetPwdView::VXTesselResetPwdView(QWidget* parent) : VXTesselRegisterView(parent)
{
    // Before the form is built: the mode picks its texts.
    setIsResetPwd(true);
}
