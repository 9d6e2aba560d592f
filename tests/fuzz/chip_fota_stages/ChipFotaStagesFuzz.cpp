// What a device answers during a firmware update, as the update's stages read it: the erased-status bitmaps
// (joined into the partitions' erased marks), the partition digests (which decide what is written again), and
// the frames the device sends on its own (stop request, MMI state, role handover) that the update's control
// claims before any command sees them.
//
// Input: byte 0 picks the stage (0 erased status, 1 comparison, 2 the control's frame hooks), byte 1 the size
// of the firmware file (1, 8, 70 or 130 blocks of 4 KB), byte 2 the blocks the erased-status answers claim as
// erased (for the comparison); then answers or frames as chunks, recipient byte first: answers go to the stage's
// packets in turn, as the engine offers each incoming answer to the packets waiting for one.
#include "chipsdk/control/fota/MarloFotaControl.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/task/fota/ComparePartitionStorageTask.h"
#include "chipsdk/task/fota/GetPartitionErasedStatusTask.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace chipsdk;

namespace {

constexpr short kHandle = 0x0300;
constexpr uint32_t kBase = 0x00100000;

// The firmware files, written once and removed when the program ends: their content does not matter here, their
// sizes do.
const std::string& firmwareFile(std::size_t blocks)
{
    struct Files {
        std::string paths[4];
        ~Files()
        {
            for (const std::string& path : paths) {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove(path, ignored);
            }
        }
    };
    static Files files;
    std::string* const paths = files.paths;
    static const std::size_t sizes[4] = {1, 8, 70, 130};
    const std::size_t which = std::find(sizes, sizes + 4, blocks) - sizes;
    if (paths[which].empty()) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("kestrova-fota-fuzz-" + std::to_string(blocks) + "-" + std::to_string(::getpid()) + ".bin");
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        for (std::size_t i = 0; i < blocks * 4096; ++i) file.put(static_cast<char>(i * 31 / 4096));
        paths[which] = path.string();
    }
    return paths[which];
}

std::shared_ptr<FotaData> freshUpdateState(std::size_t blocks)
{
    FotaDataMap::getInstance()->GetFotaData(kHandle);
    auto data = std::make_shared<FotaData>();
    FotaDataMap::getInstance()->SetFotaData(kHandle, data);
    data->mAgentPartitionAddress = kBase;
    data->mAgentStorageType = 1;
    data->mAgentBinPath = firmwareFile(blocks);
    return data;
}

// Offers each answer to the task's packets in turn; the first that accepts it hands its results to the task.
void offerAnswers(MarloBaseTask& task, fuzzsupport::FuzzInput& input)
{
    const auto packets = task.getTaskCmdList();
    while (!input.empty()) {
        std::vector<uint8_t> answer = input.takeChunk();
        for (const auto& packet : packets) {
            if (packet->respParser(answer)) {
                if (packet->isStatusPass()) task.setResults(packet->mTag, packet->getResult());
                break;
            }
        }
    }
}

void erasedStatus(fuzzsupport::FuzzInput& input, std::size_t blocks)
{
    auto data = freshUpdateState(blocks);
    GetPartitionErasedStatusTask task(kHandle);
    task.genTaskCmdList();
    FUZZ_REQUIRE(data->mAgentPartitionList.size() == blocks);
    offerAnswers(task, input);
    task.getResults();
    // Every bit the answers carried landed on a partition of the list, none past it.
    FUZZ_REQUIRE(task.mErasedCount <= blocks);
    std::size_t marked = 0;
    for (const auto& [key, partition] : data->mAgentPartitionList) marked += partition.mSkipCompare ? 1 : 0;
    FUZZ_REQUIRE(marked == task.mErasedCount);
    FUZZ_REQUIRE(task.mSkipType == SkipType::SkipNone || task.mSkipType == SkipType::Compare_stages ||
                 task.mSkipType == SkipType::CompareErase_stages);
}

void comparison(fuzzsupport::FuzzInput& input, std::size_t blocks)
{
    auto data = freshUpdateState(blocks);
    GetPartitionErasedStatusTask reader(kHandle);
    reader.genTaskCmdList();
    const uint8_t erasedPattern = input.takeByte();
    for (std::size_t i = 1; i < blocks; ++i)
        data->mAgentPartitionList[i].second.mSkipCompare = (erasedPattern >> (i % 8)) & 1;
    ComparePartitionStorageTask task(kHandle);
    task.genTaskCmdList();
    FUZZ_REQUIRE(static_cast<std::size_t>(task.getCmdCount()) <= blocks / 64 + 2);
    offerAnswers(task, input);
    task.getResults();
    FUZZ_REQUIRE(task.mSkipType == SkipType::SkipNone || task.mSkipType == SkipType::Erase_stages ||
                 task.mSkipType == SkipType::All_stages);
    // The list keeps its partitions and erased marks; a device that holds the whole image leaves nothing to write.
    FUZZ_REQUIRE(data->mAgentPartitionList.size() == blocks);
    for (std::size_t i = 1; i < blocks; ++i)
        FUZZ_REQUIRE(data->mAgentPartitionList[i].second.mSkipCompare == (((erasedPattern >> (i % 8)) & 1) != 0));
    for (const auto& [key, partition] : data->mAgentPartitionList)
        if (task.mSkipType == SkipType::All_stages) FUZZ_REQUIRE(!partition.mIsDiff);
}

void deviceFrames(fuzzsupport::FuzzInput& input)
{
    freshUpdateState(1);
    MarloFotaControl control(kHandle, nullptr, nullptr);
    int records = 0;
    control.setResultObserver([&](const BaseMessage& message) {
        ++records;
        FUZZ_REQUIRE(std::memchr(message.text, 0, sizeof message.text) != nullptr);
    });
    while (!input.empty()) {
        std::vector<uint8_t> frame = input.takeChunk();
        const int before = records;
        if (control.isDeviceCancelRequest(frame)) FUZZ_REQUIRE(records == before + 1);
        (void)control.isDeviceRhoDone(frame);
        const int beforeNotice = records;
        if (control.isNotifyFromDevice(frame)) FUZZ_REQUIRE(records == beforeNotice + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const uint8_t stage = input.takeByte() % 3;
    static const std::size_t kSizes[4] = {1, 8, 70, 130};
    const std::size_t blocks = kSizes[input.takeByte() % 4];
    if (stage == 0)
        erasedStatus(input, blocks);
    else if (stage == 1)
        comparison(input, blocks);
    else
        deviceFrames(input);
    return 0;
}
