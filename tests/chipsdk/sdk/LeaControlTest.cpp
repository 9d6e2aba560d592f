#include "SdkRig.h"
#include "chipsdk/control/lea/MarloLEAControl.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace chipsdk;
using chipsim::ChipResponder;
using sdkrig::schedulerReleased;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kAddress{0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const Bytes kOtherAddress{0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};

// Frames as the chip receives them: recipient byte, start byte, type, length (2 bytes), id (2 bytes), payload.
uint16_t rcpIdOf(const Bytes& frame)
{
    return static_cast<uint16_t>(frame.at(5) | frame.at(6) << 8);
}

Bytes payloadOf(const Bytes& frame)
{
    return Bytes(frame.begin() + 7, frame.end());
}

ConnParam connParam(const Bytes& address, uint8_t linkType = 0)
{
    ConnParam param;
    std::copy(address.begin(), address.end(), param.address);
    param.link_type = linkType;
    return param;
}

Bytes textBytes(const BaseMessage& message, std::size_t count)
{
    return Bytes(message.text, message.text + count);
}

// A dongle on the simulated chip: the device object, its LE Audio control made by a first call.
class LeaControlTest : public ::testing::Test {
protected:
    LeaControlTest()
    {
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        device = rig.open(SdkRig::kVendor, SdkRig::kProduct, true);
        scheduler = device->apiScheduler();
    }

    // Runs one device operation and returns the record that ends it.
    BaseMessage run(const std::function<void()>& operation)
    {
        const std::size_t before = rig.records.finals().size();
        operation();
        const auto finals = rig.records.waitForFinals(before + 1);
        EXPECT_TRUE(schedulerReleased(scheduler));
        return finals.at(before);
    }

    // The frames the chip received from `from` on: (id, payload).
    std::vector<std::pair<uint16_t, Bytes>> framesFrom(std::size_t from)
    {
        std::vector<std::pair<uint16_t, Bytes>> found;
        const auto frames = rig.chip->receivedFrames();
        for (std::size_t index = from; index < frames.size(); ++index)
            found.emplace_back(rcpIdOf(frames[index]), payloadOf(frames[index]));
        return found;
    }

    // Queues a report, then a connection report that is taken, and returns the records that reached the callback
    // from the first report on (the marker's included, last).
    std::vector<BaseMessage> reportThenMarker(const Bytes& report)
    {
        const std::size_t before = rig.records.all().size();
        rig.chip->queueResponse(report);
        rig.chip->queueResponse(ChipResponder::connectionReport(2, kOtherAddress, 0, 0));
        for (;;) {
            const auto all = rig.records.all();
            for (std::size_t index = before; index < all.size(); ++index) {
                if (all[index].code == 0 && textBytes(all[index], 7) == kOtherAddress)
                    return std::vector<BaseMessage>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    SdkRig rig;
    std::shared_ptr<MarloLocalDevice> device;
    std::shared_ptr<ApiScheduler> scheduler;
};

} // namespace

TEST_F(LeaControlTest, KeyTagAndCallsItDoesNotServe)
{
    auto control = device->GetMarloLEAControl();
    ASSERT_NE(std::dynamic_pointer_cast<MarloLEAControl>(control), nullptr);
    EXPECT_EQ(control->getLockerKey(), "LEAControlKey");
    EXPECT_EQ(control->tag(), "MarloLEAControl(0x0000)");
    for (int value : {57, 69, 0, 74}) {
        ApiObject api(static_cast<MarloApi>(value));
        EXPECT_FALSE(control->execApi(api)) << value;
    }
    EXPECT_TRUE(rig.records.all().empty());
    EXPECT_TRUE(rig.chip->receivedFrames().empty());
}

// Each LE Audio operation sends its command to the dongle and ends with its task's record.
TEST_F(LeaControlTest, EachCallSendsItsCommandAndEndsWithItsRecord)
{
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) {
        dongle.streamMode = 1;
        dongle.activeDevice = 0x12;
        dongle.connected = {{kAddress, 0x12, 3, 0x20}};
    });
    const struct {
        const char* name;
        std::function<void(MarloBaseDevice&)> operation;
        uint16_t rcpId;
        Bytes payload;
        uint32_t code;
        double value;
    } cases[] = {
        {"stream mode read", [](auto& d) { d.GetLeaDongleStreamMode(); }, 0x2206, {}, 14000, 1},
        {"stream mode 2", [](auto& d) { d.SetLeaDongleStreamMode(2); }, 0x2205, {2}, 14001, 0},
        {"scan start", [](auto& d) { d.LEAScanStart(ScanParam{10}); }, 0x2C90, {1, 10, 0}, BaseMessage::kNoCode, 0},
        {"scan stop", [](auto& d) { d.LEAScanStop(); }, 0x2C90, {0, 0, 0}, BaseMessage::kNoCode, 0},
        {"connect",
         [](auto& d) { d.LEAConnect(connParam(kAddress, 2)); },
         0x2C92,
         {1, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66},
         15002,
         0},
        {"disconnect",
         [](auto& d) { d.LEADisconnect(connParam(kAddress)); },
         0x2C92,
         {0, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66},
         15003,
         0},
        {"active device read", [](auto& d) { d.LEAGetAudioActiveDev(); }, 0x2C95, {0x00}, 15005, 0x12},
        {"active device 5", [](auto& d) { d.LEASetAudioActiveDev(5); }, 0x2C95, {0x01, 5}, BaseMessage::kNoCode, 0},
        {"link type 3", [](auto& d) { d.SetDevLinkType(3); }, 0x2CB2, {3}, BaseMessage::kNoCode, 0},
        {"device list", [](auto& d) { d.LEAGetDeviceList(); }, 0x2C94, {}, 15001, 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const std::size_t framesBefore = rig.chip->receivedFrames().size();
        const BaseMessage record = run([&] { each.operation(*device); });
        EXPECT_EQ(record.code, each.code);
        EXPECT_EQ(record.status, STATUS_SUCCESS);
        EXPECT_EQ(record.agentValue, each.value);
        const auto frames = framesFrom(framesBefore);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, each.rcpId);
        // The read of the active device carries a filler after its kind byte; only the kind byte matters here.
        const Bytes& payload = frames[0].second;
        EXPECT_EQ(Bytes(payload.begin(),
                        payload.begin() + static_cast<std::ptrdiff_t>(std::min(payload.size(), each.payload.size()))),
                  each.payload);
    }
    // The list answer entered the dongle's device, and the status answer keeps it up to date.
    ASSERT_EQ(device->GetRemoteDeviceList().size(), 1u);
    EXPECT_NE(device->GetRemoteDevice(0x0012), nullptr);
    rig.responder.edit([](auto&, auto&, auto& dongle, auto&) { dongle.connected[0].groupId = 7; });
    const BaseMessage status = run([&] { device->LEAGetDeviceStatus(connParam(kAddress)); });
    EXPECT_EQ(status.code, 15004u);
    EXPECT_EQ(textBytes(status, 7), kAddress);
    EXPECT_EQ(device->QueryRemoteDeviceGroupId(kAddress), 7);
}

// Modes 0 to 2 are sent; 3 is refused at once and sends nothing; 258 is sent as 2.
TEST_F(LeaControlTest, StreamModesAboveTwoAreRefused)
{
    const struct {
        unsigned mode;
        bool sent;
        uint8_t byte;
    } cases[] = {{0, true, 0}, {1, true, 1}, {2, true, 2}, {3, false, 0}, {258, true, 2}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.mode);
        const std::size_t framesBefore = rig.chip->receivedFrames().size();
        auto data = SdkRig::call(59, 0, "LEAControlKey");
        data->apiObject.value1 = each.mode;
        const BaseMessage record = run([&] { device->addApi(data); });
        EXPECT_EQ(record.code, 14001u);
        const auto frames = framesFrom(framesBefore);
        if (each.sent) {
            EXPECT_EQ(record.status, STATUS_SUCCESS);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].second, Bytes{each.byte});
        } else {
            EXPECT_EQ(record.status, STATUS_CANCEL);
            EXPECT_EQ(record.textString(), "SetLeaDongleStreamMode: mode must be 0 ~ 2.");
            EXPECT_TRUE(frames.empty());
        }
    }
}

