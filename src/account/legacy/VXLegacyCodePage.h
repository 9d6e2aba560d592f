#pragma once

#include "account/legacy/VXLegacyAccountPage.h"

#include <cstdint>

class TesselTextField;
class VXButton;
class VXCommitButton;

namespace platform {
class ClockTimer;
}

// The registration and password-reset pages: an account entry, a verification-code entry beside a
// send-code button, a password entry (the reset page adds its repeat) and the page's action button
// on the dark panel. Every appearance empties the entries.
//
// Send-code with a typed account starts the 60-second resend countdown at once, before any reply,
// and writes its start (seconds since 1970) to the page's user default; then the code request runs.
// The countdown keeps going after a refusal, a failed request and while the page is hidden; the
// button, disabled meanwhile, shows "(59)" down to "(1)" and then its own title again.
//
// The action checks the entries in the page's order and toasts the first failure; otherwise it
// sends, and a reply with code 200 returns to the login page without a message. Other codes show
// the service's message for the code, no reply "NetworkAbnormalTips". Nothing here logs an entry.
//
// Threads: main thread only.
class VXLegacyCodePage : public VXLegacyAccountPage {
    Q_OBJECT
public:
    static constexpr std::int64_t kCountdownSeconds = 60;
    static constexpr std::int64_t kTickMs = 1000;
    static inline constexpr char kCountdownFormat[] = "(%1)";

    TesselTextField* accountValueField() const { return accountValueField_; }
    TesselTextField* codeValueField() const { return codeValueField_; }
    TesselTextField* pswTextField() const { return pswTextField_; }
    VXButton* codeBtn() const { return codeBtn_; }
    VXCommitButton* actionButton() const { return actionButton_; }
    std::int64_t count() const { return count_; }
    bool isCounting() const;

    // Empties the entries; runs each time the page is about to be shown.
    virtual void viewWillAppear();
    void leftPressed() override;
    void rightPressed() override;
    void getCode();

protected:
    struct Texts {
        const char* title;
        const char* welcome;
        const char* passwordPlaceholder;
        const char* action;
        const char* countdownDefault;
    };
    VXLegacyCodePage(VXLegacyAccountServices services, Texts texts, int panelHeight, QWidget* parent);

    // Builds the entries down to the password's underline; returns that underline's frame.
    QRect buildEntries();
    // The action button 60 below `lastUnderline`.
    void buildActionButton(const QRect& lastUnderline, std::function<void()> action);
    // Checks, then sends through `send`; `failedCheck` is the key of the first failed check or nullptr.
    void submit(const char* failedCheck, const std::function<void(VXBusiness::Success, VXBusiness::Failure)>& send);

    void showEvent(QShowEvent* event) override;

private:
    void startTimer();
    void reciprocal(std::int64_t seconds);
    void onTimer();
    void stopTimer();

    Texts texts_;
    TesselTextField* accountValueField_ = nullptr;
    TesselTextField* codeValueField_ = nullptr;
    TesselTextField* pswTextField_ = nullptr;
    VXButton* codeBtn_ = nullptr;
    VXCommitButton* actionButton_ = nullptr;
    platform::ClockTimer* timer_ = nullptr;
    std::int64_t count_ = 0;
};
