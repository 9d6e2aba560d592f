#pragma once

#include "account/legacy/VXLegacyAccountPage.h"

class TesselTextField;
class VXButton;
class VXCommitButton;

// Page 0 of the earlier account pages: signs in with an account (digits of any length or an e-mail
// address, without calling code) and a password, and leads to registration and password reset.
//
// The stored account is filled in once, when the page is built. Login checks the entries in order
// and toasts the first failure; otherwise it sends the account and password as typed with the
// empty token. A reply with code 200 stores, in this order, the typed account, the typed password
// (in the keyring, for the automatic log-in), the token, the user id and the nickname of the reply
// (a value missing from the reply removes the stored one) and shows the personal page; other codes
// show the service's message for the code, no reply "NetworkAbnormalTips". Nothing is logged.
//
// Back returns the home controller to `fromTabIndex` and resets it to 0.
//
// Threads: main thread only.
class VXLogInController : public VXLegacyAccountPage, public VXFromTabIndexTaking {
    Q_OBJECT
public:
    static constexpr int kPanelHeight = 310;

    explicit VXLogInController(VXLegacyAccountServices services = {}, QWidget* parent = nullptr);

    std::int64_t fromTabIndex() const override { return fromTabIndex_; }
    void setFromTabIndex(std::int64_t index) override { fromTabIndex_ = index; }

    TesselTextField* accountValueField() const { return accountValueField_; }
    TesselTextField* passwordValueField() const { return passwordValueField_; }
    VXCommitButton* loginButton() const { return loginButton_; }
    VXButton* forgotButton() const { return forgotButton_; }
    VXButton* newAccountButton() const { return newAccountButton_; }

    void leftPressed() override;
    void rightPressed() override;
    void login();
    void forgotPsw();
    void getAccount();

private:
    std::int64_t fromTabIndex_ = 0;
    TesselTextField* accountValueField_ = nullptr;
    TesselTextField* passwordValueField_ = nullptr;
    VXCommitButton* loginButton_ = nullptr;
    VXButton* forgotButton_ = nullptr;
    VXButton* newAccountButton_ = nullptr;
};
