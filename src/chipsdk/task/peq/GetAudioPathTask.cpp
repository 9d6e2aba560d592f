#include "chipsdk/task/peq/GetAudioPathTask.h"

#include "chipsdk/command/peq/ReadAudioPathCmd.h"
#include "chipsdk/records/registry/ChipFamily.h"

#include <algorithm>

namespace chipsdk {

namespace {

constexpr const char* kTagBase = "ReadAudioPathCmd";
// Audio-path list: entry count (2), then 4-byte entries: type (2), NV key of the PEQ subset list (2).
constexpr std::size_t kEntriesOffset = 2;
constexpr std::size_t kEntryLength = 4;

} // namespace

GetAudioPathTask::GetAudioPathTask(int handle)
    : PeqTask(handle, TaskEnum::GET_EQ_SETTINGS, "GetAudioPathTask", BaseMessage::kNoCode),
      mAudioGroupBaseNvKey(usesNewerChipFamily(static_cast<unsigned short>(handle)) ? kNewerAudioGroupNvKey
                                                                                    : kOlderAudioGroupNvKey)
{
}

void GetAudioPathTask::genTaskCmdList()
{
    addPacket(std::make_shared<ReadAudioPathCmd>(mHandle), kTagBase, deviceRecipient());
}

std::shared_ptr<BaseMessage> GetAudioPathTask::getResults()
{
    const auto data = peqData();
    log("PEQ data init");
    data->init();
    const std::vector<uint8_t> content = answerBytes(kTagBase).value_or(std::vector<uint8_t>());
    // A list too short for its entry count is as unusable as an all-zero one.
    const bool usable = content.size() >= kEntriesOffset &&
                        std::any_of(content.begin(), content.end(), [](uint8_t byte) { return byte != 0; });
    if (usable) {
        const std::size_t count = unsignedWordAt(content, 0);
        const uint16_t wantedType = deviceRecipient() == RECIPIENT_LOCAL ? 1 : 0;
        for (std::size_t index = 0; index < count; ++index) {
            const std::size_t at = kEntriesOffset + index * kEntryLength;
            if (at + kEntryLength > content.size()) break; // only whole entries count
            if (unsignedWordAt(content, at) != wantedType) continue;
            data->setAudioPathTargetNvKey({content[at + 2], content[at + 3]});
            data->setAudioPathWriteBackContent(content);
            return nullptr;
        }
    }
    log("no A2DP audio path, use AUDIO_GROUP_BASE_NV");
    const auto low = static_cast<uint8_t>(mAudioGroupBaseNvKey & 0xFF);
    const auto high = static_cast<uint8_t>(mAudioGroupBaseNvKey >> 8);
    data->setAudioPathTargetNvKey({low, high});
    data->setAudioPathWriteBackContent({0x01, 0x00, 0x00, 0x00, low, high});
    return nullptr;
}

} // namespace chipsdk
