#include "HHWRig.h"

#include "devices/chip/hhw/HHWCameraXU.h"

#include <functional>

namespace hhwtest {
namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values) out.append(static_cast<char>(value));
    return out;
}

// The extension-unit commands on a camera made current by hand, as the manager does under its lock.
class HHWCameraXUTest : public HHWRig {
protected:
    void SetUp() override
    {
        HHWRig::SetUp();
        camera = &plug(QStringLiteral("SN-1"));
        transport = camera->uvc()->makeTransport();
        hhw::g_device = transport.get();
    }

    sim::SimHHWCamera* camera = nullptr;
    std::unique_ptr<platform::UvcTransport> transport;
};

TEST_F(HHWCameraXUTest, CommandsGoOutAsTheModuleReadsThem)
{
    struct Case {
        const char* name;
        std::function<int()> send;
        std::uint8_t selector;
        QByteArray wire;
    };
    const std::vector<Case> cases = {
        {"register write", [] { return hhw::write_register(0xD1, 0x0B48, 1); }, 1,
         bytes({0x48, 0x0B, 0x00, 0xD1, 0x01, 0x00, 0x00, 0x00})},
        {"register read",
         [] {
             std::uint32_t v = 0;
             return hhw::read_register(0x9A, 0x41040, &v, 4);
         },
         1, bytes({0x40, 0x10, 0x84, 0x9A, 0x04, 0x00, 0x00, 0x00})},
        {"write start", [] { return hhw::xu_flash_write_start(0x5400, 0x1C00); }, 2,
         bytes({0x00, 0x1C, 0x00, 0xC0, 0x00, 0x54, 0x00, 0x00})},
        {"end of chunk", [] { return hhw::xu_flash_write_loop(0xFFFFF900); }, 2,
         bytes({0x00, 0x00, 0x00, 0xE0, 0x00, 0xF9, 0xFF, 0xFF})},
        {"write end", [] { return hhw::xu_flash_write_end(); }, 1, bytes({0, 0, 0, 0x48, 0, 0, 0, 0})},
        // Sensor register 0x3012, two address bytes, two data bytes, slave 0x20.
        {"sensor write", [] { return hhw::write_sensor_data(0x05, 0x20, 0x3012, 2, 0x0456, 2); }, 1,
         bytes({0x30, 0x12, 0x22, 0x05, 0x56, 0x04, 0x00, 0x20})},
        {"sensor read",
         [] {
             std::uint32_t v = 0;
             return hhw::read_sensor_data(0x05, 0x20, 0x3012, 2, 2, &v);
         },
         1, bytes({0x30, 0x12, 0xA2, 0x05, 0x04, 0x00, 0x00, 0x20})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->uvc()->clearRequests();
        EXPECT_EQ(c.send(), 0);
        const auto sets = setsTo(*camera, c.selector);
        ASSERT_EQ(sets.size(), 1U);
        EXPECT_EQ(sets[0].toHex(' '), c.wire.toHex(' '));
    }
}

TEST_F(HHWCameraXUTest, ReadsGiveTheValueOnlyWhenBothTransfersWork)
{
    camera->setReg(0x9A, 0x41040, 0x80000001); // bit 31 set is an ordinary value
    std::uint32_t value = 7;
    EXPECT_EQ(hhw::read_register(0x9A, 0x41040, &value, 4), 0);
    EXPECT_EQ(value, 0x80000001U);

    camera->uvc()->failRequest(3, 1, platform::uvcrequest::kGetCur);
    value = 7;
    EXPECT_EQ(hhw::read_register(0x9A, 0x41040, &value, 4), -1);
    EXPECT_EQ(value, 7U);
    EXPECT_EQ(logged("GET_CUR failed"), 1);
    value = 7;
    EXPECT_EQ(hhw::read_sensor_data(0x05, 0x20, 0x3012, 2, 2, &value), -1);
    EXPECT_EQ(value, 0U);
}

TEST_F(HHWCameraXUTest, FlashPacketsLongerThanSixtyFourBytesAreRefusedUnsent)
{
    const QByteArray data(65, '\x11');
    const auto* raw = reinterpret_cast<const std::uint8_t*>(data.constData());
    EXPECT_EQ(hhw::xu_flash_write(raw, 65), -1);
    EXPECT_TRUE(camera->uvc()->requests().empty());
    EXPECT_TRUE(linesOf(hhw::HHWLogChannel::Failure).empty());

    ASSERT_EQ(hhw::xu_flash_write_start(0, sim::SimHHWCamera::kChunkSize), 0);
    EXPECT_EQ(hhw::xu_flash_write(raw, 64), 0);
    ASSERT_EQ(setsTo(*camera, 2).size(), 2U);
    EXPECT_EQ(setsTo(*camera, 2)[1], data.left(64));
}

TEST_F(HHWCameraXUTest, FlashReadTakesAtMostOnePacket)
{
    QByteArray image;
    for (int i = 0; i < 128; ++i) image.append(static_cast<char>(i));
    camera->loadFlash(0x7000, image);
    std::uint8_t buffer[128] = {};
    int received = -5;
    EXPECT_EQ(hhw::xu_flash_read(0x7000, 100, buffer, &received), 0);
    EXPECT_EQ(received, 64);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 64), image.left(64));
    // The command names the length asked for; the reply is one packet.
    EXPECT_EQ(setsTo(*camera, 2).back().toHex(' '), QByteArray("64 00 00 d0 00 70 00 00"));

    camera->uvc()->clearRequests();
    EXPECT_EQ(hhw::xu_flash_read(0x7000, 0, buffer, &received), -1);
    EXPECT_EQ(hhw::xu_flash_read(0x7000, 10, nullptr, &received), -1);
    EXPECT_EQ(hhw::xu_flash_read(0x7000, 10, buffer, nullptr), -1);
    EXPECT_TRUE(camera->uvc()->requests().empty());
}

