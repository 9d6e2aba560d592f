// The chip's answers to the equaliser commands, and the equaliser records read from its NV memory
// (UI data, extended UI data, subset lists), as the SDK's receive thread and settings tasks meet
// them.
//
// Input: one byte choosing the parser, the store's audio-path and coefficient keys (2 bytes each),
// the stored subset list (a length byte and the bytes), then the answer or record (the rest).
#include "chipsdk/command/peq/GetPeqGrpIdxCmd.h"
#include "chipsdk/command/peq/LoadPeqUiDataCmd.h"
#include "chipsdk/command/peq/LoadPeqUiExtDataCmd.h"
#include "chipsdk/command/peq/ReadAudioPathCmd.h"
#include "chipsdk/command/peq/ReadPeqBackupSubsetContentCmd.h"
#include "chipsdk/command/peq/ReadPeqSubsetCmd.h"
#include "chipsdk/command/peq/RealTimeUpdatePeqCmd.h"
#include "chipsdk/command/peq/ReclaimPeqNvKeyCmd.h"
#include "chipsdk/command/peq/SavePeqCoefCmd.h"
#include "chipsdk/command/peq/SavePeqHostAudioStatusCmd.h"
#include "chipsdk/command/peq/SavePeqUiDataCmd.h"
#include "chipsdk/command/peq/SavePeqUiExtDataCmd.h"
#include "chipsdk/command/peq/SetPeqGrpIdxCmd.h"
#include "chipsdk/command/peq/UpdatePeqAudioPathCmd.h"
#include "chipsdk/command/peq/UpdatePeqSubsetCmd.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/peq/PeqSubsetList.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace chipsdk;

