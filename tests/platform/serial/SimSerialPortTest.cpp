/*
 * Checks the simulated serial ports that other tests use in place of real hardware. A test plugs a
 * port into the environment's list, sets a peer to play the device and a recorder to act as the
 * host's delegate, then opens the port and writes. Writes reach the peer directly on the calling
 * thread, while events for the delegate wait in the main queue until world.settle() runs it. For
 * that reason return values are checked at once and recorded events only after a settle. A port
 * plugged by the path of a pseudo-terminal goes through a real line instead.
 */
#include "platform/serial/SimSerialPortList.h"
#include "platform/serial/TtyPort.h"
#include "support/EventLoop.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/serial/PseudoTerminal.h"

#include "support/sim/serial/SerialEventRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

using platform::SerialPortUsbDevice;
using platform::SimSerialPortList;
using sim::SerialEventRecorder;

const SerialPortUsbDevice kCamera{
    .serialNumber = QStringLiteral("KJ3-0001"), .locationId = 0x01230000, .vendorId = 0x328f, .productId = 0x30};

struct SimPorts : ::testing::Test {
    sim::SimEnvironment world;
    std::shared_ptr<SerialEventRecorder> recorder = std::make_shared<SerialEventRecorder>();
    std::vector<QString> heard;

    // Notes list changes as "+name" and "-name" in one sequence, so a test can check their order
    // as well as their number.
    void SetUp() override
    {
        world.serial->subscribe(
            {.arrived = [this](const platform::SerialPortRef& port) { heard.push_back("+" + port->name()); },
             .removed = [this](const platform::SerialPortRef& port) { heard.push_back("-" + port->name()); }});
    }
};

TEST_F(SimPorts, TheEnvironmentInstallsTheSimulatedListAsTheSharedOne)
{
    EXPECT_EQ(platform::SerialPortList::shared(), world.serial);
}

