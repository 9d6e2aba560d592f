/*
 * Checks what each settings operation of a MarloBaseDevice puts into the call it queues: API
 * number, locker key, handle, two numbers and a payload. Most tests run on a RecordingDevice,
 * whose addApi override keeps the call, so no chip, thread or scheduler is involved and the result
 * can be read as soon as the operation returns. The table from everyOperation pairs every
 * operation with its expected call and serves two tests: one compares the queued calls field by
 * field, the other runs the same rows on a real device whose scheduler is not running. Payloads
 * are compared through fieldBytes, which flattens a record into bytes.
 */
#include "SdkRig.h"
#include "chipsdk/base/ApiNumber.h"
#include "chipsdk/control/DeviceControls.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace chipsdk;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;
using Operation = std::function<void(MarloBaseDevice&)>;

// A device that keeps the calls its operations queue instead of scheduling them, with the link type stored at the
// moment each call was queued.
class RecordingDevice final : public MarloBaseDevice {
public:
    // Every queued call must carry this handle, and the control built for the locker key
    // comparison gets it too.
    static constexpr int kHandle = 0x0203;

    RecordingDevice() : MarloBaseDevice(kHandle, nullptr) {}

    // The operations end here through virtual dispatch, so overriding this one method is enough to
    // catch them all before anything is scheduled.
    void addApi(std::shared_ptr<BaseApiScheduleData> data) override
    {
        queued.push_back(data);
        // Reading the link type at this moment, not after the operation, is what shows whether
        // SetDevLinkType stored its value before or after queuing.
        linkTypeWhenQueued.push_back(GetDevLinkType());
    }
    // The one call `operation` queued.
    const BaseApiScheduleData& only(const Operation& operation)
    {
        // Both lists are cleared first, so the returned reference lives only until the next use of
        // this method; a caller that needs two results must copy the first.
        queued.clear();
        linkTypeWhenQueued.clear();
        operation(*this);
        EXPECT_EQ(queued.size(), 1u);
        // EXPECT_EQ lets the run go on after a failure, so an empty queue needs something to
        // return: this default call keeps back() from being used on an empty vector, and the
        // caller's own checks then report the mismatch.
        static const BaseApiScheduleData none;
        return queued.empty() ? none : *queued.back();
    }

    std::vector<std::shared_ptr<BaseApiScheduleData>> queued;
    // Runs parallel to `queued`: entry i belongs to call i, so the two must be filled and cleared
    // together.
    std::vector<uint8_t> linkTypeWhenQueued;
};

