/*
 * Runs whole firmware upgrades against a simulated camera and checks both sides: the return value
 * and callbacks on the host, and the erases, chunks, checksums and flash contents recorded by the
 * camera. Each test starts with one camera plugged and opened. An upgrade that gets past the erase
 * closes the handle whether it succeeds or fails, so tests that loop over such cases rebuild bus,
 * camera and handle each time. A refused file or a failed erase leaves the handle open.
 */
#include "HHWRig.h"

#include <QCoreApplication>

namespace hhwtest {
namespace {

QByteArray image(int size)
{
    QByteArray bytes(size, '\0');
    // The i / 251 term shifts a pattern that would otherwise repeat every 256 bytes: byte 0 is 0,
    // byte 256 is 1 and byte 7168 is 28. A chunk written to the wrong address therefore shows in
    // the flash comparison.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

class HHWUpgradeTest : public HHWRig {
protected:
    // Completions are kept in a list, so a callback that runs twice or not at all fails the
    // comparison with a single expected value.
    struct Outcome {
        bool returned = false;
        std::vector<bool> completions;
        std::vector<float> progress;
    };

    Outcome upgrade(const QString& path)
    {
        Outcome outcome;
        outcome.returned = manager->upgradeFirmwareWithDevice(
            handle, path, [&](float value) { outcome.progress.push_back(value); },
            [&](bool succeeded) { outcome.completions.push_back(succeeded); });
        QCoreApplication::processEvents(); // progress is posted to the main queue
        return outcome;
    }

    void SetUp() override
    {
        // The base has to run first, because plug and open use its bus and manager.
        HHWRig::SetUp();
        camera = &plug(QStringLiteral("SN-1"));
        handle = open(*camera);
    }

    // Owned by cameras. freshBus destroys it, so it must be set again from plug before the next
    // use.
    sim::SimHHWCamera* camera = nullptr;
    hhw::HHWDeviceHandlePtr handle;
};

TEST_F(HHWUpgradeTest, ImagesAreWrittenInChunksWithTheOneCoveringAddress0x6000Last)
{
    struct Case {
        int size;
        std::vector<std::uint32_t> chunkStarts;
        std::uint32_t totalSize;
    };
    // Chunks are 0x1C00 (7168) bytes. 21504 bytes fill three exactly and end at 0x5400, below
    // 0x6000, so none is deferred. 30000 bytes need five, 35840 bytes in all; the chunk from
    // 0x5400 to 0x6FFF covers 0x6000 and goes after the one at 0x7000.
    const std::vector<Case> cases = {
        {100, {0}, 7168},
        {21504, {0, 0x1C00, 0x3800}, 21504},
        {30000, {0, 0x1C00, 0x3800, 0x7000, 0x5400}, 35840},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        freshBus();
        camera = &plug(QStringLiteral("SN-1"));
        handle = open(*camera);
        const QByteArray firmware = image(c.size);

        const Outcome outcome = upgrade(firmwareFile(firmware));
        EXPECT_TRUE(outcome.returned);
        EXPECT_EQ(outcome.completions, std::vector<bool>{true});
        EXPECT_EQ(camera->erases(), 1);
        EXPECT_EQ(camera->chunkStarts(), c.chunkStarts);
        EXPECT_EQ(camera->announcedSizes(), std::vector<std::uint32_t>(c.chunkStarts.size(), c.totalSize));
        EXPECT_EQ(camera->writeEnds(), 1);
        // What the flash holds: the image, padded with 0xFF to whole chunks.
        const QByteArray padded = firmware + QByteArray(static_cast<int>(c.totalSize) - c.size, '\xFF');
        EXPECT_EQ(camera->flash(0, c.totalSize), padded);
        ASSERT_FALSE(outcome.progress.empty());
        EXPECT_EQ(outcome.progress.front(), 0.0F);
        EXPECT_EQ(outcome.progress.back(), 1.0F);
        // The handle is closed and gone after an upgrade.
        EXPECT_FALSE(handle->isOpen());
        EXPECT_EQ(manager->deviceCount(), 0);
    }
    // The log spans all three cases, and only the 30000-byte image has a chunk to defer.
    EXPECT_EQ(logged("writing deferred chunk at addr:0x00005400"), 1);
}

TEST_F(HHWUpgradeTest, TheChecksumCoversThePadding)
{
    QByteArray firmware(100, '\0');
    EXPECT_TRUE(upgrade(firmwareFile(firmware)).returned);
    // The expected value is a sum of 32-bit words modulo 2^32. The 100 zero bytes add nothing; the
    // 7068 padding bytes make 1767 words of 0xFFFFFFFF, each counting as -1, and -1767 is
    // 0xFFFFF919.
    EXPECT_EQ(camera->checksums(), std::vector<std::uint32_t>{0xFFFFF919});
    // 112 data packets of 64 bytes between the write start and the end of the chunk.
    const auto sets = setsTo(*camera, 2);
    ASSERT_EQ(sets.size(), 1U + 1U + 112U + 1U);
    for (std::size_t i = 2; i < 2 + 112; ++i) EXPECT_EQ(sets[i].size(), 64);
}

TEST_F(HHWUpgradeTest, BusyStatusIsPolledTenTimesThenTheUpgradeFails)
{
    struct Case {
        int busyReads;
        std::uint8_t status;
        bool succeeds;
        const char* line;
    };
    // Ten busy answers are still tolerated, while -1 stays busy until the timeout. Status 3 is
    // reported as an error when the first read returns it, but as a timeout when busy answers came
    // before it.
    const std::vector<Case> cases = {
        {10, 0, true, nullptr},
        {-1, 0, false, "xu_get_status timeout after 2s, chunk:0"},
        {4, 3, false, "xu_get_status timeout after 2s, chunk:0"},
        {0, 3, false, "xu_get_status error:-1, chunk:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busyReads);
        freshBus();
        camera = &plug(QStringLiteral("SN-1"));
        handle = open(*camera);
        camera->setBusyReadsAfterChunk(c.busyReads);
        camera->setStatusAfterChunk(c.status);
        const std::int64_t sleptBefore = clock->sleptMs();
        // Two cases expect the same line and the log is not cleared between them, so only the
        // increase is compared.
        const int linesBefore = c.line != nullptr ? logged(c.line) : 0;

        const Outcome outcome = upgrade(firmwareFile(image(100)));
        EXPECT_EQ(outcome.returned, c.succeeds);
        EXPECT_EQ(outcome.completions, std::vector<bool>{c.succeeds});
        EXPECT_EQ(camera->writeEnds(), c.succeeds ? 1 : 0);
        if (c.line != nullptr) {
            EXPECT_EQ(logged(c.line) - linesBefore, 1);
        }
        if (c.busyReads == -1) {
            EXPECT_EQ(clock->sleptMs() - sleptBefore, 1000 + 2000); // erase poll + ten polls
        }
        EXPECT_FALSE(handle->isOpen());
    }
    EXPECT_EQ(logged("write failed!"), 3);
}

TEST_F(HHWUpgradeTest, FilesThatCannotBeWrittenAreRefusedBeforeTheErase)
{
    // The first file exists but holds no bytes, the second was never created. One handle serves
    // both rounds because a refusal does not close it.
    for (const QString& path : {firmwareFile({}), folder.filePath(QStringLiteral("missing.bin"))}) {
        SCOPED_TRACE(path.toStdString());
        const Outcome outcome = upgrade(path);
        EXPECT_FALSE(outcome.returned);
        EXPECT_EQ(outcome.completions, std::vector<bool>{false});
        EXPECT_TRUE(outcome.progress.empty());
    }
    EXPECT_EQ(camera->erases(), 0);
    EXPECT_TRUE(setsTo(*camera, 2).empty());
    EXPECT_EQ(logged("the firmware file is empty"), 1);
    EXPECT_EQ(logged("open firmware file failed"), 1);
    EXPECT_TRUE(handle->isOpen()); // nothing happened to the camera
}

TEST_F(HHWUpgradeTest, AFailedEraseLeavesTheHandleOpen)
{
    camera->setBusyReadsAfterErase(-1);
    const Outcome outcome = upgrade(firmwareFile(image(100)));
    EXPECT_FALSE(outcome.returned);
    EXPECT_EQ(outcome.completions, std::vector<bool>{false});
    EXPECT_TRUE(camera->chunkStarts().empty());
    EXPECT_EQ(logged("[HHWCameraXU] [dev0] erase_flash failed"), 1);
    EXPECT_TRUE(handle->isOpen());
    EXPECT_EQ(manager->deviceCount(), 1);
}

TEST_F(HHWUpgradeTest, AClosedHandleFailsAtOnce)
{
    manager->closeDevice(handle);
    const Outcome outcome = upgrade(firmwareFile(image(100)));
    EXPECT_FALSE(outcome.returned);
    EXPECT_EQ(outcome.completions, std::vector<bool>{false});
    EXPECT_EQ(camera->erases(), 0);
}

} // namespace
} // namespace hhwtest