TEST_F(SimPorts, APluggedPortCarriesItsIdentityAndTalksToItsPeer)
{
    auto port = world.serial->plug(QStringLiteral("/dev/ttyACM4"), kCamera);
    world.serial->plug(QStringLiteral("/dev/ttyACM1"), std::nullopt);
    // No settle is needed before this check: plug() on the main thread tells the subscribers
    // before it returns. They hear the order of plugging, 4 then 1, while the list sorts by name.
    EXPECT_EQ(heard, (std::vector<QString>{"+ttyACM4", "+ttyACM1"}));
    ASSERT_EQ(world.serial->availablePorts().size(), 2u);
    EXPECT_EQ(world.serial->availablePorts()[0]->name(), "ttyACM1"); // in name order
    EXPECT_EQ(world.serial->portWithPath(QStringLiteral("/dev/ttyACM4")), port);
    EXPECT_EQ(port->usbDevice(), kCamera);

    QByteArray peerHeard;
    std::thread::id peerThread;
    // The peer answers from inside the host's write(), so a port must accept sendToHost() while a
    // write is still in progress.
    port->setPeer([&](const QByteArray& bytes) {
        peerHeard += bytes;
        peerThread = std::this_thread::get_id();
        (void)port->sendToHost("ack:" + bytes);
    });
    port->setDelegate(recorder);

    // The refused bytes are not kept for later either: after the open, the peer has heard just
    // "hello".
    EXPECT_FALSE(port->write("too early")); // not open
    ASSERT_TRUE(port->open());
    EXPECT_EQ(recorder->events(), QStringList()); // opened comes from the main queue
    std::thread writer([&] { EXPECT_TRUE(port->write("hello")); });
    // The join comes before `peerThread` and `peerHeard` are read, since the writing thread sets
    // both without a lock.
    writer.join();
    EXPECT_NE(peerThread, std::this_thread::get_id()); // the peer hears on the writing thread
    world.settle();
    EXPECT_EQ(peerHeard, "hello");
    EXPECT_EQ(recorder->events(), QStringList({"opened", "received"}));
    EXPECT_EQ(recorder->received(), "ack:hello");
    for (std::thread::id thread : recorder->threads()) {
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(port->dataTerminalReady(), true);
}

TEST_F(SimPorts, RefusedOpensAndWritesAndLineErrors)
{
    auto port = world.serial->plug(QStringLiteral("/dev/ttyACM0"), kCamera);
    port->setDelegate(recorder);
    port->setOpenFails(true);
    EXPECT_FALSE(port->open());
    port->setOpenFails(false);
    ASSERT_TRUE(port->open());
    // Counted over the writes that follow: "1" passes, "2" is refused, "3" passes again. The
    // refused one is missing from writes() and raises no error event.
    port->failWrite(2);
    EXPECT_TRUE(port->write("1"));
    EXPECT_FALSE(port->write("2"));
    EXPECT_TRUE(port->write("3"));
    EXPECT_EQ(port->writes(), (std::vector<QByteArray>{"1", "3"}));
    port->raiseLineError({.domain = "posix", .code = EIO, .description = "line failed"});
    port->cancelQueuedWrites();
    EXPECT_EQ(port->cancelCount(), 1);
    world.settle();
    // The refused open left EACCES and no "opened", and the cancel added no event of its own.
    EXPECT_EQ(recorder->events(),
              QStringList({QStringLiteral("error %1").arg(EACCES), "opened", QStringLiteral("error %1").arg(EIO)}));
    EXPECT_TRUE(port->isOpen()); // an error of the line leaves it open

    port->close();
    // The second close() must do nothing; the count of "closed" below shows that it adds no event.
    port->close();
    EXPECT_FALSE(port->write("after"));
    EXPECT_FALSE(port->sendToHost("after"));
    world.settle();
    EXPECT_EQ(recorder->events().back(), "closed");
    EXPECT_EQ(recorder->events().count("closed"), 1);
}

TEST_F(SimPorts, UnpluggingSaysRemovedThenClosedAndThePortNeverOpensAgain)
{
    auto open = world.serial->plug(QStringLiteral("/dev/ttyACM0"), kCamera);
    // Both ports carry the same identity, so it is the path that tells them apart when one is
    // unplugged.
    auto idle = world.serial->plug(QStringLiteral("/dev/ttyACM1"), kCamera);
    auto idleRecorder = std::make_shared<SerialEventRecorder>();
    open->setDelegate(recorder);
    idle->setDelegate(idleRecorder);
    ASSERT_TRUE(open->open());
    world.settle();

    // Unplugged from another thread to show that the delegate still gets "removed" before "closed"
    // once the main queue runs.
    std::thread unplugger([&] { world.serial->unplug(QStringLiteral("/dev/ttyACM0")); });
    unplugger.join();
    world.settle();
    world.serial->unplug(QStringLiteral("/dev/ttyACM1"));
    world.settle();
    EXPECT_EQ(recorder->events(), QStringList({"opened", "removed", "closed"}));
    EXPECT_EQ(idleRecorder->events(), QStringList({"removed"})); // a closed port's users hear it too
    EXPECT_EQ(heard, (std::vector<QString>{"+ttyACM0", "+ttyACM1", "-ttyACM0", "-ttyACM1"}));
    EXPECT_TRUE(world.serial->availablePorts().empty());
    // The test still holds the port object after the list has let it go, and open() on it is
    // refused.
    EXPECT_FALSE(open->open());
    EXPECT_FALSE(open->sendToHost("late"));
}

TEST_F(SimPorts, APseudoTerminalListedWithAnIdentityIsARealLine)
{
    sim::PseudoTerminal pty;
    const platform::SerialPortRef port = world.serial->plugTty(pty.path(), kCamera);
    EXPECT_NE(std::dynamic_pointer_cast<platform::TtyPort>(port), nullptr);
    EXPECT_EQ(port->usbDevice(), kCamera);
    ASSERT_TRUE(port->open());
    ASSERT_TRUE(port->write("over the line"));
    // "over the line" is 13 bytes long, so readExactly() can return as soon as the whole text is
    // there.
    EXPECT_EQ(pty.readExactly(13, 5000), "over the line");

    // A path the list does not hold gets a real line without identity.
    sim::PseudoTerminal other;
    const platform::SerialPortRef loose = world.serial->portWithPath(other.path());
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->usbDevice(), std::nullopt);
    // Asking for a path does not list it: the count stays at the one port added by plugTty().
    EXPECT_EQ(world.serial->availablePorts().size(), 1u);
}

} // namespace
