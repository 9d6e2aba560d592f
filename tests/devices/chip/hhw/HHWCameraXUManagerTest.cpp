#include "HHWRig.h"

#include <atomic>
#include <thread>

namespace hhwtest {
namespace {

using HHWCameraXUManagerTest = HHWRig;

TEST_F(HHWCameraXUManagerTest, SerialNumberAndPcbaCodeAreReadWordByWord)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    camera.setSerialNumberBytes("W110SN000123");
    camera.setPcbaBytes("PCBA-HHW-0000042");
    const auto handle = open(camera);
    ASSERT_TRUE(handle);

    EXPECT_EQ(manager->readSNWithDevice(handle), QByteArray("W110SN000123"));
    EXPECT_EQ(manager->readPCBAWithDevice(handle), QByteArray("PCBA-HHW-0000042"));
    EXPECT_EQ(logged("[HHWCameraXU] [dev0] readSN -> 57313130 534e3030 30313233"), 1);
    // Each word is its own read command with cs 0x9A.
    std::vector<QByteArray> reads;
    for (const QByteArray& set : setsTo(camera, 1)) reads.push_back(set.toHex(' '));
    EXPECT_EQ(reads.front(), QByteArray("40 10 84 9a 04 00 00 00"));
    EXPECT_EQ(reads.size(), 7U);
}

TEST_F(HHWCameraXUManagerTest, AFailingWordEndsTheReadWithNothing)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    const auto handle = open(camera);
    camera.uvc()->failRequest(3, 1, platform::uvcrequest::kGetCur);
    EXPECT_TRUE(manager->readSNWithDevice(handle).isNull());
    EXPECT_EQ(logged("[HHWCameraXU] [dev0] readSN failed at addr:0x41040"), 1);
    EXPECT_TRUE(manager->readPCBAWithDevice(handle).isNull());
    EXPECT_EQ(logged("[HHWCameraXU] [dev0] readPCBA failed at addr:0x41000"), 1);
}

TEST_F(HHWCameraXUManagerTest, FlashReadsGoInPacketsOfSixtyFourBytes)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    QByteArray block;
    for (int i = 0; i < 256; ++i) block.append(static_cast<char>(255 - i));
    camera.loadFlash(0x7000, block);
    const auto handle = open(camera);

    EXPECT_EQ(manager->readFlashWithDevice(handle, 0x7000, 256), block);
    std::vector<QByteArray> commands;
    for (const QByteArray& set : setsTo(camera, 2)) commands.push_back(set.toHex(' '));
    EXPECT_EQ(commands, (std::vector<QByteArray>{"40 00 00 d0 00 70 00 00", "40 00 00 d0 40 70 00 00",
                                                 "40 00 00 d0 80 70 00 00", "40 00 00 d0 c0 70 00 00"}));
    EXPECT_EQ(logged("[HHWCameraXU] [0000] ff fe fd"), 1);
    EXPECT_EQ(logged("[HHWCameraXU] [00f0] "), 1);

    // A short packet ends the read with what came; a failed packet gives nothing.
    camera.setFlashReadLimit(20);
    EXPECT_EQ(manager->readFlashWithDevice(handle, 0x7000, 256), block.left(20));
    camera.setFlashReadLimit({});
    camera.uvc()->failRequest(3, 2, platform::uvcrequest::kGetCur);
    EXPECT_TRUE(manager->readFlashWithDevice(handle, 0x7000, 256).isNull());
    EXPECT_EQ(logged("[HHWCameraXU] [dev0] readFlash failed at addr:0x00007000"), 1);
    EXPECT_TRUE(manager->readFlashWithDevice(handle, 0x7000, 0).isNull());
}

TEST_F(HHWCameraXUManagerTest, RegisterAndSensorOperationsReportTheirOutcome)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    camera.setReg(0x05, 0x221230, 0x0000ABCD); // what the sensor answers at 0x3012 through slave 0x20
    const auto handle = open(camera);

    EXPECT_TRUE(manager->writeRegisterWithCS(0xD1, 0x0B48, 1, handle));
    EXPECT_EQ(camera.reg(0xD1, 0x0B48), 1U);
    std::uint32_t value = 0;
    EXPECT_TRUE(manager->readSensorDataWithCS(0x05, 0x20, 0x3012, 2, 2, &value, handle));
    EXPECT_EQ(value, 0xABCDU);
    EXPECT_TRUE(manager->writeSensorDataWithCS(0x05, 0x20, 0x3012, 2, 0x77, 2, handle));
    EXPECT_EQ(camera.registerWrites().back(), (sim::SimHHWCamera::RegisterWrite{0x05, 0x221230, 0x20000077}));

    camera.uvc()->clearRequests();
    EXPECT_FALSE(manager->readRegisterWithCS(0x9A, 0x41040, nullptr, handle));
    EXPECT_FALSE(manager->readSensorDataWithCS(0x05, 0x20, 0x3012, 2, 2, nullptr, handle));
    manager->closeDevice(handle);
    EXPECT_FALSE(manager->readRegisterWithCS(0x9A, 0x41040, &value, handle));
    EXPECT_FALSE(manager->writeRegisterWithCS(0xD1, 0x0B48, 1, handle));
    EXPECT_TRUE(camera.uvc()->requests().empty());
    EXPECT_EQ(logged("readRegisterWithCS: invalid or closed handle"), 1);
}

