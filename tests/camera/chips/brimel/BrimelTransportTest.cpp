/*
 * Checks the path from opening a camera down to single register requests, along with the library's
 * reserve function table and byte helpers. Opening finds the device, then its extension unit, then
 * reads the revision that sets the chip type, and each step has its own failure code: -3, -1 and
 * -2. The tests give the simulated camera a revision, unit or failure and then read its recorded
 * requests, so the order of the traffic is checked as well as the results. Tests that call an init
 * function themselves add the handle to handles, so that TearDown releases it.
 */
#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelByteUtilities.h"
#include "camera/chips/brimel/BrimelReserveFunction.h"

#include <optional>

namespace brimeltest {
namespace {

using namespace brimel;
using platform::uvcrequest::kGetCur;
using platform::uvcrequest::kGetLen;
using platform::uvcrequest::kSetCur;
using Request = platform::SimulatedUvcCamera::RecordedRequest;

class BrimelTransportTest : public BrimelRig {};

TEST_F(BrimelTransportTest, FindsTheExtensionUnitAtThreeOrFourOrReportsNone)
{
    struct Case {
        const char* name;
        std::uint8_t unit;
        bool flashCommandControl;
        int result;
        std::uint16_t index;
    };
    const Case cases[] = {
        {"unit 3", 3, true, 0, 0x0300},
        {"unit 4", 4, true, 0, 0x0400},
        {"unit 3 without the flash command control", 3, false, 0, 0x0300},
        {"no unit", 0, true, -1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107();
        options.unit = test.unit;
        options.flashCommandControl = test.flashCommandControl;
        // Earlier cameras stay on the bus with the same ids, so the location must tell them apart:
        // 0x01300003, 0x01300004, 0x01300013 and 0x01300000 for the four cases.
        options.info.locationId = 0x01300000u + test.unit + (test.flashCommandControl ? 0 : 0x10);
        auto& camera = plug(options);

        // A value other than kNoHandle, so the check shows that a failed open leaves the caller's
        // handle untouched instead of clearing it.
        const BrimelCameraHandle before{77};
        BrimelCameraHandle handle = before;
        EXPECT_EQ(BrimelCamera_Init_ByLocation(&handle, options.info.locationId), test.result);
        if (test.result != 0) {
            EXPECT_EQ(handle, before);
            // The log is not cleared between cases, so a count of 1 also proves that the three
            // cases before found their unit.
            EXPECT_EQ(logged("XU not found."), 1);
            continue;
        }
        handles.push_back(handle);
        // Register requests go to the unit that answered; a unit found at 3 is never probed at 4.
        const auto registerReads = camera.requestsTo(selector::kAsicData);
        ASSERT_FALSE(registerReads.empty());
        // The unit is the high byte of wIndex and the interface the low byte, so unit 3 gives
        // 0x0300.
        EXPECT_EQ(registerReads.front().index, test.index);
        if (test.unit == 3) {
            for (const Request& request : camera.requests()) EXPECT_NE(request.index, 0x0400);
        }
        const auto probes = ofKind(camera.requests(), kGetLen);
        const bool probedIsp = std::any_of(probes.begin(), probes.end(), [](const Request& request) {
            return request.value == selector::value(selector::kIspStream);
        });
        // The ISP selector is probed wherever the flash command control is missing (at unit 3 too
        // when the unit is at 4).
        EXPECT_EQ(probedIsp, test.unit == 4 || !test.flashCommandControl);
    }
}

TEST_F(BrimelTransportTest, RevisionByteSetsTheChipType)
{
    struct Case {
        std::uint8_t revision;
        // Separates two chips that share a revision: with 0xA5, the value 0x10 gives type 108 and
        // 0x00 gives 105.
        std::optional<std::uint8_t> register20D0;
        bool answersProbe;
        std::optional<int> chipType; // nullopt: the chip is refused with -2
    };
    const Case cases[] = {
        {0x81, {}, false, 104}, {0xA5, 0x10, false, 108}, {0xA5, 0x00, false, 105}, {0xB3, {}, false, 106},
        {0xC1, {}, false, 107}, {0xE7, {}, false, 107},   {0xD2, {}, false, 109},   {0x00, {}, false, 110},
        {0x0E, {}, false, 110}, {0x0F, {}, false, 110},   {0x94, {}, false, 110},   {0xF6, {}, false, 110},
        {0x1F, {}, false, 111}, {0x33, {}, true, 111},    {0x33, {}, false, {}},    {0x9B, {}, false, {}},
    };
    std::uint32_t location = 0x01400000;
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "revision 0x" << std::hex << int{test.revision});
        sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip107();
        options.revision = test.revision;
        options.answersType111Probe = test.answersProbe;
        options.info.locationId = ++location;
        if (test.register20D0) options.registers[0x20D0] = *test.register20D0;
        auto& camera = plug(options);

        BrimelCameraHandle handle = kNoHandle;
        const int result = BrimelCamera_Init_ByLocation(&handle, location);
        const int high = test.revision >> 4;
        // Restates which revisions need the probe registers: low bit set, not 0x0F, and a high
        // digit of 0 to 7, 9 or F. 0x33 and 0x9B qualify; 0x81 does not because of its 8, nor 0x94
        // because it is even.
        const bool odd = (test.revision & 1) != 0 && test.revision != 0x0F && (high <= 7 || high == 9 || high == 0xF);
        const auto probes = ofKind(camera.requests(), kGetLen);
        const bool probed =
            std::any_of(probes.begin(), probes.end(), [](const Request& request) { return request.value == 0x0011; });
        // 0x1F is type 111 by itself and skips the length question. For 0x33 the answer decides:
        // type 111 with one, refused without.
        EXPECT_EQ(probed, odd && test.revision != 0x1F);
        if (odd) {
            // Both probe registers are read before the length question.
            const auto addresses = camera.requestsTo(selector::kAsicAddress);
            const auto named = [&](QByteArray address) {
                return std::any_of(addresses.begin(), addresses.end(),
                                   [&](const Request& request) { return request.data == address; });
            };
            // Addresses travel low byte first, so these are registers 0x041B and 0x04D2.
            EXPECT_TRUE(named(bytesOf({0x1B, 0x04})));
            EXPECT_TRUE(named(bytesOf({0xD2, 0x04})));
        }
        if (!test.chipType) {
            // The unit was found but the chip is unknown, hence -2 and not -1, and no handle is
            // given out.
            EXPECT_EQ(result, -2);
            EXPECT_EQ(handle, kNoHandle);
            continue;
        }
        ASSERT_EQ(result, 0);
        handles.push_back(handle);
        std::uint8_t type = 0;
        EXPECT_EQ(Get_ASICType(handle, &type), 0);
        EXPECT_EQ(type, *test.chipType);
    }
}

TEST_F(BrimelTransportTest, AFailedRevisionReadRefusesTheChipInsteadOfGuessing)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    // Revision 0x00 is a valid type 110, so a failed read that passed as 0 would open this camera
    // as the wrong chip.
    camera.failRegisterRead(0x20FF);
    BrimelCameraHandle handle = kNoHandle;
    EXPECT_EQ(BrimelCamera_Init(&handle, camera.info().vendorId, camera.info().productId), -2);
    EXPECT_EQ(handle, kNoHandle);
}

