#pragma once

#include "support/sim/SimDevice.h"
#include "support/sim/report/LockedCopy.h"
#include "support/sim/report/Report9Store.h"

#include <QStringList>

#include <functional>
#include <map>
#include <set>

namespace sim {

// A Tonewell-edition speakerphone or adapter: report-9 commands to its units (1 the USB part,
// 2 the Bluetooth part, 0 the adapter), report-10 data streams, and the flow-control pause an
// adapter asks for.
//
// Queries answer from the unit addressed with what a set stored there (report9Store() scripts
// values, e.g. each unit's version under function 1, subtype 0, command 4). The Bluetooth name
// is taken from its packets and answered as [n, name].
//
// Streams: every report-10 packet is checked (counter one more than the last, wrapping after
// 255; length at most 60) and its data collected per unit; opening a unit's upgrade (9/0/1)
// starts that unit's image afresh, counter included. requestPauseAfter() makes the device
// answer chosen packets with [10, unit|31, 0, 1, 0x40] and call the pause hook on the writing
// thread, as an adapter that needs a breath does.
class SimTonewell : public SimDevice {
public:
    // Answers stop before this simulator's members go.
    ~SimTonewell() override { stopAnswering(); }
    static constexpr std::uint8_t kUsbUnit = 1;
    static constexpr std::uint8_t kBluetoothUnit = 2;

    SimTonewell(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                SimIdentity identity = defaultIdentity());
    static SimIdentity defaultIdentity();

    Report9Store& report9Store() { return store_; }
    QByteArray btName(std::uint8_t unit) const;
    void setBtName(std::uint8_t unit, const QByteArray& name);
    QByteArray streamed(std::uint8_t unit) const;
    int streamPackets() const { return lockedCopy(mutex_, packets_); }
    QStringList streamErrors() const { return lockedCopy(mutex_, streamErrors_); }
    // (unit, command) of every upgrade-control command in order.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> upgradeCommands() const
    {
        return lockedCopy(mutex_, upgradeCommands_);
    }
    std::optional<std::uint32_t> baudRate(std::uint8_t unit) const;

    // Packets (counted from 0 over the device's life) after which the device asks for a pause.
    void requestPauseAfter(std::set<int> packetNumbers, std::function<void()> pauseHook);
    void failWrite(int n);
    // Called on the writing thread after each stream packet, with the unit it was for (a test that
    // acts at a share of the image).
    void setAfterStreamPacket(std::function<void(std::uint8_t unit)> hook)
    {
        lockedStore(mutex_, afterPacket_, std::move(hook));
    }
    // The status byte of its answers to the upgrade-control commands (0 unless set; 0x20 accepts).
    void setUpgradeStatus(std::uint8_t status) { lockedStore(mutex_, upgradeStatus_, status); }
    // The upgrade-control command (unit, command) is taken (and listed) but never answered.
    void silenceUpgradeCommand(std::uint8_t unit, std::uint8_t command)
    {
        std::lock_guard lock(mutex_);
        silentUpgradeCommands_.insert({unit, command});
    }

protected:
    // The answer to one write (a family simulator built on this one routes what it serves itself).
    Replies answer(const SimRequest& request);

private:
    Replies takeStream(const QByteArray& packet);

    Report9Store store_;
    mutable std::mutex mutex_;
    std::map<std::uint8_t, QByteArray> pendingNames_;
    std::map<std::uint8_t, QByteArray> names_;
    std::map<std::uint8_t, QByteArray> streamed_;
    int packets_ = 0;
    int lastCounter_ = -1;
    QStringList streamErrors_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> upgradeCommands_;
    std::uint8_t upgradeStatus_ = 0;
    std::set<std::pair<std::uint8_t, std::uint8_t>> silentUpgradeCommands_;
    std::map<std::uint8_t, std::uint32_t> baud_;
    std::set<int> pauseAfter_;
    std::function<void()> pauseHook_;
    std::function<void(std::uint8_t)> afterPacket_;
};

} // namespace sim
