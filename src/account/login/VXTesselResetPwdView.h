#pragma once

#include "account/login/VXTesselRegisterView.h"

// The registration form in password-reset mode: a new password for an account that exists.
//
// Threads: main thread only.
class VXTesselResetPwdView : public VXTesselRegisterView {
    Q_OBJECT
public:
    explicit VXTesselResetPwdView(QWidget* parent = nullptr);
};
