// The capture backends' own behaviour: how a V4L2 node is named by its USB camera's unique id, the
// real session's refusals, and how preview frames reach the main thread.
#include "platform/capture/CapturePreviewSource.h"
#include "platform/capture/QtCaptureBackend.h"
#include "platform/capture/SimCaptureBackend.h"
#include "platform/uvc/FakeSysfs.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

TEST(CaptureUniqueId, FormatsLocationWithoutLeadingZerosAndIdsWithFourDigits)
{
    struct Case {
        std::uint32_t location;
        std::uint16_t vendor;
        std::uint16_t product;
        const char* expected;
    };
    // The parts are joined as lower-case hex: 0x01230000 becomes 1230000, followed by 328f and
    // 0015. A location of 0 keeps a single digit, so 0, 0001 and 0002 give 0x000010002. The last
    // row fills all sixteen digits.
    const Case cases[] = {
        {0x01230000, 0x328F, 0x0015, "0x1230000328f0015"},
        {0x14100000, 0x0BDA, 0x5830, "0x141000000bda5830"},
        {0, 0x0001, 0x0002, "0x000010002"},
        {0xFFFFFFFF, 0xFFFF, 0xFFFF, "0xffffffffffffffff"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(platform::captureUniqueID(testCase.location, testCase.vendor, testCase.product),
                  QString::fromLatin1(testCase.expected));
    }
}

TEST(CaptureUniqueId, VideoNodeIsNamedByTheUsbDeviceItLiesBelow)
{
    uvctest::FakeSysfs sysfs;
    ASSERT_TRUE(sysfs.isValid());
    // The name holds the bus and the port path: bus 1, ports 2 and 3 give location 0x01230000,
    // which the id shows as 1230000. In the same way "3-1" below gives 0x03100000.
    const QString camera =
        sysfs.addUsbDevice(QStringLiteral("1-2.3"), 0x328F, 0x0015, QStringLiteral("W310"), 1, 7, {});
    sysfs.addVideoNode(QStringLiteral("video2"), camera, 0, 0);
    // A second node below the same USB device; both have to yield the same id, since they belong
    // to one camera.
    sysfs.addVideoNode(QStringLiteral("video3"), camera, 0, 1);
    const QString other = sysfs.addUsbDevice(QStringLiteral("3-1"), 0x0BDA, 0x5830, {}, 3, 2, {});
    sysfs.addVideoNode(QStringLiteral("video0"), other, 0, 0);
    // A node of a camera that is not on USB (a laptop's built-in one on another bus).
    QDir().mkpath(sysfs.root() + QStringLiteral("/devices/platform/camera0"));
    QDir().mkpath(sysfs.root() + QStringLiteral("/class/video4linux/video9"));
    // The first argument is the target and the second the link, so video9 has a device entry like
    // the others, but following it upwards meets no USB device.
    QFile::link(sysfs.root() + QStringLiteral("/devices/platform/camera0"),
                sysfs.root() + QStringLiteral("/class/video4linux/video9/device"));

    using platform::QtCaptureBackend;
    EXPECT_EQ(QtCaptureBackend::uniqueIDForVideoNode(QStringLiteral("/dev/video2"), sysfs.root()),
              QStringLiteral("0x1230000328f0015"));
    EXPECT_EQ(QtCaptureBackend::uniqueIDForVideoNode(QStringLiteral("/dev/video3"), sysfs.root()),
              QStringLiteral("0x1230000328f0015"));
    EXPECT_EQ(QtCaptureBackend::uniqueIDForVideoNode(QStringLiteral("/dev/video0"), sysfs.root()),
              QStringLiteral("0x31000000bda5830"));
    // Three ways to get no id: video9 exists but is not on USB, video5 has no entry at all, and
    // ttyUSB0 is not a video node.
    EXPECT_TRUE(QtCaptureBackend::uniqueIDForVideoNode(QStringLiteral("/dev/video9"), sysfs.root()).isEmpty());
    EXPECT_TRUE(QtCaptureBackend::uniqueIDForVideoNode(QStringLiteral("/dev/video5"), sysfs.root()).isEmpty());
    EXPECT_TRUE(QtCaptureBackend::uniqueIDForVideoNode(QStringLiteral("/dev/ttyUSB0"), sysfs.root()).isEmpty());
}

TEST(QtCaptureBackend, FindsNoCameraThatIsNotThere)
{
    platform::QtCaptureBackend backend;
    // Holds only on a machine where no camera with this id is attached, as the backend here looks
    // at the real system.
    EXPECT_EQ(backend.deviceWithUniqueID(QStringLiteral("0x1230000328f0015")), nullptr);
}

TEST(QtCaptureBackend, SessionRefusesACameraWhoseNodeCannotBeOpenedAndPassesTheSystemErrorOn)
{
    platform::QtCaptureSession session;
    // The path does not exist, so opening it fails with ENOENT, the code the session has to hand
    // on unchanged.
    auto missing = std::make_shared<platform::QtCaptureDevice>(QCameraDevice(), QStringLiteral("/nonexistent/video7"),
                                                               QStringLiteral("0x1"));
    std::optional<platform::CaptureSystemError> error;
    EXPECT_FALSE(session.addInputWithDevice(missing, &error));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, QStringLiteral("posix"));
    EXPECT_EQ(error->code, ENOENT);
    // A refused camera must leave no trace, or the start below would have an input to work with.
    EXPECT_TRUE(session.inputDevices().empty());
    session.startRunning();
    EXPECT_FALSE(session.isRunning()) << "no input, no stream";
}

