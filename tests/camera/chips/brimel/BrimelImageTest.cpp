/*
 * Checks how firmware images are recognised and taken apart: marker bytes give the chip family,
 * and the family decides where the USB identity, the version, the code offset and the custom
 * sector are found. The images are filler with a few bytes patched in, so a result can be traced
 * to those bytes. The parsers take a plain buffer and its size and need no camera; the last test
 * puts such a layout into a simulated camera's flash and asks through core_def. Pointers and
 * versions in the images are big-endian, while vendor, product and bcdDevice are little-endian.
 */
#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelImage.h"

#include <functional>

namespace brimeltest {
namespace {

using namespace brimel;

class BrimelImageTest : public BrimelRig {};

// Fills the image first and then lets edit overwrite parts of it. The length has to cover the
// offsets that edit writes, since indexing with b[...] does not check them.
Bytes withBytes(std::uint32_t length, std::function<void(Bytes&)> edit)
{
    Bytes image = filler(length);
    edit(image);
    return image;
}

// An image can match several rules, and the earlier one wins. Some cases clear a byte so that the
// filler can't trigger an earlier rule: 0x12 at 0x8000 gives 99, so the larger images for 100 and
// 101 set that byte to 0.
TEST_F(BrimelImageTest, IcCodeOfEveryImageFamily)
{
    struct Case {
        const char* name;
        Bytes image;
        int code;
    };
    const std::vector<Case> cases = {
        {"95 27 at 0x100",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0x100, {0x95, 0x27});
                   }),
         113},
        {"89 19, 0x4800 bytes, IT",
         withBytes(0x4800,
                   [](Bytes& b) {
                       // The length decides between two codes for the same markers: exactly 0x4800
                       // bytes give 109, one byte more gives 108.
                       put(b, 0, {0x89, 0x19});
                       put(b, 0x3E, "IT");
                   }),
         109},
        {"89 19, IT, another size",
         withBytes(0x4801,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x19});
                       put(b, 0x3E, "IT");
                   }),
         108},
        {"89 1A",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x1A});
                   }),
         111},
        {"89 1B",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x1B});
                   }),
         110},
        {"2630 at 0x0B", withBytes(0x1000, [](Bytes& b) { put(b, 0x0B, "2630"); }), 106},
        {"0xFF at 6-10",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 6, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
                   }),
         106},
        {"six bytes: 6-10 lie past the end",
         withBytes(6,
                   [](Bytes& b) {
                       // The missing bytes 6 to 10 count as 0xFF, and that rule goes before the
                       // one for 89 17: the same start in a 0x1000-byte image gives 103.
                       put(b, 0, {0x89, 0x17});
                   }),
         106},
        {"89 1C",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x1C});
                   }),
         112},
        {"89 17",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x17});
                   }),
         103},
        {"89 18",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x18});
                   }),
         103},
        {"89 26",
         withBytes(0x1000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x26});
                   }),
         105},
        {"89 16 with 0x12 at 0x6781",
         withBytes(0x7000,
                   [](Bytes& b) {
                       // After 89 16 the byte at 0x6781 decides: 0x12 gives 101, the 0 of the next
                       // case gives 104.
                       put(b, 0, {0x89, 0x16});
                       b[0x6781] = 0x12;
                   }),
         101},
        {"89 16",
         withBytes(0x7000,
                   [](Bytes& b) {
                       put(b, 0, {0x89, 0x16});
                       b[0x6781] = 0;
                   }),
         104},
        {"CY at 0x100", withBytes(0x1000, [](Bytes& b) { put(b, 0x100, "CY"); }), 107},
        {"DZ at 0x100", withBytes(0x1000, [](Bytes& b) { put(b, 0x100, "DZ"); }), 107},
        {"00 00 at 0x100, CY at 0x7100",
         withBytes(0x8000,
                   [](Bytes& b) {
                       // With zeros at 0x100 the marker is found at 0x7100, the same place 0x7000
                       // bytes further up.
                       put(b, 0x100, {0, 0});
                       put(b, 0x7100, "CY");
                   }),
         107},
        {"0x12 at 0x8000", withBytes(0x9000, [](Bytes& b) { b[0x8000] = 0x12; }), 99},
        {"0x12 at 0xB701",
         withBytes(0xB702,
                   [](Bytes& b) {
                       // At 0xB702 bytes the image is just long enough to hold the mark at 0xB701
                       // as its last byte.
                       b[0x8000] = 0;
                       b[0xB701] = 0x12;
                   }),
         100},
        {"0x12 at 0x6781, large",
         withBytes(0x9000,
                   [](Bytes& b) {
                       // This image ends before 0xB701, so the mark for 100 can't apply, and with
                       // 0x8000 cleared the byte at 0x6781 gets to decide.
                       b[0x8000] = 0;
                       b[0x6781] = 0x12;
                   }),
         101},
        {"0x12 at 0x6781, 0x6782 bytes", withBytes(0x6782, [](Bytes& b) { b[0x6781] = 0x12; }), 101},
        {"0x6781 bytes never give 101", withBytes(0x6781, [](Bytes&) {}), 114},
        {"descriptor of 0x1BCF:0x2089 with bcdDevice 0xBEEF",
         withBytes(0x1000, [](Bytes& b) { putDeviceDescriptor(b, 0x40, 0x1BCF, 0x2089, 0xBEEF); }), 102},
        {"the same with bcdDevice 0xBEEE",
         withBytes(0x1000, [](Bytes& b) { putDeviceDescriptor(b, 0x40, 0x1BCF, 0x2089, 0xBEEE); }), 114},
        {"a device descriptor at 0x3000", withBytes(0x4000, [](Bytes& b) { putDeviceDescriptor(b, 0x3000, 1, 2, 3); }),
         102},
        {"nothing known", filler(0x4000), 114},
    };
    for (const Case& test : cases) {
        // Exactly the image's bytes on the heap: a read past them would not go unnoticed.
        EXPECT_EQ(CheckBinaryCodeForIC(test.image.data(), static_cast<std::uint32_t>(test.image.size())), test.code)
            << test.name;
    }
}

