// What the settings tasks decode themselves from the answers their packets kept: the audio-path list of the
// equaliser read chain, the key-action tables of both earbuds, the noise-control status and gains, the
// environment-detection block and the sealing values. Each task is built for a device, handed the answers under
// its packets' tags the way the engine hands them over, and asked for its record.
//
// Input: byte 0 picks the task, byte 1 the device's state (bit 0 connected through a dongle, bit 1 partner,
// bit 2 agent-channel flag, bit 3 newer chip family), then one answer per packet of the task, each a 16-bit
// length (low byte first) and the kept bytes.
#include "chipsdk/command/RcpBaseResult.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"
#include "chipsdk/task/anc/GetAncSettingsTask.h"
#include "chipsdk/task/anc/GetEnvironmentDetectionInfoTask.h"
#include "chipsdk/task/anc/GetSealingStatusTask.h"
#include "chipsdk/task/key_action/GetKeyActionTask.h"
#include "chipsdk/task/peq/GetAudioPathTask.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace chipsdk;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kHandle = 0x0100;
// Longer than any NV value the tasks read (the key-action table is read up to 1000 bytes).
constexpr std::size_t kLongestAnswer = 1100;

std::shared_ptr<InMemoryDeviceRegistry::Device> installDevice()
{
    static const auto registry = [] {
        auto made = std::make_shared<InMemoryDeviceRegistry>();
        made->setRelayDst(MarloRelayDst(0x05, 0x21));
        DeviceRegistry::install(made);
        return made;
    }();
    static const auto device = registry->addDevice(kHandle);
    return device;
}

// Hands the task one answer per tag, then asks for its record.
std::shared_ptr<BaseMessage> answer(MarloBaseTask& task, const std::vector<std::string>& tags,
                                    fuzzsupport::FuzzInput& input)
{
    task.genTaskCmdList();
    for (const std::string& tag : tags) {
        if (input.empty()) break;
        Bytes kept = input.takeBytes(input.takeU16() % (kLongestAnswer + 1));
        task.setResults(tag, {std::make_shared<RcpBaseResult>(std::move(kept))});
    }
    return task.getResults();
}

void audioPath(fuzzsupport::FuzzInput& input)
{
    GetAudioPathTask task(kHandle);
    answer(task, {"ReadAudioPathCmd(0x0100)"}, input);
    const auto data = PeqDataMap::getInstance()->GetPeqData(kHandle);
    // Whatever the list said, the chain goes on with one whole key and a list that names it.
    const Bytes key = data->getAudioPathTargetNvKey();
    FUZZ_REQUIRE(key.size() == 2);
    const Bytes content = data->getAudioPathWriteBackContent();
    FUZZ_REQUIRE(std::search(content.begin(), content.end(), key.begin(), key.end()) != content.end());
}

void keyActions(fuzzsupport::FuzzInput& input, bool partner)
{
    GetKeyActionTask task(kHandle);
    const auto record = answer(task, {"GetKeyActionCmd_Agent(0x0100)", "GetKeyActionCmd_Partner(0x0100)"}, input);
    FUZZ_REQUIRE(record != nullptr);
    if (record->status != STATUS_SUCCESS) return;
    // Five gestures per earbud, whatever the tables held; every gesture id is one of the ten.
    const auto list = KeyActionDataMap::getInstance()->GetKeyActionData(kHandle)->getKeyActionSettingList();
    FUZZ_REQUIRE(list.size() == (partner ? 10u : 5u));
    for (const MarloGestureInfo& gesture : list)
        FUZZ_REQUIRE(gesture.getGestureId() >= 1 && gesture.getGestureId() <= 10);
}

void noiseControl(fuzzsupport::FuzzInput& input)
{
    GetAncSettingsTask task(kHandle);
    const auto record =
        answer(task, {"GetAncStatusCmd(0x0100)", "GetPassThruGainCmd(0x0100)", "ReadAncNvCmd(0x0100)"}, input);
    FUZZ_REQUIRE(record != nullptr);
    if (record->status != STATUS_SUCCESS) return;
    const MarloAncSettings settings = AncDataMap::getInstance()->GetAncData(kHandle)->getAncSetting();
    FUZZ_REQUIRE(settings.getFilter() <= 7);
    // Whole dB of a signed 16-bit count of hundredths.
    FUZZ_REQUIRE(settings.getPassthruGain() >= -327.0 && settings.getPassthruGain() <= 327.0);
}

void environment(fuzzsupport::FuzzInput& input)
{
    GetEnvironmentDetectionInfoTask task(kHandle);
    const auto record =
        answer(task, {"GetEnvironmentDetectionStatusCmd(0x0100)", "GetEnvironmentDetectionInfoCmd(0x0100)"}, input);
    FUZZ_REQUIRE(record != nullptr);
}

void sealing(fuzzsupport::FuzzInput& input)
{
    GetSealingStatusTask task(kHandle);
    const auto record = answer(task, {"GetSealingStatusCmd(0x0100)"}, input);
    FUZZ_REQUIRE(record != nullptr);
    if (record->status == STATUS_SUCCESS)
        FUZZ_REQUIRE(record->agentValue >= 0 && record->agentValue <= 255 && record->partnerValue <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto device = installDevice();
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t task = input.takeByte();
    const std::uint8_t state = input.takeByte();
    device->SetConnectedDeviceType(state & 1);
    device->SetPartnerExisting((state & 2) != 0);
    device->SetAgentChannelFlag((state & 4) != 0);
    device->SetChipFamily((state & 8) != 0 ? 150 : 1);
    switch (task % 5) {
        case 0:
            audioPath(input);
            break;
        case 1:
            keyActions(input, (state & 2) != 0);
            break;
        case 2:
            noiseControl(input);
            break;
        case 3:
            environment(input);
            break;
        default:
            sealing(input);
            break;
    }
    return 0;
}
