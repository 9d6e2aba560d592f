// The speakerphone's text replies keep what a name of two reports needs: the report's index and
// the whole name's length, beside the report's own bytes; read as a text, a reply is its own
// bytes (an empty text when they are not UTF-8), as a one-report name has always read.
#include "devices/speakerphone/SpeakerphoneCommands.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray reply(std::initializer_list<int> head, const QByteArray& text = {})
{
    QByteArray out;
    for (int value : head) out.append(static_cast<char>(value));
    out += text;
    return out + QByteArray(std::max<qsizetype>(0, 32 - out.size()), '\0');
}

TEST(SpeakerphoneTextReply, KeepsIndexTotalAndText)
{
    struct Expected {
        speakerphone::Setting setting;
        devices::TextPiece piece;
        std::optional<QString> text;
    };
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<Expected> expected;
    };
    const QByteArray first(25, 'a');
    const Case cases[] = {
        {"one report", reply({7, 2, 3, 0, 0, 4, 4}, "Desk"), Expected{speakerphone::Name, {"Desk", 0, 4}, "Desk"}},
        {"first of two", reply({7, 2, 3, 0, 0, 26, 25}, first),
         Expected{speakerphone::Name, {first, 0, 26}, QString::fromLatin1(first)}},
        {"second of two", reply({7, 2, 3, 1, 0, 26, 1}, "b"), Expected{speakerphone::Name, {"b", 1, 26}, "b"}},
        {"a length past the report is cut at its end", reply({7, 2, 3, 0, 0, 40, 40}, first),
         Expected{speakerphone::Name, {first, 0, 40}, QString::fromLatin1(first)}},
        {"not UTF-8", reply({7, 2, 3, 0, 0, 2, 2}, QByteArray("\xc3\x28", 2)),
         Expected{speakerphone::Name, {QByteArray("\xc3\x28", 2), 0, 2}, std::nullopt}},
        {"an empty name", reply({7, 2, 3, 0, 0, 0, 0}), Expected{speakerphone::Name, {{}, 0, 0}, QString()}},
        {"serial number", reply({7, 2, 18, 0, 0, 4, 4}, "A1B2"),
         Expected{speakerphone::SerialNumber, {"A1B2", 0, 4}, "A1B2"}},
        {"the name change's acknowledgement", reply({7, 2, 4, 0, 0, 1, 1, 0x20}), std::nullopt},
        {"another setting", reply({7, 2, 7, 0, 0, 1, 1, 30}), std::nullopt},
        {"too short", QByteArray("\x07\x02\x03", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<devices::DecodedReply> decoded = speakerphone::commands().decode(c.report);
        const std::optional<devices::TextPiece> got =
            decoded ? devices::valueAs<devices::TextPiece>(decoded->value) : std::nullopt;
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(decoded->setting, devices::SettingKey(c.expected->setting));
        EXPECT_EQ(decoded->kind, devices::ReplyKind::Value);
        EXPECT_EQ(*got, c.expected->piece);
        EXPECT_EQ(got->text(), c.expected->text);
        // Read as a text, the reply is its own bytes; not UTF-8, an empty text.
        EXPECT_EQ(devices::valueAs<QString>(decoded->value), c.expected->text.value_or(QString()));
    }
}

} // namespace
