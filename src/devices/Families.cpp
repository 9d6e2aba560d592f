#include "devices/Families.h"

#include "devices/DeviceServices.h"
#include "devices/conference/ConferenceFamily.h"
#include "devices/control/ControlButtonFamily.h"
#include "devices/dongle/DongleFamily.h"
#include "devices/headset/HeadsetFamily.h"
#include "devices/kj3/KJ3Family.h"
#include "devices/speakerphone/SpeakerphoneFamily.h"
#include "devices/tonewell/TonewellFamily.h"
#include "devices/webcam/WebcamFamily.h"

namespace devices {

void registerFamilies(const DeviceServices& services)
{
    conference::registerFamily(services);
    webcam::registerFamily(services);
    kj3::registerFamily(services);
    speakerphone::registerFamily(services);
    tonewell::registerFamily(services);
    headset::registerFamily(services);
    dongle::registerFamily(services);
    controlbutton::registerFamily(services);
}

} // namespace devices
