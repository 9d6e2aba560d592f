#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// The typed values a device reply is decoded into, once, by its family's command table
// (CommandTable.h). Pages, upgrade views and the mute watch receive these instead of raw bytes.
namespace devices {

// The answer to a set command or an action: the device's status byte. Where the row's layout
// is ReplyLayout::StatusOfPart, also the part of a firmware the status is about (the byte after
// the status; the main and the Bluetooth part, the request an upgrade answer is about).
struct Acknowledgement {
    static constexpr std::uint8_t kAccepted = 0x20;
    static constexpr std::uint8_t kWriteError = 0x40;
    std::uint8_t status = 0;
    std::optional<std::uint8_t> part{};
    bool accepted() const { return status == kAccepted; }
    friend bool operator==(const Acknowledgement&, const Acknowledgement&) = default;
};

// A switch reported behind the selector it belongs to (which light, which prompt sound).
struct SelectorFlag {
    std::uint8_t selector = 0;
    bool on = false;
    friend bool operator==(const SelectorFlag&, const SelectorFlag&) = default;
};

// A slider setting with the range the device allows.
struct RangedValue {
    std::int64_t value = 0;
    std::int64_t defaultValue = 0;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    friend bool operator==(const RangedValue&, const RangedValue&) = default;
};

// A firmware version as its version bytes: three per firmware part, one or two parts.
struct FirmwareVersion {
    QByteArray bytes;
    // The version bytes after those every model of the family fills, where the row reads further
    // (the QLX cameras keep their second part in bytes 13-15, after the family's six); empty when
    // the reply did not carry them.
    QByteArray further{};
    // Part `part` (0 or 1) as "%hhx.%hhx.%hhx" (lower-case hexadecimal, no leading zeros; base 10
    // for the families that count in decimal); a null text when the reply did not carry that part.
    QString part(int part = 0, int base = 16) const;
    // Every part carried, joined by "/" (the further bytes are not among them).
    QString text(int base = 16) const;
    // Part `part` of the further bytes, written as part() writes; a null text when not carried.
    QString furtherPart(int part = 0, int base = 16) const;
    friend bool operator==(const FirmwareVersion&, const FirmwareVersion&) = default;
};

// A text reply as one report carries it: its bytes, the report's index (0 for the first) and the
// whole text's length in bytes. A text longer than one report (a Bluetooth name of up to 50 bytes)
// comes as several pieces; devices::TextJoiner (TextJoiner.h) puts them together.
struct TextPiece {
    QByteArray bytes;
    int index = 0;
    int total = 0;
    // This piece's own bytes as UTF-8; std::nullopt when they are not valid UTF-8 (which a piece
    // may be only because a character continues in the next one).
    std::optional<QString> text() const;
    friend bool operator==(const TextPiece&, const TextPiece&) = default;
};

// bool: a switch; std::int64_t: a number; TextPiece: a text reply (name, serial number); QString:
// a text; QByteArray: fixed fields or a whole report the page reads itself (addresses, lists, UUIDs).
using DeviceValue = std::variant<std::monostate, bool, std::int64_t, QString, QByteArray, Acknowledgement, SelectorFlag,
                                 RangedValue, FirmwareVersion, TextPiece>;

// The value as T, or std::nullopt when it holds another kind.
template <class T>
std::optional<T> valueAs(const DeviceValue& value)
{
    if (const T* held = std::get_if<T>(&value)) {
        return *held;
    }
    return std::nullopt;
}

// As a text, a text reply reads as its piece's own bytes, an empty text when they are not UTF-8:
// the whole text of a one-report reply, as every text of one report has always read. Pages that
// may receive a text in several reports take the TextPiece and join the pieces.
template <>
std::optional<QString> valueAs<QString>(const DeviceValue& value);

// A short description for log lines ("flag 1", "text (5 characters)"); never the text itself,
// which may be a credential.
QString describe(const DeviceValue& value);

} // namespace devices
