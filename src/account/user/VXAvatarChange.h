#pragma once

#include <QImage>
#include <QString>

#include <functional>

class VXBusiness;

// The avatar change both account pages offer (the user centre's profile view and the legacy
// personal page): the chosen file must be a picture, then it goes to the account service
// unchanged with the user id and token, and the page hears the outcome. What is each page's own
// stays with it: how the file is chosen, what it shows meanwhile, what a success reloads.
//
// Every outcome first ends the change (`finish`: the page enables its button again and hides its
// overlay), then: a file that is no picture toasts "AvatarNotAnImage" and sends nothing; reply
// code 200 runs `succeeded`; any other code toasts "UnableChangeSettings"; no reply toasts
// "NetworkAbnormalTips". The page's closures look after its own lifetime.
//
// Threads: main thread.
class VXAvatarChange {
public:
    struct Page {
        std::function<void()> finish;
        std::function<void(const char* textKey)> toast;
        std::function<void()> succeeded;
    };

    // The picture the file at `path` holds, told by its content; a null image when it holds none.
    static QImage pictureAt(const QString& path);
    // The picture at `path`; a file that is no picture ends the change (finish, toast) and gives a
    // null image.
    static QImage checkedPicture(const QString& path, const Page& page);
    // Sends the file and tells `page` the outcome.
    static void upload(VXBusiness& endpoints, const QString& path, const QString& userId, const QString& token,
                       Page page);
};
