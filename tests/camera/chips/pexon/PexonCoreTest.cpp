#include "PexonRig.h"

#include "camera/chips/pexon/CameraManager.h"
#include "camera/chips/pexon/PexonCam.h"

#include <cstring>

namespace pexontest {
namespace {

using sim::SimPexonCamera;

QByteArray record(const char* name, std::uint8_t revision = 1, char variant = '0')
{
    QByteArray bytes(name, 4);
    bytes.append(variant);
    bytes.append(static_cast<char>(revision));
    bytes.append("FD");
    return bytes;
}

SimPexonCamera::Options withRom(std::uint16_t chipId, std::uint16_t address, const QByteArray& rom,
                                std::uint32_t location = 0x01100000)
{
    SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
    options.chipId = chipId;
    options.romAddress = address;
    options.romRecord = rom;
    options.info = SimPexonCamera::deviceInfo(location);
    return options;
}

std::string recordText(const pexon::Camera& camera)
{
    return std::string(reinterpret_cast<const char*>(camera.romVersion.data()), 5);
}

// --- enumeration and identification ----------------------------------------------------------

struct Identified {
    const char* name;
    SimPexonCamera::Options (*options)();
    std::uint16_t chipId;
    std::uint32_t romIndex;
    bool i2cBlock8600;
    bool flashViaXu6;
    bool xu6ExactLength;
    std::uint16_t chipIdRegister; // the first entry of the register map
};

class Identification : public PexonRig, public ::testing::WithParamInterface<Identified> {};

TEST_P(Identification, TheChipRomAndRegisterMapOfEachLayout)
{
    const Identified& expected = GetParam();
    plug(expected.options());
    pexon::Camera& camera = onlyCamera();
    EXPECT_EQ(camera.chipId, expected.chipId);
    EXPECT_EQ(camera.device.chipID, expected.chipId);
    EXPECT_EQ(camera.romInfo.romIndex, expected.romIndex);
    EXPECT_EQ(camera.i2cBlock8600, expected.i2cBlock8600);
    EXPECT_EQ(camera.flashViaXu6, expected.flashViaXu6);
    EXPECT_EQ(camera.xu6ExactLength, expected.xu6ExactLength);
    EXPECT_EQ(camera.romInfo.regs[0], expected.chipIdRegister);
    EXPECT_EQ(camera.sfType, 13u) << "the default flash is identified at once";
}

INSTANTIATE_TEST_SUITE_P(
    Pexon, Identification,
    ::testing::Values(
        Identified{"Chip75Rom283", &SimPexonCamera::arch0Camera, 0x75, 27, false, false, false, 0x101F},
        Identified{"Chip88Rom288", &SimPexonCamera::arch1Camera, 0x88, 33, true, true, false, 0x80F0},
        Identified{"Chip200Rom200", &SimPexonCamera::indirectSpiCamera, 0x200, 38, false, true, true, 0x80F0},
        Identified{"Chip204Rom204", &SimPexonCamera::exactLengthCamera, 0x204, 40, false, true, true, 0x80F0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PexonRig, EnumerationFillsTheRecordsOfTheCamerasFound)
{
    SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
    options.info = SimPexonCamera::deviceInfo(0x01230000, 0x007C, "Webcam W110");
    plug(options);
    const std::vector<scDevice_t> records = enumerate();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].vid, 0x328F);
    EXPECT_EQ(records[0].pid, 0x007C);
    EXPECT_EQ(records[0].locationID, 0x01230000u);
    EXPECT_EQ(records[0].chipID, 0x75);
    EXPECT_STREQ(records[0].name, "Webcam W110");
    EXPECT_NE(records[0].camera, nullptr);
}

TEST_F(PexonRig, NoCameraLeavesTheCountAndFailsEveryOperationOnAnOldRecord)
{
    SimPexonCamera& simulated = plug();
    const std::vector<scDevice_t> before = enumerate();
    ASSERT_EQ(before.size(), 1u);
    unplug(simulated);

    unsigned count = 77;
    scDevice_t records[4];
    EXPECT_FALSE(PexonCam_EnumCameras(&count, records, 4));
    EXPECT_EQ(count, 77u);
    const int transfers = simulated.transfers();
    std::uint8_t value = 0;
    EXPECT_FALSE(PexonCam_AsicRegisterRead(before[0], 0x0233, &value, 1));
    EXPECT_FALSE(PexonCam_Restart(before[0]));
    EXPECT_EQ(simulated.transfers(), transfers) << "a stale record reaches no camera";
}

TEST_F(PexonRig, ARescanKeepsTheCamerasStillPresentAndDropsTheOthers)
{
    SimPexonCamera& first = plug(withRom(0x75, 0xAFF8, record("283R"), 0x01100000));
    SimPexonCamera& second = plug(withRom(0x75, 0xAFF8, record("283R"), 0x01200000));
    const std::vector<scDevice_t> before = enumerate();
    ASSERT_EQ(before.size(), 2u);
    pexon::Camera* kept = pexon::CameraManager::getInstance().getCamera(before[1]);
    unplug(first);
    second.clearLog();

    const std::vector<scDevice_t> after = enumerate();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].camera, before[1].camera) << "the handle of the camera still present stays valid";
    EXPECT_EQ(pexon::CameraManager::getInstance().getCamera(before[1]), kept);
    EXPECT_EQ(pexon::CameraManager::getInstance().getCamera(before[0]), nullptr);
    EXPECT_TRUE(requestsTo(second, 4).empty()) << "a kept camera is not identified again";
}

