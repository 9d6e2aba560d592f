#pragma once

#include "widgets/modal/VXConfirmPopUpView.h"

#include <functional>

class QLabel;
class VXResendCountdown;
class VXTesselImgTextButton;
class VXTesselTextField;

// The account-deletion dialog: the stored account (read-only), a verification code sent to it and
// the password. OK refuses a code of fewer than 2 characters and a password against the password
// rule, both tips at once; otherwise the deletion goes to the account service. On 200 it tells the
// user, closes, and the completion runs on the next turn of the main loop; a refusal shows the
// code's text (or a general failure), no reply "NetworkAbnormalTips", and the dialog stays open.
//
// The send-code button checks the account with the login rules (a toast, nothing sent, when it
// breaks them); after a code was sent it counts 60 s down and ignores clicks meanwhile.
//
// Threads: main thread only; replies arrive there too.
class VXCancellationPopView : public VXConfirmPopUpView {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 432;
    static constexpr int kMargin = 28;
    static constexpr int kMinimumCodeLength = 2;

    // Opens a dialog; `cancellationBlock` runs after a confirmed deletion, once the dialog has gone.
    static VXCancellationPopView* show(std::function<void()> cancellationBlock);

    QLabel* accountEditLine() const { return accountEditLine_; }
    VXTesselTextField* verifyEditLine() const { return verifyEditLine_; }
    VXTesselTextField* passwordEditLine() const { return passwordEditLine_; }
    VXTesselImgTextButton* getCodeBtn() const { return getCodeBtn_; }
    int reGetCodeTimeInterval() const;

    void getCodeBtnClick();
    void getRegCodeFinished();
    void confirmAction() override;

private:
    explicit VXCancellationPopView(std::function<void()> cancellationBlock);
    void loadContentView();
    void showCountdown(int secondsLeft);

    std::function<void()> cancellationBlock_;
    VXResendCountdown* countdown_ = nullptr;
    QLabel* accountEditLine_ = nullptr;
    VXTesselTextField* verifyEditLine_ = nullptr;
    VXTesselTextField* passwordEditLine_ = nullptr;
    VXTesselImgTextButton* getCodeBtn_ = nullptr;
};
