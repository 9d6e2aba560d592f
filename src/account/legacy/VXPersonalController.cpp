/*
 * Shows the signed-in user and handles changing the avatar and logging out. Each appearance runs
 * loadData, which asks for the avatar's address; the address goes to showAvatarFrom, and the
 * loaded picture ends up on the avatar button. A press on that button starts a chain of file
 * choice, picture check and upload, and a successful upload runs loadData again. The chain
 * disables the button and raises the overlay at its start, and endAvatarChange undoes both.
 * Callbacks that may arrive after the page is gone hold a QPointer and then do nothing.
 */
#include "account/legacy/VXPersonalController.h"

#include "account/user/VXAvatarChange.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>

#include <cmath>

namespace {

constexpr int kSideInset = 28;
constexpr std::uint32_t kNameColor = 0x282D30;

// The button redraws its image from the per-state images on every state change: all of them show
// the avatar.
void setAvatar(VXButton* button, const QPixmap& picture)
{
    button->setNormalImage(picture);
    button->setSelectedImage(picture);
    button->setImage(picture);
}

} // namespace

VXPersonalController::VXPersonalController(VXLegacyAccountServices services, QWidget* parent)
    : VXLegacyAccountPage(std::move(services), parent)
{
    setObjectName(QStringLiteral("personalPage"));
    buildTitleBar("Personal_", false);

    const QString quit = VXLocalized("Quit");
    const QColor grey = VXColor::colorWithHex(kGreyTextColor);
    quitButton_ = VXButton::switchWithColor(
        quit, grey, grey, [this](VXButton*) { rightPressed(); }, this);
    quitButton_->setObjectName(QStringLiteral("quitButton"));
    const QFont quitFont = VXFont::systemFont(16);
    quitButton_->setFont(quitFont);
    // Rounded up, with 4 pixels to spare: a title 31.2 wide gives 32 + 4 = 36. The position below
    // is reckoned from the right edge, so a longer translation makes the button grow to the left.
    const int quitWidth = static_cast<int>(std::ceil(
                              QFontMetricsF(quitFont)
                                  .boundingRect(QRectF(0, 0, kViewWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, quit)
                                  .width())) +
                          4;
    quitButton_->setGeometry(kViewWidth - kQuitInset - quitWidth, (kTitleBarHeight - kButtonHeight) / 2, quitWidth,
                             kButtonHeight);

    const QPixmap placeholder = VXImage::imageNamed(QLatin1String(kAvatarImage), QSizeF(kAvatarSize, kAvatarSize));
    imageBtn_ = VXButton::switchWithImage(
        placeholder, placeholder, [this](VXButton*) { buttonPressed(); }, this);
    imageBtn_->setObjectName(QStringLiteral("imageBtn"));
    imageBtn_->setGeometry((kViewWidth - kAvatarSize) / 2, kAvatarTop, kAvatarSize, kAvatarSize);

    nameTextField_ = new QLabel(this);
    nameTextField_->setObjectName(QStringLiteral("nameTextField"));
    // The name comes from the account service: never read as rich text.
    nameTextField_->setTextFormat(Qt::PlainText);
    nameTextField_->setAlignment(Qt::AlignCenter);
    nameTextField_->setFont(VXFont::boldSystemFont(14));
    // Dark rather than white, which would vanish on this white page.
    QPalette palette = nameTextField_->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(kNameColor));
    nameTextField_->setPalette(palette);
    // Room for one line only: the label does not wrap, so a name wider than the page less both
    // insets is cut off.
    const int nameHeight = static_cast<int>(std::ceil(QFontMetricsF(nameTextField_->font()).height()));
    nameTextField_->setGeometry(kSideInset, imageBtn_->geometry().bottom() + 1 + kNameGap, kViewWidth - 2 * kSideInset,
                                nameHeight);
}

void VXPersonalController::showEvent(QShowEvent* event)
{
    VXLegacyAccountPage::showEvent(event);
    viewWillAppear();
}

void VXPersonalController::viewWillAppear()
{
    loadData();
}

void VXPersonalController::loadData()
{
    VXDevicePersonInfo& user = services().user();
    const QString userId = user.userId();
    // Without an id no request is made, and the button keeps the picture it has.
    if (!userId.isEmpty()) {
        services().endpoints().getAvatar(userId, whenReplied([this](const Reply& reply) {
                                             // A refusal changes nothing and shows no message;
                                             // only a missing reply brings a toast.
                                             if (reply.code == VXBusiness::kSuccessCode) {
                                                 showAvatarFrom(replyText(reply.body, "avatarUrl"));
                                             }
                                         }),
                                         whenNoReply([this] { services().showToast("NetworkAbnormalTips"); }));
    }
    const QString account = user.account();
    if (!account.isEmpty()) {
        nameTextField_->setText(account);
    }
}

