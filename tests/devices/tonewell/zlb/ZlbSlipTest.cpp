#include "ZlbRig.h"

#include "devices/tonewell/zlb/ZlbSlip.h"

#include <gtest/gtest.h>

namespace {

using zlbtest::Bytes;
using zlbtest::streamReport;
using zlbtest::ZlbRig;

constexpr int kTimeoutMs = 1000;

struct EncodingCase {
    const char* name;
    Bytes frame;
    Bytes encoded;
};

TEST(ZlbSlipWrite, EncodesEveryDelimiterAndEscapeByte)
{
    const EncodingCase cases[] = {
        {"both special bytes", {0x01, 0xC0, 0xDB}, {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0}},
        {"empty frame", {}, {0xC0, 0xC0}},
        {"escape sequences as data", {0xDB, 0xDC, 0xDD}, {0xC0, 0xDB, 0xDD, 0xDC, 0xDD, 0xC0}},
        {"plain bytes", {0x00, 0x7F, 0xFF}, {0xC0, 0x00, 0x7F, 0xFF, 0xC0}},
    };
    for (const EncodingCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        ZlbRig rig;
        EXPECT_EQ(zlb::slip_write(rig.channel(), entry.frame.data(), entry.frame.size(), kTimeoutMs),
                  static_cast<std::int64_t>(entry.encoded.size()));
        EXPECT_EQ(rig.wireData(), entry.encoded);
    }
}

TEST(ZlbSlipWrite, CutsFramesIntoStreamReportsWithChunkIndexesFromZero)
{
    struct Case {
        std::size_t frameBytes; // plain bytes: the frame encodes to two more
        std::vector<int> lengths;
    };
    const Case cases[] = {{58, {60}}, {59, {60, 1}}, {130, {60, 60, 12}}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.frameBytes);
        ZlbRig rig;
        const Bytes frame(entry.frameBytes, 0x11);
        // Two frames in a row: the second starts at chunk index 0 again.
        ASSERT_GT(zlb::slip_write(rig.channel(), frame.data(), frame.size(), kTimeoutMs), 0);
        ASSERT_GT(zlb::slip_write(rig.channel(), frame.data(), frame.size(), kTimeoutMs), 0);
        const auto reports = rig.handle->written();
        ASSERT_EQ(reports.size(), 2 * entry.lengths.size());
        for (std::size_t index = 0; index < reports.size(); ++index) {
            const auto& report = reports[index];
            const std::size_t chunk = index % entry.lengths.size();
            ASSERT_EQ(report.size(), 64U);
            EXPECT_EQ(report[0], 10);
            EXPECT_EQ(report[1], 0x3F); // function 31 on channel 1
            EXPECT_EQ(report[2], chunk);
            EXPECT_EQ(report[3], entry.lengths[chunk]);
            for (std::size_t pad = 4 + static_cast<std::size_t>(entry.lengths[chunk]); pad < 64; ++pad) {
                ASSERT_EQ(report[pad], 0) << "padding at " << pad;
            }
        }
    }
}

TEST(ZlbSlipWrite, RefusedWritesAreRetriedUntilTheTimeOut)
{
    ZlbRig rig;
    const Bytes frame{0x01, 0x02};
    rig.handle->refuseWrites(3);
    EXPECT_EQ(zlb::slip_write(rig.channel(), frame.data(), frame.size(), kTimeoutMs), 4);
    ASSERT_EQ(rig.handle->written().size(), 1U);
    EXPECT_EQ(rig.handle->written()[0][2], 0); // the same chunk, sent again

    rig.handle->refuseWrites(1'000'000);
    const std::int64_t startMs = rig.services->nowMs();
    EXPECT_EQ(zlb::slip_write(rig.channel(), frame.data(), frame.size(), 50), zlb::kTimedOut);
    EXPECT_GE(rig.services->nowMs() - startMs, 50);
}

TEST(ZlbSlipWrite, NoRoomNoDeviceAndAbortEndTheTransferWithoutTraffic)
{
    const Bytes frame(10, 0xC0); // 22 bytes encoded
    {
        ZlbRig rig;
        auto small = zlb::slip_init(rig.handle, 21, 148, rig.services);
        EXPECT_EQ(zlb::slip_write(*small, frame.data(), frame.size(), kTimeoutMs), zlb::kNoRoom);
    }
    {
        ZlbRig rig;
        rig.handle->setGone();
        EXPECT_EQ(zlb::slip_write(rig.channel(), frame.data(), frame.size(), kTimeoutMs), zlb::kNoRoom);
        auto orphan = zlb::slip_init(nullptr, 8240, 148, rig.services);
        EXPECT_EQ(zlb::slip_write(*orphan, frame.data(), frame.size(), kTimeoutMs), zlb::kNoRoom);
    }
    {
        ZlbRig rig;
        rig.channel().abortRequest = true;
        EXPECT_EQ(zlb::slip_write(rig.channel(), frame.data(), frame.size(), kTimeoutMs), zlb::kNoRoom);
        EXPECT_TRUE(rig.channel().aborted);
        EXPECT_TRUE(rig.handle->written().empty());
    }
}

struct ReadCase {
    const char* name;
    std::vector<sim::ZlbBootLoaderEngine::Report> reports;
    std::int64_t result;
    Bytes decoded;
};

