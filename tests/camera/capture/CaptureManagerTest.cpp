// The capture manager against simulated cameras on the virtual clock: opens with their retries,
// request ids that silence superseded opens, format and rate choice, and the stream's start, stop
// and release.
#include "CaptureFixture.h"

using namespace capturetest;
using platform::CapturePreset;
using platform::SimCaptureFailure;
namespace subtype = platform::capturesubtype;

namespace {

using CaptureManager = CaptureFixture;

// Each case opens through the class operation, which runs on the manager's serial queue and
// reports on the main thread, so nothing may be checked before settle() has let both finish.
TEST_F(CaptureManager, OpenStartsTheSessionOnTheCameraWithTheLargestPresetItSupports)
{
    struct Case {
        const char* name;
        std::vector<platform::CaptureFormat> formats;
        CapturePreset preset;
        QSize frame;
    };
    // The VGA case shows the fallback: a camera with neither a 1080p nor a 720p format gets the
    // Low preset, and its frames come at 320x240 although it also offers 640x480.
    const std::vector<Case> cases = {
        {"full HD camera", webcamFormats(), CapturePreset::Preset1920x1080, {1920, 1080}},
        {"HD camera",
         {format(1280, 720, subtype::kJpeg), format(640, 360, subtype::kYuvs)},
         CapturePreset::Preset1280x720,
         {1280, 720}},
        {"VGA camera",
         {format(640, 480, subtype::kYuvs), format(320, 240, subtype::kYuvs)},
         CapturePreset::Low,
         {320, 240}},
    };
    int index = 0;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Earlier cameras stay plugged while the loop goes on, so each case needs an id of its
        // own; the lookup must find this camera and not the one before.
        const QString id = QStringLiteral("0x%1000000328f0015").arg(++index);
        auto camera = plug(id, testCase.formats);
        Outcome outcome;
        VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(id, outcome.recorder());
        settle();

        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.success);
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_TRUE(session()->isRunning());
        EXPECT_EQ(input(), camera);
        EXPECT_EQ(session()->preset(), testCase.preset);
        EXPECT_TRUE(camera->isStreaming());
        // Frames reach the preview on their own schedule, after the open has reported, so the test
        // waits for one instead of relying on settle().
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return !session()->previewSource().lastFrame().isNull(); }));
        EXPECT_EQ(session()->previewSource().lastFrame().size(), testCase.frame);
    }
}

// Covers the whole retry budget: the first lookup happens at once, the other nine each wait for a
// pause of the virtual clock, and only the tenth miss is reported.
TEST_F(CaptureManager, UnknownCameraIsLookedUpTenTimesHalfASecondApartThenFailsWithError1)
{
    Outcome outcome;
    const std::int64_t start = clock->nowMs();
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), outcome.recorder());
    settle();
    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 1);

    // One pause is advanced per pass because a retry schedules its successor only when it runs.
    // Lookup 2 falls at 500 ms and lookup 9 at 4000 ms.
    for (int lookup = 2; lookup <= 9; ++lookup) {
        advanceMs(VXDeviceAVCaptureManager::kOpenRetryDelayMs);
        EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), lookup);
        EXPECT_EQ(outcome.calls, 0) << "no report before the tenth lookup";
    }
    advanceMs(VXDeviceAVCaptureManager::kOpenRetryDelayMs);

    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 10);
    // Ten lookups have nine pauses between them: 9 x 500 ms = 4500 ms. The first lookup costs no
    // time.
    EXPECT_EQ(clock->nowMs() - start, 4500);
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(*outcome.error, (VXCaptureError{"com.vocta.capture", 1, "Capture device not found"}));

    // Another ten pauses would expose a retry still scheduled after the failure, or a second
    // report to the same completion.
    advanceRetries(10);
    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 10) << "no lookups after giving up";
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(CaptureManager, CameraThatReachesTheCaptureLayerLateOpensOnALaterLookup)
{
    // The camera is plugged but hidden from its first three lookups, so the fourth is the first
    // that can find it.
    auto camera = plug(QString::fromLatin1(kCameraA), webcamFormats(), 3);
    int succeeded = 0;
    // This overload takes a block without arguments, which runs on success only; a plain counter
    // is enough to see when the open came through.
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), [&] { ++succeeded; });
    settle();
    // Lookup 1 ran during settle() at 0 ms, lookups 2 and 3 run at 500 and 1000 ms, and all three
    // miss.
    advanceMs(500);
    advanceMs(500);
    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 3);
    EXPECT_EQ(succeeded, 0);
    EXPECT_FALSE(camera->isStreaming());

    // The fourth lookup, at 1500 ms, finds the camera and opens it in the same step.
    advanceMs(500);
    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 4);
    EXPECT_EQ(succeeded, 1);
    EXPECT_TRUE(camera->isStreaming());
}

