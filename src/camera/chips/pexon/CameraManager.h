#pragma once

#include "camera/chips/pexon/Camera.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace pexon {

// The cameras built on a Pexon chip that are plugged in, found on the platform's UVC bus.
//
// A camera is one whose video-control interface carries the Pexon extension unit first (or no
// extension unit at all) and whose chip and ROM identify. Its `Camera` survives later scans
// while a device with the same vendor id, product id and location id is present at the same
// sysfs folder under the same device number (a device that enumerated again at that port is
// another `Camera`, found afresh); the records
// handed out carry a handle that is never reused, so a record kept from before a scan that
// dropped its camera resolves to no camera at all.
//
// Threads: one call at a time (PexonLibraryLock).
class CameraManager {
public:
    // The Pexon extension unit's GUID as it appears in the unit descriptor.
    static const std::array<std::uint8_t, 16> pexon_guid;
    // Product strings are read with a 128-byte request: at most this many characters.
    static constexpr int kMaxNameCharacters = 63;

    static CameraManager& getInstance();

    // Rescans the bus; true when a camera is present.
    bool enumCameras();
    // Copies the records of the first min(list size, capacity) cameras; false (count untouched)
    // when the list is empty.
    bool getCamears(std::uint32_t& count, scDevice_t* devices, std::uint32_t capacity) const;
    Camera* getCamera(const scDevice_t& device) const;
    // Gives back raw interfaces taken during the call that ends.
    void finishCall();

    enum class ExtensionUnit { None, Pexon, Other };
    // The first extension unit among a video-control interface's class-specific descriptors.
    static ExtensionUnit firstExtensionUnit(const QByteArray& descriptors);

private:
    CameraManager() = default;

    struct Kept {
        std::unique_ptr<Camera> camera;
        QString sysfsPath;
        int busNumber = 0;
        int deviceAddress = 0;
    };
    std::vector<Kept> cameras_;
    std::uintptr_t nextHandle_ = 1;
};

} // namespace pexon
