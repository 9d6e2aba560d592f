#pragma once

#include "devices/core/services/PexonCameralibControl.h"

#include <cstdint>
#include <functional>

namespace pexon {

// What an access of `Camera::regSFAccess` reads or writes: registers or serial flash.
enum OperationType : int {
    REG_READ = 0,
    REG_WRITE = 1,
    SF_READ = 2,
    SF_WRITE = 3,
};

// The descriptor slots of the parameter table: four identification bytes, two read-only bytes
// and five USB string descriptors.
enum scParamType_t : int {
    PARAM_IDS = 0,
    PARAM_RAW2 = 1,
    PARAM_STRING2 = 2,
    PARAM_STRING3 = 3,
    PARAM_STRING4 = 4,
    PARAM_STRING5 = 5,
    PARAM_STRING6 = 6,
};

// A rewrite request for the parameter table. A null pointer or a zero length leaves its slot as
// it is; `idsLen` counts at most 4 bytes and a text at most 31 characters.
struct scDevDescriptor_t {
    const std::uint8_t* ids = nullptr;
    const char* str2 = nullptr;
    const char* str6 = nullptr;
    const char* str5 = nullptr;
    const char* str4 = nullptr;
    const char* str3 = nullptr;
    std::uint32_t idsLen = 0;
    std::uint32_t str2Len = 0;
    std::uint32_t str6Len = 0;
    std::uint32_t str5Len = 0;
    std::uint32_t str4Len = 0;
    std::uint32_t str3Len = 0;
};

// Burn progress: the caller's data handed back unchanged, and the progress from 0 to 1.
using ProgressCallback = void (*)(void* userData, float value);

// The camera access a firmware view reads through: registers or flash, by kind.
using AccessFunction =
    std::function<bool(OperationType kind, std::uint32_t address, std::uint8_t* data, std::uint32_t length)>;

} // namespace pexon
