#pragma once

#include "chipsdk/records/anc/MarloEdInfo.h"

namespace chipsdk {

// Holds one handle's environment-detection readings.
//
// Threads: none of its own; see EdDataMap.
class EdData {
public:
    void setEdInfo(const MarloEdInfo& info) { mInfo = info; }
    MarloEdInfo getEdInfo() const { return mInfo; }

private:
    MarloEdInfo mInfo;
};

} // namespace chipsdk
