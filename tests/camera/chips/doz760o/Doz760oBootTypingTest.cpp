#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oBootTyping.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "devices/core/ProductTable.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace doz760otest {
namespace {

namespace d = doz760o;

QByteArray memoryBytes(const d::_Customer_Memory_t& block)
{
    return QByteArray(reinterpret_cast<const char*>(block.bytes.data()), static_cast<qsizetype>(block.bytes.size()));
}

TEST(Doz760oBootTyping, TheCustomerTextNamesTheProduct)
{
    struct Case {
        const char* text;
        std::uint64_t type;
    };
    for (const Case& c :
         {Case{"328F00F3", 39}, Case{"328f00e5", 37}, Case{"328f00fe", 55}, Case{"328F0110", 52}, Case{"328f00e6", 49},
          Case{"328f00a5", 36}, Case{"1d6b00f3", 0}, Case{"328f1234", 0}, Case{"", 0}, Case{"328", 0}}) {
        EXPECT_EQ(d::bootTypeOfCustomerText(c.text), c.type) << c.text;
    }
    // The vendor id is dropped before the lookup: a code that sits in it does not count.
    EXPECT_EQ(d::bootTypeOfCustomerText("00f3328f"), 0u);
    // A block that names two products cannot tell which camera it is; one named twice can.
    EXPECT_EQ(d::bootTypeOfCustomerText("328f00f300e5"), 0u);
    EXPECT_EQ(d::bootTypeOfCustomerText("328f00f3-00F3"), 39u);
}

// The codes and the types they name are the product table's: every boot-mode product of the table
// is typed from its code.
TEST(Doz760oBootTyping, EveryBootModeProductOfTheTableIsTypedFromItsCode)
{
    int bootProducts = 0;
    for (const devices::ProductRow& row : devices::productTable()) {
        for (const devices::ProductId& id : row.boot) {
            ++bootProducts;
            for (const char* format : {"328f%04x", "328F%04X"}) {
                char text[32];
                std::snprintf(text, sizeof text, format, unsigned{id.id});
                EXPECT_EQ(d::bootTypeOfCustomerText(text), row.type) << text;
            }
        }
    }
    EXPECT_GT(bootProducts, 0);
}

class Doz760oBootTypingCamera : public Doz760oRig {};

TEST_F(Doz760oBootTypingCamera, TheOneListedBootCameraIsTypedFromItsCustomerMemory)
{
    struct Case {
        const char* name;
        d::_Customer_Memory_t memory;
        bool damaged;
        std::uint64_t type;
        const char* line;
    };
    const Case cases[] = {
        {"layout 1", customerMemory(1, QByteArray("328F00F3\0tail", 13)), false, 39, "0x55000\n"},
        {"layout 2", customerMemory(2, QByteArray("328F00F3")), false, 0, "Customer Ver No V1 2. \n"},
        {"a refused block", customerMemory(1, QByteArray("328F00F3")), true, 0,
         "Doz760o_CustomerMemory_Get failed. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unplugAll();
        auto& camera = plug(sim::SimDoz760oCamera::bootRom(0x760));
        QByteArray bytes = memoryBytes(c.memory);
        if (c.damaged) bytes[9] = static_cast<char>(bytes[9] ^ 0x55);
        camera.flash().load(d::kCustomerMemoryAddress, bytes);
        const auto [vendorId, productId] = sim::SimDoz760oCamera::bootIdentity(0x760);
        EXPECT_EQ(d::doz760oBootDeviceType(vendorId, productId), c.type);
        EXPECT_GE(logged(c.line), 1);
    }
}

TEST_F(Doz760oBootTypingCamera, TwoListedCamerasAreNotTyped)
{
    auto& boot = plug(sim::SimDoz760oCamera::bootRom(0x760, 0x01100000));
    plug(sim::SimDoz760oCamera::running(0x760, 0x01200000));
    boot.flash().load(d::kCustomerMemoryAddress, memoryBytes(customerMemory(1, QByteArray("328F00F3"))));
    const auto [vendorId, productId] = sim::SimDoz760oCamera::bootIdentity(0x760);
    EXPECT_EQ(d::doz760oBootDeviceType(vendorId, productId), 0u);
    EXPECT_EQ(boot.commandCount(), 0);
}

// Typing asked for while an upgrade holds the library waits for it: no request goes out between.
TEST_F(Doz760oBootTypingCamera, TypingWaitsForARunThatHoldsTheLibrary)
{
    auto& camera = plug(sim::SimDoz760oCamera::bootRom(0x760));
    camera.flash().load(d::kCustomerMemoryAddress, memoryBytes(customerMemory(1, QByteArray("328f00e5"))));
    const auto [vendorId, productId] = sim::SimDoz760oCamera::bootIdentity(0x760);
    std::atomic<std::uint64_t> type{999};
    std::thread typing;
    {
        d::Doz760oLibraryLock run;
        typing = std::thread(
            [&, vendorId = vendorId, productId = productId] { type = d::doz760oBootDeviceType(vendorId, productId); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(camera.commandCount(), 0);
        EXPECT_EQ(type.load(), 999u);
    }
    typing.join();
    EXPECT_EQ(type.load(), 37u);
}

} // namespace
} // namespace doz760otest