// An image whose descriptor table (BE16 at 4) is at 0x200 and whose record pointer at
// 0x200 + `pointerAt` names 0x400.
Bytes tableImage(std::uint32_t length, std::initializer_list<std::uint8_t> start, std::uint32_t pointerAt)
{
    Bytes image = filler(length);
    put(image, 0, start);
    putBe16(image, 4, 0x0200);
    // With pointerAt 0x16, the bytes 04 00 go to 0x216 and 0x217.
    putBe16(image, 0x0200 + pointerAt, 0x0400);
    return image;
}

// The expected values stand in the order vendor, product, bcdDevice, version. Layouts without a
// version give 0 for it.
TEST_F(BrimelImageTest, BinInformationOfEveryImageFamily)
{
    struct Case {
        const char* name;
        Bytes image;
        BinInformation expected;
    };
    std::vector<Case> cases;
    {
        Bytes image = withBytes(0x4800, [](Bytes& b) {
            put(b, 0, {0x89, 0x19});
            put(b, 0x3E, "IT");
        });
        // The fields are not in the usual order here: the vendor at 0x4C comes after the product
        // at 0x40 and bcdDevice at 0x42.
        putLe16(image, 0x4C, 0x1111);
        putLe16(image, 0x40, 0x2222);
        putLe16(image, 0x42, 0x0333);
        cases.push_back({"109: fixed offsets, no version", image, {0x1111, 0x2222, 0x0333, 0}});
    }
    {
        Bytes image = tableImage(0x1000, {0x89, 0x1B}, 0x16);
        // The table's first word names a block at 0x300, whose second byte selects the record
        // form: 0 puts the identity 0x1E into the record at 0x400, 1 puts it 0x0A into it. The
        // version lies in the two bytes before the table, at 0x1FE.
        putBe16(image, 0x0200, 0x0300);
        image[0x0301] = 0x00; // long form
        putLe16(image, 0x041E, 0x1BCF);
        putLe16(image, 0x0420, 0x0B12);
        putLe16(image, 0x0422, 0x0101);
        putBe16(image, 0x01FE, 0x0042);
        cases.push_back({"110: the table's long record", image, {0x1BCF, 0x0B12, 0x0101, 0x42}});
        // The case above holds its own copy of image, so this edit does not touch it. The long
        // form's fields stay in place with other values, so reading the wrong form would show.
        image[0x0301] = 0x01; // short form
        putLe16(image, 0x040A, 0x0AAA);
        putLe16(image, 0x040C, 0x0BBB);
        putLe16(image, 0x040E, 0x0CCC);
        cases.push_back({"110: the table's short record", image, {0x0AAA, 0x0BBB, 0x0CCC, 0x42}});
    }
    {
        Bytes image = tableImage(0x1000, {0x89, 0x17}, 0x16);
        // The second record, 0x14 bytes further on, repeats the start bytes, vendor and product of
        // the first. The higher bcdDevice wins: 0x0200 over 0x0100 here, and 0x0100 over 0x0050 in
        // the next case.
        put(image, 0x0400, {1, 2, 3, 4});
        put(image, 0x0414, {1, 2, 3, 4});
        putLe16(image, 0x040A, 0x1234);
        putLe16(image, 0x041E, 0x1234);
        putLe16(image, 0x040C, 0x5678);
        putLe16(image, 0x0420, 0x5678);
        putLe16(image, 0x040E, 0x0100);
        putLe16(image, 0x0422, 0x0200);
        putBe16(image, 0x01FE, 7);
        cases.push_back({"103: the newer of two identical records", image, {0x1234, 0x5678, 0x0200, 7}});
        putLe16(image, 0x0422, 0x0050);
        cases.push_back({"103: an older copy is ignored", image, {0x1234, 0x5678, 0x0100, 7}});
    }
    {
        Bytes image = tableImage(0x1000, {0x89, 0x26}, 0x1A);
        putLe16(image, 0x040A, 0x0105);
        putLe16(image, 0x040C, 0x0205);
        putLe16(image, 0x040E, 0x0305);
        putBe16(image, 0x01FC, 9);
        cases.push_back({"105: the record at T + 0x1A, version at T - 4", image, {0x0105, 0x0205, 0x0305, 9}});
    }
    {
        Bytes image = withBytes(0x6000, [](Bytes& b) { put(b, 0x0B, "2630"); });
        // A USB device descriptor starts with its length 0x12 and type 1, then the USB version, 00
        // 03 for 3.0. The vendor ID is at offset 8, hence 0x1088.
        put(image, 0x1080, {0x12, 0x01, 0x00, 0x03, 0xEF, 0x02, 0x01, 0x09});
        putLe16(image, 0x1088, 0x0106);
        putLe16(image, 0x108A, 0x0206);
        putLe16(image, 0x108C, 0x0306);
        cases.push_back({"106: the USB 3.0 descriptor", image, {0x0106, 0x0206, 0x0306, 0}});
    }
    {
        Bytes image = withBytes(0x7000, [](Bytes& b) {
            put(b, 0, {0x89, 0x16});
            b[0x6781] = 0x12;
        });
        putLe16(image, 0x678A, 0x0101);
        putLe16(image, 0x678C, 0x0201);
        putLe16(image, 0x678E, 0x0301);
        cases.push_back({"101: fixed offsets", image, {0x0101, 0x0201, 0x0301, 0}});
    }
    {
        Bytes image = tableImage(0x1000, {0x89, 0x16}, 0x16);
        putLe16(image, 0x040A, 0x0104);
        putLe16(image, 0x040C, 0x0204);
        putLe16(image, 0x040E, 0x0304);
        putBe16(image, 0x01FE, 4);
        cases.push_back({"104: through the table", image, {0x0104, 0x0204, 0x0304, 4}});
    }
    {
        Bytes image = withBytes(0x10000, [](Bytes& b) { putDeviceDescriptor(b, 0x3000, 0x0102, 0x0202, 0x0302); });
        // These zeros keep the filler from matching the marks for 99, 100 and 101, so that the
        // descriptor at 0x3000 gets to decide.
        image[0x8000] = 0;
        image[0xB701] = 0;
        image[0x6781] = 0;
        cases.push_back({"102: the first descriptor", image, {0x0102, 0x0202, 0x0302, 0}});
        // This word at 0xFF00 announces the identity block, which then wins over the descriptor
        // still present at 0x3000. Its bcdDevice lies apart from the two IDs, at 0xFFD4.
        putBe16(image, 0xFF00, 0x5A3C);
        putLe16(image, 0xFFCA, 0x0A02);
        putLe16(image, 0xFFCC, 0x0B02);
        putLe16(image, 0xFFD4, 0x0C02);
        cases.push_back({"102: the identity block", image, {0x0A02, 0x0B02, 0x0C02, 0}});
    }
    {
        Bytes image = withBytes(0x3000, [](Bytes& b) {
            put(b, 0x100, "CY");
            put(b, 0x2000, "QVRL");
        });
        // The identity starts 0x88 after the QVRL marker and the version is 0x92 after it, so the
        // marker at 0x2000 leads to 0x2088 and 0x2092.
        putLe16(image, 0x2088, 0x0107);
        putLe16(image, 0x208A, 0x0207);
        putLe16(image, 0x208C, 0x0307);
        putBe16(image, 0x2092, 0x0011);
        cases.push_back({"107: the custom sector", image, {0x0107, 0x0207, 0x0307, 0x11}});
    }
    {
        Bytes image = withBytes(0xB000, [](Bytes& b) {
            put(b, 0x100, "DZ");
            put(b, 0x7000, "CY");
        });
        // Slot 1 takes the code offset from 0x7064. The version is reached through it: code at
        // 0x8000, 0x2000 on to the custom sector and 0x92 into it give 0xA092. The identity comes
        // from the prefix itself, at 0x7028.
        image[0x7041] = 1;
        putBe32(image, 0x7064, 0x8000);
        putLe16(image, 0x7028, 0x0A07);
        putLe16(image, 0x702A, 0x0B07);
        putLe16(image, 0x702C, 0x0C07);
        putBe16(image, 0xA092, 0x0022);
        cases.push_back({"107 'X': the prefix copy, version after the code", image, {0x0A07, 0x0B07, 0x0C07, 0x22}});
    }
    {
        Bytes image = withBytes(0x8000, [](Bytes& b) {
            put(b, 0x100, "CY");
            put(b, 0x7000, "CY");
        });
        // Slot 0 makes this type 'V', where the byte at 0xFA picks a descriptor: 0 takes the one
        // at 0x500, 1 the one at 0x300.
        image[0x7041] = 0;
        putDeviceDescriptor(image, 0x0300, 0x1001, 0x1002, 0x1003);
        putDeviceDescriptor(image, 0x0500, 0x2001, 0x2002, 0x2003);
        image[0xFA] = 0;
        cases.push_back({"107 'V': the second descriptor, no version", image, {0x2001, 0x2002, 0x2003, 0}});
        image[0xFA] = 1;
        cases.push_back({"107 'V': flag 1 picks the first", image, {0x1001, 0x1002, 0x1003, 0}});
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // No case expects 0xDEAD, so a field the parser leaves unwritten fails the comparison,
        // even where 0 is expected.
        BinInformation found{0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD};
        EXPECT_EQ(
            Get_information_BIN(kNoHandle, &found, test.image.data(), static_cast<std::uint32_t>(test.image.size())),
            0);
        EXPECT_EQ(found.vendorId, test.expected.vendorId);
        EXPECT_EQ(found.productId, test.expected.productId);
        EXPECT_EQ(found.bcdDevice, test.expected.bcdDevice);
        EXPECT_EQ(found.version, test.expected.version);
    }
}

