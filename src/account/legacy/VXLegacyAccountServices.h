#pragma once

#include "cloud/image/ImageLoader.h"
#include "widgets/base/VXOpenPanel.h"

#include <QString>

#include <functional>

class QWidget;
class VXBusiness;
class VXDevicePersonInfo;
class VXHomeController;

namespace platform {
class UserDefaults;
}

// What the earlier account pages use of the rest of the application, handed to the container and
// from it to each page. Every member may stay empty: it then stands for the application's own
// service (the shared account endpoints and user record, the main window's home controller,
// toasts, the file dialog, the picture cache, the standard user defaults).
//
// Threads: main thread only.
struct VXLegacyAccountServices {
    VXBusiness* business = nullptr;
    std::function<VXDevicePersonInfo&()> personInfo;
    // The home controller whose current page is the container; nullptr when there is none.
    std::function<VXHomeController*()> homeController;
    std::function<void(const QString& text)> toast;
    VXOpenPanel::Chooser chooseFile;
    VXImageSource imageSource;
    platform::UserDefaults* defaults = nullptr;

    VXBusiness& endpoints() const;
    VXDevicePersonInfo& user() const;
    VXHomeController* home() const;
    // Shows the text of a localisation key as a toast.
    void showToast(const char* key) const;
    void showToastText(const QString& text) const;
    void choose(QWidget* parent, const VXOpenPanel::Options& options, VXOpenPanel::Completion completion) const;
    VXImageSource pictures() const;
    platform::UserDefaults& userDefaults() const;
};
