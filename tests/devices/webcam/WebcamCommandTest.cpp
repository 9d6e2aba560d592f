#include "devices/webcam/VXWSeriesDevice.h"

#include "support/sim/report/CommandTable.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/webcam/SimWebcam.h"

#include <gtest/gtest.h>

#include <functional>

using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimWebcam, VXWSeriesDevice>;

using CommandCase = sim::CommandCase<VXWSeriesDevice>;

} // namespace

TEST(WebcamCommands, EveryCommandPutsItsExactReportOnTheWire)
{
    const CommandCase cases[] = {
        {"get brightness", [](auto& d) { return d.writeToGetBrightness(); }, frame({7, 6, 1})},
        {"set brightness -29", [](auto& d) { return d.writeToSetBrightness(-29); },
         frame({7, 6, 2, 0, 0, 2, 2, 0xFF, 0xE3})},
        {"set brightness 70000", [](auto& d) { return d.writeToSetBrightness(70000); },
         frame({7, 6, 2, 0, 0, 2, 2, 0x11, 0x70})},
        {"get contrast", [](auto& d) { return d.writeToGetContrast(); }, frame({7, 6, 3})},
        {"set contrast", [](auto& d) { return d.writeToSetContrast(300); }, frame({7, 6, 4, 0, 0, 2, 2, 1, 0x2C})},
        {"get saturation", [](auto& d) { return d.writeToGetSaturation(); }, frame({7, 6, 7})},
        {"set saturation", [](auto& d) { return d.writeToSetSaturation(5); }, frame({7, 6, 8, 0, 0, 2, 2, 0, 5})},
        {"get white balance", [](auto& d) { return d.writeToGetWhiteBalanceValue(); }, frame({7, 6, 11})},
        {"set white balance", [](auto& d) { return d.writeToSetWhiteBalanceValue(4600); },
         frame({7, 6, 12, 0, 0, 2, 2, 0x11, 0xF8})},
        {"get power line", [](auto& d) { return d.writeToGetPLFreq(); }, frame({7, 6, 15})},
        {"set power line 257", [](auto& d) { return d.writeToSetPLFreq(257); }, frame({7, 6, 16, 0, 0, 1, 1, 1})},
        {"get focus", [](auto& d) { return d.writeToGetFocusValue(); }, frame({7, 6, 17})},
        {"set focus", [](auto& d) { return d.writeToSetFocusValue(0x0102); }, frame({7, 6, 18, 0, 0, 2, 2, 1, 2})},
        {"get exposure", [](auto& d) { return d.writeToGetExposureValue(); }, frame({7, 6, 19})},
        {"set exposure", [](auto& d) { return d.writeToSetExposureValue(-1); },
         frame({7, 6, 20, 0, 0, 2, 2, 0xFF, 0xFF})},
        {"get resolution", [](auto& d) { return d.writeToGetResolution(); }, frame({7, 6, 21})},
        {"set resolution", [](auto& d) { return d.writeToSetResolution(3); }, frame({7, 6, 22, 0, 0, 2, 2, 0, 3})},
        {"get frame rate", [](auto& d) { return d.writeToGetFrameRate(); }, frame({7, 6, 23})},
        {"set frame rate", [](auto& d) { return d.writeToSetFrameRate(30); }, frame({7, 6, 24, 0, 0, 2, 2, 0, 30})},
        {"get vision", [](auto& d) { return d.writeToGetVision(); }, frame({7, 6, 25})},
        {"set vision", [](auto& d) { return d.writeToSetVision(2); }, frame({7, 6, 26, 0, 0, 2, 2, 0, 2})},
        {"get priority", [](auto& d) { return d.writeToGetPriority(); }, frame({7, 6, 27})},
        {"set priority", [](auto& d) { return d.writeToSetPriority(0x1FF); }, frame({7, 6, 28, 0, 0, 1, 1, 0xFF})},
        {"get HDR", [](auto& d) { return d.writeToGetHDR(); }, frame({7, 6, 29})},
        {"set HDR", [](auto& d) { return d.writeToSetHDR(true); }, frame({7, 6, 30, 0, 0, 1, 1, 1})},
        {"get camera mode", [](auto& d) { return d.writeToGetCameraMode(); }, frame({7, 6, 31})},
        {"set camera mode", [](auto& d) { return d.writeToSetCameraModel(4); }, frame({7, 6, 32, 0, 0, 1, 1, 4})},
        {"get name", [](auto& d) { return d.writeToGetName(); }, frame({7, 6, 33})},
        {"set name Cam", [](auto& d) { return d.writeToSetName(QStringLiteral("Cam")); },
         frame({7, 6, 34, 0, 0, 3, 3, 0x43, 0x61, 0x6D})},
        {"set name accented", [](auto& d) { return d.writeToSetName(QStringLiteral("C\u00e9")); },
         frame({7, 6, 34, 0, 0, 3, 3, 0x43, 0xC3, 0xA9})},
        {"get exposure mode", [](auto& d) { return d.writeToGetExposureMode(); }, frame({7, 6, 35})},
        {"set exposure automatic", [](auto& d) { return d.writeToSetExposureMode(true); },
         frame({7, 6, 36, 0, 0, 1, 1, 2})},
        {"set exposure manual", [](auto& d) { return d.writeToSetExposureMode(false); },
         frame({7, 6, 36, 0, 0, 1, 1, 1})},
        {"get focus mode", [](auto& d) { return d.writeToGetFocusMode(); }, frame({7, 6, 37})},
        {"set focus mode", [](auto& d) { return d.writeToSetFocusMode(false); }, frame({7, 6, 38, 0, 0, 1, 1, 0})},
        {"get filter", [](auto& d) { return d.writeToGetFilter(); }, frame({7, 6, 39})},
        {"set filter", [](auto& d) { return d.writeToSetFilter(3); }, frame({7, 6, 40, 0, 0, 1, 1, 3})},
        {"get sharpness", [](auto& d) { return d.writeToGetSharpen(); }, frame({7, 6, 41})},
        {"set sharpness", [](auto& d) { return d.writeToSetSharpen(64); }, frame({7, 6, 42, 0, 0, 2, 2, 0, 64})},
        {"get wb mode", [](auto& d) { return d.writeToGetWhiteBalanceMode(); }, frame({7, 6, 43})},
        {"set wb mode", [](auto& d) { return d.writeToSetWhiteBalanceMode(true); }, frame({7, 6, 44, 0, 0, 1, 1, 1})},
        {"get zoom mode", [](auto& d) { return d.writeToGetZoomMode(); }, frame({7, 6, 45})},
        {"set zoom mode", [](auto& d) { return d.writeToSetZoomMode(true); }, frame({7, 6, 46, 0, 0, 1, 1, 1})},
        {"get zoom", [](auto& d) { return d.writeToGetZoomValue(); }, frame({7, 6, 47})},
        {"set zoom", [](auto& d) { return d.writeToSetZoomValue(150); }, frame({7, 6, 48, 0, 0, 2, 2, 0, 0x96})},
        {"get watermask", [](auto& d) { return d.writeToGetWatermask(); }, frame({7, 6, 49})},
        {"set watermask", [](auto& d) { return d.writeToSetWatermask(true); }, frame({7, 6, 50, 0, 0, 1, 1, 1})},
        {"get hflip", [](auto& d) { return d.writeToGetHorizontalFlip(); }, frame({7, 6, 51})},
        {"set hflip", [](auto& d) { return d.writeToSetHorizontalFlip(true); }, frame({7, 6, 52, 0, 0, 1, 1, 1})},
        {"get vflip", [](auto& d) { return d.writeToGetVerticalFlip(); }, frame({7, 6, 53})},
        {"set vflip", [](auto& d) { return d.writeToSetVerticalFlip(false); }, frame({7, 6, 54, 0, 0, 1, 1, 0})},
        {"get protection", [](auto& d) { return d.writeToGetProtection(); }, frame({7, 6, 55})},
        {"set protection", [](auto& d) { return d.writeToSetProtection(true); }, frame({7, 6, 56, 0, 0, 1, 1, 1})},
        {"get noise reduction", [](auto& d) { return d.writeToGetNoiseRedution(); }, frame({7, 6, 85})},
        {"set noise reduction", [](auto& d) { return d.writeToSetNoiseRedution(true); },
         frame({7, 6, 86, 0, 0, 1, 1, 1})},
        {"get HVB", [](auto& d) { return d.writeToGetHVB(); }, frame({7, 6, 91})},
        {"set HVB", [](auto& d) { return d.writeToSetHVB(true); }, frame({7, 6, 92, 0, 0, 1, 1, 1})},
        {"move top", [](auto& d) { return d.writeToMoveTop(); }, frame({7, 6, 57})},
        {"move bottom", [](auto& d) { return d.writeToMoveBottom(); }, frame({7, 6, 58})},
        {"move left", [](auto& d) { return d.writeToMoveLeft(); }, frame({7, 6, 59})},
        {"move right", [](auto& d) { return d.writeToMoveRight(); }, frame({7, 6, 60})},
        {"get version", [](auto& d) { return d.writeToGetVersion(); }, frame({7, 2, 9})},
        {"get serial", [](auto& d) { return d.writeToGetSN(); }, frame({7, 2, 18})},
        {"reset", [](auto& d) { return d.writeToReset(); }, frame({7, 2, 20})},
        {"upgrade begin", [](auto& d) { return d.writeToOTABegin(); }, frame({7, 3, 1})},
        {"verify", [](auto& d) { return d.writeVerify(); }, frame({7, 3, 4})},
    };
    sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Output);
}

