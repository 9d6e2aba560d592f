#include "support/sim/flash/SpiNorFlash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sim::SpiNorFlash;

// One selection: sends the bytes, then clocks `answerCount` more bytes in; returns those.
std::vector<std::uint8_t> transaction(SpiNorFlash& flash, std::vector<std::uint8_t> out, int answerCount = 0)
{
    flash.select();
    for (const std::uint8_t byte : out) (void)flash.exchange(byte);
    std::vector<std::uint8_t> in;
    for (int index = 0; index < answerCount; ++index) in.push_back(flash.exchange(0x00));
    flash.deselect();
    return in;
}

std::uint8_t readStatus(SpiNorFlash& flash)
{
    return transaction(flash, {0x05}, 1)[0];
}

TEST(SpiNorFlash, ProgramClearsBitsOnlyAfterWriteEnableAndEraseSetsThemAgain)
{
    SpiNorFlash flash(64 * 1024);
    flash.setBusyReads(0);
    transaction(flash, {0x02, 0x00, 0x00, 0x10, 0x0F});
    EXPECT_EQ(flash.read(0x10, 1), QByteArray(1, '\xFF')) << "no write enable: the program is ignored";

    transaction(flash, {0x06});
    EXPECT_EQ(readStatus(flash) & SpiNorFlash::kWriteEnableLatch, SpiNorFlash::kWriteEnableLatch);
    transaction(flash, {0x02, 0x00, 0x00, 0x10, 0x0F, 0xF3});
    EXPECT_EQ(flash.read(0x10, 2), QByteArray("\x0F\xF3", 2));
    EXPECT_EQ(readStatus(flash) & SpiNorFlash::kWriteEnableLatch, 0) << "the latch clears after the program";

    transaction(flash, {0x06});
    transaction(flash, {0x02, 0x00, 0x00, 0x10, 0xF0, 0x3F});
    EXPECT_EQ(flash.read(0x10, 2), QByteArray("\x00\x33", 2)) << "programming ANDs with what is there";

    // A page program wraps inside its 256-byte page.
    transaction(flash, {0x06});
    transaction(flash, {0x02, 0x00, 0x01, 0xFF, 0x11, 0x22});
    EXPECT_EQ(flash.read(0x1FF, 1), QByteArray(1, '\x11'));
    EXPECT_EQ(flash.read(0x100, 1), QByteArray(1, '\x22'));

    transaction(flash, {0x06});
    transaction(flash, {0x20, 0x00, 0x00, 0x20}); // the 4 KiB sector holding 0x20
    EXPECT_EQ(flash.read(0, 4096), QByteArray(4096, '\xFF'));
    ASSERT_EQ(flash.erases().size(), 1u);
    EXPECT_EQ(flash.erases()[0].address, 0x20u);

    EXPECT_EQ(transaction(flash, {0x03, 0x00, 0x10, 0x00}, 2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

TEST(SpiNorFlash, StaysBusyForTheGivenStatusReadsAndIgnoresCommandsMeanwhile)
{
    SpiNorFlash flash(64 * 1024);
    flash.setBusyReads(2);
    flash.load(0x1000, QByteArray(4, '\x00'));
    transaction(flash, {0x06});
    transaction(flash, {0xD8, 0x00, 0x00, 0x00}); // 64 KiB block
    transaction(flash, {0x06});                   // ignored: still busy
    EXPECT_EQ(readStatus(flash) & 0x03, SpiNorFlash::kBusy);
    EXPECT_EQ(readStatus(flash) & 0x03, SpiNorFlash::kBusy);
    EXPECT_EQ(readStatus(flash) & 0x03, 0);
    EXPECT_EQ(flash.read(0x1000, 4), QByteArray(4, '\xFF'));
}

TEST(SpiNorFlash, AnswersTheIdentificationCommands)
{
    SpiNorFlash flash(64 * 1024, {0xEF, 0x30, 0x13, 0x12});
    EXPECT_EQ(transaction(flash, {0x9F}, 3), (std::vector<std::uint8_t>{0xEF, 0x30, 0x13}));
    EXPECT_EQ(transaction(flash, {0x90, 0, 0, 0}, 4), (std::vector<std::uint8_t>{0xEF, 0x12, 0xEF, 0x12}));
    EXPECT_EQ(transaction(flash, {0xAB, 0, 0, 0}, 2), (std::vector<std::uint8_t>{0x12, 0x12}));

    flash.setAnswer(0x9F, {});
    EXPECT_EQ(transaction(flash, {0x9F}, 3), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));
    flash.setAnswer(0x9F, QByteArray("\x7F\x9D\x20", 3));
    EXPECT_EQ(transaction(flash, {0x9F}, 3), (std::vector<std::uint8_t>{0x7F, 0x9D, 0x20}));
}

TEST(SpiNorFlash, BlockProtectRefusesProgramAndEraseUntilTheStatusIsCleared)
{
    SpiNorFlash flash(64 * 1024);
    flash.setBusyReads(0);
    transaction(flash, {0x06});
    transaction(flash, {0x01, 0x8C});
    EXPECT_EQ(flash.status(0), 0x8C);
    EXPECT_FALSE(flash.program(0, QByteArray(1, '\x00')));
    transaction(flash, {0x06});
    transaction(flash, {0x20, 0, 0, 0});
    EXPECT_TRUE(flash.erases().empty());

    transaction(flash, {0x06});
    transaction(flash, {0x01, 0x00});
    EXPECT_TRUE(flash.program(0, QByteArray(1, '\x00')));

    flash.setStuckStatusBits(0x04);
    transaction(flash, {0x06});
    transaction(flash, {0x01, 0x00});
    EXPECT_EQ(flash.status(0), 0x04) << "a hardwired bit stays";
    EXPECT_FALSE(flash.erase(0, 4096));
}

} // namespace
