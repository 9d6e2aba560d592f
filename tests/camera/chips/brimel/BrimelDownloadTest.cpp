#include "BrimelImages.h"
#include "BrimelRig.h"

#include "camera/chips/brimel/BrimelDownload.h"
#include "camera/chips/brimel/BrimelReserveFunction.h"
#include "camera/chips/brimel/BrimelSerialFlash.h"

namespace brimeltest {
namespace {

using namespace brimel;
using platform::uvcrequest::kSetCur;

constexpr std::uint8_t kFlashType22 = 22; // the simulated cameras' 1 MB part

// What one download reported.
struct Outputs {
    std::uint8_t stage = 0;
    std::uint8_t percentage = 0;
    std::vector<std::uint32_t> progress;
    ProgressCallback callback()
    {
        return [this](std::uint32_t percent) { progress.push_back(percent); };
    }
};

class BrimelDownloadTest : public BrimelRig {
protected:
    int download(BrimelCameraHandle handle, Bytes& image, std::uint8_t flashType = kFlashType22, bool eraseAll = false)
    {
        return Download_FW(handle, image.data(), static_cast<std::uint32_t>(image.size()), flashType, nullptr, nullptr,
                           &outputs.stage, &outputs.percentage, outputs.callback(), eraseAll, true);
    }
    Outputs outputs;
};

// A camera of chip type 110 with these bank registers (0x20DA, 0x20D9).
sim::SimBrimelCamera::Options dualBankCamera(std::uint8_t bankMode, std::uint8_t bankState)
{
    sim::SimBrimelCamera::Options options = sim::SimBrimelCamera::chip110();
    options.registers[reg::kBankMode] = bankMode;
    options.registers[reg::kBankState] = bankState;
    return options;
}

Bytes prefixSector(std::uint8_t slot, std::uint32_t code1, std::uint32_t code2)
{
    Bytes prefix(4096, 0xFF);
    put(prefix, 0, "CY");
    putDeviceDescriptor(prefix, 0x20, 0x328F, 0x0050, 0x0100);
    prefix[0x41] = slot;
    putBe32(prefix, 0x64, code1);
    putBe32(prefix, 0x84, code2);
    return prefix;
}

TEST_F(BrimelDownloadTest, MainRouteOnEveryChipType)
{
    using Factory = sim::SimBrimelCamera::Options (*)();
    struct Case {
        const char* name;
        Factory options;
        int chipType;
        std::optional<std::uint8_t> invalidFirst; // byte 0 while the rest is written
        bool protectsAfterwards;
    };
    const Case cases[] = {
        {"105", &sim::SimBrimelCamera::chip105, 105, std::nullopt, true},
        {"106", &sim::SimBrimelCamera::chip106, 106, 0xF9, false},
        {"107", &sim::SimBrimelCamera::chip107, 107, 0xF9, false},
        {"108", &sim::SimBrimelCamera::chip108, 108, std::nullopt, true},
        {"109", &sim::SimBrimelCamera::chip109, 109, 0xF9, false},
        {"111", &sim::SimBrimelCamera::chip111, 111, std::nullopt, true},
    };
    std::uint16_t productId = 0x0400;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sim::SimBrimelCamera::Options options = test.options();
        options.info.productId = ++productId;
        auto& camera = plug(options);
        camera.flash().load(0, QByteArray(0x20000, '\0')); // an old firmware of zeros
        const BrimelCameraHandle handle = open(camera);
        Bytes image = firmwareFor(test.chipType, 0x9000);
        outputs = {};

        // The first block goes in last: while the rest is written the camera sees no valid firmware.
        std::optional<std::uint8_t> firstWhileWriting;
        const ProgressCallback watch = [&](std::uint32_t percent) {
            outputs.progress.push_back(percent);
            if (percent > 5 && percent < 100 && !firstWhileWriting)
                firstWhileWriting = static_cast<std::uint8_t>(camera.flash().read(0, 1)[0]);
        };
        ASSERT_EQ(Download_FW(handle, image.data(), 0x9000, kFlashType22, nullptr, nullptr, &outputs.stage,
                              &outputs.percentage, watch, false, true),
                  0);
        EXPECT_EQ(camera.flash().read(0, 0x9000), toQt(image));
        EXPECT_EQ(camera.flash().read(0x9000, 16), QByteArray(16, '\0')) << "nothing past the image is touched";
        EXPECT_EQ(camera.erases(),
                  (std::vector<std::uint32_t>{0, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000, 0x8000}));
        EXPECT_EQ(outputs.stage, 25);
        EXPECT_EQ(outputs.percentage, 100);
        ASSERT_GE(outputs.progress.size(), 3u);
        EXPECT_EQ(outputs.progress.front(), 5u);
        EXPECT_TRUE(std::is_sorted(outputs.progress.begin(), outputs.progress.end()));
        EXPECT_EQ(outputs.progress.back(), 100u);
        if (test.invalidFirst)
            EXPECT_EQ(firstWhileWriting, test.invalidFirst);
        else
            EXPECT_EQ(firstWhileWriting, std::uint8_t{0xFF});
        EXPECT_EQ((camera.flash().status(0) & 0x1C) != 0, test.protectsAfterwards);
        EXPECT_EQ(camera.writesTo(0x2034), (std::vector<std::uint8_t>{0x00, 0x01})) << "the chip is reset";
        // Chip type 111 is told that a flash update comes.
        EXPECT_EQ(!camera.requestsTo(selector::kPrepareUpdate).empty(), test.chipType == 111);
    }
}

TEST_F(BrimelDownloadTest, RefusalsTouchNothing)
{
    struct Case {
        const char* name;
        int chipType; // of the image
        std::uint8_t flashType;
        std::uint8_t streaming;
        int result;
    };
    const Case cases[] = {
        {"an image of another chip family", 106, kFlashType22, 0, -1},
        {"a streaming camera", 107, kFlashType22, 0x10, -1},
        {"a flash type the library cannot use", 107, 73, 0, -160},
    };
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const BrimelCameraHandle handle = open(camera);
    camera.flash().load(0, toQt(filler(0x9000)));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        camera.setReg(reg::kStreaming, test.streaming);
        camera.clearLog();
        Bytes image = firmwareFor(test.chipType, 0x9000);
        EXPECT_EQ(download(handle, image, test.flashType), test.result);
        EXPECT_TRUE(camera.erases().empty());
        EXPECT_TRUE(camera.requestsTo(selector::kFlashData).empty());
        EXPECT_EQ(camera.flash().read(0, 0x9000), toQt(filler(0x9000)));
    }
    EXPECT_EQ(logged("binary not for this IC"), 1);
    EXPECT_EQ(logged("Please stop streaming first!"), 1);

