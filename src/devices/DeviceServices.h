#pragma once

#include "platform/core/Lazy.h"
#include "platform/core/Services.h"

#include <memory>

class VXDeviceManager;
class VXLanguageManager;
namespace firmware {
class DeviceWatch;
class UpdateEngine;
} // namespace firmware

namespace devices {

class DeviceFamilies;

// The device layer's part of the services the composition root hands down: the platform's part,
// and what the families' records, their flashers and the pages above use of the device layer.
// Each family's registration receives it (devices::registerFamilies).
//
// The composition root makes the update engine and its device watch, and the families' registry,
// before any family registers; the device manager is made when the devices tab first asks for
// it, as before.
//
//   devices::DeviceServices services = devices::DeviceServices::fromCurrentContext();
//   services.families->addRecordClass(devices::RecordKind::VXSPKDevice,
//                                     [] { return std::make_shared<VXSPKDevice>(); });
//   services.hidQueue->async([] { ... });
//
// Threads: any thread; copy it freely (the objects are shared, not copied).
struct DeviceServices {
    platform::Services platform;
    // The language of the texts shown and sent ("VXLocalized").
    platform::Lazy<VXLanguageManager> language;
    // The one serial "hid_queue" device work that waits runs on.
    platform::Lazy<platform::DispatchQueue> hidQueue;
    // Device arrivals and removals as the device manager announces them.
    std::shared_ptr<firmware::DeviceWatch> arrivals;
    // The one engine every flasher runs on; nullptr where nobody made one (a test that needs it
    // makes its own).
    std::shared_ptr<firmware::UpdateEngine> updateEngine;
    // Which class makes the record of each record class the product table names.
    DeviceFamilies* families = nullptr;
    // The device manager, made (and discovery started) on first use.
    platform::Lazy<VXDeviceManager> manager;

    // The current application context's objects: its families' registry (made empty when
    // nobody made it), its update engine when it holds one, a watch over the device manager's
    // notifications; the rest reached on first use.
    static DeviceServices fromCurrentContext();
};

} // namespace devices
