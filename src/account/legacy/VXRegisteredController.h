#pragma once

#include "account/legacy/VXLegacyCodePage.h"

// Page 1 of the earlier account pages: registers an account (an e-mail address or a phone number
// without calling code) with a verification code and a password. A registration answered with 200
// returns to the login page; nothing of the new account is stored here.
//
// Threads: main thread only.
class VXRegisteredController : public VXLegacyCodePage {
    Q_OBJECT
public:
    static inline constexpr char kRegisterCodeTime[] = "RegisterCodeTime";
    static constexpr int kPanelHeight = 310;

    explicit VXRegisteredController(VXLegacyAccountServices services = {}, QWidget* parent = nullptr);

    void registered();
};
