#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class VXBusiness;

// What the message centre uses of the rest of the application, handed to it when it is built;
// every member has a default, so the application builds the page with none given.
struct VXMessageCenterServices {
    // The account service's endpoints; null means the shared ones.
    VXBusiness* business = nullptr;
    // The update feed checked on every appearance; empty means the production feed of the service
    // settings, whatever the environment switch says (it is the feed users get).
    QUrl productionFeedURL;
    // The installed version; empty means the application's version.
    QString shortVersion;
    // Whether the firmware-manifest development mode is on; unset asks the mode switch.
    std::function<bool()> developmentMode;
};