TEST_F(BrimelImageTest, BinInformationLeavesTheRecordAloneForUnknownAndType2Images)
{
    BinInformation record{1, 2, 3, 4};
    const Bytes unknown = filler(0x4000);
    EXPECT_EQ(Get_information_BIN(kNoHandle, &record, unknown.data(), 0x4000), 1);
    // 95 27 at 0x100 gives the image code 113, and the short 95 28 start with 0xFF in byte 7 makes
    // it type 2. The call then returns 0 without filling the record, so a result of 0 does not
    // prove that the fields are new.
    Bytes type2 = withBytes(0x3000, [](Bytes& b) {
        put(b, 0, {0x95, 0x28});
        b[7] = 0xFF;
        put(b, 0x100, {0x95, 0x27});
    });
    EXPECT_EQ(Get_information_BIN(kNoHandle, &record, type2.data(), 0x3000), 0);
    EXPECT_EQ(record.vendorId, 1);
    EXPECT_EQ(record.version, 4);

    // Tiny images of every family are read as if erased flash followed them.
    for (const std::initializer_list<std::uint8_t> start :
         {std::initializer_list<std::uint8_t>{0x89, 0x1B}, {0x89, 0x16}, {0x89, 0x26}, {0x89, 0x17}, {0x95, 0x28}}) {
        // Two bytes are the whole image, so the pointers and records of its family lie past the
        // end; the call still has to return 0.
        Bytes tiny(start);
        BinInformation found;
        EXPECT_EQ(Get_information_BIN(kNoHandle, &found, tiny.data(), static_cast<std::uint32_t>(tiny.size())), 0);
    }
}

