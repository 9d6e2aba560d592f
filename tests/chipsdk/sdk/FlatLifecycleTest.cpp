#include "SdkRig.h"
#include "chipsdk/peq/PeqDataMap.h"
#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/anc/EdDataMap.h"
#include "chipsdk/records/device_info/DeviceInfoDataMap.h"
#include "chipsdk/records/dsp/GameChatBalanceDataMap.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"
#include "chipsdk/records/fota/FotaDataMap.h"
#include "chipsdk/records/key_action/KeyActionDataMap.h"
#include "chipsdk/sdk/ZozevaVEVApi.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace chipsdk;
using sdkrig::ApiRecords;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kFirstUpdateQuery = 0x1C07;

// This test program's own folder (the programs of both sanitizer trees may run at once).
std::filesystem::path testFolder()
{
    return std::filesystem::temp_directory_path() / ("flat-lifecycle-" + std::to_string(::getpid()));
}

Bytes text(const std::string& value)
{
    return Bytes(value.begin(), value.end());
}

// The update-result callback's records, as "code text".
std::mutex gUpdateLock;
std::vector<std::string> gUpdates;

void onUpdateResult(unsigned, unsigned code, const char* message)
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    gUpdates.push_back(std::to_string(code) + " " + message);
}

std::vector<std::string> updates()
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    return gUpdates;
}

void clearUpdates()
{
    std::lock_guard<std::mutex> guard(gUpdateLock);
    gUpdates.clear();
}

// A second result callback: the records that reach it are counted apart from the rig's.
std::mutex gOtherLock;
int gOtherRecords = 0;

void otherResultCallback(Result)
{
    std::lock_guard<std::mutex> guard(gOtherLock);
    ++gOtherRecords;
}

InitParam paramFor(uint16_t vendor = SdkRig::kVendor, uint16_t product = SdkRig::kProduct, int32_t deviceType = 0,
                   int32_t target = 0)
{
    InitParam param{};
    param.vid = vendor;
    param.pid = product;
    param.device_type = deviceType;
    param.target_device = target;
    param.api_result_cb = &ApiRecords::callback;
    return param;
}

// The flat functions over the rig's registry, with the settings tasks installed and a chip that answers.
class FlatLifecycleTest : public ::testing::Test {
protected:
    FlatLifecycleTest()
    {
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        clearUpdates();
    }
    ~FlatLifecycleTest() override { CloseZozevaVEVEx(); }

    // Plugs an answering chip that names itself a LE Audio dongle (product category 8).
    std::shared_ptr<chipsim::SimulatedChip> plugAnswering(uint16_t product = SdkRig::kProduct)
    {
        auto chip = rig.plug(SdkRig::kVendor, product);
        rig.responder.attach(*chip);
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.nv[0x1002] = text("AB1585_LEA_DONGLE"); });
        // A started update stops at its first query: its answer would lead to pauses that only moving the SDK
        // clock ends.
        rig.responder.silence(kFirstUpdateQuery);
        return chip;
    }

    SdkRig rig;
};

} // namespace

// The refusals come in the order the values are checked, and none of them makes a device.
TEST_F(FlatLifecycleTest, InitParamRefusalsComeInOrderAndMakeNoDevice)
{
    struct Case {
        const char* name;
        InitParam param;
        int expected;
    };
    const std::vector<Case> cases = {
        {"vendor 0xFFFF", paramFor(0xFFFF), -3},
        {"product 0xFFFF", paramFor(SdkRig::kVendor, 0xFFFF), -3},
        {"vendor 0xFFFF and device type -1", paramFor(0xFFFF, SdkRig::kProduct, -1), -3},
        {"device type -1", paramFor(SdkRig::kVendor, SdkRig::kProduct, -1), -4},
        {"device type and target -1", paramFor(SdkRig::kVendor, SdkRig::kProduct, -1, -1), -4},
        {"target -1", paramFor(SdkRig::kVendor, SdkRig::kProduct, 0, -1), -5},
    };
    plugAnswering();
    for (const Case& each : cases) {
        EXPECT_EQ(InitializeZozevaVEVEx(each.param), each.expected) << each.name;
        EXPECT_EQ(GetDeviceHandleEx(paramFor()), ZozevaVEV::kNotFound) << each.name;
        EXPECT_EQ(rig.sdk->GetDeviceByHandle(0), nullptr) << each.name;
    }
}