TEST_F(PexonRig, AHandleIsNeverReusedAfterItsCameraWasDropped)
{
    SimPexonCamera& simulated = plug();
    const std::vector<scDevice_t> before = enumerate();
    unplug(simulated);
    (void)enumerate();
    simulated.plugInto(*bus); // the same camera comes back at the same place
    const std::vector<scDevice_t> after = enumerate();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].camera, before[0].camera);
    EXPECT_EQ(pexon::CameraManager::getInstance().getCamera(before[0]), nullptr);
}

TEST_F(PexonRig, GetCamerasCopiesAtMostTheCapacity)
{
    for (std::uint32_t location : {0x01100000u, 0x01200000u, 0x01300000u})
        plug(withRom(0x75, 0xAFF8, record("283R"), location));
    EXPECT_EQ(enumerate(2).size(), 2u);
    unsigned count = 9;
    EXPECT_TRUE(PexonCam_EnumCameras(&count, nullptr, 0));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(enumerate(8).size(), 3u);
}

TEST_F(PexonRig, TheFirstExtensionUnitDecidesWhetherADeviceIsProbed)
{
    SimPexonCamera::Options other = SimPexonCamera::arch0Camera();
    other.units = SimPexonCamera::ExtensionUnits::OtherGuidFirst;
    SimPexonCamera& skipped = plug(other);
    EXPECT_TRUE(enumerate().empty());
    EXPECT_EQ(skipped.transfers(), 0) << "another maker's unit first: never asked";

    bus->removeDevice(skipped.info().locationId);
    SimPexonCamera::Options none = SimPexonCamera::arch0Camera();
    none.units = SimPexonCamera::ExtensionUnits::None;
    plug(none);
    EXPECT_EQ(enumerate().size(), 1u) << "no extension unit at all: probed and identified";
}

TEST_F(PexonRig, UnlistedChipsAndUnknownRomsAreDropped)
{
    plug(withRom(0x42, 0xAFF8, record("283R"))); // not a chip of either layout
    EXPECT_TRUE(enumerate().empty());
    cameras.back()->setReg(0x101F, 0xAA); // an extended id nobody lists
    cameras.back()->setReg(0x80F0, 0x05);
    cameras.back()->setReg(0x80F1, 0x02);
    EXPECT_TRUE(enumerate().empty());
    cameras.back()->setReg(0x101F, 0x75);
    cameras.back()->setRom(0xAFF8, record("999R"));
    EXPECT_TRUE(enumerate().empty()) << "a ROM no row matches";
    cameras.back()->setRom(0xAFF8, record("283R"));
    cameras.back()->failRegisterRead(0x101F);
    EXPECT_TRUE(enumerate().empty()) << "an unreadable chip id";
}

struct ChipIdCase {
    std::uint8_t id101F, b0, b1, b3;
    std::optional<std::uint16_t> expected;
};