namespace {

constexpr int kHandle = 0x0300;

using Make = std::function<std::shared_ptr<BaseRcpPacket>()>;

// Each packet is made and built as a task would, then offered the answer.
template <typename Packet>
Make make(std::function<void(Packet&)> set = nullptr)
{
    return [set] {
        auto packet = std::make_shared<Packet>(kHandle);
        if (set) set(*packet);
        packet->genRcpPacket();
        return packet;
    };
}

const Make kPackets[] = {
    make<ReadAudioPathCmd>(),
    make<ReadPeqSubsetCmd>(),
    make<ReadPeqBackupSubsetContentCmd>(),
    make<LoadPeqUiDataCmd>([](auto& load) { load.mNvKeyId = 0xEF01; }),
    [] {
        auto load = std::make_shared<LoadPeqUiExtDataCmd>(kHandle, 0xEF11);
        load->genRcpPacket();
        return load;
    },
    make<SavePeqUiDataCmd>(),
    make<SavePeqUiExtDataCmd>(),
    make<SavePeqCoefCmd>(),
    make<UpdatePeqSubsetCmd>(),
    make<UpdatePeqAudioPathCmd>(),
    make<ReclaimPeqNvKeyCmd>(),
    make<GetPeqGrpIdxCmd>([](auto& query) { query.mModuleId = 11; }),
    make<SetPeqGrpIdxCmd>(),
    make<RealTimeUpdatePeqCmd>(),
    make<SavePeqHostAudioStatusCmd>(),
};
constexpr std::size_t kPacketCount = sizeof(kPackets) / sizeof(kPackets[0]);
// Choices past the packets: the UI record, the extended UI record, the subset list.
constexpr std::size_t kChoiceCount = kPacketCount + 3;

// Whether the list's sets, as many as its signed count says, fill its bytes exactly.
bool wellFormed(const std::vector<std::uint8_t>& list)
{
    if (list.size() < 2) return list.empty();
    const auto count = static_cast<std::int16_t>(list[0] | (list[1] << 8));
    if (count < 0) return false;
    const auto sets = PeqSubsetList::parse(list, static_cast<std::size_t>(count));
    if (sets.size() != static_cast<std::size_t>(count)) return false;
    const std::size_t end = sets.empty() ? 2 : sets.back().offset + 2 + 4 * sets.back().entries.size();
    return end == list.size();
}

void checkPacket(const Make& makePacket, PeqData& data, std::vector<std::uint8_t> response)
{
    const std::vector<std::uint8_t> listBefore = data.getWriteBackPeqSubsetContent();
    const auto packet = makePacket();
    if (dynamic_cast<UpdatePeqSubsetCmd*>(packet.get())) {
        // The list grew by one set at most; when its sets filled it exactly, the saved key is in it
        // afterwards (a list that runs past its bytes or carries extra bytes is kept as it is and
        // the new set is appended after it).
        const auto key = data.getPeqCoefTargetNvKey();
        const auto list = data.getWriteBackPeqSubsetContent();
        FUZZ_REQUIRE(list.size() <= std::max<std::size_t>(listBefore.size(), 2) + 6);
        if (wellFormed(listBefore))
            FUZZ_REQUIRE(PeqSubsetList::containsNvKey(list, static_cast<std::uint16_t>(key[0] | (key[1] << 8))));
    }
    const std::size_t received = response.size();
    const bool accepted = packet->respParser(response);
    for (const auto& result : packet->getResult()) {
        FUZZ_REQUIRE(accepted);
        FUZZ_REQUIRE(result->mResultBytes.size() <= std::max<std::size_t>(received, 8));
    }
    if (accepted && dynamic_cast<ReadPeqSubsetCmd*>(packet.get()))
        FUZZ_REQUIRE(packet->getResult().size() == 1 &&
                     packet->getResult()[0]->mResultBytes == data.getWriteBackPeqSubsetContent());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    fuzzsupport::FuzzInput input(bytes, size);
    const std::size_t choice = input.takeByte() % kChoiceCount;
    const std::vector<std::uint8_t> audioPathKey = input.takeBytes(2);
    const std::uint16_t coefKey = input.takeU16();
    const std::vector<std::uint8_t> subsetList = input.takeChunk();
    const std::vector<std::uint8_t> rest = input.takeRest();

    // The same store every time, back in a known state for each input. With no device registered
    // the coefficient base is 0xF260, so this category makes the coefficient key `coefKey`.
    const auto data = PeqDataMap::getInstance()->GetPeqData(kHandle);
    data->init();
    data->setAudioPathTargetNvKey(audioPathKey);
    data->setPeqCoefTargetNvKey(coefKey - 0xF27C + PeqData::kFirstUserCategoryId);
    data->setPeqUiDataNvKey(PeqData::kFirstUserCategoryId);
    data->setPeqUiExtDataNvKey(PeqData::kFirstUserCategoryId);
    data->setWriteBackPeqSubsetContent(subsetList);
    data->setAudioPathWriteBackContent(subsetList);
    data->setSaveCoefPaload(rest);
    data->setSavePeqUiDataPayload(rest);
    data->setSavePeqUiExtDataPayload(rest);
    data->setExtEqSettings(MarloEQSettings());

    if (choice < kPacketCount) {
        checkPacket(kPackets[choice], *data, rest);
    } else if (choice == kPacketCount) {
        PeqUiDataStru ui(rest);
        const std::size_t bands = ui.getPeqBandInfoList().size();
        FUZZ_REQUIRE(rest.size() < PeqUiDataStru::kBandsOffset ||
                     PeqUiDataStru::kBandsOffset + 18 * bands <= rest.size());
        FUZZ_REQUIRE(ui.getRaw().size() == PeqUiDataStru::kBandsOffset + 18 * bands);
    } else if (choice == kPacketCount + 1) {
        const auto ext = PeqUiExtDataStru::fromRaw(rest);
        FUZZ_REQUIRE(ext.has_value() == (rest.size() >= PeqUiExtDataStru::kLength));
        if (ext) FUZZ_REQUIRE(ext->getRaw() == std::vector<unsigned char>(rest.begin(), rest.begin() + 18));
    } else {
        data->setWriteBackPeqSubsetContent(rest);
        const auto sets = PeqSubsetList::parse(rest, rest.empty() ? 0 : rest[0]);
        for (const auto& set : sets) FUZZ_REQUIRE(set.offset + 2 + 4 * set.entries.size() <= rest.size());
        const int defaults = data->getPeqDefaultGroupNum();
        FUZZ_REQUIRE(defaults >= 0 && static_cast<std::size_t>(defaults) <= sets.size());
        FUZZ_REQUIRE(static_cast<std::size_t>(data->getEqRecordSize()) <= sets.size());
    }
    return 0;
}