// The device opens, takes the low bytes of its type and target and the first callbacks, and asks for its product
// category, whose answer the flat getter then returns.
TEST_F(FlatLifecycleTest, InitialisationOpensTheDeviceAndAsksForItsCategory)
{
    EXPECT_EQ(GetDeviceHandleEx(paramFor()), ZozevaVEV::kNotFound) << "nothing before the first initialisation";
    auto chip = plugAnswering();
    const int handle = InitializeZozevaVEVEx(paramFor(SdkRig::kVendor, SdkRig::kProduct, 0x102, 0x107));
    ASSERT_EQ(handle, 0);
    const auto finals = rig.records.waitForFinals(1);
    EXPECT_EQ(finals.at(0).code, 9001u);
    EXPECT_EQ(finals.at(0).status, STATUS_SUCCESS);
    EXPECT_EQ(GetProductCategoryEx(0), 8);
    EXPECT_EQ(GetTargetDeviceEx(0), 7);
    auto device = rig.sdk->GetLocalDeviceByHandle(0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isInitialized());
    EXPECT_EQ(device->getConnectedDeviceType(), 2);
    EXPECT_EQ(GetDeviceHandleEx(paramFor()), 0);

    // A device of other ids takes the next handle; the setters of the device parameters reach each one.
    auto other = plugAnswering(0x0609);
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor(SdkRig::kVendor, 0x0609)), 256);
    SetTargetDeviceEx(256, 5);
    SetConnectedDeviceTypeEx(256, 1);
    EXPECT_EQ(GetTargetDeviceEx(256), 5);
    EXPECT_EQ(rig.sdk->GetLocalDeviceByHandle(256)->getConnectedDeviceType(), 1);
    EXPECT_EQ(GetTargetDeviceEx(0), 7);
}

// Ids of an open device give its handle; its callbacks, type and target stay those of the first initialisation.
TEST_F(FlatLifecycleTest, ASecondInitialisationChangesNothingOfTheOpenDevice)
{
    auto chip = plugAnswering();
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor(SdkRig::kVendor, SdkRig::kProduct, 1, 4)), 0);
    rig.records.waitForFinals(1);
    InitParam second = paramFor(SdkRig::kVendor, SdkRig::kProduct, 2, 7);
    second.api_result_cb = &otherResultCallback;
    EXPECT_EQ(InitializeZozevaVEVEx(second), 0);

    auto device = rig.sdk->GetLocalDeviceByHandle(0);
    EXPECT_EQ(device->getUpdateApiResultCallback(), &ApiRecords::callback);
    EXPECT_EQ(device->getConnectedDeviceType(), 1);
    EXPECT_EQ(GetTargetDeviceEx(0), 4);
    EXPECT_EQ(rig.sdk->GetDeviceByHandle(256), nullptr) << "one device";
    EXPECT_EQ(rig.backend->openedPaths().size(), 1u) << "opened once";
    EXPECT_EQ(rig.records.finals().size(), 1u) << "one product-category query";
    std::lock_guard<std::mutex> guard(gOtherLock);
    EXPECT_EQ(gOtherRecords, 0);
}

// A chip that cannot be opened: -1, and the device stays listed until the close. Initialising its ids again
// tries the opening again, as a first initialisation.
TEST_F(FlatLifecycleTest, ADeviceThatDidNotOpenIsOpenedByTheNextInitialisation)
{
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor(SdkRig::kVendor, SdkRig::kProduct, 0, 3)), -1);
    EXPECT_EQ(GetDeviceHandleEx(paramFor()), 0);
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor()), -1) << "still absent";
    EXPECT_TRUE(rig.records.all().empty());

    plugAnswering();
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor(SdkRig::kVendor, SdkRig::kProduct, 0, 3)), 0);
    EXPECT_EQ(rig.records.waitForFinals(1).at(0).code, 9001u);
    EXPECT_TRUE(rig.sdk->GetLocalDeviceByHandle(0)->isInitialized());
    EXPECT_EQ(GetTargetDeviceEx(0), 3);
    EXPECT_EQ(rig.sdk->GetDeviceByHandle(256), nullptr);

    CloseZozevaVEVEx();
    EXPECT_EQ(GetDeviceHandleEx(paramFor()), ZozevaVEV::kNotFound);
}

