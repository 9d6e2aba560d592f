#include "PexonImage.h"
#include "PexonRig.h"

#include "camera/chips/pexon/DataHelper.h"
#include "camera/chips/pexon/PexonCam.h"

#include <cstring>

namespace pexontest {
namespace {

using pexon::Camera;
using pexon::DataHelper;
using pexon::ParameterTableLocation;
using sim::SimPexonCamera;

std::optional<ParameterTableLocation> tableOf(const PexonImage& image)
{
    DataHelper view(image.data(), image.size());
    return view.parameterTable();
}

bool sameLocation(const std::optional<ParameterTableLocation>& found, const ParameterTableLocation& expected)
{
    return found && found->start == expected.start && found->length == expected.length &&
           found->crcBase == expected.crcBase && found->isCmnP == expected.isCmnP;
}

// --- the image view --------------------------------------------------------------------------

TEST(PexonImageView, ChipIdBootLoaderAndCfuBlockOfAnImage)
{
    struct Case {
        const char* text;
        std::uint16_t chipId;
    };
    for (const Case& testCase : {Case{"75", 0x75}, Case{"288", 0x88}, Case{"204", 0x204}, Case{"2161", 0x16},
                                 Case{"2201", 0x2201}, Case{"2g8", 0}, Case{"", 0}}) {
        PexonImage image;
        image.chipIdText(testCase.text);
        EXPECT_EQ(DataHelper(image.data(), image.size()).chipId, testCase.chipId) << testCase.text;
    }
    PexonImage image;
    image.chipIdText("75").bootLoader().cfuBlock(0x3000);
    const DataHelper view(image.data(), image.size());
    EXPECT_TRUE(view.hasBootLoader);
    EXPECT_EQ(view.bootOffset, 0x6000u);
    EXPECT_TRUE(view.hasCfu);

    PexonImage shortImage(0xFFFF);
    shortImage.chipIdText("75").bootLoader().cfuBlock(0);
    const DataHelper shortView(shortImage.data(), shortImage.size());
    EXPECT_EQ(shortView.chipId, 0);
    EXPECT_FALSE(shortView.hasBootLoader);
    EXPECT_FALSE(shortView.hasCfu) << "an image below 64 KiB is taken as it is";
    EXPECT_TRUE(sameLocation(tableOf(shortImage), {}));
}

TEST(PexonImageView, ReadsOutsideTheImageFail)
{
    PexonImage image;
    const DataHelper view(image.data(), image.size());
    std::uint8_t out[4] = {};
    EXPECT_TRUE(view.readFromFirmwareOrFlash(image.size() - 4, out, 4));
    EXPECT_FALSE(view.readFromFirmwareOrFlash(image.size() - 3, out, 4));
    EXPECT_FALSE(view.readFromFirmwareOrFlash(0xFFFFFFFE, out, 4));
    EXPECT_TRUE(DataHelper::checkStringIsHex("0aF9"));
    EXPECT_FALSE(DataHelper::checkStringIsHex(""));
    EXPECT_FALSE(DataHelper::checkStringIsHex("12 4"));
}

TEST(PexonParameterTable, LocatedByChipClass)
{
    struct Case {
        const char* name;
        PexonImage image;
        std::optional<ParameterTableLocation> expected;
    };
    PexonImage header64;
    header64.chipIdText("75").header64(0x8000, 0x400, 0x8400);
    PexonImage behindBootLoader;
    behindBootLoader.chipIdText("83").bootLoader().header64(0x9000, 0x300, 0x9300);
    PexonImage header32;
    header32.chipIdText("70").header32(0x58, 0x0F, 0x67);
    PexonImage cmnP0;
    cmnP0.chipIdText("288").header64(1, 2, 3).cmnP(0, 0xA000, 0xA010, 0x400, 0x1000, 0x1200, false);
    PexonImage cmnP1;
    cmnP1.chipIdText("288").cmnP(1, 0xA000, 0xA010, 0x400, 0x1000, 0x1200, true);
    PexonImage cmnP7;
    cmnP7.chipIdText("204").bootLoader().cmnP(7, 0xB000, 0xB000, 0x800, 0x7000, 0x7300, true);
    PexonImage noBlock;
    noBlock.chipIdText("288").header64(0x8000, 0x400, 0x8400).put(0x1200, QByteArray("XXXX"));
    noBlock.cmnP(0, 0, 0, 0, 0x1000, 0x1300, false).put(0x1300, QByteArray("Cmnp"));
    PexonImage sectionOutside;
    sectionOutside.chipIdText("288").put(0x160 + 31, QByteArray("\x00\x0F\xFF\xF8", 4));
    PexonImage tooFar;
    tooFar.chipIdText("75").header64(0x8000, 0x400, 0x200001);
    PexonImage unlisted;
    unlisted.chipIdText("42").header64(0x8000, 0x400, 0x8400);

    const Case cases[] = {
        {"fixed 0x16", PexonImage().chipIdText("2161"), ParameterTableLocation{0x5800, 0xF00, 0x6700, false}},
        {"fixed 0x32", PexonImage().chipIdText("32"), ParameterTableLocation{0xC000, 0xF00, 0xCF00, false}},
        {"header", header64, ParameterTableLocation{0x8000, 0x400, 0x8400, false}},
        {"header behind a boot loader", behindBootLoader, ParameterTableLocation{0x9000, 0x300, 0x9300, false}},
        {"short header", header32, ParameterTableLocation{0x5800, 0x6700, 0x6700, false}},
        {"CmnP version 0, 16-bit sections", cmnP0, ParameterTableLocation{0xA010, 0x400, 0xA3FE, true}},
        {"CmnP version 1, 32-bit sections", cmnP1, ParameterTableLocation{0xA010, 0x400, 0xA3FE, true}},
        {"CmnP version 7 behind a boot loader", cmnP7, ParameterTableLocation{0xB000, 0x800, 0xB7FE, true}},
        {"no CmnP block: the header", noBlock, ParameterTableLocation{0x8000, 0x400, 0x8400, false}},
        {"section table outside the image", sectionOutside, std::nullopt},
        {"field beyond 2 MiB", tooFar, std::nullopt},
        {"unlisted chip", unlisted, ParameterTableLocation{}},
    };
    for (const Case& testCase : cases) {
        const auto found = tableOf(testCase.image);
        if (testCase.expected) {
            EXPECT_TRUE(sameLocation(found, *testCase.expected)) << testCase.name;
        } else {
            EXPECT_FALSE(found) << testCase.name;
        }
    }
    DataHelper view(cmnP1.data(), cmnP1.size());
    ASSERT_TRUE(view.parameterTable());
    EXPECT_EQ(view.tableBase, 0xA000u);
}

TEST(PexonParameterTable, CrcIsModbusStoredHighByteFirst)
{
    EXPECT_EQ(Camera::checkCRC(reinterpret_cast<const std::uint8_t*>("abc"), 3), 0x5749);
    EXPECT_EQ(Camera::checkCRC(nullptr, 0), 0xFFFF);
}

// --- descriptor slots ------------------------------------------------------------------------

TEST(PexonDescriptorSlots, StringSlotsReadTheirCharactersAndRefuseImpossibleLengths)
{
    PexonImage image;
    image.chipIdText("75").header64(0x8000, 0x400, 0x8400).stringSlot(0x8040, "Webcam");
    image.put(0x8006, QByteArray("\x11\x22\x33\x44\x55\x66", 6));
    Camera detached;
    char out[64] = {};
    const auto read = [&](int slot, std::uint32_t outLength) {
        std::memset(out, '#', sizeof out);
        return detached.getDevDescriptBuf(slot, image.data(), image.size(), 0x8000, out, outLength, false);
    };
    ASSERT_TRUE(read(pexon::PARAM_STRING2, 64));
    EXPECT_EQ(std::string(out, 7), "Webcam#") << "no terminating NUL";
    EXPECT_FALSE(read(pexon::PARAM_STRING2, 5)) << "six characters do not fit five";
    ASSERT_TRUE(read(pexon::PARAM_IDS, 64));
    EXPECT_EQ(std::string(out, 5), "\x11\x22\x33\x44#");
    ASSERT_TRUE(read(pexon::PARAM_RAW2, 1));
    EXPECT_EQ(std::string(out, 2), "\x55#");
    EXPECT_FALSE(read(pexon::PARAM_IDS, 0));

    struct Length {
        std::uint8_t bLength;
        bool succeeds;
    };
    for (const Length testCase : {Length{2, true}, Length{3, true}, Length{1, true}, Length{0, false}, Length{64, true},
                                  Length{66, false}, Length{0xFF, false}}) {
        image.put(0x8040, QByteArray(1, static_cast<char>(testCase.bLength)));
        EXPECT_EQ(read(pexon::PARAM_STRING2, 64), testCase.succeeds) << int(testCase.bLength);
    }
    image.stringSlot(0x8000, "Base");
    ASSERT_TRUE(read(9, 64));
    EXPECT_EQ(std::string(out, 4), "Base") << "a slot beyond 6 reads the table start";
}

TEST(PexonDescriptorSlots, WritingCutsTextsAndFillsTheRestOfTheSlot)
{
    QByteArray buffer(0x400, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
    const std::string longText(40, 'x');
    ASSERT_TRUE(
        Camera::setDevDescriptBuf(pexon::PARAM_STRING3, bytes, 0x8000, 0x400, 0x8000, longText.data(), 40, false));
    EXPECT_EQ(static_cast<std::uint8_t>(buffer[0x140]), 64);
    EXPECT_EQ(buffer[0x141], 0x03);
    EXPECT_EQ(buffer[0x140 + 2 + 2 * 30], 'x');
    EXPECT_EQ(buffer[0x140 + 3 + 2 * 30], '\0');
    EXPECT_EQ(buffer.mid(0x180, 2), QByteArray(2, '\0')) << "nothing beyond the slot";

    ASSERT_TRUE(Camera::setDevDescriptBuf(pexon::PARAM_STRING6, bytes, 0x8000, 0x400, 0x8000, "AB", 2, true));
    EXPECT_EQ(buffer.mid(0x84, 6), QByteArray("\x06\x03"
                                              "A\0B\0",
                                              6));
    EXPECT_EQ(buffer.mid(0x8A, 58), QByteArray(58, '\xFF'));

    const std::uint8_t ids[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(Camera::setDevDescriptBuf(pexon::PARAM_IDS, bytes, 0x8000, 0x400, 0x8000, ids, 6, false));
    EXPECT_EQ(buffer.mid(6, 5), QByteArray("\x01\x02\x03\x04\x00", 5));
    EXPECT_FALSE(Camera::setDevDescriptBuf(pexon::PARAM_RAW2, bytes, 0x8000, 0x400, 0x8000, ids, 2, false));
    EXPECT_FALSE(Camera::setDevDescriptBuf(pexon::PARAM_STRING3, bytes, 0x8000, 0x100, 0x8000, "A", 1, false))
        << "a slot outside the buffer";
}

TEST_F(PexonRig, DescriptorsReadFromAnImageNeedNoCamera)
{
    PexonImage image;
    image.chipIdText("288").cmnP(1, 0xA000, 0xA000, 0x400, 0x1000, 0x1200, true).stringSlot(0xA004, "Pexon");
    scDevice_t nobody;
    char out[32] = {};
    ASSERT_TRUE(PexonCam_GetDevDescriptor(nobody, pexon::PARAM_STRING2, out, 32, image.data(), image.size()));
    EXPECT_EQ(std::string(out, 5), "Pexon");
    EXPECT_FALSE(PexonCam_GetDevDescriptor(nobody, pexon::PARAM_STRING2, out, 32, nullptr, 0))
        << "without an image the record must name a camera";
}

// --- the rewrite in the flash ----------------------------------------------------------------

std::uint16_t crcOf(const QByteArray& bytes)
{
    return Camera::checkCRC(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::uint32_t>(bytes.size()));
}

QByteArray be16(std::uint16_t value)
{
    return QByteArray(1, static_cast<char>(value >> 8)) + QByteArray(1, static_cast<char>(value & 0xFF));
}

class DescriptorRewrite : public PexonRig {
protected:
    // A camera whose flash holds `image`.
    SimPexonCamera& cameraHolding(SimPexonCamera::Options options, const PexonImage& image)
    {
        SimPexonCamera& simulated = plug(std::move(options));
        simulated.flash().load(0, image.bytes());
        return simulated;
    }
};

TEST_F(DescriptorRewrite, ClassicTableInOneSectorGetsItsSlotsAndCrc)
{
    PexonImage image;
    image.chipIdText("75").header64(0x8100, 0x300, 0x8400).stringSlot(0x8140, "OldName");
    SimPexonCamera& simulated = cameraHolding(SimPexonCamera::arch0Camera(), image);
    Camera& camera = onlyCamera();
    simulated.clearLog();

    pexon::scDevDescriptor_t descriptor;
    descriptor.str2 = "NewCam";
    descriptor.str2Len = 6;
    const std::uint8_t ids[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    descriptor.ids = ids;
    descriptor.idsLen = 4;
    descriptor.str3 = "";
    descriptor.str3Len = 0; // left as it is
    ASSERT_TRUE(camera.setDevDescriptor(&descriptor, nullptr, 0));

    QByteArray expected = image.bytes();
    expected.replace(0x8106, 4, QByteArray("\xA1\xA2\xA3\xA4", 4));
    expected.replace(0x8140, 64, PexonImage().stringSlot(0, "NewCam").bytes().left(64));
    expected.replace(0x8400 + 20, 2, be16(crcOf(expected.mid(0x8100, 0x300))));
    EXPECT_EQ(simulated.flash().read(0, 0x10000), expected) << "only the patched bytes changed";
    ASSERT_EQ(simulated.flash().erases().size(), 1u);
    EXPECT_EQ(simulated.flash().erases()[0].address, 0x8000u);

    char out[32] = {};
    scDevice_t record = enumerate().at(0);
    ASSERT_TRUE(PexonCam_GetDevDescriptor(record, pexon::PARAM_STRING2, out, 32, nullptr, 0));
    EXPECT_EQ(std::string(out, 6), "NewCam");
}

TEST_F(DescriptorRewrite, ACrcInAnotherSectorIsRewrittenToo)
{
    PexonImage image;
    image.chipIdText("2161"); // chip 0x16: table 0x5800 + 0xF00, CRC base 0x6700
    SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
    options.chipId = 0x16;
    SimPexonCamera& simulated = cameraHolding(options, image);
    Camera& camera = onlyCamera();

    pexon::scDevDescriptor_t descriptor;
    descriptor.str4 = "Serial42";
    descriptor.str4Len = 8;
    ASSERT_TRUE(camera.setDevDescriptor(&descriptor, nullptr, 0));
    QByteArray expected = image.bytes();
    expected.replace(0x5900, 64, PexonImage().stringSlot(0, "Serial42").bytes().left(64));
    expected.replace(0x6714, 2, be16(crcOf(expected.mid(0x5800, 0xF00))));
    EXPECT_EQ(simulated.flash().read(0, 0x10000), expected);
    std::vector<std::uint32_t> erased;
    for (const auto& erase : simulated.flash().erases()) erased.push_back(erase.address);
    EXPECT_EQ(erased, (std::vector<std::uint32_t>{0x5000, 0x6000}));
}

TEST_F(DescriptorRewrite, CmnPTableFromAnImageIsWrittenWithItsOwnCrc)
{
    PexonImage image;
    image.chipIdText("288").cmnP(0, 0x9800, 0x9800, 0x400, 0x1000, 0x1200, false);
    SimPexonCamera& simulated = plug(SimPexonCamera::arch1Camera());
    Camera& camera = onlyCamera();

    pexon::scDevDescriptor_t descriptor;
    descriptor.str6 = "Maker";
    descriptor.str6Len = 5;
    ASSERT_TRUE(camera.setDevDescriptor(&descriptor, image.data(), image.size()));
    QByteArray table = image.bytes().mid(0x9800, 0x400);
    table.replace(0x84, 64, PexonImage().stringSlot(0, "Maker").bytes().left(64));
    table.replace(0x3FE, 2, be16(crcOf(table.left(0x300))));
    EXPECT_EQ(simulated.flash().read(0x9800, 0x400), table);
    EXPECT_EQ(simulated.flash().read(0x9000, 0x800), image.bytes().mid(0x9000, 0x800))
        << "the rest of the sector is the image's";
    EXPECT_EQ(simulated.flash().read(0, 16), QByteArray(16, '\xFF')) << "nothing outside the table's sector";
}

TEST_F(DescriptorRewrite, NothingIsWrittenWhenTheFlashStaysProtectedOrNotBlank)
{
    PexonImage image;
    image.chipIdText("75").header64(0x8100, 0x300, 0x8400);
    SimPexonCamera& simulated = cameraHolding(SimPexonCamera::arch0Camera(), image);
    Camera& camera = onlyCamera();
    pexon::scDevDescriptor_t descriptor;
    descriptor.str2 = "NewCam";
    descriptor.str2Len = 6;

    EXPECT_FALSE(camera.setDevDescriptor(nullptr, nullptr, 0));
    simulated.flash().setStuckStatusBits(0x0C);
    EXPECT_FALSE(camera.setDevDescriptor(&descriptor, nullptr, 0)) << "the protection cannot be lifted";
    EXPECT_EQ(simulated.flash().read(0, 0x10000), image.bytes());

    // An erase command the flash does not know: the sector still holds the old table, and the
    // blank check stops the rewrite before anything is written.
    simulated.flash().setStuckStatusBits(0);
    simulated.clearLog();
    ASSERT_TRUE(camera.setSectorSize(4096, 0x21));
    EXPECT_FALSE(camera.setDevDescriptor(&descriptor, nullptr, 0));
    EXPECT_EQ(simulated.flash().read(0, 0x10000), image.bytes());
    EXPECT_EQ(simulated.flash().pagePrograms(), 0);
}

// --- version -------------------------------------------------------------------------------

TEST_F(PexonRig, VersionFieldsAreReadFromTheChipsAddresses)
{
    SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
    options.chipId = 0x15;
    SimPexonCamera& simulated = plug(options);
    simulated.flash().load(0x01F3, QByteArray("AAAAA"));
    simulated.flash().load(0x3E00, QByteArray("CCCCCCCCCCBBBBBBBBBB") + QByteArray("DDDDDDDDDD"));
    Camera& camera = onlyCamera();
    simulated.clearLog();
    std::uint8_t out[40];
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(camera.getVersion(nullptr, 0, out, 20));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 21), "AAAAABBBBBBBBBBCCCCC#");
    std::vector<std::uint16_t> readAddresses;
    for (const auto& request : requestsTo(simulated, 3))
        if (request.requestType == 0x21)
            readAddresses.push_back(static_cast<std::uint8_t>(request.data[0]) |
                                    (static_cast<std::uint8_t>(request.data[1]) << 8));
    EXPECT_EQ(readAddresses, (std::vector<std::uint16_t>{0x01F3, 0x3E0A, 0x3E12, 0x3E00, 0x3E08, 0x3E14, 0x3E1C}))
        << "A, then B, C and D in eight-byte reads";
}

TEST_F(PexonRig, VersionOfAnImageUsesTheChipItNames)
{
    plug();
    Camera& camera = onlyCamera();
    PexonImage image;
    image.chipIdText("83").put(0x200A, QByteArray("aaaaa")).put(0x2012, QByteArray("bbbbbbbbbb"));
    image.put(0x2000, QByteArray("cccccccccc")).put(0x201C, QByteArray("dddddddddd"));
    std::uint8_t out[35] = {};
    ASSERT_TRUE(camera.getVersion(image.data(), image.size(), out, 35));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 35), "aaaaabbbbbbbbbbccccccccccdddddddddd");

