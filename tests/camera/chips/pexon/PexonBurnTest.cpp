#include "PexonImage.h"
#include "PexonRig.h"

#include "camera/chips/pexon/PexonCam.h"

namespace pexontest {
namespace {

using pexon::Camera;
using sim::SimPexonCamera;

constexpr std::uint32_t kImageLength = 0x10005; // a partial chunk at the end for both chunk sizes
constexpr std::uint32_t kMarker = 0x160;
constexpr std::uint32_t kVersionBlock = 0x2000;
constexpr std::uint32_t kCrcWord = 0x8400;

void collect(void* userData, float value)
{
    static_cast<std::vector<float>*>(userData)->push_back(value);
}

PexonImage burnImage(std::uint32_t length = kImageLength)
{
    PexonImage image(length);
    if (length >= 0x10000) image.chipIdText("75").header64(0x8000, 0x400, kCrcWord);
    return image;
}

// Addresses of the flash writes a camera received, in order (selector-3 writes, or selector-6
// write set-ups).
std::vector<std::uint32_t> writeAddresses(const SimPexonCamera& camera)
{
    std::vector<std::uint32_t> addresses;
    for (const auto& request : camera.uvc()->requests()) {
        if ((request.index >> 8) != 3 || request.requestType != 0x21) continue;
        const auto* d = reinterpret_cast<const std::uint8_t*>(request.data.constData());
        const int selector = request.value >> 8;
        if (selector == 3 && (d[2] & 0x80) == 0) addresses.push_back(d[0] | (d[1] << 8) | ((d[2] >> 4 & 3u) << 16));
        if (selector == 6 && request.length == 64 && d[10] == 0x0B && d[11] == 0x01 && (d[4] & 0x80) == 0)
            addresses.push_back(d[0] | (d[1] << 8) | (d[2] << 16) | (std::uint32_t{d[3]} << 24));
    }
    return addresses;
}

struct BurnCase {
    const char* name;
    SimPexonCamera::Options (*options)();
    bool fullVerify;
};

class Burn : public PexonRig, public ::testing::WithParamInterface<BurnCase> {};

TEST_P(Burn, WritesTheImageAndReportsItsProgress)
{
    const BurnCase& burn = GetParam();
    SimPexonCamera& simulated = plug(burn.options());
    Camera& camera = onlyCamera();
    const PexonImage image = burnImage();
    std::vector<float> progress;
    ASSERT_TRUE(camera.burnerFW(nullptr, image.data(), image.size(), collect, &progress, burn.fullVerify));
    EXPECT_EQ(simulated.flash().read(0, image.size()), image.bytes());

    // Reports: one per 2 KiB written, the end of the write, with a full verification one per
    // 2 KiB compared (the partial chunk at the end included), and 1.
    const float writeShare = burn.fullVerify ? 0.5f : 0.95f;
    const std::size_t perPass = image.size() / 2048;
    EXPECT_EQ(progress.size(), burn.fullVerify ? 2 * perPass + 3 : perPass + 2);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(progress[perPass], writeShare);
    EXPECT_LT(progress[perPass - 1], writeShare);
    if (burn.fullVerify) {
        EXPECT_LE(progress[progress.size() - 2], 0.95f);
    }

    // The held-back regions go out after everything else, the image marker last.
    const std::vector<std::uint32_t> writes = writeAddresses(simulated);
    const auto lastWriteTo = [&](std::uint32_t address) {
        return std::find(writes.rbegin(), writes.rend(), address).base() - writes.begin() - 1;
    };
    EXPECT_LT(lastWriteTo(0x10000), lastWriteTo(kCrcWord)) << "after the main pass";
    EXPECT_LT(lastWriteTo(kCrcWord), lastWriteTo(kVersionBlock));
    EXPECT_EQ(lastWriteTo(kMarker), static_cast<std::ptrdiff_t>(writes.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Pexon, Burn,
                         ::testing::Values(BurnCase{"SelectorThree", &SimPexonCamera::arch0Camera, false},
                                           BurnCase{"SelectorThreeFullVerify", &SimPexonCamera::arch0Camera, true},
                                           BurnCase{"SelectorSix", &SimPexonCamera::arch1Camera, false},
                                           BurnCase{"ExactLengthFullVerify", &SimPexonCamera::exactLengthCamera, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PexonRig, AVerificationDifferenceStopsTheBurnBeforeTheHeldBackRegions)
{
    struct Case {
        std::uint32_t spoiled; // a flash byte that cannot be programmed
        bool fullVerify;
        bool succeeds;
    };
    const Case cases[] = {
        {0x0800, false, false},           // inside a sampled chunk
        {0x0808, false, true},            // between samples: only the full verification sees it
        {0x0808, true, false},            //
        {kImageLength - 2, false, false}, // in the partial chunk at the end
    };
    std::uint32_t location = 0x01100000;
    for (const Case& testCase : cases) {
        SimPexonCamera::Options options = SimPexonCamera::arch0Camera();
        options.info = SimPexonCamera::deviceInfo(location += 0x00100000);
        SimPexonCamera& simulated = plug(options);
        Camera& camera = onlyCamera();
        simulated.flash().load(testCase.spoiled, QByteArray(1, '\x00'));
        const PexonImage image = burnImage();
        EXPECT_EQ(camera.burnerFW(nullptr, image.data(), image.size(), nullptr, nullptr, testCase.fullVerify),
                  testCase.succeeds)
            << std::hex << testCase.spoiled;
        if (!testCase.succeeds) {
            EXPECT_EQ(camera.lastError, Camera::kErrorVerify);
            EXPECT_EQ(simulated.flash().read(kMarker, 4), QByteArray(4, '\xFF')) << "the image stays unmarked";
            EXPECT_EQ(simulated.flash().read(kVersionBlock, 38), QByteArray(38, '\xFF'));
            EXPECT_EQ(simulated.flash().read(kCrcWord, 2), QByteArray(2, '\xFF'));
        }
        unplug(simulated);
    }
}

TEST_F(PexonRig, RefusedBurnsTouchNoFlash)
{
    SimPexonCamera& simulated = plug();
    Camera& camera = onlyCamera();
    const PexonImage image = burnImage();
    simulated.clearLog();

    EXPECT_FALSE(camera.burnerFW(nullptr, nullptr, 0x10000, nullptr, nullptr, false));
    EXPECT_EQ(camera.lastError, 0u);

    Camera::setWorkingCopyAllocator([](std::size_t) { return std::unique_ptr<std::uint8_t[]>(); });
    EXPECT_FALSE(camera.burnerFW(nullptr, image.data(), image.size(), nullptr, nullptr, false));
    Camera::setWorkingCopyAllocator({});
    EXPECT_EQ(camera.lastError, Camera::kErrorNoMemory);

    // An image that does not hold the version block the camera's chip keeps at 0x2000.
    const PexonImage tiny = burnImage(0x1000);
    EXPECT_FALSE(camera.burnerFW(nullptr, tiny.data(), tiny.size(), nullptr, nullptr, false));
    EXPECT_TRUE(writeAddresses(simulated).empty());
    EXPECT_EQ(simulated.flash().read(0, 0x10000), QByteArray(0x10000, '\xFF'));
}

TEST_F(PexonRig, AShortImageHasNoTableAndBurnsWithoutProgress)
{
    SimPexonCamera& simulated = plug();
    Camera& camera = onlyCamera();
    PexonImage image(0x3000);
    image.chipIdText("75").header64(0x1000, 0x100, 0x1100); // not read: below 64 KiB nothing is
    ASSERT_TRUE(camera.burnerFW(nullptr, image.data(), image.size(), nullptr, nullptr, true));
    EXPECT_EQ(simulated.flash().read(0, image.size()), image.bytes());
    const std::vector<std::uint32_t> writes = writeAddresses(simulated);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 0x1100u), 1) << "no CRC word held back";

    // A descriptor for an image without a table lands at the offsets from address 0.
    ASSERT_TRUE(camera.chipEraseSF(0x60));
    pexon::scDevDescriptor_t descriptor;
    descriptor.str2 = "Tiny";
    descriptor.str2Len = 4;
    ASSERT_TRUE(camera.burnerFW(&descriptor, image.data(), image.size(), nullptr, nullptr, false));
    EXPECT_EQ(simulated.flash().read(0x40, 10), QByteArray("\x0A\x03T\0i\0n\0y\0", 10));
}

TEST_F(PexonRig, AnImageWithACfuBlockSwitchesTheStartAddressAroundTheBurn)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::arch1Camera());
    Camera& camera = onlyCamera();
    simulated.setReg(0x0608, 0x11);
    PexonImage image = burnImage();
    image.cfuBlock(0x4000);
    simulated.clearLog();
    ASSERT_TRUE(camera.burnerFW(nullptr, image.data(), image.size(), nullptr, nullptr, false));
    std::vector<std::pair<std::uint16_t, std::uint8_t>> startWrites;
    for (const auto& write : simulated.registerWrites())
        if (write.first >= 0x0608 && write.first <= 0x060B) startWrites.push_back(write);
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x0608, 0x00}, {0x0609, 0x00}, {0x060A, 0x00}, {0x060B, 0x00},  // the first image, before
        {0x0608, 0x00}, {0x0609, 0x03}, {0x060A, 0xE0}, {0x060B, 0x00}}; // the second, at the end
    EXPECT_EQ(startWrites, expected);
}