// A newer open makes the older one stale. The caller of the stale one gets no report at all, not
// even a failure, so callers must not wait for a completion that was superseded.
TEST_F(CaptureManager, OfTwoOpensBackToBackOnlyTheSecondReports)
{
    auto first = plug(QString::fromLatin1(kCameraA));
    auto second = plug(QString::fromLatin1(kCameraB));
    Outcome firstOutcome;
    Outcome secondOutcome;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), firstOutcome.recorder());
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraB), secondOutcome.recorder());
    settle();

    EXPECT_EQ(firstOutcome.calls, 0);
    EXPECT_EQ(secondOutcome.calls, 1);
    EXPECT_TRUE(secondOutcome.success);
    EXPECT_EQ(input(), second);
    EXPECT_FALSE(first->isStreaming());
    // The start count says more than isStreaming(), which would also be false if the first camera
    // had streamed briefly and then been replaced.
    EXPECT_EQ(first->streamStarts(), 0) << "the stale open stopped before touching the session";
}

// Staleness is checked again when the report is delivered, not only before the session is touched:
// here the first open has done all its work and is silenced on the way to the main thread.
TEST_F(CaptureManager, AnOpenThatFoundItsCameraStaysSilentWhenANewerOpenComesBeforeItsReport)
{
    auto first = plug(QString::fromLatin1(kCameraA));
    auto second = plug(QString::fromLatin1(kCameraB));
    Outcome firstOutcome;
    Outcome secondOutcome;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), firstOutcome.recorder());
    // Only the serial queue is drained here. Calling settle() instead would also process the main
    // thread's events and deliver the first report before the second open exists.
    manager->serialQueue()->sync([] {}); // the first camera is open and its report is on its way
    EXPECT_TRUE(first->isStreaming());
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraB), secondOutcome.recorder());
    settle();

    EXPECT_EQ(firstOutcome.calls, 0);
    EXPECT_EQ(secondOutcome.calls, 1);
    EXPECT_EQ(input(), second);
    EXPECT_FALSE(first->isNodeOpen()) << "the first camera was released when the second took the session";
    EXPECT_TRUE(second->isStreaming());
}

// Stopping silences a pending open just as a newer open does, so the completion stays uncalled and
// the camera's node must not be left open.
TEST_F(CaptureManager, StopRightAfterOpenReportsNothingAndLeavesTheSessionStopped)
{
    auto camera = plug(QString::fromLatin1(kCameraA));
    Outcome outcome;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), outcome.recorder());
    VXDeviceAVCaptureManager::stopSessionRuning();
    settle();

    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(session()->isRunning());
    EXPECT_FALSE(camera->isNodeOpen());
}

TEST_F(CaptureManager, StopAbandonsAnOpenThatIsStillWaitingForItsCamera)
{
    // Five hidden lookups put the first possible success at the sixth, well after the stop below.
    auto camera = plug(QString::fromLatin1(kCameraA), webcamFormats(), 5);
    Outcome outcome;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), outcome.recorder());
    settle();
    VXDeviceAVCaptureManager::stopSessionRuning();
    // Ten pauses are more than the five retries the camera would need to appear, so an open that
    // had survived the stop would show up as further lookups and a running stream.
    advanceRetries(10);

    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 1) << "the stale retry looks nothing up";
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(camera->isStreaming());
}

// Stopping gives up the camera's node but keeps the camera as the session's input. That is why
// starting again needs neither a lookup nor a new open.
TEST_F(CaptureManager, StoppingReleasesTheCameraAndStartingStreamsAgainWithoutReopening)
{
    auto camera = plug(QString::fromLatin1(kCameraA));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();
    ASSERT_TRUE(camera->isStreaming());

    VXDeviceAVCaptureManager::stopSessionRuning();
    settle();
    EXPECT_FALSE(camera->isNodeOpen()) << "a flasher may now take the camera's interface";
    EXPECT_EQ(input(), camera) << "the camera stays the session's input";
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !session()->previewSource().isStreaming(); }));

    // Read after the stop, so that the comparison below covers the start alone.
    const std::uint64_t requestID = manager->sessionRequestID();
    VXDeviceAVCaptureManager::startSessionRuning();
    settle();
    EXPECT_TRUE(camera->isStreaming());
    // One start came from the open and one from startSessionRuning().
    EXPECT_EQ(camera->streamStarts(), 2);
    EXPECT_EQ(manager->sessionRequestID(), requestID) << "starting takes no request id";
    EXPECT_EQ(backend->lookups(QString::fromLatin1(kCameraA)), 1);
}

