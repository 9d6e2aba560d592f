#include "chipsdk/task/fota/PartitionImage.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/CrcUtility.h"
#include "chipsdk/base/MarloLogger.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace chipsdk {

namespace {

constexpr std::uint32_t kDefaultSpan = 0x80000;
constexpr std::uint8_t kCrcPolynomial = 0x98;
// 2 + 261 bytes a page must fit the frame's 16-bit length.
constexpr std::uint32_t kMostPagesPerCommand = 250;

std::uint32_t usablePartitionSize(std::uint32_t partitionSize)
{
    return partitionSize == 0 || partitionSize > PartitionImage::kPartitionSize ? PartitionImage::kPartitionSize
                                                                                : partitionSize;
}

} // namespace

std::string PartitionImage::addressText(std::uint32_t address)
{
    return ByteUtility::IntegerToHexString<unsigned int>(address, true);
}

bool PartitionImage::isReadable(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

bool PartitionImage::read(const std::string& path, std::uint32_t baseAddress, std::uint32_t partitionSize,
                          FotaData::PartitionList& list)
{
    list.clear();
    const std::uint32_t blockSize = usablePartitionSize(partitionSize);
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file.is_open()) {
        MarloLogger::getInstance().log(-1, 1, path + " open fail.");
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file) {
        MarloLogger::getInstance().log(-1, 1, path + " size unreadable.");
        return false;
    }
    std::uint32_t address = baseAddress;
    std::streamoff requested = 0;
    // At least one partition: an empty file is one erased (0xFF) block.
    do {
        std::array<std::uint8_t, PartitionData::kBlockCapacity> block;
        block.fill(0xFF);
        file.read(reinterpret_cast<char*>(block.data()), blockSize);
        if (file.bad()) {
            MarloLogger::getInstance().log(-1, 1, path + " read fail.");
            list.clear();
            return false;
        }
        requested += blockSize;
        list.emplace_back(addressText(address), PartitionData(address, block, static_cast<int>(blockSize)));
        address += blockSize;
    } while (!file.eof() && requested < size);
    return true;
}

std::vector<PartitionImage::ErasedStatusQuery> PartitionImage::planErasedStatusQueries(std::uint32_t baseAddress,
                                                                                       std::size_t partitionCount,
                                                                                       std::uint32_t partitionSize,
                                                                                       std::uint32_t span)
{
    const std::uint32_t blockSize = usablePartitionSize(partitionSize);
    // A span is a whole number of blocks, so that every query starts on a partition.
    std::uint64_t step = span == 0 ? kDefaultSpan : span;
    step = std::max<std::uint64_t>(blockSize, step - step % blockSize);
    const std::uint64_t total = std::uint64_t{blockSize} * partitionCount;
    std::vector<ErasedStatusQuery> queries;
    for (std::uint64_t offset = 0; offset < total; offset += step) {
        ErasedStatusQuery query;
        query.address = static_cast<std::uint32_t>(baseAddress + offset);
        query.length = static_cast<std::uint32_t>(std::min(step, total - offset));
        query.firstPartition = static_cast<std::size_t>(offset / blockSize);
        queries.push_back(query);
    }
    return queries;
}

std::vector<std::uint8_t> PartitionImage::joinErasedStatus(const std::vector<ErasedStatusAnswer>& answers,
                                                           std::size_t partitionCount)
{
    std::vector<std::uint8_t> joined((partitionCount + 7) / 8, 0);
    for (const ErasedStatusAnswer& answer : answers) {
        const std::size_t carried = std::min(answer.bitCount, answer.bitmap.size() * 8);
        for (std::size_t bit = 0; bit < carried; ++bit) {
            const std::size_t partition = answer.firstPartition + bit;
            if (partition >= partitionCount) break;
            if ((answer.bitmap[bit / 8] >> (7 - bit % 8)) & 1) joined[partition / 8] |= 0x80 >> (partition % 8);
        }
    }
    return joined;
}

std::uint32_t PartitionImage::markErased(FotaData::PartitionList& list, std::uint32_t bitCount,
                                         const std::vector<std::uint8_t>& bitmap)
{
    std::uint32_t erased = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool inBitmap = i < bitCount && i / 8 < bitmap.size();
        const bool isErased = inBitmap && ((bitmap[i / 8] >> (7 - i % 8)) & 1) != 0;
        list[i].second.mSkipCompare = isErased;
        if (isErased) ++erased;
    }
    return erased;
}

std::vector<StoragePageData> PartitionImage::pagesToProgram(const FotaData::PartitionList& list)
{
    std::vector<StoragePageData> pages;
    for (const auto& [key, partition] : list) {
        if (!partition.mIsDiff) continue;
        const auto length = static_cast<std::uint32_t>(std::max(partition.mLength, 0));
        for (std::uint32_t offset = 0; offset < length; offset += kPageSize) {
            std::array<std::uint8_t, StoragePageData::kPageSize> page;
            page.fill(0xFF);
            const std::uint32_t count = std::min(kPageSize, length - offset);
            std::copy_n(partition.mData.begin() + offset, count, page.begin());
            // An erased page already holds these bytes.
            if (std::all_of(page.begin(), page.end(), [](std::uint8_t byte) { return byte == 0xFF; })) continue;
            const std::uint8_t crc = CrcUtility::CRC8(page.data(), kPageSize, kCrcPolynomial);
            pages.emplace_back(crc, partition.mAddress + offset, page);
        }
    }
    return pages;
}

std::uint32_t PartitionImage::pagesPerCommand(std::uint32_t requested)
{
    return std::clamp<std::uint32_t>(requested, 1, kMostPagesPerCommand);
}

} // namespace chipsdk
