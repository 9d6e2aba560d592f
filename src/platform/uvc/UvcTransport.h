#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// USB Video Class request codes as they travel in bRequest.
namespace uvcrequest {
inline constexpr std::uint8_t kSetCur = 0x01;
inline constexpr std::uint8_t kGetCur = 0x81;
inline constexpr std::uint8_t kGetMin = 0x82;
inline constexpr std::uint8_t kGetMax = 0x83;
inline constexpr std::uint8_t kGetRes = 0x84;
inline constexpr std::uint8_t kGetLen = 0x85;
inline constexpr std::uint8_t kGetInfo = 0x86;
inline constexpr std::uint8_t kGetDef = 0x87;

// bmRequestType of class requests to an interface: host to device, device to host.
inline constexpr std::uint8_t kRequestTypeSet = 0x21;
inline constexpr std::uint8_t kRequestTypeGet = 0xA1;
} // namespace uvcrequest

// Class-specific video-control descriptors: their descriptor type, the subtypes read here, the
// camera terminal's type and the GUID of the firmware-command extension unit (descriptor order).
namespace uvcdescriptor {
inline constexpr std::uint8_t kClassSpecificInterface = 0x24;
inline constexpr std::uint8_t kHeader = 0x01;
inline constexpr std::uint8_t kInputTerminal = 0x02;
inline constexpr std::uint8_t kProcessingUnit = 0x05;
inline constexpr std::uint8_t kExtensionUnit = 0x06;
inline constexpr std::uint16_t kCameraTerminalType = 0x0201;
inline constexpr std::array<std::uint8_t, 16> kExtensionCommandGuid = {0x92, 0x42, 0x39, 0x46, 0xD0, 0x0C, 0xE3, 0x4A,
                                                                       0x87, 0x83, 0x31, 0x33, 0xF9, 0xEA, 0xAA, 0x3B};
} // namespace uvcdescriptor

// One class-specific control request on the default pipe: the setup packet plus its data.
// wValue carries the control selector in its high byte, wIndex the unit id in its high byte and
// the video-control interface number in its low byte.
struct UvcRequest {
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t transferred = 0;

    std::uint8_t selector() const { return static_cast<std::uint8_t>(value >> 8); }
    std::uint8_t unitId() const { return static_cast<std::uint8_t>(index >> 8); }
    std::uint8_t interfaceNumber() const { return static_cast<std::uint8_t>(index & 0xFF); }
    bool isSet() const { return (requestType & 0x80) == 0; }
};

// What the bus knows about one USB device before any interface of it is opened.
struct UvcDeviceInfo {
    QString name;         // the product string; null when the device has none
    QString serialNumber; // the USB serial number string; empty when the device has none
    std::uint32_t locationId = 0xFFFFFFFF;
    std::uint16_t vendorId = 0xFFFF;
    std::uint16_t productId = 0xFFFF;
    QString sysfsPath; // empty for simulated devices
    int busNumber = 0;
    int deviceAddress = 0;
};

// The video-control interface of one camera: its class-specific descriptors and the requests
// sent to its units. open() and close() claim and release the interface for a series of
// requests; a request also goes out while the interface is not open (another client may hold
// it), the transport then reaches the camera as best it can.
//
// Threads: one transport is used by one thread at a time.
class UvcTransport {
public:
    virtual ~UvcTransport() = default;

    // bInterfaceNumber of the video-control interface (low byte of wIndex).
    virtual std::uint8_t interfaceNumber() const = 0;
    // The class-specific descriptors that follow the video-control interface descriptor, starting
    // with the header (descriptor type 0x24); empty when the interface has none.
    virtual QByteArray classSpecificDescriptors() const = 0;

    [[nodiscard]] virtual bool open() = 0;
    [[nodiscard]] virtual bool close() = 0;
    // Sends one request; true when the transfer succeeded. Sets `transferred`.
    [[nodiscard]] virtual bool controlRequest(UvcRequest& request) = 0;

    // Whether requests that cannot go through the kernel driver may take the driver off the
    // interface for raw transfers. The driver gets the interface back when raw access is switched
    // off again or the transport goes. Off unless a flasher asks.
    virtual void setRawAccessAllowed(bool allowed) { (void)allowed; }
    virtual bool rawAccessAllowed() const { return false; }
    // Every request goes raw, with the kernel driver off the interface (a firmware transfer, with
    // the preview stopped first).
    virtual void setRawAccessPreferred(bool preferred) { (void)preferred; }
};

// The USB devices a UVC controller can be made for, and the way to their video-control interface.
//
// Threads: devices() and openVideoControl() may be called from any thread.
class UvcBus {
public:
    virtual ~UvcBus() = default;

    // Every USB device present, in a stable order.
    virtual std::vector<UvcDeviceInfo> devices() = 0;
    // The transport of the device's video-control interface, or nullptr when it has none.
    virtual std::unique_ptr<UvcTransport> openVideoControl(const UvcDeviceInfo& device) = 0;

    // The bus in force for the process: the Linux bus unless a test installed another one.
    static std::shared_ptr<UvcBus> instance();
    static void setInstance(std::shared_ptr<UvcBus> bus);
};

} // namespace platform
