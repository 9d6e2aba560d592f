#include "devices/update/EngineFixture.h"

#include "devices/chip/hhw/HHWLog.h"
#include "devices/webcam/HHWFlasher.h"
#include "devices/webcam/VXHHWDevice.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/EventLoop.h"
#include "support/capture/CapturePreviewHold.h"
#include "support/sim/hhw/SimHHWCamera.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using firmware::Outcome;
using firmware::Phase;

// The module upgrade on the engine, against a simulated W110 4K on a simulated UVC bus.
class HHWFlasherTest : public firmwaretest::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        bus = std::make_shared<platform::SimulatedUvcBus>();
        platform::UvcBus::setInstance(bus);
        hhw::setHHWLogSink([](hhw::HHWLogChannel, const std::string&) {});
        camera = std::make_unique<sim::SimHHWCamera>(sim::SimHHWCamera::deviceInfo(0x01100000, "SN-1"));
        camera->plugInto(bus);
        manager = std::make_shared<hhw::HHWCameraXUManager>();
        record = std::make_shared<VXHHWDevice>(manager);
        record->setVendor_id(camera->info().vendorId);
        record->setProduct_id(camera->info().productId);
        record->setSerial_number(camera->info().serialNumber);
        record->setLocationID(camera->info().locationId);
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        record.reset();
        manager.reset();
        hhw::setHHWLogSink({});
        platform::UvcBus::setInstance(nullptr);
    }

    QString firmwareFile(const QByteArray& bytes)
    {
        const QString path = folder.filePath(QStringLiteral("w110.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    firmwaretest::RunLog run(const QString& path)
    {
        firmwaretest::RunLog log;
        firmware::UpdateRun handle = engine->start(firmware::hhwFlasher(record, path), record, log.listener());
        EXPECT_TRUE(waitForEnd(log));
        return log;
    }

    QTemporaryDir folder;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
    std::unique_ptr<sim::SimHHWCamera> camera;
    std::shared_ptr<hhw::HHWCameraXUManager> manager;
    std::shared_ptr<VXHHWDevice> record;
};

TEST_F(HHWFlasherTest, WritesTheImageAndReportsItsProgress)
{
    QByteArray image(30000, '\0');
    for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 253);
    // The handle is found by the check: the page may not have opened the camera.
    const firmwaretest::RunLog log = run(firmwareFile(image));

    ASSERT_EQ(log.results.size(), 1U);
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(camera->flash(0, 30000), image);
    EXPECT_EQ(camera->chunkStarts(), (std::vector<std::uint32_t>{0, 0x1C00, 0x3800, 0x7000, 0x5400}));
    ASSERT_FALSE(log.progress.empty());
    EXPECT_EQ(log.progress.back(), 100);
    EXPECT_EQ(manager->deviceCount(), 0) << "the camera restarts: its handle is gone";
}

// A preview still opening holds the capture queue when the window's run begins: the module is sent
// nothing (no read of what it keeps, no erase) until the preview's stop has run there.
TEST_F(HHWFlasherTest, TheModuleIsSentNothingBeforeThePreviewHasStopped)
{
    testsupport::CapturePreviewHold preview;
    preview.hold();
    const QByteArray image(3000, '\x5a');
    firmwaretest::RunLog log;
    firmware::UpdateRun handle =
        engine->start(firmware::hhwUpgradeFlasher(record, firmwareFile(image), false), record, log.listener());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return preview.stopsAsked() == 1 || !log.results.empty(); }));
    EXPECT_FALSE(
        testsupport::processEventsUntil([&] { return !camera->registerWrites().empty() || !log.results.empty(); }, 500))
        << "nothing goes to the module while the preview may stream";
    EXPECT_EQ(camera->erases(), 0);
    preview.release();
    ASSERT_TRUE(waitForEnd(log));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
    EXPECT_EQ(camera->flash(0, 3000), image);
}

TEST_F(HHWFlasherTest, RefusesWhatCannotBeWrittenBeforeTheErase)
{
    struct Case {
        const char* name;
        bool emptyFile;
        bool cameraHeld;
        const char* message;
    };
    for (const Case& c : {Case{"empty file", true, false, "the firmware file is empty"},
                          Case{"camera held", false, true, "udev rule 70-kestrova.rules"}}) {
        SCOPED_TRACE(c.name);
        camera->uvc()->setHeldByAnotherClient(c.cameraHeld);
        const firmwaretest::RunLog log = run(firmwareFile(c.emptyFile ? QByteArray() : QByteArray(100, '\x01')));
        ASSERT_EQ(log.results.size(), 1U);
        EXPECT_EQ(log.results[0].outcome, Outcome::Failed);
        EXPECT_TRUE(log.results[0].message.contains(QLatin1String(c.message))) << log.results[0].message.toStdString();
        EXPECT_EQ(camera->erases(), 0);
    }
}

TEST_F(HHWFlasherTest, AModuleThatStaysBusyFailsTheWrite)
{
    camera->setBusyReadsAfterChunk(-1);
    const firmwaretest::RunLog log = run(firmwareFile(QByteArray(100, '\x01')));
    ASSERT_EQ(log.results.size(), 1U);
    EXPECT_EQ(log.results[0].outcome, Outcome::Failed);
    EXPECT_TRUE(log.results[0].message.startsWith(QLatin1String("write (flash): the module did not take the image")))
        << log.results[0].message.toStdString();
    EXPECT_EQ(camera->writeEnds(), 0);
}

} // namespace