// Scan reports of both forms reach the callback only while a scan runs (from the handled start to the handled
// stop); the first form's text starts with a 0 byte; data beyond the text are cut.
TEST_F(LeaControlTest, ScanReportsReachTheCallbackOnlyWhileScanning)
{
    run([&] { device->GetLeaDongleStreamMode(); }); // the control exists from its first call on
    const Bytes data{0xB1, 0xB2, 0xB3, 0xB4};
    auto reports = reportThenMarker(ChipResponder::scanReport(data));
    EXPECT_EQ(reports.size(), 1u) << "before any scan: consumed, not passed on";

    run([&] { device->LEAScanStart(ScanParam{10}); });
    reports = reportThenMarker(ChipResponder::scanReport(data));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, 15000u);
    EXPECT_EQ(reports[0].status, STATUS_SUCCESS);
    EXPECT_EQ(textBytes(reports[0], 6), (Bytes{0x00, 0xB1, 0xB2, 0xB3, 0xB4, 0x00}));

    // A report addressed to another recipient is the dongle's all the same.
    reports = reportThenMarker(ChipResponder::scanReport(data, true, 0x10));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(textBytes(reports[0], 5), (Bytes{0xB1, 0xB2, 0xB3, 0xB4, 0x00}));

    Bytes longData(600);
    for (std::size_t index = 0; index < longData.size(); ++index) longData[index] = static_cast<uint8_t>(index + 1);
    reports = reportThenMarker(ChipResponder::scanReport(longData));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text[0], 0);
    EXPECT_EQ(Bytes(reports[0].text + 1, reports[0].text + 512), Bytes(longData.begin(), longData.begin() + 511));
    reports = reportThenMarker(ChipResponder::scanReport(longData, true));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Bytes(reports[0].text, reports[0].text + 512), Bytes(longData.begin(), longData.begin() + 512));

    run([&] { device->LEAScanStop(); });
    reports = reportThenMarker(ChipResponder::scanReport(data));
    EXPECT_EQ(reports.size(), 1u) << "after the stop: consumed, not passed on";
}

