#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oUsbDesc.h"

#include <algorithm>
#include <string>
#include <vector>

namespace doz760otest {
namespace {

namespace d = doz760o;
using Bytes = std::vector<std::uint8_t>;

void putBe16(Bytes& bytes, std::uint32_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

void putLe16(Bytes& bytes, std::uint32_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t be16(const Bytes& bytes, std::uint32_t at)
{
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::uint16_t sum(const Bytes& bytes, std::uint32_t at, std::uint32_t words)
{
    return d::Fic_CheckSum16_Calc_BigEnding(bytes.data() + at, static_cast<std::uint16_t>(words));
}

// A string slot holding `text` (its length field as given, else the text's).
void putSlot(Bytes& block, int index, const std::u16string& text, int length = -1)
{
    const std::uint32_t slot = d::kUsbDescStringSlots + 64 * static_cast<std::uint32_t>(index);
    std::fill_n(block.begin() + slot, 64, std::uint8_t{0});
    const int l = length >= 0 ? length : static_cast<int>(2 + 2 * text.size());
    block[slot] = static_cast<std::uint8_t>(l);
    block[slot + 1] = 3;
    for (std::size_t i = 0; i < text.size() && 2 + 2 * i + 1 < 62; ++i) {
        putLe16(block, slot + 2 + 2 * static_cast<std::uint32_t>(i), text[i]);
    }
    putBe16(block, slot + 62, sum(block, slot, static_cast<std::uint32_t>(l) / 2));
}

// A configuration descriptor set of `total` bytes: the configuration descriptor, then the
// interface associations given (class, name index), then filler descriptors.
Bytes configurationSet(std::uint16_t total, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& associations)
{
    Bytes set(total, 0);
    set[0] = 9;
    set[1] = 2;
    putLe16(set, 2, total);
    std::uint32_t at = 9;
    for (const auto& [functionClass, name] : associations) {
        const std::uint8_t iad[8] = {8, 11, 0, 2, functionClass, 1, 0, name};
        std::copy(std::begin(iad), std::end(iad), set.begin() + at);
        at += 8;
    }
    while (at + 9 <= total) {
        set[at] = 9;
        set[at + 1] = 4; // an interface descriptor
        at += 9;
    }
    if (total - at >= 2) {
        set[at] = static_cast<std::uint8_t>(total - at);
        set[at + 1] = 0x24;
    }
    return set;
}

// A whole block: version, length, device descriptor with its check word, the serial number in
// slot 3 (index 3), and a configuration area; the block check word set last.
Bytes block(std::uint32_t size = 8192, std::uint16_t length = 8192, std::uint16_t version = 0x0100,
            const Bytes& set = configurationSet(200, {{14, 5}, {1, 6}}))
{
    Bytes bytes(size, 0);
    putBe16(bytes, 2, version);
    putBe16(bytes, 4, length);
    bytes[64] = 18;
    bytes[65] = 1;
    putLe16(bytes, 72, 0x328F);
    putLe16(bytes, 74, 0x00A5);
    bytes[78] = 1;
    bytes[79] = 2;
    bytes[80] = 3;
    putBe16(bytes, 82, sum(bytes, 64, 9));
    putSlot(bytes, 1, u"Vocta");
    putSlot(bytes, 2, u"Vizor");
    putSlot(bytes, 3, u"SN-0042");
    putSlot(bytes, 5, u"Video");
    putSlot(bytes, 6, u"Audio");
    Bytes area;
    EXPECT_GT(d::ConfigDescToFlashType(set, &area), 0);
    std::copy(area.begin(), area.end(), bytes.begin() + d::kUsbDescConfigurationArea);
    EXPECT_EQ(d::Fic_UsbDescFlash_CheckSet(bytes), 0);
    return bytes;
}

std::u16string read(bool (*get)(std::span<const std::uint8_t>, char16_t*, std::uint32_t), const Bytes& bytes,
                    std::uint32_t capacity = 64)
{
    std::vector<char16_t> out(capacity, u'x');
    EXPECT_TRUE(get(bytes, out.data(), capacity));
    EXPECT_EQ(out[capacity - 1], u'\0');
    return std::u16string(out.data());
}

TEST(Doz760oUsbDesc, TheBlocksHeaderDecidesWhetherItIsTaken)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        bool valid;
    };
    const Case cases[] = {
        {"a whole block", [](Bytes&) {}, true},
        {"version 0x0999", [](Bytes& b) { putBe16(b, 2, 0x0999); }, true},
        {"version 0x0A00", [](Bytes& b) { putBe16(b, 2, 0x0A00); }, false},
        {"version 0x00FF", [](Bytes& b) { putBe16(b, 2, 0x00FF); }, false},
        {"length 15", [](Bytes& b) { putBe16(b, 4, 15); }, true},
        {"length 14", [](Bytes& b) { putBe16(b, 4, 14); }, false},
        {"length 32769", [](Bytes& b) { putBe16(b, 4, 32769); }, false},
        {"a length past the memory", [](Bytes& b) { putBe16(b, 4, 8194); }, false},
        {"a byte changed", [](Bytes& b) { b[100] ^= 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = block();
        c.change(bytes);
        if (c.valid) {
            ASSERT_EQ(d::Fic_UsbDescFlash_CheckSet(bytes), 0);
        }
        EXPECT_EQ(d::usbDescBlockValid(bytes), c.valid);
    }
    EXPECT_FALSE(d::usbDescBlockValid({}));
    // The check word is rewritten only over a length that is in range and inside the memory.
    for (const std::uint16_t length : {std::uint16_t{14}, std::uint16_t{8194}}) {
        Bytes bytes = block();
        putBe16(bytes, 4, length);
        EXPECT_EQ(d::Fic_UsbDescFlash_CheckSet(bytes), -1) << length;
    }
}

TEST(Doz760oUsbDesc, StringsAreReadFromTheirSlotsAndAlwaysEndWithAZero)
{
    Bytes bytes = block();
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetMfgStr, bytes), u"Vocta");
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetProductStr, bytes), u"Vizor");
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbSnStr, bytes), u"SN-0042");

    const std::u16string thirty = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    putSlot(bytes, 3, thirty);
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbSnStr, bytes, 64), thirty);
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbSnStr, bytes, 10), thirty.substr(0, 9));

    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
    };
    const Case empties[] = {
        {"index 0", [](Bytes& b) { b[80] = 0; }},
        {"an index past the last slot", [](Bytes& b) { b[80] = 200; }},
        {"a slot of another type", [](Bytes& b) { b[d::kUsbDescStringSlots + 3 * 64 + 1] = 4; }},
        {"an odd length", [](Bytes& b) { b[d::kUsbDescStringSlots + 3 * 64] = 9; }},
        {"a length over 64", [](Bytes& b) { b[d::kUsbDescStringSlots + 3 * 64] = 66; }},
        {"a length under 4", [](Bytes& b) { b[d::kUsbDescStringSlots + 3 * 64] = 2; }},
    };
    for (const Case& c : empties) {
        SCOPED_TRACE(c.name);
        Bytes changed = block();
        c.change(changed);
        EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbSnStr, changed), u"");
    }
    char16_t out[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_FALSE(d::Fic_UsbDescFlash_GetUsbSnStr({}, out, 4));
    EXPECT_EQ(out[0], u'\0');
    // A block too short for its slots has no strings.
    Bytes shortBlock(100, 0);
    std::copy_n(bytes.begin(), 100, shortBlock.begin());
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbSnStr, shortBlock), u"");
}