TEST_F(HHWCameraXUTest, StatusReadsReadyBusyOrError)
{
    camera->setBusyReadsAfterChunk(1);
    ASSERT_EQ(hhw::xu_flash_write_start(0, hhw::kMaxFlashPacket), 0);
    EXPECT_EQ(hhw::xu_get_status(), hhw::kStatusReady);
    const QByteArray chunk(sim::SimHHWCamera::kChunkSize, '\xFF');
    for (int offset = 0; offset < chunk.size(); offset += 64) {
        ASSERT_EQ(hhw::xu_flash_write(reinterpret_cast<const std::uint8_t*>(chunk.constData()) + offset, 64), 0);
    }
    ASSERT_EQ(hhw::xu_flash_write_loop(0x12345678), 0); // a wrong sum
    EXPECT_EQ(hhw::xu_get_status(), hhw::kStatusBusy);
    EXPECT_EQ(hhw::xu_get_status(), -1); // status byte 2

    camera->uvc()->failRequest(3, 2, platform::uvcrequest::kGetCur);
    EXPECT_EQ(hhw::xu_get_status(), -1);
}

TEST_F(HHWCameraXUTest, EraseSendsItsCommandAndPollsTheStatusSixTimesAtMost)
{
    struct Case {
        int busyReads;
        int result;
        int statusReads;
        std::int64_t sleptMs;
    };
    for (const Case c : {Case{0, 0, 1, 0}, Case{2, 0, 3, 2000}, Case{-1, -1, 6, 6000}}) {
        SCOPED_TRACE(c.busyReads);
        camera->uvc()->clearRequests();
        camera->setBusyReadsAfterErase(c.busyReads);
        const std::int64_t sleptBefore = clock->sleptMs();
        EXPECT_EQ(hhw::xu_erase_flash(3000), c.result);
        EXPECT_EQ(clock->sleptMs() - sleptBefore, c.sleptMs);
        const auto requests = camera->uvc()->requests();
        ASSERT_EQ(requests.size(), static_cast<std::size_t>(2 + c.statusReads));
        EXPECT_EQ(requests[0].data.toHex(' '), QByteArray("04 00 00 09 38 04 00 00"));
        EXPECT_EQ(requests[1].data.toHex(' '), QByteArray("b8 0b 00 f0 ff ff ff ff"));
    }
}

TEST_F(HHWCameraXUTest, WithoutACurrentDeviceNothingIsSent)
{
    hhw::g_device = nullptr;
    EXPECT_EQ(hhw::write_register(0xD1, 0x0B48, 1), -1);
    EXPECT_EQ(logged("DeviceRequest failed: 0x"), 1);
    EXPECT_TRUE(camera->uvc()->requests().empty());
}

TEST(HHWChecksum, SumsBigEndianWordsOfTheWholeChunk)
{
    QByteArray filled(7168, '\xFF');
    EXPECT_EQ(hhw::chunkChecksum(reinterpret_cast<const std::uint8_t*>(filled.constData()), 7168), 0xFFFFF900U);
    filled.replace(0, 100, QByteArray(100, '\0'));
    EXPECT_EQ(hhw::chunkChecksum(reinterpret_cast<const std::uint8_t*>(filled.constData()), 7168), 0xFFFFF919U);
}

} // namespace
} // namespace hhwtest