TEST_F(BrimelImageTest, FirmwareTypesAndCodeOffsets)
{
    struct Case056 {
        const char* name;
        Bytes image;
        char type;
        std::uint32_t code;
    };
    // Builds a prefix at 0x7000 whose byte 0x41 names the slot. Slot 1 has its code offset at
    // 0x7064, slot 2 has it 0x20 bytes later at 0x7084.
    const auto prefixed = [](std::uint8_t slot) {
        Bytes image = filler(0x8000);
        put(image, 0x7000, "CY");
        image[0x7041] = slot;
        putBe32(image, 0x7064, 0x10000);
        putBe32(image, 0x7084, 0x90000);
        return image;
    };
    // 0xFF is treated like slot 1, and slot 7, which has no entry here, falls back to 0x8000. The
    // offset may lie beyond the image: 0x10000 comes back from an image of 0x8000 bytes.
    const std::vector<Case056> cases056 = {
        {"slot 1", prefixed(1), 'X', 0x10000},
        {"slot 0xFF", prefixed(0xFF), 'X', 0x10000},
        {"slot 2", prefixed(2), 'X', 0x90000},
        {"slot 7", prefixed(7), 'X', 0x8000},
        {"slot 0", prefixed(0), 'V', 0},
        {"CY at 0x100", withBytes(0x200, [](Bytes& b) { put(b, 0x100, "CY"); }), 'S', 0},
        {"DZ at 0x100", withBytes(0x200, [](Bytes& b) { put(b, 0x100, "DZ"); }), 'W', 0},
    };
    for (const Case056& test : cases056) {
        SCOPED_TRACE(test.name);
        char type = 0;
        const auto size = static_cast<std::uint32_t>(test.image.size());
        EXPECT_EQ(GetFWType_056(test.image.data(), size, &type), 0);
        EXPECT_EQ(type, test.type);
        // Starts at 1, so an expected 0 shows that the call wrote it.
        std::uint32_t code = 1;
        EXPECT_EQ(GetFWCodeOffset_056(test.image.data(), size, &code), 0);
        EXPECT_EQ(code, test.code);
    }
    const Bytes plain = filler(0x200);
    char type = 0;
    // The status reports that nothing was found, yet type is written as well, with 'Y'.
    EXPECT_EQ(GetFWType_056(plain.data(), 0x200, &type), status::kNotFound);
    EXPECT_EQ(type, 'Y');

    struct Case062 {
        const char* name;
        Bytes image;
        int type;
    };
    // For 95 28, a 0x3000-byte image is type 2 with 0xFF in byte 7 and type 3 with 1 there. For 95
    // 27 at 0x100, four zeros at 0x124 make the difference between type 1 and type 0.
    const std::vector<Case062> cases062 = {
        {"95 28, long",
         withBytes(0x3001,
                   [](Bytes& b) {
                       put(b, 0, {0x95, 0x28});
                   }),
         3},
        {"95 28, short, byte 7 0xFF",
         withBytes(0x3000,
                   [](Bytes& b) {
                       put(b, 0, {0x95, 0x28});
                       b[7] = 0xFF;
                   }),
         2},
        {"95 28, short",
         withBytes(0x3000,
                   [](Bytes& b) {
                       put(b, 0, {0x95, 0x28});
                       b[7] = 1;
                   }),
         3},
        {"95 27 at 0x100, zeros at 0x124",
         withBytes(0x200,
                   [](Bytes& b) {
                       put(b, 0x100, {0x95, 0x27});
                       put(b, 0x124, {0, 0, 0, 0});
                   }),
         1},
        {"95 27 at 0x100 only",
         withBytes(0x200,
                   [](Bytes& b) {
                       put(b, 0x100, {0x95, 0x27});
                   }),
         0},
    };
    for (const Case062& test : cases062) {
        int found = -1;
        EXPECT_EQ(GetFWType_062(test.image.data(), &found, static_cast<std::uint32_t>(test.image.size())), 0);
        EXPECT_EQ(found, test.type) << test.name;
    }

    // The 062 prefix names its code offset in the active entry (entries of 44 bytes from 12).
    Bytes prefix = withBytes(0x4000, [](Bytes& b) { put(b, 0, {0x95, 0x28}); });
    // The code offset is 4 bytes into an entry, so it lies at 16 for the first entry and at 60 for
    // the second.
    putBe32(prefix, 12 + 4, 0x00011000);
    putBe32(prefix, 12 + 44 + 4, 0x00022000);
    prefix[6] = 2;
    // Byte 7 is the index of the active entry. 0xFF falls back to the first entry; index 2, with
    // byte 6 set to 2, gives offset 0.
    const std::pair<std::uint8_t, std::uint32_t> actives[] = {{0xFF, 0x11000}, {0, 0x11000}, {1, 0x22000}, {2, 0}};
    for (const auto& [active, code] : actives) {
        prefix[7] = active;
        std::uint32_t found = 1;
        EXPECT_EQ(GetFWCodeOffset_062(prefix.data(), 0x4000, &found), 0);
        EXPECT_EQ(found, code) << int{active};
    }
    std::uint8_t header[kPrefixHeaderSize];
    // The swap changes the header in place, so it gets a copy. Afterwards the bytes 95 28 read as
    // 0x9528 in the machine's own byte order, which the memcpy below checks without relying on the
    // alignment of header.
    std::copy_n(prefix.begin(), kPrefixHeaderSize, header);
    EXPECT_EQ(PrefixCodeSwap(header), 2);
    std::uint16_t first = 0;
    std::memcpy(&first, header, 2);
    EXPECT_EQ(first, 0x9528);
}

