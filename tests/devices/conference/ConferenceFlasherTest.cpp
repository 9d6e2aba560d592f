/*
 * Runs the firmware update of the conference camera against a simulated device, a simulated serial
 * port and a clock that the tests move, then checks what the camera received and what the run
 * reported. Each case builds its own Camera, scripts the faults it needs, starts a flasher on
 * image files written for it, and pumps until a condition holds. The dongle image and the begin
 * and end of both images go through the device, while the camera image itself goes over the serial
 * port. A run with a camera image then waits in its attach phase for a restart, which the test has
 * to play. Most waits also stop on ended(), so a run that fails early shows its message at the
 * next assertion.
 */
#include "ConferenceCamera.h"

#include "devices/conference/ConferenceFlasher.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/report/Report7.h"
#include "devices/update/FlashSession.h"
#include "support/EventLoop.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/conference/SimEcpPort.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using firmwaretest::Camera;
using firmwaretest::md5Of;
using sim::bytesOf;

// The type decides which flasher a test starts: kConferencePro goes with conferenceProFlasher,
// which takes a camera image and no dongle image, and kConference with conferenceFlasher, which
// takes either or both.
constexpr std::uint64_t kConference = 28;
constexpr std::uint64_t kConferencePro = 29;
// Three packages of the camera image: 32768, 32768 and 4464 bytes.
constexpr int kCameraBytes = 70000;

// An empty path leaves that image out of the run, and an empty MD5 leaves the content unchecked.
// There is no parameter for the dongle's MD5, so a test that wants it checked fills in
// ConferenceImages itself.
firmware::ConferenceImages imagesOf(const QString& donglePath, const QString& cameraPath, const QString& cameraMd5 = {})
{
    firmware::ConferenceImages images;
    images.donglePath = donglePath;
    images.cameraPath = cameraPath;
    images.cameraMd5 = cameraMd5;
    return images;
}

