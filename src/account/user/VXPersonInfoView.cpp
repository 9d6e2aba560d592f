#include "account/user/VXPersonInfoView.h"

#include "account/login/VXTesselLoginViewModel.h"
#include "account/user/VXAvatarChange.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/image/ImageDiskCache.h"
#include "cloud/image/ImageLoader.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <optional>

namespace {

constexpr int kAvatarTop = 34;
constexpr int kNicknameTop = 116;
constexpr int kNicknameHeight = 20;
constexpr int kEditGap = 8;
constexpr int kEditSize = 14;
constexpr int kLineGap = 24;
constexpr int kRowIconSize = 18;
constexpr int kRowIconGap = 7;
constexpr int kRowContentGap = 16;

VXPersonInfoView::AvatarChooser& chooser()
{
    static VXPersonInfoView::AvatarChooser instance = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("Images (*.png *.jpeg *.jpg);;All files (*)"));
    };
    return instance;
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The picture filling the round avatar button: scaled to its square, corners cut to a circle.
QPixmap roundAvatar(const QImage& image)
{
    const int size = VXPersonInfoView::kAvatarSize;
    QPixmap result(size, size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    painter.setClipPath(circle);
    painter.drawImage(QRectF(0, 0, size, size), image);
    return result;
}

QWidget* line(QWidget* parent)
{
    auto* view = new VXTesselBaseView(parent);
    view->setBackgroundColor(VXColor::colorWithHex(0xF4F4F4));
    return view;
}

int replyCode(const QJsonDocument& envelope)
{
    return VXTesselLoginViewModel::replyCode(envelope);
}

} // namespace

void VXPersonInfoView::setAvatarChooser(AvatarChooser chooserFunction)
{
    chooser() = std::move(chooserFunction);
}

VXPersonInfoView::VXPersonInfoView(QWidget* parent) : QWidget(parent)
{
    resize(1138, 660);
    loadViews();
    // After the view is made: the page shows before its avatar.
    QPointer<VXPersonInfoView> self(this);
    platform::DispatchQueue::main().async([self] {
        if (self) {
            self->loadAvatarData();
        }
    });
}

void VXPersonInfoView::loadViews()
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    avatarBtn_ = VXTrackingAreaButton::buttonWithImage(
        VXImage::imageNamed(QStringLiteral("icon_avatar_placehold"), QSizeF(kAvatarSize, kAvatarSize)),
        VXImage::imageNamed(QStringLiteral("icon_avatar_edit"), QSizeF(kAvatarSize, kAvatarSize)),
        [this](VXTrackingAreaButton*) { avatarBtnAction(); }, this);
    avatarBtn_->setObjectName(QStringLiteral("avatarBtn"));

    QString shownName = record.nickName();
    if (shownName.isEmpty()) {
        shownName = orEmpty(record.account());
    }
    nickName_ = new VXPlainLabel(shownName, VXFont::systemFont(14), VXColor::colorWithHex(0x282D30), this);
    nickName_->setObjectName(QStringLiteral("nickName"));
    nickName_->setAlignment(Qt::AlignCenter);
    // Fixed when built: a later nickname keeps this width.
    const int textWidth = QFontMetrics(nickName_->font()).horizontalAdvance(shownName) + 2;
    const int nameWidth = shownName.size() < kNicknameShortLength ? kNicknameMinWidth : textWidth;
    nickName_->setGeometry(kLeftInset, kNicknameTop, nameWidth, kNicknameHeight);
    avatarBtn_->setGeometry(nickName_->geometry().center().x() - kAvatarSize / 2 + 1, kAvatarTop, kAvatarSize,
                            kAvatarSize);

    editButton_ = VXButton::buttonWithImage(
        VXImage::imageNamed(QStringLiteral("icon_text_edit"), QSizeF(14, 14)), QPixmap(),
        [this](VXButton*) { nickEditBtnAction(); }, this);
    editButton_->setObjectName(QStringLiteral("nickEditButton"));
    editButton_->setGeometry(nickName_->geometry().right() + 1 + kEditGap,
                             nickName_->geometry().center().y() - kEditSize / 2 + 1, kEditSize, kEditSize);

    QWidget* top = line(this);
    top->setGeometry(kLineInset, nickName_->geometry().bottom() + 1 + kLineGap, width() - 2 * kLineInset, 1);
    top = createPersonInfoCell(QStringLiteral("icon_account"), VXLocalized("Account"), orEmpty(record.account()), top);
    if (!record.mobile().isEmpty()) {
        top = createPersonInfoCell(QStringLiteral("icon_mobile"), VXLocalized("PhoneAndEmail"), record.mobile(), top);
    }
    if (!record.email().isEmpty()) {
        top = createPersonInfoCell(QStringLiteral("icon_email"), VXLocalized("Email"), record.email(), top);
    }
}

