// Packets from the Bluetooth chip that no command waits for: the command engine reads them as device
// notifications (role handover, status changes, indications) and reports each as a record to the application.
//
// Input: a sequence of packets as the receive path delivers them (recipient byte first), each a chunk.
#include "chipsdk/engine/EngineFakes.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <cstring>

using namespace enginefakes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    auto registry = std::make_shared<FakeRegistry>();
    registry->devices[0] = std::make_shared<FakeDevice>();
    ScopedDeviceRegistry installed(registry);
    auto host = std::make_shared<FakeHost>();
    FakeApiListener apiListener;
    MarloCommonControl control(0, host, &apiListener);
    int records = 0;
    control.setResultObserver([&](const BaseMessage& message) {
        ++records;
        // Every text handed on is terminated inside its buffer, however long the packet was.
        FUZZ_REQUIRE(std::memchr(message.text, 0, sizeof message.text) != nullptr);
    });
    while (!input.empty()) {
        // Long indications go up to the transport's limit: two length bytes.
        Bytes packet = input.takeBytes(input.takeByte() < 0xF0 ? input.takeByte() : input.takeU16() % 2001);
        const int before = records;
        const bool reported = control.isNotifyFromDevice(packet);
        FUZZ_REQUIRE(reported == (records == before + 1));
        Bytes again = packet;
        (void)control.handleReceivedPacket(again);
    }
    FUZZ_REQUIRE(apiListener.completed.values().empty()); // notifications end no API call
    return 0;
}
