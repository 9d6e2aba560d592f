#include "devices/tonewell/VXTonewellDevice.h"

#include "platform/core/Clock.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFileTest.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"

#include <gtest/gtest.h>

using sim::bytesOf;

namespace {

using Rig = sim::FamilyRig<sim::SimTonewell, VXTonewellDevice>;

class TonewellStream : public sim::FirmwareFileTest {};

} // namespace

TEST_F(TonewellStream, FileGoesIn60BytePacketsWithProgressAndATailPause)
{
    Rig rig;
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    const QByteArray contents = sim::patternBytes(120);
    ASSERT_EQ(rig.record->streamFile(writeFile(contents), 2, {}).result, 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].left(4), bytesOf({10, 0x5F, 0, 60}));
    EXPECT_EQ(written[1].left(4), bytesOf({10, 0x5F, 1, 60}));
    EXPECT_EQ(written[0].size(), 64);
    EXPECT_EQ(page.progress(), (std::vector<int>{50, 100}));
    EXPECT_EQ(rig.device->streamed(2), contents);
    EXPECT_EQ(clock->sleptMs(), 150); // only after the packet that reached 99 %
}

TEST_F(TonewellStream, CounterWrapsAfter255)
{
    Rig rig;
    const QByteArray contents = sim::patternBytes(60 * 300 + 7);
    ASSERT_EQ(rig.record->streamFile(writeFile(contents), 1, {}).result, 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 301u);
    EXPECT_EQ(static_cast<std::uint8_t>(written[255][2]), 255);
    EXPECT_EQ(static_cast<std::uint8_t>(written[256][2]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(written[300][3]), 7);
    EXPECT_EQ(rig.device->streamErrors(), QStringList());
    EXPECT_EQ(rig.device->streamed(1), contents);
}

TEST_F(TonewellStream, AdapterStreamPausesOncePerFlowControlRequest)
{
    Rig rig;
    VXTonewellDevice* record = rig.record.get();
    // The adapter's upgrade view sets the flag when the adapter asks for a pause.
    rig.device->requestPauseAfter({1, 3}, [record] { record->setSleepingForWait(true); });
    const QByteArray contents = sim::patternBytes(60 * 6);
    ASSERT_EQ(rig.record->streamDongleFile(writeFile(contents), 0, {}).result, 0);
    EXPECT_EQ(clock->sleptMs(), 1000); // two pauses of 0.5 s, none at the tail
    EXPECT_FALSE(rig.record->sleepingForWait());
    EXPECT_EQ(rig.device->streamed(0), contents);

    // The pause request reaches the page as a report-10 frame with 0x40 in byte 4.
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 2; }));
    EXPECT_EQ(page.reports()[0].left(5), bytesOf({10, 0x1F, 0, 1, 0x40}));
}

TEST_F(TonewellStream, MissingEmptyAndFailingStreams)
{
    Rig rig;
    EXPECT_EQ(rig.record->streamFile(files.missing(), 1, {}).result, -1);
    EXPECT_EQ(rig.record->streamDongleFile(files.missing(), 0, {}).result, -1);
    EXPECT_EQ(rig.record->streamFile(writeFile({}), 1, {}).result, -1);
    EXPECT_TRUE(rig.device->writes().empty());
    rig.device->failWrite(3);
    EXPECT_EQ(rig.record->streamFile(writeFile(sim::patternBytes(600)), 1, {}).result, -1);
    EXPECT_EQ(rig.device->writes().size(), 3u);
}
