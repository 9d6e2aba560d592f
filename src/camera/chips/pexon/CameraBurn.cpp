// Writing a complete firmware image into a Pexon camera's flash.
//
// The burn holds back three small regions of the image (the parameter table's CRC word, the
// version block and the image marker at the start of the header), writes everything else, reads
// it back, and only then writes the held-back regions, the image marker last. A burn that stops
// half-way therefore leaves an image without its marker, which the camera's boot code refuses.
// The caller erases the flash first.
#include "camera/chips/pexon/Camera.h"

#include "camera/chips/pexon/DataHelper.h"
#include "camera/chips/pexon/ScopeExit.h"
#include "foundation/log/VXLogger.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace pexon {

namespace {

constexpr std::uint32_t kProgressStride = 2048;
constexpr std::uint32_t kMarkerAddress = DataHelper::kHeaderAddress;
constexpr std::uint32_t kMarkerLength = 4;
constexpr std::uint32_t kVersionBlockLength = 38;
constexpr std::uint32_t kCrcWordLength = 2;
constexpr float kWriteShareWithVerify = 0.5f;
constexpr float kWriteShareWithoutVerify = 0.95f;
constexpr float kVerifyShare = 0.45f;

std::mutex allocatorMutex;

Camera::WorkingCopyAllocator& allocatorSlot()
{
    static Camera::WorkingCopyAllocator allocator;
    return allocator;
}

std::unique_ptr<std::uint8_t[]> allocateWorkingCopy(std::size_t length)
{
    Camera::WorkingCopyAllocator allocator;
    {
        std::lock_guard lock(allocatorMutex);
        allocator = allocatorSlot();
    }
    if (allocator) return allocator(length);
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[length]);
}

// A region of the image written only after the rest has been verified.
struct HeldBack {
    std::uint32_t address;
    std::uint32_t length;
    std::vector<std::uint8_t> saved;
};

} // namespace

void Camera::setWorkingCopyAllocator(WorkingCopyAllocator allocator)
{
    std::lock_guard lock(allocatorMutex);
    allocatorSlot() = std::move(allocator);
}

bool Camera::burnerFW(const scDevDescriptor_t* descriptor, const std::uint8_t* image, std::uint32_t length,
                      ProgressCallback progress, void* userData, bool fullVerify)
{
    if (image == nullptr) return false;
    DataHelper flash(chipId, [this](OperationType kind, std::uint32_t address, std::uint8_t* data,
                                    std::uint32_t count) { return regSFAccess(kind, address, data, count); });
    DataHelper imageView(image, length);

    std::unique_ptr<std::uint8_t[]> copy = allocateWorkingCopy(length);
    if (!copy) {
        lastError = kErrorNoMemory;
        VX_LOG_ERROR("Pexon burn: no memory for a working copy of %u bytes", length);
        return false;
    }
    std::memcpy(copy.get(), image, length);

    const auto table = imageView.parameterTable();
    if (!table) {
        VX_LOG_ERROR("Pexon burn: the image's parameter table cannot be located");
        return false;
    }
    scope_exit closing([&] {
        if (imageView.hasCfu) flash.setStartAddrToFW2();
        release();
    });
    if (imageView.hasCfu) flash.setStartAddrToFW1();

    if (descriptor != nullptr) {
        const auto readCopy = [&](std::uint32_t address, std::uint8_t* out, std::uint32_t count) {
            if (std::uint64_t{address} + count > length) return false;
            if (count != 0) std::memcpy(out, copy.get() + address, count);
            return true;
        };
        if (!patchDescriptor(*descriptor, copy.get(), 0, length, *table, imageView.tableBase, readCopy)) {
            VX_LOG_ERROR("Pexon burn: the descriptors do not fit the image's parameter table");
            return false;
        }
    }

    std::vector<HeldBack> heldBack;
    if (table->crcBase != 0) heldBack.push_back({table->crcBase, kCrcWordLength, {}});
    std::uint32_t versionAddress = 0;
    if (getVersionBufAddr(romVersion.data(), chipId, versionAddress) && versionAddress != 0)
        heldBack.push_back({versionAddress, kVersionBlockLength, {}});
    heldBack.push_back({kMarkerAddress, kMarkerLength, {}});
    for (HeldBack& region : heldBack) {
        // A region the image does not hold cannot be saved or written back.
        if (std::uint64_t{region.address} + region.length > length) {
            VX_LOG_ERROR("Pexon burn: the image of %u bytes does not hold the region at 0x%x (%u bytes)", length,
                         region.address, region.length);
            return false;
        }
        region.saved.assign(copy.get() + region.address, copy.get() + region.address + region.length);
        std::memset(copy.get() + region.address, 0xFF, region.length);
    }

    const auto report = [&](float value) {
        if (progress != nullptr) progress(userData, value);
    };
    const float writeShare = fullVerify ? kWriteShareWithVerify : kWriteShareWithoutVerify;
    const auto share = [length](std::uint32_t offset) {
        return static_cast<float>(offset) / static_cast<float>(length);
    };

    if (!sfWrites(
            0, copy.get(), length, [&](std::uint32_t offset) { report(share(offset) * writeShare); },
            kProgressStride)) {
        VX_LOG_ERROR("Pexon burn: writing the image failed");
        return false;
    }
    report(writeShare);

    bool differs = false;
    std::uint32_t differsAt = 0;
    const auto compare = [&](std::uint32_t offset, const std::uint8_t* chunk, std::uint32_t count) {
        if (std::memcmp(chunk, copy.get() + offset, count) != 0) {
            differs = true;
            differsAt = offset;
            return false;
        }
        if (fullVerify && offset % kProgressStride == 0) report(share(offset) * kVerifyShare + kWriteShareWithVerify);
        return true;
    };
    if (!sfReads(0, nullptr, length, compare, fullVerify ? bulkChunkSize() : kProgressStride)) {
        if (differs) {
            lastError = kErrorVerify;
            VX_LOG_ERROR("Pexon burn: the flash differs from the image in the chunk at 0x%x", differsAt);
        } else {
            VX_LOG_ERROR("Pexon burn: reading the image back failed");
        }
        return false;
    }

    for (const HeldBack& region : heldBack) {
        std::vector<std::uint8_t> readBack(region.length);
        if (!sfWrites(region.address, region.saved.data(), region.length) ||
            !sfReads(region.address, readBack.data(), region.length)) {
            VX_LOG_ERROR("Pexon burn: writing the region at 0x%x failed", region.address);
            return false;
        }
        if (readBack != region.saved) {
            lastError = kErrorVerify;
            VX_LOG_ERROR("Pexon burn: the region at 0x%x reads back differently", region.address);
            return false;
        }
        std::memcpy(copy.get() + region.address, region.saved.data(), region.length);
    }
    report(1.0f);
    return true;
}

} // namespace pexon
