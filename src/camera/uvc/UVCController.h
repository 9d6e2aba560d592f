#pragma once

#include "camera/uvc/UVCControl.h"
#include "camera/uvc/UVCControllerControls.h"
#include "platform/uvc/UvcTransport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The extension-command data channel: the bytes of the nine firmware-command controls travel
// through this process-wide buffer, which the flasher fills before each front-end call. The
// buffer belongs to the caller and must hold `_Ec_Data_Length` bytes (at least 2 for a length
// read) until the call returns.
extern std::uint8_t* _pEc_Data;
extern std::int32_t _Ec_Data_Length;

// Access to the USB Video Class controls of one camera: finds the video-control interface,
// learns from its descriptors which camera-terminal, processing-unit and firmware-command
// controls the camera has and at which unit ids, and reads and writes controls by name.
//
// Threads: a controller, its controls and their values are used by one thread at a time; two
// threads that talk to one camera each use a controller of their own (controllerForSameDevice).
// The class operations may be called from any thread.
class UVCController {
public:
    using ControllerList = std::vector<std::unique_ptr<UVCController>>;

    ~UVCController();
    UVCController(const UVCController&) = delete;
    UVCController& operator=(const UVCController&) = delete;

    // Controllers of every camera that carries the firmware-command extension unit, in bus
    // order; empty when there is none. Their transports may take raw access for flashing.
    static ControllerList uvcControllers();
    // A controller for the device, or nullptr when it has no usable video-control interface.
    static std::unique_ptr<UVCController> uvcControllerWithService(const platform::UvcDeviceInfo& service);
    static std::unique_ptr<UVCController> uvcControllerWithLocationId(std::uint32_t locationId);
    static std::unique_ptr<UVCController> uvcControllerWithVendorId(std::uint16_t vendorId, std::uint16_t productId);
    // A second controller for the same camera, with a transport of its own (its own handle on the
    // video-control interface) and its own controls, sharing nothing mutable with this one: so
    // that two threads can each talk to one camera without ever using one controller together.
    // Raw access is off. nullptr when the camera's interface can no longer be opened. Callable
    // from any thread, while this controller is in use elsewhere.
    std::unique_ptr<UVCController> controllerForSameDevice() const;
    // The 39 camera-terminal and processing-unit names a caller may enumerate.
    static const std::vector<std::string>& controlStrings();
    // Row number of the name, or all ones when it is not in the table.
    static std::uint64_t controlIndexForString(const std::string& name);
    static const std::unordered_map<std::string, std::uint64_t>& controlMapping();
    static const std::unordered_map<std::string, std::uint64_t>& terminalControlEnableMapping();
    static const std::unordered_map<std::string, std::uint64_t>& processingUnitControlEnableMapping();
    static const std::unordered_map<std::string, std::uint64_t>& extensionCmdControlEnableMapping();

    // The control of that exact name, or nullptr (unknown name, not implemented by the camera).
    UVCControl* controlWithName(const std::string& name);

    const QString& deviceName() const { return deviceName_; }
    std::uint32_t locationId() const { return locationId_; }
    std::uint16_t vendorId() const { return vendorId_; }
    std::uint16_t productId() const { return productId_; }
    std::uint16_t uvcVersion() const { return uvcVersion_; }
    std::uint8_t videoInterfaceIndex() const { return videoInterfaceIndex_; }
    bool extensionUnitFound() const { return extensionUnitFound_; }
    int unitId(const char* unitKey) const;
    bool isInterfaceOpen() const { return isInterfaceOpen_; }
    void setIsInterfaceOpen(bool open);
    // Lets requests the kernel driver cannot carry take the interface from it (flashing).
    void setRawAccessAllowed(bool allowed);
    // Sends every request raw until the interface is closed (firmware transfers).
    void setRawAccessPreferred(bool preferred);
    std::string description() const;

    // The operations a UVCControl calls. True when the transfer succeeded.
    bool controlIsNotAvailable(const std::string& name) const;
    void getLowValue(std::unique_ptr<UVCValue>* lowValue, std::unique_ptr<UVCValue>* highValue,
                     std::unique_ptr<UVCValue>* stepSize, std::unique_ptr<UVCValue>* defaultValue,
                     std::uint64_t* updateCapabilitiesBitmask, std::uint64_t forControl);
    bool getValue(UVCValue& value, std::uint64_t forControl);
    bool getLength(UVCValue& value, std::uint64_t forControl);
    bool setValue(UVCValue& value, std::uint64_t forControl);
    bool getData(std::uint8_t* buffer, std::uint8_t ofType, std::uint16_t withLength, std::uint8_t fromSelector,
                 std::uint8_t atUnitId);
    bool setData(std::uint8_t* buffer, std::uint16_t withLength, std::uint8_t forSelector, std::uint8_t atUnitId);
    bool sendControlRequest(platform::UvcRequest& request);

private:
    UVCController(std::uint32_t locationId, std::uint16_t vendorId, std::uint16_t productId, QString deviceName,
                  std::unique_ptr<platform::UvcTransport> transport);
    static std::unique_ptr<UVCController> initWithLocationId(std::uint32_t locationId, std::uint16_t vendorId,
                                                             std::uint16_t productId,
                                                             const platform::UvcDeviceInfo& service,
                                                             std::shared_ptr<platform::UvcBus> bus);
    bool findControllerInterfaceForServiceObject();
    bool isExtensionRow(std::uint64_t row) const;

    QString deviceName_;
    std::uint32_t locationId_ = 0xFFFFFFFF;
    std::uint16_t vendorId_ = 0xFFFF;
    std::uint16_t productId_ = 0xFFFF;
    std::unique_ptr<platform::UvcTransport> controllerInterface_;
    bool isInterfaceOpen_ = false;
    std::uint8_t videoInterfaceIndex_ = 0;
    std::map<std::string, std::unique_ptr<UVCControl>> controls_;
    std::map<std::string, int> unitIds_;
    std::uint16_t uvcVersion_ = 0;
    QByteArray terminalControlsAvailable_;
    QByteArray processingUnitControlsAvailable_;
    QByteArray extensionUnitSourceIDAvailable_;
    QByteArray extensionUnitControlsAvailable_;
    bool extensionUnitFound_ = false;
    // Where the controller was found; set once when it is made, read-only afterwards.
    platform::UvcDeviceInfo service_;
    std::shared_ptr<platform::UvcBus> bus_;
};
