#pragma once

#include "widgets/account/TesselTextField.h"

// The secure variant: the typed characters are not shown.
class TesselPwdTextField : public TesselTextField {
    Q_OBJECT
public:
    explicit TesselPwdTextField(QWidget* parent = nullptr);
};
