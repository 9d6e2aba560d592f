// Whole U-Boot HID upgrades against the simulated boot loader, on the update engine and the virtual clock: what
// is erased and written, in which order and pieces, and how each failure ends the run.
#include "devices/uboot/UbootHidHelper.h"

#include "devices/update/DeviceWatch.h"
#include "devices/update/UpdateEngine.h"
#include "platform/core/ServiceSettings.h"
#include "support/EventLoop.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/uboot/SimUbootBootLoader.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using Fault = sim::SimUbootBootLoader::Fault;
using Command = sim::SimUbootBootLoader::Command;

constexpr std::uint32_t kUpgradeAddr = 0x100;
constexpr std::uint32_t kFlashBase = 0x10000;
constexpr std::int64_t kReplyLimitMs = 3000 * 1000;

// Bytes that differ from block to block and from erased flash.
QByteArray pattern(int length, int seed = 0)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 13 + i / 251) & 0x7F);
    return bytes;
}

// A world with one boot loader and an engine; startUpgrade() runs on a thread of its own.
class Rig {
public:
    Rig()
    {
        world.clock->setAutoAdvance(true);
        bootLoader.plug();
        platform::ServiceSettings::instance().setValuesForTesting({});
    }
    ~Rig()
    {
        engine.reset();
        testsupport::processPendingEvents();
    }

    // The image: kUpgradeAddr bytes of header that is not flashed, then `blocks` blocks less `shortBy` bytes.
    QString writeImage(std::uint32_t blockSize, int blocks, int shortBy = 0, int seed = 0)
    {
        image = pattern(static_cast<int>(kUpgradeAddr + blockSize * blocks) - shortBy, seed);
        return world.sandbox.writeFile(QStringLiteral("Downloads/uboot.bin"), image);
    }
    // What the flash must hold after the upgrade: the part from kUpgradeAddr, padded with 0xFF to whole blocks.
    QByteArray flashedPart(std::uint32_t blockSize) const
    {
        QByteArray part = image.mid(kUpgradeAddr);
        const qsizetype padded = (part.size() + blockSize - 1) / blockSize * blockSize;
        return part + QByteArray(padded - part.size(), '\xFF');
    }
    void useBlockSize(std::uint32_t blockSize)
    {
        bootLoader.setZone(
            {.upgradeAddr = kUpgradeAddr, .upgradeLen = 0, .upgradeEoffset = kFlashBase, .flashAlignsize = blockSize});
    }

    UbootHidHelper::Options options(QString name = {})
    {
        return {.bootLoader = std::move(name), .key = sim::SimUbootBootLoader::kDefaultKey, .engine = engine};
    }
    // Runs startUpgrade() on a thread of its own, as a caller must, while this (main) thread serves the engine.
    int upgrade(const QString& path, UbootHidHelper::Options with)
    {
        auto result = std::async(std::launch::async, [&] {
            UbootHidHelper helper(with);
            return helper.startUpgrade(path);
        });
        EXPECT_TRUE(testsupport::processEventsUntil(
            [&] {
                world.clock->runDue();
                return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            60000));
        return result.get();
    }
    int upgrade(const QString& path) { return upgrade(path, options()); }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> erases() const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        for (const Command& command : bootLoader.received(uboot::kErase))
            found.emplace_back(command.address, command.value);
        return found;
    }
    std::vector<std::uint32_t> writeLengths() const
    {
        std::vector<std::uint32_t> found;
        for (const Command& command : bootLoader.received(uboot::kWrite)) found.push_back(command.value);
        return found;
    }
    bool rebooted() const { return !bootLoader.received(uboot::kReboot).empty(); }

    sim::SimEnvironment world;
    sim::SimUbootBootLoader bootLoader{world.hid, world.usb};
    std::shared_ptr<firmware::UpdateEngine> engine = std::make_shared<firmware::UpdateEngine>(
        firmware::FlashAccess::of(world.context()), std::make_shared<firmware::NotificationDeviceWatch>(),
        firmware::UpdateEngine::createWorker(), world.clock);
    QByteArray image;
};

class UbootHidHelperTest : public ::testing::Test, public Rig {};

TEST_F(UbootHidHelperTest, AFlashThatAlreadyHoldsTheImageIsOnlyRebooted)
{
    const QString path = writeImage(4096, 4, 100);
    bootLoader.setFlash(kFlashBase, flashedPart(4096));

    EXPECT_EQ(upgrade(path), UbootHidHelper::kSucceeded);

    EXPECT_TRUE(erases().empty());
    EXPECT_TRUE(writeLengths().empty());
    EXPECT_TRUE(rebooted());
    EXPECT_EQ(bootLoader.received(uboot::kCrcQuery).size(), 1U);
    EXPECT_EQ(bootLoader.badPackets(), 0);
    EXPECT_GE(world.clock->nowMs(), 10000); // the device's time to restart, on the platform clock
    EXPECT_LT(world.clock->nowMs(), 11000); // and no second lost per prompt reply
}

