#include "devices/conference/ConferenceSerialLink.h"
#include "support/sim/conference/SimEcpPort.h"

#include "platform/serial/SimSerialPortList.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// The port list of a machine with a conference camera, another USB serial device and a port
// that belongs to no USB device.
std::shared_ptr<platform::SimSerialPortList> portsOfThreeDevices()
{
    auto ports = platform::SimSerialPortList::create();
    ports->plug(QStringLiteral("/dev/ttyACM0"), platform::SerialPortUsbDevice{.locationId = 0x01230000});
    ports->plug(QStringLiteral("/dev/ttyACM2"), platform::SerialPortUsbDevice{.locationId = 0x01230000});
    ports->plug(QStringLiteral("/dev/ttyACM1"), platform::SerialPortUsbDevice{.locationId = 0x01400000});
    ports->plug(QStringLiteral("/dev/ttyS0"), std::nullopt);
    return ports;
}

TEST(ConferenceSerialPort, OnlyThePortOfTheCameraAtItsLocationIsTaken)
{
    const std::shared_ptr<platform::SerialPortList> ports = portsOfThreeDevices();
    EXPECT_EQ(firmware::conferenceSerialPortOf(ports, 0x01230000), QStringLiteral("/dev/ttyACM2"));
    EXPECT_EQ(firmware::conferenceSerialPortOf(ports, 0x01400000), QStringLiteral("/dev/ttyACM1"));
    EXPECT_EQ(firmware::conferenceSerialPortOf(ports, 0x01500000), QString());
    EXPECT_EQ(firmware::conferenceSerialPortOf(platform::SimSerialPortList::create(), 0x01230000), QString());
}

// What the link hears, handed over from the port's reader thread.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray bytes;
    int closed = 0;

    firmware::ConferenceSerialLink::Events events()
    {
        return {.received =
                    [this](const QByteArray& more) {
                        std::lock_guard lock(mutex);
                        bytes += more;
                        changed.notify_all();
                    },
                .closed =
                    [this] {
                        std::lock_guard lock(mutex);
                        ++closed;
                        changed.notify_all();
                    }};
    }
    template <class Condition>
    bool waitFor(Condition condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return condition(*this); });
    }
    int closedCount()
    {
        std::lock_guard lock(mutex);
        return closed;
    }
};

constexpr std::uint32_t kCameraLocation = 0x01230000;

TEST(ConferenceSerialPort, BytesPassRawBothWaysOverTheListedPortAndAHangUpIsHeard)
{
    sim::SimEcpPort camera;
    auto ports = platform::SimSerialPortList::create();
    const platform::SerialPortRef listed =
        ports->plugTty(camera.path(), platform::SerialPortUsbDevice{.locationId = kCameraLocation});
    ASSERT_EQ(firmware::conferenceSerialPortOf(ports, kCameraLocation), camera.path());

    Heard heard;
    auto link = firmware::openConferenceSerialPort(ports, camera.path(), heard.events());
    ASSERT_TRUE(link);
    EXPECT_TRUE(listed->isOpen()); // the list's own port object carries the transfer
    camera.hangUpAfterPackages(1);
    // CR, LF and control characters must arrive as they are: the frames are binary.
    const QByteArray request =
        conference::ecp::fileCommand(conference::ecp::FileCommand::Request, conference::ecp::Crc8Kind::Maxim);
    ASSERT_TRUE(link->write(request));
    ASSERT_TRUE(heard.waitFor([](const Heard& h) { return h.bytes.size() >= 8; }));
    EXPECT_EQ(heard.bytes, conference::ecp::frame(QByteArray(1, '\x30')));
    const QByteArray awkward("\r\n\x03\x04\x11\x13\x7f\r", 8);
    ASSERT_TRUE(link->write(conference::ecp::fileInfo(QStringLiteral("a.bin"), 8, conference::ecp::Crc8Kind::Maxim)));
    ASSERT_TRUE(link->write(conference::ecp::fileData(awkward, 1)));
    ASSERT_TRUE(heard.waitFor([](const Heard& h) { return h.closed > 0; }));
    EXPECT_EQ(camera.file(), awkward);
    EXPECT_EQ(camera.errors(), QStringList());
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->write(request));
    link.reset();
    EXPECT_EQ(heard.closedCount(), 1);
}