void VXPersonalController::showAvatarFrom(const QString& url)
{
    // Set before the load starts, so an earlier avatar is not left standing while the new one
    // loads or when the new one fails.
    setAvatar(imageBtn_, VXImage::imageNamed(QLatin1String(kAvatarImage), QSizeF(kAvatarSize, kAvatarSize)));
    if (url.isEmpty()) {
        return;
    }
    // The picture may arrive after the page and its button are deleted; the QPointer is null by
    // then.
    QPointer<VXButton> button(imageBtn_);
    ImageLoader::inOrder().load(services().pictures(), url, this, [button](const QImage& image) {
        if (!button.isNull() && !image.isNull()) {
            // The picture is stretched to the square, not cropped: one of 200 by 100 becomes 80 by
            // 80, its width scaled by 0.4 and its height by 0.8.
            const QPixmap picture = QPixmap::fromImage(image).scaled(kAvatarSize, kAvatarSize, Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
            setAvatar(button, picture);
        }
    });
}

void VXPersonalController::leftPressed()
{
    fromTabIndex_ = returnToTab(services(), fromTabIndex_);
}

void VXPersonalController::rightPressed()
{
    VXDevicePersonInfo& user = services().user();
    // Both values are copied out before the record is cleared below, because the log-out request
    // needs them.
    const QString userId = user.userId();
    const QString token = user.token();
    if (!userId.isEmpty()) {
        // The outcome does not matter: the user is signed out here whatever the service says.
        services().endpoints().logout(userId, token, nullptr, nullptr);
    }
    // The account name is not removed, so a login page built later can still fill it in.
    user.setUserId(QString());
    user.setUserPassword(QString());
    user.setToken(QString());
    showContainerPage(LoginPage);
}

void VXPersonalController::buttonPressed()
{
    // Disabled before the file dialog opens, so a second press cannot start another change while
    // this one runs. Each way out has to reach endAvatarChange, or the button stays disabled.
    imageBtn_->setEnabled(false);
    showProgressOverlay();
    VXOpenPanel::Options options;
    options.allowedFileTypes = {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("jpg")};
    // This option and the next widen what can be chosen, so the path may name a file that is no
    // picture, or a folder. Folders are turned away in the callback below, other files by the
    // check in uploadAvatar.
    options.allowsOtherFileTypes = true;
    options.canChooseDirectories = true;
    QPointer<VXPersonalController> page(this);
    services().choose(this, options, [page](const QString& path) {
        if (page.isNull()) {
            return;
        }
        // An empty path means that no file was chosen.
        if (path.isEmpty() || QFileInfo(path).isDir()) {
            // Nothing to upload: the overlay fades out.
            page->endAvatarChange(true);
            return;
        }
        page->uploadAvatar(path);
    });
}

void VXPersonalController::uploadAvatar(const QString& path)
{
    QPointer<VXPersonalController> page(this);
    VXAvatarChange::Page change;
    // The three callbacks each hold their own guarded pointer, since the upload can finish after
    // the page is gone.
    change.finish = [page] {
        if (page) {
            page->endAvatarChange();
        }
    };
    change.toast = [page](const char* key) {
        if (page) {
            page->services().showToast(key);
        }
    };
    change.succeeded = [page] {
        if (page) {
            page->loadData();
        }
    };
    // This return does not call endAvatarChange itself: for a refused file, the overlay and button
    // depend on change.finish being called during the check.
    if (VXAvatarChange::checkedPicture(path, change).isNull()) {
        return;
    }
    VXDevicePersonInfo& user = services().user();
    const QString userId = user.userId();
    // No upload starts here, so nothing would call change.finish; the change has to be ended
    // directly.
    if (userId.isEmpty()) {
        endAvatarChange();
        return;
    }
    // `change` is moved away only now, after the check has used it, and must not be touched
    // afterwards.
    VXAvatarChange::upload(services().endpoints(), path, userId, user.token(), std::move(change));
}

// The counterpart of the first two steps in buttonPressed. Only a choice without a file asks for
// the animated fade; the other callers use the default, false.
void VXPersonalController::endAvatarChange(bool animated)
{
    hideProgressOverlay(animated);
    imageBtn_->setEnabled(true);
}
