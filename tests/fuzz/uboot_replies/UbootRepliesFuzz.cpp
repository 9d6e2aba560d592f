// The U-Boot HID boot loader's replies as the flasher reads them: one input report unscrambled, then every reply
// check over it (zone init, CRC list, erase, write).
//
// Input: one byte giving the number of CRCs the query asked for (at most 16), then the report as received.
#include "devices/uboot/UbootHidProtocol.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr uboot::CommunicationKey kKey = {0x5A, 0xC3, 0x96, 0x3C};
    fuzzsupport::FuzzInput input(data, size);
    const std::size_t asked = input.takeByte() % (uboot::kMaxCrcBatch + 1);
    const std::vector<std::uint8_t> report = input.takeRest();

    const auto reply = uboot::readReply(report.data(), report.size(), kKey);
    if (report.size() < uboot::kPacketBytes) {
        FUZZ_REQUIRE(!reply);
        return 0;
    }
    FUZZ_REQUIRE(reply && reply->bytes.size() == uboot::kPacketBytes);
    if (const auto payload = reply->payload()) {
        FUZZ_REQUIRE(payload->data() + payload->size() <= reply->bytes.data() + uboot::kPacketBytes);
    }

    std::uint8_t status = 0;
    uboot::ZoneInfo zone;
    if (uboot::isReplyZoneInitCmd(*reply, &status, &zone)) FUZZ_REQUIRE(status == reply->status());
    std::vector<std::uint16_t> crcs;
    if (uboot::isReplyFlashCrcCmd(*reply, &status, asked, &crcs)) {
        FUZZ_REQUIRE(status == 0);
        FUZZ_REQUIRE(crcs.size() == asked);
    }
    if (!uboot::isReplyEraseCmd(*reply, &status)) FUZZ_REQUIRE(status == 0xFF);
    if (!uboot::isReplyWriteCmd(*reply, &status)) FUZZ_REQUIRE(status == 0xFF);
    return 0;
}
