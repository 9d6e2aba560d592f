// The audio adapters' search list: list fragments of any length and content joined into messages,
// and each message read as a list entry (report 7) or as the Tonewell adapter's list (report 9).
//
// Input: one byte that picks the frame (report 7 or report 9), then reports as chunks (a length
// byte, then that many bytes).
#include "devices/dongle/DongleListAssembler.h"
#include "devices/tonewell/TonewellBtList.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const bool report9 = input.takeBool();
    dongle::DongleListAssembler assembler(report9 ? dongle::DongleListAssembler::kReport9Frame
                                                  : dongle::DongleListAssembler::kReport7Frame);
    while (!input.empty()) {
        const QByteArray report = fuzzsupport::toByteArray(input.takeChunk());
        const std::optional<QByteArray> message = assembler.feed(report);
        FUZZ_REQUIRE(assembler.pending().size() <= dongle::DongleListAssembler::kMaximumMessage);
        FUZZ_REQUIRE(assembler.missing() >= 0);
        if (!message) continue;
        FUZZ_REQUIRE(message->size() <= dongle::DongleListAssembler::kMaximumMessage);
        FUZZ_REQUIRE(assembler.missing() == 0 && assembler.pending().isEmpty());
        const tonewell::BtList list = tonewell::parseBtList(*message);
        FUZZ_REQUIRE(list.entries.size() * 7 + 1 <= static_cast<std::size_t>(std::max<qsizetype>(1, message->size())));
        for (const VXBTModel& entry : list.entries) FUZZ_REQUIRE(entry.mac().size() == 6);
        if (const std::optional<VXBTModel> entry = dongle::parseListEntry(*message)) {
            FUZZ_REQUIRE(entry->mac().size() == 6);
            FUZZ_REQUIRE(entry->name().size() <= message->size() - 8);
        }
    }
    return 0;
}