QWidget* VXPersonInfoView::createPersonInfoCell(const QString& icon, const QString& title, const QString& content,
                                                QWidget* topView)
{
    const int iconTop = topView->geometry().bottom() + 1 + kLineGap;
    auto* iconView = new QLabel(this);
    iconView->setPixmap(VXImage::imageNamedAutoSize(icon, QSizeF(kRowIconSize, kRowIconSize)));
    iconView->setAlignment(Qt::AlignCenter);
    iconView->setGeometry(kLeftInset, iconTop, kRowIconSize, kRowIconSize);

    const int textLeft = kLeftInset + kRowIconSize + kRowIconGap;
    const int textWidth = width() - textLeft - kLineInset;
    QLabel* titleLabel =
        new VXPlainLabel(title, VXFont::systemFont(14, QFont::Medium), VXColor::colorWithHex(0x000000, 0.85f), this);
    titleLabel->setGeometry(textLeft, iconTop, textWidth, kRowIconSize);
    QLabel* contentLabel =
        new VXPlainLabel(content, VXFont::systemFont(14), VXColor::colorWithHex(0x000000, 0.65f), this);
    contentLabel->setGeometry(textLeft, iconTop + kRowIconSize + kRowContentGap, textWidth, kRowIconSize);
    rowTitles_.append(titleLabel);
    rowContents_.append(contentLabel);

    QWidget* rowLine = line(this);
    rowLine->setGeometry(kLineInset, contentLabel->y() + kLineGap, width() - 2 * kLineInset, 1);
    return rowLine;
}

// Avatar.

void VXPersonInfoView::showAvatar(const QImage& image, const QString& url)
{
    const QPixmap pixmap = roundAvatar(image);
    if (!url.isEmpty()) {
        QPixmapCache::insert(url, pixmap);
    }
    // The normal image: a hover and its end bring this picture back, not the placeholder.
    avatarBtn_->setNormalImage(pixmap);
    emit avatarShown();
}

void VXPersonInfoView::showCachedAvatar(const QString& url, bool download)
{
    QPixmap cached;
    if (QPixmapCache::find(url, &cached)) {
        avatarBtn_->setNormalImage(cached);
        emit avatarShown();
        emit avatarLoadFinished();
        return;
    }
    // The disk cache blocks (it may download): the picture loader reads it off the main thread.
    const ImageLoader::Source source = [download](const QString& address) {
        ImageDiskCache& cache = ImageDiskCache::sharedCache();
        return download ? cache.imageForURLString(address) : QImage(cache.cachePathForURLString(address));
    };
    ImageLoader::shared().load(source, url, this, [this, url](const QImage& image) {
        if (!image.isNull()) {
            showAvatar(image, url);
        }
        emit avatarLoadFinished();
    });
}

QString VXPersonInfoView::avatarAddressOf(const QJsonDocument& envelope)
{
    const QJsonValue address =
        envelope.object().value(QLatin1String("body")).toObject().value(QLatin1String("avatarUrl"));
    return address.isString() ? address.toString() : QString();
}

void VXPersonInfoView::loadAvatarData()
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    const QString url = record.avatar();
    if (!url.isEmpty()) {
        showCachedAvatar(url, true);
        return;
    }
    QPointer<VXPersonInfoView> self(this);
    // The session the address is asked for: a sign-out may come before the reply does.
    const QString session = record.token();
    VXBusiness::shared().getAvatar(
        orEmpty(record.userId()),
        [self, session](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (replyCode(envelope) != VXBusiness::kSuccessCode) {
                if (self) {
                    emit self->avatarLoadFinished();
                }
                return;
            }
            VXDevicePersonInfo& user = VXDevicePersonInfo::sharedInstanced();
            if (user.token() != session) {
                // Signed out (or in again) meanwhile: the address is of an account no longer shown.
                VX_LOG_INFO("avatar address dropped: the session it was asked for has ended");
                if (self) {
                    emit self->avatarLoadFinished();
                }
                return;
            }
            const QString newUrl = avatarAddressOf(envelope);
            user.setAvatar(newUrl);
            if (!self) {
                return;
            }
            if (newUrl.isEmpty()) {
                emit self->avatarLoadFinished();
                return;
            }
            // Only what the caches hold: this path starts no download.
            self->showCachedAvatar(newUrl, false);
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("avatar address request failed: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            VXToast::sheetWithTitle(VXLocalized("NetworkAbnormalTips"));
            if (self) {
                emit self->avatarLoadFinished();
            }
        });
}

void VXPersonInfoView::avatarBtnAction()
{
    avatarBtn_->setEnabled(false);
    VXProgressHUD::showHUDAddedTo(this, true);
    const QString path = chooser() ? chooser()(window()) : QString();
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        avatarChangePage().finish();
        return;
    }
    const QImage image = VXAvatarChange::checkedPicture(path, avatarChangePage());
    if (image.isNull()) {
        return;
    }
    showAvatar(image, QString());
    uploadAvatar(path);
}

