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

void PeqDataMap::renewForNewDevice(const std::function<bool(int handle)>& which)
{
    mPeqDataList.renew(which, [](int handle, const PeqData& old) {
        auto renewed = std::make_shared<PeqData>(handle);
        renewed->keepCallerSettings(old);
        return renewed;
    });
}

void PeqDataMap::forgetExtraParams()
{
    // Cleared in place: what the devices answered stays readable after the close.
    mPeqDataList.forEach([](int, PeqData& data) { data.clearExtraParams(); });
}

} // namespace chipsdk
