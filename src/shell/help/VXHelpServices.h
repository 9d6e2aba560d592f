#pragma once

#include <QWidget>

#include <functional>

namespace platform {
class Updater;
}

// What the help page shows and reaches of the rest of the application, handed to it when it is
// built. Missing sub-pages show a "not available yet" page.
struct VXHelpServices {
    // The insert-a-device illustration of the devices tab (the user-manual tab shows it).
    std::function<QWidget*()> noDeviceView;
    // The support centre's question and contact pages.
    std::function<QWidget*()> problemController;
    std::function<QWidget*()> contactController;
    // The about page's "check for a new version".
    platform::Updater* updater = nullptr;
    // Leaves the help page for a home tab.
    std::function<void(int tab)> selectTab;
};