// An open removes the old input before it adds the new one. When the new one is refused, the
// previous camera is not put back and the session ends up with no input at all.
TEST_F(CaptureManager, RefusedInputFailsWithThePlatformErrorOrError6AndLeavesTheSessionEmpty)
{
    struct Case {
        SimCaptureFailure failure;
        VXCaptureError expected;
    };
    const std::vector<Case> cases = {
        {SimCaptureFailure::WithSystemError, {"simulated.capture", 13, "Permission denied"}},
        {SimCaptureFailure::Silent, {"com.vocta.capture", 6, "Unable to add capture input"}},
    };
    // Plugged once for both cases, while the refused camera is plugged anew in each pass with its
    // own kind of failure.
    auto working = plug(QString::fromLatin1(kCameraB));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(static_cast<int>(testCase.failure));
        // The working camera is opened again in every pass, because the refusal of the pass before
        // emptied the session. Without it the second case would start with no input to lose.
        VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraB), ignoreOutcome());
        settle();
        ASSERT_TRUE(working->isStreaming());

        auto refused = plug(QString::fromLatin1(kCameraA));
        refused->setInputFailure(testCase.failure);
        Outcome outcome;
        VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), outcome.recorder());
        settle();

        ASSERT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.success);
        // An optional equals a plain value only when it holds one, so this also fails if no error
        // was reported.
        EXPECT_EQ(outcome.error, testCase.expected);
        EXPECT_FALSE(session()->isRunning());
        EXPECT_TRUE(session()->inputDevices().empty());
        EXPECT_FALSE(working->isNodeOpen());
        // Frees the id, so that the next pass can plug a new camera under it.
        backend->unplug(refused);
    }
}

// Unlike a refused input, a session that fails to start keeps the camera it was given, so a later
// restart has something to work with; here the restart fails too.
TEST_F(CaptureManager, SessionThatDoesNotStartFailsWithError5AndKeepsItsInput)
{
    auto camera = plug(QString::fromLatin1(kCameraA));
    camera->setStartFails(true);
    Outcome outcome;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), outcome.recorder());
    settle();

    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.error, VXCaptureError::withCode(VXCaptureErrorSessionNotRunning));
    EXPECT_EQ(outcome.error->localizedDescription, QStringLiteral("Capture session failed to start"));
    EXPECT_EQ(input(), camera);
    EXPECT_FALSE(session()->isRunning());

    // Starts as true so that a completion that is never called fails the check below just like a
    // wrong report.
    bool reported = true;
    VXDeviceAVCaptureManager::restartSessionRuningWithCompletion([&](bool running) { reported = running; });
    settle();
    EXPECT_FALSE(reported) << "a restart tells that the session is not running";
}

TEST_F(CaptureManager, SucceedBlockRunsOnlyOnSuccess)
{
    plug(QString::fromLatin1(kCameraA))->setStartFails(true);
    plug(QString::fromLatin1(kCameraB));
    int failedOpenBlocks = 0;
    int workingOpenBlocks = 0;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), [&] { ++failedOpenBlocks; });
    // The first open must be finished before the second begins. Otherwise it would be silenced as
    // superseded, and the zero below would say nothing about failures.
    settle();
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraB), [&] { ++workingOpenBlocks; });
    settle();
    EXPECT_EQ(failedOpenBlocks, 0);
    EXPECT_EQ(workingOpenBlocks, 1);
}