// A report that arrives while an LE Audio call runs is passed on without ending that call: the next call starts
// only once the running one has its own answer.
TEST_F(LeaControlTest, AReportDoesNotEndTheRunningCall)
{
    run([&] { device->LEAScanStart(ScanParam{10}); });
    std::mutex lock;
    std::vector<std::size_t> streamModeRecordsAtLinkType;
    rig.responder.setBeforeAnswer([&](const Bytes& frame) {
        if (rcpIdOf(frame) == 0x2206) {
            // The reports come before the answer.
            rig.chip->queueResponse(ChipResponder::scanReport({0xC1}));
            rig.chip->queueResponse(ChipResponder::connectionReport(5, kOtherAddress, 0, 0));
        }
        if (rcpIdOf(frame) == 0x2CB2) {
            std::size_t count = 0;
            for (const BaseMessage& record : rig.records.all()) count += record.code == 14000 ? 1 : 0;
            std::lock_guard<std::mutex> guard(lock);
            streamModeRecordsAtLinkType.push_back(count);
        }
    });
    const std::size_t before = rig.records.finals().size();
    device->GetLeaDongleStreamMode();
    device->SetDevLinkType(1);
    const auto finals = rig.records.waitForFinals(before + 4);
    EXPECT_TRUE(schedulerReleased(scheduler));
    std::vector<uint32_t> codes;
    for (std::size_t index = before; index < finals.size(); ++index) codes.push_back(finals[index].code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{15000, 0, 14000, BaseMessage::kNoCode}));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(streamModeRecordsAtLinkType, std::vector<std::size_t>{1});
}

// Connection reports addressed to the dongle update its device list and pass on the state and the address.
TEST_F(LeaControlTest, ConnectionReportsUpdateTheListAndPassOnTheState)
{
    run([&] { device->GetLeaDongleStreamMode(); }); // the control exists from its first call on

    auto reports = reportThenMarker(ChipResponder::connectionReport(1, kAddress, 0x10, 2));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, 0u);
    EXPECT_EQ(reports[0].status, STATUS_REMOTE_CONNECT);
    EXPECT_EQ(textBytes(reports[0], 8), (Bytes{0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00}));
    ASSERT_NE(device->GetRemoteDevice(0x0010), nullptr);
    EXPECT_EQ(device->GetRemoteDeviceConnectionStatus(0x0010), 1);
    EXPECT_EQ(device->QueryRemoteDeviceGroupId(kAddress), 2);

    reports = reportThenMarker(ChipResponder::connectionReport(0, kAddress, 0x10, 2));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].status, STATUS_REMOTE_DISCONNECT);
    EXPECT_EQ(device->GetRemoteDeviceConnectionStatus(0x0010), 0);

    reports = reportThenMarker(ChipResponder::connectionReportWithLinkType(3, 1, kAddress, 0x10, 4));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].status, STATUS_REMOTE_CONNECT);
    EXPECT_EQ(reports[0].agentValue, 3);
    EXPECT_EQ(device->GetRemoteDevice(0x0010)->status().link_type, 3);
    EXPECT_EQ(device->QueryRemoteDeviceGroupId(kAddress), 4);

    // Remote ids that name no device: passed on, no entry made.
    const Bytes third{0x02, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36};
    for (uint8_t remoteId : {0x00, 0xFF}) {
        reports = reportThenMarker(ChipResponder::connectionReport(1, third, remoteId, 1));
        ASSERT_EQ(reports.size(), 2u) << int(remoteId);
        EXPECT_EQ(reports[0].status, STATUS_REMOTE_CONNECT);
        EXPECT_EQ(device->QueryRemoteDeviceGroupId(third), 0xFF) << int(remoteId);
    }
    EXPECT_EQ(device->GetRemoteDeviceList().size(), 1u);
}

// Reports too short, or for another recipient, are not taken; a short report with link type, once addressed
// here, is consumed without effect.
TEST_F(LeaControlTest, ShortOrForeignConnectionReportsChangeNothing)
{
    run([&] { device->GetLeaDongleStreamMode(); });
    const Bytes nine{1, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x10}; // 8 + 9 = 17 bytes: the group id missing
    const Bytes tenWithLinkType{3, 1, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x10}; // 18 bytes
    for (const Bytes& report :
         {ChipResponder::dongleReport(0x2C92, nine), ChipResponder::dongleReport(0x2CB1, tenWithLinkType),
          ChipResponder::connectionReport(1, kAddress, 0x10, 2, 0x10)}) {
        const auto reports = reportThenMarker(report);
        EXPECT_EQ(reports.size(), 1u);
    }
    EXPECT_TRUE(device->GetRemoteDeviceList().empty());
}
