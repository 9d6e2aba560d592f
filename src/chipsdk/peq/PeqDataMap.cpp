#include "chipsdk/peq/PeqDataMap.h"

namespace chipsdk {

PeqDataMap* PeqDataMap::getInstance()
{
    static PeqDataMap instance;
    return &instance;
}

std::shared_ptr<PeqData> PeqDataMap::GetPeqData(int handle)
{
    return mPeqDataList.get(handle);
}

} // namespace chipsdk
