#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>

class VXDeviceDetailView;

// Which page class serves which device type.
//
// Each family's page code registers its class for its device types at start-up; the page host
// asks for the page of a type and gets the registered one, or the base page (frame and picture
// only) for a type nobody registered, for type 0 and for every value above 99.
//
//   VXDevicePageRegistry::registerPage({63, 77}, "VXQ10PlusDetailView", [](const auto& context) {
//       return VXDeviceDetailView::create<VXQ10PlusDetailView>(context.controller, context.deviceType);
//   });
//
// A factory may return nullptr (the page could not be built); the host then shows no page.
// The family-specific creation steps (the speed flag of type 33, the device index of the
// W320 2K family) are the factory's business: the context carries everything they need.
//
// Threads: main thread.
class VXDevicePageRegistry {
public:
    struct Context {
        QWidget* controller = nullptr;
        VXUSBDevicePtr device;
        std::uint64_t deviceType = 0;
        std::int64_t deviceIndex = 0;
    };
    using Factory = std::function<VXDeviceDetailView*(const Context& context)>;

    static constexpr std::uint64_t kLastPageType = 99;
    // The control button: its pages are cached by the host.
    static constexpr std::uint64_t kControlButtonType = 98;

    // Registers `factory` for every type in `types` (1 to 99; others are refused with a log line).
    static void registerPage(std::initializer_list<std::uint64_t> types, const QString& className, Factory factory);
    static bool hasPage(std::uint64_t type);
    // Builds the page for the context's type (the base page when none is registered). An
    // exception thrown by a factory counts as a failed build: nullptr.
    static VXDeviceDetailView* createPage(const Context& context);
    static void resetForTesting();
};