TEST_F(HHWCameraXUManagerTest, CamerasOpenByTheirSerialNumber)
{
    auto& first = plug(QStringLiteral("SN-A"));
    auto& second = plug(QStringLiteral("SN-B"));
    auto handles = manager->openDevicesWithVID(0x0C45, 0x0112, QStringLiteral("SN-B"));
    ASSERT_EQ(handles.size(), 1U);
    EXPECT_EQ(handles[0]->locationId(), second.info().locationId);
    EXPECT_EQ(handles[0]->index(), 0);

    // The whole list comes back, the camera opened last at its end.
    handles = manager->openDevicesWithVID(0x0C45, 0x0112, QStringLiteral("SN-A"));
    ASSERT_EQ(handles.size(), 2U);
    EXPECT_EQ(handles[1]->locationId(), first.info().locationId);
    EXPECT_EQ(handles[1]->index(), 1);
    EXPECT_EQ(logged("[HHWCameraXU] Device[1] opened  SN:SN-A"), 1);

    manager->closeDevice(handles[0]);
    manager->closeDevice(handles[0]); // a second close only logs again
    manager->closeDevice(nullptr);
    EXPECT_EQ(manager->deviceCount(), 1);
    EXPECT_FALSE(handles[0]->isOpen());
    EXPECT_EQ(logged("[HHWCameraXU] Device[0] closed and removed"), 2);
    EXPECT_EQ(second.uvc()->closeCount(), 1);
}

TEST_F(HHWCameraXUManagerTest, CamerasWithEqualOrMissingSerialNumbersReplaceEachOther)
{
    for (const QString& serial : {QStringLiteral("SAME"), QString()}) {
        SCOPED_TRACE(serial.toStdString());
        freshBus();
        auto& first = plug(serial);
        auto& second = plug(serial);
        const auto handles = manager->openAllDevicesWithVID(0x0C45, 0x0112);
        // Opening the second camera closed the first one's handle as stale.
        ASSERT_EQ(handles.size(), 1U);
        EXPECT_EQ(handles[0]->locationId(), second.info().locationId);
        EXPECT_EQ(handles[0]->serialNumber(), serial.isNull() ? QStringLiteral("") : serial);
        EXPECT_EQ(first.uvc()->closeCount(), 1);
        EXPECT_GE(logged("stale handle found, closing"), 1);
    }
}

TEST_F(HHWCameraXUManagerTest, ARefusedOpenNamesTheUdevRule)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    camera.uvc()->setHeldByAnotherClient(true);
    EXPECT_TRUE(manager->openDevicesWithVID(0x0C45, 0x0112, QStringLiteral("SN-1")).empty());
    EXPECT_EQ(logged("Device SN:SN-1 open failed (is the udev rule 70-kestrova.rules installed?)"), 1);
    EXPECT_EQ(logged("sudo"), 0);
}

TEST_F(HHWCameraXUManagerTest, ASerialNumberReadWaitsWhileAnUpgradeHoldsTheLock)
{
    auto& camera = plug(QStringLiteral("SN-1"));
    camera.setSerialNumberBytes("W110SN000123");
    camera.setBusyReadsAfterChunk(3);
    const auto handle = open(camera);

    // The reader starts while the module is being erased, from another thread.
    std::thread reader;
    QByteArray serial;
    std::atomic_bool readerStarted{false};
    camera.setFlashCommandHook([&](std::uint32_t operation) {
        if (operation != 0xF0000000 || readerStarted.exchange(true)) return;
        reader = std::thread([&] { serial = manager->readSNWithDevice(handle); });
    });
    EXPECT_TRUE(manager->upgradeFirmwareWithDevice(handle, firmwareFile(QByteArray(3 * 7168, '\x5A'))));
    ASSERT_TRUE(readerStarted);
    reader.join();

    // The upgrade closed the handle before it let go of the lock: the read found it closed and
    // sent nothing in between the upgrade's own transfers.
    EXPECT_TRUE(serial.isNull());
    EXPECT_EQ(logged("readSN: invalid or closed handle") + logged("readSN failed at addr:0x41040"), 1);
    const auto requests = camera.uvc()->requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& request) { return request.data.startsWith(QByteArray("\x40\x10\x84")); }),
              0);
    EXPECT_EQ(camera.writeEnds(), 1);
}

} // namespace
} // namespace hhwtest
