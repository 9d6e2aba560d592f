/*
 * Switches the base field's echo mode to password; nothing else differs.
 */
#include "widgets/account/TesselPwdTextField.h"

TesselPwdTextField::TesselPwdTextField(QWidget* parent) : TesselTextField(parent)
{
    setEchoMode(QLineEdit::Password);
}
