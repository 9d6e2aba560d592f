#include "PacketTestSupport.h"

#include "chipsdk/command/common/GetDeviceTypeCmd.h"
#include "chipsdk/command/device_info/GetBatteryInfoCmd.h"
#include "chipsdk/command/device_info/GetBdAddressCmd.h"
#include "chipsdk/command/device_info/GetClassicDefaultDeviceNameCmd.h"
#include "chipsdk/command/device_info/GetClassicUserDeviceNameCmd.h"
#include "chipsdk/command/device_info/GetFwInfoCmd.h"
#include "chipsdk/command/device_info/GetFwVersionCmd.h"
#include "chipsdk/command/device_info/GetMmiStateCmd.h"
#include "chipsdk/command/device_info/GetVaIndexCmd.h"
#include "chipsdk/command/device_info/SetClassicDeviceNameCmd.h"
#include "chipsdk/command/device_info/SetVaIndexCmd.h"
#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"

#include <optional>

using namespace chipsdk;
using namespace packettest;

namespace {

constexpr std::uint16_t kHandle = 0x0000;

// An NV read answer: status, echoed key, declared data length, then the data bytes present.
Bytes nvReadAnswer(std::uint8_t status, std::uint16_t key, std::uint16_t declared, const Bytes& data)
{
    return answer(0x5B, 0x0A0C, concat({{status}, le16(key), le16(declared), data}));
}

Bytes nvWriteAnswer(std::uint8_t status, std::uint16_t key)
{
    return answer(0x5B, 0x0A0D, concat({{status}, le16(key)}));
}

class DeviceInfoPacketsTest : public ::testing::Test {
protected:
    DeviceInfoPacketsTest() : mRegistry(std::make_shared<InMemoryDeviceRegistry>()), mScope(mRegistry)
    {
        mRegistry->addDevice(kHandle);
    }

    std::shared_ptr<InMemoryDeviceRegistry> mRegistry;
    ScopedDeviceRegistry mScope;
};

} // namespace

TEST_F(DeviceInfoPacketsTest, RequestFrames)
{
    const auto noName = [](SetClassicDeviceNameCmd& p) { p.mDeviceName.clear(); };
    runBuildCases({
        {"firmware information",
         maker<GetFwInfoCmd>(kHandle),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0x00, 0xF5, 0xE8, 0x03}},
        {"address", maker<GetBdAddressCmd>(kHandle), request(0, 0x5A, 0x0A0C, {0xB0, 0xF2, 0xE8, 0x03})},
        {"default name", maker<GetClassicDefaultDeviceNameCmd>(kHandle),
         request(0, 0x5A, 0x0A0C, {0x02, 0xF2, 0xE8, 0x03})},
        {"user name", maker<GetClassicUserDeviceNameCmd>(kHandle), request(0, 0x5A, 0x0A0C, {0x03, 0xF2, 0xE8, 0x03})},
        {"voice-assistant index",
         maker<GetVaIndexCmd>(kHandle),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0C, 0x0A, 0xEA, 0xF2, 0xE8, 0x03}},
        {"set voice-assistant index",
         maker<SetVaIndexCmd>(kHandle, static_cast<unsigned char>(1)),
         {0x00, 0x05, 0x5A, 0x05, 0x00, 0x0D, 0x0A, 0xEA, 0xF2, 0x01}},
        {"set name",
         maker<SetClassicDeviceNameCmd>(kHandle, std::string("AB")),
         {0x00, 0x05, 0x5A, 0x06, 0x00, 0x0D, 0x0A, 0x03, 0xF2, 0x41, 0x42}},
        {"set empty name: the key alone", makerWith<SetClassicDeviceNameCmd>(noName, kHandle, std::string("x")),
         request(0, 0x5A, 0x0A0D, {0x03, 0xF2})},
        {"agent version",
         maker<GetFwVersionCmd>(kHandle, static_cast<unsigned char>(0)),
         {0x00, 0x05, 0x5A, 0x03, 0x00, 0x07, 0x1C, 0x00}},
        {"partner battery",
         maker<GetBatteryInfoCmd>(kHandle, static_cast<unsigned char>(1)),
         {0x00, 0x05, 0x5A, 0x03, 0x00, 0xD6, 0x0C, 0x01}},
        {"MMI state", maker<GetMmiStateCmd>(kHandle), {0x00, 0x05, 0x5A, 0x02, 0x00, 0x80, 0x2C}},
    });
}

TEST_F(DeviceInfoPacketsTest, TagsNameTheClassAndHandle)
{
    EXPECT_EQ(GetFwInfoCmd(1).mTag, "GetFwInfoCmd(0x0001)");
    EXPECT_EQ(GetFwVersionCmd(0x0105, 0).mTag, "GetFwVersionCmd(0x0105)");
    EXPECT_EQ(SetClassicDeviceNameCmd(0x0600, "n").mTag, "SetClassicDeviceNameCmd(0x0600)");
}

