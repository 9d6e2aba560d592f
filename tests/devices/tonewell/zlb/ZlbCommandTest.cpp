#include "ZlbRig.h"

#include "devices/tonewell/zlb/ZlbBurner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using zlbtest::Bytes;
using zlbtest::Fault;
using zlbtest::streamReport;
using zlbtest::ZlbRig;

Bytes slipEncoded(const Bytes& frame)
{
    Bytes encoded{0xC0};
    for (std::uint8_t value : frame) {
        if (value == 0xC0) {
            encoded.insert(encoded.end(), {0xDB, 0xDC});
        } else if (value == 0xDB) {
            encoded.insert(encoded.end(), {0xDB, 0xDD});
        } else {
            encoded.push_back(value);
        }
    }
    encoded.push_back(0xC0);
    return encoded;
}

TEST(ZlbChecksum, IsEfExclusiveOredWithEveryByte)
{
    const Bytes abc{0x61, 0x62, 0x63};
    EXPECT_EQ(zlb::checksum(nullptr, 0), 0xEF);
    EXPECT_EQ(zlb::checksum(abc.data(), 3), 0x8F);
    const Bytes same{0x5A, 0x5A};
    EXPECT_EQ(zlb::checksum(same.data(), 2), 0xEF);
}

TEST(ZlbCalcTimeout, GrowsInWholeMebibytes)
{
    struct Case {
        std::uint32_t size;
        int expected;
    };
    const Case cases[] = {
        {0, 1000},        {1, 1000},        {0xFFFFF, 1000},  {0x100000, 1000},
        {0x180000, 1000}, {0x200000, 2000}, {0x700000, 7000}, {16 * 1024 * 1024, 16000},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(zlb::calc_timeout(entry.size, 1000), entry.expected) << std::hex << entry.size;
    }
    EXPECT_EQ(zlb::calc_timeout(0x700000, 4000), 28000);
}

TEST(ZlbCommandFrame, FlashBeginGoesOutLittleEndianWithItsHeader)
{
    ZlbRig rig;
    ASSERT_TRUE(zlb::cmd_flash_begin(*rig.burner, 4097, 2, 4096, 0));
    const Bytes frame{0x00, 0x02, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,  // request, code 2, 16 bytes, no checksum
                      0x01, 0x10, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // size 4097, 2 blocks
                      0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}; // block size 4096, address 0
    EXPECT_EQ(rig.wireData(), slipEncoded(frame));
    EXPECT_TRUE(rig.engine->protocolErrors().empty());
}

TEST(ZlbCommandFrame, SyncSendsItsPatternAndTakesAnyAnswer)
{
    ZlbRig rig;
    ASSERT_TRUE(zlb::cmd_sync(*rig.burner, 100));
    const auto requests = rig.engine->requests();
    ASSERT_EQ(requests.size(), 1U);
    Bytes expected{0x07, 0x07, 0x12, 0x20};
    expected.insert(expected.end(), 32, 0x55);
    EXPECT_EQ(requests[0].code, 0x08);
    EXPECT_EQ(requests[0].payload, expected);
}