// Two alike chips: a serial number opens only that unit, and names the same device on the next call.
TEST_F(FlatLifecycleTest, ASerialNumberOpensOnlyThatUnit)
{
    for (const wchar_t* serial : {L"UNIT-A", L"UNIT-B"}) {
        HidDeviceInfo info;
        info.vendorId = SdkRig::kVendor;
        info.productId = SdkRig::kProduct;
        info.usagePage = 0xFF00;
        info.serialNumber = serial;
        info.path = serial[5] == L'A' ? "/dev/hidraw-a" : "/dev/hidraw-b";
        rig.backend->plug(info, std::make_shared<chipsim::SimulatedChip>());
    }
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor(), "UNIT-B"), 0);
    EXPECT_EQ(rig.backend->openedPaths(), std::vector<std::string>{"/dev/hidraw-b"});
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor(), "UNIT-A"), 256);
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor(), "UNIT-B"), 0) << "the same device";
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor()), 0) << "without a serial number: the first of the ids";
    EXPECT_EQ(InitializeZozevaVEVEx(paramFor(), "UNIT-C"), -1) << "a unit that is not there";
    EXPECT_EQ(rig.backend->openedPaths(), (std::vector<std::string>{"/dev/hidraw-b", "/dev/hidraw-a"}));
}

// The firmware-update settings: set for any handle, before any device; a start without them does nothing; with
// them the device's update control runs with their threshold and file.
TEST_F(FlatLifecycleTest, FirmwareSettingsAreKeptPerHandleUntilTheClose)
{
    const std::string path = (testFolder() / "agent.bin").string();
    SetBatteryLevelEx(0, 20);
    SetDfuAgentFilepathEx(0, path.c_str());
    SetBatteryLevelEx(0x0300, 30); // a handle that names no device still gets its entry

    auto chip = plugAnswering();
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor()), 0);
    rig.records.waitForFinals(1);
    RegisterUpdateResultCallbackEx(0, &onUpdateResult);

    // Handle 256 has no settings: nothing starts.
    auto other = plugAnswering(0x0609);
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor(SdkRig::kVendor, 0x0609)), 256);
    rig.records.waitForFinals(2);
    const std::size_t framesBefore = other->receivedFrames().size();
    StartDataTransferEx(256);
    EXPECT_EQ(other->receivedFrames().size(), framesBefore);
    EXPECT_EQ(rig.sdk->GetLocalDeviceByHandle(256)->existingControl(DeviceControl::Fota), nullptr);

    StartDataTransferEx(0);
    ASSERT_FALSE(updates().empty());
    EXPECT_EQ(updates().front(), "10010 Run FOTA mode= Adaptive");
    auto data = FotaDataMap::getInstance()->GetFotaData(0);
    EXPECT_EQ(data->mBatteryThreshold.load(), 20);
    StopDataTransferEx(0);

    // After the close the next device of handle 0 finds no settings of the one before.
    CloseZozevaVEVEx();
    clearUpdates();
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor()), 0);
    RegisterUpdateResultCallbackEx(0, &onUpdateResult);
    StartDataTransferEx(0);
    EXPECT_TRUE(updates().empty());
}