// The packets that read family-specific records pick their key once, when they are made.
TEST_F(DeviceInfoPacketsTest, ChipFamilyChoosesTheKey)
{
    const struct {
        const char* name;
        unsigned char connectionMode;
        int ownFamily;
        std::optional<int> dongleHeadsetFamily; // remote device 128 of the local device
        bool newer;
    } cases[] = {
        {"LE Audio, family 101", 1, 101, std::nullopt, true}, {"LE Audio, family 100", 1, 100, std::nullopt, false},
        {"family not read yet", 1, -1, std::nullopt, false},  {"dongle: its headset decides", 2, 50, 120, true},
        {"LE Audio ignores the headset", 1, 50, 120, false},
    };
    for (const auto& c : cases) {
        auto registry = std::make_shared<InMemoryDeviceRegistry>();
        const ScopedDeviceRegistry scope(registry);
        auto device = registry->addDevice(kHandle);
        device->SetConnectionMode(c.connectionMode);
        device->SetChipFamily(c.ownFamily);
        if (c.dongleHeadsetFamily) registry->addRemoteDevice(kHandle, 128)->SetChipFamily(*c.dongleHeadsetFamily);

        const Bytes fwInfoKey = c.newer ? Bytes{0x03, 0x10} : Bytes{0x00, 0xF5};
        const Bytes addressKey = c.newer ? Bytes{0x3D, 0x18} : Bytes{0xB0, 0xF2};
        EXPECT_EQ(maker<GetFwInfoCmd>(kHandle)()->getRaw(), request(0, 0x5A, 0x0A0C, concat({fwInfoKey, {0xE8, 0x03}})))
            << c.name;
        EXPECT_EQ(maker<GetBdAddressCmd>(kHandle)()->getRaw(),
                  request(0, 0x5A, 0x0A0C, concat({addressKey, {0xE8, 0x03}})))
            << c.name;
        EXPECT_EQ(maker<GetDeviceTypeCmd>(kHandle)()->getRaw(),
                  request(0, 0x5A, 0x0A0C, concat({addressKey, {0xE8, 0x03}})))
            << c.name;
    }
    // A device that changes family later does not change a packet already made.
    GetFwInfoCmd made(kHandle);
    mRegistry->addDevice(kHandle)->SetChipFamily(150);
    EXPECT_EQ(made.mNvKeyId, 0xF500);
    EXPECT_EQ(GetFwInfoCmd(kHandle).mNvKeyId, 0x1003);
}

