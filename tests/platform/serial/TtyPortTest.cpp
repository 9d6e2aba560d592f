#include "platform/serial/SerialPortList.h"
#include "platform/serial/TtyPort.h"
#include "support/EventLoop.h"
#include "support/sim/serial/PseudoTerminal.h"

#include "support/sim/serial/SerialEventRecorder.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <map>

namespace {

using platform::SerialPort;
using platform::TtyPort;
using sim::SerialEventRecorder;

bool waitForEvents(const SerialEventRecorder& recorder, const QStringList& expected)
{
    return testsupport::processEventsUntil([&] { return recorder.events() == expected; });
}

struct OpenTty : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        port = TtyPort::create(pty.path());
        port->setDelegate(recorder);
    }

    sim::PseudoTerminal pty;
    std::shared_ptr<TtyPort> port;
    std::shared_ptr<SerialEventRecorder> recorder = std::make_shared<SerialEventRecorder>();
};

TEST_F(OpenTty, OpenedIsPostedAfterOpenReturnsAndBytesPassRawBothWays)
{
    ASSERT_TRUE(port->open());
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(recorder->events(), QStringList()); // not during open()
    ASSERT_TRUE(waitForEvents(*recorder, {"opened"}));

    // CR, LF, XON/XOFF and the interrupt character arrive as they are: the frames are binary.
    const QByteArray awkward("\xAA\xBB\r\n\x03\x04\x11\x13\x7f\r\x00\xCC\xDD", 13);
    ASSERT_TRUE(port->write(awkward));
    EXPECT_EQ(pty.readExactly(awkward.size(), 5000), awkward);

    ASSERT_TRUE(pty.write(awkward));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->received().size() >= awkward.size(); }));
    EXPECT_EQ(recorder->received(), awkward);
    for (std::thread::id thread : recorder->threads()) {
        EXPECT_EQ(thread, std::this_thread::get_id()); // every event on the main thread
    }
}

TEST_F(OpenTty, WritesFromOtherThreadsReturnOnceDrainedAndGoOutWhole)
{
    ASSERT_TRUE(port->open());
    const QByteArray first(3000, 'a');
    const QByteArray second(3000, 'b');
    // The master reads while the writers write: a pseudo-terminal holds only a few KiB.
    auto reader = std::async(std::launch::async, [&] { return pty.readExactly(6000, 5000); });
    auto writeFirst = std::async(std::launch::async, [&] { return port->write(first); });
    auto writeSecond = std::async(std::launch::async, [&] { return port->write(second); });
    EXPECT_TRUE(writeFirst.get());
    EXPECT_TRUE(writeSecond.get());
    const QByteArray heard = reader.get();
    // One write at a time: each arrives in one piece, in either order.
    EXPECT_TRUE(heard == first + second || heard == second + first);
}

TEST_F(OpenTty, TheMasterClosingIsARemovalNotAnError)
{
    ASSERT_TRUE(port->open());
    ASSERT_TRUE(waitForEvents(*recorder, {"opened"}));
    ASSERT_TRUE(pty.write("last words"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->received() == "last words"; }));
    pty.closeMaster();
    ASSERT_TRUE(waitForEvents(*recorder, {"opened", "received", "removed", "closed"}))
        << recorder->events().join(", ").toStdString();
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(port->isRemovedFromSystem());
    EXPECT_FALSE(port->write("late"));
}

TEST_F(OpenTty, CloseSaysClosedOnceAndEndsWrites)
{
    ASSERT_TRUE(port->open());
    port->close();
    port->close();
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->write("x"));
    ASSERT_TRUE(waitForEvents(*recorder, {"opened", "closed"}));
    testsupport::processPendingEvents();
    EXPECT_EQ(recorder->events(), QStringList({"opened", "closed"}));

    // Opened again, the same object works as before.
    ASSERT_TRUE(port->open());
    ASSERT_TRUE(port->write("again"));
    EXPECT_EQ(pty.readExactly(5, 5000), QByteArray("again"));
}

TEST_F(OpenTty, APseudoTerminalHasNoDtrPinAndSaysSoWithoutAnError)
{
    ASSERT_TRUE(port->open());
    EXPECT_EQ(port->dataTerminalReady(), std::nullopt);
    EXPECT_EQ(port->baudRate(), SerialPort::kDefaultBaudRate);
    port->setBaudRate(9600);
    EXPECT_EQ(port->baudRate(), 9600);
    ASSERT_TRUE(waitForEvents(*recorder, {"opened"}));
    testsupport::processPendingEvents();
    EXPECT_EQ(recorder->events(), QStringList({"opened"}));
}

