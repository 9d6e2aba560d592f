#pragma once

#include "devices/command/CommandTable.h"
#include "devices/core/DeviceEvents.h"
#include "devices/core/VXHIDDeviceDelegate.h"
#include "devices/core/VXUSBDevice.h"
#include "platform/hid/HidDevice.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The USB speed flags the device manager gathers from USB arrivals, by location id: each entry
// is (location id as unsigned decimal text, true when the device runs at a speed other than
// high speed).
using VXUSBProtocolList = std::vector<std::pair<QString, bool>>;

// A device record with an open HID handle: the two report writers every family command set
// uses, the family's command table, and the events through which the device's replies reach the
// objects that show it.
//
// Family command sets derive from this class, declare their settings in a command table
// (CommandTable.h) and write through it:
//   int VXSPKDevice::writeToSetStandByTime(std::int64_t time) { return sendSet(speakerphone::StandbyTime, time); }
// Writes return 0 when the platform took the report and -1 when not (no handle, empty data, a
// closed handle, a platform error). A write never waits for a reply; replies arrive through
// receiveData(), which decodes each once with the family's table and hands it, raw and decoded,
// to every subscriber of events() (DeviceEvents.h) on the main thread. The design's delegate
// (`hidDeviceDelegate`) is one such subscriber: setting it subscribes an adapter that calls
// hidReadData(), upgradeProgress() and gotNewVersion() on the main thread.
//
// Threads: setupDeviceRef() runs on the main thread; writers run on any thread (pages send
// from the serial "hid_queue"). Removal clears the handle and `isOpen` on the main thread and
// tells the subscribers; a write that has already taken the handle finishes safely, later writes
// return -1 without a platform call. receiveData() and the delegate setters and getters run on
// the main thread; reportUpgradeProgress() and reportNewVersion() on any.
class VXHIDDevice : public VXUSBDevice {
public:
    VXHIDDevice();
    ~VXHIDDevice() override;

    // Plain construction followed by the setup with no speed list.
    static std::shared_ptr<VXHIDDevice> initWithDeviceRef(const platform::HidDeviceRef& deviceRef, int receiveLength);

    // Stores the handle, opens it without taking it from other programs, copies the device's
    // identity into the record and takes the USB speed flag of its location from
    // `searchDeviceProtocol`. `isOpen` becomes true only when the open succeeded; the identity
    // is filled either way. `deviceType` must be set first (type 14 takes its version here).
    void setupDeviceRef(const platform::HidDeviceRef& deviceRef, int receiveLength,
                        const VXUSBProtocolList* searchDeviceProtocol = nullptr);

    platform::HidDeviceRef deviceRef() const;
    // Replaces the handle; the device manager passes nullptr when the device leaves.
    void setDeviceRef(const platform::HidDeviceRef& deviceRef);
    bool isEqualDeviceRef(const platform::HidDeviceRef& deviceRef) const;

    // The design's delegate slot: at most one at a time, the last setter wins; held weakly.
    VXHIDDeviceDelegate* hidDeviceDelegate() const { return pageDelegate_.get(); }
    void setHidDeviceDelegate(VXHIDDeviceDelegate* delegate);

    // Every subscriber's way in: see DeviceEvents.h.
    devices::DeviceEvents& events() { return events_; }

    // A firmware transfer of this record advanced: told to the subscribers the family means it
    // for (its page's delegate, or its upgrade view's) on the main thread.
    void reportUpgradeProgress(int percent, devices::DeviceAudience audience);
    // The record stored a new firmware version (told on the main thread).
    void reportNewVersion(devices::DeviceAudience audience);
    // The device left: writes fail from now on, and the subscribers are told (main thread).
    void deviceRemoved();

    // Feature report: byte 0 is the report id and part of the report. 0 on success, -1 when
    // there is no handle, the data is empty or the platform failed.
    int sendFeatureData(const QByteArray& data);
    // Output report: as sendFeatureData(), and the handle must be open.
    int sendOutputData(const QByteArray& data);