TEST_F(PexonRig, ChipIdFromTheOldRegisterOrTheExtendedPage)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    const ChipIdCase cases[] = {
        {0x75, 0, 0, 0, 0x75},           {0xAA, 0x86, 0x00, 0x00, 0x86},   {0xAA, 0x99, 0x00, 0x00, 0x99},
        {0xAA, 0x00, 0x02, 0x24, 0x200}, {0xAA, 0x01, 0x02, 0x23, 0x2201}, {0xAA, 0x04, 0x02, 0x24, 0x204},
        {0xAA, 0x00, 0x02, 0x23, {}},    {0xAA, 0x04, 0x03, 0x24, {}},     {0xAA, 0x87, 0x00, 0x00, {}},
    };
    for (const ChipIdCase& testCase : cases) {
        simulated.setReg(0x101F, testCase.id101F);
        simulated.setReg(0x80F0, testCase.b0);
        simulated.setReg(0x80F1, testCase.b1);
        simulated.setReg(0x80F3, testCase.b3);
        std::uint16_t id = 0;
        const bool found = camera.getChipID(id);
        EXPECT_EQ(found, testCase.expected.has_value()) << std::hex << int(testCase.b0);
        if (found && testCase.expected) {
            EXPECT_EQ(id, *testCase.expected);
        }
    }
}

TEST_F(PexonRig, RomRowsNeedTheirAddressCharactersAndAtLeastTheirRevision)
{
    struct Case {
        std::uint16_t address;
        QByteArray rom;
        std::optional<std::uint32_t> romIndex;
    };
    const Case cases[] = {
        {0x9FF8, record("225R", 3), 1},     {0x9FF8, record("225R", 2), {}}, // below the row's revision 3
        {0x9FF8, record("225R", 0xF0), {}},                                  // the revision compares as a signed byte
        {0xC7F8, record("232R", 5), 22},                                     // the first row that fits wins
        {0xAFF8, record("232R", 1), {}},                                     // the characters of another address
    };
    std::uint32_t location = 0x01100000;
    for (const Case& testCase : cases) {
        plug(withRom(0x75, testCase.address, testCase.rom, location += 0x00100000));
        const std::vector<scDevice_t> records = enumerate();
        ASSERT_EQ(records.size(), testCase.romIndex ? 1u : 0u) << testCase.rom.toStdString();
        if (testCase.romIndex) {
            EXPECT_EQ(pexon::CameraManager::getInstance().getCamera(records[0])->romInfo.romIndex, *testCase.romIndex);
        }
        unplug(*cameras.back());
    }
}

TEST_F(PexonRig, ChipsWithoutARomStringUseTheirKnownRecord)
{
    SimPexonCamera::Options options = SimPexonCamera::exactLengthCamera();
    options.romRecord = QByteArray(8, '\0');
    plug(options);
    pexon::Camera& camera = onlyCamera();
    EXPECT_EQ(camera.romInfo.romIndex, 40u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(camera.romVersion.data()), 8), QByteArray("204R0\x01"
                                                                                                 "FD",
                                                                                                 8));
}

struct Refinement {
    const char* name;
    std::uint16_t chipId;
    std::uint16_t romAddress;
    const char* rom;
    std::uint8_t straps;
    std::uint32_t romIndex;
    const char* record;
    std::uint8_t gpioOutputAfter; // register 0x1006 after identification
};

class VariantRefinement : public PexonRig, public ::testing::WithParamInterface<Refinement> {};