TEST(ZlbCommandFrame, BlockHeaderBytesThatLookLikeDelimitersAreEscaped)
{
    ZlbRig rig;
    ASSERT_TRUE(zlb::cmd_flash_begin(*rig.burner, 0x200000, 0x200, 4096, 0));
    const Bytes data = zlbtest::imageBytes(0xDB);
    ASSERT_TRUE(zlb::cmd_flash_block(*rig.burner, data.data(), 0xDB, 0xC0)); // length 0xDB, sequence 0xC0

    const auto requests = rig.engine->requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].checksum, zlb::checksum(data.data(), 0xDB)); // over the data bytes only
    EXPECT_EQ(Bytes(requests[1].payload.begin(), requests[1].payload.begin() + 8),
              (Bytes{0xDB, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(rig.engine->flash(0xC0 * 4096, 0xDB), data);
    EXPECT_TRUE(rig.engine->protocolErrors().empty());
    const Bytes wire = rig.wireData();
    const Bytes escapedHeader{0xDB, 0xDD, 0x00, 0x00, 0x00, 0xDB, 0xDC, 0x00, 0x00, 0x00};
    EXPECT_NE(std::search(wire.begin(), wire.end(), escapedHeader.begin(), escapedHeader.end()), wire.end());
}

TEST(ZlbCommandFrame, CheckCommandResults)
{
    struct Case {
        const char* name;
        std::function<void(ZlbRig&)> arrange;
        int expected;
        const char* printed;
    };
    const Case cases[] = {
        {"success", [](ZlbRig&) {}, 0, ""},
        {"status 1 with error 0 counts as success",
         [](ZlbRig& rig) { rig.engine->setFault(0x02, Fault::StatusOneErrorZero, 1); }, 0, ""},
        {"status 1 with error 5", [](ZlbRig& rig) { rig.engine->setFault(0x02, Fault::StatusOneErrorFive, 1); }, 5,
         "ZLB DEBUG: Unexpected device response of command 02: 0x05\n"},
        {"busy", [](ZlbRig& rig) { rig.engine->setFault(0x02, Fault::Busy, 1); }, 0x0A, ""},
        {"silence", [](ZlbRig& rig) { rig.engine->setFault(0x02, Fault::Silence, 1); }, zlb::kCommandFailed,
         "time out: 60\ncommand_recv err\nZLB DEBUG: Failed to send command 02\n"},
        {"one data byte",
         [](ZlbRig& rig) {
             rig.handle->queueInputReport(streamReport({0xC0, 0x01, 0x02, 0x01, 0x00, 0, 0, 0, 0, 0x00, 0xC0}));
         },
         zlb::kCommandShortResponse, "ZLB DEBUG: Interrupted serial read of command 02\n"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ZlbRig rig;
        entry.arrange(rig);
        std::uint8_t* parameters = rig.burner->commandParameters();
        std::fill_n(parameters, 16, 0);
        parameters[8] = 0x00;
        parameters[9] = 0x10; // block size 4096
        EXPECT_EQ(zlb::check_command(*rig.burner, 0x02, 16, 0, nullptr, 200), entry.expected);
        EXPECT_NE(rig.services->printed().find(entry.printed), std::string::npos) << rig.services->printed();
    }
}

enum class Operation { Erase, Begin, Block, Finish, Verify };

bool run(ZlbRig& rig, Operation operation)
{
    const Bytes data(100, 0x42);
    std::uint8_t digest[16] = {};
    switch (operation) {
        case Operation::Erase:
            return zlb::zlbburn_usb_erase_region(rig.burner.get(), 0, 0x10000);
        case Operation::Begin:
            return zlb::zlbburn_burn_start(rig.burner.get(), 0, 4097, 2);
        case Operation::Block:
            return zlb::zlbburn_burn_start(rig.burner.get(), 0, 100, 1) &&
                   zlb::zlbburn_usb_write_one(rig.burner.get(), data.data(), 100, 0);
        case Operation::Finish:
            return zlb::zlbburn_burn_start(rig.burner.get(), 0, 100, 1) && zlb::zlbburn_usb_finish(rig.burner.get());
        case Operation::Verify:
            return zlb::zlbburn_usb_verify(rig.burner.get(), 0, 4096, digest);
    }
    return false;
}

TEST(ZlbBurnerHandle, FaultKnobs)
{
    struct Case {
        const char* name;
        Operation operation;
        std::uint8_t code;
        Fault fault;
        int count;
        bool succeeds;
        int attempts;
        const char* printed;
    };
    const Case cases[] = {
        {"status 1 with error 0", Operation::Erase, 0xD1, Fault::StatusOneErrorZero, 1, true, 1, ""},
        {"status 1 with error 5", Operation::Erase, 0xD1, Fault::StatusOneErrorFive, -1, false, 10,
         "ZLB DEBUG: Unexpected device response of command D1: 0x05\n"},
        {"busy block", Operation::Block, 0x03, Fault::Busy, 2, true, 3,
         "ZLB DEBUG: Unexpected device response of command 03: 0x0A\nDEBUG: Failed writing block 0: 0A"},
        {"wrong code", Operation::Begin, 0x02, Fault::WrongCode, 1, true, 2, "time out: 60\ncommand_recv err\n"},
        {"wrong direction", Operation::Begin, 0x02, Fault::WrongDirection, 1, true, 2, "time out: 60\n"},
        {"silence", Operation::Begin, 0x02, Fault::Silence, 1, true, 2, "time out: 60\n"},
        {"bad escape", Operation::Begin, 0x02, Fault::BadEscape, 1, true, 2,
         "ZLB DEBUG: Failed reading command 02: -22 (Invalid argument)\n"},
        {"empty frame first", Operation::Verify, 0x13, Fault::EmptyFrameFirst, -1, true, 1, ""},
        {"other reports interleaved", Operation::Verify, 0x13, Fault::OtherReportsInterleaved, -1, true, 1, ""},
        {"length byte above 60", Operation::Finish, 0x04, Fault::LengthByteAbove60, -1, true, 1, ""},
        {"odd channel and chunk index", Operation::Verify, 0x13, Fault::OddChannelAndIndex, -1, true, 1, ""},
        {"short digest", Operation::Verify, 0x13, Fault::ShortDigest, -1, false, 10,
         "ZLB DEBUG: Short MD5 response: 2 data bytes\n"},
        {"gone mid-block", Operation::Block, 0x03, Fault::GoneMidBlock, 1, false, 1, ""},
        {"gone at finish", Operation::Finish, 0x04, Fault::GoneMidBlock, 1, false, 1, ""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ZlbRig rig;
        rig.engine->setFault(entry.code, entry.fault, entry.count);
        EXPECT_EQ(run(rig, entry.operation), entry.succeeds);
        EXPECT_EQ(rig.engine->requestCount(entry.code), entry.attempts);
        EXPECT_NE(rig.services->printed().find(entry.printed), std::string::npos) << rig.services->printed();
        const auto sleeps = rig.services->sleeps();
        EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 250), entry.fault == Fault::Busy ? entry.count : 0);
    }
}

TEST(ZlbBurnerHandle, TimeOutsRunOnTheClockPerAttempt)
{
    struct Case {
        const char* name;
        Operation operation;
        std::uint8_t code;
        std::int64_t elapsedMs;
    };
    // Every read waits 1000 ms; an attempt ends once its time-out has passed.
    const Case cases[] = {
        {"flash begin, 200 ms", Operation::Begin, 0x02, 10 * 1000},
        {"MD5 of 4096 bytes, 1000 ms", Operation::Verify, 0x13, 10 * 1000},
        {"erase of 64 KiB, 4000 ms", Operation::Erase, 0xD1, 10 * 4000},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        ZlbRig rig;
        rig.engine->setFault(entry.code, Fault::Silence);
        EXPECT_FALSE(run(rig, entry.operation));
        EXPECT_EQ(rig.engine->requestCount(entry.code), 10);
        EXPECT_EQ(rig.services->nowMs(), entry.elapsedMs);
    }

    ZlbRig rig;
    rig.engine->setFault(0xD1, Fault::Silence);
    EXPECT_FALSE(zlb::zlbburn_usb_erase_region(rig.burner.get(), 0, 0x700000));
    EXPECT_EQ(rig.services->nowMs(), 10 * 28000);
}

TEST(ZlbBurnerHandle, NothingWaitsForADeviceThatIsGone)
{
    ZlbRig rig;
    rig.handle->setGone();
    EXPECT_FALSE(zlb::zlbburn_usb_erase_region(rig.burner.get(), 0, 0x700000));
    EXPECT_EQ(rig.services->nowMs(), 0);
    std::string printed = rig.services->printed();
    std::size_t attempts = 0;
    for (std::size_t at = printed.find("command_send err"); at != std::string::npos;
         at = printed.find("command_send err", at + 1)) {
        ++attempts;
    }
    EXPECT_EQ(attempts, 10U); // the erase loop does not look at the device, but no attempt waits

    rig.services->clearRecords();
    const Bytes data(16, 1);
    EXPECT_FALSE(zlb::zlbburn_usb_write_one(rig.burner.get(), data.data(), 16, 0));
    EXPECT_EQ(rig.services->printed(),
              "command_send err\nZLB DEBUG: Failed to send command 03\n"
              "DEBUG: Failed writing block 0: FE");
    EXPECT_TRUE(rig.engine->requests().empty());
}

TEST(ZlbBurnerHandle, EveryOperationFailsAtOnceAfterAnAbortRequest)
{
    ZlbRig rig;
    rig.channel().abortRequest = true;
    std::uint8_t digest[16] = {};
    const Bytes data(16, 1);
    EXPECT_FALSE(zlb::zlbburn_usb_erase_region(rig.burner.get(), 0, 4096));
    EXPECT_FALSE(zlb::zlbburn_burn_start(rig.burner.get(), 0, 16, 1));
    EXPECT_FALSE(zlb::zlbburn_usb_write_one(rig.burner.get(), data.data(), 16, 0));
    EXPECT_FALSE(zlb::zlbburn_usb_finish(rig.burner.get()));
    EXPECT_FALSE(zlb::zlbburn_usb_verify(rig.burner.get(), 0, 16, digest));
    EXPECT_TRUE(rig.channel().aborted);
    EXPECT_TRUE(rig.handle->written().empty());
    EXPECT_EQ(rig.services->nowMs(), 0);

    // A read that sees the request reports it with the library's number.
    ZlbRig reading;
    reading.engine->setRequestHook(
        [&](const sim::ZlbBootLoaderEngine::Request&) { reading.channel().abortRequest = true; });
    EXPECT_FALSE(zlb::cmd_flash_finish(*reading.burner));
    EXPECT_NE(reading.services->printed().find("ZLB DEBUG: Failed reading command 04: -12 (Cannot allocate memory)\n"),
              std::string::npos);
}

TEST(ZlbBurnerHandle, OpenAndCloseLeaveTheInterfaceToItsOwner)
{
    ZlbRig rig;
    EXPECT_EQ(zlb::zlbburn_usb_open(nullptr, 0, rig.services), nullptr);
    EXPECT_FALSE(zlb::zlbburn_usb_finish(nullptr));
    const long usersBefore = rig.handle.use_count();
    zlb::zlbburn_usb_close(rig.burner);
    EXPECT_EQ(rig.burner, nullptr);
    EXPECT_EQ(rig.handle.use_count(), usersBefore - 2); // the handle's and its channel's references
    EXPECT_FALSE(rig.handle->isGone());
}

} // namespace