    Bytes image = firmwareFor(107, 0x9000);
    EXPECT_EQ(Download_FW(handle, nullptr, 0, 22, nullptr, nullptr, &outputs.stage, nullptr, {}, false, true), -3);
    EXPECT_EQ(outputs.stage, 27);
    EXPECT_EQ(download(kNoHandle, image), -1);

    // A streaming register that cannot be read stops the download with its status.
    camera.setReg(reg::kStreaming, 0);
    camera.failRegisterRead(reg::kStreaming);
    EXPECT_EQ(download(handle, image), -status::kTransferFailed);
    EXPECT_TRUE(camera.erases().empty());
}

TEST_F(BrimelDownloadTest, FlashTypes87And10PatchByteTwoOnWindowChips)
{
    auto& camera = plug(sim::SimBrimelCamera::chip106());
    const BrimelCameraHandle handle = open(camera);
    Bytes image = firmwareFor(106, 0x3000);
    EXPECT_EQ(download(handle, image, 87), 0);
    EXPECT_EQ(image[2], 0x70);
    EXPECT_EQ(camera.flash().read(2, 1), QByteArray(1, '\x70'));
    Bytes other = firmwareFor(106, 0x3000);
    EXPECT_EQ(download(handle, other, 10), 0);
    EXPECT_EQ(other[2], 0x7F);
}

