#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/PacketPacer.h"
#include "devices/report/Report7.h"
#include "devices/report/Report9.h"

#include "platform/core/Clock.h"
#include "support/Sandbox.h"

#include <QList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>

using namespace report;

namespace {

QByteArray bytes(std::initializer_list<int> values, int size = 0)
{
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    if (size > out.size()) out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

} // namespace

TEST(ByteOrder, WritesAndReadsBothOrders)
{
    EXPECT_EQ(be16(0x1170), bytes({0x11, 0x70}));
    EXPECT_EQ(be16(static_cast<std::uint32_t>(-29)), bytes({0xFF, 0xE3}));
    EXPECT_EQ(be16(70000), bytes({0x11, 0x70})); // only the low 16 bits travel
    EXPECT_EQ(be32(70000), bytes({0x00, 0x01, 0x11, 0x70}));
    EXPECT_EQ(le16(300), bytes({0x2C, 0x01}));
    EXPECT_EQ(le32(1000000), bytes({0x40, 0x42, 0x0F, 0x00}));
    EXPECT_EQ(byte(257), bytes({1}));
    EXPECT_EQ(byte(-1), bytes({0xFF}));
    EXPECT_EQ(flag(true), bytes({1}));

    const QByteArray r = bytes({0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(readBe16(r, 0), 0x1234);
    EXPECT_EQ(readLe16(r, 2), 0x7856);
    EXPECT_EQ(readBe32(r, 0), 0x12345678u);
    EXPECT_EQ(readU8(r, 3), 0x78);
    EXPECT_FALSE(readU8(r, 4).has_value());
    EXPECT_FALSE(readBe16(r, 3).has_value());
    EXPECT_FALSE(readBe32(r, 1).has_value());
    EXPECT_FALSE(readU8(r, -1).has_value());

    QByteArray small(3, '\0');
    putBe32(small, 0, 0xFFFFFFFF); // does not fit: nothing written
    EXPECT_EQ(small, QByteArray(3, '\0'));
    EXPECT_FALSE(putBytes(small, 2, "ab"));
}

TEST(ByteOrder, OffsetsAtTheEdgesOfTheRangeNeverWrapIntoTheReport)
{
    // Offsets whose sum with the field's width would wrap around in int must be refused like any
    // other offset past the end, not read or written somewhere inside the report.
    constexpr int kMax = std::numeric_limits<int>::max();
    const QByteArray r = bytes({0x12, 0x34, 0x56, 0x78});
    for (int offset : {kMax, kMax - 1, kMax - 3, std::numeric_limits<int>::min(), -2}) {
        EXPECT_FALSE(readU8(r, offset).has_value()) << offset;
        EXPECT_FALSE(readBe16(r, offset).has_value()) << offset;
        EXPECT_FALSE(readLe16(r, offset).has_value()) << offset;
        EXPECT_FALSE(readBe32(r, offset).has_value()) << offset;

        QByteArray report(8, '\0');
        putBe16(report, offset, 0xFFFF);
        putLe16(report, offset, 0xFFFF);
        putBe32(report, offset, 0xFFFFFFFF);
        EXPECT_FALSE(putBytes(report, offset, "ab")) << offset;
        EXPECT_EQ(report, QByteArray(8, '\0')) << offset;
    }
    // The last field that fits still does.
    QByteArray report(4, '\0');
    EXPECT_TRUE(putBytes(report, 2, "ab"));
    EXPECT_TRUE(putBytes(report, 4, ""));
    EXPECT_EQ(readBe16(report, 2), 0x6162);
}

TEST(ByteOrder, HexTextGivesBytesOrNothing)
{
    struct Case {
        const char* text;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"0A1B2C3D4E5F", bytes({0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F})},
        {"ff00", bytes({0xFF, 0x00})},
        {"", QByteArray()},
        {"ABC", std::nullopt}, // odd last digit
        {"0G", std::nullopt},  // not a digit
        {"1 2 ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(bytesFromHexText(QString::fromLatin1(c.text)), c.expected) << c.text;

    EXPECT_EQ(low8BitsOfText(QStringLiteral("A\u00e9\u0141")), bytes({0x41, 0xE9, 0x41}));
}

TEST(Report7Frame, BuildsQueriesSetsAndExactHeaders)
{
    EXPECT_EQ(report7Query(6, 1), bytes({7, 6, 1}, 32));
    EXPECT_EQ(report7Query(2, 9, kReport7ShortSize), bytes({7, 2, 9}, 21));
    EXPECT_EQ(report7Set(6, 2, be16(-29)), bytes({7, 6, 2, 0, 0, 2, 2, 0xFF, 0xE3}, 32));
    EXPECT_EQ(report7(6, 42, Report7Header::raw(0, 2, 2, 0), be16(300)), bytes({7, 6, 42, 0, 2, 2, 0, 0x01, 0x2C}, 32));
    EXPECT_EQ(report7(11, 6, Report7Header{1, 26, 1}, bytes({'x'})), bytes({7, 11, 6, 1, 0, 26, 1, 'x'}, 32));

    // Full data area of both forms; one byte more does not fit and gives nothing.
    const QByteArray full25(25, 'a');
    const QByteArray frame = report7Set(2, 4, full25);
    ASSERT_EQ(frame.size(), 32);
    EXPECT_EQ(frame.mid(7), full25);
    EXPECT_TRUE(report7Set(2, 4, QByteArray(26, 'a')).isEmpty());
    EXPECT_EQ(report7Set(2, 4, QByteArray(14, 'b'), kReport7ShortSize).size(), 21);
    EXPECT_TRUE(report7Set(2, 4, QByteArray(15, 'b'), kReport7ShortSize).isEmpty());
}

TEST(Report9Frame, PutsTheUnitInTheTopBitsAndLengthsLowByteFirst)
{
    EXPECT_EQ(report9(9, 1, 0, 5, Report9Header::regular(1), bytes({1})),
              bytes({9, 0x21, 0, 5, 0, 1, 0, 1, 1}, 32)); // 9 addresses unit 1
    EXPECT_EQ(report9(10, 1, 0, 5, Report9Header::raw(0, 1, 0, 0), bytes({0})), bytes({9, 0x41, 0, 5, 0, 1}, 32));
    EXPECT_EQ(report9(2, 6, 3, 7, Report9Header{1, 0x0119, 1}, bytes({0x33})),
              bytes({9, 0x46, 3, 7, 1, 0x19, 0x01, 1, 0x33}, 32));
    EXPECT_EQ(unitAddressOf(0x46), 2);
    EXPECT_EQ(functionOf(0x46), 6);
    EXPECT_TRUE(report9(0, 1, 0, 0, {}, QByteArray(25, 'x')).isEmpty());
    EXPECT_EQ(report9(0, 1, 0, 0, {}, QByteArray(24, 'x')).size(), 32);
}

TEST(Report10Packet, CarriesCounterLengthAndPaddedData)
{
    const QByteArray packet = report10(2, 255, bytes({1, 2, 3}));
    EXPECT_EQ(packet, bytes({10, 0x5F, 255, 3, 1, 2, 3}, 64));
    EXPECT_EQ(report10(0, 0, QByteArray(60, 'z')).size(), 64);
    EXPECT_TRUE(report10(0, 0, QByteArray(61, 'z')).isEmpty());
}

TEST(FirmwareFileReader, ReadsPiecesAndTellsEndFromError)
{
    testsupport::Sandbox sandbox;
    const QString path = sandbox.writeFile("fw.bin", QByteArray("0123456789"));
    FirmwareFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.size(), 10);
    EXPECT_EQ(file.read(4), QByteArray("0123"));
    EXPECT_EQ(file.read(4), QByteArray("4567"));
    EXPECT_EQ(file.read(4), QByteArray("89"));
    EXPECT_EQ(file.read(4), QByteArray());
    ASSERT_TRUE(file.seek(8));
    EXPECT_EQ(file.read(100), QByteArray("89"));
    ASSERT_TRUE(file.seek(50));
    EXPECT_EQ(file.read(4), QByteArray());

    EXPECT_EQ(FirmwareFile::lengthOf(path), 10);
    EXPECT_EQ(FirmwareFile::lengthOf(sandbox.path("missing.bin")), 0);
    EXPECT_FALSE(FirmwareFile().open(sandbox.path("missing.bin")));
    EXPECT_FALSE(FirmwareFile().open(sandbox.home())); // a folder is no firmware file
    EXPECT_FALSE(FirmwareFile::exists(sandbox.home()));

    FirmwareFile closed;
    EXPECT_FALSE(closed.read(4).has_value());
}

TEST(FirmwareFileReader, HandsOutPiecesUntilTheEndOrAStop)
{
    testsupport::Sandbox sandbox;
    FirmwareFile file;
    ASSERT_TRUE(file.open(sandbox.writeFile("fw.bin", QByteArray("0123456789"))));
    QList<QByteArray> pieces;
    EXPECT_TRUE(file.forEachPiece(4, [&](const QByteArray& piece) {
        pieces.append(piece);
        return true;
    }));
    EXPECT_EQ(pieces, (QList<QByteArray>{"0123", "4567", "89"}));

    ASSERT_TRUE(file.seek(0));
    pieces.clear();
    EXPECT_TRUE(file.forEachPiece(4, [&](const QByteArray& piece) {
        pieces.append(piece);
        return pieces.size() < 2;
    }));
    EXPECT_EQ(pieces, (QList<QByteArray>{"0123", "4567"}));

    FirmwareFile empty;
    ASSERT_TRUE(empty.open(sandbox.writeFile("empty.bin", QByteArray())));
    int calls = 0;
    EXPECT_TRUE(empty.forEachPiece(4, [&](const QByteArray&) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);

    FirmwareFile closed;
    EXPECT_FALSE(closed.forEachPiece(4, [&](const QByteArray&) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
}

TEST(FirmwareFileReader, ReportsAReadErrorAsAnError)
{
    // The first page of a process's memory is never mapped: reading it fails instead of ending.
    FirmwareFile file;
    if (!file.open(QStringLiteral("/proc/self/mem"))) GTEST_SKIP() << "no unreadable file to open here";
    EXPECT_FALSE(file.read(16).has_value());
}

TEST(PacketPacerClock, CarriesFractionsOfAMillisecond)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    PacketPacer pacer(5409); // 5.409 ms per packet
    for (int i = 0; i < 1000; ++i) pacer.pause();
    EXPECT_EQ(clock->sleptMs(), 5409);
    PacketPacer whole(8000);
    whole.pause();
    EXPECT_EQ(clock->sleptMs(), 5417);
    platform::Clock::setInstance(nullptr);
}