TEST_F(OpenTty, ACancelEndsAWriteTheLineDoesNotTake)
{
    ASSERT_TRUE(port->open());
    // Nobody reads the master: the line fills up and the write waits for room.
    auto writer = std::async(std::launch::async, [&] { return port->write(QByteArray(1 << 20, 'x')); });
    while (writer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        port->cancelQueuedWrites();
    }
    EXPECT_FALSE(writer.get());
    // Later writes go out as usual.
    (void)pty.readExactly(1 << 20, 200); // empty what the cancelled write left in the line
    ASSERT_TRUE(port->write("next"));
    EXPECT_TRUE(pty.readExactly(1 << 20, 500).endsWith("next"));
}

TEST_F(OpenTty, PortThreadDeliveryHandsEventsOverWhereTheyHappen)
{
    port->setDelivery(SerialPort::Delivery::PortThread);
    ASSERT_TRUE(port->open());
    EXPECT_EQ(recorder->events(), QStringList({"opened"})); // on this thread, before open() returned
    ASSERT_TRUE(pty.write("abc"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->received() == "abc"; }));
    EXPECT_NE(recorder->threads().back(), std::this_thread::get_id()); // the reader thread
    pty.closeMaster();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->events().size() == 4; }));
    EXPECT_EQ(recorder->events(), QStringList({"opened", "received", "removed", "closed"}));
}

TEST(TtyPort, APortThatCannotOpenSaysWhyAndNeverOpens)
{
    auto recorder = std::make_shared<SerialEventRecorder>();
    auto missing = TtyPort::create(QStringLiteral("/nonexistent/ttyACM9"));
    missing->setDelegate(recorder);
    EXPECT_FALSE(missing->open());
    EXPECT_FALSE(missing->isOpen());
    EXPECT_FALSE(missing->write("x"));
    ASSERT_TRUE(waitForEvents(*recorder, {QStringLiteral("error %1").arg(ENOENT)}));

    // Not a tty at all: refused, as its bytes would not pass raw.
    auto notALine = TtyPort::create(QStringLiteral("/dev/null"));
    notALine->setDelegate(recorder);
    EXPECT_FALSE(notALine->open());
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return recorder->events().size() == 2; }));
}

TEST(TtyPort, EventsGoToTheDelegateInForceWhenTheyAreDelivered)
{
    sim::PseudoTerminal pty;
    auto port = TtyPort::create(pty.path());
    auto first = std::make_shared<SerialEventRecorder>();
    port->setDelegate(first);
    ASSERT_TRUE(port->open());
    auto second = std::make_shared<SerialEventRecorder>();
    port->setDelegate(second); // before the main queue ran
    ASSERT_TRUE(waitForEvents(*second, {"opened"}));
    EXPECT_EQ(first->events(), QStringList());

    {
        auto gone = std::make_shared<SerialEventRecorder>();
        port->setDelegate(gone); // held weakly: its going silences the port, nothing more
    }
    ASSERT_TRUE(pty.write("nobody"));
    port->close();
    testsupport::processPendingEvents();
    EXPECT_EQ(port->delegate(), nullptr);
}

// The owner lets go while the reader may be handing bytes over (or taking a hang-up), round
// after round: the reader never keeps the port alive, so nothing the port raised, "opened"
// included, reaches the delegate after its owner let go, however the threads interleave.
TEST(TtyPort, DestroyingAnOpenPortEndsItsReader)
{
    sim::PseudoTerminal pty;
    auto recorder = std::make_shared<SerialEventRecorder>();
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        {
            auto port = TtyPort::create(pty.path());
            port->setDelegate(recorder);
            ASSERT_TRUE(port->open());
            ASSERT_TRUE(pty.write("in flight"));
            if (round % 2 == 1) {
                QThread::yieldCurrentThread(); // the reader as often in its hand-over as before it
            }
        }
        testsupport::processPendingEvents(); // what was posted finds no port: nothing is delivered
        ASSERT_EQ(recorder->events(), QStringList());
    }

    sim::PseudoTerminal hangingUp;
    {
        auto port = TtyPort::create(hangingUp.path());
        port->setDelegate(recorder);
        ASSERT_TRUE(port->open());
        hangingUp.closeMaster();
        QThread::yieldCurrentThread();
    }
    testsupport::processPendingEvents();
    EXPECT_EQ(recorder->events(), QStringList());
}

