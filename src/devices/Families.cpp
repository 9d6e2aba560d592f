#include "devices/Families.h"

#include "devices/conference/ConferenceFamily.h"
#include "devices/control/ControlButtonFamily.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/dongle/DongleFamily.h"
#include "devices/headset/HeadsetFamily.h"
#include "devices/kj3/KJ3Family.h"
#include "devices/speakerphone/SpeakerphoneFamily.h"
#include "devices/tonewell/TonewellFamily.h"
#include "devices/webcam/WebcamFamily.h"

namespace devices {

void registerFamilies(DeviceFamilies& families)
{
    conference::registerFamily(families);
    webcam::registerFamily(families);
    kj3::registerFamily(families);
    speakerphone::registerFamily(families);
    tonewell::registerFamily(families);
    headset::registerFamily(families);
    dongle::registerFamily(families);
    controlbutton::registerFamily(families);
}

} // namespace devices