TEST_P(VariantRefinement, RegistersNameTheVariantOfASharedRom)
{
    const Refinement& expected = GetParam();
    SimPexonCamera& simulated = plug(withRom(expected.chipId, expected.romAddress, record(expected.rom)));
    if (expected.chipId == 0x89) simulated.setReg(0x101F, 0x89);
    simulated.setGpioStraps(expected.straps);
    pexon::Camera& camera = onlyCamera();
    EXPECT_EQ(camera.romInfo.romIndex, expected.romIndex);
    EXPECT_EQ(recordText(camera), expected.record);
    EXPECT_EQ(simulated.reg(0x1006), expected.gpioOutputAfter);
    EXPECT_EQ(simulated.writesTo(0x100A).size(), expected.rom[2] == '1' ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pexon, VariantRefinement,
    ::testing::Values(Refinement{"Rom271StrapBit3", 0x75, 0xBFF8, "271R", 0x08, 19, "271R1", 0x00},
                      Refinement{"Rom271OnChip70StrapBit4", 0x70, 0xBFF8, "271R", 0x10, 18, "270R0", 0x18},
                      Refinement{"Rom271OnChip70NoStrap", 0x70, 0xBFF8, "271R", 0x00, 18, "270R2", 0x08},
                      Refinement{"Rom271NoStrapKeepsBit4", 0x75, 0xBFF8, "271R", 0x00, 19, "271R2", 0x18},
                      Refinement{"Rom276BitsHold", 0x75, 0xBFF8, "276R", 0x00, 16, "276R1", 0x00},
                      Refinement{"Rom281StrapBit3", 0x75, 0xBFF8, "281R", 0x08, 21, "281R1", 0x00},
                      Refinement{"Rom281NoStrap", 0x75, 0xBFF8, "281R", 0x00, 21, "281R0", 0x08},
                      Refinement{"Rom288StrapBit5", 0x88, 0xAFF8, "288R", 0x20, 33, "288R1", 0x20},
                      Refinement{"Rom288NoStrap", 0x88, 0xAFF8, "288R", 0x00, 33, "288R0", 0x00},
                      Refinement{"Rom288OnChip89", 0x89, 0xAFF8, "288R", 0x00, 33, "289R0", 0x00}),
    [](const auto& info) { return std::string(info.param.name); });

// --- transfers and registers -----------------------------------------------------------------

TEST_F(PexonRig, ARegisterReadIsTwoTransfersAndAWriteIsOne)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.setReg(0x1234, 0x5A);
    simulated.clearLog();

    std::uint8_t value = 0;
    ASSERT_TRUE(camera.regRead(0x1234, value));
    EXPECT_EQ(value, 0x5A);
    ASSERT_TRUE(camera.regWrite(0x0233, 0x07));
    const auto requests = requestsTo(simulated, 1);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].requestType, 0x21);
    EXPECT_EQ(requests[0].request, 0x01);
    EXPECT_EQ(requests[0].data, QByteArray("\x34\x12\x00\xFF", 4));
    EXPECT_EQ(requests[1].requestType, 0xA1);
    EXPECT_EQ(requests[1].request, 0x81);
    EXPECT_EQ(requests[1].length, 4);
    EXPECT_EQ(requests[2].data, QByteArray("\x33\x02\x07\x00", 4));
    EXPECT_EQ(requests[2].index, 0x0300) << "unit 3 on the video-control interface";
    EXPECT_EQ(simulated.reg(0x0233), 0x07);
}

TEST_F(PexonRig, RegisterRunsStopAtTheFirstFailureAndRefuseBadArguments)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    const int transfers = simulated.transfers();
    EXPECT_FALSE(camera.regReads(0x2000, nullptr, 0)) << "null data is refused";
    std::uint8_t values[4] = {1, 2, 3, 4};
    EXPECT_TRUE(camera.regWrites(0x2000, values, 0));
    EXPECT_FALSE(camera.regWrites(0xFFFE, values, 4)) << "past the last register";
    EXPECT_EQ(simulated.transfers(), transfers);

    simulated.failRegisterWrite(0x2002);
    EXPECT_FALSE(camera.regWrites(0x2000, values, 4));
    EXPECT_EQ(simulated.reg(0x2000), 1);
    EXPECT_EQ(simulated.reg(0x2001), 2);
    EXPECT_EQ(simulated.reg(0x2003), 0) << "nothing after the failure";

    simulated.failRegisterRead(0x2001);
    std::uint8_t read[3] = {0, 0, 0};
    EXPECT_FALSE(camera.regReads(0x2000, read, 3));
    EXPECT_EQ(read[0], 1);

    EXPECT_TRUE(camera.regWriteMask(0x2003, 0xF0, 0xAB));
    EXPECT_EQ(simulated.reg(0x2003), 0xA0);
    simulated.failRegisterRead(0x2003);
    EXPECT_FALSE(camera.regWriteMask(0x2003, 0x0F, 0xFF));
    EXPECT_EQ(simulated.reg(0x2003), 0xA0) << "no write after a failed read";
}