TEST_F(BrimelDownloadTest, EraseWholeFlashCoversThePartAndNeedsAKnownPart)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const BrimelCameraHandle handle = open(camera);
    Bytes image = firmwareFor(107, 0x3000);
    EXPECT_EQ(download(handle, image, kFlashType22, true), 0);
    EXPECT_EQ(camera.erases().size(), 257u) << "1 MB and one sector more";

    sim::SimBrimelCamera::Options unknown = sim::SimBrimelCamera::chip107();
    unknown.flashIdentity = {0x12, 0x34, 0x56, 0x22};
    unknown.info.productId = 0x0777;
    auto& unknownCamera = plug(unknown);
    const BrimelCameraHandle unknownHandle = open(unknownCamera);
    EXPECT_EQ(download(unknownHandle, image, kFlashType22, true), -7);
    EXPECT_TRUE(unknownCamera.erases().empty());
    EXPECT_EQ(download(unknownHandle, image, kFlashType22, false), 0) << "without the flag the image decides";
}

TEST_F(BrimelDownloadTest, EraseFailuresInTheMiddleAndAtTheEnd)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const BrimelCameraHandle handle = open(camera);

    // A middle sector that never erases keeps its old bits: the read-back finds it and the first
    // block stays invalid.
    camera.flash().load(0, QByteArray(0x9000, '\0'));
    camera.failSectorErase(0x4000);
    Bytes image = firmwareFor(107, 0x9000);
    EXPECT_EQ(download(handle, image), download::kOlderOrMismatch);
    const std::vector<std::uint32_t> erases = camera.erases();
    EXPECT_EQ(std::count(erases.begin(), erases.end(), 0x4000u), 4) << "tried four times";
    EXPECT_EQ(camera.flash().read(0, 2), QByteArray("\xF9\xFF", 2));
    EXPECT_EQ(outputs.stage, 25) << "the chip is reset and the result tells the outcome";

    // The last sector's failure ends the erase phase before anything is written.
    camera.failSectorErase(0x4000, 0);
    camera.failSectorErase(0x8000);
    camera.clearLog();
    EXPECT_EQ(download(handle, image), -status::kTransferFailed);
    EXPECT_TRUE(ofKind(camera.requestsTo(selector::kFlashData), kSetCur).empty());
}

TEST_F(BrimelDownloadTest, AReadBackDifferenceLeavesTheFirstBlockInvalid)
{
    auto& camera = plug(sim::SimBrimelCamera::chip109());
    const BrimelCameraHandle handle = open(camera);
    camera.damageFlashByte(0x5123, 0x00);
    Bytes image = firmwareFor(109, 0x9000);
    EXPECT_EQ(download(handle, image), 0x7FFF0001);
    EXPECT_EQ(camera.flash().read(0, 2), QByteArray("\xF9\xFF", 2));
    EXPECT_EQ(logged("Compare fail."), 1);
}