// A restart works on the current input and also makes a waiting open stale, so the late camera
// must never take over the session.
TEST_F(CaptureManager, RestartStopsAndStartsTheStreamAndSilencesPendingOpens)
{
    auto camera = plug(QString::fromLatin1(kCameraA));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();

    // Hidden for two lookups: the settle() below uses up the first, and the third would find the
    // camera if its retries went on.
    auto late = plug(QString::fromLatin1(kCameraB), webcamFormats(), 2);
    Outcome lateOutcome;
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraB), lateOutcome.recorder());
    settle();
    std::vector<bool> reports;
    VXDeviceAVCaptureManager::restartSessionRuningWithCompletion([&](bool running) { reports.push_back(running); });
    VXDeviceAVCaptureManager::restartSessionRuningWithCompletion({}); // no completion: restarts silently
    advanceRetries(10);

    // Exactly one report of true: the second restart follows at once, yet it does not silence the
    // completion of the first.
    EXPECT_EQ(reports, std::vector<bool>{true});
    // One start from the open and one from each of the two restarts.
    EXPECT_EQ(camera->streamStarts(), 3);
    EXPECT_EQ(lateOutcome.calls, 0);
    EXPECT_FALSE(late->isStreaming());
    EXPECT_EQ(input(), camera);
}

// After an unplug the session stops at once, and neither a restart nor a format change can bring
// the stream back; both still report to their callers.
TEST_F(CaptureManager, CameraUnpluggedWhileStreamingEndsTheStreamAndDoesNotStartAgain)
{
    auto camera = plug(QString::fromLatin1(kCameraA));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return session()->previewSource().isStreaming(); }));

    backend->unplug(camera);
    // Checked without settle(): the session has already stopped when unplug() returns. Only the
    // preview's last frame needs the event loop to go away.
    EXPECT_FALSE(session()->isRunning());
    EXPECT_FALSE(camera->isNodeOpen());
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return session()->previewSource().lastFrame().isNull(); }));

    // Left empty to keep "never called" apart from "called with false"; an empty optional does not
    // equal false, so the check below passes only after a real report.
    std::optional<bool> running;
    VXDeviceAVCaptureManager::restartSessionRuningWithCompletion([&](bool now) { running = now; });
    settle();
    EXPECT_EQ(running, false);

    Outcome outcome;
    // The camera offers 1280x720 at 30, so the choice of format is not what fails. The error is
    // that of a session that will not run, not error 2 for a missing camera.
    VXDeviceAVCaptureManager::changeVideoFrameResolution(1280, 720, 30, 30, outcome.recorder());
    settle();
    EXPECT_EQ(outcome.error, VXCaptureError::withCode(VXCaptureErrorSessionNotRunning));
}

// ---- format choice ---------------------------------------------------------------------------------

