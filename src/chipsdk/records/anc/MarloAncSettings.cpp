#include "chipsdk/records/anc/MarloAncSettings.h"

namespace chipsdk {

double MarloAncSettings::queryGain(unsigned int filter) const
{
    switch (filter) {
        case 1:
        case 2:
        case 3:
        case 7:
            return mAncGain;
        case 4:
        case 5:
        case 6:
            return mPassthruGain;
        default:
            return 0.0;
    }
}

} // namespace chipsdk