TEST_F(DeviceInfoPacketsTest, Answers)
{
    const Bytes address = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    const Bytes record16 = concat({Bytes(10, 0x11), address});
    const Bytes record40 = Bytes(40, 0x22);
    const auto role = [](unsigned char r) { return static_cast<unsigned char>(r); };
    runParseCases({
        // NV reads.
        {"default name",
         maker<GetClassicDefaultDeviceNameCmd>(kHandle),
         nvReadAnswer(0, 0xF202, 2, {0x41, 0x42}),
         true,
         kFresh,
         true,
         {{0x41, 0x42}}},
        {"default name, empty",
         maker<GetClassicDefaultDeviceNameCmd>(kHandle),
         nvReadAnswer(0, 0xF202, 0, {}),
         true,
         kFresh,
         true,
         {}},
        {"default name, other key",
         maker<GetClassicDefaultDeviceNameCmd>(kHandle),
         nvReadAnswer(0, 0xF203, 2, {0x41, 0x42}),
         false,
         kFresh,
         true,
         {}},
        {"default name, failed status",
         maker<GetClassicDefaultDeviceNameCmd>(kHandle),
         nvReadAnswer(1, 0xF202, 0, {}),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        {"default name declares more than it carries",
         maker<GetClassicDefaultDeviceNameCmd>(kHandle),
         nvReadAnswer(0, 0xF202, 5, {0x41, 0x42}),
         false,
         kShort,
         true,
         {}},
        {"user name without one: status ignored",
         maker<GetClassicUserDeviceNameCmd>(kHandle),
         nvReadAnswer(1, 0xF203, 0, {}),
         true,
         kFresh,
         true,
         {}},
        {"user name",
         maker<GetClassicUserDeviceNameCmd>(kHandle),
         nvReadAnswer(1, 0xF203, 1, {0x5A}),
         true,
         kFresh,
         true,
         {{0x5A}}},
        {"voice-assistant index",
         maker<GetVaIndexCmd>(kHandle),
         nvReadAnswer(0, 0xF2EA, 1, {0x02}),
         true,
         kFresh,
         true,
         {{0x02}}},
        {"firmware information",
         maker<GetFwInfoCmd>(kHandle),
         nvReadAnswer(0, 0xF500, 40, record40),
         true,
         kFresh,
         true,
         {record40}},
        {"firmware information, empty record",
         maker<GetFwInfoCmd>(kHandle),
         nvReadAnswer(0, 0xF500, 0, Bytes(40, 0)),
         true,
         kFresh,
         true,
         {}},
        // A key that holds nothing is answered without padding: that answer is taken at once, not waited out.
        {"firmware information, empty record without padding",
         maker<GetFwInfoCmd>(kHandle),
         nvReadAnswer(0, 0xF500, 0, {}),
         true,
         kFresh,
         true,
         {}},
        {"address, empty record without padding",
         maker<GetBdAddressCmd>(kHandle),
         nvReadAnswer(0, 0xF2B0, 0, {}),
         true,
         kFresh,
         true,
         {}},
        {"firmware information below 51 bytes",
         maker<GetFwInfoCmd>(kHandle),
         nvReadAnswer(0, 0xF500, 39, Bytes(39, 0)),
         false,
         kShort,
         false,
         {}},
        {"address: data bytes 10 to 15",
         maker<GetBdAddressCmd>(kHandle),
         nvReadAnswer(0, 0xF2B0, 16, record16),
         true,
         kFresh,
         true,
         {address}},
        {"address answer of 26 bytes",
         maker<GetBdAddressCmd>(kHandle),
         nvReadAnswer(0, 0xF2B0, 15, Bytes(record16.begin(), record16.end() - 1)),
         false,
         kShort,
         false,
         {}},
        {"address, empty record",
         maker<GetBdAddressCmd>(kHandle),
         nvReadAnswer(0, 0xF2B0, 0, record16),
         true,
         kFresh,
         true,
         {}},
        // NV writes.
        {"set name echoed",
         maker<SetClassicDeviceNameCmd>(kHandle, std::string("AB")),
         nvWriteAnswer(0, 0xF203),
         true,
         kFresh,
         true,
         {}},
        {"set index, other key",
         maker<SetVaIndexCmd>(kHandle, role(1)),
         nvWriteAnswer(0, 0xF203),
         false,
         kFresh,
         true,
         {}},
        {"set index refused",
         maker<SetVaIndexCmd>(kHandle, role(1)),
         nvWriteAnswer(2, 0xF2EA),
         false,
         ErrorDef::ERROR_STATUS,
         false,
         {}},
        // Role queries.
        {"partner version",
         maker<GetFwVersionCmd>(kHandle, role(1)),
         answer(0x5D, 0x1C07, {0x00, 0x01, 0x03, 0x31, 0x2E, 0x30}),
         true,
         kFresh,
         true,
         {{0x31, 0x2E, 0x30}}},
        {"version of the other earbud",
         maker<GetFwVersionCmd>(kHandle, role(1)),
         answer(0x5D, 0x1C07, {0x00, 0x00, 0x03, 0x31, 0x2E, 0x30}),
         false,
         kFresh,
         true,
         {}},
        {"empty version text",
         maker<GetFwVersionCmd>(kHandle, role(1)),
         answer(0x5D, 0x1C07, {0x00, 0x01, 0x00, 0x31}),
         true,
         kFresh,
         true,
         {{}}},
        {"version declares more than it carries",
         maker<GetFwVersionCmd>(kHandle, role(1)),
         answer(0x5D, 0x1C07, {0x00, 0x01, 0x04, 0x31, 0x2E, 0x30}),
         false,
         kShort,
         true,
         {}},
        {"version answered as a response",
         maker<GetFwVersionCmd>(kHandle, role(0)),
         answer(0x5B, 0x1C07, {0x00, 0x00, 0x00}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_TYPE,
         false,
         {}},
        {"partner battery",
         maker<GetBatteryInfoCmd>(kHandle, role(1)),
         answer(0x5D, 0x0CD6, {0x00, 0x01, 0x64}),
         true,
         kFresh,
         true,
         {{0x64}}},
        {"battery of another id",
         maker<GetBatteryInfoCmd>(kHandle, role(1)),
         answer(0x5D, 0x1C07, {0x00, 0x01, 0x64}),
         false,
         ErrorDef::UNEXPECTED_RESPONSE_RCP_ID,
         true,
         {}},
        // The MMI state stands where a status would.
        {"MMI state", maker<GetMmiStateCmd>(kHandle), answer(0x5B, 0x2C80, {0x05}), true, kFresh, true, {{0x05}}},
    });
}
