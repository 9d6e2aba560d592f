/*
 * Runs each family's registration in turn, handing all of them the same services object, so the
 * pages and upgrade views end up in the registries it points to.
 */
#include "pages/DevicePages.h"

#include "pages/PageServices.h"
#include "pages/SharedUpgradeViews.h"
#include "pages/camera/CameraPages.h"
#include "pages/conference/ConferencePages.h"
#include "pages/control/ControlButtonPages.h"
#include "pages/dongle/DonglePages.h"
#include "pages/headset/HeadsetPages.h"
#include "pages/kj3/KJ3Pages.h"
#include "pages/speakerphone/SpeakerphonePages.h"
#include "pages/tonewell/TonewellPages.h"
#include "pages/webcam/WebcamPages.h"

void registerDevicePages(const PageServices& services)
{
    conference::registerPages(services);
    webcam::registerPages(services);
    camera::registerPages(services);
    kj3::registerPages(services);
    speakerphone::registerPages(services);
    // This registration dereferences both pointers, so services.pages and services.views must be
    // set before the function is called.
    upgrade::registerPages(services);
    tonewell::registerPages(services);
    headset::registerPages(services);
    dongle::registerPages(services);
    controlbutton::registerPages(services);
}
