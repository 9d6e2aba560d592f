#pragma once

#include "chipsdk/link/AbstractPhysical.h"
#include "chipsdk/link/HidBackend.h"

#include <array>
#include <memory>

namespace chipsdk {

// The physical layer of the chip's vendor HID interface: writes output reports 0x06 (padded to 62 bytes) and
// requests input report 0x09 one at a time.
//
// Which interface it opens: among the interfaces with the link's ids (and its serial number, when the link has
// one) the one with a vendor-defined usage page; the chip's other interfaces of the same ids never carry
// commands. Reconnection (startCheckConnectable) takes the device with the serial number opened before; it
// accepts a different serial number (a device that rebooted into new firmware may report another one) only when
// exactly one device with these ids is present.
//
// Threads: Read on the host's receive thread, Write on its transmit thread (under lock()), open, close and
// reconnection on control threads; all of them take lock().
class HidController : public AbstractPhysical {
public:
    static constexpr uint8_t kInputReportId = 0x09;
    static constexpr std::size_t kInputBufferSize = 64;
    static constexpr std::size_t kOutputReportSize = 62;
    static constexpr int kMaximumPayload = 61;

    explicit HidController(int handle, std::shared_ptr<HidBackend> backend = HidBackend::defaultBackend());
    ~HidController() override;

    int OpenPhysical(std::shared_ptr<LinkParam> param) override;
    int init() override { return 0; }
    int ClosePhysical() override;
    bool isOpened() override;
    int Read(std::vector<uint8_t>& out) override;
    int Write(std::vector<uint8_t>& report) override;
    void startCheckConnectable() override;

    int get_num(const std::string& name);
    std::string get_str(const std::string& name);

private:
    int reportFailure(int error);
    // Picks the interface to open; empty when none fits. `anySerial` allows a serial number other than the one
    // asked for, when exactly one device with the ids is present.
    std::string chooseInterface(const std::string& serialNumber, bool anySerial);
    int openChosen(const std::string& path, LinkParam* param);

    std::shared_ptr<HidBackend> mBackend;
    std::unique_ptr<HidConnection> mDevice;
    uint16_t mVendorId = 0;
    uint16_t mProductId = 0;
    std::string mSerialNumber;
    std::string mDevicePath;
    std::string mDeviceText;
    std::array<uint8_t, kInputBufferSize> mInputReport{};
};

} // namespace chipsdk
