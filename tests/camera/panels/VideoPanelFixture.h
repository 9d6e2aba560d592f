#pragma once

// A simulated world for the image panel: a UVC bus with one image camera, a device world on the
// virtual clock for the HID types' conference camera, and helpers that read what went to the
// camera over either channel.
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "camera/uvc/UVCController.h"
#include "devices/core/HidQueue.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"
#include "platform/core/DispatchQueue.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/uvc/SimulatedCameras.h"
#include "support/sim/webcam/SimWebcam.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace videopaneltest {

inline constexpr std::uint32_t kCameraLocation = 0x01100000;

// The (unit, selector) of each control the image camera has, for reading the bus log.
inline const std::map<std::pair<int, int>, QString>& controlNames()
{
    static const std::map<std::pair<int, int>, QString> names = {
        {{1, 2}, QStringLiteral("auto-exposure-mode")},
        {{1, 4}, QStringLiteral("exposure-time-abs")},
        {{1, 6}, QStringLiteral("focus-abs")},
        {{1, 8}, QStringLiteral("auto-focus")},
        {{1, 9}, QStringLiteral("iris-abs")},
        {{1, 11}, QStringLiteral("zoom-abs")},
        {{1, 13}, QStringLiteral("pan-tilt-abs")},
        {{1, 15}, QStringLiteral("roll-abs")},
        {{3, 1}, QStringLiteral("backlight-compensation")},
        {{3, 2}, QStringLiteral("brightness")},
        {{3, 3}, QStringLiteral("contrast")},
        {{3, 5}, QStringLiteral("power-line-frequency")},
        {{3, 6}, QStringLiteral("hue")},
        {{3, 7}, QStringLiteral("saturation")},
        {{3, 8}, QStringLiteral("sharpness")},
        {{3, 10}, QStringLiteral("white-balance-temp")},
        {{3, 11}, QStringLiteral("auto-white-balance-temp")},
    };
    return names;
}

inline QString nameOf(const platform::SimulatedUvcCamera::RecordedRequest& request)
{
    const auto found = controlNames().find({request.index >> 8, request.value >> 8});
    return found != controlNames().end() ? found->second : QStringLiteral("?");
}

// A report-7 reply: [7, group, command, 0, total (2), length, data…], 32 bytes.
inline QByteArray frame(std::uint8_t group, std::uint8_t command, const QByteArray& data)
{
    QByteArray report(32, '\0');
    report[0] = 7;
    report[1] = static_cast<char>(group);
    report[2] = static_cast<char>(command);
    report[5] = static_cast<char>(data.size());
    report[6] = static_cast<char>(data.size());
    report.replace(7, data.size(), data);
    return report.left(32);
}