// Follows successful runs from the files to the final result, once for each combination of images.
// The expectations depend on which images a case has, so a new row needs only its flags and its
// progress list.
TEST(ConferenceFlasherTest, EachImageGoesItsOwnWayAndTheNewVersionDecides)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        bool dongle;
        bool camera;
        // Every percentage told, in order, compared as a whole list. After the first package 32768
        // of 70000 bytes are sent, 46 percent in whole numbers, which gives 50 + 46 / 4 = 61, or
        // 33 + 46 / 3 = 48 on the Pro. After the second it is 93 percent, giving 73 and 64. With
        // both images the dongle's last 50 is also where the camera image starts, and it is told
        // once.
        std::vector<int> progress;
    };
    const Case cases[] = {
        // Dongle 25-50 by the camera's own percentages (50, 100), camera image 50-75 by packages.
        {"both images", kConference, true, true, {37, 50, 61, 73, 75, 100}},
        {"dongle image only", kConference, true, false, {37, 50, 100}},
        {"camera image only", kConference, false, true, {50, 61, 73, 75, 100}},
        // Thirds: 33 + percent / 3 in whole numbers.
        {"Pro", kConferencePro, false, true, {33, 48, 64, 66, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type);
        const QByteArray dongle = sim::patternBytes(100, 9);
        const QByteArray image = sim::patternBytes(kCameraBytes, 5);
        firmware::ConferenceImages images;
        if (c.dongle) {
            images.donglePath = camera.files.write(dongle);
            images.dongleMd5 = md5Of(dongle).toUpper(); // either case
        }
        if (c.camera) {
            images.cameraPath = camera.files.write(image);
            images.cameraMd5 = md5Of(image);
        }
        camera.start(c.type == kConferencePro
                         ? firmware::conferenceProFlasher(images.cameraPath, images.cameraMd5, camera.port())
                         : firmware::conferenceFlasher(images, camera.port()));
        // Only a camera image leads to a restart. The dongle-only run is expected to end by
        // itself, so waiting for its attach phase would fail the case.
        if (c.camera) {
            ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
        }
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
        EXPECT_EQ(camera.progress, c.progress);
        EXPECT_EQ(camera.offMainThread, 0);
        EXPECT_EQ(camera.world.device->downloadStatus(), 1);
        // The Pro run stops the camera preview exactly once; the other flasher leaves the preview
        // alone.
        EXPECT_EQ(camera.previewStops(), c.type == kConferencePro ? 1u : 0u);
        // 5 ms after each of the 7 dongle packets; 1 s after the camera image's announcement and
        // 0.5 s before its finish.
        EXPECT_EQ(camera.world.world.clock->sleptMs(), (c.dongle ? 7 * 5 : 0) + (c.camera ? 1500 : 0));

        // What the camera was told, in order: begin and end of each image, with its length.
        using Told = std::tuple<int, int, std::uint32_t>;
        // Each entry is command, mode and length: command 1 begins an image and 5 ends it, mode 1
        // is the dongle and 0 the camera. With both images the list is (1, 1, 100), (5, 1, 100),
        // (1, 0, 70000), (5, 0, 70000), so the dongle image has to be closed before the camera
        // image is opened.
        std::vector<Told> expected;
        if (c.dongle) expected.insert(expected.end(), {{1, 1, 100}, {5, 1, 100}});
        if (c.camera) expected.insert(expected.end(), {{1, 0, kCameraBytes}, {5, 0, kCameraBytes}});
        std::vector<Told> told;
        for (const auto& a : camera.world.device->announcements()) told.emplace_back(a.command, a.mode, a.length);
        EXPECT_EQ(told, expected);

        if (c.dongle) {
            EXPECT_EQ(camera.world.device->dongleFile().bytes(), dongle);
            EXPECT_EQ(camera.world.device->dongleFile().errors(), QStringList());
        }
        if (c.camera) {
            EXPECT_EQ(camera.serial.file(), image);
            EXPECT_EQ(camera.serial.packageSizes(), (std::vector<int>{32768, 32768, 4464}));
            // The Pro run announces one fixed name whatever the file is called, while the other
            // run passes on the file's own name without its directory.
            EXPECT_EQ(camera.serial.announcedName(), c.type == kConferencePro
                                                         ? QStringLiteral("update.zip")
                                                         : QFileInfo(images.cameraPath).fileName());
            EXPECT_EQ(camera.serial.errors(), QStringList());
            // The first offer is taken here, so a second request would mean that the run repeated
            // itself without need.
            EXPECT_EQ(camera.serial.requests(), 1);
            // The returned camera told its new version to its pages and upgrade view.
            auto back = std::dynamic_pointer_cast<VXKJ1Device>(camera.world.world.recordFor(*camera.world.device));
            // The cast gives null when there is no record or it is of another type. ASSERT leaves
            // the test at that point, before back is dereferenced.
            ASSERT_TRUE(back);
            EXPECT_EQ(back->version(), QStringLiteral("2.0.0/0.0.0"));
            // The result names the returned camera and the version it read back.
            ASSERT_EQ(camera.results.size(), 1u);
            EXPECT_EQ(camera.results[0].device, back);
            EXPECT_EQ(camera.results[0].version, QStringLiteral("2.0.0/0.0.0"));
        } else {
            // Without a camera image the serial port must stay unused.
            EXPECT_EQ(camera.serial.requests(), 0);
        }
        // Nothing more is told after the end.
        camera.world.advance(10000, 1000);
        EXPECT_EQ(camera.results.size(), 1u);
    }
}

