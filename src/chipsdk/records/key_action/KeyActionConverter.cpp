#include "chipsdk/records/key_action/KeyActionConverter.h"

namespace chipsdk {

namespace {

constexpr std::size_t kRecordDigits = 2 * KeyActionStruct::kWireLength;

} // namespace

std::vector<KeyActionStruct> KeyActionConverter::ToStruct(const std::string& hex)
{
    std::vector<KeyActionStruct> records;
    for (std::size_t start = 0; hex.size() - start >= kRecordDigits; start += kRecordDigits)
        records.emplace_back(hex.substr(start, kRecordDigits));
    return records;
}

std::string KeyActionConverter::ToGestureInfoListString(const std::vector<MarloGestureInfo>& list)
{
    if (list.empty()) return "NULL";
    std::string text = "<GestureID:ActionID> ";
    // Appended piece by piece: "<" + std::to_string(...) trips a false -Wrestrict of GCC 12's
    // string code at -O3.
    for (const MarloGestureInfo& gesture : list) {
        text += '<';
        text += std::to_string(gesture.getGestureId());
        text += ':';
        text += std::to_string(gesture.getActionId());
        text += "> ";
    }
    return text;
}

std::vector<MarloGestureInfo> KeyActionConverter::ToGestureSettings(const GestureSettings& settings)
{
    std::vector<MarloGestureInfo> gestures;
    if (settings.side_select != GestureSettings::kSecondSideOnly) {
        for (std::size_t i = 0; i < GestureSettings::kGesturesPerSide; ++i)
            gestures.emplace_back(static_cast<int>(2 * i + 1), settings.odd_gesture_actions[i]);
    }
    if (settings.side_select != GestureSettings::kFirstSideOnly) {
        for (std::size_t i = 0; i < GestureSettings::kGesturesPerSide; ++i)
            gestures.emplace_back(static_cast<int>(2 * i + 2), settings.even_gesture_actions[i]);
    }
    return gestures;
}

} // namespace chipsdk