TEST(ConferenceSerialPort, APseudoTerminalTheListDoesNotFollowOpensAllTheSame)
{
    sim::SimEcpPort camera;
    const auto ports = platform::SimSerialPortList::create();
    Heard heard;
    auto link = firmware::openConferenceSerialPort(ports, camera.path(), heard.events());
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->write(
        conference::ecp::fileCommand(conference::ecp::FileCommand::Request, conference::ecp::Crc8Kind::Maxim)));
    ASSERT_TRUE(heard.waitFor([](const Heard& h) { return h.bytes.size() >= 8; }));
    EXPECT_EQ(camera.requests(), 1);
}

TEST(ConferenceSerialPort, ClosingTheLinkClosesThePortAndIsNotTheCameraLeaving)
{
    auto ports = platform::SimSerialPortList::create();
    const auto port = ports->plug(QStringLiteral("/dev/ttyACM0"), platform::SerialPortUsbDevice{.locationId = 1});
    Heard heard;
    auto link = firmware::openConferenceSerialPort(ports, port->path(), heard.events());
    ASSERT_TRUE(link);
    EXPECT_TRUE(port->isOpen());
    EXPECT_TRUE(link->write("\xAA\xBB"));
    EXPECT_EQ(port->writes(), std::vector<QByteArray>{QByteArray("\xAA\xBB")});
    link.reset();
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(heard.closedCount(), 0);

    // A line an earlier run left open starts afresh.
    ASSERT_TRUE(port->open());
    link = firmware::openConferenceSerialPort(ports, port->path(), heard.events());
    ASSERT_TRUE(link);
    EXPECT_EQ(port->openCount(), 3);
    EXPECT_TRUE(link->isOpen());
}

TEST(ConferenceSerialPort, TheCameraLeavingEndsTheLinkOnceAndRefusedWritesAreFalse)
{
    auto ports = platform::SimSerialPortList::create();
    const auto port = ports->plug(QStringLiteral("/dev/ttyACM0"), platform::SerialPortUsbDevice{.locationId = 1});
    Heard heard;
    auto link = firmware::openConferenceSerialPort(ports, port->path(), heard.events());
    ASSERT_TRUE(link);
    port->failWrite(1);
    EXPECT_FALSE(link->write("\x01"));
    EXPECT_TRUE(link->write("\x02"));
    ports->unplug(port->path());
    EXPECT_EQ(heard.closedCount(), 1);
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->write("\x03"));
    link.reset();
    EXPECT_EQ(heard.closedCount(), 1);
}

TEST(ConferenceSerialPort, APortThatCannotBeOpenedGivesNoLink)
{
    auto ports = platform::SimSerialPortList::create();
    EXPECT_EQ(firmware::openConferenceSerialPort(ports, QStringLiteral("/nonexistent/ttyACM9"), {}), nullptr);
    EXPECT_EQ(firmware::openConferenceSerialPort(ports, QString(), {}), nullptr);
    const auto refusing = ports->plug(QStringLiteral("/dev/ttyACM0"), std::nullopt);
    refusing->setOpenFails(true);
    EXPECT_EQ(firmware::openConferenceSerialPort(ports, refusing->path(), {}), nullptr);
    EXPECT_FALSE(refusing->delegate()); // handed back
}

} // namespace

// A flash session whose engine was given no serial ports finds and opens none, and says so.
TEST(ConferenceSerialPort, WithoutAPortListNoPortIsFoundOrOpened)
{
    sim::SimEcpPort camera;
    EXPECT_EQ(firmware::conferenceSerialPortOf(nullptr, kCameraLocation), QString());
    EXPECT_EQ(firmware::openConferenceSerialPort(nullptr, camera.path(), {}), nullptr);
    EXPECT_EQ(camera.requests(), 0);
}
