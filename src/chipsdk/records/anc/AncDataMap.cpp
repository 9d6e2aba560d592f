#include "chipsdk/records/anc/AncDataMap.h"

namespace chipsdk {

AncDataMap* AncDataMap::getInstance()
{
    static AncDataMap instance;
    return &instance;
}

} // namespace chipsdk
