#include "devices/update/FlasherWorld.h"

#include "devices/control/ControlButtonFlasher.h"
#include "devices/dongle/DongleFlasher.h"
#include "devices/headset/HeadsetFlasher.h"
#include "devices/report/ByteOrder.h"
#include "devices/webcam/WebcamFlasher.h"
#include "support/sim/control/SimControlButton.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/webcam/SimWebcam.h"

#include <gtest/gtest.h>

using firmware::Outcome;

namespace {

using firmwaretest::FlasherWorld;
using firmwaretest::RunLog;
using firmwaretest::StepTrace;
using Camera = FlasherWorld<sim::SimWebcam>;

constexpr std::uint64_t kPacedCamera = 21;
constexpr std::uint64_t kPlainCamera = 1;

class Report8FlasherTest : public ::testing::Test {
protected:
    QString file(int bytes) { return files.write(sim::patternBytes(bytes)); }

    template <class World>
    firmware::UpdateRun start(World& world, const firmware::Report8Family& family, const QString& path, RunLog& log,
                              const StepTrace* trace = nullptr)
    {
        firmware::Flasher flasher = firmware::report8Flasher(family, path);
        return world.engine->start(trace ? trace->follow(std::move(flasher)) : std::move(flasher), world.record,
                                   log.listener());
    }

    // Report ids, groups and commands of every write, as "7.3.1" and "8.3.0".
    template <class World>
    static QStringList headers(World& world)
    {
        QStringList out;
        for (const auto& write : world.device->writes())
            out << QStringLiteral("%1.%2.%3")
                       .arg(static_cast<std::uint8_t>(write.bytes[0]))
                       .arg(static_cast<std::uint8_t>(write.bytes[1]))
                       .arg(static_cast<std::uint8_t>(write.bytes[2]));
        return out;
    }

    sim::FirmwareFiles files;
};

TEST_F(Report8FlasherTest, ACameraTakesTheWholeImageWithItsPacingAndProgress)
{
    struct Case {
        std::uint64_t type;
        std::int64_t pausesMs; // 0.2 s after the begin, 8 ms per chunk on the paced models, 2 s before the end
    };
    for (const Case& c : {Case{kPlainCamera, 200 + 2000}, Case{kPacedCamera, 200 + 3 * 8 + 2000}}) {
        SCOPED_TRACE(c.type);
        Camera camera(c.type);
        // The world's engine is the application's of its context.
        EXPECT_EQ(firmware::UpdateEngine::shared(), camera.engine);
        camera.autoAdvance();
        camera.device->setProgressNotices(true);
        sim::RecordingDelegate page;
        camera.record->setHidDeviceDelegate(&page);
        const QByteArray contents = sim::patternBytes(351);
        RunLog log;
        firmware::UpdateRun run = start(camera, firmware::webcamFamily(c.type), files.write(contents), log);
        ASSERT_TRUE(camera.runUntil([&] { return !log.results.empty(); }));

        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        EXPECT_EQ(camera.device->firmware().bytes(), contents);
        EXPECT_EQ(camera.device->firmware().errors(), QStringList());
        EXPECT_EQ(camera.device->announcedLength(), 351u);
        EXPECT_EQ(headers(camera), (QStringList{"7.3.1", "8.3.0", "8.3.0", "8.3.0", "7.3.5"}));
        EXPECT_EQ(camera.world.clock->sleptMs(), c.pausesMs);
        // The transfer is 80 % of the run; the camera's notices make the rest.
        EXPECT_EQ(log.progress, (std::vector<int>{26, 52, 80, 85, 99}));
        // The run's listener is the one way its progress goes: the record tells the page's delegate none.
        testsupport::processPendingEvents();
        EXPECT_TRUE(page.progress().empty());
        EXPECT_EQ(log.phases, (std::vector<firmware::Phase>{firmware::Phase::Check, firmware::Phase::Prepare,
                                                            firmware::Phase::Write}));
        EXPECT_EQ(camera.inhibitor->held(), 0);
    }
}

TEST_F(Report8FlasherTest, TheCamerasStatusReportsDecideTheEnd)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        std::optional<std::uint8_t> endStatus;
        std::optional<std::uint8_t> completeStatus;
        const char* message; // empty: success
    };
    const Case cases[] = {
        {"complete refused", kPacedCamera, std::nullopt, 0x21,
         "write (finish): error in complete (command 3, status 0x21)"},
        {"end refused", kPacedCamera, 0x21, 0x20, "write (finish): error in receive complete (command 5, status 0x21)"},
        // These two models check the image after the end and answer it otherwise: only the result counts.
        {"end refused, answer ignored", 15, 0x21, 0x20, ""},
        {"end refused, answer ignored", 32, 0x21, 0x20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type);
        camera.autoAdvance();
        camera.device->setUpgradeStatus(5, c.endStatus);
        camera.device->setUpgradeStatus(3, c.completeStatus);
        // Noise before the answers: another group, a report too short to hold a status.
        ASSERT_TRUE(camera.device->sendInputReport(sim::bytesOf({7, 6, 3, 0, 0, 1, 1, 0x21})));
        ASSERT_TRUE(camera.device->sendInputReport(sim::bytesOf({7, 3, 3})));
        RunLog log;
        firmware::UpdateRun run = start(camera, firmware::webcamFamily(c.type), file(300), log);
        ASSERT_TRUE(camera.runUntil([&] { return !log.results.empty(); }));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
    }
}