// Every handle-taking function does nothing after the close (and for a handle that never named a device).
TEST_F(FlatLifecycleTest, AfterTheCloseEveryHandleFunctionDoesNothing)
{
    auto chip = plugAnswering();
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor()), 0);
    rig.records.waitForFinals(1);
    SetDfuAgentFilepathEx(0, "/nonexistent/agent.bin");
    CloseZozevaVEVEx();
    const std::size_t framesBefore = chip->receivedFrames().size();
    const std::size_t recordsBefore = rig.records.all().size();

    for (unsigned short handle : {0x0000, 0x0105, 0x4200}) {
        ClearResourceEx(handle);
        EXPECT_EQ(GetTargetDeviceEx(handle), -1);
        SetTargetDeviceEx(handle, 4);
        SetConnectedDeviceTypeEx(handle, 1);
        EXPECT_EQ(GetProductCategoryEx(handle), -1);
        RegisterUpdateResultCallbackEx(handle, &onUpdateResult);
        RegisterSetLogEnqueueCallbackEx(handle, nullptr);
        RequestDFUInfoEx(handle);
        StartDataTransferEx(handle);
        ApplyNewFirmwareEx(handle, 30);
        StopDataTransferEx(handle);
        std::array<char, kPackageInfoSize> block;
        block.fill('#');
        EXPECT_EQ(GetDfuBinPackageInfoEx(handle, "/nonexistent/package.bin", block.data()), -1);
        EXPECT_EQ(block[0], '#');
    }
    EXPECT_EQ(chip->receivedFrames().size(), framesBefore);
    EXPECT_TRUE(updates().empty());
    EXPECT_EQ(rig.records.all().size(), recordsBefore);
}

// What a device answered outlives its close and is gone once a new device takes the handle; what the caller set
// for the handle before the new initialisation stays.
TEST_F(FlatLifecycleTest, ANewDeviceOnTheHandleMeetsNoAnswersOfTheOneBefore)
{
    auto chip = plugAnswering();
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor()), 0);
    rig.records.waitForFinals(1);
    // Answers of the first device, under its handle and under a remote device's behind it.
    MarloDeviceInfo info;
    info.setDeviceName("first device");
    DeviceInfoDataMap::getInstance()->GetDeviceInfoData(0)->setDeviceInfoList({info});
    MarloAncSettings anc;
    anc.setAncGain(7);
    AncDataMap::getInstance()->GetAncData(0)->setAncSetting(anc);
    MarloEdInfo environment;
    environment.setLevel(3);
    EdDataMap::getInstance()->GetEdData(0x0005)->setEdInfo(environment);
    KeyActionDataMap::getInstance()->GetKeyActionData(0)->setKeyActionSettingList({MarloGestureInfo{1, 9}});
    GameChatBalanceBlock balance;
    balance.mValues[0] = 1200;
    GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(0)->setBlock(balance);
    LogDumpDataMap::getInstance()->GetLogDumpData(0)->addRegion(DumpRegionInfo{1, 0, 0, 0, 0, 0, 1});
    PeqDataMap::getInstance()->GetPeqData(0)->setRunningEqIndex(3);
    auto fota = FotaDataMap::getInstance()->GetFotaData(0);
    fota->mAgentFotaState = 0x0211;
    fota->mFotaMode = FotaMode::Adaptive;
    // And one a device on another handle answered.
    AncDataMap::getInstance()->GetAncData(256)->setAncSetting(anc);

    CloseZozevaVEVEx();
    EXPECT_EQ(DeviceInfoDataMap::getInstance()->GetDeviceInfoData(0)->getDeviceInfoList().size(), 1u)
        << "answers outlive the close";
    EXPECT_EQ(AncDataMap::getInstance()->GetAncData(0)->getAncSetting().getAncGain(), 7);

    // The caller's settings for the next device, and an extra parameter set on the handle.
    SetBatteryLevelEx(0, 25);
    PeqDataMap::getInstance()->GetPeqData(0)->addExtraParam("support_ldac", "true");
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor()), 0);

    EXPECT_TRUE(DeviceInfoDataMap::getInstance()->GetDeviceInfoData(0)->getDeviceInfoList().empty());
    EXPECT_EQ(AncDataMap::getInstance()->GetAncData(0)->getAncSetting().getAncGain(), MarloAncSettings().getAncGain());
    EXPECT_EQ(EdDataMap::getInstance()->GetEdData(0x0005)->getEdInfo().getLevel(), 0);
    EXPECT_TRUE(KeyActionDataMap::getInstance()->GetKeyActionData(0)->getKeyActionSettingList().empty());
    EXPECT_EQ(GameChatBalanceDataMap::getInstance()->GetGameChatBalanceData(0)->getBlock().mValues[0], 0u);
    EXPECT_TRUE(LogDumpDataMap::getInstance()->GetLogDumpData(0)->getRegionList().empty());
    EXPECT_EQ(PeqDataMap::getInstance()->GetPeqData(0)->getRunningEqIndex(), -1);
    EXPECT_EQ(PeqDataMap::getInstance()->GetPeqData(0)->getExtraParam("support_ldac"), "true");
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mAgentFotaState.load(), 0xFFFFu);
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mFotaMode.load(), FotaMode::Adaptive);
    EXPECT_EQ(AncDataMap::getInstance()->GetAncData(256)->getAncSetting().getAncGain(), 7) << "another handle's answer";

    RegisterUpdateResultCallbackEx(0, &onUpdateResult);
    StartDataTransferEx(0);
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0)->mBatteryThreshold.load(), 25);
    StopDataTransferEx(0);

    // The close erases the extra parameter; the answers stay.
    CloseZozevaVEVEx();
    EXPECT_EQ(PeqDataMap::getInstance()->GetPeqData(0)->getExtraParam("support_ldac"), "");
}