// The real list, with the tty watch and the USB lookup standing in for udev and sysfs: the
// pseudo-terminals arrive and leave as USB ports would.
class FakeTtyWatch : public platform::SerialPortList::TtyWatch {
public:
    std::vector<platform::UdevDevice> present() override { return nodes; }
    std::vector<platform::UdevDevice> start(std::function<void(const platform::UdevDevice&)> onAdded,
                                            std::function<void(const platform::UdevDevice&)> onRemoved) override
    {
        added = std::move(onAdded);
        removed = std::move(onRemoved);
        ++starts;
        return nodes;
    }
    void add(const QString& node)
    {
        const platform::UdevDevice tty{.sysPath = {}, .sysName = node.mid(node.lastIndexOf('/') + 1), .devNode = node};
        nodes.push_back(tty);
        added(tty);
    }
    void remove(const QString& node)
    {
        std::erase_if(nodes, [&](const platform::UdevDevice& tty) { return tty.devNode == node; });
        removed({.sysPath = {}, .sysName = {}, .devNode = node});
    }

    std::vector<platform::UdevDevice> nodes;
    std::function<void(const platform::UdevDevice&)> added;
    std::function<void(const platform::UdevDevice&)> removed;
    int starts = 0;
};

TEST(RealSerialPortList, FollowsArrivalAndRemovalWithEachPortsUsbIdentity)
{
    sim::PseudoTerminal present;
    sim::PseudoTerminal later;
    auto watch = std::make_shared<FakeTtyWatch>();
    watch->nodes.push_back({.sysPath = {}, .sysName = {}, .devNode = present.path()});
    const platform::SerialPortUsbDevice camera{
        .serialNumber = QStringLiteral("KJ3-0001"), .locationId = 0x01230000, .vendorId = 0x328f, .productId = 0x0030};
    std::map<QString, platform::SerialPortUsbDevice> identities{{later.path(), camera}};
    platform::SerialPortList::RealOptions options;
    options.watch = watch;
    options.usbDeviceLookup = [&](const platform::UdevDevice& tty) -> std::optional<platform::SerialPortUsbDevice> {
        const auto found = identities.find(tty.devNode);
        if (found == identities.end()) {
            return std::nullopt;
        }
        return found->second;
    };
    auto list = platform::SerialPortList::createReal(options);
    EXPECT_EQ(watch->starts, 1); // followed from the start on the main thread

    std::vector<QString> heard;
    list->subscribe({.arrived = [&](const platform::SerialPortRef& port) { heard.push_back("+" + port->path()); },
                     .removed = [&](const platform::SerialPortRef& port) { heard.push_back("-" + port->path()); }});
    ASSERT_EQ(list->availablePorts().size(), 1u);
    EXPECT_EQ(list->availablePorts()[0]->usbDevice(), std::nullopt); // a pseudo-terminal has no USB parent

    watch->add(later.path());
    ASSERT_EQ(list->availablePorts().size(), 2u);
    const platform::SerialPortRef port = list->portWithPath(later.path());
    ASSERT_TRUE(port);
    EXPECT_EQ(port->usbDevice(), camera);
    EXPECT_EQ(list->portWithPath(later.path()), port); // one object per listed port

    auto recorder = std::make_shared<SerialEventRecorder>();
    port->setDelegate(recorder);
    ASSERT_TRUE(port->open());
    watch->remove(later.path());
    EXPECT_FALSE(port->isOpen());
    ASSERT_TRUE(waitForEvents(*recorder, {"opened", "removed", "closed"}));
    EXPECT_EQ(heard, (std::vector<QString>{"+" + later.path(), "-" + later.path()}));
    EXPECT_EQ(list->availablePorts().size(), 1u);

    // A node the list does not follow still gets a port object, outside the list.
    sim::PseudoTerminal unlisted;
    const platform::SerialPortRef loose = list->portWithPath(unlisted.path());
    ASSERT_TRUE(loose);
    EXPECT_EQ(list->availablePorts().size(), 1u);
    EXPECT_EQ(list->portWithPath(QString()), nullptr);
}

TEST(RealSerialPortList, AskedForOffTheMainThreadItListsAtOnceAndFollowsFromTheMainQueue)
{
    sim::PseudoTerminal present;
    auto watch = std::make_shared<FakeTtyWatch>();
    watch->nodes.push_back({.sysPath = {}, .sysName = {}, .devNode = present.path()});
    platform::SerialPortList::RealOptions options;
    options.watch = watch;
    options.usbDeviceLookup = [](const platform::UdevDevice&) { return std::nullopt; };
    std::shared_ptr<platform::SerialPortList> list;
    std::size_t listed = 0;
    std::thread worker([&] {
        list = platform::SerialPortList::createReal(options);
        listed = list->availablePorts().size();
    });
    worker.join();
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(watch->starts, 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return watch->starts == 1; }));
    EXPECT_EQ(list->availablePorts().size(), 1u); // the same port, not listed twice
}

} // namespace