inline QByteArray be16(int value)
{
    QByteArray bytes;
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

// Register calls and UVC reads in the order they happened. The panels' queues write it on their
// own threads while the test reads and clears it on the main one, so every use takes its lock.
class CallLog {
public:
    CallLog& operator<<(const QString& line)
    {
        std::lock_guard lock(mutex_);
        lines_ << line;
        return *this;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    bool contains(const QString& line) const
    {
        std::lock_guard lock(mutex_);
        return lines_.contains(line);
    }
    QStringList lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    QStringList mid(qsizetype position, qsizetype length = -1) const { return lines().mid(position, length); }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

// Register steps that record their calls into a shared log.
class FakeRegisters final : public VXDeviceDetailVideoView::RegisterSteps {
public:
    explicit FakeRegisters(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool openW110Reg(const VXUSBDevice&) override { return note("openW110Reg"); }
    bool openW1102KReg(const VXUSBDevice&) override { return note("openW1102KReg"); }
    std::uint8_t readW1102KAE(const VXUSBDevice&) override
    {
        note("readW1102KAE");
        return autoExposure;
    }
    bool openReg(VXUSBDevice&) override { return note("openReg"); }
    std::uint8_t getPexonDefaultPLF(int) override
    {
        note("getPexonDefaultPLF");
        return defaultPowerLine;
    }
    std::uint8_t autoExposure = 255;
    std::uint8_t defaultPowerLine = 1;

private:
    bool note(const char* call)
    {
        *log_ << QString::fromLatin1(call);
        return true;
    }
    std::shared_ptr<CallLog> log_;
};

struct VideoPanelWorld {
    sim::SimEnvironment world;
    std::shared_ptr<platform::SimulatedUvcBus> bus = std::make_shared<platform::SimulatedUvcBus>();
    std::shared_ptr<platform::SimulatedUvcCamera> uvc;
    std::shared_ptr<UVCController> controller;
    std::unique_ptr<sim::SimDevice> hidDevice;
    sim::SimConferenceCamera* camera = nullptr; // the HID device when it is a conference camera
    sim::SimWebcam* webcam = nullptr;           // ... when it is a webcam of the vendor protocol
    std::shared_ptr<VXUSBDevice> record;
    // Register calls and UVC current-value reads, in the order they happened.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<FakeRegisters> registers = std::make_shared<FakeRegisters>(log);
    // The serial queue a page hands its panels for their camera session.
    std::shared_ptr<platform::DispatchQueue> uvcQueue =
        platform::DispatchQueue::createSerial(QStringLiteral("panel_uvc"));

    VideoPanelWorld() { platform::UvcBus::setInstance(bus); }
    ~VideoPanelWorld()
    {
        record.reset();
        platform::UvcBus::setInstance(nullptr);
    }

    // Plugs the image camera (without the named controls) and makes its controller.
    void addUvcCamera(const std::set<std::string>& without = {})
    {
        uvc = uvctest::makeImageCamera(without);
        std::weak_ptr<CallLog> weakLog = log;
        uvc->setRequestHandler([weakLog](platform::UvcRequest& request) -> std::optional<bool> {
            if (request.request == 0x81 && (request.value >> 8) != 0) {
                if (auto log = weakLog.lock()) {
                    platform::SimulatedUvcCamera::RecordedRequest recorded;
                    recorded.index = request.index;
                    recorded.value = request.value;
                    *log << QStringLiteral("get:") + nameOf(recorded);
                }
            }
            return std::nullopt;
        });
        bus->addDevice(uvctest::deviceInfo("Image Cam", kCameraLocation, 0x328F, 0x0101), uvc);
        controller = UVCController::uvcControllerWithLocationId(kCameraLocation);
    }

    // Plugs the HID camera of `type` (a conference camera, or a webcam of the vendor protocol)
    // and takes its record.
    void addHidCamera(std::uint64_t type)
    {
        const devices::ProductRow& row = devices::productRow(type);
        if (QByteArray(row.recordClass) == "VXWSeriesDevice") {
            sim::SimIdentity identity = sim::SimWebcam::defaultIdentity();
            identity.productId = row.hid.begin()->id;
            auto device = std::make_unique<sim::SimWebcam>(world.hid, world.usb, identity);
            webcam = device.get();
            hidDevice = std::move(device);
        } else {
            sim::SimIdentity identity = sim::SimConferenceCamera::defaultIdentity();
            identity.productId = row.hid.begin()->id;
            auto device = std::make_unique<sim::SimConferenceCamera>(world.hid, world.usb, identity);
            camera = device.get();
            hidDevice = std::move(device);
        }
        hidDevice->plug();
        world.startManager();
        world.settle();
        record = world.recordFor(*hidDevice);
        hidDevice->clearWrites();
    }

    // A record without HID, typed and versioned as given.
    void useRecord(std::uint64_t type, const QString& version)
    {
        record = std::make_shared<VXUSBDevice>();
        record->setDeviceType(type);
        record->setVersion(version);
    }

    // Lets the panels' camera queue and the "hid_queue" send, replies arrive and main-queue work run.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            uvcQueue->sync([] {});
            devices::hidQueue()->sync([] {});
            world.settle();
        }
    }
    void advanceMs(std::int64_t ms)
    {
        for (std::int64_t step = 0; step < ms; step += 50) {
            world.advanceMs(50);
            settle();
        }
    }

    // UVC writes (SET_CUR) as "name=hex", in order; cleared with clearUvc().
    QStringList uvcWrites() const
    {
        QStringList writes;
        for (const auto& request : uvc->requests()) {
            if (request.request == 0x01) writes << nameOf(request) + QLatin1Char('=') + request.data.toHex();
        }
        return writes;
    }
    void clearUvc() { uvc->clearRequests(); }

    // HID reports the panel sent as "group/command:data" (data bytes up to the packet length).
    QStringList hidCommands() const
    {
        QStringList sent;
        if (!hidDevice) return sent;
        for (const auto& write : hidDevice->writes()) {
            const QByteArray& bytes = write.bytes;
            if (bytes.size() < 7 || bytes[0] != 7) continue;
            const int length = static_cast<std::uint8_t>(bytes[6]);
            sent << QStringLiteral("%1/%2:%3")
                        .arg(static_cast<std::uint8_t>(bytes[1]))
                        .arg(static_cast<std::uint8_t>(bytes[2]))
                        .arg(QString::fromLatin1(bytes.mid(7, length).toHex()));
        }
        return sent;
    }

    // A panel of `type` given the record, its HID device and the controller, as a page does.
    std::unique_ptr<VXDeviceDetailVideoView> openPanel(std::uint64_t type)
    {
        auto panel = std::make_unique<VXDeviceDetailVideoView>(type);
        panel->resize(360, panel->heightForWidth(360));
        panel->setRegisterSteps(registers);
        panel->setDevice(record);
        if (record) panel->setHidDevice(record);
        panel->setUvcControl(controller);
        settle();
        return panel;
    }
};

} // namespace videopaneltest
