#pragma once

#include "chipsdk/link/HidBackend.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

// The device side of a fake HID interface: a simulated chip or a scripted test peer. Called on whatever thread
// uses the connection (the host's receive and transmit threads), so implementations guard their own state.
class FakeHidPeer {
public:
    virtual ~FakeHidPeer() = default;

    // An output report as the host wrote it (report id first); returns the write result (bytes, or negative).
    virtual int onOutputReport(const uint8_t* data, std::size_t length) = 0;
    // Fills `buffer` (buffer[0] holds the requested report id) and returns the bytes delivered, or negative.
    virtual int onGetInputReport(uint8_t* buffer, std::size_t length) = 0;
    // The host opens the interface; false refuses the opening (a device that is plugged in but not ready, as one
    // rebooting). Called without the backend's lock.
    virtual bool onOpen() { return true; }
};

// A HidBackend without hardware: tests plug simulated interfaces in and out. A connection to an unplugged
// interface fails every call with -2, as the real backend does when the device node vanished.
class FakeHidBackend : public HidBackend {
public:
    void plug(const HidDeviceInfo& info, std::shared_ptr<FakeHidPeer> peer);
    void unplug(const std::string& path);
    void setOpenRefused(bool refused);

    std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<HidConnection> open(const std::string& path) override;

    // Every path opened so far, in order.
    std::vector<std::string> openedPaths() const;
    int enumerateCount() const;
    // Connections currently open (not closed and not destroyed).
    int openConnectionCount() const;

private:
    struct Interface {
        HidDeviceInfo info;
        std::shared_ptr<FakeHidPeer> peer;
        std::shared_ptr<bool> present;
    };
    class Connection;

    mutable std::mutex mLock;
    std::vector<Interface> mInterfaces;
    std::vector<std::string> mOpenedPaths;
    int mEnumerateCount = 0;
    bool mOpenRefused = false;
    std::shared_ptr<int> mOpenConnections = std::make_shared<int>(0);
};

} // namespace chipsdk
