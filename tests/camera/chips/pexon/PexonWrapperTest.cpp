#include "PexonImage.h"
#include "PexonRig.h"

#include "camera/chips/pexon/PexonCam.h"
#include "camera/chips/pexon/PexonCameraControl.h"
#include "camera/chips/pexon/PexonCameralibFlatControl.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstring>
#include <thread>

namespace pexontest {
namespace {

using sim::SimPexonCamera;

// Remembers the progress it hears and whether it heard it on the main thread.
class RecordingDelegate : public PexonCamManagerDelegate {
public:
    void progressIndicatorValue(float value, long type) override
    {
        values.push_back(value);
        types.push_back(type);
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<float> values;
    std::vector<long> types;
    bool onMainThread = true;
};

// A delegate that does not take the progress message.
class SilentDelegate : public PexonCamManagerDelegate {};

class Wrappers : public PexonRig {
protected:
    // Runs a burn on a worker thread, as the upgrade view does, and waits for it while the main
    // thread delivers progress.
    bool burnInBackground(PexonCameraWrapper& wrapper, const scDevice_t& device, const PexonImage& image)
    {
        std::atomic<bool> done{false};
        bool burned = false;
        std::thread worker([&] {
            burned = wrapper.burnFW(device, nullptr, image.data(), image.size(), false);
            done = true;
        });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return done.load(); }, 60000));
        worker.join();
        testsupport::processPendingEvents();
        return burned;
    }

    // Enumerates through the wrapper, as the upgrade view does, and returns the one camera found.
    static scDevice_t onlyRecord(PexonCameraWrapper& wrapper)
    {
        std::uint32_t count = 0;
        scDevice_t records[5];
        EXPECT_TRUE(wrapper.enumCameras(count, records, 5));
        EXPECT_EQ(count, 1u);
        return records[0];
    }

    PexonImage image = [] {
        PexonImage built(0x10000);
        built.chipIdText("75").header64(0x8000, 0x400, 0x8400);
        return built;
    }();
};

TEST_F(Wrappers, BothWrappersFindNoCameraAndLeaveTheCount)
{
    PexonCameraControl direct;
    PexonCameralibFlatControl flat;
    std::uint32_t count = 7;
    scDevice_t records[5];
    EXPECT_FALSE(direct.enumCameras(count, records, 5));
    EXPECT_FALSE(flat.enumCameras(count, records, 5));
    EXPECT_EQ(count, 7u);
}

TEST_F(Wrappers, EveryMethodReachesTheCameraOfItsRecordAndNoneReachesAStaleOne)
{
    SimPexonCamera& simulated = plug();
    PexonCameralibFlatControl flat;
    const scDevice_t camera = onlyRecord(flat);

    std::uint8_t value = 0x33;
    EXPECT_TRUE(flat.regWrite(camera, 0x163D, &value, 1));
    EXPECT_EQ(simulated.reg(0x163D), 0x33);
    value = 0;
    EXPECT_TRUE(flat.regRead(camera, 0x163D, &value, 1));
    EXPECT_EQ(value, 0x33);
    EXPECT_FALSE(flat.regRead(camera, 0x1163D, &value, 1)) << "a register address is 16 bits";
    simulated.flash().load(0x20002, QByteArray("\x00\x7C", 2));
    std::uint8_t stored[2] = {};
    EXPECT_TRUE(flat.sfRead(camera, 0x20002, stored, 2));
    EXPECT_EQ(stored[1], 0x7C);
    EXPECT_TRUE(flat.setGpioPinHardwareWP(camera, 0x04, 0x05));
    EXPECT_TRUE(flat.setSectorSizeSF(camera, 8192, 0x20));
    EXPECT_FALSE(flat.setBlockSizeSF(camera, 1000, 0xD8));

    simulated.flash().load(0x30000, QByteArray(4, '\0'));
    simulated.flash().load(0x50000, QByteArray(4, '\0'));
    ASSERT_TRUE(flat.blockEraseSF(camera, 0x30000, 0xD8));
    ASSERT_TRUE(flat.halfBlockEraseSF(camera, 0x50000, 0xD8));
    const auto erases = simulated.flash().erases();
    ASSERT_EQ(erases.size(), 2u);
    EXPECT_EQ(erases[0].command, erases[1].command) << "the half-block erase is the block erase";
    EXPECT_EQ(simulated.flash().read(0x50000, 4), QByteArray(4, '\xFF'));

    unplug(simulated);
    std::uint32_t count = 0;
    scDevice_t records[8];
    (void)flat.enumCameras(count, records, 8);
    const int transfers = simulated.transfers();
    EXPECT_FALSE(flat.regRead(camera, 0x163D, &value, 1));
    EXPECT_FALSE(flat.setGpioPinHardwareWP(camera, 0x04, 0x05));
    EXPECT_FALSE(flat.restart(camera));
    EXPECT_FALSE(flat.burnFW(camera, nullptr, image.data(), image.size(), false));
    EXPECT_EQ(simulated.transfers(), transfers);
}