// The package file's three texts, cut to their fields, and its product kind.
TEST_F(FlatLifecycleTest, PackageInformationCutsTheTextsAndClassifiesTheKind)
{
    auto chip = plugAnswering();
    ASSERT_EQ(InitializeZozevaVEVEx(paramFor()), 0);
    const auto folder = testFolder();
    std::filesystem::create_directories(folder);
    auto write = [&](const std::string& name, const std::string& description, const std::string& kind,
                     const std::string& packageName) {
        Bytes bytes(4096, 0xFF);
        std::fill(bytes.begin(), bytes.begin() + 256, 0);
        std::size_t at = 256;
        auto record = [&](uint16_t tag, const std::string& value) {
            const Bytes header{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
                               static_cast<uint8_t>(value.size()), static_cast<uint8_t>(value.size() >> 8)};
            std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
            at += 4 + value.size();
        };
        record(0x20, description);
        record(0x21, kind);
        if (!packageName.empty()) record(0x13, packageName + std::string(28 - packageName.size(), '\0'));
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    };
    struct Case {
        const char* name;
        std::string kind;
        int expected;
    };
    const std::vector<Case> cases = {
        {"dongle", "LE Audio dongle", 2},
        {"earbuds", "true earbuds", 1},
        {"headset", "gaming headset", 0},
        {"both earbuds and dongle", "earbuds with dongle", 2},
        {"headset and earbuds", "headset earbuds", 1},
        {"capitals", "Dongle HEADSET", -1},
        {"none", "speaker", -1},
    };
    for (const Case& each : cases) {
        const std::string path = write("kind.bin", "release 7", each.kind, "pkg-name");
        std::array<char, kPackageInfoSize> block;
        block.fill('#');
        EXPECT_EQ(GetDfuBinPackageInfoEx(0, path.c_str(), block.data()), each.expected) << each.name;
        EXPECT_STREQ(block.data(), "release 7");
        EXPECT_STREQ(block.data() + 64, each.kind.c_str());
        EXPECT_STREQ(block.data() + 128, "pkg-name");
    }

    const std::string longDescription(80, 'd');
    const std::string longKind = std::string(70, 'k') + " headset";
    const std::string path = write("long.bin", longDescription, longKind, std::string(27, 'n'));
    std::array<char, kPackageInfoSize> block;
    block.fill('#');
    EXPECT_EQ(GetDfuBinPackageInfoEx(0, path.c_str(), block.data()), -1) << "the word lies beyond the 63 characters";
    EXPECT_EQ(std::string(block.data()), std::string(63, 'd'));
    EXPECT_EQ(std::string(block.data() + 64), std::string(63, 'k'));
    EXPECT_EQ(std::string(block.data() + 128), std::string(27, 'n'));

    block.fill('#');
    EXPECT_EQ(GetDfuBinPackageInfoEx(0, (folder / "missing.bin").string().c_str(), block.data()), -1);
    EXPECT_STREQ(block.data(), "");
    EXPECT_STREQ(block.data() + 64, "");
    EXPECT_STREQ(block.data() + 128, "");
    std::filesystem::remove_all(folder);
}