TEST_F(BrimelImageTest, CustomSectorsOfImages)
{
    Bytes image = withBytes(0x4000, [](Bytes& b) {
        put(b, 0x100, "CY");
        put(b, 0x2000, "QVRL");
    });
    std::uint32_t offset = 1;
    EXPECT_EQ(GetFWCustomSector_056(image.data(), 0x4000, &offset), 0);
    EXPECT_EQ(offset, 0x2000u);
    // The marker is still in the buffer, but the size passed ends just before it. The old offset
    // does not survive the failure; it is set to 0.
    EXPECT_EQ(GetFWCustomSector_056(image.data(), 0x1FFF, &offset), status::kNotFound) << "past the size";
    EXPECT_EQ(offset, 0u);
    put(image, 0x2000, "QVRX");
    EXPECT_EQ(GetFWCustomSector_056(image.data(), 0x4000, &offset), status::kNotFound);

    // Here the sector is named by the big-endian pointer at 0x128 instead of lying 0x2000 after
    // the code. The zeros at 0x124 make the image type 1.
    Bytes image062 = withBytes(0x5000, [](Bytes& b) {
        put(b, 0x100, {0x95, 0x27});
        put(b, 0x124, {0, 0, 0, 0});
        putBe32(b, 0x128, 0x3000);
        put(b, 0x3000, "QVRL");
    });
    EXPECT_EQ(GetFWCustomSector_062(image062.data(), 0x5000, &offset), 0);
    EXPECT_EQ(offset, 0x3000u);
    EXPECT_EQ(GetFWCustomSector_062(image062.data(), 0x2FFF, &offset), status::kNotFound);
}