TEST_F(Wrappers, VersionOutputLengthsOfTheTwoWrappers)
{
    SimPexonCamera& simulated = plug();
    simulated.flash().load(0x2000, QByteArray(0x30, 'v'));
    PexonCameraControl direct;
    PexonCameralibFlatControl flat;
    const scDevice_t records[1] = {onlyRecord(direct)};

    char out[300];
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(direct.getVersion(records[0], out, 256, nullptr, 0));
    EXPECT_EQ(std::string(out, 36).find('#'), 35u) << "35 bytes through the upgrade view's control";
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(flat.getVersion(records[0], out, 256, nullptr, 0));
    EXPECT_EQ(out[0], '#') << "256 modulo 256: nothing through the device layer's control";
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(flat.getVersion(records[0], out, 260, nullptr, 0));
    EXPECT_EQ(std::string(out, 5), "vvvv#") << "260 modulo 256";
}

TEST_F(Wrappers, BurnProgressReachesTheDelegateOnTheMainThread)
{
    plug();
    PexonCameraControl control;
    auto delegate = std::make_shared<RecordingDelegate>();
    control.setDelegate(delegate);
    const scDevice_t records[1] = {onlyRecord(control)};
    ASSERT_TRUE(control.setWriteProetectedSF(records[0], true));

    ASSERT_TRUE(burnInBackground(control, records[0], image));
    ASSERT_FALSE(delegate->values.empty());
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_EQ(delegate->values.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(delegate->values.begin(), delegate->values.end()));
    EXPECT_EQ(delegate->values.size(), image.size() / 2048 + 2) << "at most one report per 2 KiB";
    EXPECT_TRUE(std::all_of(delegate->types.begin(), delegate->types.end(), [](long type) { return type == 0; }));
    ASSERT_TRUE(control.restart(records[0]));
}

TEST_F(Wrappers, ABurnWithoutAListeningDelegateRunsToTheEnd)
{
    SimPexonCamera& simulated = plug();
    PexonCameralibFlatControl flat;
    const scDevice_t records[1] = {onlyRecord(flat)};
    EXPECT_TRUE(burnInBackground(flat, records[0], image)) << "no delegate";

    auto silent = std::make_shared<SilentDelegate>();
    flat.setDelegate(silent);
    ASSERT_TRUE(flat.chipEraseSF(records[0], 0x60));
    EXPECT_TRUE(burnInBackground(flat, records[0], image)) << "a delegate without the progress message";

    auto gone = std::make_shared<RecordingDelegate>();
    flat.setDelegate(gone);
    gone.reset();
    ASSERT_TRUE(flat.chipEraseSF(records[0], 0x60));
    EXPECT_TRUE(burnInBackground(flat, records[0], image)) << "a delegate that went away";
    EXPECT_EQ(simulated.flash().read(0, image.size()), image.bytes());
}

// A progress callback that calls back into the library while the burn holds it.
struct ReentrantProbe {
    int calls = 0;
    int refused = 0;
};

void callIntoTheLibrary(void* userData, float)
{
    auto* probe = static_cast<ReentrantProbe*>(userData);
    ++probe->calls;
    unsigned count = 0;
    if (!PexonCam_EnumCameras(&count, nullptr, 0)) ++probe->refused;
}

TEST_F(Wrappers, ACallFromInsideTheProgressReportIsRefused)
{
    plug();
    const std::vector<scDevice_t> records = enumerate();
    ReentrantProbe probe;
    ASSERT_TRUE(
        PexonCam_BurnerFW(records.at(0), image.data(), image.size(), nullptr, callIntoTheLibrary, &probe, false));
    EXPECT_GT(probe.calls, 0);
    EXPECT_EQ(probe.refused, probe.calls);
    EXPECT_EQ(enumerate().size(), 1u) << "the library works again once the burn is over";
}

TEST_F(Wrappers, CallsFromTwoThreadsTakeTurns)
{
    SimPexonCamera& simulated = plug();
    const std::vector<scDevice_t> records = enumerate();
    std::atomic<bool> burning{true};
    std::thread enumerating([&] {
        // Rescans while the burn runs: each waits until the burn has let go of the library.
        while (burning) {
            unsigned count = 0;
            scDevice_t found[4];
            (void)PexonCam_EnumCameras(&count, found, 4);
        }
    });
    const bool burned = PexonCam_BurnerFW(records.at(0), image.data(), image.size(), nullptr, nullptr, nullptr, true);
    burning = false;
    enumerating.join();
    EXPECT_TRUE(burned);
    EXPECT_EQ(simulated.flash().read(0, image.size()), image.bytes());
}

} // namespace
} // namespace pexontest
