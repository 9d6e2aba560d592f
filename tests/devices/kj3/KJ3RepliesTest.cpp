// The KJ3 camera's replies as its page receives them: the reply table's matching by function,
// module and command together, the bounds of each reply, and the version word's text.
#include "devices/command/CommandTable.h"
#include "devices/kj3/KJ3Commands.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using devices::DeviceValue;
using sim::bytesOf;

// [9, unit << 5 | function, module, command, 0, n, 0, n, data…], padded to `size`.
QByteArray reply(int unit, int function, int module, int command, const QByteArray& data, int size = 32)
{
    QByteArray bytes = bytesOf({9, (unit << 5) | function, module, command, 0, int(data.size()), 0, int(data.size())});
    bytes += data;
    if (bytes.size() < size) bytes += QByteArray(size - bytes.size(), '\0');
    return bytes.left(size);
}

TEST(KJ3Version, TheWordReadsMajorMinorAndTwoPatchDigits)
{
    struct Case {
        QByteArray fields;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {bytesOf({0x25, 0x13}), QStringLiteral("1.3.25")},
        {bytesOf({0x09, 0x20}), QStringLiteral("2.0.9")},
        {bytesOf({0x00, 0x00}), QStringLiteral("0.0.0")},
        // Nibbles above 9 are read as they come: 0xFF gives 15 tens and 15 units.
        {bytesOf({0xFF, 0xFF}), QStringLiteral("15.15.165")},
        {bytesOf({0x25, 0x13, 0x77}), QStringLiteral("1.3.25")},
        {bytesOf({0x25}), std::nullopt},
        {QByteArray(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kj3::versionText(c.fields), c.text) << c.fields.toHex().constData();
    }
}

TEST(KJ3Replies, FunctionModuleAndCommandTogetherChooseTheReply)
{
    const devices::CommandTable& table = kj3::commands();
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<devices::SettingKey> setting;
        DeviceValue value;
        std::uint8_t unit = 0;
    };
    const Case cases[] = {
        {"video mode", reply(0, 4, 0, 32, bytesOf({1})), kj3::VideoMode, std::int64_t{1}},
        {"video mode 2 is kept as it came", reply(0, 4, 0, 32, bytesOf({2})), kj3::VideoMode, std::int64_t{2}},
        {"flip", reply(0, 4, 0, 7, bytesOf({3})), kj3::Flip, std::int64_t{3}},
        {"sensitivity: module 1", reply(0, 4, 1, 7, bytesOf({0})), kj3::Sensitivity, std::int64_t{0}},
        {"mute: function 5", reply(0, 5, 0, 7, bytesOf({1})), kj3::Mute, true},
        {"video shown", reply(0, 4, 0, 46, bytesOf({0})), kj3::VideoDisplay, false},
        {"panoramic frame", reply(0, 4, 0, 48, bytesOf({1})), kj3::PanoramicFrame, true},
        {"angle 270", reply(0, 4, 0, 36, bytesOf({0x0E, 0x01})), kj3::Angle, std::int64_t{270}},
        {"angle read unsigned", reply(0, 4, 0, 36, bytesOf({0xFF, 0xFF})), kj3::Angle, std::int64_t{0xFFFF}},
        {"supply voltage", reply(0, 0, 0, 10, bytesOf({12})), kj3::SupplyVoltage, std::int64_t{12}},
        {"audio version", reply(1, 1, 0, 4, bytesOf({0x25, 0x13})), kj3::Version, bytesOf({0x25, 0x13}), 1},
        {"image version", reply(2, 1, 0, 4, bytesOf({0x09, 0x20})), kj3::Version, bytesOf({0x09, 0x20}), 2},
        {"version of unit 3", reply(3, 1, 0, 4, bytesOf({0x01, 0x10})), kj3::Version, bytesOf({0x01, 0x10}), 3},
        {"serial number", reply(0, 1, 0, 3, QByteArray("KJ3-0042")), kj3::SerialNumber, QStringLiteral("KJ3-0042")},
        // Nothing answers these.
        {"camera command 31", reply(0, 4, 0, 31, bytesOf({1})), std::nullopt, {}},
        {"flip command in module 2", reply(0, 4, 2, 7, bytesOf({1})), std::nullopt, {}},
        {"function 6", reply(0, 6, 0, 32, bytesOf({1})), std::nullopt, {}},
        {"another report id", reply(0, 4, 0, 32, bytesOf({1})).replace(0, 1, "\x07"), std::nullopt, {}},
        // Too short for what the reply reads.
        {"angle cut after one byte", reply(0, 4, 0, 36, bytesOf({0x0E}), 9), std::nullopt, {}},
        {"video mode without data", reply(0, 4, 0, 32, {}, 8), std::nullopt, {}},
        {"four bytes", bytesOf({9, 4, 0, 32}), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<devices::DecodedReply> decoded = table.decode(c.report);
        if (!c.setting) {
            EXPECT_FALSE(decoded && decoded->kind == devices::ReplyKind::Value);
            continue;
        }
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->setting, *c.setting);
        // A text reply keeps its piece; read as a text it is the expected text.
        if (const QString* text = std::get_if<QString>(&c.value))
            EXPECT_EQ(devices::valueAs<QString>(decoded->value), *text)
                << devices::describe(decoded->value).toStdString();
        else
            EXPECT_EQ(decoded->value, c.value);
        EXPECT_EQ(decoded->unit, c.unit);
    }
}

TEST(KJ3Replies, TheSerialNumberStaysInsideItsReport)
{
    const devices::CommandTable& table = kj3::commands();
    // The length byte claims 40 bytes; the 32-byte report holds 24 of them.
    QByteArray longer = reply(0, 1, 0, 3, QByteArray(24, 'A'));
    longer[7] = 40;
    const auto cut = table.decode(longer);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(devices::valueAs<QString>(cut->value), QString(24, QLatin1Char('A')));

    // Bytes that are not UTF-8 give an empty text (the reply still counts).
    const auto odd = table.decode(reply(0, 1, 0, 3, bytesOf({'S', 0xFF, 0xFE, 'N'})));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(devices::valueAs<QString>(odd->value), QString());
}

} // namespace
