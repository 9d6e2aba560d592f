#pragma once

#include "account/legacy/VXLegacyAccountPage.h"

class QLabel;
class VXButton;

// Page 3 of the earlier account pages: the signed-in user's avatar and account name, a back button
// and a log-out button.
//
// Every appearance reloads: with a stored user id the avatar address is asked of the account
// service and the picture loaded through the picture cache (the "avatar" image shows meanwhile,
// and stays when the address or the picture is unusable); a stored account name is shown as plain
// text.
//
// Log-out sends the service's log-out without waiting for it, at once removes the user id, the
// stored password and the token, and shows the login page. The avatar button asks for a picture
// file (png, jpeg, jpg or any other), refuses one that does not decode as a picture and uploads the
// rest; the button stays disabled and the overlay up until that ends. Without a stored user id
// nothing is sent.
//
// Threads: main thread only.
class VXPersonalController : public VXLegacyAccountPage, public VXFromTabIndexTaking {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 80;
    static constexpr int kAvatarTop = 100;
    static constexpr int kNameGap = 102;
    static constexpr int kQuitInset = 28;
    static inline constexpr char kAvatarImage[] = "avatar";

    explicit VXPersonalController(VXLegacyAccountServices services = {}, QWidget* parent = nullptr);

    std::int64_t fromTabIndex() const override { return fromTabIndex_; }
    void setFromTabIndex(std::int64_t index) override { fromTabIndex_ = index; }

    VXButton* imageBtn() const { return imageBtn_; }
    QLabel* nameTextField() const { return nameTextField_; }
    VXButton* quitButton() const { return quitButton_; }

    void viewWillAppear();
    void loadData();
    void leftPressed() override;
    void rightPressed() override;
    void buttonPressed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAvatarFrom(const QString& url);
    void uploadAvatar(const QString& path);
    void endAvatarChange(bool animated = false);

    std::int64_t fromTabIndex_ = 0;
    VXButton* imageBtn_ = nullptr;
    QLabel* nameTextField_ = nullptr;
    VXButton* quitButton_ = nullptr;
};
