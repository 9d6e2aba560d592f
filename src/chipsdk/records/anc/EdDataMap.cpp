#include "chipsdk/records/anc/EdDataMap.h"

namespace chipsdk {

EdDataMap* EdDataMap::getInstance()
{
    static EdDataMap instance;
    return &instance;
}

} // namespace chipsdk
