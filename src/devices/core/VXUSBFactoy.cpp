#include "devices/core/VXUSBFactoy.h"

#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/core/VXRecordClasses.h"

#include <map>
#include <mutex>

namespace {

std::mutex registryMutex;
std::map<QString, VXUSBFactoy::Creator>& registry()
{
    static std::map<QString, VXUSBFactoy::Creator> creators;
    return creators;
}

// Classes whose records never get a HID handle.
bool isPlainUsbClass(const QString& className)
{
    return className == QLatin1String("VXUSBDevice") || className == QLatin1String("VXHHWDevice");
}

} // namespace

std::shared_ptr<VXUSBDevice> VXUSBFactoy::createDevice(std::uint64_t type)
{
    const char* classNameText = recordClassForType(type);
    if (classNameText == nullptr) {
        return nullptr;
    }
    const QString className = QString::fromLatin1(classNameText);
    Creator creator;
    {
        std::lock_guard lock(registryMutex);
        auto it = registry().find(className);
        if (it != registry().end()) {
            creator = it->second;
        }
    }
    if (!creator) {
        for (const auto& [name, builtIn] : builtInRecordClasses()) {
            if (name == className) {
                creator = builtIn;
                break;
            }
        }
    }
    std::shared_ptr<VXUSBDevice> device;
    if (creator) {
        device = creator();
    }
    if (!device) {
        device = isPlainUsbClass(className) ? std::make_shared<VXUSBDevice>() : std::make_shared<VXHIDDevice>();
    }
    device->setRecordClassName(className);
    device->setDeviceType(type);
    return device;
}

void VXUSBFactoy::registerRecordClass(const QString& className, Creator creator)
{
    std::lock_guard lock(registryMutex);
    registry()[className] = std::move(creator);
}

void VXUSBFactoy::unregisterRecordClass(const QString& className)
{
    std::lock_guard lock(registryMutex);
    registry().erase(className);
}
