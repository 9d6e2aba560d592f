#include "devices/kj3/orbus/VXKJ3UpgradeModel.h"
#include "support/EventLoop.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/kj3/SimOrbusCamera.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using sim::SimOrbusCamera;

constexpr std::uint8_t kFunction = 9;
constexpr std::uint8_t kCamera = 2;

const platform::SerialPortUsbDevice kIdentity{
    .serialNumber = QStringLiteral("KJ3-0001"), .locationId = 0x01230000, .vendorId = 0x328f, .productId = 0x30};

struct Ended {
    std::optional<VXLinkUpgradeResponse> response;
    std::optional<VXOrbusError> error;
};

// The client over a real pseudo-terminal, the simulated camera on its master side; the response
// timer on the virtual clock.
struct OrbusOverPty : ::testing::Test {
    sim::SimEnvironment world;
    SimOrbusCamera camera;
    std::shared_ptr<VXKJ3UpgradeModel> client;
    std::vector<Ended> ended;

    VXKJ3UpgradeModel::Completion record()
    {
        return [this](const std::optional<VXLinkUpgradeResponse>& response, const std::optional<VXOrbusError>& error) {
            ended.push_back({response, error});
        };
    }
    void command(std::uint8_t number, const QByteArray& data = {})
    {
        client->sendUpgradeCommand(number, kFunction, kCamera, data, record());
    }
    bool waitForEnded(std::size_t count)
    {
        return testsupport::processEventsUntil([&] { return ended.size() >= count; }, 10000);
    }
};

TEST_F(OrbusOverPty, AControllerUpgradeRunsFromOpenToClose)
{
    ASSERT_EQ(camera.errors(), QStringList());
    const platform::SerialPortRef port = world.serial->plugTty(camera.path(), kIdentity);
    client = VXKJ3UpgradeModel::initWithSerialPort(port);
    std::vector<VXLinkUpgradeResponse> results;
    client->setUnsolicitedResponseHandler([&](const VXLinkUpgradeResponse& result) { results.push_back(result); });
    camera.splitAnswers(true);
    camera.sendNoiseBeforeAnswers(QByteArray::fromHex("55AA"));
    camera.joinAnswers(true); // the acknowledgement of the finish and the result in one read
    camera.sendResultAfterFinish(SimOrbusCamera::kSuccess);

    QByteArray image(5000, '\0');
    for (int index = 0; index < image.size(); ++index) {
        image[index] = static_cast<char>(index * 7 + (index >> 8));
    }
    const QByteArray name("audio.bin");
    QByteArray header(1, '\0');
    for (int shift = 0; shift < 32; shift += 8) {
        header.append(static_cast<char>((image.size() >> shift) & 0xFF));
    }
    header.append(static_cast<char>(name.size()));
    header += name;

    command(0); // queued until the port has opened
    command(1, QByteArray(1, '\x01'));
    command(2, header);
    for (qsizetype offset = 0; offset < image.size(); offset += 2048) {
        client->sendUpgradeData(image.mid(offset, 2048), kCamera, record());
    }
    command(3, QByteArray("\x01\x00", 2) + QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    command(4, QByteArray(1, '\x01'));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !results.empty(); }));
    command(5);
    ASSERT_TRUE(waitForEnded(9));

    for (const Ended& each : ended) {
        ASSERT_TRUE(each.response) << (each.error ? each.error->localizedDescription.toStdString() : "");
        EXPECT_EQ(each.response->data, QByteArray(1, '\x20'));
    }
    EXPECT_EQ(results[0].data, QByteArray::fromHex("0120"));
    EXPECT_EQ(camera.commands(), (std::vector<int>{0, 1, 2, -1, -1, -1, 3, 4, 5}));
    const std::vector<SimOrbusCamera::ControllerFile> files = camera.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].controller, 1);
    EXPECT_EQ(files[0].name, "audio.bin");
    EXPECT_EQ(files[0].announcedSize, 5000u);
    EXPECT_EQ(files[0].bytes, image);
    EXPECT_EQ(files[0].packetSizes, (std::vector<int>{2048, 2048, 904}));
    EXPECT_TRUE(files[0].finished);
    EXPECT_EQ(camera.errors(), QStringList());

    client->stop();
    EXPECT_FALSE(port->isOpen());
}

TEST_F(OrbusOverPty, TheCameraHangingUpMidCommandFailsItAsARemoval)
{
    const platform::SerialPortRef port = world.serial->plugTty(camera.path(), kIdentity);
    client = VXKJ3UpgradeModel::initWithSerialPort(port);
    camera.hangUpOnCommand(1);
    command(0);
    command(1, QByteArray(1, '\x01'));
    command(2);
    ASSERT_TRUE(waitForEnded(3));
    EXPECT_TRUE(ended[0].response);
    for (std::size_t index = 1; index < 3; ++index) {
        ASSERT_TRUE(ended[index].error);
        EXPECT_EQ(ended[index].error->code, 4);
        EXPECT_EQ(ended[index].error->localizedDescription, "Orbus serial port was removed from the system.");
    }
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(client->isPortReady());
}

TEST_F(OrbusOverPty, APortThatNeverOpensFailsWhatWasQueuedWithItsOwnError)
{
    const platform::SerialPortRef port = world.serial->portWithPath(QStringLiteral("/nonexistent/ttyACM9"));
    client = VXKJ3UpgradeModel::initWithSerialPort(port);
    command(0); // before the port's refusal is delivered
    world.settle();
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_TRUE(ended[0].error);
    EXPECT_EQ(ended[0].error->domain, "posix");
    EXPECT_EQ(ended[0].error->code, ENOENT);

    // After it, a command waits for a port that may yet open, without a timer.
    command(0);
    world.advanceMs(VXKJ3UpgradeModel::kResponseTimeoutMs * 5);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(client->pendingCount(), 1u);
    client->stop();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].error->localizedDescription, "Orbus upgrade client stopped.");
}

TEST_F(OrbusOverPty, AnUnansweredCommandTimesOutOnThePlatformClock)
{
    const platform::SerialPortRef port = world.serial->plugTty(camera.path(), kIdentity);
    client = VXKJ3UpgradeModel::initWithSerialPort(port);
    camera.answerCommandWith(3, std::nullopt);
    command(3, QByteArray(34, '0'));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return camera.requests().size() == 1; }));
    EXPECT_TRUE(ended.empty());
    world.advanceMs(VXKJ3UpgradeModel::kResponseTimeoutMs);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].error->code, 3);
}

} // namespace
