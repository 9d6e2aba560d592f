#pragma once

namespace devices {

struct DeviceServices;

// Adds every device family the application is built with to `services.families`, handing each
// family's registration the services its records are made with: the one list of families, called
// by the composition root and by the showcase. A new family adds one line in Families.cpp.
void registerFamilies(const DeviceServices& services);

} // namespace devices