// Copies the value's own bytes, so T must be a plain type without padding. Byte order is the
// host's, which does not matter because both sides of a comparison are built here. Doubles are
// compared bit for bit: 0.0 and -0.0 would differ.
template <typename T>
void append(Bytes& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Taking the array by reference keeps its size N, so the whole array is appended, including the
// part beyond a record's length field. Stray bytes left after the used data therefore make a
// comparison fail.
template <typename T, std::size_t N>
void appendEach(Bytes& out, const T (&values)[N])
{
    for (const T& value : values) append(out, value);
}

// A record's fields one after the other, without the padding between them (whose bytes mean nothing).
Bytes fieldBytes(const ApiPayload& payload)
{
    Bytes out;
    // One overload per payload type. An alternative added to ApiPayload needs its own overload
    // here, listing all its fields: a missing overload does not compile, but a forgotten field
    // would simply go uncompared.
    struct Visitor {
        Bytes& out;
        // No payload gives no bytes. The type itself leaves no trace in the output, so tests
        // compare the variant's index as well.
        void operator()(std::monostate) const {}
        void operator()(const NvSettings& r) const
        {
            append(out, r.recipient);
            append(out, r.nv_key);
            append(out, r.length);
            appendEach(out, r.data);
        }
        void operator()(const CmdSettings& r) const
        {
            append(out, r.recipient);
            append(out, r.length);
            appendEach(out, r.data);
            append(out, r.resp_type);
        }
        void operator()(const EqPayload& r) const
        {
            append(out, r.index);
            append(out, r.band_count);
            append(out, r.sample_rate);
            append(out, r.calibration);
            append(out, r.left_gain);
            append(out, r.right_gain);
            // All bands are appended, not just the first band_count, so the value set in bands[9]
            // with a band_count of 2 has to arrive as well.
            for (const auto& band : r.bands) {
                append(out, band.band_type);
                append(out, band.gain_value);
                append(out, band.frequency);
                append(out, band.q_value);
            }
        }
        void operator()(const AncSettings& r) const
        {
            append(out, r.filter);
            append(out, r.anc_mode);
            append(out, r.anc_gain);
            append(out, r.passthru_gain);
        }
        void operator()(const GestureSettings& r) const
        {
            append(out, r.side_select);
            // Each action id is widened or kept as a 32-bit integer first, so every id adds
            // exactly four bytes.
            for (std::int32_t id : r.odd_gesture_actions) append(out, id);
            for (std::int32_t id : r.even_gesture_actions) append(out, id);
        }
        void operator()(const DeviceNameRecord& r) const { appendEach(out, r.name); }
        void operator()(const ConnParam& r) const
        {
            appendEach(out, r.address);
            append(out, r.link_type);
        }
    };
    std::visit(Visitor{out}, payload);
    return out;
}

// A call without data yields a default ApiPayload, the same value a table row has when it names no
// payload, so the two compare equal.
ApiPayload queuedPayload(const BaseApiScheduleData& data)
{
    return data.apiObject.data ? *data.apiObject.data : ApiPayload{};
}

// The arguments the table's operations are called with.
struct Arguments {
    EqPayload eq;
    AncSettings anc{2, 1, -3.5, 4.25};
    GestureSettings gestures{GestureSettings::kFirstSideOnly, {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
    // The link type 2 is there to be dropped: the LEA rows expect the same address with link type
    // 0.
    ConnParam conn{{1, 2, 3, 4, 5, 6, 7}, 2};
    NvSettings nv;
    CmdSettings cmd;

    Arguments()
    {
        eq.index = 3;
        eq.band_count = 2;
        eq.sample_rate = 48000;
        eq.calibration = 1.5;
        eq.left_gain = -2.25;
        eq.right_gain = 0.5;
        eq.bands[0] = {1, 3.0, 1000.0, 0.7};
        eq.bands[9] = {2, -1.0, 16000.0, 1.4}; // beyond the bands in use, and still carried
        nv.recipient = 1;
        nv.nv_key = 0xF50C;
        nv.length = 3;
        // The whole area is filled before the three used bytes are written, so bytes copied from
        // beyond length 3 would show up as 0x99 in the queued record.
        std::memset(nv.data, 0x99, sizeof nv.data);
        nv.data[0] = 1;
        nv.data[1] = 2;
        nv.data[2] = 3;
        cmd.recipient = 2;
        cmd.length = 4;
        // Same idea as for the NV data: only the first four bytes belong to the command, and a
        // 0x77 in the queued record would mean the unused rest was copied.
        std::memset(cmd.data, 0x77, sizeof cmd.data);
        const uint8_t command[] = {0x05, 0x5A, 0x02, 0x00};
        std::memcpy(cmd.data, command, sizeof command);
        cmd.resp_type = 0x5B;
    }
};

// The defaults are expectations too: a row that stops after the control demands that both numbers
// are 0 and that no payload is queued.
struct OperationRow {
    const char* name;
    Operation invoke;
    int api;
    DeviceControl control;
    double param1 = 0.0;
    double param2 = 0.0;
    ApiPayload payload = {};
};

// Expands to two initialisers, the call's text as the row's name and a lambda that makes the call.
// The lambda captures by reference, so the Arguments object it reads must outlive the rows; the
// tests keep it in a local variable declared before them.
#define OPERATION(call) #call, [&](MarloBaseDevice & device) { device.call; }

// Every settings operation, called with `a`, and the call it must queue.
std::vector<OperationRow> everyOperation(const Arguments& a)
{
    using C = DeviceControl;
    // Length and data stay at their defaults although the argument has length 3 and filled data: a
    // read request carries just the recipient and the key.
    NvSettings nvRead;
    nvRead.recipient = 1;
    nvRead.nv_key = 0xF50C;
    // The write carries the length and the three used bytes as well, with the rest of the data
    // area left as in a fresh record.
    NvSettings nvWrite = nvRead;
    nvWrite.length = 3;
    nvWrite.data[0] = 1;
    nvWrite.data[1] = 2;
    nvWrite.data[2] = 3;
    CmdSettings cmd;
    cmd.recipient = 2;
    cmd.length = 4;
    const uint8_t command[] = {0x05, 0x5A, 0x02, 0x00};
    std::memcpy(cmd.data, command, sizeof command);
    cmd.resp_type = 0x5B;
    const ConnParam address{{1, 2, 3, 4, 5, 6, 7}, 0};
    return {
        {OPERATION(getProductCategory()), 0, C::Common},
        {OPERATION(getDeviceType()), 1, C::Common},
        {OPERATION(getTwsConnectStatus()), 2, C::Common},
        {OPERATION(getAgentChannel()), 3, C::Common},
        {OPERATION(getAllEQSettings()), 4, C::Peq},
        {OPERATION(getRunningEQSetting()), 5, C::Peq},
        {OPERATION(setEQSetting(104, a.eq, 1)), 6, C::Peq, 104, 1, a.eq},
        {OPERATION(getDeviceInfo()), 7, C::Mmi},
        {OPERATION(setDeviceName("Kestrova Buds")), 8, C::Mmi, 0, 0, DeviceNameRecord::fromText("Kestrova Buds")},
        {OPERATION(getBatteryInfo()), 9, C::Mmi},
        {OPERATION(GetAncSettings()), 10, C::Mmi},
        {OPERATION(SetAncSettings(a.anc, 1)), 11, C::Mmi, 1, 0, a.anc},
        {OPERATION(GetAutoPlayPauseStatus()), 12, C::Mmi},
        {OPERATION(SetAutoPlayPauseStatus(1)), 13, C::Mmi, 1},
        {OPERATION(GetAutoPowerOffStatus()), 14, C::Mmi},
        {OPERATION(SetAutoPowerOffStatus(30)), 15, C::Mmi, 30},
        {OPERATION(GetMultiAIStatus()), 16, C::Mmi},
        {OPERATION(SetMultiAIStatus(2)), 17, C::Mmi, 2},
        {OPERATION(SetFindMeStatus(1, 3)), 19, C::Mmi, 1, 3},
        {OPERATION(GetGestureStatus()), 20, C::Mmi},
        {OPERATION(SetGestureStatus(a.gestures)), 21, C::Mmi, 0, 0, a.gestures},
        {OPERATION(GetSealingStatus()), 22, C::Mmi},
        {OPERATION(GetSmartSwitchStatus()), 23, C::Mmi},
        {OPERATION(SetSmartSwitchStatus(4)), 24, C::Mmi, 4},
        {OPERATION(GetTouchStatus()), 25, C::Mmi},
        {OPERATION(SetTouchStatus(1)), 26, C::Mmi, 1},
        {OPERATION(getSidetoneState()), 27, C::Mmi},
        {OPERATION(SetSidetoneState(1, 5)), 28, C::Mmi, 1, 5},
        {OPERATION(GetMmiState()), 29, C::Mmi},
        {OPERATION(HandlePhone(6)), 30, C::Mmi, 6},
        {OPERATION(SetFactoryReset()), 31, C::Mmi},
        {OPERATION(GetVoicePromptsStatus()), 32, C::Mmi},
        {OPERATION(SetVoicePromptsStatus(7)), 33, C::Mmi, 7},
        {OPERATION(GetAdvancedPassthroughStatus()), 36, C::Mmi},
        {OPERATION(SetAdvancedPassthroughStatus(1)), 37, C::Mmi, 1},
        {OPERATION(GetEnvironmentDetectionInfo()), 38, C::Mmi},
        {OPERATION(GetEnvironmentDetectionStatus()), 39, C::Mmi},
        {OPERATION(SetEnvironmentDetectionStatus(1)), 40, C::Mmi, 1},
        {OPERATION(CheckRemoteStatus()), 49, C::Common},
        {OPERATION(getSidetoneLevel()), 50, C::Mmi},
        {OPERATION(SetSidetoneLevel(12)), 51, C::Mmi, 12},
        {OPERATION(GetGameChatBalanceSettings()), 52, C::Dsp},
        {OPERATION(SetGameChatBalanceSettings()), 53, C::Dsp},
        {OPERATION(GetGameChatMixRatio()), 54, C::Dsp},
        {OPERATION(SetGameChatMixRatio(90)), 55, C::Dsp, 90},
        {OPERATION(GetGameMicVolume()), 56, C::Dsp},
        {OPERATION(SetGameMicVolume(70)), 57, C::Dsp, 70},
        {OPERATION(GetLeaDongleStreamMode()), 58, C::Lea},
        {OPERATION(SetLeaDongleStreamMode(2)), 59, C::Lea, 2},
        {OPERATION(LEAScanStart(ScanParam{10})), 60, C::Lea, 10},
        {OPERATION(LEAScanStop()), 61, C::Lea},
        {OPERATION(LEAConnect(a.conn)), 62, C::Lea, 0, 0, address},
        {OPERATION(LEADisconnect(a.conn)), 63, C::Lea, 0, 0, address},
        {OPERATION(LEAGetDeviceStatus(a.conn)), 64, C::Lea, 0, 0, address},
        {OPERATION(LEAGetDeviceList()), 65, C::Lea}, // no link type stored yet
        {OPERATION(LEAGetAudioActiveDev()), 66, C::Lea},
        {OPERATION(LEASetAudioActiveDev(3)), 67, C::Lea, 3},
        {OPERATION(SetDevLinkType(0)), 68, C::Lea, 0},
        {OPERATION(CustomReadNV(a.nv)), 69, C::Common, 0, 0, nvRead},
        {OPERATION(CustomWriteNV(a.nv)), 70, C::Common, 0, 0, nvWrite},
        {OPERATION(CustomRcp(a.cmd)), 71, C::Common, 0, 0, cmd},
        {OPERATION(StartLogDump()), 72, C::LogDump},
        {OPERATION(TriggerLogDump()), 73, C::LogDump},
    };
}

// Spelled out here so that a key changed in both the operation and its control is still noticed. A
// control missing from the map makes at() throw and fails the test.
const std::map<DeviceControl, std::string> kKeys{
    {DeviceControl::Common, "CommonControlKey"}, {DeviceControl::Mmi, "MmiControlKey"},
    {DeviceControl::Dsp, "DspControlKey"},       {DeviceControl::Peq, "PeqControlKey"},
    {DeviceControl::Lea, "LEAControlKey"},       {DeviceControl::LogDump, "LogDumpControlKey"},
};

TEST(SettingsOperations, EachOperationQueuesOneCallForItsControl)
{
    const Arguments arguments;
    RecordingDevice device;
    std::set<int> covered;
    // One device serves all rows in table order. The row for LEAGetDeviceList expects 0, so no row
    // before it may store another link type.
    for (const OperationRow& row : everyOperation(arguments)) {
        SCOPED_TRACE(row.name);
        const BaseApiScheduleData& call = device.only(row.invoke);
        covered.insert(row.api);
        EXPECT_EQ(call.priority, 0);
        EXPECT_EQ(call.lockerKey, kKeys.at(row.control));
        // Byte for byte the key the executing control completes with, for the controls the SDK builds.
        if (auto control = createDeviceControl(row.control, RecordingDevice::kHandle, nullptr, nullptr)) {
            EXPECT_EQ(call.lockerKey, control->getLockerKey());
        }
        EXPECT_EQ(static_cast<int>(call.apiObject.api), row.api);
        EXPECT_EQ(call.apiObject.handle, RecordingDevice::kHandle);
        EXPECT_EQ(call.apiObject.value1, row.param1);
        EXPECT_EQ(call.apiObject.value2, row.param2);
        const ApiPayload payload = queuedPayload(call);
        // Checked apart from the bytes, since two different record types could flatten to the same
        // bytes.
        EXPECT_EQ(payload.index(), row.payload.index());
        EXPECT_EQ(fieldBytes(payload), fieldBytes(row.payload));
    }
    // Every value a device operation exists for: all up to 73 but those without one.
    std::set<int> expected;
    // Leaves out 18, 34, 35 and 41 to 48, which is 11 of the 74 values, so 63 must be covered. A
    // new operation needs a table row and, if its number is skipped here or above 73, a change to
    // this condition.
    for (int api = 0; api <= 73; ++api)
        if (api != 18 && api != 34 && api != 35 && (api < 41 || api > 48)) expected.insert(api);
    EXPECT_EQ(covered, expected);
}

// Numbers are carried as doubles: a narrow argument widened without sign, int with its sign, unsigned int with all
// 32 bits, except the microphone volume, of which only the low byte travels. Each double holds its integer
// exactly, so the control reads back the value that was meant.
TEST(SettingsOperations, NumbersAreCarriedWithTheirSignAndWidth)
{
    const Arguments a;
    const struct {
        const char* name;
        Operation invoke;
        // 64 bits hold both the negative int cases and the full unsigned range. For example, 300
        // is 0x12C, whose low byte 0x2C gives 44 for the microphone volume, while 0x80000001 must
        // stay 2147483649 and not turn negative.
        int64_t param1;
        int64_t param2;
    } cases[] = {
        {OPERATION(SetGameMicVolume(300)), 44, 0},
        {OPERATION(SetGameMicVolume(255)), 255, 0},
        {OPERATION(SetGameMicVolume(0xFFFFFFFFu)), 255, 0},
        {OPERATION(SetGameChatMixRatio(300)), 300, 0},
        {OPERATION(SetGameChatMixRatio(0xFFFFFFFFu)), 4294967295LL, 0},
        {OPERATION(HandlePhone(0x80000001u)), 2147483649LL, 0},
        {OPERATION(SetAutoPowerOffStatus(-1)), -1, 0},
        {OPERATION(SetMultiAIStatus(INT_MIN)), INT_MIN, 0},
        {OPERATION(SetSidetoneLevel(INT_MAX)), INT_MAX, 0},
        {OPERATION(SetFindMeStatus(-5, INT_MAX)), -5, INT_MAX},
        {OPERATION(SetTouchStatus(255)), 255, 0},
        {OPERATION(SetSidetoneState(200, -7)), 200, -7},
        {OPERATION(setEQSetting(-3, a.eq, 255)), -3, 255},
        {OPERATION(SetAncSettings(a.anc, -2)), -2, 0},
        {OPERATION(LEAScanStart(ScanParam{0xFFFF})), 65535, 0},
        {OPERATION(SetDevLinkType(0xFF)), 255, 0},
    };
    RecordingDevice device;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ApiObject call = device.only(each.invoke).apiObject;
        EXPECT_EQ(call.value1, static_cast<double>(each.param1));
        EXPECT_EQ(call.value2, static_cast<double>(each.param2));
        // Goes the way back from the double to the integer, so a loss in either direction is
        // caught.
        EXPECT_EQ(ApiNumber::truncate(call.value1), each.param1);
        EXPECT_EQ(ApiNumber::truncate(call.value2), each.param2);
    }
}

TEST(SettingsOperations, DeviceNameIsCarriedAsATextOfAtMost511Characters)
{
    std::string longName(600, 'n');
    // The repeating alphabet makes a shifted copy visible, which a run of equal letters would
    // hide. The last character carried is at index 510, and 510 % 26 is 16, a 'q'.
    for (std::size_t index = 0; index < longName.size(); ++index) longName[index] = static_cast<char>('a' + index % 26);
    const struct {
        const char* name;
        // A std::string with an explicit length of 10 keeps the NUL inside "Left\0Right"; built
        // from the bare literal it would already end at "Left" and the case would prove nothing.
        std::string given;
        std::string carried;
    } cases[] = {
        {"short", "Kestrova Buds", "Kestrova Buds"},
        {"empty", "", ""},
        {"exactly 511", longName.substr(0, 511), longName.substr(0, 511)},
        {"600 characters", longName, longName.substr(0, 511)},
        {"stops at a NUL", std::string("Left\0Right", 10), "Left"},
    };
    RecordingDevice device;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ApiPayload payload = queuedPayload(device.only([&](MarloBaseDevice& d) { d.setDeviceName(each.given); }));
        // Points into `payload`, which is why the payload is kept in a named copy. It is null if
        // another record type was queued, hence the check before use.
        const auto* record = std::get_if<DeviceNameRecord>(&payload);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::string(record->text()), each.carried);
        // Terminated, and zero after the text.
        for (std::size_t index = each.carried.size(); index < DeviceNameRecord::kCapacity; ++index)
            ASSERT_EQ(record->name[index], '\0') << index;
    }
}

