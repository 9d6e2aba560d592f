#pragma once

#include "devices/core/VXUSBFactoy.h"

#include <QString>

#include <utility>
#include <vector>

// The family record classes the application is built with: (class name, creator).
const std::vector<std::pair<QString, VXUSBFactoy::Creator>>& builtInRecordClasses();