TEST_F(BrimelDownloadTest, Mx32RouteOnChipType104)
{
    auto& camera = plug(sim::SimBrimelCamera::chip104());
    const BrimelCameraHandle handle = open(camera);
    std::uint8_t flashType = 0;
    ASSERT_EQ(Get_FlashType(handle, &flashType), 0);
    ASSERT_EQ(flashType, 59);

    Bytes image = firmwareFor(104, 0xC000);
    image[0] = 0x55;
    std::uint8_t checksum = 0;
    std::uint8_t checksumResult = 0;
    ASSERT_EQ(Download_FW(handle, image.data(), 0xC000, flashType, &checksum, &checksumResult, &outputs.stage,
                          &outputs.percentage, outputs.callback(), true, true),
              0);
    // The whole 128 KB part is written; the valid first byte goes in last, over 0xF5.
    EXPECT_EQ(camera.flash().read(0, 0xC000), toQt(image));
    EXPECT_EQ(camera.flash().read(0xC000, 0x14000), QByteArray(0x14000, '\0'));
    EXPECT_EQ(camera.erases().size(), 32u);
    std::uint8_t xorOfImage = 0; // of the image as burned, with its flash-type byte
    for (const std::uint8_t byte : image) xorOfImage ^= byte;
    EXPECT_EQ(image[0x501F], 7);
    EXPECT_EQ(checksum, xorOfImage);
    EXPECT_EQ(checksumResult, xorOfImage);
    EXPECT_EQ(outputs.stage, 25);

    // A damaged byte fails the check: the first byte stays 0xF5 and the result is the complement.
    camera.damageFlashByte(0x3000, 0x00);
    image[0] = 0x55;
    EXPECT_EQ(Download_FW(handle, image.data(), 0xC000, flashType, &checksum, &checksumResult, &outputs.stage, nullptr,
                          {}, false, true),
              -2);
    EXPECT_EQ(camera.flash().read(0, 1), QByteArray(1, '\xF5'));
    EXPECT_EQ(checksumResult, static_cast<std::uint8_t>(~xorOfImage));
    EXPECT_EQ(outputs.stage, 27);

    // An image larger than the route's buffer is refused before any flash access.
    Bytes large = firmwareFor(104, 0x20001);
    camera.clearLog();
    EXPECT_EQ(download(handle, large, flashType), -2);
    EXPECT_TRUE(camera.erases().empty());
}

TEST_F(BrimelDownloadTest, SingleBankChip110UpdatesInItsBootIdentity)
{
    auto& camera = plug(sim::SimBrimelCamera::chip110());
    camera.flash().setStatus(0, 0x1C);
    const BrimelCameraHandle handle = open(camera);
    Bytes image = firmwareFor(110, 0x9000);
    ASSERT_EQ(download(handle, image), 0);
    EXPECT_EQ(camera.flash().read(0, 0x9000), toQt(image));
    // Into the boot identity for the update, back to its own at the end.
    EXPECT_EQ(camera.writesTo(reg::kBootSwitch), (std::vector<std::uint8_t>{0x5A, 0xA5}));
    EXPECT_EQ(camera.restarts(), 2);
    EXPECT_FALSE(camera.inBootIdentity());
    EXPECT_EQ(camera.flash().status(0) & 0x1C, 0) << "unlocked through the 056 engine";
    // The caller's handle went with the old identity.
    std::uint8_t value = 0;
    EXPECT_EQ(GetASICRegister(handle, reg::kRevision, &value), -1);

    // A dual-bank image on a single-bank camera.
    BrimelCameraHandle again = open(camera);
    Bytes dualImage = firmwareFor(110, 0x9000);
    put(dualImage, 0x100, "DZ");
    camera.clearLog();
    EXPECT_EQ(download(again, dualImage), 0x7FFFFFFC);
    EXPECT_TRUE(camera.erases().empty());
    EXPECT_EQ(camera.restarts(), 2);
}

