// The manifest address of a camera from what the device tells of itself (its type as discovery
// found it and the product id it reports), through the W320 2K and TOF tables and through a table
// the input itself makes (up to four rows).
#include "fuzz/support/FuzzCheck.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/common/ManifestPaths.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The next `width` bytes of the input, little-endian; what is missing at its end reads as zero.
std::uint64_t take(const std::uint8_t*& data, std::size_t& size, std::size_t width)
{
    std::uint64_t value = 0;
    const std::size_t count = size < width ? size : width;
    std::memcpy(&value, data, count);
    data += count;
    size -= count;
    return value;
}

std::uint64_t take64(const std::uint8_t*& data, std::size_t& size)
{
    return take(data, size, 8);
}

std::uint16_t take16(const std::uint8_t*& data, std::size_t& size)
{
    return static_cast<std::uint16_t>(take(data, size, 2));
}

constexpr pages::ManifestPaths kRowPaths{"test/row", "production/row"};
constexpr pages::ManifestPaths kFallback{"test/fallback", "production/fallback"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint64_t type = take64(data, size);
    const std::uint16_t productId = take16(data, size);
    // The tables of the program: an address of one environment is never the other's, and a path
    // is never read past its end.
    for (const pages::ManifestPaths& paths :
         {pages::w3202KManifestPaths(type, productId), pages::tofManifestPaths(type, productId)}) {
        FUZZ_REQUIRE(paths.path(true).isEmpty() == (paths.test == nullptr));
        FUZZ_REQUIRE(paths.path(false).isEmpty() == (paths.production == nullptr));
    }
    // A table of the input's own: the answer is the fallback or the row's, and it is the row's
    // exactly when some row holds.
    std::vector<pages::ManifestAddressRow> rows;
    while (size > 0 && rows.size() < 4) {
        pages::ManifestAddressRow row;
        for (std::uint64_t& rowType : row.types) rowType = take64(data, size) & 0xFF;
        row.productId = take16(data, size);
        row.orType = take64(data, size) & 0xFF;
        row.paths = kRowPaths;
        rows.push_back(row);
    }
    bool anyHolds = false;
    for (const pages::ManifestAddressRow& row : rows) anyHolds = anyHolds || row.holds(type, productId);
    const pages::ManifestPaths found = pages::resolveManifestPaths(rows, kFallback, type, productId);
    FUZZ_REQUIRE(found.test == (anyHolds ? kRowPaths.test : kFallback.test));
    FUZZ_REQUIRE(found.production == (anyHolds ? kRowPaths.production : kFallback.production));
    return 0;
}
