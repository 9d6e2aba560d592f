#pragma once

#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"

#include <QWidget>

#include <cstdint>

struct PageServices;

// What a page is made from: the widget that hosts it, the device and its row, and the services the
// application's pages are made with. The page registry hands it to each page maker, and the page
// base reads it when it builds a page.
//
// Threads: main thread.
struct PageContext {
    QWidget* controller = nullptr;
    VXUSBDevicePtr device;
    std::uint64_t deviceType = 0;
    std::int64_t deviceIndex = 0;
    // The product row of the device (its record's product()); nullptr: the row of `deviceType`
    // (the row of type 0 for unknown values).
    const devices::ProductRow* product = nullptr;
    // What the application's pages are made with (null where a test builds pages without it).
    const PageServices* services = nullptr;
};