VXAvatarChange::Page VXPersonInfoView::avatarChangePage()
{
    QPointer<VXPersonInfoView> self(this);
    VXAvatarChange::Page page;
    page.finish = [self] {
        if (self) {
            VXProgressHUD::hideHUDForView(self, false);
            self->avatarBtn_->setEnabled(true);
        }
    };
    page.toast = [](const char* key) { VXToast::sheetWithTitle(VXLocalized(key)); };
    page.succeeded = [self] {
        VXDevicePersonInfo& user = VXDevicePersonInfo::sharedInstanced();
        const QString previous = user.avatar();
        if (!previous.isEmpty()) {
            QFile::remove(ImageDiskCache::sharedCache().cachePathForURLString(previous));
            QPixmapCache::remove(previous);
        }
        user.setAvatar(QString());
        if (self) {
            self->loadAvatarData();
        }
    };
    return page;
}

void VXPersonInfoView::uploadAvatar(const QString& path)
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    VXAvatarChange::upload(VXBusiness::shared(), path, orEmpty(record.userId()), orEmpty(record.token()),
                           avatarChangePage());
}

// Nickname.

void VXPersonInfoView::nickEditBtnAction()
{
    auto* content = new QWidget;
    content->resize(400, 114);
    QLabel* label =
        new VXPlainLabel(VXLocalized("Nickname"), VXFont::systemFont(14), VXColor::colorWithHex(0x282D30), content);
    label->setGeometry(16, 24, 368, 18);
    VXTesselTextField* field =
        VXTesselTextField::getTextFieldWithFont(7, 4, 1, QStringLiteral("PleaseInputYourNickname"), content);
    field->setObjectName(QStringLiteral("nicknameField"));
    field->setIsAcceptChinese(true);
    field->setGeometry(18, label->geometry().bottom() + 1 + 16, 400 - 36, 32);

    auto* popUp = new VXConfirmPopUpView;
    popUp->setObjectName(QStringLiteral("nicknamePopUp"));
    popUp->setTitle(VXLocalized("Nickname_change"));
    QPointer<VXConfirmPopUpView> weakPopUp(popUp);
    QPointer<VXPersonInfoView> self(this);
    QPointer<VXTesselTextField> weakField(field);
    popUp->setConfirmBlock([weakPopUp, self, weakField] {
        const QString value = weakField ? weakField->stringValue() : QString();
        if (weakPopUp) {
            weakPopUp->close();
        }
        if (self) {
            self->updateUserInfoKey(QStringLiteral("nickName"), value);
        }
    });
    popUp->showWithContentView(content, QSizeF(400, 114));
}

QJsonObject VXPersonInfoView::profileFields(const QString& key, const QString& value)
{
    VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
    // What the record holds of the profile goes back as it is; a member it does not know is left
    // out rather than sent empty, which would overwrite what the service holds.
    QJsonObject fields{{QStringLiteral("account"), record.account().isNull() ? QStringLiteral("") : record.account()}};
    if (!record.nickName().isNull()) {
        fields.insert(QStringLiteral("nickName"), record.nickName());
    }
    if (!record.country().isNull()) {
        fields.insert(QStringLiteral("country"), record.country());
    }
    for (const char* member : VXDevicePersonInfo::kProfileMembers) {
        const QString name = QLatin1String(member);
        if (const std::optional<QString> held = record.profileValue(name)) {
            fields.insert(name, *held);
        }
    }
    fields.insert(key, value);
    return fields;
}

void VXPersonInfoView::updateUserInfoKey(const QString& key, const QString& value)
{
    VXProgressHUD::showHUDAddedTo(this, true);
    QPointer<VXPersonInfoView> self(this);
    VXBusiness::shared().updateAccountInfo(
        profileFields(key, value),
        [self, key, value](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (self) {
                VXProgressHUD::hideHUDForView(self, false);
            }
            const int code = replyCode(envelope);
            if (code != VXBusiness::kSuccessCode) {
                VX_LOG_INFO("profile update refused: code %d", code);
                VXToast::sheetWithTitle(VXLocalized("UnableChangeSettings"));
                return;
            }
            if (key == QLatin1String("nickName")) {
                VXDevicePersonInfo::sharedInstanced().setNickName(value);
                if (self) {
                    self->nickName_->setText(value);
                }
            }
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("profile update failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            if (self) {
                VXProgressHUD::hideHUDForView(self, false);
            }
            if (error.code == VXNetworkError::kRequestNotBuilt) {
                // Nothing went out (the text is longer than the payload can carry): say so.
                VXToast::sheetWithTitle(VXLocalized("UnableChangeSettings"));
            }
        });
}
