#pragma once

#include "chipsdk/base/MarloDeviceInfo.h"
#include "chipsdk/peq/MarloEQSettings.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"

#include <cstdint>

// How the flat interface's read-outs fill the caller's records (not part of the interface).
namespace chipsdk::flat {

// The setting with its EQ index as `index`; the band area only for the user's own categories (above 100), where
// slots beyond the band count (at most 10) read as band type 2 with zeros.
void fillEqSettings(const MarloEQSettings& setting, int32_t index, EqSettings& out);
// Every text cut to 63 characters; the role as its enumeration text.
void fillDeviceInfo(const MarloDeviceInfo& info, DeviceInfo& out);

} // namespace chipsdk::flat