TEST_F(Report8FlasherTest, ASilentCameraEndsTheRunAtItsWait)
{
    struct Case {
        std::uint64_t type;
        std::int64_t waitMs; // counted from the last packet
    };
    for (const Case& c : {Case{kPacedCamera, 120000}, Case{32, 5000}}) {
        SCOPED_TRACE(c.type);
        Camera camera(c.type);
        camera.device->dropReplies(3, 5);
        camera.device->dropReplies(3, 3);
        RunLog log;
        firmware::UpdateRun run = start(camera, firmware::webcamFamily(c.type), file(200), log);
        ASSERT_TRUE(camera.runTo([&] { return camera.device->firmware().packets() == 2 && camera.pausing(); }));
        const std::int64_t streamEnd = camera.world.clock->nowMs() + 8; // after the last packet's pause
        ASSERT_TRUE(camera.runTo([&] { return camera.device->announcedLength().has_value(); }, 100));
        // The run only waits now: the clock may move in big steps.
        camera.advance(c.waitMs - (camera.world.clock->nowMs() - streamEnd) - 100, 5000);
        EXPECT_TRUE(log.results.empty());
        // A worker that read the clock just before one of those big steps waits that much longer
        // (it counts its wait from its own reading): the clock keeps moving in small steps while it
        // waits, at most one whole wait more, until the run ends.
        std::int64_t movedMs = 0;
        ASSERT_TRUE(camera.runUntil([&] {
            if (log.results.empty() && movedMs < c.waitMs + 5200 && camera.pausing()) {
                camera.world.clock->advanceMs(10);
                movedMs += 10;
            }
            return !log.results.empty();
        }));
        EXPECT_EQ(log.results[0].message,
                  QStringLiteral("write (finish): no status report within %1 ms").arg(c.waitMs));
    }
}

// The camera's "verification complete" ends the erase's 120 s: a camera that verifies late in the erase and reports
// its result well after the erase's limit has passed still succeeds.
TEST_F(Report8FlasherTest, TheVerificationReportStopsTheEraseClock)
{
    Camera camera(kPacedCamera);
    camera.device->dropReplies(3, 5);
    camera.device->dropReplies(3, 3);
    RunLog log;
    QStringList notices;
    firmware::UpdateListener listener = log.listener();
    listener.notice = [&](const QString& key) { notices << key; };
    firmware::UpdateRun run = camera.engine->start(
        firmware::report8Flasher(firmware::webcamFamily(kPacedCamera), file(200)), camera.record, listener);
    ASSERT_TRUE(camera.runTo([&] { return camera.device->announcedLength().has_value(); }, 100));

    const auto report = [&](std::uint8_t command, std::uint8_t status, const char* notice) {
        ASSERT_TRUE(camera.device->sendInputReport(sim::bytesOf({7, 3, command, 0, 0, 1, 1, status})));
        ASSERT_TRUE(camera.runUntil([&] { return notices.contains(QString::fromLatin1(notice)); }));
    };
    report(2, 3, firmware::kReport8ErasingNotice);
    camera.advance(100000, 5000);
    report(5, 0x20, firmware::kReport8VerifiedNotice);
    camera.advance(100000, 5000); // 200 s after the erase began
    EXPECT_TRUE(log.results.empty()) << log.results.front().message.toStdString();

    ASSERT_TRUE(camera.device->sendInputReport(sim::bytesOf({7, 3, 3, 0, 0, 1, 1, 0x20})));
    ASSERT_TRUE(camera.runUntil([&] { return !log.results.empty(); }));
    EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
}