TEST(WebcamCommands, NameLongerThanOneReportIsRefused)
{
    Rig rig;
    EXPECT_EQ(rig.record->writeToSetName(QString(25, QLatin1Char('n'))), 0);
    EXPECT_EQ(rig.record->writeToSetName(QString(26, QLatin1Char('n'))), -1);
    // 13 two-byte letters are 26 bytes of UTF-8: too long as well.
    EXPECT_EQ(rig.record->writeToSetName(QString(13, QChar(0x00E9))), -1);
    ASSERT_EQ(rig.device->writes().size(), 1u);
    EXPECT_EQ(rig.device->name(), QByteArray(25, 'n'));
}

TEST(WebcamCommands, EndReportCarriesTheFileLength)
{
    Rig rig;
    sim::FirmwareFiles files;
    const QString path = files.write(QByteArray(70000, 'x'));
    EXPECT_EQ(rig.record->writeToOTAEnd(path), 0);
    EXPECT_EQ(rig.record->writeToOTAEnd(files.missing()), 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], frame({7, 3, 5, 0, 0, 4, 4, 0x00, 0x01, 0x11, 0x70}));
    EXPECT_EQ(written[1], frame({7, 3, 5, 0, 0, 4, 4, 0, 0, 0, 0})); // a missing file announces 0
}