TEST_F(BrimelImageTest, FlashTypeByteGoesWhereTheChipFamilyKeepsIt)
{
    struct Case {
        int chipType;
        std::uint8_t flashType;
        std::uint32_t offset;
        std::uint8_t value;
    };
    // The chip type sets the offset, and the value depends on both types: flash type 58 is written
    // as 0x05 for 109 but as 0x07 for 104.
    const Case cases[] = {
        {106, 72, 0x0002, 0x0A}, {107, 73, 0x0002, 0x46}, {109, 58, 0x0002, 0x05}, {105, 62, 0x6010, 0x02},
        {105, 22, 0x6010, 0x01}, {104, 58, 0x501F, 0x07}, {104, 66, 0x501F, 0x03}, {102, 63, 0xC006, 0x04},
    };
    for (const Case& test : cases) {
        XuDevice record;
        record.chipType = test.chipType;
        Bytes image = filler(0xD000);
        Bytes expected = image;
        expected[test.offset] = test.value;
        EXPECT_TRUE(Change_sf_type(&record, image.data(), 0xD000, test.flashType));
        // Comparing the whole image also shows that no other byte was changed.
        EXPECT_EQ(image, expected) << test.chipType << " " << int{test.flashType};
        // An image too short for the byte is left alone.
        Bytes shortImage = filler(test.offset);
        // The length equals the offset, so the byte would be the first one past the end. The call
        // still returns true, which therefore does not mean that the byte was written.
        EXPECT_TRUE(Change_sf_type(&record, shortImage.data(), test.offset, test.flashType));
        EXPECT_EQ(shortImage, filler(test.offset));
    }
    XuDevice record110;
    record110.chipType = 110;
    Bytes image = filler(0xD000);
    // For chip type 110 the image stays as it is, again with true as the result.
    EXPECT_TRUE(Change_sf_type(&record110, image.data(), 0xD000, 22));
    EXPECT_EQ(image, filler(0xD000));

    Bytes buffer(8, 0);
    // The value goes in big-endian from index 2 on. The last argument is merged into its second
    // byte, where 0x22 and 0x0F give 0x2F.
    SetSpecifiedValue(buffer.data(), 8, 2, 0x11223344, 0x0F);
    EXPECT_EQ(buffer, (Bytes{0, 0, 0x11, 0x2F, 0x33, 0x44, 0, 0}));
    // The two position arguments add up: 1 and 1 read from index 2.
    EXPECT_EQ(GetSpecifiedValue(buffer.data(), 8, 1, 1), 0x112F3344u);
    // From index 6 two bytes are left in the buffer; the two past its end read as 0xFF.
    EXPECT_EQ(GetSpecifiedValue(buffer.data(), 8, 6, 0), 0x0000FFFFu);
    SetSpecifiedValue(buffer.data(), 8, 6, 0x55555555, 0);
    EXPECT_EQ(buffer[6], 0) << "a value that does not fit is not written";
}