    // Hex dump for the debug console: "%02x" per byte, a blank after every fourth byte except
    // the last ("0102a0ff 10"). Reports carrying Wi-Fi credentials (group 11 command 6 and
    // group 12 command 1) show only their report id, group, command and length.
    static QString printData(const QByteArray& data);

    // The family's command table (its settings, their commands and reply decoding); nullptr for
    // a record without one.
    virtual const devices::CommandTable* commandTable() const { return nullptr; }

    // Writers over the command table, as the row of `setting` says (output or feature report,
    // its header, its encoding); `unit` addresses a unit inside report-9 devices. 0 when the
    // report was written, -1 when not, or when the table has no such command or the data does
    // not fit one report (logged).
    //   sendGet(speakerphone::StandbyTime)            the get command, with `data` if it takes any
    //   sendSet(speakerphone::StandbyTime, 30)        a number or a switch (1 on), encoded by the row
    //   sendSetText(speakerphone::SerialNumber, text) UTF-8
    //   sendSetData(speakerphone::Light, {1, on})     fields the caller composed
    int sendGet(devices::SettingKey setting, QByteArrayView data = {}, std::uint8_t unit = 0);
    int sendSet(devices::SettingKey setting, std::int64_t value, std::uint8_t unit = 0);
    int sendSetText(devices::SettingKey setting, const QString& text, std::uint8_t unit = 0);
    int sendSetData(devices::SettingKey setting, QByteArrayView data, std::uint8_t unit = 0);
    // A row's set command without data (reset, move, begin).
    int sendAction(devices::SettingKey setting, std::uint8_t unit = 0) { return sendSetData(setting, {}, unit); }
    // A row's command with a header the caller gives (one packet of a longer message).
    int sendPacket(devices::SettingKey setting, bool setCommand, QByteArrayView data, const devices::WireHeader& header,
                   std::uint8_t unit = 0);

    // One input report of this device: decoded once with the family's table and handed to every
    // subscriber (the page's delegate first, then an upgrade view's, then the others).
    virtual void receiveData(const QByteArray& data);

    // Properties of a handle as 32-bit numbers, 0 when unknown.
    static std::int32_t get_int_property(const platform::HidDeviceRef& deviceRef, const char* key);
    static std::int32_t getVID(const platform::HidDeviceRef& deviceRef);
    static std::int32_t getPID(const platform::HidDeviceRef& deviceRef);
    static std::int32_t getReleaseNumber(const platform::HidDeviceRef& deviceRef);
    static std::int32_t getVersion(const platform::HidDeviceRef& deviceRef);
    static std::int32_t getReportInterval(const platform::HidDeviceRef& deviceRef);
    static std::int32_t getMaxInputReportSize(const platform::HidDeviceRef& deviceRef);
    // The serial number, or a null text when the device has none.
    static QString getSerialNumber(const platform::HidDeviceRef& deviceRef);

protected:
    // The second delegate slot, of the families that serve an upgrade view beside their page.
    VXHIDDeviceDelegate* upgradeDelegateSlot() const { return upgradeDelegate_.get(); }
    void setUpgradeDelegateSlot(VXHIDDeviceDelegate* delegate);

private:
    int sendCommand(devices::SettingKey setting, bool setCommand, QByteArrayView data, std::uint8_t unit,
                    const devices::WireHeader* header);
    // A subscription that hands the events of `role` to `delegate` while it lives.
    devices::DeviceSubscription subscribeDelegate(VXHIDDeviceDelegate* delegate, devices::DeviceAudience role);

    mutable std::mutex refMutex_;
    platform::HidDeviceRef deviceRef_;
    devices::DeviceEvents events_;
    VXDelegateSlot pageDelegate_;
    VXDelegateSlot upgradeDelegate_;
    devices::DeviceSubscription pageDelegateSubscription_;
    devices::DeviceSubscription upgradeDelegateSubscription_;
};

using VXHIDDevicePtr = std::shared_ptr<VXHIDDevice>;