    EXPECT_FALSE(camera.getVersion(image.data(), 0x2020, out, 35)) << "an image too short for the fields";
    image.chipIdText("42");
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(camera.getVersion(image.data(), image.size(), out, 35));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 35), QByteArray(35, '\0')) << "an unlisted chip";
}

TEST_F(PexonRig, VersionDependsOnTheRomRevisionForSomeChips)
{
    SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
    options.chipId = 0x32;
    options.romRecord = QByteArray(
        "283R0\x03"
        "FD",
        8);
    plug(options);
    Camera& camera = onlyCamera();
    std::uint8_t out[35] = {};
    EXPECT_FALSE(camera.getVersion(nullptr, 0, out, 35)) << "chip 0x32 knows revisions 1 and 2 only";

    std::uint32_t address = 0;
    EXPECT_TRUE(Camera::getVersionBufAddr(camera.romVersion.data(), 0x67, address));
    EXPECT_EQ(address, 0u) << "no version block";
    EXPECT_FALSE(Camera::getVersionBufAddr(camera.romVersion.data(), 0x31, address));
    const std::uint8_t revision2[8] = {'2', '8', '3', 'R', '0', 2, 'F', 'D'};
    EXPECT_TRUE(Camera::getVersionBufAddr(revision2, 0x31, address));
    EXPECT_EQ(address, 0x7E00u);
    EXPECT_TRUE(Camera::getVersionBufAddr(revision2, 0x88, address));
    EXPECT_EQ(address, 0x2000u);
}

} // namespace
} // namespace pexontest
