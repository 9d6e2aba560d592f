#pragma once

#include "chipsdk/records/key_action/MarloGestureInfo.h"

#include <utility>
#include <vector>

namespace chipsdk {

// One handle's gesture settings: those last read from the device and those waiting to be
// written, which the write packets read when they build their frames.
//
// Threads: none of its own; see KeyActionDataMap.
class KeyActionData {
public:
    // Empties both lists.
    void init();

    void setKeyActionSettingList(std::vector<MarloGestureInfo> list) { mKeyActionSettingList = std::move(list); }
    std::vector<MarloGestureInfo> getKeyActionSettingList() const { return mKeyActionSettingList; }
    void setToSetKeyActionSettingList(std::vector<MarloGestureInfo> list)
    {
        mToSetKeyActionSettingList = std::move(list);
    }
    std::vector<MarloGestureInfo> getToSetKeyActionSettingList() const { return mToSetKeyActionSettingList; }

    // Whether every gesture of `list` belongs to the agent earbud of the device of `handle`, so
    // that writing them needs no partner: the agent owns the even ids when the device's
    // agent-channel flag is set, the odd ids otherwise. True for an empty list; a handle without a
    // device counts as a clear flag.
    static bool IsSetGestureToExistChannel(int handle, const std::vector<MarloGestureInfo>& list);

private:
    std::vector<MarloGestureInfo> mKeyActionSettingList;
    std::vector<MarloGestureInfo> mToSetKeyActionSettingList;
};

} // namespace chipsdk
