#include "devices/conference/ConferenceSerialLink.h"
#include "support/sim/conference/SimEcpPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// A sysfs tree with the serial ports of two USB devices and one port that belongs to none.
class SysfsTree {
public:
    SysfsTree()
    {
        addUsbPort("usb1/1-2/1-2.3", "1-2.3:1.0", "ttyACM0");
        addUsbPort("usb1/1-2/1-2.3", "1-2.3:1.2", "ttyACM2");
        addUsbPort("usb1/1-4", "1-4:1.0", "ttyACM1");
        QDir().mkpath(root.filePath("class/tty/tty0")); // a virtual terminal: no device
    }
    QString path() const { return root.path(); }

private:
    void addUsbPort(const QString& device, const QString& interface, const QString& tty)
    {
        const QString deviceFolder = root.filePath("devices/pci0000:00/" + device);
        const QString interfaceFolder = deviceFolder + "/" + interface;
        QDir().mkpath(interfaceFolder + "/tty/" + tty);
        QFile vendor(deviceFolder + "/idVendor");
        if (vendor.open(QIODevice::WriteOnly)) vendor.write("328f\n");
        QDir().mkpath(root.filePath("class/tty"));
        QFile::link(interfaceFolder + "/tty/" + tty, root.filePath("class/tty/" + tty));
        QFile::link(interfaceFolder, interfaceFolder + "/tty/" + tty + "/device");
    }

    QTemporaryDir root;
};

TEST(ConferenceSerialPort, OnlyThePortOfTheCameraAtItsLocationIsTaken)
{
    SysfsTree sysfs;
    EXPECT_EQ(firmware::conferenceSerialPortAt(0x01230000, sysfs.path()), QStringLiteral("/dev/ttyACM2"));
    EXPECT_EQ(firmware::conferenceSerialPortAt(0x01400000, sysfs.path()), QStringLiteral("/dev/ttyACM1"));
    EXPECT_EQ(firmware::conferenceSerialPortAt(0x01500000, sysfs.path()), QString());
    EXPECT_EQ(firmware::conferenceSerialPortAt(0x01230000, sysfs.path() + "/absent"), QString());
}

// What the link hears, handed over from its reader thread.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray bytes;
    bool closed = false;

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
                        closed = true;
                        changed.notify_all();
                    }};
    }
    template <class Condition>
    bool waitFor(Condition condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return condition(*this); });
    }
};

TEST(ConferenceSerialPort, BytesPassRawBothWaysAndAHangUpIsHeard)
{
    sim::SimEcpPort camera;
    Heard heard;
    auto link = firmware::openConferenceSerialPort(camera.path(), heard.events());
    ASSERT_TRUE(link);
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
    ASSERT_TRUE(heard.waitFor([](const Heard& h) { return h.closed; }));
    EXPECT_EQ(camera.file(), awkward);
    EXPECT_EQ(camera.errors(), QStringList());
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->write(request));
}

TEST(ConferenceSerialPort, APortThatCannotBeOpenedGivesNoLink)
{
    EXPECT_EQ(firmware::openConferenceSerialPort(QStringLiteral("/nonexistent/ttyACM9"), {}), nullptr);
}

} // namespace