TEST_F(BrimelDownloadTest, UpdateModeSwitchOfDualBankChip110)
{
    struct Case {
        const char* name;
        std::uint8_t imageVersion;
        bool deviceHasPro;
        int result;
        std::vector<std::uint8_t> bankModeWrites;
        std::vector<std::uint8_t> bootSwitchWrites;
    };
    const std::vector<Case> cases = {
        {"older image", 3, true, 0x7FFF0001, {}, {}},
        {"same version: update mode", 5, true, 0, {0x78}, {0xA5}},
        {"newer image: boot identity", 6, true, 0, {}, {0x5A, 0xA5}},
        {"device without PRO: boot identity", 3, false, 0, {}, {0x5A, 0xA5}},
    };
    std::uint16_t productId = 0x0500;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        sim::SimBrimelCamera::Options options = dualBankCamera(0x01, 0x05);
        options.info.productId = ++productId;
        options.info.locationId = 0x01600000u + productId;
        auto& camera = plug(options);
        Bytes flash(0x8000, 0xFF);
        const Bytes prefix = prefixSector(1, 0x10000, 0x40000);
        std::copy(prefix.begin(), prefix.end(), flash.begin() + 0x7000);
        if (test.deviceHasPro) put(flash, 0x6000, "PRO");
        camera.flash().load(0, toQt(flash));
        const BrimelCameraHandle handle = open(camera);

        Bytes image = firmwareFor(110, 0xA000);
        put(image, 0x8100, "DZ");
        put(image, 0x6000, "PRO");
        image[0x6003] = test.imageVersion;
        // Without bit 7 of 0x20D9 the device's code starts at 0, where the route first writes the
        // cleaned prefix (tag and slot-1 records blank) over 0x7000: an image that carries the same
        // bytes there reads back as written.
        Bytes cleaned = prefix;
        put(cleaned, 0, {0xFF, 0xFF});
        std::fill(cleaned.begin() + 0x6C, cleaned.begin() + 0x8C, 0xFF);
        std::copy(cleaned.begin(), cleaned.end(), image.begin() + 0x7000);
        camera.clearLog();
        EXPECT_EQ(download(handle, image), test.result);
        EXPECT_EQ(camera.writesTo(reg::kBankMode), test.bankModeWrites);
        EXPECT_EQ(camera.writesTo(reg::kBootSwitch), test.bootSwitchWrites);
        if (test.result != 0) {
            EXPECT_TRUE(camera.erases().empty());
            EXPECT_EQ(camera.restarts(), 0);
            continue;
        }
        EXPECT_GE(camera.restarts(), 1);
        // The dual-bank route writes the code from 0, tags it last and puts the prefix back.
        EXPECT_EQ(camera.flash().read(0x100, 2), QByteArray("DZ"));
        EXPECT_EQ(camera.flash().read(0x200, 0x6E00), toQt(Bytes(image.begin() + 0x200, image.begin() + 0x7000)));
        EXPECT_EQ(camera.flash().read(0x7000, 2), QByteArray("CY"));
    }
}

TEST_F(BrimelDownloadTest, DualBankRouteKeepsTheDevicesCustomSectorAndShadingTable)
{
    auto& camera = plug(dualBankCamera(0x01, 0x80));
    Bytes flash = filler(0x20000, 7);
    const Bytes prefix = prefixSector(1, 0x10000, 0x40000);
    std::copy(prefix.begin(), prefix.end(), flash.begin() + 0x7000);
    put(flash, 0x12000, "QVRL");
    put(flash, 0x13000, "PWEN");
    camera.flash().load(0, toQt(flash));
    const BrimelCameraHandle handle = open(camera);

    // What a preparation leaves for the download: the device's custom sector for image offset
    // 0x2000, and its shading table.
    Bytes deviceSector = filler(4096, 21);
    put(deviceSector, 0, "QVRL");
    ReserveFuncEntry custom;
    custom.id = 0x20;
    custom.size = 5 + 4096;
    custom.data = {0, 0x00, 0x00, 0x20, 0x00};
    custom.data.insert(custom.data.end(), deviceSector.begin(), deviceSector.end());
    ASSERT_EQ(AppendReserveFunction(&g_FuncAry, custom), 0);
    ASSERT_EQ(AppendReserveFunction(&g_FuncAry, {0x40, 0, {}}), 1);

    Bytes image = firmwareFor(110, 0x9000);
    const Bytes original = image;
    ASSERT_EQ(download(handle, image), 0);
    EXPECT_EQ(camera.writesTo(reg::kBankMode), std::vector<std::uint8_t>{0x78});
    EXPECT_EQ(image, original) << "the substitution is undone";
    // The code went into slot 1 with the device's custom sector in it; the shading table was put
    // back over the code that covered it.
    EXPECT_EQ(camera.flash().read(0x12000, 4096), toQt(deviceSector));
    EXPECT_EQ(camera.flash().read(0x13000, 4096), toQt(Bytes(flash.begin() + 0x13000, flash.begin() + 0x14000)));
    EXPECT_EQ(camera.flash().read(0x14000, 0x5000), toQt(Bytes(image.begin() + 0x4000, image.end())));
    EXPECT_EQ(logged("found marker"), 1);
    EXPECT_EQ(logged("Keep shading table."), 1);
    EXPECT_EQ(g_FuncAry.entries[0].id, 0u) << "the table is emptied at the end";
    EXPECT_EQ(g_FuncAry.entries[1].id, 0u);
}

