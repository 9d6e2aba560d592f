#pragma once

#include <cstdint>

namespace chipsdk {

// One gesture setting as the SDK's callers see it: a gesture id (1 to 10; odd and even ids of a
// pair are the same gesture on the two earbuds) and the action id bound to it.
class MarloGestureInfo {
public:
    MarloGestureInfo(int gestureId, int actionId) : mGestureId(gestureId), mActionId(actionId) {}

    int getGestureId() const { return mGestureId; }
    int getActionId() const { return mActionId; }

    bool operator==(const MarloGestureInfo&) const = default;

    std::int32_t mGestureId = 0;
    std::int32_t mActionId = 0;
};

} // namespace chipsdk
