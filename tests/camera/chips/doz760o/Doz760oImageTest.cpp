// Firmware images, section lists, the RAM boot code files and the reordering that blanks the first
// 64 KiB of flash first and writes them last.
#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "platform/core/ServiceSettings.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include <map>

namespace doz760otest {
namespace {

using ::testing::ElementsAre;
namespace d = doz760o;

class Doz760oImageTest : public Doz760oRig {};

const std::uint8_t* bytesOf(const QByteArray& image)
{
    return reinterpret_cast<const std::uint8_t*>(image.constData());
}

std::uint32_t lengthOf(const QByteArray& image)
{
    return static_cast<std::uint32_t>(image.size());
}

QByteArray dataOf(const d::ficSectionInfo_t& section)
{
    return QByteArray(reinterpret_cast<const char*>(section.data.data()), static_cast<qsizetype>(section.size()));
}

// A list as "address:size:kind" rows, with "v" for a section that is read back.
std::vector<std::string> rowsOf(const d::ficUpgradeInfo_t& list)
{
    std::vector<std::string> rows;
    for (std::uint32_t index = 0; index < list.count; ++index) {
        const d::ficSectionInfo_t& section = list.sections[index];
        char row[64];
        std::snprintf(row, sizeof row, "%X:%X:%u%s", section.address, section.size(), section.kind,
                      section.verify ? "v" : "");
        rows.emplace_back(row);
    }
    return rows;
}

void putLe32(QByteArray& image, int offset, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index) image[offset + index] = static_cast<char>(value >> (8 * index));
}

std::vector<ImageSection> sectionsAt(std::initializer_list<std::uint32_t> addresses, std::uint32_t size)
{
    std::vector<ImageSection> sections;
    std::uint32_t seed = 1;
    for (std::uint32_t address : addresses) sections.push_back({address, pattern(size, seed++)});
    return sections;
}

TEST_F(Doz760oImageTest, BothFormatsAreRecognisedWithinTheirLimits)
{
    const QByteArray twoSections = imagePlus(0x7600, 0x0102, sectionsAt({0, 0x20000}, 256));
    QByteArray headerOnly = imagePlus(0x760, 7, {});
    headerOnly.truncate(24);
    QByteArray noNul = twoSections;
    noNul[6] = 'X';
    QByteArray wrongSignature = rawImage(0x14400, 3);
    wrongSignature[11] = 0x42;
    struct Case {
        const char* what;
        QByteArray image;
        bool recognised;
        std::uint32_t chip;
        std::uint32_t version;
    };
    const Case cases[] = {
        {"IMAGE+ with chip field 0x7600", twoSections, true, 0x760, 0x0102},
        {"IMAGE+ with chip field 0x760", imagePlus(0x760, 9, sectionsAt({0}, 16)), true, 0x760, 9},
        {"IMAGE+ with chip field 0x1760", imagePlus(0x1760, 9, sectionsAt({0}, 16)), true, 0x176, 9},
        {"IMAGE+ with chip field 0x1000", imagePlus(0x1000, 9, sectionsAt({0}, 16)), true, 0x100, 9},
        {"IMAGE+ header of 24 bytes", headerOnly, true, 0x760, 7},
        {"IMAGE+ header of 23 bytes", headerOnly.left(23), false, 0, 0},
        {"IMAGE+ without its NUL", noNul, false, 0, 0},
        {"raw image of 82944 bytes", rawImage(0x14400, 0x0305), true, 0x761, 0x0305},
        {"raw image of 82943 bytes", rawImage(0x143FF, 0x0305), false, 0, 0},
        {"raw image with block 01 00 0000", rawImage(0x20000, 0x0001, 0x01, 0x00, 0x0000), true, 0x761, 1},
        {"raw block without its mark", rawImage(0x14400, 3, 0x02), false, 0, 0},
        {"raw block second byte 0x9A", rawImage(0x14400, 3, 0x01, 0x9A), false, 0, 0},
        {"raw block value 0x401", rawImage(0x14400, 3, 0x01, 0x99, 0x0401), false, 0, 0},
        {"raw signature with one byte off", wrongSignature, false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
        {"neither", pattern(0x20000, 5), false, 0, 0},
    };
    for (const Case& c : cases) {
        d::ficFirmwareInfo_t info{0xAAAA, 0xBBBB};
        const int result = d::Fic_Firmware_InfoGet(bytesOf(c.image), lengthOf(c.image), &info);
        EXPECT_EQ(result, c.recognised ? 0 : -2) << c.what;
        std::uint32_t chip = 0;
        std::uint32_t version = 0;
        EXPECT_EQ(d::DOZ760o_FW_ChipId_Get(bytesOf(c.image), lengthOf(c.image), &chip), c.recognised) << c.what;
        EXPECT_EQ(d::DOZ760o_FW_Version_Get(bytesOf(c.image), lengthOf(c.image), &version), c.recognised) << c.what;
        if (c.recognised) {
            EXPECT_EQ(info.chipId, c.chip) << c.what;
            EXPECT_EQ(info.version, c.version) << c.what;
            EXPECT_EQ(chip, c.chip) << c.what;
            EXPECT_EQ(version, c.version) << c.what;
            // The out value may be absent.
            EXPECT_TRUE(d::DOZ760o_FW_Version_Get(bytesOf(c.image), lengthOf(c.image), nullptr)) << c.what;
        }
    }
    EXPECT_EQ(d::Fic_Firmware_InfoGet(nullptr, 100, nullptr), -2);
}

TEST_F(Doz760oImageTest, ImageFilesAreReadWholeOrRefusedWithTheReason)
{
    const QByteArray image = imagePlus(0x7630, 0x21, sectionsAt({0}, 100));
    std::vector<std::uint8_t> buffer;
    std::uint32_t length = 0;
    ASSERT_TRUE(d::openCurrentFile(qPrintable(file(image)), &buffer, &length));
    EXPECT_EQ(length, lengthOf(image));
    ASSERT_EQ(buffer.size(), image.size() + 2u);
    EXPECT_EQ(buffer[length], 0);
    EXPECT_EQ(buffer[length + 1], 0);
    d::ficFirmwareInfo_t info;
    EXPECT_TRUE(d::Fic_Firmware_Info_Get(qPrintable(file(image)), &info));
    EXPECT_EQ(info.chipId, 0x763u);

    const QString missing = folder.filePath(QStringLiteral("missing.bin"));
    EXPECT_FALSE(d::Fic_Firmware_Info_Get(qPrintable(missing), &info));
    EXPECT_THAT(linesOf(d::Doz760oLogChannel::Failure), ElementsAre("error opening file: No such file or directory\n"));
    EXPECT_FALSE(d::openCurrentFile(qPrintable(file(QByteArray())), &buffer, &length));
    EXPECT_FALSE(d::openCurrentFile(qPrintable(folder.path()), &buffer, &length));
    EXPECT_EQ(logged("not a regular file"), 1);
    EXPECT_FALSE(d::Fic_Firmware_Info_Get(qPrintable(file(pattern(4096, 1))), &info));
    EXPECT_EQ(logged("not a firmware image of either format"), 1);
    EXPECT_FALSE(d::openCurrentFile(nullptr, &buffer, &length));
}

TEST_F(Doz760oImageTest, CheckWordIsTheComplementedSumOfTheWordsAfterTheHeaderStart)
{
    QByteArray image = imagePlus(0x7600, 1, sectionsAt({0}, 40));
    auto* raw = reinterpret_cast<std::uint8_t*>(image.data());
    const std::uint32_t words = (lengthOf(image) - 12) / 4;
    std::uint32_t sum = 0;
    for (std::uint32_t index = 0; index < words; ++index) {
        sum += static_cast<std::uint32_t>(raw[12 + 4 * index]) | (raw[13 + 4 * index] << 8) |
               (raw[14 + 4 * index] << 16) | (static_cast<std::uint32_t>(raw[15 + 4 * index]) << 24);
    }
    image[8] = image[9] = image[10] = image[11] = 0;
    ASSERT_TRUE(d::Fic_Firmware_CheckSet(raw, lengthOf(image)));
    EXPECT_EQ(static_cast<std::uint32_t>(raw[8] | (raw[9] << 8) | (raw[10] << 16)) |
                  (static_cast<std::uint32_t>(raw[11]) << 24),
              ~sum);
    EXPECT_FALSE(d::Fic_Firmware_CheckSet(raw, 11));
}

TEST_F(Doz760oImageTest, SectionListsAreBuiltOnlyFromImagesThatHoldTogether)
{
    const auto sixteen = sectionsAt({0x00000, 0x10000, 0x20000, 0x30000, 0x40000, 0x50000, 0x60000, 0x70000, 0x80000,
                                     0x90000, 0xA0000, 0xB0000, 0xC0000, 0xD0000, 0xE0000, 0xF0000},
                                    32);
    auto seventeen = sixteen;
    seventeen.push_back({0x100000, pattern(32, 99)});
    QByteArray tablePastTheFile = imagePlus(0x7600, 1, sectionsAt({0}, 8));
    putLe32(tablePastTheFile, 20, 3); // three rows claimed, the file ends inside the second
    QByteArray countOfAllOnes = imagePlus(0x7600, 1, sectionsAt({0}, 8));
    putLe32(countOfAllOnes, 20, 0xFFFFFFFF);
    QByteArray sectionPastTheFile = imagePlus(0x7600, 1, sectionsAt({0, 0x10000}, 64));
    putLe32(sectionPastTheFile, 60 + 12 + 8, 65); // one byte too long
    QByteArray offsetWrapping = imagePlus(0x7600, 1, sectionsAt({0}, 64));
    putLe32(offsetWrapping, 60 + 4, 0xFFFFFFF0);
    QByteArray emptySection = imagePlus(0x7600, 1, sectionsAt({0, 0x10000}, 64));
    putLe32(emptySection, 60 + 12 + 8, 0);
    QByteArray pastTheAddressSpace = imagePlus(0x7600, 1, {{0xFFFFFFC0, pattern(65, 1)}});
    struct Case {
        const char* what;
        QByteArray image;
        std::uint32_t sectionsBefore; // already in the list (boot code)
        bool built;
        const char* logLine;
    };
    const Case cases[] = {
        {"two sections", imagePlus(0x7600, 1, sectionsAt({0, 0x20000}, 300)), 0, true, nullptr},
        {"raw image", rawImage(0x14400, 1), 0, true, nullptr},
        {"sixteen sections", imagePlus(0x7600, 1, sixteen), 0, true, nullptr},
        {"seventeen sections", imagePlus(0x7600, 1, seventeen), 0, false, "do not fit"},
        {"sixteen sections after boot code", imagePlus(0x7600, 1, sixteen), 1, false, "do not fit"},
        {"table past the file", tablePastTheFile, 0, false, "past the"},
        {"section count of all ones", countOfAllOnes, 0, false, "do not fit"},
        {"section one byte past the file", sectionPastTheFile, 0, false, "lies outside"},
        {"section offset wrapping round", offsetWrapping, 0, false, "lies outside"},
        {"empty section", emptySection, 0, false, "is empty"},
        {"no sections", imagePlus(0x7600, 1, {}), 0, false, "table is empty"},
        {"overlapping sections", imagePlus(0x7600, 1, sectionsAt({0x1000, 0x1100}, 0x200)), 0, false, "overlap"},
        {"section past the address space", pastTheAddressSpace, 0, false, "address space"},
        {"not an image", pattern(4096, 2), 0, false, "either format"},
    };
    for (const Case& c : cases) {
        d::ficUpgradeInfo_t list;
        list.verify = true;
        for (std::uint32_t index = 0; index < c.sectionsBefore; ++index) {
            d::appendSection(&list, {0, std::vector<std::uint8_t>(1024, 0x11), d::section::kBootCode, false});
        }
        const int before = c.logLine != nullptr ? logged(c.logLine) : 0;
        EXPECT_EQ(d::FicFwAppendImageSections(&list, bytesOf(c.image), lengthOf(c.image)), c.built) << c.what;
        if (!c.built) {
            EXPECT_EQ(list.count, c.sectionsBefore) << c.what;
            EXPECT_EQ(logged(c.logLine), before + 1) << c.what;
        }
    }
}

TEST_F(Doz760oImageTest, SectionsCopyTheirBytesFromTheFile)
{
    const auto sections = sectionsAt({0x20000, 0}, 300);
    const QByteArray image = imagePlus(0x7600, 1, sections);
    d::ficUpgradeInfo_t list;
    list.verify = true;
    ASSERT_TRUE(d::FicFwReadToMen(&list, qPrintable(file(image)), 0x760, false));
    EXPECT_THAT(rowsOf(list), ElementsAre("20000:12C:2v", "0:12C:2v"));
    EXPECT_EQ(dataOf(list.sections[0]), sections[0].bytes);
    EXPECT_EQ(dataOf(list.sections[1]), sections[1].bytes);

    const QByteArray raw = rawImage(0x14400, 7);
    d::ficUpgradeInfo_t rawList;
    ASSERT_TRUE(d::FicFwReadToMen(&rawList, qPrintable(file(raw)), 0x761, false));
    EXPECT_THAT(rowsOf(rawList), ElementsAre("0:14400:2"));
    EXPECT_EQ(dataOf(rawList.sections[0]), raw);

    d::FicFwMemRelease(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_TRUE(list.sections[0].data.empty());
}

TEST_F(Doz760oImageTest, BootModePutsThePaddedBootCodeFirst)
{
    struct Case {
        std::uint32_t chip;
        std::uint32_t padded;
    };
    const Case cases[] = {{0x176, 8192}, {0x760, 9216}, {0x761, 9216}, {0x763, 14336}};
    for (const Case& c : cases) {
        const QByteArray image = imagePlus(c.chip << 4, 1, sectionsAt({0}, 128));
        d::ficUpgradeInfo_t list;
        ASSERT_TRUE(d::FicFwReadToMen(&list, qPrintable(file(image)), c.chip, true)) << c.chip;
        ASSERT_EQ(list.count, 2u);
        const d::ficSectionInfo_t& boot = list.sections[0];
        EXPECT_EQ(boot.size(), c.padded) << c.chip;
        EXPECT_EQ(boot.kind, d::section::kBootCode);
        EXPECT_EQ(boot.address, 0u);
        EXPECT_FALSE(boot.verify);
        const QByteArray code = syntheticBootCode(c.chip);
        EXPECT_EQ(dataOf(boot).left(code.size()), code) << c.chip;
        EXPECT_EQ(dataOf(boot).mid(code.size()), QByteArray(c.padded - code.size(), '\0')) << c.chip;
    }
    EXPECT_EQ(d::bootCodeSectionSize(1024), 1024u);
    EXPECT_EQ(d::bootCodeSectionSize(1025), 2048u);

    // A chip without boot code, and an image that fails after the boot code went in: nothing stays.
    const QByteArray image = imagePlus(0x7600, 1, sectionsAt({0}, 128));
    d::ficUpgradeInfo_t list;
    EXPECT_FALSE(d::FicFwReadToMen(&list, qPrintable(file(image)), 0x762, true));
    EXPECT_FALSE(d::FicFwReadToMen(&list, qPrintable(file(pattern(512, 4))), 0x760, true));
    EXPECT_EQ(list.count, 0u);
    EXPECT_TRUE(list.sections[0].data.empty());
    // What is written must be for the chip that was checked, whatever the file holds by then.
    EXPECT_FALSE(d::FicFwReadToMen(&list, qPrintable(file(image)), 0x763, true));
    EXPECT_EQ(logged("it is for chip 0x760, not 0x763"), 1);
    EXPECT_EQ(list.count, 0u);
}

TEST_F(Doz760oImageTest, BootCodeComesOnlyFromARightSizedFileInTheConfiguredFolder)
{
    const QByteArray image = imagePlus(0x7630, 1, sectionsAt({0}, 128));
    d::ficUpgradeInfo_t list;

    bootCodeFolderWithout(0x763);
    EXPECT_FALSE(d::FicFwReadToMen(&list, qPrintable(file(image)), 0x763, true));
    EXPECT_EQ(logged("missing file " + QDir(bootCodeFolder).filePath("au8Fic763xBoot.bin").toStdString()), 1);

    QFile wrongSize(QDir(bootCodeFolder).filePath(QStringLiteral("au8Fic763xBoot.bin")));
    ASSERT_TRUE(wrongSize.open(QIODevice::WriteOnly));
    wrongSize.write(syntheticBootCode(0x763).left(13877));
    wrongSize.close();
    EXPECT_FALSE(d::FicFwReadToMen(&list, qPrintable(file(image)), 0x763, true));
    EXPECT_EQ(logged("holds 13877 bytes, not 13878"), 1);

    platform::ServiceSettings::instance().setValuesForTesting({});
    EXPECT_FALSE(d::FicFwReadToMen(&list, qPrintable(file(imagePlus(0x7600, 1, sectionsAt({0}, 128)))), 0x760, true));
    EXPECT_EQ(logged("au8Doz760oBoot.bin is needed, but doz760oBootCodeFolder is not set"), 1);
    EXPECT_EQ(list.count, 0u);
}

TEST_F(Doz760oImageTest, ListingLoadsBootCodeOnlyForTheTwoChipsThatTakeItThen)
{
    for (std::uint32_t chip : {0x176u, 0x760u}) {
        d::ficUpgradeInfo_t list;
        d::appendSection(&list, {0x40000, std::vector<std::uint8_t>(16, 1), d::section::kFlash, true});
        EXPECT_EQ(d::FicUsbBootCfgFileToSection(&list, chip), 0) << chip;
        EXPECT_EQ(list.count, 1u);
        EXPECT_EQ(list.sections[0].kind, d::section::kBootCode);
    }
    for (std::uint32_t chip : {0x761u, 0x763u, 0x762u}) {
        d::ficUpgradeInfo_t list;
        EXPECT_EQ(d::FicUsbBootCfgFileToSection(&list, chip), -1) << chip;
        EXPECT_EQ(list.count, 0u);
    }
}

TEST_F(Doz760oImageTest, ReorderingBlanksTheFirst64KiBFirstAndWritesThemLast)
{
    struct Case {
        const char* what;
        bool bootCode;
        std::vector<ImageSection> sections;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"one 200 KiB section at 0", false, sectionsAt({0}, 200 * 1024), {"0:10000:2", "10000:22000:2v", "0:10000:2v"}},
        {"an address-0 section of exactly 64 KiB", false, sectionsAt({0}, 0x10000), {"0:10000:2", "0:10000:2v"}},
        {"a smaller address-0 section",
         false,
         sectionsAt({0x40000, 0}, 0x8000),
         {"0:10000:2", "40000:8000:2v", "0:8000:2v"}},
        {"no address-0 section", false, sectionsAt({0x40000, 0x20000}, 0x100), {"40000:100:2v", "20000:100:2v"}},
        {"boot code, sections around the address-0 one",
         true,
         {{0x40000, pattern(0x100, 1)}, {0, pattern(100 * 1024, 2)}, {0x50000, pattern(0x200, 3)}},
         {"0:2400:1", "0:10000:2", "40000:100:2v", "50000:200:2v", "10000:9000:2v", "0:10000:2v"}},
    };
    for (const Case& c : cases) {
        d::ficUpgradeInfo_t list;
        list.verify = true;
        const QByteArray image = imagePlus(0x7600, 1, c.sections);
        ASSERT_TRUE(d::FicFwReadToMen(&list, qPrintable(file(image)), 0x760, c.bootCode)) << c.what;
        ASSERT_TRUE(d::FicFwModify(&list)) << c.what;
        EXPECT_EQ(rowsOf(list), c.rows) << c.what;

        // Written in this order, the flash ends up holding the image.
        std::map<std::uint32_t, std::uint8_t> flash;
        for (std::uint32_t index = 0; index < list.count; ++index) {
            const d::ficSectionInfo_t& section = list.sections[index];
            if (section.kind != d::section::kFlash) continue;
            for (std::uint32_t offset = 0; offset < section.size(); ++offset) {
                flash[section.address + offset] = section.data[offset];
            }
        }
        for (const ImageSection& section : c.sections) {
            for (qsizetype offset = 0; offset < section.bytes.size(); ++offset) {
                ASSERT_EQ(flash[section.address + static_cast<std::uint32_t>(offset)],
                          static_cast<std::uint8_t>(section.bytes[offset]))
                    << c.what << " at " << section.address + offset;
            }
        }
    }
}

TEST_F(Doz760oImageTest, ReorderingNeedsRoomForTheSectionsItAdds)
{
    std::vector<ImageSection> sections = sectionsAt({0}, 0x18000);
    for (std::uint32_t index = 1; index < 14; ++index)
        sections.push_back({0x100000 + index * 0x1000, pattern(16, index)});
    d::ficUpgradeInfo_t fits;
    ASSERT_TRUE(d::FicFwReadToMen(&fits, qPrintable(file(imagePlus(0x7600, 1, sections))), 0x760, false));
    ASSERT_EQ(fits.count, 14u);
    EXPECT_TRUE(d::FicFwModify(&fits));
    EXPECT_EQ(fits.count, 16u);

    sections.push_back({0x200000, pattern(16, 15)});
    d::ficUpgradeInfo_t full;
    ASSERT_TRUE(d::FicFwReadToMen(&full, qPrintable(file(imagePlus(0x7600, 1, sections))), 0x760, false));
    EXPECT_FALSE(d::FicFwModify(&full));
    EXPECT_EQ(full.count, 15u);
    EXPECT_EQ(logged("no room in the list"), 1);
    EXPECT_FALSE(d::FicFwModify(nullptr));
}

} // namespace
} // namespace doz760otest