TEST_F(BrimelTransportTest, InitFindsCamerasByIdsByEnumerationAndReportsWhatIsMissing)
{
    BrimelCameraHandle handle = kNoHandle;
    // Ids of 0 and 0 do not name a device; they ask the library to try what is on the bus.
    EXPECT_EQ(BrimelCamera_Init(&handle, 0, 0), -1) << "no device at all";

    // A device whose ids are 0 and a camera without the chip's unit come first on the bus.
    platform::UvcDeviceInfo blank = sim::SimBrimelCamera::deviceInfo(0x01100000, 0, 0);
    bus->addDevice(blank, nullptr);
    sim::SimBrimelCamera::Options other = sim::SimBrimelCamera::chip107();
    other.unit = 0;
    other.info = sim::SimBrimelCamera::deviceInfo(0x01110000, 0x1111, 0x2222);
    plug(other);
    EXPECT_EQ(BrimelCamera_Init(&handle, 0x1234, 0x5678), -3) << "no device with these ids";
    // The device was there but has no unit, so the result is -1, where ids that match nothing give
    // -3.
    EXPECT_EQ(BrimelCamera_Init(&handle, 0, 0), -1) << "no device passes: the last failure";

    sim::SimBrimelCamera::Options brimelCamera = sim::SimBrimelCamera::chip106();
    brimelCamera.info = sim::SimBrimelCamera::deviceInfo(0x01120000);
    plug(brimelCamera);
    ASSERT_EQ(BrimelCamera_Init(&handle, 0, 0), 0);
    handles.push_back(handle);
    OsInformation information;
    ASSERT_EQ(Get_information_OS(handle, &information), 0);
    EXPECT_EQ(information.locationId, 0x01120000u);
    EXPECT_EQ(information.vendorId, 0x328F);
    EXPECT_EQ(information.productId, 0x0050);
    EXPECT_EQ(information.productName, std::optional<std::string>("Brimel Webcam"));
    // A missing serial number is reported as absent, not as an empty string.
    EXPECT_EQ(information.serialNumber, std::nullopt);
    // One attempt for each of the two enumerations that met this camera; the call with 0x1234 and
    // 0x5678 never tried it.
    EXPECT_EQ(logged("Try init 0x1111 / 0x2222"), 2);
}