TEST_F(PexonRig, RomReadsAskForEightBytesAndReturnThemFromOffsetThree)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.setRom(0x1234, QByteArray("ABCDEFGH"));
    simulated.clearLog();
    std::uint8_t bytes[8] = {};
    ASSERT_TRUE(camera.romRead(0x1234, bytes));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 8), QByteArray("ABCDEFGH"));
    const auto requests = requestsTo(simulated, 4);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].data, QByteArray("\x34\x12\x08", 3) + QByteArray(8, '\0'));
    EXPECT_FALSE(camera.romRead(0x1234, nullptr));
}

TEST_F(PexonRig, ACameraWithoutTransportFailsWithoutTouchingUsb)
{
    pexon::Camera detached;
    std::uint8_t value = 0;
    EXPECT_FALSE(detached.regRead(0x1000, value));
    EXPECT_FALSE(detached.isConnect());
    EXPECT_FALSE(detached.setAsicArchInfo());
}

TEST_F(PexonRig, RestartClearsTheRestartBitAndRestoresSavedRegisters)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::indirectSpiCamera());
    pexon::Camera& camera = onlyCamera();
    ASSERT_TRUE(camera.sectorEraseSF(0, 0x20)); // saves 0x1200 and 0x8001 and changes them
    EXPECT_EQ(simulated.reg(0x1200), 0x00);
    EXPECT_EQ(simulated.reg(0x8001), 0x83);

    ASSERT_TRUE(camera.restart());
    EXPECT_EQ(simulated.reg(0x1200), 0x5A);
    EXPECT_EQ(simulated.reg(0x8001), 0xC3);
    EXPECT_EQ(simulated.writesTo(0x8C00), std::vector<std::uint8_t>{0x00});
    EXPECT_FALSE(camera.saved1200Valid);
    EXPECT_FALSE(camera.saved8001Valid);
}

TEST_F(PexonRig, RestartOfTheOldestRomsSendsNothing)
{
    SimPexonCamera& simulated = plug(withRom(0x75, 0x9FF8, record("220R")));
    pexon::Camera& camera = onlyCamera();
    ASSERT_EQ(camera.romInfo.romIndex, 0u);
    simulated.clearLog();
    EXPECT_FALSE(camera.restart());
    EXPECT_EQ(simulated.uvc()->requests().size(), 0u);
}

struct StreamCase {
    const char* rom;
    std::uint16_t romAddress;
    std::uint16_t chipId;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> registers;
    bool streaming; // the flag starts false
};

TEST_F(PexonRig, StreamingIsReadFromTheRegisterOfTheRom)
{
    const StreamCase cases[] = {
        {"283R", 0xAFF8, 0x75, {{0x1101, 0x01}}, true},
        {"283R", 0xAFF8, 0x75, {{0x1101, 0x10}}, false},
        {"292R", 0x9FF8, 0x75, {{0x1101, 0x10}}, true},
        {"287R", 0xAFF8, 0x75, {{0x4891, 0x01}}, true},
        {"288R", 0xAFF8, 0x88, {{0xA302, 0x00}, {0xA312, 0x01}}, true},
        {"290R", 0xAFF8, 0x88, {{0xA302, 0x00}, {0xA312, 0x01}}, false},
        {"273R", 0xAFF8, 0x75, {{0x1101, 0x01}}, false}, // not listed: the flag stays
    };
    std::uint32_t location = 0x01100000;
    for (const StreamCase& testCase : cases) {
        SimPexonCamera& simulated =
            plug(withRom(testCase.chipId, testCase.romAddress, record(testCase.rom), location += 0x00100000));
        for (const auto& [address, value] : testCase.registers) simulated.setReg(address, value);
        pexon::Camera& camera = onlyCamera();
        bool streaming = false;
        EXPECT_TRUE(camera.checkStreamOn(streaming)) << testCase.rom;
        EXPECT_EQ(streaming, testCase.streaming) << testCase.rom;
        unplug(simulated);
    }
    SimPexonCamera& failing = plug(withRom(0x75, 0xAFF8, record("283R"), location += 0x00100000));
    pexon::Camera& camera = onlyCamera();
    failing.failRegisterRead(0x1101);
    bool streaming = false;
    EXPECT_FALSE(camera.checkStreamOn(streaming));
}