TEST(WebcamCommands, RecordWithoutHandleWritesNothing)
{
    VXWSeriesDevice record; // a plain USB camera: no HID handle
    EXPECT_EQ(record.writeToGetBrightness(), -1);
    EXPECT_EQ(record.writeToSetZoomValue(3), -1);
    EXPECT_EQ(record.writeToOTABegin(), -1);
}

TEST(WebcamCommands, SettingsReachTheCameraAndRepliesReachThePage)
{
    Rig rig;
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    rig.device->settings().setValue(6, 1, 0x1234);

    EXPECT_EQ(rig.record->writeToSetZoomValue(300), 0);
    EXPECT_EQ(rig.record->writeToGetBrightness(), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return page.reports().size() == 2; }));
    EXPECT_EQ(rig.device->settings().value(6, 47), 300u);
    EXPECT_EQ(page.reports()[0], frame({7, 6, 48, 0, 0, 1, 1, 0x20}));
    EXPECT_EQ(page.reports()[1], frame({7, 6, 1, 0, 0, 2, 2, 0x12, 0x34}));
}

// A flip reply [7, 6, 51 or 53, ...]: most models put the state in the byte after the data byte
// (byte 8); the W320 4K (15) and the Y410 (32) in the data byte itself (byte 7). Each record reads
// its model's layout.
TEST(WebcamCommands, FlipRepliesAreReadInTheLayoutOfTheModel)
{
    struct Case {
        std::uint64_t type;
        QByteArray reply;
        bool on;
    };
    const Case cases[] = {
        {21, frame({7, 6, 51, 0, 0, 2, 2, 0, 1}), true}, {21, frame({7, 6, 53, 0, 0, 2, 2, 1, 0}), false},
        {5, frame({7, 6, 51, 0, 0, 2, 2, 0, 1}), true},  {26, frame({7, 6, 53, 0, 0, 2, 2, 0x20, 0}), false},
        {15, frame({7, 6, 51, 0, 0, 1, 1, 1}), true},    {15, frame({7, 6, 53, 0, 0, 1, 1, 0}), false},
        {32, frame({7, 6, 53, 0, 0, 1, 1, 1}), true},    {32, frame({7, 6, 51, 0, 0, 2, 2, 0, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ": " << c.reply.toHex(' ').toStdString());
        VXWSeriesDevice record;
        record.setDeviceType(c.type);
        ASSERT_NE(record.commandTable(), nullptr);
        const std::optional<devices::DecodedReply> decoded = record.commandTable()->decode(c.reply);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(devices::valueAs<bool>(decoded->value), std::optional<bool>(c.on));
    }
}
