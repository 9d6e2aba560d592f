#pragma once

#include "widgets/modal/VXConfirmPopUpView.h"

#include <QPointer>

#include <functional>

class VXTesselTextField;

// The change-password dialog: the current password and the new one twice. OK first checks the two
// new entries against each other (an empty new entry, a repeat that differs, which is told under the
// new entry, and an empty repeat, all at once); when they match, the first failing of: current
// empty, new empty, new outside 6 to 20 UTF-16 units, new with a blank. Then the change goes to the
// account service with the repeat text as the new password. On 200 the dialog closes and the
// completion runs on the next turn of the main loop; a refusal (its code's text, else
// "PasswordError") or no reply keeps the dialog open with its entries.
//
// Threads: main thread only; replies arrive there too.
class VXChangePswPopUpView : public VXConfirmPopUpView {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 432;
    static constexpr int kMargin = 28;

    // Opens a dialog; `successBlock` runs after a confirmed change, once the dialog has gone.
    static VXChangePswPopUpView* show(std::function<void()> successBlock);

    VXTesselTextField* oldPasswordEditLine() const { return oldPasswordEditLine_; }
    VXTesselTextField* passwordEditLine() const { return passwordEditLine_; }
    VXTesselTextField* passwordAgainEditLine() const { return passwordAgainEditLine_; }

    void customTextEndChange();
    void changePassWord(const QString& account, const QString& oldPassword, const QString& newPassword);
    void confirmAction() override;

private:
    explicit VXChangePswPopUpView(std::function<void()> successBlock);
    void loadContentView();

    std::function<void()> successBlock_;
    VXTesselTextField* oldPasswordEditLine_ = nullptr;
    VXTesselTextField* passwordEditLine_ = nullptr;
    VXTesselTextField* passwordAgainEditLine_ = nullptr;
};