TEST_F(Report8FlasherTest, UnpluggingTheCameraInAnyPhaseFailsTheRunAndSendsNothingMore)
{
    struct Case {
        const char* where;
        std::function<bool(Camera&, const StepTrace&)> reached;
        const char* message;
    };
    const Case cases[] = {
        {"after the begin", [](Camera& c, const StepTrace&) { return c.device->writes().size() == 1 && c.pausing(); },
         "prepare (begin): the device was removed"},
        {"in the stream",
         [](Camera& c, const StepTrace&) { return c.device->firmware().packets() == 2 && c.pausing(); },
         "write (stream file): the device was removed"},
        {"before the end",
         [](Camera& c, const StepTrace&) {
             return c.device->firmware().packets() == 3 && c.world.clock->sleptMs() > 1000;
         },
         "write (end): the device was removed"},
        // The end command's length is seen before its step has ended: wait for the next step itself.
        {"waiting for the result",
         [](Camera& c, const StepTrace& trace) {
             return c.device->announcedLength().has_value() && trace.begun(QStringLiteral("finish"));
         },
         "write (finish): the device was removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Camera camera(kPacedCamera);
        camera.device->dropReplies(3, 3);
        RunLog log;
        StepTrace trace;
        firmware::UpdateRun run = start(camera, firmware::webcamFamily(kPacedCamera), file(117 * 3), log, &trace);
        ASSERT_TRUE(camera.runTo([&] { return c.reached(camera, trace); }));
        const std::size_t writes = camera.device->writes().size();
        camera.unplug();
        camera.advance(2500, 500);
        ASSERT_TRUE(camera.runUntil([&] { return !log.results.empty(); }));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
        EXPECT_EQ(camera.device->writes().size(), writes);
        EXPECT_EQ(camera.inhibitor->held(), 0);
    }
}

TEST_F(Report8FlasherTest, CancellingMidStreamStopsBeforeTheEndCommand)
{
    Camera camera(kPacedCamera);
    RunLog log;
    firmware::UpdateRun run = start(camera, firmware::webcamFamily(kPacedCamera), file(117 * 5), log);
    ASSERT_TRUE(camera.runTo([&] { return camera.device->firmware().packets() == 2 && camera.pausing(); }));
    EXPECT_TRUE(run.cancel());
    camera.advance(3000);
    ASSERT_TRUE(camera.runUntil([&] { return !log.results.empty(); }));
    EXPECT_EQ(log.results[0].outcome, Outcome::Cancelled);
    EXPECT_EQ(camera.device->firmware().packets(), 2);
    EXPECT_EQ(headers(camera), (QStringList{"7.3.1", "8.3.0", "8.3.0"})); // no end
}

TEST_F(Report8FlasherTest, AFileThatCannotBeFlashedIsRefusedBeforeAnyWrite)
{
    for (const QString& path : {files.missing(), files.write({}), files.folder()}) {
        SCOPED_TRACE(path.toStdString());
        Camera camera(kPlainCamera);
        camera.autoAdvance();
        RunLog log;
        firmware::UpdateRun run = start(camera, firmware::webcamFamily(kPlainCamera), path, log);
        ASSERT_TRUE(camera.runUntil([&] { return !log.results.empty(); }));
        EXPECT_TRUE(log.results[0].message.startsWith("check (file): ")) << log.results[0].message.toStdString();
        EXPECT_TRUE(camera.device->writes().empty());
    }
}

TEST_F(Report8FlasherTest, TheHeadsetStreamsOnlyAfterItAcceptedTheBegin)
{
    using Headset = FlasherWorld<sim::SimHeadset>;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> beginAnswers; // statuses of the begin's answers
        const char* message;
    };
    const Case cases[] = {
        {"accepted", {0x20}, ""},
        {"refused, then accepted", {0x21, 0x20}, ""},
        {"refused only", {0x21}, "prepare (begin): begin: no reply within 10000 ms"},
        {"silent", {}, "prepare (begin): begin: no reply within 10000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headset headset(86);
        sim::Replies answers;
        for (std::uint8_t status : c.beginAnswers) answers.push_back(sim::bytesOf({8, 3, 1, 0, 0, 1, 1, status}));
        headset.device->scriptReplies(8, 3, 1, answers);
        headset.device->scriptReplies(
            8, 3, 5, {sim::bytesOf({8, 3, 5, 0, 0, 1, 1, 0x20}), sim::bytesOf({8, 3, 3, 0, 0, 1, 1, 0x20})});
        const QByteArray contents = sim::patternBytes(100);
        RunLog log;
        firmware::UpdateRun run = start(headset, firmware::headsetFamily(), files.write(contents), log);
        ASSERT_TRUE(headset.runUntil([&] { return !headset.device->writes().empty(); }));
        const bool accepted = std::string(c.message).empty();
        if (!accepted) {
            // Only while the run waits for the answer: the clock never outruns a busy transfer.
            ASSERT_TRUE(headset.runUntil([&] { return headset.world.clock->pendingCallbacks() > 0; }));
            headset.advance(10000, 500);
        }
        ASSERT_TRUE(headset.runTo([&] { return !log.results.empty(); }, 100));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
        if (accepted) {
            EXPECT_EQ(headset.device->oneFile().bytes(), contents);
            EXPECT_EQ(headset.device->announcedLength(), 100u);
            EXPECT_EQ(log.progress, (std::vector<int>{32, 64, 96, 100}));
        } else {
            EXPECT_EQ(headset.device->writes().size(), 1u); // only the begin
        }
    }
}

TEST_F(Report8FlasherTest, TheAdapterTakesItsFileAndFailsWhenUnpluggedOrRefusing)
{
    using AudioAdapter = FlasherWorld<sim::SimAudioAdapter>;
    struct Case {
        const char* name;
        std::optional<std::uint8_t> result; // the adapter's verdict; nullopt: unplugged mid-stream
        const char* message;
    };
    const Case cases[] = {
        {"accepted", 0x20, ""},
        {"refused", 0x21, "write (finish): the device refused the firmware (command 3, status 0x21)"},
        // The next write fails before the removal reaches the main thread, or after: either way the
        // run ends with the removal.
        {"unplugged", std::nullopt, "write (stream file): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioAdapter adapter(92);
        if (c.result)
            adapter.device->respond(8, 3, 5, [status = *c.result](const sim::SimRequest&) {
                return sim::Replies{sim::bytesOf({8, 3, 3, 0, 0, 1, 1, status})};
            });
        else
            adapter.device->respond(8, 3, 0, [&adapter](const sim::SimRequest& request) {
                adapter.device->firmware().accept(request.bytes);
                if (adapter.device->firmware().packets() == 2) adapter.device->unplug(); // mid-stream
                return sim::Replies{};
            });
        const QByteArray contents = sim::patternBytes(150);
        RunLog log;
        firmware::UpdateRun run = start(adapter, firmware::dongleFamily(), files.write(contents), log);
        ASSERT_TRUE(adapter.runTo([&] { return !log.results.empty(); }, 10));
        if (c.result) {
            EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
        } else {
            const QString& message = log.results[0].message;
            EXPECT_TRUE(message == "write (stream file): the device was removed" ||
                        message == "write (stream file): packet 3 of 5 was not written; the device was removed")
                << message.toStdString();
        }
        if (c.result) {
            // Begin, the file in 32-byte pieces (50 ms after the begin), 2 s, end.
            EXPECT_EQ(adapter.device->firmware().bytes(), contents);
            EXPECT_EQ(headers(adapter), (QStringList{"8.3.1", "8.3.0", "8.3.0", "8.3.0", "8.3.0", "8.3.0", "8.3.5"}));
            EXPECT_EQ(adapter.world.clock->sleptMs(), 50 + 2000);
        } else {
            EXPECT_EQ(adapter.device->firmware().packets(), 2);
        }
    }
}

// After the end a headset, an audio adapter or the control button may work on its image for
// most of the upgrade its window announces (6 or 7 minutes) without a word, also after it said it
// erases its flash: the run waits for the result as long as that, and gives up only on a device
// silent well past it.
TEST_F(Report8FlasherTest, HeadsetsAdaptersAndTheControlButtonAreGivenTheirWholeUpgradeToAnswer)
{
    enum class Family { Headset, Adapter, Button };
    struct Case {
        const char* name;
        Family family;
        bool erasingFirst;                         // the device says it erases one minute after the end
        std::optional<std::int64_t> resultAfterMs; // of silence; nullopt: never
        const char* message;                       // empty: success
    };
    constexpr std::int64_t kAnnouncedMs = 7 * 60 * 1000;
    const char* const silentTooLong = "write (finish): no status report within 600000 ms";
    const Case cases[] = {
        {"headset", Family::Headset, false, kAnnouncedMs, ""},
        {"headset, erasing", Family::Headset, true, kAnnouncedMs, ""},
        {"headset, silent", Family::Headset, false, std::nullopt, silentTooLong},
        {"adapter", Family::Adapter, false, kAnnouncedMs, ""},
        {"adapter, erasing", Family::Adapter, true, kAnnouncedMs, ""},
        {"adapter, silent after erasing", Family::Adapter, true, std::nullopt, silentTooLong},
        {"button", Family::Button, false, kAnnouncedMs, ""},
        {"button, erasing", Family::Button, true, kAnnouncedMs, ""},
        {"button, silent", Family::Button, false, std::nullopt, silentTooLong},
    };
    const auto run = [&](auto& world, const firmware::Report8Family& family, const QString& path,
                         std::uint8_t statusReport, const QString& endHeader, const Case& c) {
        RunLog log;
        firmware::UpdateRun handle = start(world, family, path, log);
        ASSERT_TRUE(world.runTo([&] { return headers(world).contains(endHeader); }, 100));
        const auto status = [&](std::uint8_t command, std::uint8_t value) {
            ASSERT_TRUE(world.device->sendInputReport(sim::bytesOf({statusReport, 3, command, 0, 0, 1, 1, value})));
        };
        if (c.erasingFirst) {
            world.advance(60000, 5000);
            status(2, 3);
        }
        if (c.resultAfterMs) {
            world.advance(*c.resultAfterMs, 5000);
            ASSERT_TRUE(log.results.empty()) << log.results.front().message.toStdString();
            status(3, 0x20);
            ASSERT_TRUE(world.runUntil([&] { return !log.results.empty(); }));
        } else {
            // The clock moves while the worker waits, until the run has given up.
            std::int64_t movedMs = 0;
            ASSERT_TRUE(world.runUntil([&] {
                if (log.results.empty() && movedMs < 11 * 60 * 1000 && world.pausing()) {
                    world.world.clock->advanceMs(1000);
                    movedMs += 1000;
                }
                return !log.results.empty();
            }));
            EXPECT_GE(movedMs, 10 * 60 * 1000 - 5000);
        }
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.family == Family::Headset) {
            FlasherWorld<sim::SimHeadset> headset(86);
            headset.device->scriptReplies(8, 3, 1, {sim::bytesOf({8, 3, 1, 0, 0, 1, 1, 0x20})});
            headset.device->scriptReplies(8, 3, 5, {}); // the end goes unanswered
            run(headset, firmware::headsetFamily(), file(100), 8, QStringLiteral("8.3.5"), c);
        } else if (c.family == Family::Adapter) {
            FlasherWorld<sim::SimAudioAdapter> adapter(92);
            run(adapter, firmware::dongleFamily(), file(100), 8, QStringLiteral("8.3.5"), c);
        } else {
            FlasherWorld<sim::SimControlButton> button(98);
            button.device->respond(7, 3, 5, [](const sim::SimRequest&) { return sim::Replies{}; });
            sim::FirmwareFiles hexFiles(QStringLiteral("hex"));
            run(button, firmware::controlButtonFamily(),
                hexFiles.write(QByteArrayLiteral(":021400000102E7\n:00000001FF\n")), 7, QStringLiteral("7.3.5"), c);
        }
    }
}

TEST_F(Report8FlasherTest, TheControlButtonIsFlashedOnlyWhenTheSameButtonComesBack)
{
    using Button = FlasherWorld<sim::SimControlButton>;
    const QString hex = QStringLiteral(":021400000102E7\n:00000001FF\n");
    struct Case {
        const char* name;
        std::optional<std::uint32_t> location;
        QString serial;
        bool accepted;
    };
    const sim::SimIdentity original = sim::SimControlButton::defaultIdentity();
    const Case cases[] = {
        {"same port", original.locationId, original.serialNumber, true},
        {"another port, same serial", 0x01300000, original.serialNumber, true},
        {"same port, another serial", original.locationId, QStringLiteral("OTHER"), false},
        {"another port, another serial", 0x01300000, QStringLiteral("OTHER"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button button(98);
        button.device->setRestartsIntoUpgradeMode(true); // it answers the begin only once back
        sim::FirmwareFiles hexFiles(QStringLiteral("hex"));
        const QString path = hexFiles.write(hex.toLatin1());
        RunLog log;
        firmware::UpdateRun run = start(button, firmware::controlButtonFamily(), path, log);
        ASSERT_TRUE(button.runUntil([&] { return button.device->writes().size() == 1; }));
        // The button restarts into its upgrade mode.
        button.unplug();
        sim::SimIdentity back = button.device->identity();
        back.locationId = c.location;
        back.serialNumber = c.serial;
        button.replug(back);
        button.advance(VXDeviceManager::kAnnouncementDelayMs);
        // A button of the model elsewhere is passed over while the flashed one is awaited.
        const bool elsewhere = c.location != original.locationId;
        // (The clock moves until the run has given up, however late the worker began its wait; a
        // button at another port with the serial is taken once the button's own port stayed empty.)
        if (c.accepted && elsewhere)
            ASSERT_TRUE(button.runUntil([&] {
                if (button.device->writes().size() == 1 && log.results.empty()) button.world.clock->advanceMs(1000);
                return button.device->writes().size() > 1 || !log.results.empty();
            }));
        if (!c.accepted && elsewhere)
            ASSERT_TRUE(button.runUntil([&] {
                if (log.results.empty()) button.world.clock->advanceMs(1000);
                return !log.results.empty();
            }));
        ASSERT_TRUE(button.runTo([&] { return !log.results.empty(); }, 100));
        EXPECT_EQ(log.results[0].succeeded(), c.accepted) << log.results[0].message.toStdString();
        if (c.accepted) {
            EXPECT_EQ(button.device->records().size(), 2u); // the data record and the end-of-file record
            EXPECT_EQ(button.device->errors(), QStringList());
            // The restart is the first tenth; the end-of-file record is on line 2 of 3.
            EXPECT_EQ(log.progress, (std::vector<int>{10, 43}));
        } else {
            EXPECT_TRUE(log.results[0].message.startsWith(elsewhere ? "prepare (begin): the device did not come back"
                                                                    : "prepare (begin): another device came back"))
                << log.results[0].message.toStdString();
            EXPECT_EQ(button.device->writes().size(), 1u); // nothing went to the stranger
        }
    }
}

// A button whose upgrade was cut off (unplugged mid-transfer) stays in its upgrade mode: it answers
// the first begin at once instead of restarting, and takes the file without leaving the bus. A
// removal after that answer fails the run (no restart is expected any more).
TEST_F(Report8FlasherTest, AControlButtonLeftInItsUpgradeModeIsFlashedWithoutARestart)
{
    using Button = FlasherWorld<sim::SimControlButton>;
    const QString hex = QStringLiteral(":021400000102E7\n:00000001FF\n");
    for (const bool unplugAfterTheAnswer : {false, true}) {
        SCOPED_TRACE(unplugAfterTheAnswer ? "unplugged after the answer" : "left alone");
        Button button(98);
        button.device->setRestartsIntoUpgradeMode(true);
        button.device->enterUpgradeMode();
        sim::FirmwareFiles hexFiles(QStringLiteral("hex"));
        const QString path = hexFiles.write(hex.toLatin1());
        RunLog log;
        firmware::UpdateRun run = start(button, firmware::controlButtonFamily(), path, log);
        if (unplugAfterTheAnswer) {
            // The file is written on the worker right after the answer: the button leaves as the
            // first record goes out.
            button.device->respond(8, 3, 0, [&button](const sim::SimRequest&) {
                button.device->unplug();
                return sim::Replies{};
            });
        }
        ASSERT_TRUE(button.runTo([&] { return !log.results.empty(); }, 1000));
        if (!unplugAfterTheAnswer) {
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
            EXPECT_EQ(button.device->records().size(), 2u);
            EXPECT_EQ(button.device->errors(), QStringList());
            EXPECT_EQ(headers(button), (QStringList{"7.3.1", "8.3.0", "8.3.0", "7.3.5"}));
        } else {
            EXPECT_FALSE(log.results[0].succeeded());
            EXPECT_TRUE(log.results[0].message.contains("removed")) << log.results[0].message.toStdString();
            EXPECT_FALSE(headers(button).contains("7.3.5")); // no end after a cut transfer
        }
    }
}

} // namespace