// A preview still opening holds the capture queue when the run begins: the camera image waits until
// the preview's stop has run there, and a stop that never comes ends the run, nothing of the image
// sent.
TEST(ConferenceFlasherTest, TheCameraImageWaitsForThePreviewToStop)
{
    // Both rounds are the same up to 100 ms before the wait for the preview runs out; only then
    // does the stop come or fail to come.
    for (const bool stopComes : {true, false}) {
        SCOPED_TRACE(stopComes);
        Camera camera(kConferencePro);
        const QByteArray image = sim::patternBytes(kCameraBytes, 5);
        const QString path = camera.files.write(image);
        // Held before the run starts, so that the stop it asks for is counted in stopsAsked() but
        // cannot complete, and stopsDone() stays 0 until release().
        camera.preview.hold();
        camera.start(firmware::conferenceProFlasher(path, md5Of(image), camera.port()));
        ASSERT_TRUE(camera.runTo([&] { return camera.preview.stopsAsked() == 1 || camera.ended(); }));
        // Stays 100 ms short of the limit, so the run must still be waiting. The other branch
        // below adds exactly those 100 ms to use the wait up.
        camera.world.advance(firmware::FlashSession::kPreviewStopWaitMs - 100, 700);
        // This has to come back false after pumping events for the whole time: a request would
        // mean that the image overtook the preview's stop, and an end that the run gave up too
        // early.
        EXPECT_FALSE(
            testsupport::processEventsUntil([&] { return camera.serial.requests() > 0 || camera.ended(); }, 500))
            << "nothing of the image goes while the preview may stream";
        EXPECT_EQ(camera.preview.stopsDone(), 0);
        if (stopComes) {
            camera.preview.release();
            ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
            ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
            EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
            EXPECT_EQ(camera.serial.file(), image);
        } else {
            camera.world.advance(100);
            ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
            EXPECT_FALSE(camera.results[0].succeeded());
            EXPECT_TRUE(camera.message().contains(QStringLiteral("the camera preview did not stop")))
                << camera.message().toStdString();
            EXPECT_EQ(camera.serial.requests(), 0);
        }
    }
}

