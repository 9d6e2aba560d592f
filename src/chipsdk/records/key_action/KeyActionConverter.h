#pragma once

#include "chipsdk/records/key_action/GestureSettings.h"
#include "chipsdk/records/key_action/KeyActionStruct.h"
#include "chipsdk/records/key_action/MarloGestureInfo.h"

#include <string>
#include <vector>

namespace chipsdk {

// Conversions between the chip's key-action records, the SDK's gesture settings and the flat
// interface's gesture record. Stateless; callable from any thread.
class KeyActionConverter {
public:
    // Cuts hex text (no "0x") into 16-digit records from its start; a shorter rest is ignored.
    static std::vector<KeyActionStruct> ToStruct(const std::string& hex);
    // "<GestureID:ActionID> <1:10> <2:0> " for a list, "NULL" for an empty one.
    static std::string ToGestureInfoListString(const std::vector<MarloGestureInfo>& list);
    // The gestures of the flat interface's record: (1, 3, 5, 7, 9) from the first five actions
    // unless only the second side is selected, then (2, 4, 6, 8, 10) from the next five unless
    // only the first side is.
    static std::vector<MarloGestureInfo> ToGestureSettings(const GestureSettings& settings);
};

} // namespace chipsdk
