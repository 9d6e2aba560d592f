#pragma once

#include <QPointer>
#include <QWidget>

class VXButton;

// The second view of the personal page: change the password, delete the account, log out. Each
// action, once the account service has accepted it, signs the user out and has the account tab's
// page stack show a new login window:
// - log out: the record is cleared (token, password, avatar, country; the keyring items go too),
//   then the personal page is replaced by a login window;
// - password changed: after the success notice is dismissed, the record is cleared, every page
//   popped and a login window pushed;
// - account deleted: the stored account, e-mail address and mobile number go first, then as for a
//   password change.
// The log-out asks for confirmation first (its button is disabled while the alert shows) and signs
// out locally only after the service answered 200; a refusal or no reply tells the user, who stays
// signed in and may try again.
//
// Threads: main thread only; replies arrive there too.
class VXAccountSecurityView : public QWidget {
    Q_OBJECT
public:
    enum class SignOut { Logout, PasswordChanged, AccountDeleted };
    static constexpr int kRowHeight = 52;
    static constexpr int kLineInset = 28;

    explicit VXAccountSecurityView(QWidget* parent = nullptr);

    void changePassword();
    void cancellation();
    void logout();
    // Clears the record for `kind` and replaces the page on the stack by a login window.
    void signOut(SignOut kind);

    VXButton* changePasswordRow() const { return changePasswordRow_; }
    VXButton* cancellationRow() const { return cancellationRow_; }
    VXButton* logoutButton() const { return logoutButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadViews();
    void layoutViews();
    void sendLogout();

    VXButton* changePasswordRow_ = nullptr;
    QWidget* firstLine_ = nullptr;
    VXButton* cancellationRow_ = nullptr;
    QWidget* secondLine_ = nullptr;
    VXButton* logoutButton_ = nullptr;
};