TEST(ZlbSlipRead, DecodesOneFrameFromTheStreamReports)
{
    sim::ZlbBootLoaderEngine::Report other(32, 0xC0);
    other[0] = 9;
    const Bytes sixtyOnes(60, 0x11);
    Bytes longFrame = sixtyOnes;
    longFrame.insert(longFrame.begin(), 0xC0);
    longFrame.resize(60);
    const ReadCase cases[] = {
        {"one frame", {streamReport({0xC0, 0x01, 0x02, 0xC0})}, 2, {0x01, 0x02}},
        {"escapes", {streamReport({0xC0, 0xDB, 0xDC, 0xDB, 0xDD, 0xC0})}, 2, {0xC0, 0xDB}},
        {"empty frame", {streamReport({0xC0, 0xC0, 0x01, 0xC0})}, 0, {}},
        {"bytes before the frame start are skipped", {streamReport({0x55, 0x66, 0xC0, 0x07, 0xC0})}, 1, {0x07}},
        {"frame across reports",
         {streamReport(longFrame), streamReport({0x22, 0xC0}, 0x3F, 1)},
         60,
         [] {
             Bytes expected(59, 0x11);
             expected.push_back(0x22);
             return expected;
         }()},
        {"other reports add nothing",
         {streamReport({0xC0, 0x01}), other, streamReport({0xC0, 0x55, 0xC0}, 0x3E), streamReport({0x02, 0xC0})},
         2,
         {0x01, 0x02}},
        {"channel and chunk index are not looked at", {streamReport({0xC0, 0x09, 0xC0}, 0xFF, 0x77)}, 1, {0x09}},
        {"a length byte above 60 counts as 60", {streamReport({0xC0, 0x03, 0xC0}, 0x3F, 0, 200)}, 1, {0x03}},
        {"bad escape", {streamReport({0xC0, 0xDB, 0x41, 0xC0})}, zlb::kBadEscape, {}},
        {"receive buffer full without a frame end",
         {streamReport(longFrame), streamReport(sixtyOnes), streamReport(sixtyOnes)},
         zlb::kNoRoom,
         {}},
        {"silence", {}, zlb::kTimedOut, {}},
    };
    for (const ReadCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        ZlbRig rig;
        for (const auto& report : entry.reports) {
            rig.handle->queueInputReport(report);
        }
        Bytes output(148);
        const std::int64_t got = zlb::slip_read(rig.channel(), output.data(), output.size(), 3000);
        EXPECT_EQ(got, entry.result);
        if (got >= 0) {
            output.resize(static_cast<std::size_t>(got));
            EXPECT_EQ(output, entry.decoded);
        }
    }
}

TEST(ZlbSlipRead, AFrameLargerThanTheOutputIsNoRoom)
{
    ZlbRig rig;
    rig.handle->queueInputReport(streamReport({0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xC0}));
    Bytes output(4);
    EXPECT_EQ(zlb::slip_read(rig.channel(), output.data(), output.size(), 1000), zlb::kNoRoom);
}

TEST(ZlbSlipRead, SilenceWaitsTheTimeOutOnTheClockAndEachReadStartsAfresh)
{
    ZlbRig rig;
    Bytes output(148);
    EXPECT_EQ(zlb::slip_read(rig.channel(), output.data(), output.size(), 3000), zlb::kTimedOut);
    EXPECT_EQ(rig.services->nowMs(), 3000); // three reads of 1000 ms

    // What follows the closing delimiter in the same report is gone with that read.
    rig.handle->queueInputReport(streamReport({0xC0, 0x01, 0xC0, 0xC0, 0x02, 0xC0}));
    EXPECT_EQ(zlb::slip_read(rig.channel(), output.data(), output.size(), 1000), 1);
    EXPECT_EQ(output[0], 0x01);
    EXPECT_EQ(zlb::slip_read(rig.channel(), output.data(), output.size(), 1000), zlb::kTimedOut);
}

TEST(ZlbSlipRead, AbortAndAMissingDeviceEndTheReadAtOnce)
{
    ZlbRig rig;
    Bytes output(148);
    rig.handle->queueInputReport(streamReport({0xC0, 0x01, 0xC0}));
    rig.channel().abortRequest = true;
    EXPECT_EQ(zlb::slip_read(rig.channel(), output.data(), output.size(), 1000), zlb::kNoRoom);
    EXPECT_TRUE(rig.channel().aborted);

    ZlbRig gone;
    gone.handle->setGone();
    EXPECT_EQ(zlb::slip_read(gone.channel(), output.data(), output.size(), 60000), zlb::kNoRoom);
    EXPECT_EQ(gone.services->nowMs(), 0); // no waiting for a device that has left
}

TEST(ZlbSlipChannel, DeinitForgetsTheDeviceAndEmptiesThePointer)
{
    ZlbRig rig;
    auto channel = zlb::slip_init(rig.handle, 16, 16, rig.services);
    const long usersBefore = rig.handle.use_count();
    zlb::slip_deinit(channel);
    EXPECT_EQ(channel, nullptr);
    EXPECT_EQ(rig.handle.use_count(), usersBefore - 1);
    EXPECT_FALSE(rig.handle->isGone());
    zlb::slip_deinit(channel); // nothing to do
}

} // namespace