TEST_F(BrimelTransportTest, RegisterAccessNamesTheAddressThenMovesTheData)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const BrimelCameraHandle handle = open(camera);
    // Opening reads registers too, so the log is cleared to make the positions below start with
    // the first write.
    camera.clearLog();

    EXPECT_EQ(SetASICRegister(handle, 0x2509, 0x42), 0);
    EXPECT_EQ(camera.reg(0x2509), 0x42);
    std::uint8_t value = 0;
    EXPECT_EQ(GetASICRegister(handle, 0x2509, &value), 0);
    EXPECT_EQ(value, 0x42);
    EXPECT_EQ(SetSensorRegister(handle, 0x3012, 0xBEEF), 0);
    std::uint16_t sensor = 0;
    EXPECT_EQ(GetSensorRegister(handle, 0x3012, &sensor), 0);
    EXPECT_EQ(sensor, 0xBEEF);

    const auto requests = camera.requests();
    // Four calls of two requests each, address then data. Requests 0 and 1 write the chip
    // register, 2 and 3 read it back, 4 and 5 write the sensor register, 6 and 7 read that.
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[0].value, 0x0200);
    EXPECT_EQ(requests[0].data, bytesOf({0x09, 0x25}));
    EXPECT_EQ(requests[1].value, 0x0300);
    EXPECT_EQ(requests[1].data, bytesOf({0x42}));
    EXPECT_EQ(requests[3].request, kGetCur);
    EXPECT_EQ(requests[4].value, 0x0400);
    // Data is sent low byte first, like the address: 0xBEEF goes out as EF BE.
    EXPECT_EQ(requests[5].data, bytesOf({0xEF, 0xBE}));
    // Both are class requests to an interface; bit 7 gives the direction, set in 0xA1 for reads
    // and clear in 0x21 for writes.
    for (const Request& request : requests) EXPECT_EQ(request.requestType, request.request == kSetCur ? 0x21 : 0xA1);
}

