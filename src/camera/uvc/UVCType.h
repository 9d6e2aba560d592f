#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Component kinds of a UVC value layout: one number of a fixed width each.
enum UVCTypeComponentType : std::uint32_t {
    kUVCTypeComponentTypeInvalid = 0,
    kUVCTypeComponentTypeBoolean = 1,
    kUVCTypeComponentTypeSInt8 = 2,
    kUVCTypeComponentTypeUInt8 = 3,
    kUVCTypeComponentTypeBitmap8 = 4,
    kUVCTypeComponentTypeSInt16 = 5,
    kUVCTypeComponentTypeUInt16 = 6,
    kUVCTypeComponentTypeBitmap16 = 7,
    kUVCTypeComponentTypeSInt32 = 8,
    kUVCTypeComponentTypeUInt32 = 9,
    kUVCTypeComponentTypeBitmap32 = 10,
    kUVCTypeComponentTypeSInt64 = 11,
    kUVCTypeComponentTypeUInt64 = 12,
    kUVCTypeComponentTypeBitmap64 = 13,
    kUVCTypeComponentTypeMax = 13,
};

// Scan flags of every text-reading operation.
inline constexpr int kUVCTypeScanFlagShowWarnings = 1; // WARNING lines to the note stream
inline constexpr int kUVCTypeScanFlagShowInfo = 2;     // INFO lines to the note stream

// Where the scan's WARNING and INFO lines go when its flags ask for them: the error stream of the
// command that scans (UVCUtilSetStreams sets it); nowhere until one is set.
void UVCTypeSetNoteStream(std::FILE* stream);

// Bytes of a component kind; 0 for a kind above 13.
std::size_t UVCTypeComponentByteSize(std::uint32_t kind);
// Short code ("U2") and verbose name ("unsigned 16-bit integer") of a kind; nullptr above 13.
const char* __UVCTypeComponentTypeString(std::uint32_t kind);
const char* __UVCTypeComponentVerboseTypeString(std::uint32_t kind);
// The kind of the component code at the start of `text` (non-letters in front are skipped), or
// 0; `used` receives the characters read.
std::uint32_t __UVCTypeComponentTypeFromString(const char* text, std::size_t* used);
// Reads one component from text into `destination` (host byte order), with optional limits that
// point at the same component of the minimum, maximum, step and default buffers.
bool __UVCTypeComponentTypeScanf(const char* text, std::uint32_t kind, void* destination, int flags,
                                 const void* minimum, const void* maximum, const void* stepSize,
                                 const void* defaultValue, std::size_t* used);

// The byte layout of a UVC control's value: an ordered list of named, packed components parsed
// from a type string such as "{S4 pan; S4 tilt}". Knows the byte size and every field's offset,
// converts between host and USB byte order, reads a value from text and prints it.
//
// Immutable once made; share it freely between threads.
class UVCType {
public:
    static constexpr std::uint64_t npos = ~std::uint64_t{0};

    // nullptr with a WARNING line (always printed) when the text does not parse.
    static std::shared_ptr<const UVCType> uvcTypeWithCString(const char* typeString);
    // nullptr when a name is null or a kind is above 13; names are copied as given.
    static std::shared_ptr<const UVCType> uvcTypeWithFieldCount(std::uint64_t fieldCount, const char* const* names,
                                                                const std::uint32_t* types);
    // Name and kind pairs; the list ends at a null name, a kind of 0 or a kind above 13.
    // nullptr when it is empty.
    static std::shared_ptr<const UVCType> uvcTypeWithFieldNamesAndTypes(
        std::initializer_list<std::pair<const char*, std::uint32_t>> fields);

    std::uint64_t fieldCount() const { return fields_.size(); }
    std::size_t byteSize() const { return byteSize_; }
    bool needsNoByteSwap() const { return needsNoByteSwap_; }
    const char* fieldNameAtIndex(std::uint64_t index) const;
    std::uint32_t fieldTypeAtIndex(std::uint64_t index) const;
    std::uint64_t indexOfFieldWithName(const char* name) const;
    std::uint32_t typeWithName(const char* name) const;
    std::uint64_t offsetToFieldAtIndex(std::uint64_t index) const;
    std::uint64_t offsetToFieldWithName(const char* name) const;

    void byteSwapHostToUSBEndian(void* buffer) const;
    void byteSwapUSBToHostEndian(void* buffer) const;

    // True when the text was read completely. Limits are buffers of this type (each may be null).
    bool scanCString(const char* text, void* buffer, int flags, const void* minimum = nullptr,
                     const void* maximum = nullptr, const void* stepSize = nullptr,
                     const void* defaultValue = nullptr) const;
    std::string stringFromBuffer(const void* buffer) const;
    std::string typeSummaryString() const;
    // Same field count, byte size and kinds in the same order; names are not compared.
    bool isEqual(const UVCType* other) const;
    std::string description() const;

private:
    struct Field {
        std::string name;
        std::uint32_t kind;
    };
    explicit UVCType(std::vector<Field> fields);
    void byteSwap(void* buffer) const;

    std::vector<Field> fields_;
    std::size_t byteSize_ = 0;
    bool needsNoByteSwap_ = true;
};