TEST_F(UbootHidHelperTest, OnlyDifferingBlocksAreRewrittenBlockZeroLast)
{
    const QString path = writeImage(4096, 4, 100);
    QByteArray old = flashedPart(4096);
    old[2 * 4096 + 5] = 'X'; // block 2 differs
    old[10] = 'Y';           // and block 0 (its header)
    bootLoader.setFlash(kFlashBase, old);

    EXPECT_EQ(upgrade(path), UbootHidHelper::kSucceeded);

    // Block 0 erased first, then only block 2.
    EXPECT_EQ(erases(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{kFlashBase, 2}, {kFlashBase + 0x2000, 2}}));
    const std::vector<Command> writes = bootLoader.received(uboot::kWrite);
    ASSERT_FALSE(writes.empty());
    // Block 2 in 41-byte pieces, then block 0 from byte 32, then its first 32 bytes.
    EXPECT_EQ(writes.front().address, kFlashBase + 0x2000);
    EXPECT_EQ(writes.back().address, kFlashBase);
    EXPECT_EQ(writes.back().value, 32U);
    EXPECT_EQ(writes[writes.size() - 2].address + writes[writes.size() - 2].value, kFlashBase + 4096);
    for (const Command& write : writes) {
        const bool inBlock0 = write.address < kFlashBase + 4096;
        const bool inBlock2 = write.address >= kFlashBase + 0x2000 && write.address < kFlashBase + 0x3000;
        EXPECT_TRUE(inBlock0 || inBlock2) << std::hex << write.address;
    }
    EXPECT_EQ(bootLoader.flash(kFlashBase, 4 * 4096), flashedPart(4096));
    EXPECT_EQ(bootLoader.received(uboot::kCrcQuery).size(), 2U); // the comparison and the verify
    EXPECT_TRUE(rebooted());
}