TEST_F(BrimelTransportTest, AFailedRegisterReadReportsItAndLeavesTheValueAlone)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const BrimelCameraHandle handle = open(camera);
    camera.failRegisterRead(0x2509);
    // A known value, so that a failed read which still stored something would show.
    std::uint8_t value = 0x77;
    EXPECT_LT(GetASICRegister(handle, 0x2509, &value), 0);
    EXPECT_EQ(value, 0x77);

    // When the address does not reach the chip, nothing is read from the address it held before.
    camera.failRegisterRead(0x2509, false);
    camera.failRequests(selector::kAsicAddress, kSetCur, 0, 1);
    camera.clearLog();
    EXPECT_LT(GetASICRegister(handle, 0x2509, &value), 0);
    EXPECT_TRUE(camera.requestsTo(selector::kAsicData).empty());
}

TEST_F(BrimelTransportTest, ReleasedHandlesAreRefusedAndNeverComeBack)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    BrimelCameraHandle handle = kNoHandle;
    ASSERT_EQ(BrimelCamera_Init(&handle, camera.info().vendorId, camera.info().productId), 0);
    EXPECT_EQ(BrimelCamera_UnInit(handle), 0);
    // A second release is refused with 1 and not repeated, which is why TearDown may release
    // handles a test has already closed.
    EXPECT_EQ(BrimelCamera_UnInit(handle), 1);
    EXPECT_EQ(BrimelCamera_UnInit(kNoHandle), 1);
    std::uint8_t value = 0;
    EXPECT_EQ(GetASICRegister(handle, 0x20FF, &value), -1);
    EXPECT_EQ(GetASICRegister(kNoHandle, 0x20FF, &value), -1);

    const BrimelCameraHandle again = open(camera);
    // A new number for the same camera keeps an old copy of the handle from reaching the reopened
    // one.
    EXPECT_NE(again, handle);
    EXPECT_EQ(GetVersion(), 0x200001u);
}

TEST_F(BrimelTransportTest, PreResetSwitchesChipType110ToItsBootIdentityOnce)
{
    auto& other = plug(sim::SimBrimelCamera::chip107());
    // Other chip types count as success without a write, so callers need not check the type first.
    EXPECT_EQ(PreReset(open(other)), 0);
    EXPECT_TRUE(other.writesTo(reg::kBootSwitch).empty());

    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip110();
    options.info = sim::SimBrimelCamera::deviceInfo(0x01500000, 0x328F, 0x0051);
    auto& camera = plug(options);
    const std::int64_t before = clock->sleptMs();
    EXPECT_EQ(PreReset(open(camera)), 0);
    EXPECT_EQ(camera.writesTo(reg::kBootSwitch), std::vector<std::uint8_t>{0x5A});
    EXPECT_TRUE(camera.inBootIdentity());
    // The wait is measured on the virtual clock, so the second does not pass in real time.
    EXPECT_EQ(clock->sleptMs() - before, 1000);

    // Already in its boot identity: nothing more is written.
    BrimelCameraHandle boot = kNoHandle;
    // After the switch the camera answers to the boot ids, so it has to be found again under them
    // for a new handle.
    ASSERT_EQ(BrimelCamera_Init(&boot, kBootVendorId, kBootProductId), 0);
    handles.push_back(boot);
    EXPECT_EQ(PreReset(boot), 0);
    EXPECT_EQ(camera.writesTo(reg::kBootSwitch).size(), 1u);
}