// A camera whose node opens but which Qt does not know, so its stream cannot start, added to `session`;
// nullptr when the session refused it.
std::shared_ptr<platform::QtCaptureDevice> addUnknownCamera(const QTemporaryDir& folder,
                                                            platform::QtCaptureSession& session)
{
    // An ordinary file stands for the node: it can be opened, which is enough for the session to
    // accept the camera. The caller must keep `folder` alive while the camera is in use.
    const QString node = folder.filePath(QStringLiteral("video7"));
    QFile file(node);
    if (!file.open(QIODevice::WriteOnly)) {
        return nullptr;
    }
    file.close();
    // The empty QCameraDevice is what makes a later start fail.
    auto camera = std::make_shared<platform::QtCaptureDevice>(QCameraDevice(), node, QStringLiteral("0x2"));
    std::optional<platform::CaptureSystemError> error;
    return session.addInputWithDevice(camera, &error) ? camera : nullptr;
}

TEST(QtCaptureBackend, SessionThatCannotStartItsCameraDoesNotRun)
{
    QTemporaryDir folder;
    platform::QtCaptureSession session;
    const std::shared_ptr<platform::QtCaptureDevice> camera = addUnknownCamera(folder, session);
    ASSERT_NE(camera, nullptr);
    // Compares pointers, so the session has to hold the very object that was added.
    EXPECT_EQ(session.inputDevices(), std::vector<platform::CaptureDeviceRef>{camera});

    session.startRunning();
    // startRunning is not asked for a result here; the failure shows in isRunning alone.
    EXPECT_FALSE(session.isRunning());
    // Stopping a session that never ran has to be harmless and leave it stopped.
    session.stopRunning();
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(session.previewSource().isStreaming());
}

// A camera slow to start (its node's open, format, buffers and stream-on): the start holds the
// thread that asked for it (the capture manager's queue), never the window's, which goes on
// handling its events meanwhile.
TEST(QtCaptureBackend, AStartingCameraHoldsItsCallerAndNeverTheWindow)
{
    QTemporaryDir folder;
    platform::QtCaptureSession session;
    ASSERT_NE(addUnknownCamera(folder, session), nullptr);

    std::mutex mutex;
    std::condition_variable answered;
    bool released = false;
    std::atomic_bool starting{false};
    std::atomic_bool onTheWindowsThread{false};
    // The hook holds the start until the test releases it, which makes a slow camera without real
    // hardware. It captures locals by reference, so it has to be cleared before they go away.
    platform::QtCaptureSession::setStartHookForTesting([&] {
        onTheWindowsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // Set after the thread has been noted, so once the main thread sees `starting`, the value
        // of `onTheWindowsThread` is final.
        starting = true;
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return released; });
    });
    // launch::async forces a separate thread; a deferred task would run only when waited for with
    // get() or wait(), and the start would never begin meanwhile.
    auto started = std::async(std::launch::async, [&] { session.startRunning(); });
    EXPECT_TRUE(testsupport::handlesEventsUntil([&] { return starting.load(); }))
        << "the main thread handles its events while the camera starts";
    EXPECT_FALSE(onTheWindowsThread);
    // A zero wait only looks: timeout means that startRunning has not returned while the hook is
    // still held.
    EXPECT_EQ(started.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the caller waits for it";

    {
        std::lock_guard lock(mutex);
        // Changed under the mutex, so the hook cannot check the flag, miss the notification and
        // then sleep on.
        released = true;
    }
    answered.notify_all();
    // The limit is only there to end a hung test; normally the start returns soon after the
    // release.
    ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    platform::QtCaptureSession::setStartHookForTesting({});
    EXPECT_FALSE(session.isRunning()) << "Qt knows no camera behind this node";
}

