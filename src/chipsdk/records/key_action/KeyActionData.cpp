#include "chipsdk/records/key_action/KeyActionData.h"

#include "chipsdk/records/registry/DeviceRegistry.h"

#include <algorithm>

namespace chipsdk {

void KeyActionData::init()
{
    mKeyActionSettingList.clear();
    mToSetKeyActionSettingList.clear();
}

bool KeyActionData::IsSetGestureToExistChannel(int handle, const std::vector<MarloGestureInfo>& list)
{
    const auto device = DeviceRegistry::current()->GetHandlerByHandle(static_cast<unsigned short>(handle));
    const bool agentOwnsEven = device && device->GetAgentChannelFlag();
    return std::all_of(list.begin(), list.end(), [agentOwnsEven](const MarloGestureInfo& gesture) {
        const bool even = gesture.getGestureId() % 2 == 0;
        return even == agentOwnsEven;
    });
}

} // namespace chipsdk
