// The Tonewell speakerphone's version word and its Bluetooth name in fragments.
#include "devices/tonewell/TonewellReplies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tonewell::NameCollector;
using tonewell::NameFragment;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    return out;
}
// A 32-byte name reply 6/3/6: [9, unit 2 | function 6, 3, 6, index, total low, total high, n, data].
QByteArray namePacket(int index, int length, const QByteArray& data, int size = 32)
{
    QByteArray out = bytes({9, 0x46, 3, 6, index, 0, 0, length}) + data;
    out = out.left(size);
    return out + QByteArray(std::max(0, size - int(out.size())), '\0');
}

TEST(TonewellVersionWord, ReadsMajorMinorAndTwoDecimalDigits)
{
    struct Case {
        std::uint16_t word;
        const char* text;
    };
    for (const Case& c : {Case{0x1325, "1.3.25"}, Case{0x0000, "0.0.0"}, Case{0xF999, "15.9.99"},
                          Case{0x20AF, "2.0.115"}, Case{0x0109, "0.1.9"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tonewell::versionWordText(c.word), QLatin1String(c.text));
    }
    // From the reply's value: low byte first.
    EXPECT_EQ(tonewell::versionWordText(devices::FirmwareVersion{bytes({0x25, 0x13, 0x00})}), QStringLiteral("1.3.25"));
    EXPECT_TRUE(tonewell::versionWordText(devices::FirmwareVersion{bytes({0x25})}).isNull());
}

TEST(TonewellNameFragments, AreReadInsideTheReport)
{
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<NameFragment> fragment;
    };
    const Case cases[] = {
        {"a first packet", namePacket(0, 7, bytes({6, 'R', 'o', 'o', 'm', ' ', '2'})),
         NameFragment{0, 6, QByteArray("Room 2")}},
        {"a first packet without name bytes", namePacket(0, 0, bytes({5})), NameFragment{0, 5, {}}},
        {"a later packet", namePacket(1, 3, QByteArray("abc")), NameFragment{1, 0, QByteArray("abc")}},
        {"a length past the report's end", namePacket(1, 24, QByteArray("xyz"), 11),
         NameFragment{1, 0, QByteArray("xyz")}},
        {"a first packet cut after its length byte", namePacket(0, 9, bytes({30}), 9), NameFragment{0, 30, {}}},
        {"a first packet without its length byte", namePacket(0, 9, {}, 8), std::nullopt},
        {"shorter than the header", bytes({9, 0x46, 3, 6, 1, 0, 0}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<NameFragment> fragment = tonewell::nameFragment(c.report);
        ASSERT_EQ(fragment.has_value(), c.fragment.has_value());
        if (!fragment) continue;
        EXPECT_EQ(fragment->index, c.fragment->index);
        EXPECT_EQ(fragment->announcedLength, c.fragment->announcedLength);
        EXPECT_EQ(fragment->bytes, c.fragment->bytes);
    }
}

TEST(TonewellNameFragments, CollectUpToTheAnnouncedLength)
{
    const QByteArray thirty = QByteArray("VOCTA Conference room North 1");
    ASSERT_EQ(thirty.size(), 29);
    struct Case {
        const char* what;
        std::vector<QByteArray> packets;
        std::vector<std::optional<QString>> results;
    };
    const Case cases[] = {
        {"one packet", {namePacket(0, 7, bytes({6}) + "Room 2")}, {QStringLiteral("Room 2")}},
        {"two packets",
         {namePacket(0, 24, bytes({29}) + thirty.left(23)), namePacket(1, 6, thirty.mid(23))},
         {std::nullopt, QString::fromLatin1(thirty)}},
        {"a length of 0 completes at once", {namePacket(0, 1, bytes({0}))}, {QString()}},
        {"a first packet with length byte 0 appends nothing",
         {namePacket(0, 0, bytes({3}) + "abc"), namePacket(1, 3, "xyz")},
         {std::nullopt, QStringLiteral("xyz")}},
        {"a later packet without a first is ignored",
         {namePacket(1, 3, "abc"), namePacket(0, 4, bytes({3}) + "def")},
         {std::nullopt, QStringLiteral("def")}},
        {"a new first packet starts over",
         {namePacket(0, 3, bytes({10}) + "ab"), namePacket(0, 3, bytes({2}) + "cd")},
         {std::nullopt, QStringLiteral("cd")}},
        {"bytes that are not UTF-8 give an empty name", {namePacket(0, 4, bytes({3, 'R', 0xC3, 0x28}))}, {QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameCollector collector;
        ASSERT_EQ(c.packets.size(), c.results.size());
        for (std::size_t index = 0; index < c.packets.size(); ++index) {
            const std::optional<NameFragment> fragment = tonewell::nameFragment(c.packets[index]);
            ASSERT_TRUE(fragment.has_value());
            EXPECT_EQ(collector.add(*fragment), c.results[index]) << "packet " << index;
        }
        EXPECT_FALSE(collector.isCollecting());
    }
}

} // namespace