TEST(CapturePreviewSource, DeliversOnlyTheNewestFrameWhileStreamingAndDropsItWhenTheStreamStops)
{
    platform::CapturePreviewSource source;
    QSignalSpy frames(&source, &platform::CapturePreviewSource::frameChanged);
    QSignalSpy streaming(&source, &platform::CapturePreviewSource::streamingChanged);
    const QImage small = platform::SimCaptureSession::syntheticFrame({32, 18});
    const QImage large = platform::SimCaptureSession::syntheticFrame({64, 36});

    // Published before any stream was announced, so there is nothing this frame could belong to.
    source.publishFrame(small);
    testsupport::processPendingEvents();
    EXPECT_EQ(frames.count(), 0) << "a frame without a stream is dropped";
    EXPECT_TRUE(source.lastFrame().isNull());

    // A burst from a capture thread: the main thread hears once and sees the newest frame.
    std::thread producer([&] {
        source.publishStreaming(true);
        for (int i = 0; i < 20; ++i) {
            // Even rounds send the small picture and odd ones the large; the last round is 19, so
            // the newest frame is 64 by 36.
            source.publishFrame(i % 2 == 0 ? small : large);
        }
    });
    // The main thread handles no events until the producer has finished, so all twenty frames are
    // waiting together and have to collapse into a single signal.
    producer.join();
    testsupport::processPendingEvents();
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(source.lastFrame().size(), QSize(64, 36));
    ASSERT_EQ(streaming.count(), 1);
    EXPECT_TRUE(streaming.at(0).at(0).toBool());

    source.publishStreaming(false);
    testsupport::processPendingEvents();
    // The end of the stream also clears the frame, so a view cannot go on showing an old picture.
    EXPECT_TRUE(source.lastFrame().isNull());
    ASSERT_EQ(streaming.count(), 2);
    EXPECT_FALSE(streaming.at(1).at(0).toBool());
}

TEST(SimCaptureSession, SyntheticFrameShowsEightBarsOverAGreyRamp)
{
    const QImage frame = platform::SimCaptureSession::syntheticFrame({640, 360});
    // Eight bars over 640 pixels are 80 wide each, so x = 40, 120 and 600 are the middles of the
    // first, second and last bar. Row 340 lies in the ramp, which runs from dark on the left to
    // light on the right.
    EXPECT_EQ(frame.pixelColor(40, 100), QColor(Qt::white));
    EXPECT_EQ(frame.pixelColor(120, 100), QColor(Qt::yellow));
    EXPECT_EQ(frame.pixelColor(600, 100), QColor(Qt::black));
    EXPECT_LT(frame.pixelColor(5, 340).lightness(), 20);
    EXPECT_GT(frame.pixelColor(635, 340).lightness(), 235);
}

// A camera with a caption streams the moving test picture: every frame it delivers differs from
// the one before, in the size of its format, and a session that stopped takes no more frames.
TEST(SimCaptureSession, ACaptionedCameraStreamsAPictureThatMoves)
{
    auto backend = platform::SimCaptureBackend::create();
    platform::SimCameraProfile profile;
    profile.uniqueID = QStringLiteral("0x1100000328f0015");
    profile.formats = {{1280, 720, platform::capturesubtype::kJpeg, {{5, 30}}}};
    profile.caption = QStringLiteral("Vocta Test Camera");
    auto camera = backend->plug(profile);
    auto session = backend->createSession();
    std::optional<platform::CaptureSystemError> error;
    ASSERT_TRUE(session->addInputWithDevice(camera, &error));
    session->setPreset(platform::CapturePreset::Preset1280x720);
    session->startRunning();
    ASSERT_TRUE(session->isRunning());
    // Frames reach lastFrame() through the main thread's event queue, so it has to run before the
    // frame is read, here and after each delivery.
    testsupport::processPendingEvents();
    const QImage first = session->previewSource().lastFrame();
    ASSERT_EQ(first.size(), QSize(1280, 720));

    // The result counts the frames handed out: one for the single running session, and none after
    // it stops further down.
    EXPECT_EQ(backend->deliverFrames(), 1);
    testsupport::processPendingEvents();
    const QImage second = session->previewSource().lastFrame();
    EXPECT_EQ(second.size(), QSize(1280, 720));
    EXPECT_NE(second, first);

    // Neither bars nor one colour: many colours, and the caption band light across the picture.
    EXPECT_NE(second.pixelColor(40, 100), QColor(Qt::white));
    // Opposite corners differ, which a picture filled with a single colour would not pass.
    EXPECT_NE(second.pixelColor(10, 10), second.pixelColor(1270, 710));

    session->stopRunning();
    EXPECT_EQ(backend->deliverFrames(), 0);
}

} // namespace
