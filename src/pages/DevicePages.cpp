#include "pages/DevicePages.h"

#include "pages/camera/CameraPages.h"
#include "pages/conference/ConferencePages.h"
#include "pages/control/ControlButtonPages.h"
#include "pages/dongle/DonglePages.h"
#include "pages/headset/HeadsetPages.h"
#include "pages/kj3/KJ3Pages.h"
#include "pages/speakerphone/SpeakerphonePages.h"
#include "pages/tonewell/TonewellPages.h"
#include "pages/upgrade/SharedUpgradeViews.h"
#include "pages/webcam/WebcamPages.h"

void registerDevicePages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    conference::registerPages(pages, views);
    webcam::registerPages(pages, views);
    camera::registerPages(pages, views);
    kj3::registerPages(pages, views);
    speakerphone::registerPages(pages, views);
    upgrade::registerPages(pages, views);
    tonewell::registerPages(pages, views);
    headset::registerPages(pages, views);
    dongle::registerPages(pages, views);
    controlbutton::registerPages(pages, views);
}
