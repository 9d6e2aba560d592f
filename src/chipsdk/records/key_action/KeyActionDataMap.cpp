#include "chipsdk/records/key_action/KeyActionDataMap.h"

namespace chipsdk {

KeyActionDataMap* KeyActionDataMap::getInstance()
{
    static KeyActionDataMap instance;
    return &instance;
}

} // namespace chipsdk
