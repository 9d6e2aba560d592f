// Texts across two reports: the pieces a text reply carries and the joiner that puts them together.
#include "devices/command/TextJoiner.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using devices::TextJoiner;
using devices::TextPiece;

struct JoinCase {
    const char* what;
    std::vector<TextPiece> pieces;
    // What each add() returns, in order.
    std::vector<std::optional<QString>> results;
};

TEST(TextJoiner, JoinsPiecesByIndexAndTotalLength)
{
    const QByteArray first("Conference room ", 16);
    const QByteArray second("north", 5);
    const QByteArray euro("\xe2\x82\xac", 3); // one character in three bytes
    const std::optional<QString> none;
    const JoinCase cases[] = {
        {"one report", {{"Desk", 0, 4}}, {QStringLiteral("Desk")}},
        {"in order", {{first, 0, 21}, {second, 1, 21}}, {none, QStringLiteral("Conference room north")}},
        {"second first", {{second, 1, 21}, {first, 0, 21}}, {none, QStringLiteral("Conference room north")}},
        {"a repeated piece is ignored",
         {{first, 0, 21}, {first, 0, 21}, {second, 1, 21}},
         {none, none, QStringLiteral("Conference room north")}},
        {"a character split between the reports",
         {{euro.left(1), 0, 3}, {euro.mid(1), 1, 3}},
         {none, QString::fromUtf8(euro)}},
        {"bytes beyond the total are cut", {{"Deskxx", 0, 4}}, {QStringLiteral("Desk")}},
        {"an empty text", {{"", 0, 0}}, {QString()}},
        {"another total starts over",
         {{first, 0, 21}, {"Desk", 0, 4}, {second, 1, 21}},
         {none, QStringLiteral("Desk"), none}},
        {"invalid UTF-8 reads as empty", {{QByteArray("\xff\xfe", 2), 0, 2}}, {QString()}},
        {"a truncated second piece waits", {{first, 0, 21}, {"no", 1, 21}}, {none, none}},
        {"an index past the last kept piece", {{"x", TextJoiner::kMaxPieces, 1}}, {none}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextJoiner joiner;
        ASSERT_EQ(c.pieces.size(), c.results.size());
        for (std::size_t index = 0; index < c.pieces.size(); ++index) {
            EXPECT_EQ(joiner.add(c.pieces[index]), c.results[index]) << "piece " << index;
        }
    }
}

TEST(TextJoiner, ReadsThePieceOfEitherFrame)
{
    // [7, group, command, index, total high, total low, length, bytes…]
    const auto seven = devices::report7TextPiece(QByteArray::fromHex("07020301001504") + "nort");
    ASSERT_TRUE(seven.has_value());
    EXPECT_EQ(seven->index, 1);
    EXPECT_EQ(seven->total, 21);
    EXPECT_EQ(seven->bytes, QByteArray("nort"));
    // [9, unit/function, module, command, index, total low, total high, length, bytes…]
    const auto nine = devices::report9TextPiece(QByteArray::fromHex("0924030600150002") + "Ab");
    ASSERT_TRUE(nine.has_value());
    EXPECT_EQ(nine->index, 0);
    EXPECT_EQ(nine->total, 21);
    EXPECT_EQ(nine->bytes, QByteArray("Ab"));
    // A length past the end is cut; a report without a length byte carries no piece.
    EXPECT_EQ(devices::report7TextPiece(QByteArray::fromHex("0702030000ff20") + "ab")->bytes, QByteArray("ab"));
    EXPECT_FALSE(devices::report7TextPiece(QByteArray::fromHex("070203000004")).has_value());
    EXPECT_FALSE(devices::report9TextPiece(QByteArray::fromHex("09240306000400")).has_value());
}

} // namespace