TEST_F(BrimelDownloadTest, BankRegistersThatCannotBeReadStopTheDownload)
{
    auto& camera = plug(sim::SimBrimelCamera::chip107());
    const BrimelCameraHandle handle = open(camera);
    camera.failRegisterRead(reg::kBankState);
    Bytes image = firmwareFor(107, 0x3000);
    EXPECT_EQ(download(handle, image), -status::kTransferFailed);
    EXPECT_TRUE(camera.erases().empty());
    EXPECT_EQ(outputs.stage, 27);
}

TEST_F(BrimelDownloadTest, DualBankProModeWritesTheSlotRebuildsThePrefixAndTagsTheCode)
{
    for (const std::uint8_t slot : {std::uint8_t{1}, std::uint8_t{2}}) {
        SCOPED_TRACE(int{slot});
        sim::SimBrimelCamera::Options options = dualBankCamera(0x00, 0x80);
        options.info.productId = static_cast<std::uint16_t>(0x0600 + slot);
        options.info.locationId = 0x01700000u + slot;
        auto& camera = plug(options);
        const Bytes prefix = prefixSector(slot, 0x8000, 0x30000);
        camera.flash().load(0x7000, toQt(prefix));
        (void)open(camera);
        const std::uint32_t code = slot == 1 ? 0x8000 : 0x30000;

        Bytes image = firmwareFor(110, 0x9000);
        camera.clearLog();
        ASSERT_EQ(Download_FW_056(&core_def, image.data(), 0x9000, kFlashType22, &outputs.stage, &outputs.percentage,
                                  outputs.callback(), false),
                  0);
        Bytes expected = image;
        put(expected, 0x100, "DZ");
        EXPECT_EQ(camera.flash().read(code, 0x9000), toQt(expected));
        EXPECT_EQ(camera.flash().read(0x7000, 4096), toQt(prefix)) << "the prefix is rebuilt as it was";
        // The cleaned prefix that goes out first clears the tag and the chosen slot's records.
        const auto writes = ofKind(camera.requestsTo(selector::kFlashData), kSetCur);
        ASSERT_FALSE(writes.empty());
        const QByteArray cleaned = writes.front().data;
        EXPECT_EQ(cleaned.left(2), QByteArray(2, '\xFF'));
        const int clearFirst = slot == 1 ? 0x6C : 0x8C;
        EXPECT_EQ(cleaned.mid(clearFirst, 0x20), QByteArray(0x20, '\xFF'));
        EXPECT_EQ(cleaned.mid(0x64, 4), toQt(Bytes(prefix.begin() + 0x64, prefix.begin() + 0x68)));
        // The code tag is the very last write: through the window when it can reach it.
        const auto all = camera.requests();
        const auto last = std::find_if(all.rbegin(), all.rend(), [](const auto& request) {
            const std::uint8_t selector = static_cast<std::uint8_t>(request.value >> 8);
            return request.request == kSetCur && (selector == 0x0F || selector == 0x16);
        });
        ASSERT_NE(last, all.rend());
        EXPECT_EQ(last->value >> 8, code <= 0xFFFF ? 0x16 : 0x0F);
        EXPECT_EQ(last->data.left(2), QByteArray("DZ"));
        EXPECT_EQ(outputs.progress.back(), 100u);
    }
}