// The sizes the boot loader knows, the pieces a block is written in and the batches CRCs are asked in.
TEST_F(UbootHidHelperTest, BlocksAreErasedByTheirSizeCodeWrittenInPiecesAndSummedInBatches)
{
    struct Case {
        const char* name;
        std::uint32_t blockSize;
        int blocks;
        int shortBy;
        std::vector<std::uint32_t> eraseCodes;       // in order
        std::vector<std::uint32_t> firstBlockPieces; // of block 1
        std::vector<std::uint32_t> crcBatches;       // blocks per query of the comparison
    } cases[] = {
        {"64 KiB blocks",
         65536,
         3,
         0,
         [] {
             std::vector<std::uint32_t> codes{3};
             codes.insert(codes.end(), 32, 2); // blocks 1 and 2: sixteen 4-KiB sectors each
             return codes;
         }(),
         {},
         {3}},
        {"256-byte blocks, the last one padded",
         256,
         40,
         17,
         std::vector<std::uint32_t>(40, 1),
         {41, 41, 41, 41, 41, 41, 10},
         {16, 16, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bootLoader.setFlashSize(0x80000);
        useBlockSize(c.blockSize);
        const QString path = writeImage(c.blockSize, c.blocks, c.shortBy);
        const auto before = bootLoader.received().size();

        ASSERT_EQ(upgrade(path), UbootHidHelper::kSucceeded);

        const std::vector<Command> all = bootLoader.received();
        const std::vector<Command> run(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        std::vector<std::uint32_t> codes, batches, pieces;
        bool comparing = true;
        for (const Command& command : run) {
            if (command.command == uboot::kErase) {
                codes.push_back(command.value);
                comparing = false;
            }
            if (command.command == uboot::kCrcQuery && comparing) batches.push_back(command.value / command.blockSize);
            if (command.command == uboot::kWrite && command.address >= kFlashBase + c.blockSize &&
                command.address < kFlashBase + 2 * c.blockSize)
                pieces.push_back(command.value);
        }
        EXPECT_EQ(codes, c.eraseCodes);
        EXPECT_EQ(batches, c.crcBatches);
        if (!c.firstBlockPieces.empty()) {
            EXPECT_EQ(pieces, c.firstBlockPieces);
        }
        // The padding is part of the CRCs and is written: the flash holds it too.
        EXPECT_EQ(bootLoader.flash(kFlashBase, c.blockSize * c.blocks), flashedPart(c.blockSize));
        EXPECT_EQ(bootLoader.badPackets(), 0);
    }
}

// Where the boot loader says no, stays silent or answers wrongly, the run fails there; before the first erase
// nothing is erased, and a device whose flash does not hold the image is never rebooted.
TEST(UbootHidHelper, EachStepFailsOnABadReply)
{
    struct Case {
        const char* name;
        std::uint8_t command;
        int occurrence;
        Fault fault;
        bool erases;     // the run got as far as erasing
        bool takesLimit; // the wait ran to its limit
    } cases[] = {
        {"zone init status", uboot::kZoneInit, 1, Fault::Status, false, false},
        {"zone init silent", uboot::kZoneInit, 1, Fault::Silent, false, true},
        {"zone init short reports", uboot::kZoneInit, 1, Fault::ShortReport, false, true},
        {"zone init wrong command", uboot::kZoneInit, 1, Fault::WrongCommand, false, false},
        {"zone init length past the report", uboot::kZoneInit, 1, Fault::LengthPastReport, false, false},
        {"CRC list status", uboot::kCrcQuery, 1, Fault::Status, false, false},
        {"CRC list silent", uboot::kCrcQuery, 1, Fault::Silent, false, true},
        {"CRC list wrong command", uboot::kCrcQuery, 1, Fault::WrongCommand, false, false},
        {"erase status", uboot::kErase, 2, Fault::Status, true, false},
        {"erase silent", uboot::kErase, 1, Fault::Silent, true, true},
        {"erase short reports", uboot::kErase, 1, Fault::ShortReport, true, true},
        {"write status", uboot::kWrite, 3, Fault::Status, true, false},
        {"write silent", uboot::kWrite, 3, Fault::Silent, true, true},
        {"write wrong command", uboot::kWrite, 3, Fault::WrongCommand, true, false},
        {"verify status", uboot::kCrcQuery, 2, Fault::Status, true, false},
        {"verify silent", uboot::kCrcQuery, 2, Fault::Silent, true, true},
        {"verify finds another flash", uboot::kCrcQuery, 2, Fault::WrongCrcs, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.bootLoader.setFault(c.command, c.fault, c.occurrence, 0x41);

        EXPECT_EQ(rig.upgrade(rig.writeImage(4096, 3)), UbootHidHelper::kFailed);

        EXPECT_EQ(!rig.erases().empty(), c.erases);
        EXPECT_FALSE(rig.rebooted());
        if (c.takesLimit) {
            EXPECT_GE(rig.world.clock->nowMs(), kReplyLimitMs);
        } else {
            EXPECT_LT(rig.world.clock->nowMs(), 1000);
        }
    }
}

TEST_F(UbootHidHelperTest, RepliesWithAnotherSyncOrAfterShortReportsAreTaken)
{
    for (const Fault fault : {Fault::BadSync, Fault::ShortThenReply}) {
        bootLoader.setFault(uboot::kWrite, fault, 0);
        bootLoader.setFlashSize(0x80000);
        const QString path = writeImage(4096, 2);
        EXPECT_EQ(upgrade(path), UbootHidHelper::kSucceeded);
        EXPECT_EQ(bootLoader.flash(kFlashBase, 2 * 4096), flashedPart(4096));
    }
}

TEST_F(UbootHidHelperTest, AWrongKeyFailsWithoutWriting)
{
    const QString path = writeImage(4096, 2);
    UbootHidHelper::Options wrong = options();
    wrong.key = uboot::CommunicationKey{0x11, 0x22, 0x33, 0x44};

    EXPECT_EQ(upgrade(path, wrong), UbootHidHelper::kFailed);

    EXPECT_EQ(bootLoader.flash(kFlashBase, 2 * 4096), QByteArray(2 * 4096, '\xFF'));
    EXPECT_EQ(bootLoader.received().size(), 1U); // the zone init, which the boot loader could not read
    EXPECT_EQ(bootLoader.received().front().command, uboot::kZoneInit ^ 0x11 ^ 0x5A);
}

TEST_F(UbootHidHelperTest, TheBootLoaderLeavingMidWriteEndsTheRunAtOnce)
{
    const QString path = writeImage(4096, 3);
    bootLoader.setFault(uboot::kWrite, Fault::Vanish, 5);

    EXPECT_EQ(upgrade(path), UbootHidHelper::kFailed);

    EXPECT_FALSE(bootLoader.isPlugged());
    EXPECT_EQ(bootLoader.received(uboot::kWrite).size(), 5U);
    EXPECT_LT(world.clock->nowMs(), 1000);
}

// Refused before anything is erased: the image, the key, the zone.
TEST_F(UbootHidHelperTest, RefusesBeforeErasing)
{
    struct Case {
        const char* name;
        QByteArray imageBytes; // null: no file
        bool withKey;
        std::uint32_t blockSize;
        bool opens; // the boot loader was opened at all
    } cases[] = {
        {"image no longer than upgrade_addr", pattern(kUpgradeAddr), true, 4096, true},
        {"missing file", QByteArray(), true, 4096, false},
        {"no key configured", pattern(0x1000), false, 4096, false},
        {"block size 0", pattern(0x1000), true, 0, true},
        {"block size erased by whole sectors only", pattern(0x3000), true, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useBlockSize(c.blockSize);
        const int opened = world.rawHid->openCount();
        const QString path = c.imageBytes.isNull()
                                 ? world.sandbox.path(QStringLiteral("Downloads/missing.bin"))
                                 : world.sandbox.writeFile(QStringLiteral("Downloads/uboot.bin"), c.imageBytes);
        UbootHidHelper::Options with = options();
        if (!c.withKey) with.key.reset();

        EXPECT_EQ(upgrade(path, with), UbootHidHelper::kFailed);

        EXPECT_TRUE(erases().empty());
        EXPECT_TRUE(writeLengths().empty());
        EXPECT_FALSE(rebooted());
        EXPECT_EQ(world.rawHid->openCount() > opened, c.opens);
    }
}

TEST_F(UbootHidHelperTest, TheKeyComesFromTheServiceSettings)
{
    const QString path = writeImage(4096, 2);
    UbootHidHelper::Options fromSettings = options();
    fromSettings.key.reset();

    platform::ServiceSettings::instance().setValuesForTesting(
        {{QLatin1String(UbootHidHelper::kCommunicationKeySetting), QStringLiteral("5AC3963")}});
    EXPECT_EQ(upgrade(path, fromSettings), UbootHidHelper::kFailed);
    EXPECT_EQ(world.rawHid->openCount(), 0);

    platform::ServiceSettings::instance().setValuesForTesting(
        {{QLatin1String(UbootHidHelper::kCommunicationKeySetting), QStringLiteral("5ac3963c")}});
    EXPECT_EQ(upgrade(path, fromSettings), UbootHidHelper::kSucceeded);
    EXPECT_EQ(bootLoader.flash(kFlashBase, 2 * 4096), flashedPart(4096));
}

TEST_F(UbootHidHelperTest, OnlyTheNamedBootLoaderIsFlashed)
{
    sim::SimIdentity secondIdentity = sim::SimUbootBootLoader::defaultIdentity();
    secondIdentity.serialNumber = QStringLiteral("SIMUBOOT02");
    secondIdentity.locationId = 0x01500000;
    sim::SimUbootBootLoader second(world.hid, world.usb, secondIdentity);
    second.plug();
    const QString path = writeImage(4096, 2);

    EXPECT_EQ(upgrade(path, options()), UbootHidHelper::kCannotOpen); // two present, none named
    EXPECT_EQ(world.rawHid->openCount(), 0);
    EXPECT_EQ(upgrade(path, options(QStringLiteral("SIMUBOOT03"))), UbootHidHelper::kCannotOpen);

    EXPECT_EQ(upgrade(path, options(QStringLiteral("SIMUBOOT02"))), UbootHidHelper::kSucceeded);
    EXPECT_TRUE(bootLoader.received().empty());
    EXPECT_EQ(second.flash(kFlashBase, 2 * 4096), flashedPart(4096));

    EXPECT_EQ(upgrade(path, options(bootLoader.hid()->info().path)), UbootHidHelper::kSucceeded);
    EXPECT_EQ(bootLoader.flash(kFlashBase, 2 * 4096), flashedPart(4096));
}

TEST_F(UbootHidHelperTest, NoBootLoaderPresent)
{
    bootLoader.unplug();
    EXPECT_EQ(upgrade(writeImage(4096, 2)), UbootHidHelper::kCannotOpen);
}

TEST_F(UbootHidHelperTest, OneUpgradeAtATime)
{
    const QString path = writeImage(4096, 2);
    world.clock->setAutoAdvance(false);
    bootLoader.setFault(uboot::kZoneInit, Fault::Silent, 1);
    auto first = std::async(std::launch::async, [&] {
        UbootHidHelper helper(options());
        return helper.startUpgrade(path);
    });
    // The first run waits for its zone reply on the (stopped) clock.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return world.clock->sleepingThreads() > 0; }, 30000));

    auto second = std::async(std::launch::async, [&] {
        UbootHidHelper helper(options());
        return helper.startUpgrade(path);
    });
    EXPECT_EQ(second.get(), UbootHidHelper::kFailed);
    EXPECT_EQ(world.rawHid->openCount(), 1);

    world.clock->setAutoAdvance(true);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            world.clock->runDue();
            return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        },
        60000));
    EXPECT_EQ(first.get(), UbootHidHelper::kFailed);
}

TEST_F(UbootHidHelperTest, TheMainThreadIsRefused)
{
    UbootHidHelper helper(options());
    EXPECT_EQ(helper.startUpgrade(writeImage(4096, 2)), UbootHidHelper::kFailed);
    EXPECT_EQ(world.rawHid->openCount(), 0);
}

} // namespace