TEST_F(BrimelImageTest, DeviceLookupsOnADualBankCamera)
{
    auto& camera = plug(sim::SimBrimelCamera::chip110());
    // 0x85 has bit 7 set, and the 0x05 used further down has not. With it set, the lookups follow
    // the prefix at 0x7000.
    camera.setReg(reg::kBankState, 0x85);
    Bytes flash = filler(0x20000);
    put(flash, 0x7000, "CY");
    // Slot 2 is active, so the code is at 0x10000 from 0x7084, not at 0x8000 from 0x7064. The
    // custom sector follows 0x2000 after the code and the shading table 0x3000 after it, at
    // 0x12000 and 0x13000.
    flash[0x7041] = 2;
    putBe32(flash, 0x7064, 0x8000);
    putBe32(flash, 0x7084, 0x10000);
    put(flash, 0x12000, "QVRL");
    put(flash, 0x13000, "PWEN");
    camera.flash().load(0, toQt(flash));
    (void)open(camera);

    std::uint32_t offset = 0;
    EXPECT_EQ(GetDeviceCodeOffset_056(&core_def, &offset), 0);
    EXPECT_EQ(offset, 0x10000u);
    EXPECT_EQ(GetDeviceCustomSector_056(&core_def, &offset), 0);
    EXPECT_EQ(offset, 0x12000u);
    Bytes table(4096, 0);
    std::uint32_t address = 0;
    EXPECT_EQ(GetDeviceShadingTable_056(&core_def, table.data(), 22, &address), 0);
    EXPECT_EQ(address, 0x13000u);
    EXPECT_EQ(table, Bytes(flash.begin() + 0x13000, flash.begin() + 0x14000));

    // Without the mapped flash word, the marker is read through the window (16-bit address).
    camera.failRequests(selector::kWordData, platform::uvcrequest::kGetCur, 0, -1);
    // 0x12000 cut to 16 bits is 0x2000, so the window finds the marker put there. The offset
    // returned is still the full 0x12000.
    camera.flash().load(0x2000, QByteArray("QVRL"));
    EXPECT_EQ(GetDeviceCustomSector_056(&core_def, &offset), 0);
    EXPECT_EQ(offset, 0x12000u);

    camera.flash().load(0x13000, QByteArray("XXXX"));
    EXPECT_EQ(GetDeviceShadingTable_056(&core_def, table.data(), 22, &address), status::kShadingTableAbsent);
    // The change takes effect without opening the camera again, and the prefix with slot 2 is
    // ignored although it is still in the flash.
    camera.setReg(reg::kBankState, 0x05);
    EXPECT_EQ(GetDeviceCodeOffset_056(&core_def, &offset), 0);
    EXPECT_EQ(offset, 0u) << "a single-bank layout has its code at 0";
    // Offset 0 is a valid answer, so a failed register read has to show as a negative status.
    camera.failRegisterRead(reg::kBankState);
    EXPECT_LT(GetDeviceCodeOffset_056(&core_def, &offset), 0);
}

} // namespace
} // namespace brimeltest