TEST(Doz760oUsbDesc, SettersFillSlotsAndRewriteTheirOwnCheckWords)
{
    Bytes bytes = block();
    const std::uint16_t blockCheck = be16(bytes, 0);

    // Forty units: the first thirty are kept.
    const std::u16string forty = u"0123456789012345678901234567890123456789";
    ASSERT_TRUE(d::Fic_UsbDescFlash_SetMfgStr(bytes, forty.c_str()));
    const std::uint32_t slot1 = d::kUsbDescStringSlots + 64;
    EXPECT_EQ(bytes[slot1], 62);
    EXPECT_EQ(be16(bytes, slot1 + 62), sum(bytes, slot1, 31));
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetMfgStr, bytes), forty.substr(0, 30));

    // A product without a string takes the lowest idle slot (4 here: 1 to 3 are in use).
    bytes[79] = 0;
    ASSERT_TRUE(d::Fic_UsbDescFlash_SetProductStr(bytes, u"Vizor W"));
    EXPECT_EQ(bytes[79], 4);
    EXPECT_EQ(be16(bytes, 82), sum(bytes, 64, 9));
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetProductStr, bytes), u"Vizor W");

    // Clearing: the index goes to 0 and the slot is blank with the check word of nothing.
    ASSERT_TRUE(d::Fic_UsbDescFlash_SetUsbSnStr(bytes, u""));
    EXPECT_EQ(bytes[80], 0);
    const std::uint32_t slot3 = d::kUsbDescStringSlots + 3 * 64;
    EXPECT_TRUE(std::all_of(bytes.begin() + slot3, bytes.begin() + slot3 + 62, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(be16(bytes, slot3 + 62), 0xFFFF);
    EXPECT_EQ(d::Fic_UsbDescFlash_FindIdleStringId(bytes), 3);
    const Bytes before = bytes;
    EXPECT_TRUE(d::Fic_UsbDescFlash_SetUsbSnStr(bytes, u""));
    EXPECT_EQ(bytes, before) << "clearing a string that is not there changes nothing";

    EXPECT_TRUE(d::Fic_UsbDescFlash_SetVid(bytes, 0x1234));
    EXPECT_TRUE(d::Fic_UsbDescFlash_SetPid(bytes, 0xABCD));
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    EXPECT_TRUE(d::Fic_UsbDescFlash_GetVid(bytes, &vid));
    EXPECT_TRUE(d::Fic_UsbDescFlash_GetPid(bytes, &pid));
    EXPECT_EQ(vid, 0x1234);
    EXPECT_EQ(pid, 0xABCD);
    EXPECT_EQ(be16(bytes, 82), sum(bytes, 64, 9));

    // The block check word is the caller's to refresh.
    EXPECT_EQ(be16(bytes, 0), blockCheck);
    EXPECT_FALSE(d::usbDescBlockValid(bytes));
    EXPECT_EQ(d::Fic_UsbDescFlash_CheckSet(bytes), 0);
    EXPECT_TRUE(d::usbDescBlockValid(bytes));

    // Every slot in use: nothing idle to take.
    for (int i = 1; i <= 15; ++i) putSlot(bytes, i, u"x");
    bytes[78] = 0;
    EXPECT_EQ(d::Fic_UsbDescFlash_FindIdleStringId(bytes), -1);
    EXPECT_FALSE(d::Fic_UsbDescFlash_SetMfgStr(bytes, u"Maker"));
    EXPECT_FALSE(d::Fic_UsbDescFlash_SetVid({}, 1));
}

TEST(Doz760oUsbDesc, TheConfigurationAreaRoundTripsWithItsChunkCheckWords)
{
    const Bytes set = configurationSet(200, {{14, 5}});
    Bytes area;
    ASSERT_EQ(d::ConfigDescToFlashType(set, &area), 268);
    ASSERT_EQ(area.size(), 268u);
    EXPECT_EQ(be16(area, 0), 0xFF38);
    EXPECT_EQ(be16(area, 2), 200);
    for (std::uint32_t chunk = 0; chunk < 4; ++chunk) {
        EXPECT_EQ(be16(area, 4 + 66 * chunk + 64), sum(area, 4 + 66 * chunk, 32)) << chunk;
    }
    EXPECT_TRUE(std::all_of(area.begin() + 4 + 66 * 3 + 8, area.begin() + 4 + 66 * 3 + 64, [](std::uint8_t b) {
        return b == 0;
    })) << "the last chunk is padded with zeros";

    Bytes bytes = block(8192, 8192, 0x0100, set);
    Bytes back;
    ASSERT_TRUE(d::FlashUsbDescToUsbConfigureDescTotal(bytes, &back));
    ASSERT_EQ(back.size(), 204u);
    EXPECT_TRUE(std::equal(set.begin(), set.end(), back.begin()));
    EXPECT_EQ(back[200] | back[201] | back[202] | back[203], 0);

    // The set's own total length decides, not the area header.
    putBe16(bytes, d::kUsbDescConfigurationArea + 2, 64);
    ASSERT_TRUE(d::FlashUsbDescToUsbConfigureDescTotal(bytes, &back));
    EXPECT_EQ(back.size(), 204u);
}

TEST(Doz760oUsbDesc, FunctionNamesComeFromTheirInterfaceAssociations)
{
    Bytes bytes = block();
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbVideoIadStr, bytes), u"Video");
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbAudioIadStr, bytes), u"Audio");

    Bytes audioOnly = block(8192, 8192, 0x0100, configurationSet(120, {{1, 6}}));
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbVideoIadStr, audioOnly), u"");
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbAudioIadStr, audioOnly), u"Audio");
    EXPECT_FALSE(d::Fic_UsbDescFlash_SetUsbVideoIadStr(audioOnly, u"Cam"));

    // A video function without a name takes an idle slot; the area is written back.
    Bytes unnamed = block(8192, 8192, 0x0100, configurationSet(150, {{14, 0}}));
    ASSERT_TRUE(d::Fic_UsbDescFlash_SetUsbVideoIadStr(unnamed, u"Vizor Cam"));
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbVideoIadStr, unnamed), u"Vizor Cam");
    Bytes set;
    ASSERT_TRUE(d::FlashUsbDescToUsbConfigureDescTotal(unnamed, &set));
    EXPECT_EQ(set[9 + 7], 4);
    ASSERT_TRUE(d::Fic_UsbDescFlash_SetUsbVideoIadStr(unnamed, u""));
    EXPECT_EQ(read(d::Fic_UsbDescFlash_GetUsbVideoIadStr, unnamed), u"");
    ASSERT_TRUE(d::FlashUsbDescToUsbConfigureDescTotal(unnamed, &set));
    EXPECT_EQ(set[9 + 7], 0);
}

