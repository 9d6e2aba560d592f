#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The camera chip library's record of one camera.
struct scDevice_t {
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    std::uint32_t locationID = 0;
    std::uint16_t chipID = 0;
    char name[256] = {};
    void* camera = nullptr; // the library's handle of the opened camera
};

// The camera chip library's control object, as the device layer uses it: enumerate the chip's
// cameras, read and write their registers, read their serial flash.
//
// The application installs the camera layer's implementation over the chip library
// (PexonCameralibFlatControl) in its context with setFactory() before the device manager is
// created; without one, create() gives an implementation that finds no camera and fails every
// transfer.
//
// Threads: the library keeps process-wide state; implementations serialise their own calls.
class PexonCameralibControl {
public:
    virtual ~PexonCameralibControl() = default;

    // Fills at most `maximum` records with the connected cameras and writes their number to
    // `count`; true on success.
    virtual bool enumCameras(std::uint32_t& count, scDevice_t* devices, std::uint32_t maximum) = 0;
    virtual bool regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer,
                         std::uint32_t length) = 0;
    virtual bool regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* buffer,
                          std::uint32_t length) = 0;
    virtual bool sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer,
                        std::uint32_t length) = 0;

    using Factory = std::function<std::unique_ptr<PexonCameralibControl>()>;
    static std::unique_ptr<PexonCameralibControl> create();
    static void setFactory(Factory factory);
};