TEST_F(PexonRig, ADescriptorIsPatchedIntoTheImageWithANewCrc)
{
    SimPexonCamera& simulated = plug();
    Camera& camera = onlyCamera();
    const PexonImage image = burnImage();
    pexon::scDevDescriptor_t descriptor;
    descriptor.str2 = "Hello";
    descriptor.str2Len = 5;
    ASSERT_TRUE(camera.burnerFW(&descriptor, image.data(), image.size(), nullptr, nullptr, false));

    QByteArray expected = image.bytes();
    expected.replace(0x8040, 64, PexonImage().stringSlot(0, "Hello").bytes().left(64));
    const std::uint16_t crc =
        Camera::checkCRC(reinterpret_cast<const std::uint8_t*>(expected.constData()) + 0x8000, 0x400);
    expected[kCrcWord + 20] = static_cast<char>(crc >> 8);
    expected[kCrcWord + 21] = static_cast<char>(crc & 0xFF);
    EXPECT_EQ(simulated.flash().read(0, image.size()), expected);
    char out[16] = {};
    ASSERT_TRUE(camera.getDevDescriptBuf(pexon::PARAM_STRING2, nullptr, 0, 0x8000, out, 16, false));
    EXPECT_EQ(std::string(out, 5), "Hello");
}

TEST_F(PexonRig, ABurnThatLosesTheCameraHalfWayRestoresWhatItCanAndLeavesNoMarker)
{
    SimPexonCamera& simulated = plug(SimPexonCamera::indirectSpiCamera());
    Camera& camera = onlyCamera();
    ASSERT_TRUE(camera.blockEraseSF(0, 0xD8)); // saves registers 0x1200 and 0x8001
    const PexonImage image = burnImage();
    simulated.failTransfer(500, 6);
    EXPECT_FALSE(camera.burnerFW(nullptr, image.data(), image.size(), nullptr, nullptr, false));
    EXPECT_EQ(simulated.flash().read(kMarker, 4), QByteArray(4, '\xFF'));
    EXPECT_EQ(simulated.reg(0x1200), 0x5A) << "the burn's closing steps ran";
    EXPECT_EQ(simulated.reg(0x8001), 0xC3);
    EXPECT_EQ(camera.lastError, 0u) << "a lost transfer is not a verification difference";
}

} // namespace
} // namespace pexontest
