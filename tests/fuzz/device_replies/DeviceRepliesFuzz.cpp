// Every family's reply decoding: input reports of any length and content, decoded by the family's
// command table into typed values; text replies' pieces joined into whole texts.
//
// Input: one byte that picks the family's table, then reports as chunks (a length byte, then that
// many bytes).
#include "devices/command/CommandTable.h"
#include "devices/command/TextJoiner.h"
#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/QlxReplies.h"
#include "devices/control/ControlButtonCommands.h"
#include "devices/dongle/DongleCommands.h"
#include "devices/headset/HeadsetCommands.h"
#include "devices/kj3/KJ3Commands.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/tonewell/TonewellCommands.h"
#include "devices/webcam/WebcamCommands.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <array>

namespace {

const devices::CommandTable& table(std::uint8_t choice)
{
    static const std::array<const devices::CommandTable*, 10> tables = {
        &webcam::commands(),       &conference::commands(),          &controlbutton::commands(),
        &speakerphone::commands(), &speakerphone::compactCommands(), &headset::commands(),
        &dongle::commands(),       &dongle::newCommands(),           &tonewell::commands(),
        &kj3::commands(),
    };
    return *tables[choice % tables.size()];
}

// The promises a decoded reply keeps whatever the report held.
void check(const devices::CommandTable& family, const QByteArray& report, const devices::DecodedReply& reply)
{
    const devices::SettingRow* row = family.row(reply.setting);
    FUZZ_REQUIRE(row != nullptr);
    FUZZ_REQUIRE(report.size() > family.dataOffset() || row->reply.layout == devices::ReplyLayout::None ||
                 row->reply.layout == devices::ReplyLayout::Report || row->reply.layout == devices::ReplyLayout::Text);
    if (reply.kind == devices::ReplyKind::Acknowledgement) {
        FUZZ_REQUIRE(row->set.exists());
        const auto answer = devices::valueAs<devices::Acknowledgement>(reply.value);
        // The status byte: the data byte, or the first payload byte of an upgrade frame's answer.
        const int statusAt = family.dataOffset() + (row->reply.layout == devices::ReplyLayout::FrameStatus ? 2 : 0);
        FUZZ_REQUIRE(answer && report.size() > statusAt &&
                     answer->status == static_cast<std::uint8_t>(report[statusAt]));
        return;
    }
    FUZZ_REQUIRE(row->get.exists());
    switch (row->reply.layout) {
        case devices::ReplyLayout::Text: {
            // The piece's bytes lie inside the report, behind the data offset.
            const auto piece = devices::valueAs<devices::TextPiece>(reply.value);
            FUZZ_REQUIRE(piece && piece->bytes.size() <= report.size() - family.dataOffset());
            const auto text = devices::valueAs<QString>(reply.value);
            FUZZ_REQUIRE(text && text->size() <= piece->bytes.size());
            break;
        }
        case devices::ReplyLayout::Fields: {
            const auto fields = devices::valueAs<QByteArray>(reply.value);
            FUZZ_REQUIRE(fields && fields->size() == row->reply.fields);
            break;
        }
        case devices::ReplyLayout::Version: {
            const auto version = devices::valueAs<devices::FirmwareVersion>(reply.value);
            FUZZ_REQUIRE(version && version->bytes.size() == row->reply.fields);
            FUZZ_REQUIRE(!version->part(0).isNull());
            // The further bytes come whole, when the report holds them all, or not at all.
            const bool furtherHeld =
                row->reply.further > 0 && report.size() >= family.dataOffset() + row->reply.fields + row->reply.further;
            FUZZ_REQUIRE(version->further.size() == (furtherHeld ? row->reply.further : 0));
            FUZZ_REQUIRE(version->furtherPart(0).isNull() == (!furtherHeld || row->reply.further < 3));
            break;
        }
        case devices::ReplyLayout::Report:
            FUZZ_REQUIRE(devices::valueAs<QByteArray>(reply.value) == report);
            break;
        case devices::ReplyLayout::Ranged: {
            const auto ranged = devices::valueAs<devices::RangedValue>(reply.value);
            FUZZ_REQUIRE(ranged && ranged->value >= 0 && ranged->maximum <= 0xFFFF);
            break;
        }
        default:
            break;
    }
    (void)devices::describe(reply.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const devices::CommandTable& family = table(input.takeByte());
    // The same reports as pieces of a text across reports, joined as they come.
    devices::TextJoiner joiner;
    // The text replies' pieces as the table decodes them, joined as a page joins a name.
    devices::TextJoiner replyJoiner;
    while (!input.empty()) {
        // Exactly the report's bytes: a read past its end is a finding of the sanitizer.
        const QByteArray report = fuzzsupport::toByteArray(input.takeChunk());
        if (const std::optional<devices::DecodedReply> reply = family.decode(report)) {
            check(family, report, *reply);
            if (const auto piece = devices::valueAs<devices::TextPiece>(reply->value)) {
                if (const std::optional<QString> text = replyJoiner.add(*piece))
                    FUZZ_REQUIRE(text->size() <= piece->total);
            }
        }
        // The KJ3 version word, read from whatever bytes come.
        if (&family == &kj3::commands()) FUZZ_REQUIRE(kj3::versionText(report).has_value() == (report.size() >= 2));
        // The QLX camera's replies, read field by field: never past the report.
        if (&family == &conference::commands()) {
            if (const std::optional<conference::QlxStatus> status = conference::decodeQlxStatus(report)) {
                FUZZ_REQUIRE(report.size() >= 32);
                FUZZ_REQUIRE(conference::qlxSerialNumber(status->identity, status->serialLength).size() <= 25);
                (void)conference::qlxVersion(status->identity, status->serialLength, status->versionLength);
            }
            if (const std::optional<QString> name = conference::qlxName(report))
                FUZZ_REQUIRE(name->size() < report.size());
        }
        const auto piece = family.frame() == devices::ReportFrame::Report7 ? devices::report7TextPiece(report)
                                                                           : devices::report9TextPiece(report);
        if (piece) {
            FUZZ_REQUIRE(piece->bytes.size() < report.size());
            if (const std::optional<QString> text = joiner.add(*piece)) FUZZ_REQUIRE(text->size() <= piece->total);
        }
    }
    return 0;
}
