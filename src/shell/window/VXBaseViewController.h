#pragma once

// The page base lives in the widget kit, which every page and the kit's own controllers
// (popover content, alert) build on; the shell offers it under its usual place too.
#include "widgets/base/VXBaseViewController.h"