TEST_F(PexonRig, FlashClockSetUpByRom)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::exactLengthCamera());
    simulated.setStatusBlockFlag(true);
    pexon::Camera& camera = onlyCamera();
    simulated.clearLog();
    ASSERT_TRUE(camera.setControlSCK_SF());
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {{0x8045, 4},    {0x8E10, 4}, {0x8E18, 0x4C},
                                                                          {0x8E19, 0x44}, {0x0DDB, 0}, {0x0ABC, 1}};
    EXPECT_EQ(simulated.registerWrites(), expected);

    simulated.failRegisterWrite(0x8E10);
    simulated.clearLog();
    EXPECT_FALSE(camera.setControlSCK_SF());
    EXPECT_EQ(simulated.registerWrites().size(), 1u) << "a failed ROM write stops the rest";
}

TEST_F(PexonRig, SetInfoKeepsTheNameWhenTheNewOneIsTooLong)
{
    pexon::Camera camera;
    camera.setInfo("Webcam", 1, 2, 3);
    camera.setInfo(std::string(256, 'x').c_str(), 4, 5, 6);
    EXPECT_STREQ(camera.device.name, "Webcam");
    EXPECT_EQ(camera.device.vid, 4);
    EXPECT_EQ(camera.device.pid, 5);
    EXPECT_EQ(camera.device.locationID, 6u);
}

// --- sensor ----------------------------------------------------------------------------------

TEST_F(PexonRig, SensorPacketsCarryAddressAndDataAsLaidOut)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    const std::uint8_t data[3] = {0xA1, 0xA2, 0xA3};
    ASSERT_TRUE(camera.sensorWrite(0x6C, 0x3012, 2, data, 3));
    ASSERT_TRUE(camera.sensorWrite(0x6C, 0x3012, 2, data, 5)); // cut to 5 - 2 data bytes
    ASSERT_TRUE(camera.writeI2C64(0x6C, 0x30, 1, data, 3));
    const auto packets = simulated.sensorPackets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0], QByteArray("\x6C\x25\x30\x12\xA1\xA2\xA3\x00", 8));
    EXPECT_EQ(packets[1], QByteArray("\x6C\x25\x30\x12\xA1\xA2\xA3\x00", 8));
    EXPECT_EQ(packets[2], QByteArray("\x6C\x01\x04\x30\xA3\xA2\xA1", 7) + QByteArray(57, '\0'));

    simulated.setSensorAnswer(QByteArray("\x6C\x00\x03\x11\x22\x33", 6));
    std::uint8_t out[3] = {};
    ASSERT_TRUE(camera.readI2C64(0x6C, 0x30, 1, out, 3));
    EXPECT_EQ(out[0], 0x33) << "the chip hands the bytes back last first";
    EXPECT_EQ(out[2], 0x11);
    EXPECT_FALSE(camera.readI2C64(0x6C, 0x30, 1, out, 61));
}

TEST_F(PexonRig, RegisterI2cReturnsTheLastDataRegisters)
{
    SimPexonCamera& simulated = plug();
    pexon::Camera& camera = onlyCamera();
    simulated.setSensorAnswer(QByteArray("\x01\x02\x03\x04\x05", 5));
    std::uint8_t out[2] = {};
    ASSERT_TRUE(camera.i2cRead(0x42, 0x10, 1, out, 2));
    EXPECT_EQ(out[0], 0x04);
    EXPECT_EQ(out[1], 0x05);
    EXPECT_EQ(simulated.reg(0x10D1), 0x42);
    EXPECT_EQ(simulated.writesTo(0x10D7), (std::vector<std::uint8_t>{0x10, 0x10})) << "address, then the read";
    const std::uint8_t tooMany[6] = {};
    EXPECT_FALSE(camera.i2cWrite(0x42, 0x10, 1, tooMany, 5)) << "at most 5 bytes with the address";
    EXPECT_FALSE(camera.i2c2Read(0x42, out, 2)) << "chip 0x75 has no second master";
}

} // namespace
} // namespace pexontest