TEST(ConferenceFlasherTest, TheCameraImageIsOfferedThreeTimesAndTheAnswersMayComeInPieces)
{
    struct Case {
        const char* name;
        // How many offers the camera leaves unanswered. The run makes three, so 2 still succeeds
        // on the last one and 3 ends it.
        int ignored;
        // Sent ahead of every answer; the run has to skip these bytes and still find the answer
        // behind them.
        QByteArray noise;
        bool split;
        const char* message; // empty: success
    };
    const Case cases[] = {
        {"taken at the third offer", 2, {}, false, ""},
        {"noise before each answer, answers in two pieces", 0, bytesOf({0x00, 0xAA, 0xCC, 0xDD, 0xAA}), true, ""},
        {"never ready", 3, {}, false, "write (camera image): the camera did not answer 3 requests 5000 ms apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(kConference);
        // The three scripts are set before the start, because the run may reach its first offer as
        // soon as events are pumped.
        camera.serial.ignoreRequests(c.ignored);
        camera.serial.sendBeforeAnswers(c.noise);
        camera.serial.splitAnswers(c.split);
        const QByteArray image = sim::patternBytes(1000, 2);
        camera.start(firmware::conferenceFlasher(imagesOf({}, camera.files.write(image)), camera.port()));
        // Each unanswered request is offered again 5 s later; after the third the run gives up.
        // Time moves only once the camera has the request and the run has set when its wait runs
        // out (the wake-up is then the only thing due on the clock), and by exactly those 5 s:
        // moved before, the wait would start late and never run out; moved further while the next
        // request is on its way, it would run out that request's wait before its answer is read.
        ASSERT_TRUE(camera.runTo([&] { return camera.serial.requests() >= 1; }));
        // One round for each ignored offer. With 2 ignored the clock moves 10 s in all and the
        // third offer is answered; with 3 it moves 15 s and the run gives up; with none the loop
        // is skipped.
        for (int offer = 1; offer <= c.ignored; ++offer) {
            ASSERT_TRUE(camera.world.runUntil([&] {
                return (camera.serial.requests() >= offer && camera.world.world.clock->pendingCallbacks() > 0) ||
                       camera.ended();
            }));
            ASSERT_FALSE(camera.ended()) << camera.message().toStdString();
            EXPECT_EQ(camera.serial.requests(), offer);
            camera.world.advance(5000, 1000);
        }
        // A run that gave up never reaches the restart, so the case ends here. The exact count of
        // 3 shows that no fourth offer followed.
        if (*c.message) {
            ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
            EXPECT_EQ(camera.message(), QString::fromLatin1(c.message));
            EXPECT_EQ(camera.serial.requests(), 3);
            EXPECT_TRUE(camera.serial.file().isEmpty());
            continue;
        }
        ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
        EXPECT_EQ(camera.serial.requests(), c.ignored + 1);
        EXPECT_EQ(camera.serial.file(), image);
    }
}

// Where the camera or its serial port fails, stays silent or says no, the run ends there with
// what happened.
TEST(ConferenceFlasherTest, EveryFailureEndsTheRunWithItsPhaseAndReason)
{
    using Setup = std::function<void(Camera&)>;
    using Reached = std::function<bool(const Camera&)>;
    // What the test does once the run is at the wanted place: RunOn leaves the scripted fault to
    // end it, Silence lets the pending wait run out, and Unplug removes the device.
    enum class Then { RunOn, Silence, Unplug };
    struct Case {
        const char* name;
        bool dongle;
        Setup setup;
        Reached reached; // where the run must be before the test lets time pass or unplugs
        Then then;
        // Compared in full, as phase, step in brackets and reason, so rewording a step's name or a
        // reason in the flasher breaks the row that covers it.
        const char* message;
    };
    // The helpers return lambdas that capture by copy. They are called long after the helper has
    // returned, when references to its parameters would dangle.
    auto drop = [](std::uint8_t group, std::uint8_t command) {
        return [=](Camera& camera) { camera.world.device->dropReplies(group, command); };
    };
    // The camera answers `command` with the report 3/`replyCommand` carrying `data`.
    auto answer = [](std::uint8_t command, std::uint8_t replyCommand, QByteArray data) {
        return [=](Camera& camera) {
            camera.world.device->scriptReplies(3, command, {report::report7Set(3, replyCommand, data)});
        };
    };
    auto wrote = [](QByteArray head) { return [=](const Camera& camera) { return camera.wrote(head); }; };
    const Reached versionAsked = wrote(bytesOf({7, 2, 9}));
    // The two begin requests are alike except for their last byte, which names the image: 1 for
    // the dongle and 0 for the camera. Matching a shorter head could not tell them apart.
    const Reached dongleBegun = wrote(bytesOf({7, 3, 1, 0, 0, 5, 5, 1}));
    const Reached cameraBegun = wrote(bytesOf({7, 3, 1, 0, 0, 5, 5, 0}));
    // The rows follow the order in which a run meets its steps. In the scripted replies the first
    // byte is the status, 0x20 for accepted and 0x21 for refused, and the second the image. A
    // refused end stops the run at once with that status, but a begin that is refused, or accepted
    // for the other image, does not count as a reply, and the run waits until its 10000 ms are
    // over.
    const Case cases[] = {
        {"version: silent", true, drop(2, 9), versionAsked, Then::Silence,
         "check (version): version: no reply within 10000 ms"},
        {"version: unplugged", true, drop(2, 9), versionAsked, Then::Unplug, "check (version): the device was removed"},
        {"dongle begin: silent", true, drop(3, 1), dongleBegun, Then::Silence,
         "prepare (dongle begin): begin: no reply within 10000 ms"},
        {"dongle begin: a refusal is no acceptance", true, answer(1, 1, bytesOf({0x21, 1})), dongleBegun, Then::Silence,
         "prepare (dongle begin): begin: no reply within 10000 ms"},
        {"dongle begin: unplugged", true, drop(3, 1), dongleBegun, Then::Unplug,
         "prepare (dongle begin): the device was removed"},
        {"dongle progress: silent", true, drop(3, 2),
         // All of the image taken, and the run past its stream (whose own idle time-out silence must not reach).
         [](const Camera& c) {
             return c.world.device->dongleFile().bytes().size() == 100 && c.steps.begun(QStringLiteral("dongle taken"));
         },
         Then::Silence, "write (dongle taken): the camera's progress: no reply within 10000 ms"},
        {"dongle end: refused",
         true,
         answer(5, 3, bytesOf({0x21, 1})),
         {},
         Then::RunOn,
         "write (dongle end): the camera refused the dongle image (status 0x21)"},
        {"camera begin: silent", false, drop(3, 1), cameraBegun, Then::Silence,
         "prepare (camera begin): begin: no reply within 10000 ms"},
        {"camera begin: the dongle's acceptance is not the camera's", false, answer(1, 1, bytesOf({0x20, 1})),
         cameraBegun, Then::Silence, "prepare (camera begin): begin: no reply within 10000 ms"},
        {"serial: the camera reports an error",
         false,
         [](Camera& c) { c.serial.answerFinishWith(8); },
         {},
         Then::RunOn,
         "write (camera image): finish: the camera reported an error"},
        {"serial: silent after the finish", false, [](Camera& c) { c.serial.answerFinishWith(0); },
         [](const Camera& c) { return c.serial.finished(); }, Then::Silence,
         "write (camera image): finish: no reply within 60000 ms"},
        {"serial: unplugged while offering", false, [](Camera& c) { c.serial.ignoreRequests(3); },
         [](const Camera& c) { return c.serial.requests() == 1; }, Then::Unplug,
         "write (camera image): the device was removed"},
        {"serial: no port for the camera",
         false,
         [](Camera& c) { c.portPath = QString(); },
         {},
         Then::RunOn,
         "write (camera image): the camera's serial port was not found"},
        {"camera end: refused",
         false,
         answer(5, 5, bytesOf({0x21, 0})),
         {},
         Then::RunOn,
         "write (camera end): the camera refused the image (status 0x21, image 0)"},
        {"camera end: silent", false, drop(3, 5), wrote(bytesOf({7, 3, 5})), Then::Silence,
         "write (camera end): end: no reply within 10000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(kConference);
        if (c.setup) c.setup(camera);
        firmware::ConferenceImages images;
        // Leaving the dongle out lets a row reach the camera's steps directly. No MD5 is set for
        // either file, so the run goes on without comparing contents.
        if (c.dongle) images.donglePath = camera.files.write(sim::patternBytes(100, 1));
        images.cameraPath = camera.files.write(sim::patternBytes(1000, 2));
        camera.start(firmware::conferenceFlasher(images, camera.port()));
        // The RunOn rows have no place to wait for. An empty std::function tests false here, and
        // calling it would throw.
        if (c.reached) {
            ASSERT_TRUE(camera.runTo([&] { return c.reached(camera) || camera.ended(); }));
            ASSERT_FALSE(camera.ended()) << camera.message().toStdString();
        }
        // After unplugging, control goes on to the last branch below: the removal itself must end
        // the run, without any time passing on the clock.
        if (c.then == Then::Unplug) camera.world.unplug();
        if (c.then == Then::Silence)
            ASSERT_TRUE(camera.waitOut());
        else
            ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_EQ(camera.message(), QString::fromLatin1(c.message));
        EXPECT_EQ(camera.offMainThread, 0);
        // Time moves on after the end to show that no leftover timer or late reply produces a
        // second result.
        camera.world.advance(10000, 1000);
        EXPECT_EQ(camera.results.size(), 1u);
    }
}

TEST(ConferenceFlasherTest, FilesAreCheckedBeforeAnythingIsWritten)
{
    sim::FirmwareFiles files;
    const QByteArray image = sim::patternBytes(1000, 2);
    const QString path = files.write(image);
    const QString name = QFileInfo(path).fileName();
    struct Case {
        const char* name;
        firmware::ConferenceImages images;
        QString message;
    };
    // The file names in the messages follow the order of the write calls: the whole image is
    // written first, the empty file becomes file2.bin and the shortened one file3.bin. Braced
    // initializers are evaluated left to right, so a row that writes a file in between would shift
    // the later names.
    const Case cases[] = {
        {"nothing to write", {}, QStringLiteral("check (files): there is no image to write")},
        {"missing", imagesOf({}, files.missing()),
         QStringLiteral("check (files): missing.bin: there is no such firmware file")},
        {"empty", imagesOf(files.write({}), {}),
         QStringLiteral("check (files): file2.bin: 0 bytes, at least 1 expected")},
        {"cut short: its MD5 is not the image's", imagesOf({}, files.write(image.left(999)), md5Of(image)),
         QStringLiteral("check (files): file3.bin: MD5 %1 differs from the expected %2")
             .arg(md5Of(image.left(999)), md5Of(image))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(kConference);
        camera.start(firmware::conferenceFlasher(c.images, camera.port()));
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_EQ(camera.message(), c.message);
        // Not even the version request may have gone out, so the files are checked before the
        // device is asked anything.
        EXPECT_TRUE(camera.world.device->writes().empty());
        EXPECT_EQ(camera.serial.requests(), 0);
    }
}

TEST(ConferenceFlasherTest, OnlyTheSameCameraIsTakenBackAndItMustShowANewVersion)
{
    struct Case {
        const char* name;
        std::uint32_t location; // 0: where it was
        const char* serial;     // nullptr: its own
        std::uint8_t major;     // of the version it comes back with (1: unchanged)
        bool comesBack;
        const char* message; // empty: success
    };
    const Case cases[] = {
        {"same port", 0, nullptr, 2, true, ""},
        {"another port, same serial number", 0x01700000, nullptr, 2, true, ""},
        // Another camera of the model plugged in elsewhere is passed over: the run waits on for its own.
        {"another port, another serial number", 0x01700000, "SIMKJ19999", 2, true,
         "attach (restart): the device did not come back within 456000 ms"},
        {"same version", 0, nullptr, 1, true,
         "reload (version): the camera still reports version 1.0.0/0.0.0 after its restart"},
        {"never back", 0, nullptr, 2, false, "attach (restart): the device did not come back within 456000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(kConference);
        const QByteArray image = sim::patternBytes(1000, 2);
        camera.start(firmware::conferenceFlasher(imagesOf({}, camera.files.write(image)), camera.port()));
        // The run must be waiting for the restart before the camera leaves; a camera that left
        // earlier would end it as removed.
        ASSERT_TRUE(camera.runTo([&] { return camera.restarting() || camera.ended(); }));
        ASSERT_FALSE(camera.ended()) << camera.message().toStdString();
        if (c.comesBack) {
            // Starts from the identity the camera had, so a row changes only the fields it names
            // and the rest still match.
            sim::SimIdentity back = camera.world.device->identity();
            if (c.location) back.locationId = c.location;
            if (c.serial) back.serialNumber = QString::fromLatin1(c.serial);
            // The camera had version 1.0.0/0.0.0. With major 2 it comes back as 2.0.0/0.0.0 and
            // the run succeeds; with major 1 it shows the old version, and the run fails although
            // the camera did return.
            camera.restart(back, c.major);
            // Port and serial number both differ in one row only. The run ignores that camera, so
            // nothing but its time limit can end it, while a match on either one is enough to be
            // taken back.
            if (c.location && c.serial)
                ASSERT_TRUE(camera.waitOut());
            else
                ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        } else {
            camera.world.unplug();
            ASSERT_TRUE(camera.waitOut());
        }
        if (*c.message)
            EXPECT_TRUE(camera.message().startsWith(QLatin1String(c.message))) << camera.message().toStdString();
        else
            EXPECT_EQ(camera.message(), QString());
        EXPECT_EQ(camera.results[0].succeeded(), !*c.message);
    }
}

TEST(ConferenceFlasherTest, ARunIsCancelledWhileAnImageIsOnItsWayButNotOnceTheCameraTakesIt)
{
    struct Case {
        const char* name;
        std::function<void(Camera&)> setup;
        std::function<bool(const Camera&)> reached;
        // What cancel() must return: true while the run can still be stopped, false once the end
        // of the camera image has been announced.
        bool cancels;
        bool dongleCut = false; // the dongle image stopped part way
    };
    const Case cases[] = {
        {"during the dongle image", nullptr,
         [](const Camera& c) {
             // Counts the dongle packets, which start with 8. In the first test 100 bytes took 7
             // packets, so ten are only a small part of the 20000 bytes and the cancel falls well
             // inside the image.
             return std::ranges::count_if(c.world.device->writes(), [](const auto& w) { return w.bytes[0] == 8; }) >=
                    10;
         },
         true, true},
        {"while the camera image is offered", [](Camera& c) { c.serial.ignoreRequests(3); },
         [](const Camera& c) { return c.serial.requests() == 1; }, true},
        {"once the camera has the image", [](Camera& c) { c.world.device->dropReplies(3, 5); },
         [](const Camera& c) { return c.cameraEnded(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(kConference);
        if (c.setup) c.setup(camera);
        camera.start(firmware::conferenceFlasher(
            imagesOf(camera.files.write(sim::patternBytes(20000, 1)), camera.files.write(sim::patternBytes(1000, 2))),
            camera.port()));
        ASSERT_TRUE(camera.runTo([&] { return c.reached(camera) || camera.ended(); }));
        ASSERT_FALSE(camera.ended()) << camera.message().toStdString();
        EXPECT_EQ(camera.run.cancel(), c.cancels);
        if (c.cancels) {
            ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
            EXPECT_EQ(camera.results[0].outcome, firmware::Outcome::Cancelled);
            EXPECT_FALSE(camera.cameraEnded());
            // Only the first row stops inside the dongle image. When the camera image is already
            // being offered, the dongle image has gone through whole.
            if (c.dongleCut) {
                EXPECT_LT(camera.world.device->dongleFile().bytes().size(), 20000);
            }
            EXPECT_EQ(camera.serial.file(), QByteArray());
        } else {
            // A refused cancel must leave the run as it was. It goes on waiting for the end's
            // reply, which the script drops, and finishes with the ordinary time-out instead of
            // Cancelled.
            EXPECT_TRUE(camera.run.running());
            ASSERT_TRUE(camera.waitOut());
            EXPECT_EQ(camera.message(), QStringLiteral("write (camera end): end: no reply within 10000 ms"));
        }
    }
}

// The camera restarts the moment it has answered the end of its image, and the main thread hears the
// answer and the removal before the step looks at the answer: the answer still counts, and the camera
// is taken back after its restart.
TEST(ConferenceFlasherTest, TheEndsAnswerCountsWhenTheRestartItAnnouncedIsHeardFirst)
{
    for (const std::uint64_t type : {kConference, kConferencePro}) {
        SCOPED_TRACE(type);
        Camera camera(type);
        const QByteArray image = sim::patternBytes(1000, 2);
        const QString path = camera.files.write(image);
        // Picks out the reply to the end request, 3/5. Leaving after an earlier reply, such as the
        // begin's 3/1, would be a removal in the middle of the update, which ends the run.
        camera.world.device->leaveAfterReply([](const QByteArray& reply) {
            return reply.startsWith(bytesOf({7, 3, 5}));
        });
        camera.start(type == kConferencePro ? firmware::conferenceProFlasher(path, md5Of(image), camera.port())
                                            : firmware::conferenceFlasher(imagesOf({}, path), camera.port()));
        ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
        // The result has to name the record of the camera as it is after the restart.
        EXPECT_EQ(camera.results[0].device, camera.world.world.recordFor(*camera.world.device));
    }
}

} // namespace
