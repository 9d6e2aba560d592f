#pragma once

#include "chipsdk/link/HidBackend.h"
#include "chipsdk/link/HidDeviceInfo.h"

#include <string>
#include <vector>

namespace chipsdk {

// Empties `list`, then lists the HID interfaces whose ids both equal the arguments, in enumeration order.
// Returns true when the list is empty afterwards (nothing found), false when at least one interface was found.
bool hid_get_device_list(unsigned short vendorId, unsigned short productId, std::vector<HidDeviceInfo>& list);
bool hid_get_device_list(HidBackend& backend, unsigned short vendorId, unsigned short productId,
                         std::vector<HidDeviceInfo>& list);

// UTF-8 to wide text and back (one wide character per code point). Invalid UTF-8, or a wide character outside
// the Unicode range, throws std::range_error.
std::wstring ToWString(const std::string& text);
std::string ToString(const std::wstring& text);

} // namespace chipsdk
