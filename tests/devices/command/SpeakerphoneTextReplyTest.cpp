// The speakerphone's text replies keep what a name of two reports needs: the report's index and
// the whole name's length, beside the report's own text (none when it is not UTF-8).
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
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<speakerphone::TextReply> expected;
    };
    const QByteArray first(25, 'a');
    const Case cases[] = {
        {"one report", reply({7, 2, 3, 0, 0, 4, 4}, "Desk"), speakerphone::TextReply{speakerphone::Name, 0, 4, "Desk"}},
        {"first of two", reply({7, 2, 3, 0, 0, 26, 25}, first),
         speakerphone::TextReply{speakerphone::Name, 0, 26, QString::fromLatin1(first)}},
        {"second of two", reply({7, 2, 3, 1, 0, 26, 1}, "b"), speakerphone::TextReply{speakerphone::Name, 1, 26, "b"}},
        {"a length past the report is cut at its end", reply({7, 2, 3, 0, 0, 40, 40}, first),
         speakerphone::TextReply{speakerphone::Name, 0, 40, QString::fromLatin1(first)}},
        {"not UTF-8", reply({7, 2, 3, 0, 0, 2, 2}, QByteArray("\xc3\x28", 2)),
         speakerphone::TextReply{speakerphone::Name, 0, 2, std::nullopt}},
        {"an empty name", reply({7, 2, 3, 0, 0, 0, 0}), speakerphone::TextReply{speakerphone::Name, 0, 0, QString()}},
        {"serial number", reply({7, 2, 18, 0, 0, 4, 4}, "A1B2"),
         speakerphone::TextReply{speakerphone::SerialNumber, 0, 4, "A1B2"}},
        {"the name change's acknowledgement", reply({7, 2, 4, 0, 0, 1, 1, 0x20}), std::nullopt},
        {"another setting", reply({7, 2, 7, 0, 0, 1, 1, 30}), std::nullopt},
        {"too short", QByteArray("\x07\x02\x03", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<speakerphone::TextReply> got = speakerphone::textReply(c.report);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->setting, c.expected->setting);
        EXPECT_EQ(got->index, c.expected->index);
        EXPECT_EQ(got->total, c.expected->total);
        EXPECT_EQ(got->text, c.expected->text);
    }
}

} // namespace
