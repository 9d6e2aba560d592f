// The access-point controller against simulated QLX cameras on USB: the roll call, names listed
// once with the camera that told them, the network name and password going to the camera of the
// name asked for only, unplugging, and no password in the log.
#include "../DeviceTabFixture.h"

#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/conference/VXAPModeController.h"
#include "platform/core/NotificationCenter.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/report/TestBytes.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using sim::frame;

constexpr std::uint16_t kQlxProductId = 0x0082;

QByteArray nameReply(const QByteArray& name)
{
    QByteArray head = frame({7, 11, 18, 0, 0, 0, static_cast<int>(name.size())}).left(7);
    return (head + name).leftJustified(32, '\0');
}

class APModeController : public ::testing::Test {
protected:
    APModeController() { VXAPModeService::setManager(controller); }
    ~APModeController() override { VXAPModeService::setManager(nullptr); }

    // A QLX camera plugged in by USB; it does not answer the name request on its own.
    sim::SimConferenceCamera& plugCamera(std::uint32_t location)
    {
        cameras.push_back(std::make_unique<sim::SimConferenceCamera>(world.hid, world.usb,
                                                                     devicetab::hidIdentity(kQlxProductId, location)));
        sim::SimConferenceCamera& camera = *cameras.back();
        camera.dropReplies(11, 18);
        camera.plug();
        if (world.manager() == nullptr) world.startManager();
        settle();
        return camera;
    }
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            devices::hidQueue()->sync([] {});
            world.settle();
        }
        world.advanceMs(VXDeviceManager::kAnnouncementDelayMs);
    }
    void tell(sim::SimConferenceCamera& camera, const QByteArray& name)
    {
        ASSERT_TRUE(camera.sendInputReport(nameReply(name)));
        settle();
    }
    QStringList announced() const
    {
        QStringList names;
        for (const auto& entry : recorder.entries())
            if (entry.name == apmode::kIAmQLX) names << entry.userInfo.value(apmode::kDeviceNameKey).toString();
        return names;
    }
    void post(const QString& name, const QVariantMap& userInfo = {})
    {
        platform::NotificationCenter::defaultCenter().post(name, userInfo);
        settle();
    }

    sim::SimEnvironment world;
    std::shared_ptr<VXAPModeController> controller = std::make_shared<VXAPModeController>();
    sim::NotificationRecorder recorder{{apmode::kIAmQLX, apmode::kUsbQLXRemove}};
    std::vector<std::unique_ptr<sim::SimConferenceCamera>> cameras;
};

TEST_F(APModeController, TheRollCallAnnouncesEveryListedCameraInTheOrderItWasNamed)
{
    struct Case {
        int cameras;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {}},
        {1, {QStringLiteral("QLX-A")}},
        {3, {QStringLiteral("QLX-C"), QStringLiteral("QLX-A"), QStringLiteral("QLX-B")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameras);
        for (std::size_t index = 0; index < cameras.size(); ++index) cameras[index]->unplug();
        settle();
        cameras.clear();
        recorder.clear();
        std::vector<sim::SimConferenceCamera*> plugged;
        for (int index = 0; index < c.cameras; ++index)
            plugged.push_back(&plugCamera(0x01400000 + static_cast<std::uint32_t>(index) * 0x100000));
        // Asked in plugging order, they answer in another.
        const char* names[] = {"QLX-A", "QLX-B", "QLX-C"};
        if (c.cameras == 3) tell(*plugged[2], "QLX-C");
        for (int index = 0; index < std::min(c.cameras, 2); ++index) tell(*plugged[index], names[index]);
        recorder.clear();
        post(apmode::kWhoIsQLX);
        EXPECT_EQ(announced(), c.expected);
        EXPECT_EQ(controller->QLXDeviceName(), c.expected);
    }
}

TEST_F(APModeController, ANameIsListedOnceWithTheFirstCameraThatToldIt)
{
    sim::SimConferenceCamera& first = plugCamera(0x01400000);
    sim::SimConferenceCamera& second = plugCamera(0x01500000);
    tell(first, "QLX-A");
    tell(second, "QLX-A");
    EXPECT_EQ(announced(), (QStringList{QStringLiteral("QLX-A"), QStringLiteral("QLX-A")}))
        << "every name reply is announced";
    EXPECT_EQ(controller->QLXDeviceName(), QStringList{QStringLiteral("QLX-A")});
    controller->setWIFINameValue(QStringLiteral("KJ1PRO-AP"));
    controller->setWIFIPasswordValue(QStringLiteral("secret12"));
    post(apmode::kStartConnect, {{apmode::kDeviceNameKey, QStringLiteral("QLX-A")}});
    EXPECT_EQ(first.receivedWifiName(), QByteArray("KJ1PRO-AP"));
    EXPECT_TRUE(second.receivedWifiName().isEmpty());
}

