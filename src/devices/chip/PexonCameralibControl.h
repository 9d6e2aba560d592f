#pragma once

#include <cstdint>

// One camera of the Pexon camera-chip family as the chip library reports it.
struct scDevice_t {
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    std::uint32_t locationID = 0; // USB location id
    std::uint16_t chipID = 0;
    char name[256] = {};
    void* camera = nullptr; // the library's handle of the opened camera
};

// The control object of the Pexon camera-chip library: enumeration, register and serial-flash
// access of the connected cameras of that chip family. The device layer uses it through this
// interface; the camera layer provides the library, tests a fake.
//
// Threads: the library keeps process-wide state, so an implementation serialises every call with
// one mutex of its own.
class PexonCameralibControl {
public:
    virtual ~PexonCameralibControl() = default;

    // Fills at most `maxCount` records and writes how many cameras were found into `count`.
    virtual bool enumCameras(std::uint32_t* count, scDevice_t* devices, std::uint32_t maxCount) = 0;
    virtual bool regRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer,
                         std::uint32_t length) = 0;
    virtual bool regWrite(const scDevice_t& device, std::uint32_t address, const std::uint8_t* buffer,
                          std::uint32_t length) = 0;
    virtual bool sfRead(const scDevice_t& device, std::uint32_t address, std::uint8_t* buffer,
                        std::uint32_t length) = 0;
};
