#pragma once

#include "account/user/VXAvatarChange.h"

#include <QImage>
#include <QJsonDocument>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class VXButton;
class VXTrackingAreaButton;

// The profile view of the personal page: the avatar (a click picks a new picture and uploads it),
// the nickname with its edit button, and the account rows (account; phone and e-mail only when
// stored and not empty). Every value comes from the signed-in user record and is shown as plain
// text.
//
// The avatar: with a stored address, the picture from the memory cache, else from the disk cache
// (downloaded into it when missing), becomes the button's image; without one, the service is asked
// for the address (a 200 stores it) and a picture the caches already hold is shown. Disk reads and
// downloads run on the picture loader (ImageLoader); the network request and every change of the button happen
// on the main thread. A picked file must decode as a picture (else a toast, nothing sent); it shows
// at once and is uploaded as it is; a 200 evicts the old picture from both caches, clears the
// stored address and loads the new one.
//
// The nickname dialog sends a profile update with all nine profile fields: the new nickname and,
// for the other eight, what the user record holds, else the service's defaults ("0" for gender,
// empty texts). A 200 shows and stores the new nickname.
//
// Threads: main thread only, except the cache work named above.
class VXPersonInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 66;
    static constexpr int kNicknameMinWidth = 66;
    static constexpr int kNicknameShortLength = 8;
    static constexpr int kLeftInset = 30;
    static constexpr int kLineInset = 28;

    // Picks the avatar file: a path, or a null text when the user cancelled. The default shows the
    // desktop's open dialog; tests replace it.
    using AvatarChooser = std::function<QString(QWidget* parent)>;
    static void setAvatarChooser(AvatarChooser chooser);
    // The address an avatar reply carries ("body"."avatarUrl"); empty when it carries no text.
    static QString avatarAddressOf(const QJsonDocument& envelope);

    explicit VXPersonInfoView(QWidget* parent = nullptr);

    void loadAvatarData();
    void avatarBtnAction();
    void nickEditBtnAction();
    void updateUserInfoKey(const QString& key, const QString& value);
    // The request fields of a profile update that changes `key` to `value`.
    static QJsonObject profileFields(const QString& key, const QString& value);

    VXTrackingAreaButton* avatarBtn() const { return avatarBtn_; }
    QLabel* nickName() const { return nickName_; }
    VXButton* editButton() const { return editButton_; }
    // The rows' content labels, top to bottom.
    QList<QLabel*> rowContents() const { return rowContents_; }
    QList<QLabel*> rowTitles() const { return rowTitles_; }

signals:
    // A picture became the avatar button's image.
    void avatarShown();
    // The avatar load has ended (shown, nothing to show, or failed).
    void avatarLoadFinished();

private:
    void loadViews();
    QWidget* createPersonInfoCell(const QString& icon, const QString& title, const QString& content, QWidget* topView);
    void showAvatar(const QImage& image, const QString& url);
    // Cache only (memory, then disk); `download` also fetches a missing picture.
    void showCachedAvatar(const QString& url, bool download);
    void uploadAvatar(const QString& path);
    // What this view does at each step of an avatar change.
    VXAvatarChange::Page avatarChangePage();

    VXTrackingAreaButton* avatarBtn_ = nullptr;
    QLabel* nickName_ = nullptr;
    VXButton* editButton_ = nullptr;
    QList<QLabel*> rowContents_;
    QList<QLabel*> rowTitles_;
};
