#include "HostFakes.h"
#include "chipsdk/link/HostDataListenerMgr.h"
#include "chipsdk/link/HostStateListenerMgr.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace chipsdk;
using namespace hostfakes;

TEST(HostListenerRegistry, RegistrationRules)
{
    HostDataListenerMgr registry(0);
    DataListener first("A"), second("A2");
    EXPECT_TRUE(registry.addListener("A", &first));
    EXPECT_FALSE(registry.addListener("A", &second)) << "a key is registered once";
    EXPECT_FALSE(registry.addListener("", &second));
    EXPECT_FALSE(registry.addListener("B", nullptr));
    EXPECT_FALSE(registry.removeListener("never"));
    EXPECT_FALSE(registry.removeListener(""));

    Bytes packet{0x00, 0x05};
    EXPECT_TRUE(registry.onHostPacketReceived(packet));
    EXPECT_EQ(first.packets.values().size(), 1u) << "the first registration stayed";
    EXPECT_TRUE(second.packets.values().empty());

    EXPECT_TRUE(registry.removeListener("A"));
    EXPECT_FALSE(registry.removeListener("A"));
    EXPECT_FALSE(registry.onHostPacketReceived(packet));
}

TEST(HostListenerRegistry, PacketsGoInKeyOrderUntilClaimed)
{
    HostDataListenerMgr registry(0);
    DataListener fota("fota", false), common("common", false);
    registry.addListener("MarloFotaControl(0x0000)", &fota);
    registry.addListener("MarloCommonControl(0x0000)", &common);
    std::vector<std::string> order;
    fota.onPacket = [&](const Bytes&) { order.push_back("fota"); };
    common.onPacket = [&](const Bytes&) { order.push_back("common"); };

    Bytes packet{0x00, 0x05, 0x5B};
    EXPECT_FALSE(registry.onHostPacketReceived(packet));
    EXPECT_EQ(order, (std::vector<std::string>{"common", "fota"}));

    common.claims = true;
    order.clear();
    EXPECT_TRUE(registry.onHostPacketReceived(packet));
    EXPECT_EQ(order, (std::vector<std::string>{"common"})) << "a claimed packet is offered to no one else";

    // A time-out reaches every listener, also one that claimed packets before.
    FakeItem item("k", 0, {0x00});
    registry.onHostScheduleTimeout(&item);
    EXPECT_EQ(common.timeouts.values().size(), 1u);
    EXPECT_EQ(fota.timeouts.values().size(), 1u);
    EXPECT_EQ(fota.timeouts.values()[0], &item);
}

TEST(HostListenerRegistry, ListenersMayChangeRegistrationsDuringDispatch)
{
    HostDataListenerMgr registry(0);
    DataListener a("a", false), b("b", false), c("c", false);
    registry.addListener("a", &a);
    registry.addListener("b", &b);
    // "a" removes "b" and adds "c" while the packet is being dispatched.
    a.onPacket = [&](const Bytes&) {
        registry.removeListener("b");
        registry.addListener("c", &c);
    };
    Bytes packet{0x00};
    EXPECT_FALSE(registry.onHostPacketReceived(packet));
    EXPECT_TRUE(b.packets.values().empty()) << "a listener removed during the dispatch is not called";
    EXPECT_TRUE(c.packets.values().empty()) << "the dispatch walks the registrations it started with";
    a.onPacket = nullptr;
    registry.onHostPacketReceived(packet);
    EXPECT_EQ(c.packets.values().size(), 1u);
}

TEST(HostListenerRegistry, ThrowingListenerEndsOnlyItsDispatch)
{
    HostDataListenerMgr registry(0);
    DataListener thrower("a", false), after("b");
    registry.addListener("a", &thrower);
    registry.addListener("b", &after);
    thrower.onPacket = [](const Bytes&) { throw std::runtime_error("listener failed"); };
    Bytes packet{0x00};
    EXPECT_FALSE(registry.onHostPacketReceived(packet));
    EXPECT_TRUE(after.packets.values().empty());
    thrower.onPacket = nullptr;
    EXPECT_TRUE(registry.onHostPacketReceived(packet));
    EXPECT_EQ(after.packets.values().size(), 1u);
}

TEST(HostListenerRegistry, DisconnectionReachesPlainControlsOfTheOwnHandleOnly)
{
    HostStateListenerMgr registry(0);
    StateListener own(0), remote(0x0101), fota(0);
    registry.addListener("MarloCommonControl(0x0000)", &own);
    registry.addListener("MarloCommonControl(0x0101)", &remote);
    registry.addListener("MarloFotaControl(0x0000)", &fota);

    registry.onHostDisconnected();
    registry.onHostInitialized();
    registry.onHostConnected();
    registry.onHostError(-5);
    registry.onHostWaitingConnectable();

    EXPECT_EQ(own.events.values(),
              (std::vector<std::string>{"disconnected", "initialized", "connected", "error -5", "waiting"}));
    EXPECT_EQ(remote.events.values(), (std::vector<std::string>{"initialized", "connected", "error -5", "waiting"}));
    EXPECT_EQ(fota.events.values(), (std::vector<std::string>{"initialized", "connected", "error -5", "waiting"}));

    EXPECT_TRUE(registry.clearAllListener());
    registry.onHostConnected();
    EXPECT_EQ(own.events.values().size(), 5u);
}

TEST(HostListenerRegistry, BytesToHex)
{
    EXPECT_EQ(BytesToHex({0x00, 0x1A, 0xFF}), "001AFF");
    EXPECT_EQ(BytesToHex({}), "");
}
