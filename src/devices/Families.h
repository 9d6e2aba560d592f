#pragma once

namespace devices {

class DeviceFamilies;

// Adds every device family the application is built with to `families`: the one list of
// families, called by main() and by the showcase. A new family adds one line in Families.cpp.
void registerFamilies(DeviceFamilies& families);

} // namespace devices