TEST_F(APModeController, TheCredentialsGoToTheCameraThatToldTheName)
{
    // Handed over A then B; B answers first, then A: each name stays with its own camera.
    sim::SimConferenceCamera& a = plugCamera(0x01400000);
    sim::SimConferenceCamera& b = plugCamera(0x01500000);
    tell(b, "QLX-B");
    tell(a, "QLX-A");
    controller->setWIFINameValue(QStringLiteral("KJ1PRO-AP"));
    controller->setWIFIPasswordValue(QStringLiteral("pass5678"));
    post(apmode::kStartConnect, {{apmode::kDeviceNameKey, QStringLiteral("QLX-B")}});
    EXPECT_EQ(b.receivedWifiName(), QByteArray("KJ1PRO-AP"));
    EXPECT_FALSE(b.receivedWifiPassword().isEmpty());
    EXPECT_TRUE(a.receivedWifiName().isEmpty()) << "the camera handed over last is not credited";
    // New values replace the old; an unknown name gets nothing.
    controller->setWIFINameValue(QStringLiteral("OTHER-AP1"));
    post(apmode::kStartConnect, {{apmode::kDeviceNameKey, QStringLiteral("QLX-A")}});
    EXPECT_EQ(a.receivedWifiName(), QByteArray("OTHER-AP1"));
    const auto writesBefore = b.writes().size();
    post(apmode::kStartConnect, {{apmode::kDeviceNameKey, QStringLiteral("QLX-Z")}});
    EXPECT_EQ(b.writes().size(), writesBefore);
}

TEST_F(APModeController, UnpluggingAListedCameraPostsItsRemovalOnce)
{
    sim::SimConferenceCamera& listed = plugCamera(0x01400000);
    sim::SimConferenceCamera& unnamed = plugCamera(0x01500000);
    tell(listed, "QLX-A");
    recorder.clear();
    unnamed.unplug();
    settle();
    EXPECT_TRUE(recorder.entries().empty()) << "an unlisted camera leaves quietly";
    listed.unplug();
    settle();
    ASSERT_EQ(recorder.entries().size(), 1u);
    EXPECT_EQ(recorder.entries().front().name, apmode::kUsbQLXRemove);
    EXPECT_EQ(recorder.entries().front().userInfo.value(apmode::kDeviceNameKey).toString(), QStringLiteral("QLX-A"));
    EXPECT_TRUE(controller->QLXDeviceName().isEmpty());
    // Plugged in again, it is asked and listed anew.
    sim::SimConferenceCamera& again = plugCamera(0x01400000);
    tell(again, "QLX-A");
    EXPECT_EQ(controller->QLXDeviceName(), QStringList{QStringLiteral("QLX-A")});
}

TEST_F(APModeController, BadNameRepliesListNothing)
{
    sim::SimConferenceCamera& camera = plugCamera(0x01400000);
    const QByteArray bad[] = {
        frame({7, 11, 18, 0, 0, 0, 40, 'Q'}),
        frame({7, 11, 18, 0, 0, 0, 2, 0xC3, 0x28}),
        frame({7, 11, 18, 0, 0, 0, 0}),
    };
    for (const QByteArray& reply : bad) {
        ASSERT_TRUE(camera.sendInputReport(reply));
        settle();
    }
    EXPECT_TRUE(controller->QLXDeviceName().isEmpty());
    EXPECT_TRUE(announced().isEmpty());
}

TEST_F(APModeController, NoPasswordReachesTheLog)
{
    sim::SimConferenceCamera& camera = plugCamera(0x01400000);
    tell(camera, "QLX-A");
    controller->setWIFINameValue(QStringLiteral("KJ1PRO-AP"));
    controller->setWIFIPasswordValue(QStringLiteral("pw7Zq9xK"));
    post(apmode::kStartConnect, {{apmode::kDeviceNameKey, QStringLiteral("QLX-A")}});
    ASSERT_FALSE(camera.receivedWifiPassword().isEmpty());
    // A camera that repeats the message back: its report is dumped without the payload.
    ASSERT_TRUE(camera.sendInputReport(frame({7, 11, 6, 0, 0, 8, 8, 'p', 'w', '7', 'Z', 'q', '9', 'x', 'K'})));
    settle();
    VXLogger* logger = VXLogger::sharedLogger();
    logger->currentDate(); // every entry queued so far is written
    QFile file(logger->currentLogFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    EXPECT_TRUE(log.contains("QLXDevice data=="));
    EXPECT_FALSE(log.contains("pw7Zq9xK"));
    EXPECT_FALSE(log.toLower().contains(QByteArray("pw7Zq9xK").toHex()));
    EXPECT_FALSE(log.toLower().contains("70 77 37 5a"));
}

} // namespace
