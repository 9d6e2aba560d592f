// Reports an LE Audio dongle sends on its own: scan reports (0x2C91, 0x2CB0) and connection reports (0x2C92,
// 0x2CB1). The LE Audio control passes scan reports on while a scan runs and enters connection reports into the
// dongle's list of devices.
//
// Input: one byte that decides whether a scan runs, then packets as the receive path delivers them (recipient byte
// first), each a length byte (0xF0 and above: two more length bytes) and that many bytes.
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/control/lea/MarloLEAControl.h"
#include "chipsdk/engine/EngineFakes.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

using namespace enginefakes;

namespace {

// The dongle as the registry knows it: its local device at handle 0 and the remote devices behind it.
class DongleRegistry final : public IDeviceRegistry {
public:
    explicit DongleRegistry(std::shared_ptr<MarloLocalDevice> local) : mLocal(std::move(local)) {}
    std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const override
    {
        if ((handle & 0xFF00) != 0) return nullptr;
        if ((handle & 0xFF) == 0) return mLocal;
        return mLocal->GetRemoteDevice(handle);
    }
    std::shared_ptr<ILocalDevice> GetLocalHandlerByHandle(unsigned short handle) const override
    {
        return (handle & 0xFF00) == 0 ? mLocal : nullptr;
    }
    MarloRelayDst GetRelayDst() const override { return {}; }
    void SetRelayDst(MarloRelayDst) override {}

private:
    std::shared_ptr<MarloLocalDevice> mLocal;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    auto local = std::make_shared<MarloLocalDevice>(0, nullptr);
    ScopedDeviceRegistry installed(std::make_shared<DongleRegistry>(local));
    auto host = std::make_shared<FakeHost>();
    FakeApiListener apiListener;
    MarloLEAControl control(0, host, &apiListener);
    int records = 0;
    control.setResultObserver([&](const BaseMessage&) { ++records; });
    if (input.takeBool()) control.DoLEAScanStart(ApiObject(MarloApi::LEA_SCAN_START));
    while (!input.empty()) {
        const std::uint8_t length = input.takeByte();
        Bytes packet = input.takeBytes(length < 0xF0 ? length : input.takeU16() % 2001);
        const int before = records;
        Bytes scan = packet;
        const bool scanReport = control.IsLEAScanNotification(scan);
        const bool connectionReport = !scanReport && control.isNotifyFromDevice(packet);
        // One record at most per packet, and only for a report the control took.
        FUZZ_REQUIRE(records - before <= 1);
        FUZZ_REQUIRE(records == before || scanReport || connectionReport);
        // Remote ids 0 and 0xFF name no device: at most 254 entries, whatever the dongle reports.
        FUZZ_REQUIRE(local->GetRemoteDeviceList().size() <= 254);
    }
    // A report is never the answer of a call: none ended.
    FUZZ_REQUIRE(apiListener.completed.values().empty());
    return 0;
}
