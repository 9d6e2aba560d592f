#pragma once

#include "devices/command/DeviceValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

// A device family's settings, declared once: for each setting its report kind, group, get and
// set command, how the set command carries its value and how the device's reply is decoded.
// The family's writeTo… methods are thin wrappers over its table, and every input report of the
// family is decoded here, once, into a typed value (DeviceValue.h).
//
// A family declares its settings as an enumeration and one row per setting:
//
//   namespace speakerphone {
//   enum class Setting : devices::SettingId { StandbyTime, Light, ... };
//   using enum Setting;   // speakerphone::StandbyTime, as before
//   }
//   constexpr devices::SettingRow kRows[] = {
//       {.setting = StandbyTime, .name = "standby time", .group = 2, .get = {7}, .set = {8, Encoding::Byte},
//        .reply = {ReplyLayout::Byte}},
//       ...
//   };
//
// Commands whose header bytes do not match their data (a firmware that reads a length of 1 for
// two bytes, a length field left at 0) state their header exactly in the row (`header`), so the
// irregularity is visible data, not a branch in code.
//
// Replies: a report is matched by its command (report 7: group in byte 1, command in byte 2;
// report 9: report id 9, function in bits 0-4 of byte 1, module in byte 2, command in byte 3).
// The reply to a get command is decoded by the row's layout; the reply to a set command (or an
// action) is the device's status byte, an Acknowledgement. A reply too short for what its layout
// reads is ignored with a log line; nothing is ever read past the end of a report.
//
// Threads: tables are constant; every member may be called from any thread.
namespace devices {

using SettingId = std::uint16_t;

// A family's settings: a scoped enumeration over SettingId. A session typed by one family
// (FamilySession<speakerphone::Setting>) takes only its own, so a webcam setting does not compile
// on a speakerphone page.
template <class E>
concept SettingEnum =
    std::is_enum_v<E> && !std::is_convertible_v<E, SettingId> && std::same_as<std::underlying_type_t<E>, SettingId>;

// A setting of any family, where the family is already fixed by the device (a table row, a
// record's writer, a decoded reply). Made from a family's setting; comparing it with one compares
// the numbers, so compare only settings of the device's own family.
class SettingKey {
public:
    constexpr SettingKey() = default;
    template <SettingEnum E>
    constexpr SettingKey(E setting) : id_(static_cast<SettingId>(setting)) // NOLINT(google-explicit-constructor)
    {
    }
    // From a bare number (tests, fuzzers, the table's own loops).
    static constexpr SettingKey fromId(SettingId id)
    {
        SettingKey key;
        key.id_ = id;
        return key;
    }
    constexpr SettingId id() const { return id_; }
    friend constexpr bool operator==(SettingKey, SettingKey) = default;
    friend constexpr auto operator<=>(SettingKey, SettingKey) = default;

private:
    SettingId id_ = 0;
};

enum class ReportFrame : std::uint8_t {
    Report7, // [7, group, command, packet index, total length (2, high first), packet length, data…]
    Report9, // [9, unit << 5 | function, module, command, packet index, total (2, low first), packet length, data…]
};

enum class Transfer : std::uint8_t { Output, Feature };

// How a command carries its argument.
enum class Encoding : std::uint8_t {
    None,         // no data
    Flag,         // one byte: 1 on, 0 off
    InvertedFlag, // one byte: 0 on, 1 off
    ExposureFlag, // one byte: 2 automatic, 1 manual
    Byte,         // the low 8 bits
    BytePlusOne,  // the value + 1, low 8 bits (a setting the device counts from 1)
    Word,         // the low 16 bits, high byte first
    WordLowFirst, // the low 16 bits, low byte first
    Long,         // the low 32 bits, high byte first
    Text,         // UTF-8
    Data,         // fields the wrapper composes (named in the row's comment)
};

// Header bytes of a command exactly as they go on the wire: report 7 bytes 3 to 6, report 9
// bytes 4 to 7 (where bytes 5 and 6 are the low and high byte of the total length).
struct WireHeader {
    bool given = false;
    std::array<std::uint8_t, 4> bytes{};
};
constexpr WireHeader headerBytes(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth)
{
    return {true, {first, second, third, fourth}};
}

// A report-9 query whose packet length reads 1 although no data follows (several devices expect it).
inline constexpr WireHeader kReport9LengthOneWithoutData = headerBytes(0, 0, 0, 1);

inline constexpr std::int16_t kNoCommand = -1;

// One direction of a setting: its command id, the encoding of its argument and, where it is
// irregular, its header.
struct Command {
    std::int16_t id = kNoCommand;
    Encoding encoding = Encoding::None;
    WireHeader header{};
    constexpr bool exists() const { return id != kNoCommand; }
};

// Where a get reply keeps its value ("data" is byte 7 of report 7, byte 8 of report 9).
enum class ReplyLayout : std::uint8_t {
    None,              // nothing beyond the match
    Flag,              // data byte == 1
    InvertedFlag,      // data byte == 0 (a switch the device reports the other way round)
    FlagAfterByte,     // the byte after the data byte == 1
    ExposureAfterByte, // the byte after the data byte == 2 (automatic)
    Byte,              // data byte
    ByteAfterByte,     // the byte after the data byte
    Word,              // data bytes 0-1, high byte first
    WordLowFirst,      // data bytes 0-1, low byte first
    Ranged,            // value, default, minimum, maximum: 16 bits each, high byte first
    SelectorFlag,      // data byte: selector; the next: the flag (1 on)
    Text,              // a TextPiece: the length byte before the data counts the piece's UTF-8 bytes (cut at
                       // the report's end); the header's index and total length say where it belongs
                       // in a text longer than one report
    Version,           // `fields` version bytes (3 per firmware part); with `further`, the version
                       // bytes after them that some models of a family fill (kept when the report
                       // carries all of them, FirmwareVersion::further)
    Fields,            // `fields` data bytes, for the page to read (lists, addresses, several values)
    Report,            // the whole report (the page reads it itself)
    StatusOfPart,      // data byte: a status; the next: the part it is about (an Acknowledgement with
                       // its part, also for the answer to the row's set command)
    FrameStatus,       // the status in the first payload byte of the answer to an upgrade frame
                       // [id, group, command, sequence (4), payload length (2), payload]: the data
                       // byte + 2 (byte 9 of report 7); an Acknowledgement, also for the answer to
                       // the row's set command
};

struct Reply {
    ReplyLayout layout = ReplyLayout::None;
    std::uint8_t fields = 0;
    std::uint8_t further = 0; // Version: bytes after `fields` read only when the report has them
};

struct SettingRow {
    SettingKey setting{};
    const char* name = "";
    Transfer transfer = Transfer::Output;
    std::uint8_t group = 0;   // report 7: the group; report 9: the function
    std::uint8_t subtype = 0; // report 9: the module
    Command get{};
    Command set{};
    Reply reply{};
};

enum class ReplyKind : std::uint8_t {
    Value,           // the answer to a get command
    Acknowledgement, // the answer to a set command or an action
};

struct DecodedReply {
    SettingKey setting{};
    const char* name = "";
    ReplyKind kind = ReplyKind::Value;
    DeviceValue value;
    // Report 9: the unit address (bits 5-7 of byte 1) the reply came from; 0 for report 7.
    std::uint8_t unit = 0;
};

class CommandTable {
public:
    constexpr CommandTable(const char* family, ReportFrame frame, int reportSize, std::span<const SettingRow> rows)
        : family_(family), frame_(frame), reportSize_(reportSize), rows_(rows)
    {
    }