// Blocks and sets whose lengths point past what holds them are refused, never read.
TEST(Doz760oUsbDesc, HostileLengthsAreRefused)
{
    Bytes bytes = block();
    Bytes set;
    putLe16(bytes, d::kUsbDescConfigurationArea + 6, 0xFFFF);
    EXPECT_FALSE(d::FlashUsbDescToUsbConfigureDescTotal(bytes, &set));
    std::vector<char16_t> out(8);
    EXPECT_FALSE(d::Fic_UsbDescFlash_GetUsbVideoIadStr(bytes, out.data(), 8));

    // A set that fits the memory but not the block's own length.
    Bytes shortLength = block(8192, 4200);
    EXPECT_FALSE(d::FlashUsbDescToUsbConfigureDescTotal(shortLength, &set));
    putLe16(bytes, d::kUsbDescConfigurationArea + 6, 2);
    EXPECT_FALSE(d::FlashUsbDescToUsbConfigureDescTotal(bytes, &set));

    Bytes area;
    Bytes longer = configurationSet(100, {});
    putLe16(longer, 2, 300);
    EXPECT_EQ(d::ConfigDescToFlashType(longer, &area), -1);
    EXPECT_EQ(d::ConfigDescToFlashType(Bytes(3, 0), &area), -1);
    EXPECT_EQ(d::char16_strlen(u"abc"), 3u);
    EXPECT_EQ(d::char16_strlen(nullptr), 0u);
}

