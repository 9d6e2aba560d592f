#pragma once

#include "account/login/VXTesselLoginActionProtocol.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/base/VXWeakDelegate.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include <cstdint>

class VXResendCountdown;
class VXTesselMobileInputView;
class VXTesselTextField;

// The sign-in form of the login window, in two kinds:
// - the password form (login type 0, also 1): an e-mail tab and, in the phone region (the region
//   flag of the cloud session when the form is built), a phone tab; account and password;
// - the code form (login type 2): a phone number and a one-time code sent by the service.
//
// Login checks every entry at once and shows every message under its entry; while one stands
// nothing is sent. Otherwise the progress overlay covers the window's panel and the action
// delegate signs in. On success the form becomes a success screen that counts 3, 2, 1 and then asks
// the window to finish and the account tab's page stack to replace the window by the personal
// page; the calling code used is stored as the user's. When the keyring could not keep the sign-in,
// the success screen says so.
//
// The send-code button of the code form asks for a code for an existing account; after it was sent
// a 60 s countdown runs on the button (clicks ignored meanwhile), ending on "Retry".
//
// Building a form stores "no automatic log-in" and shows the box unticked. Replies that arrive
// after the form has gone do nothing.
//
// Threads: main thread only.
class VXTesselLoginView : public VXTesselBaseView, public VXMirraTitleTabbarDelegate {
    Q_OBJECT
public:
    enum LoginType : unsigned { PasswordForm = 0, CodeForm = 2 };
    static constexpr std::int64_t kCloseDelayMs = 3000;
    static constexpr int kTabbarHeight = 52;
    static constexpr int kLoginButtonHeight = 36;

    // Builds the password form.
    explicit VXTesselLoginView(QWidget* parent = nullptr);
    ~VXTesselLoginView() override;

    unsigned loginType() const { return loginType_; }
    // Takes effect at the next loadViews().
    void setLoginType(unsigned type) { loginType_ = type; }
    VXTesselLoginProtocol* delegate() const { return delegate_.get(); }
    void setDelegate(VXTesselLoginProtocol* delegate) { delegate_.set(delegate); }
    VXTesselLoginActionProtocol* actionDelegate() const { return actionDelegate_.get(); }
    void setActionDelegate(VXTesselLoginActionProtocol* delegate) { actionDelegate_.set(delegate); }

    // Builds the form of the current login type from scratch.
    void loadViews();
    void loadSuccessViews();

    void loginBtnClick();
    void getCodeBtnClick();
    void getRegCodeFinished();
    void autoLoginClick();
    void forgetPwdBtnClick();
    void gotoRegisterBtnClick();
    void mobildeCodeLoginBtnClick();
    void backBtnClick();
    void privacyBtnClick();
    void serviceBtnClick();
    void titleTabBarSelectedIndex(int index) override;
    // A click on a link of the terms sentence.
    void textViewClickedOnLink(const QString& link);

    VXMirraTitleTabbar* tabbar() const { return tabbar_.data(); }
    VXTesselTextField* accountValueField() const { return accountValueField_.data(); }
    VXTesselMobileInputView* mobileValueField() const { return mobileValueField_.data(); }
    VXTesselTextField* passwordValueField() const { return passwordValueField_.data(); }
    VXTesselTextField* mobileCodeValueField() const { return mobileCodeValueField_.data(); }
    VXTesselImgTextButton* getCodeBtn() const { return getCodeBtn_.data(); }
    VXCommitButton* loginButton() const { return loginButton_.data(); }
    QCheckBox* autoLoginBox() const { return autoLoginBox_.data(); }
    QLabel* termsText() const { return termsText_.data(); }
    VXButton* registerButton() const { return registerButton_.data(); }
    VXTesselImgTextButton* forgetPwdButton() const { return forgetPwdButton_.data(); }
    VXTesselImgTextButton* mobildeCodeLoginBtn() const { return mobildeCodeLoginBtn_.data(); }
    QWidget* mobileCodeLineView() const { return mobileCodeLineView_.data(); }
    VXTesselImgTextButton* backButton() const { return backButton_.data(); }
    VXTesselTextField* successLabel() const { return successLabel_.data(); }
    QLabel* keyringNotice() const { return keyringNotice_.data(); }
    int reGetCodeTimeInterval() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();
    void layoutBottomRow();
    void layoutSuccessViews();
    void finishAfterSuccess();
    void showCountdown(int secondsLeft);
    template <typename Operation>
    void tellDelegate(Operation operation);

    unsigned loginType_ = PasswordForm;
    VXWeakDelegate<VXTesselLoginProtocol> delegate_;
    VXWeakDelegate<VXTesselLoginActionProtocol> actionDelegate_;
    VXResendCountdown* countdown_ = nullptr;
    bool autoLogin_ = false;

    QPointer<VXMirraTitleTabbar> tabbar_;
    QPointer<VXTesselImgTextButton> backButton_;
    QPointer<VXTesselTextField> accountValueField_;
    QPointer<VXTesselMobileInputView> mobileValueField_;
    QPointer<VXTesselTextField> passwordValueField_;
    QPointer<VXTesselTextField> mobileCodeValueField_;
    QPointer<VXTesselImgTextButton> getCodeBtn_;
    QPointer<VXCommitButton> loginButton_;
    QPointer<QCheckBox> autoLoginBox_;
    QPointer<QLabel> termsText_;
    QPointer<VXButton> registerButton_;
    QPointer<VXTesselImgTextButton> forgetPwdButton_;
    QPointer<VXTesselImgTextButton> mobildeCodeLoginBtn_;
    QPointer<QWidget> mobileCodeLineView_;
    QPointer<QWidget> successView_;
    QPointer<QWidget> successImage_;
    QPointer<VXTesselTextField> successLabel_;
    QPointer<QLabel> keyringNotice_;
};
