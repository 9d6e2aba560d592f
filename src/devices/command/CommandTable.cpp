/*
 * Turns table rows into outgoing reports and input reports into typed values. For sending, a
 * caller finds its row with row(), encodes a number with encodeNumber() and passes the bytes to
 * build(), which adds the header and picks the frame. For receiving, decode() asks answering()
 * which row and direction a report belongs to, then reads either the value or the device's status.
 * decodeValue() checks the length against bytesRead() before it reads fixed offsets, so a layout's
 * entry there and its case in decodeValue() must change together.
 */
#include "devices/command/CommandTable.h"

#include "devices/command/TextJoiner.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "devices/report/Report9.h"
#include "foundation/log/VXLogger.h"

namespace devices {

namespace {

constexpr int kRangedBytes = 8;
// An upgrade frame's answer: its sequence number's last two bytes and its payload length come
// where other replies have their data; the status is the payload's first byte.
constexpr int kFrameStatusAt = 2;

// The number of bytes from the data offset that `reply` reads; 0 for layouts that read nothing
// fixed (Text checks its own length byte).
int bytesRead(const Reply& reply)
{
    switch (reply.layout) {
        case ReplyLayout::None:
        case ReplyLayout::Report:
        case ReplyLayout::Text:
            return 0;
        case ReplyLayout::Flag:
        case ReplyLayout::InvertedFlag:
        case ReplyLayout::Byte:
            return 1;
        case ReplyLayout::FlagAfterByte:
        case ReplyLayout::ExposureAfterByte:
        case ReplyLayout::ByteAfterByte:
        case ReplyLayout::Word:
        case ReplyLayout::WordLowFirst:
        case ReplyLayout::SelectorFlag:
        case ReplyLayout::StatusOfPart:
            return 2;
        case ReplyLayout::FrameStatus:
            return kFrameStatusAt + 1;
        case ReplyLayout::Ranged:
            return kRangedBytes;
        case ReplyLayout::Version:
        case ReplyLayout::Fields:
            // The row sets the length. A Version's further bytes are not counted, because a report
            // without them is still accepted.
            return reply.fields;
    }
    return 0;
}

// Reads a byte as 0 to 255; plain char may be signed, and 0xFF would then compare as -1. The
// caller checks that the offset lies inside the report.
std::uint8_t byteAt(QByteArrayView report, int offset)
{
    return static_cast<std::uint8_t>(report[offset]);
}

std::int64_t be16At(QByteArrayView report, int offset)
{
    return report::readBe16(report, offset).value_or(0);
}

} // namespace

const SettingRow* CommandTable::row(SettingKey setting) const
{
    for (const SettingRow& candidate : rows_) {
        if (candidate.setting == setting) {
            return &candidate;
        }
    }
    return nullptr;
}

QByteArray CommandTable::build(const SettingRow& row, const Command& command, QByteArrayView data,
                               std::uint8_t unit) const
{
    if (command.header.given) {
        return build(row, command, data, unit, command.header);
    }
    // One packet holds the whole message, so the index is 0 and the total equals the packet
    // length. Two data bytes give 0, 0, 2, 2 in report 7, whose total is high byte first, and 0,
    // 2, 0, 2 in report 9, low byte first.
    const auto length = static_cast<std::uint8_t>(data.size());
    if (frame_ == ReportFrame::Report7) {
        return build(row, command, data, unit, headerBytes(0, 0, length, length));
    }
    return build(row, command, data, unit, headerBytes(0, length, 0, length));
}

QByteArray CommandTable::build(const SettingRow& row, const Command& command, QByteArrayView data, std::uint8_t unit,
                               const WireHeader& header) const
{
    // Must come before the cast below, which would turn kNoCommand (-1) into command 255.
    if (!command.exists()) {
        return {};
    }
    const auto id = static_cast<std::uint8_t>(command.id);
    const auto& bytes = header.bytes;
    if (frame_ == ReportFrame::Report7) {
        return report::report7(row.group, id, report::Report7Header::raw(bytes[0], bytes[1], bytes[2], bytes[3]), data,
                               reportSize_);
    }
    return report::report9(unit, row.group, row.subtype, id,
                           report::Report9Header::raw(bytes[0], bytes[1], bytes[2], bytes[3]), data);
}

std::optional<CommandTable::Answer> CommandTable::answering(QByteArrayView report) const
{
    const int keyBytes = frame_ == ReportFrame::Report7 ? 3 : 4;
    if (report.size() < keyBytes) {
        return std::nullopt;
    }
    std::uint8_t group = byteAt(report, 1);
    std::uint8_t subtype = 0;
    std::uint8_t command = byteAt(report, 2);
    std::uint8_t unit = 0;
    if (frame_ == ReportFrame::Report9) {
        if (byteAt(report, 0) != report::kReport9Id) {
            return std::nullopt;
        }
        // Byte 1 packs two numbers: 0x43 is unit 2 and function 3. The unit must be taken first,
        // because the next line overwrites group.
        unit = report::unitAddressOf(group);
        group = report::functionOf(group);
        subtype = byteAt(report, 2);
        command = byteAt(report, 3);
    }
    // Rows are tried in order and get before set, so a row using one id for both directions has
    // its reply read as a value. A missing direction never matches: its id is -1, while command is
    // 0 to 255.
    for (const SettingRow& row : rows_) {
        if (row.group != group || (frame_ == ReportFrame::Report9 && row.subtype != subtype)) {
            continue;
        }
        if (row.get.id == command) {
            return Answer{&row, ReplyKind::Value, unit};
        }
        if (row.set.id == command) {
            return Answer{&row, ReplyKind::Acknowledgement, unit};
        }
    }
    return std::nullopt;
}

std::optional<DecodedReply> CommandTable::decode(QByteArrayView report) const
{
    const std::optional<Answer> answer = answering(report);
    if (!answer) {
        return std::nullopt;
    }
    const SettingRow& row = *answer->row;
    DecodedReply decoded{row.setting, row.name, answer->kind, {}, answer->unit};
    // The status sits two bytes past the data offset here, so decodeValue() has to read it; the
    // plain branch below would take a byte of the frame's header for the status.
    if (answer->kind == ReplyKind::Acknowledgement && row.reply.layout == ReplyLayout::FrameStatus) {
        std::optional<DeviceValue> value = decodeValue(row, report);
        if (!value) {
            VX_LOG_INFO("%s reply to \"%s\" ignored: %d bytes carry no status", family_, row.name,
                        static_cast<int>(report.size()));
            return std::nullopt;
        }
        decoded.value = std::move(*value);
        return decoded;
    }
    if (answer->kind == ReplyKind::Acknowledgement) {
        // Report 7 has its status in byte 7, so 8 bytes are the minimum; a part after it makes
        // that 9.
        if (report.size() <= dataOffset()) {
            VX_LOG_INFO("%s reply to \"%s\" ignored: %d bytes carry no status", family_, row.name,
                        static_cast<int>(report.size()));
            return std::nullopt;
        }
        Acknowledgement status{byteAt(report, dataOffset())};
        if (row.reply.layout == ReplyLayout::StatusOfPart) {
            if (report.size() <= dataOffset() + 1) {
                VX_LOG_INFO("%s reply to \"%s\" ignored: %d bytes carry no part", family_, row.name,
                            static_cast<int>(report.size()));
                return std::nullopt;
            }
            status.part = byteAt(report, dataOffset() + 1);
        }
        decoded.value = status;
        return decoded;
    }
    std::optional<DeviceValue> value = decodeValue(row, report);
    if (!value) {
        VX_LOG_INFO("%s reply to \"%s\" ignored: %d bytes are too short for its value", family_, row.name,
                    static_cast<int>(report.size()));
        return std::nullopt;
    }
    decoded.value = std::move(*value);
    return decoded;
}

std::optional<DeviceValue> CommandTable::decodeValue(const SettingRow& row, QByteArrayView report) const
{
    const int data = dataOffset();
    // Even a layout that reads nothing fixed needs the full header: with report 7, None and Report
    // are refused below 7 bytes. Ranged needs 7 + 8 = 15. The fixed reads below rely on this test.
    if (report.size() < data + bytesRead(row.reply)) {
        return std::nullopt;
    }
    switch (row.reply.layout) {
        case ReplyLayout::None:
            return DeviceValue{};
        case ReplyLayout::Flag:
            // Only 1 counts as on; a value such as 2 reads as off. InvertedFlag likewise takes
            // only 0 as on.
            return DeviceValue{byteAt(report, data) == 1};
        case ReplyLayout::InvertedFlag:
            return DeviceValue{byteAt(report, data) == 0};
        case ReplyLayout::FlagAfterByte:
            return DeviceValue{byteAt(report, data + 1) == 1};
        case ReplyLayout::ExposureAfterByte:
            return DeviceValue{byteAt(report, data + 1) == 2};
        case ReplyLayout::Byte:
            return DeviceValue{std::int64_t{byteAt(report, data)}};
        case ReplyLayout::ByteAfterByte:
            return DeviceValue{std::int64_t{byteAt(report, data + 1)}};
        case ReplyLayout::Word:
            return DeviceValue{be16At(report, data)};
        case ReplyLayout::WordLowFirst:
            return DeviceValue{std::int64_t{report::readLe16(report, data).value_or(0)}};
        case ReplyLayout::Ranged:
            // With report 7 the four words start at bytes 7, 9, 11 and 13; a first pair of 00 32
            // (hex) gives the value 50.
            return DeviceValue{RangedValue{be16At(report, data), be16At(report, data + 2), be16At(report, data + 4),
                                           be16At(report, data + 6)}};
        case ReplyLayout::SelectorFlag:
            return DeviceValue{SelectorFlag{byteAt(report, data), byteAt(report, data + 1) == 1}};
        case ReplyLayout::Text: {
            std::optional<TextPiece> piece =
                frame_ == ReportFrame::Report7 ? report7TextPiece(report) : report9TextPiece(report);
            if (!piece) {
                return std::nullopt;
            }
            return DeviceValue{std::move(*piece)};
        }
        case ReplyLayout::Version: {
            // toByteArray() copies, so the version outlives the report the view points into.
            FirmwareVersion version{report.sliced(data, row.reply.fields).toByteArray(), {}};
            // The further parts are the model's, not the family's: a report without them is still
            // the version of the parts every model has.
            const int further = data + row.reply.fields;
            // With report 7, fields 3 and further 3, the second part needs 13 bytes. At 12 it is
            // left empty rather than cut, and the version is still returned.
            if (row.reply.further > 0 && report.size() >= further + row.reply.further) {
                version.further = report.sliced(further, row.reply.further).toByteArray();
            }
            return DeviceValue{std::move(version)};
        }
        case ReplyLayout::Fields:
            return DeviceValue{report.sliced(data, row.reply.fields).toByteArray()};
        case ReplyLayout::Report:
            return DeviceValue{report.toByteArray()};
        case ReplyLayout::StatusOfPart:
            // Reached for an answer to the row's get command; decode() reads the acknowledgement
            // of its set command itself.
            return DeviceValue{Acknowledgement{byteAt(report, data), byteAt(report, data + 1)}};
        case ReplyLayout::FrameStatus:
            return DeviceValue{Acknowledgement{byteAt(report, data + kFrameStatusAt)}};
    }
    return std::nullopt;
}

// A value wider than its encoding loses its high bits: Word sends 0x12345 as 23 45 and
// WordLowFirst as 45 23.
QByteArray encodeNumber(Encoding encoding, std::int64_t value)
{
    switch (encoding) {
        case Encoding::None:
        case Encoding::Text:
        case Encoding::Data:
            return {};
        case Encoding::Flag:
            return report::flag(value != 0);
        case Encoding::InvertedFlag:
            return report::flag(value == 0);
        case Encoding::ExposureFlag:
            // Pairs with ExposureAfterByte in decodeValue(), where 2 means automatic; manual is
            // therefore sent as 1 and not 0.
            return report::byte(value != 0 ? 2 : 1);
        case Encoding::Byte:
            return report::byte(value);
        case Encoding::BytePlusOne:
            // Value 0 goes out as 1. No layout in decodeValue() subtracts the 1 again, so a
            // decoded reply holds the device's own count.
            return report::byte(value + 1);
        case Encoding::Word:
            return report::be16(static_cast<std::uint32_t>(value));
        case Encoding::WordLowFirst:
            return report::le16(static_cast<std::uint32_t>(value));
        case Encoding::Long:
            return report::be32(static_cast<std::uint32_t>(value));
    }
    return {};
}

} // namespace devices