TEST_F(BrimelTransportTest, ReserveFunctionTableCoversMasksAndStaysBounded)
{
    ReserveFuncTable table;
    ReserveFuncInit(&table);
    EXPECT_EQ(table.magic, 0x26594131u);
    EXPECT_EQ(table.tag, 0x53);
    EXPECT_EQ(table.count, 32u);

    // A mask of 0 asks for nothing and is covered even by an empty table.
    EXPECT_TRUE(CheckReserveFunction(&table, 0));
    EXPECT_FALSE(CheckReserveFunction(nullptr, 0x40));
    EXPECT_EQ(AppendReserveFunction(&table, {0, 0, {}}), -1);
    EXPECT_EQ(AppendReserveFunction(&table, {0x20, 4, {1, 2}}), -1) << "data shorter than its size";
    // Append returns the slot it filled. This entry takes slot 0, which makes the next one 1.
    EXPECT_EQ(AppendReserveFunction(&table, {0xFFFFFFFF, 0, {}}), 0);
    EXPECT_EQ(AppendReserveFunction(&table, {0x60, 3, {7, 8, 9}}), 1);
    ReserveFuncEntry* found = nullptr;
    // An entry covers a mask when it has the bits asked for: 0x60 is 0x20 and 0x40 together, so it
    // covers 0x40 but not 0x01.
    ASSERT_TRUE(CheckReserveFunction(&table, 0x40, &found));
    EXPECT_EQ(found->id, 0x60u);
    EXPECT_EQ(found->data, (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_FALSE(CheckReserveFunction(&table, 0x01)) << "0xFFFFFFFF covers nothing";

    ReserveFuncTable source;
    EXPECT_EQ(AppendReserveFunction(&source, {0x01, 0, {}}), 0);
    EXPECT_EQ(AppendReserveFunction(&source, {0x40, 0, {}}), 1);
    // A merge with no source also returns 1, so the result alone does not show what was copied;
    // the entries checked next do.
    EXPECT_EQ(MergeReserveFunction(&table, &source), 1);
    EXPECT_EQ(table.entries[2].id, 0x01u);
    EXPECT_EQ(table.entries[3].id, 0u) << "0x40 was covered by 0x60";
    EXPECT_EQ(MergeReserveFunction(nullptr, nullptr), -1);
    EXPECT_EQ(MergeReserveFunction(nullptr, &source), 2);
    EXPECT_EQ(MergeReserveFunction(&table, nullptr), 1);

    // Starting at 3 confirms that the merges above used one slot and no more. Append takes the
    // same mask again and again; leaving out covered masks is done by the merge.
    for (std::uint32_t slot = 3; slot < ReserveFuncTable::kEntries; ++slot)
        EXPECT_EQ(AppendReserveFunction(&table, {0x80, 0, {}}), static_cast<int>(slot));
    EXPECT_EQ(AppendReserveFunction(&table, {0x100, 1, {5}}), -1) << "full";
    EXPECT_FALSE(CheckReserveFunction(&table, 0x100));

    FreeReserveFunctionArray(&table);
    for (const ReserveFuncEntry& entry : table.entries) {
        EXPECT_EQ(entry.id, 0u);
        EXPECT_TRUE(entry.data.empty());
    }
}

TEST_F(BrimelTransportTest, ByteUtilitiesReverseBytesAndBits)
{
    EXPECT_EQ(swap_uint16(0x1234), 0x3412);
    // Swapping 0x0080 gives 0x8000, which sets the sign bit, so the signed result is -32768.
    EXPECT_EQ(swap_int16(0x0080), static_cast<std::int16_t>(-32768));
    EXPECT_EQ(swap_uint32(0x12345678u), 0x78563412u);
    EXPECT_EQ(swap_int32(0x000000FF), static_cast<std::int32_t>(0xFF000000u));
    EXPECT_EQ(swap_uint64(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(swap_int64(1), static_cast<std::int64_t>(0x0100000000000000ll));
    EXPECT_EQ(RevByte(0x01), 0x80);
    EXPECT_EQ(RevByte(0x3C), 0x3C);
    // Mirrors the bits inside the byte: 10100000 becomes 00000101. 0x3C reads the same both ways
    // and stays as it is.
    EXPECT_EQ(RevByte(0xA0), 0x05);
    std::uint8_t bytes[3] = {0x01, 0x02, 0xF0};
    // Reverses the order of the bytes and the bits in each one: F0 moves to the front as 0F, 02
    // stays in the middle as 40, and 01 ends up last as 80.
    RevBytes(bytes, 3);
    EXPECT_EQ(bytes[0], 0x0F);
    EXPECT_EQ(bytes[1], 0x40);
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(reverseByte(), 0);
}

} // namespace
} // namespace brimeltest