TEST_F(BrimelDownloadTest, DualBankRefusalsAndNormalMode)
{
    // A prefix-less device with bit 7 of 0x20D9 takes no image of type 'S'.
    auto& camera = plug(dualBankCamera(0x00, 0x80));
    (void)open(camera);
    Bytes image = firmwareFor(110, 0x9000);
    EXPECT_EQ(Download_FW_056(&core_def, image.data(), 0x9000, kFlashType22, &outputs.stage, nullptr, {}, false),
              status::kImageNotAllowed);
    EXPECT_TRUE(camera.erases().empty());
    EXPECT_EQ(outputs.stage, 27);

    // A slot whose state byte says it is unusable.
    Bytes prefix = prefixSector(1, 0x10000, 0x30000);
    prefix[0x6B] = 0x00;
    camera.flash().load(0x7000, toQt(prefix));
    EXPECT_EQ(Download_FW_056(&core_def, image.data(), 0x9000, kFlashType22, &outputs.stage, nullptr, {}, false),
              status::kUnusableSlot);
    EXPECT_TRUE(camera.erases().empty());

    // Without a prefix and without bit 7, the image goes from address 0 ("Normal mode").
    camera.setReg(reg::kBankState, 0x00);
    camera.flash().erase(0x7000, 0x1000);
    ASSERT_EQ(Download_FW_056(&core_def, image.data(), 0x9000, kFlashType22, &outputs.stage, nullptr, {}, false), 0);
    EXPECT_EQ(camera.flash().read(0, 0x9000), toQt(image));
    EXPECT_EQ(outputs.stage, 25);
    EXPECT_EQ(logged("Normal mode"), 1);
}

TEST_F(BrimelDownloadTest, RelocatedCodeIsWrittenUnderTheGuardRegister)
{
    auto& camera = plug(dualBankCamera(0x00, 0x80));
    camera.flash().load(0x7000, toQt(prefixSector(1, 0x20000, 0x60000)));
    (void)open(camera);
    // Code at 0x9000 in the image, tagged "DZ": written from there, into the device's slot.
    Bytes image = firmwareFor(110, 0x12000);
    put(image, 0x7000, "CY");
    image[0x7041] = 1;
    putBe32(image, 0x7064, 0x9000);
    put(image, 0x9100, "DZ");
    putDeviceDescriptor(image, 0x7020, 0x328F, 0x0099, 0x0200);
    putDeviceDescriptor(image, 0x9000 + 0x400, 0x328F, 0x0077, 0x0300);
    image[0x9000 + 0xFA] = 1;
    ASSERT_EQ(Download_FW_056(&core_def, image.data(), 0x12000, kFlashType22, &outputs.stage, nullptr, {}, false), 0);
    EXPECT_EQ(camera.writesTo(reg::kCodeWriteGuard), (std::vector<std::uint8_t>{1, 0}));
    Bytes expected(image.begin() + 0x9000, image.end());
    EXPECT_EQ(camera.flash().read(0x20000, 0x9000), toQt(expected));
    // The prefix takes the identity of the written code.
    const QByteArray prefix = camera.flash().read(0x7000, 0x100);
    EXPECT_EQ(prefix.mid(0x28, 6), toQt(Bytes{0x8F, 0x32, 0x77, 0x00, 0x00, 0x03}));

    // A guard register that never clears ends the download.
    camera.setCodeWriteGuardStuck(true);
    EXPECT_EQ(Download_FW_056(&core_def, image.data(), 0x12000, kFlashType22, &outputs.stage, nullptr, {}, false),
              status::kBusyTimeout);
    EXPECT_EQ(outputs.stage, 27);
}

} // namespace
} // namespace brimeltest