TEST(CaptureFormatChoice, PrefersJpegThen420vThenAnyOtherAndNeedsARangeThatReachesTheRate)
{
    struct Case {
        const char* name;
        std::vector<platform::CaptureFormat> formats;
        int maxRate;
        // Empty when no format qualifies.
        std::optional<platform::CaptureFormat> expected;
    };
    const auto jpeg30 = format(1280, 720, subtype::kJpeg, {{5, 30}});
    const auto nv12 = format(1280, 720, subtype::k420v, {{5, 30}});
    const auto yuyv = format(1280, 720, subtype::kYuvs, {{5, 30}});
    // This format and the next have two ranges each, and one that reaches the rate is enough: {5,
    // 30} qualifies the first for 30, and {30, 30} the second in spite of its {15, 15}.
    const auto jpegFastFirst = format(1280, 720, subtype::kJpeg, {{60, 60}, {5, 30}});
    const auto jpegSlowLast = format(1280, 720, subtype::kJpeg, {{15, 15}, {30, 30}});
    // Its range ends at 15, so at a rate of 30 it loses to a 420v format although JPEG is
    // otherwise preferred.
    const auto jpeg15 = format(1280, 720, subtype::kJpeg, {{5, 15}});
    // Fast enough for any rate asked here, so only its size can rule it out.
    const auto otherSize = format(1920, 1080, subtype::kJpeg, {{5, 60}});
    const std::vector<Case> cases = {
        {"JPEG beats 420v", {nv12, jpeg30, yuyv}, 30, jpeg30},
        {"420v beats another subtype", {yuyv, nv12}, 30, nv12},
        {"another subtype when alone", {yuyv, otherSize}, 30, yuyv},
        {"a range below the rate never qualifies", {jpeg15, nv12}, 30, nv12},
        {"29.97 does not reach 30", {format(1280, 720, subtype::kJpeg, {{5, 29.97}})}, 30, std::nullopt},
        {"the last qualifying JPEG wins", {jpegFastFirst, jpegSlowLast}, 30, jpegSlowLast},
        {"only exact sizes", {otherSize}, 30, std::nullopt},
        {"no formats", {}, 30, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The device is built directly, without backend or session, since the choice depends only
        // on the formats it lists.
        platform::SimCaptureDevice device({QStringLiteral("0x1"), QStringLiteral("camera"), testCase.formats});
        EXPECT_EQ(VXDeviceAVCaptureManager::selectBestFormat(device, 1280, 720, testCase.maxRate), testCase.expected);
    }
}

// A CaptureTime is a value over a timescale, in seconds. For 60 the duration is 1'000'000 /
// 60'000'240, that of 60.00024 frames a second; for 30 it is that of 30.00003.
TEST(CaptureFormatChoice, FrameDurationIsAHairShorterFor60And30AndExactOtherwise)
{
    using platform::CaptureTime;
    EXPECT_EQ(VXDeviceAVCaptureManager::frameDurationForRate(60), (CaptureTime{1'000'000, 60'000'240}));
    EXPECT_EQ(VXDeviceAVCaptureManager::frameDurationForRate(30), (CaptureTime{1'000'000, 30'000'030}));
    // At a timescale of a million the value is in microseconds: 1'000'000 / 25 = 40'000 exactly,
    // while 1'000'000 / 15 = 66'666.67 is rounded to 66'667.
    EXPECT_EQ(VXDeviceAVCaptureManager::frameDurationForRate(25), (CaptureTime{40'000, 1'000'000}));
    EXPECT_EQ(VXDeviceAVCaptureManager::frameDurationForRate(15), (CaptureTime{66'667, 1'000'000}));
}

// The session is stopped first to show that a successful change starts the stream itself. It does
// so without taking a request id, so it does not make pending opens stale.
TEST_F(CaptureManager, FormatChangeMakesTheFormatActiveAtTheRateAndStartsTheSession)
{
    auto camera = plug(QString::fromLatin1(kCameraA));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();
    VXDeviceAVCaptureManager::stopSessionRuning();
    settle();
    ASSERT_FALSE(session()->isRunning());

    const std::uint64_t requestID = manager->sessionRequestID();
    Outcome outcome;
    VXDeviceAVCaptureManager::changeVideoFrameResolution(1920, 1080, 30, 30, outcome.recorder());
    settle();

    ASSERT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(outcome.onMainThread);
    // The camera lists 1920x1080 twice, as 420v up to 5 frames a second and as JPEG up to 30; at
    // 30 only the JPEG one qualifies.
    EXPECT_EQ(camera->activeFormat(), format(1920, 1080, subtype::kJpeg, {{5, 30}}));
    EXPECT_EQ(camera->activeMinFrameDuration(), (platform::CaptureTime{1'000'000, 30'000'030}));
    // Maximum and minimum rate were both 30, so both durations are equal and the rate is fixed.
    EXPECT_EQ(camera->activeMaxFrameDuration(), camera->activeMinFrameDuration());
    // The device is locked while its format is set, and the lock must be given back afterwards.
    EXPECT_FALSE(camera->isLocked());
    EXPECT_TRUE(session()->isRunning()) << "started although it was stopped";
    EXPECT_EQ(manager->sessionRequestID(), requestID);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !session()->previewSource().lastFrame().isNull(); }));
    EXPECT_EQ(session()->previewSource().lastFrame().size(), QSize(1920, 1080));
}

// Whatever makes a change fail, the caller gets one report, the old format stays active, the lock
// is not held and a stream that ran before runs again.
TEST_F(CaptureManager, FormatChangeFailuresLeaveTheFormatAndRestoreTheStream)
{
    struct Case {
        const char* name;
        int width, height, maxRate, minRate;
        SimCaptureFailure lockFailure;
        VXCaptureError expected;
    };
    // Error 7 stands for unusable rates (a zero, or a minimum above the maximum), 4 for no format
    // with that size and rate, and 3 for a refused lock without a platform error; otherwise the
    // platform's own error is passed on. At 1280x720 the camera ends at 30, so 60 gives error 4.
    const std::vector<Case> cases = {
        {"minimum above maximum", 1280, 720, 30, 31, SimCaptureFailure::None, VXCaptureError::withCode(7)},
        {"minimum 0", 1280, 720, 30, 0, SimCaptureFailure::None, VXCaptureError::withCode(7)},
        {"maximum 0", 1280, 720, 0, 0, SimCaptureFailure::None, VXCaptureError::withCode(7)},
        {"no such size", 800, 600, 30, 30, SimCaptureFailure::None, VXCaptureError::withCode(4)},
        {"rate too high", 1280, 720, 60, 30, SimCaptureFailure::None, VXCaptureError::withCode(4)},
        {"lock refused silently", 1280, 720, 30, 30, SimCaptureFailure::Silent, VXCaptureError::withCode(3)},
        {"lock refused by the platform",
         1280,
         720,
         30,
         30,
         SimCaptureFailure::WithSystemError,
         {"simulated.capture", 16, "Device or resource busy"}},
    };
    auto camera = plug(QString::fromLatin1(kCameraA));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    settle();
    // Makes 640x480 active first, a size no case asks for, so that a format changed by mistake
    // would differ from the previous one.
    VXDeviceAVCaptureManager::changeVideoFrameResolution(640, 480, 30, 30, ignoreOutcome());
    settle();
    const auto previous = camera->activeFormat();
    ASSERT_EQ(previous, format(640, 480, subtype::kYuvs));

    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Set in every pass, None included, so that no failure carries over from one case to the
        // next.
        camera->setLockFailure(testCase.lockFailure);
        const int starts = camera->streamStarts();
        Outcome outcome;
        VXDeviceAVCaptureManager::changeVideoFrameResolution(testCase.width, testCase.height, testCase.maxRate,
                                                             testCase.minRate, outcome.recorder());
        settle();
        ASSERT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.error, testCase.expected);
        EXPECT_EQ(camera->activeFormat(), previous);
        EXPECT_TRUE(session()->isRunning()) << "the stream runs again as before";
        EXPECT_FALSE(camera->isLocked());
        // A failed change may interrupt the stream and start it again once, or not touch it at
        // all; both are accepted.
        EXPECT_LE(camera->streamStarts() - starts, 1);
    }
}

TEST_F(CaptureManager, FormatChangeWithoutCameraFailsWithError2AndAStoppedSessionStaysStopped)
{
    // The fixture plugs no camera by itself, so the manager has no input yet; size and rates are
    // ones a webcam would accept.
    Outcome outcome;
    VXDeviceAVCaptureManager::changeVideoFrameResolution(1920, 1080, 30, 30, outcome.recorder());
    settle();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.error, (VXCaptureError{"com.vocta.capture", 2, "No active capture device"}));

    auto camera = plug(QString::fromLatin1(kCameraA));
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(QString::fromLatin1(kCameraA), ignoreOutcome());
    VXDeviceAVCaptureManager::stopSessionRuning();
    settle();
    camera->setLockFailure(SimCaptureFailure::Silent);
    VXDeviceAVCaptureManager::changeVideoFrameResolution(1920, 1080, 30, 30, ignoreOutcome());
    settle();
    EXPECT_FALSE(session()->isRunning()) << "a failed change restarts only a stream that ran";
}

// The first calls to manager() race from eight threads, and all of them must get the same
// instance.
TEST_F(CaptureManager, ClassOperationsReachOneInstanceMadeOnceUnderConcurrentFirstCalls)
{
    // Removes the instance the fixture installed, so that manager() has to make one.
    VXDeviceAVCaptureManager::setShared(nullptr);
    // Must be in place before the threads start, since any of them may be the one that makes the
    // instance.
    platform::CaptureBackend::setShared(backend);
    // Sized up front because the threads hold references to the slots, which growth would
    // invalidate. Each thread writes only its own slot, so no lock is needed.
    std::vector<std::shared_ptr<VXDeviceAVCaptureManager>> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen) {
        threads.emplace_back([&slot] { slot = VXDeviceAVCaptureManager::manager(); });
    }
    // The slots may be read only after the joins, and destroying a thread that is still joinable
    // would end the program.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& instance : seen) {
        EXPECT_EQ(instance, seen.front());
    }
    EXPECT_EQ(VXDeviceAVCaptureManager::session(), seen.front()->captureSession());
    EXPECT_EQ(seen.front()->captureSession()->preset(), CapturePreset::Preset1920x1080);
    EXPECT_EQ(seen.front()->serialQueue()->label(), QStringLiteral("VXDeviceAVCaptureManager"));
    // The fixture's destructor resets the shared manager but not the shared backend, so the test
    // has to clear it before the next one runs.
    platform::CaptureBackend::setShared(nullptr);
}

} // namespace