    const char* family() const { return family_; }
    ReportFrame frame() const { return frame_; }
    int reportSize() const { return reportSize_; }
    std::span<const SettingRow> rows() const { return rows_; }
    // The row of `setting`, nullptr when the table has none.
    const SettingRow* row(SettingKey setting) const;

    // The report of a row's command carrying `data` (already encoded); the row's header when it
    // gives one, else the regular header of the data's length. Empty when the command does not
    // exist or the data does not fit one report.
    QByteArray build(const SettingRow& row, const Command& command, QByteArrayView data, std::uint8_t unit = 0) const;
    // The same with a header given by the caller (the packets of a message longer than one report).
    QByteArray build(const SettingRow& row, const Command& command, QByteArrayView data, std::uint8_t unit,
                     const WireHeader& header) const;

    // The reply `report` answers, decoded; std::nullopt for a report no row answers (another
    // group, an unknown command) and for one too short for its layout (logged).
    std::optional<DecodedReply> decode(QByteArrayView report) const;
    // The row whose get command (ReplyKind::Value) or set command (ReplyKind::Acknowledgement)
    // `report` answers, without decoding its value; std::nullopt as for decode(), short replies
    // aside (a reply matched by its command answers its row however short it is).
    struct Answer {
        const SettingRow* row = nullptr;
        ReplyKind kind = ReplyKind::Value;
        std::uint8_t unit = 0;
    };
    std::optional<Answer> answering(QByteArrayView report) const;

    // Offsets of the frame's fields in a report.
    int dataOffset() const { return frame_ == ReportFrame::Report7 ? 7 : 8; }
    int lengthOffset() const { return dataOffset() - 1; }

private:
    std::optional<DeviceValue> decodeValue(const SettingRow& row, QByteArrayView report) const;

    const char* family_;
    ReportFrame frame_;
    int reportSize_;
    std::span<const SettingRow> rows_;
};

// The data of a numeric or switch argument (a switch passes 1 for on) in `encoding`; empty for
// Encoding::None. Text and Data arguments are passed as bytes by the caller.
QByteArray encodeNumber(Encoding encoding, std::int64_t value);

} // namespace devices