QByteArray toQt(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

TEST(Doz760oUsbDesc, TheBlockIsFoundInAnImageWhenItLiesInsideItsSectionAndTheFile)
{
    const Bytes bytes = block();
    struct Case {
        const char* name;
        std::uint32_t chipField;
        std::uint32_t sectionAddress;
        QByteArray sectionBytes;
        std::optional<std::uint32_t> offsetInSection;
    };
    const QByteArray before = pattern(0x1000, 3);
    const Case cases[] = {
        {"760x block at 0x20000", 0x7600, 0x1F000, before + toQt(bytes), 0x1000},
        {"760M block at 0x22000", 0x1760, 0x21000, before + toQt(bytes), 0x1000},
        {"760x looking at 0x20000 of a 760M image", 0x1760, 0x1F000, before + toQt(bytes), std::nullopt},
        {"a section that ends before the block's 4 KiB", 0x7600, 0x1F000, before + toQt(bytes).left(0x800),
         std::nullopt},
        {"a block longer than its section", 0x7600, 0x1F000, before + toQt(bytes).left(0x1800), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = imagePlus(c.chipField, 0x100, {{c.sectionAddress, c.sectionBytes}});
        std::uint32_t offset = 0;
        const int found = d::Fic_Firmware_ToFlashUsbDesc(
            std::span(reinterpret_cast<const std::uint8_t*>(image.constData()), static_cast<std::size_t>(image.size())),
            &offset);
        if (!c.offsetInSection) {
            EXPECT_EQ(found, -1);
            continue;
        }
        ASSERT_EQ(found, 0);
        EXPECT_EQ(image.mid(offset, 8192), toQt(bytes));
    }
}

class Doz760oUsbDescFlash : public Doz760oRig {};

TEST_F(Doz760oUsbDescFlash, TheBlockIsReadFromTheCameraAndALongOneInASecondRead)
{
    struct Case {
        const char* name;
        std::uint16_t length;
        std::uint32_t size;
        int reads;
    };
    for (const Case& c : {Case{"8192 bytes", 8192, 8192, 1}, Case{"9000 bytes", 9000, 12288, 2}}) {
        SCOPED_TRACE(c.name);
        unplugAll();
        auto& camera = plug(sim::SimDoz760oCamera::running(0x760));
        Bytes bytes = block(c.size, c.length);
        camera.flash().load(d::kUsbDescFlashAddress, toQt(bytes));
        camera.clearLog();
        Bytes got;
        ASSERT_TRUE(d::Fic_UsbDescFlash_Get("0", &got));
        EXPECT_EQ(got.size(), c.size);
        EXPECT_EQ(got, bytes);
        const auto trace = camera.trace();
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                                [](const std::string& line) { return line.rfind("SET data_addr_info", 0) == 0; }),
                  c.reads);
        char16_t serial[64];
        EXPECT_TRUE(d::Fic_UsbDescFlash_GetUsbSnStr(got, serial, 64));
        EXPECT_EQ(std::u16string(serial), u"SN-0042");
    }

    unplugAll();
    auto& camera = plug(sim::SimDoz760oCamera::running(0x760));
    Bytes refused = block();
    putBe16(refused, 2, 0x0A00);
    camera.flash().load(d::kUsbDescFlashAddress, toQt(refused));
    Bytes got;
    EXPECT_FALSE(d::Fic_UsbDescFlash_Get("0", &got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(d::Fic_UsbDescFlash_Get(nullptr, &got));
}

} // namespace
} // namespace doz760otest
