#pragma once

#include "account/login/VXTesselLoginActionProtocol.h"
#include "account/login/VXTesselMobileInputView.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXWeakDelegate.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

class VXResendCountdown;

// The registration form of the login window; with isResetPwd() the same form sets a new password
// for an existing account (VXTesselResetPwdView). The mode changes the tab titles, the commit and
// back texts, the purpose of the code request and the request sent; nothing else.
//
// In the phone region (the cloud session's region flag, read when the form is built and at every
// tab selection) the form has a phone tab (0) and an e-mail tab (1); elsewhere only e-mail. A tab
// change empties the code and both passwords and clears all five tips; the account entries keep
// their text.
//
// Submit runs the four checks (account, password rule, code present, repeat equal) independently
// and refreshes all four tips; while one stands nothing is sent. Then the agreement box must be
// ticked (a toast says so otherwise), and the progress overlay covers the panel while the action
// delegate sends. Success returns to the login form and rebuilds this form empty; a refusal or no
// reply keeps the entries.
//
// The send-code countdown belongs to the account kind it was started on: clicks on that kind are
// ignored while it runs, the other kind may ask at once (which restarts the count for that kind),
// and while the other kind is shown the button reads "SendVerificationCode".
//
// Threads: main thread only; replies arrive there too.
class VXTesselRegisterView : public VXTesselBaseView, public VXMirraTitleTabbarDelegate {
    Q_OBJECT
public:
    enum AccountKind : int { Phone = 0, Email = 1 };
    static constexpr int kTabbarTop = 10;
    static constexpr int kTabbarHeight = 56;
    static constexpr int kCommitHeight = 36;

    explicit VXTesselRegisterView(QWidget* parent = nullptr);
    ~VXTesselRegisterView() override;

    // Set before customLoadViews().
    bool isResetPwd() const { return isResetPwd_; }
    void setIsResetPwd(bool on) { isResetPwd_ = on; }
    VXTesselLoginProtocol* delegate() const { return delegate_.get(); }
    void setDelegate(VXTesselLoginProtocol* delegate) { delegate_.set(delegate); }
    VXTesselLoginActionProtocol* actionDelegate() const { return actionDelegate_.get(); }
    void setActionDelegate(VXTesselLoginActionProtocol* delegate) { actionDelegate_.set(delegate); }

    // Builds the form from scratch on tab 0, entries empty, box unticked, no countdown.
    void customLoadViews();

    void registerBtnClick();
    void getCodeBtnClick();
    void getRegCodeFinished();
    void privacyBtnCheckBoxClick();
    void backBtnClick();
    void privacyBtnClick();
    void serviceBtnClick();
    void titleTabBarSelectedIndex(int index) override;
    // A click on a link of the agreement text.
    void textViewClickedOnLink(const QString& link);

    int currentIndex() const { return currentIndex_; }
    int getCodeIndex() const { return getCodeIndex_; }
    bool isAgreeProtocol() const { return isAgreeProtocol_; }
    int reGetCodeTimeInterval() const;

    VXMirraTitleTabbar* tabbar() const { return tabbar_.data(); }
    VXTesselTextField* accountValueField() const { return accountValueField_.data(); }
    VXTesselMobileInputView* mobileValueField() const { return mobileValueField_.data(); }
    VXTesselTextField* mobileCodeValueField() const { return mobileCodeValueField_.data(); }
    VXTesselTextField* passwordValueField() const { return passwordValueField_.data(); }
    VXTesselTextField* rePasswordValueField() const { return rePasswordValueField_.data(); }
    VXTesselImgTextButton* getCodeBtn() const { return getCodeBtn_.data(); }
    VXCommitButton* commitButton() const { return commitButton_.data(); }
    QCheckBox* checkBox() const { return checkBox_.data(); }
    QLabel* termsText() const { return termsText_.data(); }
    VXButton* backButton() const { return backButton_.data(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool phoneShown() const;
    QString account() const;
    QString cname() const;
    void showAccountTip(const QString& message);
    void showCountdown(int secondsLeft);
    void layoutViews();
    template <typename Operation>
    void tellDelegate(Operation operation);

    bool isResetPwd_ = false;
    bool isAgreeProtocol_ = false;
    int currentIndex_ = Phone;
    int getCodeIndex_ = Phone;
    VXWeakDelegate<VXTesselLoginProtocol> delegate_;
    VXWeakDelegate<VXTesselLoginActionProtocol> actionDelegate_;
    VXResendCountdown* countdown_ = nullptr;

    QPointer<VXMirraTitleTabbar> tabbar_;
    QPointer<VXTesselTextField> accountValueField_;
    QPointer<VXTesselMobileInputView> mobileValueField_;
    QPointer<VXTesselTextField> mobileCodeValueField_;
    QPointer<VXTesselImgTextButton> getCodeBtn_;
    QPointer<VXTesselTextField> passwordValueField_;
    QPointer<VXTesselTextField> rePasswordValueField_;
    QPointer<VXCommitButton> commitButton_;
    QPointer<QCheckBox> checkBox_;
    QPointer<QLabel> termsText_;
    QPointer<VXButton> backButton_;
};