TEST(SettingsOperations, CustomRecordsCarryNoMoreThanTheirDataArea)
{
    NvSettings nv;
    nv.recipient = 3;
    nv.nv_key = 0x1234;
    // Both lengths exceed the 512 bytes expected below: 600 and 65535 must each be cut to 512,
    // while the fully filled data area arrives unchanged.
    nv.length = 600;
    std::memset(nv.data, 0x5C, sizeof nv.data);
    CmdSettings cmd;
    cmd.length = 0xFFFF;
    std::memset(cmd.data, 0x3E, sizeof cmd.data);
    cmd.resp_type = 0x5D;
    RecordingDevice device;

    // queuedPayload returns a copy, so this result survives the next call of only(), which clears
    // the queue.
    const ApiPayload written = queuedPayload(device.only([&](MarloBaseDevice& d) { d.CustomWriteNV(nv); }));
    const ApiPayload sent = queuedPayload(device.only([&](MarloBaseDevice& d) { d.CustomRcp(cmd); }));
    NvSettings expectedNv = nv;
    expectedNv.length = 512;
    CmdSettings expectedCmd = cmd;
    expectedCmd.length = 512;
    EXPECT_EQ(fieldBytes(written), fieldBytes(expectedNv));
    EXPECT_EQ(fieldBytes(sent), fieldBytes(expectedCmd));
}

