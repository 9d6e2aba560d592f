/*
 * Drives a simulated camera through the transport it hands out and checks both the bytes returned
 * and the log of requests. The tests share one helper that packs a control request from a code,
 * unit, selector and buffer. Each test first sets up the camera's control table, then makes the
 * transport, and changes the camera afterwards to inject failures. A handler can also be
 * installed, and it is asked before the table.
 */
#include "platform/uvc/SimulatedUvcCamera.h"
#include "platform/uvc/UvcDescriptorBuilder.h"

#include <gtest/gtest.h>

using platform::SimulatedUvcCamera;
using platform::UvcRequest;

namespace {

// Code 0x01 writes to the device (request type 0x21); other codes are treated as reads (0xA1). The
// selector goes in the high byte of value, and the unit in the high byte of index above the
// interface number, so unit 2 on interface 1 gives 0x0201. The buffer's size sets the request
// length, so size it before a read, whose answer lands in the same buffer.
bool send(platform::UvcTransport& transport, std::uint8_t code, std::uint8_t unit, std::uint8_t selector,
          std::vector<std::uint8_t>& data, std::uint8_t interfaceNumber = 1)
{
    UvcRequest request;
    request.requestType = code == 0x01 ? 0x21 : 0xA1;
    request.request = code;
    request.value = static_cast<std::uint16_t>(selector << 8);
    request.index = static_cast<std::uint16_t>((unit << 8) | interfaceNumber);
    request.length = static_cast<std::uint16_t>(data.size());
    request.data = data.data();
    return transport.controlRequest(request);
}

} // namespace

TEST(SimulatedUvcCamera, AnswersEveryGetStoresSetsAndRecordsTheBytes)
{
    auto camera = std::make_shared<SimulatedUvcCamera>(QByteArray("descriptors"), 1);
    camera->setControl(2, 2,
                       {QByteArray("\x05\x00", 2), QByteArray("\xC0\xFF", 2), QByteArray("\x40\x00", 2),
                        QByteArray("\x01\x00", 2), QByteArray("\x00\x00", 2), std::nullopt});
    auto transport = camera->makeTransport();
    EXPECT_EQ(transport->classSpecificDescriptors(), QByteArray("descriptors"));
    EXPECT_EQ(transport->interfaceNumber(), 1);

    struct Case {
        std::uint8_t code;
        std::vector<std::uint8_t> expected;
    };
    for (const Case& c : {Case{0x81, {5, 0}}, Case{0x82, {0xC0, 0xFF}}, Case{0x83, {0x40, 0}}, Case{0x84, {1, 0}},
                          Case{0x87, {0, 0}}, Case{0x85, {2, 0}}}) {
        // The 0xEE filler matches no expected answer, so a read that reports success without
        // filling the buffer is caught.
        std::vector<std::uint8_t> data(2, 0xEE);
        EXPECT_TRUE(send(*transport, c.code, 2, 2, data)) << int(c.code);
        EXPECT_EQ(data, c.expected) << int(c.code);
    }
    std::vector<std::uint8_t> written = {0x10, 0x00};
    EXPECT_TRUE(send(*transport, 0x01, 2, 2, written));
    EXPECT_EQ(camera->currentValue(2, 2), QByteArray("\x10\x00", 2));

    const auto records = camera->requests();
    // Six reads and one write. Entry 1 is the 0x82 read, and its record holds the answered bytes,
    // not the filler.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records.back().requestType, 0x21);
    EXPECT_EQ(records.back().index, 0x0201);
    EXPECT_EQ(records.back().data, QByteArray("\x10\x00", 2));
    EXPECT_EQ(records[1].data, QByteArray("\xC0\xFF", 2));
}

TEST(SimulatedUvcCamera, InjectedFailuresUnknownControlsAndUnplugFail)
{
    auto camera = std::make_shared<SimulatedUvcCamera>(QByteArray(), 1);
    camera->setControl(2, 3, {QByteArray("\x01\x00", 2), {}, {}, {}, {}, std::nullopt});
    auto transport = camera->makeTransport();
    std::vector<std::uint8_t> data(2, 0);
    EXPECT_FALSE(send(*transport, 0x82, 2, 3, data)) << "no minimum defined";
    EXPECT_FALSE(send(*transport, 0x81, 2, 9, data)) << "unknown selector";
    EXPECT_FALSE(send(*transport, 0x81, 2, 3, data, 0)) << "another interface";
    camera->failRequestCode(0x81);
    EXPECT_FALSE(send(*transport, 0x81, 2, 3, data));
    // The code-wide failure must be lifted first, or the read expected to succeed below would
    // still fail.
    camera->failRequestCode(0x81, false);
    // This failure is tied to one control and one code, so reads of the same control go on
    // working.
    camera->failRequest(2, 3, 0x01);
    EXPECT_TRUE(send(*transport, 0x81, 2, 3, data));
    EXPECT_FALSE(send(*transport, 0x01, 2, 3, data));
    camera->setUnplugged(true);
    EXPECT_FALSE(send(*transport, 0x81, 2, 3, data));
    EXPECT_FALSE(transport->open());
}

TEST(SimulatedUvcCamera, RequestHandlerAnswersBeforeTheTable)
{
    auto camera = std::make_shared<SimulatedUvcCamera>(QByteArray(), 1);
    camera->setControl(4, 1, {QByteArray("\x01", 1), {}, {}, {}, {}, std::nullopt});
    // A register protocol on selector 2: a write stores an address, a read answers address + 1.
    std::uint8_t address = 0;
    // Returning no value passes the request on to the table; true or false settles it here. The
    // handler refers to the local address, which must outlive its use.
    camera->setRequestHandler([&](UvcRequest& request) -> std::optional<bool> {
        if (request.selector() != 2) {
            return std::nullopt;
        }
        if (request.isSet()) {
            address = request.data[0];
        } else {
            request.data[0] = static_cast<std::uint8_t>(address + 1);
            request.transferred = 1;
        }
        return true;
    });
    auto transport = camera->makeTransport();
    std::vector<std::uint8_t> data = {0x41};
    EXPECT_TRUE(send(*transport, 0x01, 4, 2, data));
    // The buffer still holds the written 0x41, so 0x42 can only come from the handler's answer.
    EXPECT_TRUE(send(*transport, 0x81, 4, 2, data));
    EXPECT_EQ(data[0], 0x42);
    EXPECT_TRUE(send(*transport, 0x81, 4, 1, data)) << "other selectors still come from the table";
    EXPECT_EQ(data[0], 0x01);
    const auto records = camera->requests();
    // Requests the handler answered are recorded alongside the one from the table.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].data, QByteArray("\x42", 1));
}
