// The adapters' search list: fragments joined into messages and messages read as entries, with the
// damaged sequences a lost or corrupted report produces.
#include "devices/dongle/DongleListAssembler.h"
#include "devices/tonewell/TonewellBtList.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <vector>

using dongle::DongleListAssembler;
using sim::bytesOf;
using sim::SimAudioAdapter;

namespace {

// Shared by both list formats below. The six bytes all differ, so a shifted or reordered address
// would not compare equal.
const QByteArray kMac = bytesOf({0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6});

// Every complete message the fragments give, in order.
std::vector<QByteArray> assemble(const std::vector<QByteArray>& reports,
                                 DongleListAssembler::Frame frame = DongleListAssembler::kReport7Frame)
{
    // A single assembler takes the whole sequence, so a fragment left open by one report affects
    // how the next is handled. Each call starts with a new one, which keeps cases independent.
    DongleListAssembler assembler(frame);
    std::vector<QByteArray> messages;
    for (const QByteArray& report : reports) {
        // feed gives a value only when a report completes a message. Open, ignored and refused
        // fragments give nothing and therefore do not show in the result.
        if (auto message = assembler.feed(report)) messages.push_back(*message);
    }
    return messages;
}

// Flattens several report lists into one sequence, keeping their order, so that a case can put a
// damaged message in front of a whole one.
std::vector<QByteArray> joined(std::initializer_list<std::vector<QByteArray>> parts)
{
    std::vector<QByteArray> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

TEST(DongleList, FragmentsJoinIntoMessages)
{
    const QByteArray twenty = SimAudioAdapter::listMessage(kMac, "Conference Room 12AB");
    // One leading byte, six address bytes, a length byte and four characters make 12 bytes, which
    // fit in one 14-byte fragment. The damaged sequences use it as the whole message that must
    // still get through.
    const QByteArray desk = SimAudioAdapter::listMessage(kMac, "Desk");
    const auto x20 = SimAudioAdapter::listFragments(twenty, 21);
    // A 20-character name is a 28-byte message: two fragments of 14 on the X20, the first
    // announcing 0, 28.
    ASSERT_EQ(x20.size(), 2u);
    // After the three fixed bytes come the fragment index, the total with its high byte first, and
    // the length of this fragment's data. These 7 header bytes leave 14 for data in a 21-byte
    // report. Later fragments repeat the total.
    EXPECT_EQ(x20[0].left(7), bytesOf({7, 5, 17, 0, 0, 28, 14}));
    EXPECT_EQ(x20[1].left(7), bytesOf({7, 5, 17, 1, 0, 28, 14}));

    const struct {
        const char* what;
        std::vector<QByteArray> reports;
        std::vector<QByteArray> messages;
    } cases[] = {
        {"one message over two fragments, complete only after the second", x20, {twenty}},
        {"a message in one report (X30)", SimAudioAdapter::listFragments(twenty, 32), {twenty}},
        {"the same message twice gives it twice", joined({x20, x20}), {twenty, twenty}},
        {"a lost second fragment: the next first fragment starts afresh",
         joined({{x20[0]}, SimAudioAdapter::listFragments(desk, 21)}),
         {desk}},
        {"a lost first fragment: its second is dropped, the next message is whole",
         joined({{x20[1]}, SimAudioAdapter::listFragments(desk, 21)}),
         {desk}},
        {"a fragment overshooting the total drops its message",
         joined({{SimAudioAdapter::listFragment(0, 10, bytesOf({0, 1, 2, 3, 4, 5, 6, 0, 9, 9, 9, 9}), 21)},
                 SimAudioAdapter::listFragments(desk, 21)}),
         {desk}},
        {"a length byte past the report's end: the fragment is ignored, the message stays open",
         {SimAudioAdapter::listFragment(0, 20, QByteArray(14, 'x'), 21),
          SimAudioAdapter::listFragment(1, 20, QByteArray(14, 'z'), 21, 200),
          SimAudioAdapter::listFragment(1, 20, QByteArray(6, 'y'), 21)},
         {QByteArray(14, 'x') + QByteArray(6, 'y')}},
        {"a total beyond the cap is refused", {SimAudioAdapter::listFragment(0, 0xFFFF, QByteArray(14, 'x'), 21)}, {}},
        {"a report too short for the header is ignored", {bytesOf({7, 5, 17, 0})}, {}},
    };
    // In the overshoot case 12 data bytes arrive for a total of 10, so nothing is given. In the
    // length case the middle report claims 200 bytes; it is ignored without using up index 1, so
    // the next fragment with that index still completes 14 + 6 = 20.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(assemble(c.reports), c.messages);
    }
}

TEST(DongleList, TheReport9FrameReadsItsTotalLowByteFirst)
{
    // [9, address, module, command, index, total low, total high, length, data…]
    const QByteArray first = bytesOf({9, 0x01, 0, 6, 0, 30, 0, 24}) + QByteArray(24, 'a');
    // Carries the remaining 6 bytes and is padded with 18 zeros to the same 32-byte size. The
    // length byte keeps the padding out of the message.
    const QByteArray second = bytesOf({9, 0x01, 0, 6, 1, 30, 0, 6}) + QByteArray(6, 'b') + QByteArray(18, '\0');
    EXPECT_EQ(assemble({first, second}, DongleListAssembler::kReport9Frame),
              std::vector<QByteArray>{QByteArray(24, 'a') + QByteArray(6, 'b')});
}

TEST(DongleList, MessagesReadAsEntries)
{
    // Two outcomes are kept apart: a message too short for its address or its announced name gives
    // no entry, while a name with a byte above 0x7F still gives an entry, with an empty name.
    const struct {
        const char* what;
        QByteArray message;
        bool listed;
        QString name;
    } cases[] = {
        {"address and name", SimAudioAdapter::listMessage(kMac, "ES25"), true, QStringLiteral("ES25")},
        {"name length 0", SimAudioAdapter::listMessage(kMac, ""), true, QString()},
        {"a byte outside 7-bit ASCII", bytesOf({0, 1, 2, 3, 4, 5, 6, 2, 'A', 0xC4}), true, QString()},
        {"shorter than its name", bytesOf({0, 1, 2, 3, 4, 5, 6, 5, 'A', 'B'}), false, QString()},
        {"shorter than its address", bytesOf({0, 1, 2, 3}), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto entry = dongle::parseListEntry(c.message);
        ASSERT_EQ(entry.has_value(), c.listed);
        // The rejected cases end here, as there is no entry to read.
        if (!entry) continue;
        EXPECT_EQ(entry->name(), c.name);
        // The address starts at offset 1, behind the message's leading byte.
        EXPECT_EQ(entry->mac(), c.message.mid(1, 6));
        EXPECT_FALSE(entry->isSelected());
    }
}

TEST(DongleList, TheTonewellListWalksItsEntriesToTheBufferEnd)
{
    // Here an entry is six address bytes, a length byte and the name, with no leading byte of its
    // own; a single count byte opens the whole buffer.
    const QByteArray a = kMac + bytesOf({4}) + "ES25";
    const QByteArray b = bytesOf({1, 2, 3, 4, 5, 6, 0});
    // The count is reported as sent, while the buffer's end decides how many entries are read.
    // Count 1 followed by two whole entries gives two names; count 2 with the second cut short
    // gives one. A name announced as 9 bytes with 3 left ends the walk, and entries already read
    // are kept.
    const struct {
        const char* what;
        QByteArray buffer;
        int count;
        QStringList names;
    } cases[] = {
        {"two entries, one without a name", bytesOf({2}) + a + b, 2, {QStringLiteral("ES25"), QString()}},
        {"the count is not what ends the walk", bytesOf({1}) + a + b, 1, {QStringLiteral("ES25"), QString()}},
        {"total length 1 with count 0", bytesOf({0}), 0, {}},
        {"an empty buffer", QByteArray(), 0, {}},
        {"an entry header cut short ends the walk", bytesOf({2}) + a + bytesOf({1, 2, 3}), 2, {QStringLiteral("ES25")}},
        {"a name running past the end ends the walk",
         bytesOf({2}) + a + kMac + bytesOf({9}) + "abc",
         2,
         {QStringLiteral("ES25")}},
        {"a name outside 7-bit ASCII", bytesOf({1}) + kMac + bytesOf({2, 'A', 0xE9}), 1, {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tonewell::BtList list = tonewell::parseBtList(c.buffer);
        EXPECT_EQ(list.count, c.count);
        QStringList names;
        for (const VXBTModel& entry : list.entries) names << entry.name();
        // Compares number, order and text at once. Qt treats null and empty strings as equal, so
        // QString() stands for an entry without a readable name.
        EXPECT_EQ(names, c.names);
        // Some cases give no entries, so the first may be read only after this check. Every case
        // that gives any starts with kMac.
        if (!list.entries.empty()) {
            EXPECT_EQ(list.entries[0].mac(), kMac);
        }
    }
}