TEST(SettingsOperations, LinkTypeIsStoredBeforeItsCallAndCarriedByTheListRequest)
{
    RecordingDevice device;
    EXPECT_EQ(device.only([](MarloBaseDevice& d) { d.LEAGetDeviceList(); }).apiObject.value1, 0.0);

    device.only([](MarloBaseDevice& d) { d.SetDevLinkType(2); });
    // A device that queued first and stored afterwards would have recorded 0 here.
    EXPECT_EQ(device.linkTypeWhenQueued, std::vector<uint8_t>{2});
    EXPECT_EQ(device.GetDevLinkType(), 2);
    EXPECT_EQ(device.only([](MarloBaseDevice& d) { d.LEAGetDeviceList(); }).apiObject.value1, 2.0);

    // A device that queues nothing still keeps the link type.
    SdkRig rig;
    rig.plug();
    // create() does not initialise the device, unlike open(), so its scheduler is not running when
    // the link type is set.
    auto closed = rig.create();
    closed->SetDevLinkType(5);
    EXPECT_EQ(closed->GetDevLinkType(), 5);
}

TEST(SettingsOperations, ConnectionModeIsKeptAsOneByte)
{
    RecordingDevice device;
    EXPECT_EQ(device.GetConnectionMode(), 0);
    device.SetConnectionMode(1);
    EXPECT_EQ(device.GetConnectionMode(), 1);
    EXPECT_EQ(device.GetConnectionModeValue(), 1);
    // The mode is local state: neither setting nor reading it may queue a call.
    EXPECT_TRUE(device.queued.empty());
}

