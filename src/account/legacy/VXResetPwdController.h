#pragma once

#include "account/legacy/VXLegacyCodePage.h"

// Page 2 of the earlier account pages: sets a new password, typed twice, for an account with a
// verification code. A reset answered with 200 returns to the login page (the account service then
// keeps the account and the new password for the automatic log-in); a refused one leaves them as
// they were.
//
// Threads: main thread only.
class VXResetPwdController : public VXLegacyCodePage {
    Q_OBJECT
public:
    static inline constexpr char kRetsetCodeTime[] = "RetsetCodeTime";
    static constexpr int kPanelHeight = 380;

    explicit VXResetPwdController(VXLegacyAccountServices services = {}, QWidget* parent = nullptr);

    TesselTextField* pwsAgTextField() const { return pwsAgTextField_; }

    void viewWillAppear() override;
    void reset();

private:
    TesselTextField* pwsAgTextField_ = nullptr;
};