// Before the device opened, after it stopped and after it closed, every operation is dropped: nothing reaches the
// chip, no control is made and no record is reported.
TEST(SettingsOperations, WithoutARunningSchedulerNothingIsQueuedOrReported)
{
    SdkRig rig;
    // The chip is plugged by hand because open() would initialise the device at once. With the
    // responder attached, a command that slipped through would be answered instead of going
    // unnoticed.
    rig.chip = rig.plug();
    rig.responder.attach(*rig.chip);
    auto device = rig.create();
    const Arguments arguments;
    const auto operations = everyOperation(arguments);
    auto callEach = [&](const char* phase) {
        for (const OperationRow& row : operations) {
            SCOPED_TRACE(std::string(phase) + ": " + row.name);
            row.invoke(*device);
            EXPECT_TRUE(rig.records.all().empty());
            // Controls are looked up without being created, so a non-null result means that the
            // operation just run has made one.
            for (std::size_t index = 0; index < kDeviceControlCount; ++index)
                ASSERT_EQ(device->existingControl(static_cast<DeviceControl>(index)), nullptr);
        }
    };
    callEach("before initialisation");
    // One device goes through all three phases in this order; the scheduler has to have been
    // started once for the stopped phase to differ from the first.
    ASSERT_EQ(device->initializeDevice(), 1);
    device->stop();
    callEach("stopped");
    device->closeDevice();
    callEach("closed");
    // Checked once at the end, so it covers all three phases and the initialisation itself, which
    // must not send a frame either.
    EXPECT_TRUE(rig.chip->receivedFrames().empty());
}

} // namespace
