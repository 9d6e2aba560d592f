/*
 * Tests the showcase from its product list and command line up to a complete camera upgrade. The
 * first tests call the catalogue and the parser directly, two start the built program as a
 * separate process, and the remaining ones build a ShowcaseWorld. In a world with virtual time the
 * clock moves when the test advances it or switches auto-advance on, while network and process
 * work still takes real time and is waited for under a fixed limit. Environment variables belong
 * to the whole test process, which is why the audio test saves and restores those it changes.
 */
#include "ShowcaseCatalogue.h"
#include "ShowcaseOptions.h"
#include "ShowcasePanel.h"
#include "ShowcaseUpgradeTonewell.h"
#include "ShowcaseWorld.h"

#include "devices/core/ProductTable.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/UpdateEngine.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "devices/webcam/WebcamFlasher.h"
#include "firmware/download/VXFirmwareDownload.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "platform/audio/PulseAudioSystem.h"
#include "support/EventLoop.h"
#include "support/pulse/PulseDaemon.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/webcam/SimWebcam.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

// Upper bound for a single wait, not for a whole test. A wait ends as soon as its condition holds,
// so the size of the limit costs time only when something fails.
constexpr int kRealTimeLimitMs = 30000;

TEST(Showcase, TheListNamesEveryProductOnceAndMarksTheSimulatedOnes)
{
    const QStringList lines = showcase::listing();
    ASSERT_FALSE(lines.isEmpty());
    std::set<std::uint64_t> listed;
    // Starts at 1 because the first line of the listing is not a product row.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The type number stands in the first six characters. Text that is no number converts to
        // 0, so a second unreadable row would be reported as listed twice.
        const std::uint64_t type = lines[i].left(6).trimmed().toULongLong();
        ASSERT_TRUE(listed.insert(type).second) << "listed twice: " << type;
        const devices::ProductRow& row = devices::productRow(type);
        EXPECT_TRUE(lines[i].contains(QString::fromUtf8(row.shortName))) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(QString::fromLatin1(row.page))) << lines[i].toStdString();
        const showcase::Product* product = showcase::productOfType(type);
        ASSERT_NE(product, nullptr);
        // Every product has a simulator that stands for the whole device.
        EXPECT_TRUE(product->canSimulate()) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].endsWith(QStringLiteral("  no"))) << lines[i].toStdString();
        EXPECT_FALSE(lines[i].contains(QStringLiteral("USB device only"))) << lines[i].toStdString();
        // Compares two booleans, so it fails in both directions: a camera row without the video
        // mark, and a mark on a row that is no camera or is a boot-ROM camera.
        EXPECT_EQ(lines[i].contains(QStringLiteral(", video")),
                  product->camera && product->simulator != showcase::SimulatorKind::BootCamera)
            << lines[i].toStdString();
    }
    // The loop above proves that the listed rows are known products; this one proves the reverse,
    // that no product type of the table is left out. Rows whose type is not a product type must be
    // absent, hence the expected count of 0.
    for (const devices::ProductRow& row : devices::productTable()) {
        EXPECT_EQ(listed.count(row.type), devices::isProductType(row.type) ? 1u : 0u) << row.type;
    }
    // The families the product table alone does not name: the boot-ROM cameras, the HHW module,
    // and the W350 Pro that no product id names (it arrives with the W350's ids).
    EXPECT_EQ(showcase::productOfType(36)->simulator, showcase::SimulatorKind::BootCamera);
    EXPECT_EQ(showcase::productOfType(60)->simulator, showcase::SimulatorKind::HHWCamera);
    EXPECT_EQ(showcase::productOfType(27)->presentedAs, 26u);
    EXPECT_TRUE(showcase::productOfType(29)->serialPort);
    EXPECT_TRUE(showcase::productOfType(30)->serialPort);
    EXPECT_FALSE(showcase::productOfType(35)->serialPort);
    EXPECT_FALSE(showcase::productOfType(63)->camera);
    EXPECT_TRUE(showcase::productOfType(4)->hasFirmware());
    EXPECT_TRUE(showcase::productOfType(62)->hasFirmware());  // pulls its firmware
    EXPECT_TRUE(showcase::productOfType(77)->hasFirmware());  // blocks, then its Bluetooth chip
    EXPECT_TRUE(showcase::productOfType(69)->hasFirmware());  // burned by the stand-in burn tool
    EXPECT_FALSE(showcase::productOfType(66)->hasFirmware()); // its row names no upgrade window
    // Every Tonewell speakerphone (both product ids of each model) and the Tonewell adapter; not the
    // Q13A, whose row names no window of the family.
    for (const std::uint64_t type : {64, 65, 74, 75, 78, 79, 80, 81, 82, 83, 84, 85, 99}) {
        // Both checks are needed: hasFirmware() also holds for products that upgrade by other
        // routes, such as type 4, a webcam.
        EXPECT_TRUE(showcase::productOfType(type)->hasFirmware()) << type;
        EXPECT_TRUE(showcase::upgradesThroughTonewell(*showcase::productOfType(type))) << type;
    }
    EXPECT_FALSE(showcase::upgradesThroughTonewell(*showcase::productOfType(70)));
}

TEST(Showcase, DevicesAreChosenByTypeOrByNameInAnyCase)
{
    struct Case {
        QStringList arguments;
        std::vector<std::uint64_t> types;
        QString error; // part of the error; empty: none
    };
    // Naming a product twice selects it once, as "q10 PLUS" and 63 show. Part K/N takes each Nth
    // product starting from the Kth, so 2/40 yields types 2, 42 and 82, and 3/2 is refused because
    // K exceeds N. A valid --upgrade also puts its product among the chosen devices.
    const Case cases[] = {
        {{"--device", "63"}, {63}, {}},
        {{"--device", "q10 PLUS", "--device", "63"}, {63}, {}},
        {{"--device", "AI Webcam Borealis", "--device", "Hushkey"}, {4, 98}, {}},
        {{"--device", "W110 4K"}, {60}, {}},
        {{"--all", "--part", "2/40"}, {2, 42, 82}, {}},
        {{"--part", "3/2"}, {}, "--part needs K/N"},
        {{"--device", "Q10 Plux"}, {}, "unknown device \"Q10 Plux\"; close matches: Q10 Plus"},
        {{"--device"}, {}, "--device needs a value"},
        {{"--language", "xx"}, {}, "unknown language \"xx\""},
        {{"--upgrade", "66"}, {}, "Q14 (type 66) cannot be upgraded: its page shows no update button"},
        {{"--upgrade", "7"}, {}, "its update button only says that it runs the newest firmware"},
        {{"--upgrade", "13"}, {}, "its page checks no firmware for it"},
        {{"--upgrade", "60"}, {}, "its page names no firmware manifest"},
        {{"--upgrade", "15"}, {15}, {}},
        {{"--upgrade", "borealis"}, {4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The first element stands for the program name, as in argv, and is not read as an option.
        const showcase::Options options = showcase::parseArguments(QStringList{"kestrova_showcase"} + c.arguments);
        if (c.error.isEmpty()) {
            EXPECT_EQ(options.error, QString());
        } else {
            EXPECT_TRUE(options.error.contains(c.error)) << options.error.toStdString();
            // For rows that expect an error the selected types are not compared, so their empty
            // lists say nothing about what the parser left in devices.
            continue;
        }
        std::vector<std::uint64_t> types;
        for (const showcase::Product* product : options.devices) {
            types.push_back(product->type);
        }
        EXPECT_EQ(types, c.types);
    }
    const showcase::Options all = showcase::parseArguments({"kestrova_showcase", "--all"});
    std::size_t simulatable = 0;
    for (const showcase::Product& product : showcase::products()) {
        simulatable += product.canSimulate() ? 1 : 0;
    }
    // Together the two checks account for the whole catalogue: --all either selects a product or
    // leaves one note for it.
    EXPECT_EQ(all.devices.size(), simulatable);
    EXPECT_EQ(static_cast<std::size_t>(all.notes.size()), showcase::products().size() - simulatable);
}

// Every product whose page can start an upgrade has its simulated one; the others say why not.
TEST(Showcase, EveryProductThatCanBeUpgradedHasItsSimulatedUpgrade)
{
    std::vector<std::uint64_t> refused;
    for (const showcase::Product& product : showcase::products()) {
        // Checked in one direction only: a product that can be upgraded must have firmware, but
        // one that is refused may have firmware as well.
        if (!product.whyNoUpgrade().isEmpty()) {
            refused.push_back(product.type);
        } else {
            EXPECT_TRUE(product.hasFirmware()) << product.type;
        }
    }
    // The comparison is exact and ordered, so products() must deliver ascending types, and a
    // product that gains or loses its upgrade has to be moved here as well. The refusals tested by
    // name above, types 7, 13, 60 and 66, are among them.
    const std::vector<std::uint64_t> withoutAnUpgrade = {1,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18, 19,
                                                         20, 23, 24, 40, 41, 42, 43, 44, 45, 46, 47, 50, 53, 55, 56,
                                                         57, 58, 59, 60, 61, 66, 68, 70, 72, 73, 76, 90, 91};
    EXPECT_EQ(refused, withoutAnUpgrade);
}

// --help and --list are read before anything of the window system exists: they work where no
// display is, as in a terminal over ssh.
TEST(Showcase, HelpAndListWorkWithoutADisplay)
{
    // A copy of the environment is changed, so only the child process loses the variables.
    // QT_QPA_PLATFORM goes too: a value such as "offscreen" inherited from the test run would let
    // a window system start without a display and hide the mistake this test looks for.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    struct Case {
        QString option;
        QStringList expected; // fragments of the output
    };
    const Case cases[] = {
        {QStringLiteral("--help"),
         {"--device NAME", "--all", "--list", "--upgrade NAME", "--screenshots DIR", "--language CODE", "--part K/N",
          "--help"}},
        {QStringLiteral("--list"), {"W110 4K", "HHW camera module", "Hushkey"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTROVA_SHOWCASE), {c.option});
        // False both when the time runs out and when the program could not be started. The
        // assertion then ends the test, since the exit status and output read below would mean
        // nothing.
        ASSERT_TRUE(process.waitForFinished(kRealTimeLimitMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        for (const QString& fragment : c.expected) {
            EXPECT_TRUE(output.contains(fragment)) << fragment.toStdString();
        }
        if (c.option == QLatin1String("--help")) {
            // Every option on a line of its own.
            for (const QString& line : output.split(QLatin1Char('\n'))) {
                // Counts a blank followed by two dashes. An indented line such as "  --part K/N"
                // counts once, so a line that names two options fails, while lines without an
                // option count 0.
                EXPECT_LE(line.count(QStringLiteral(" --")), 1) << line.toStdString();
            }
        }
    }
}

TEST(Showcase, AnUnknownDeviceEndsTheProgramWithExitCodeTwo)
{
    QProcess process;
    // The arguments go to the program as a list without a shell, so the name with its blank
    // arrives as one argument.
    process.start(QStringLiteral(KESTROVA_SHOWCASE), {QStringLiteral("--device"), QStringLiteral("Selka Plsu")});
    ASSERT_TRUE(process.waitForFinished(kRealTimeLimitMs));
    // Checked before the code, because an exit code has a meaning only when the process ended by
    // itself and did not crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(error.contains(QStringLiteral("unknown device \"Selka Plsu\"; close matches: Selka Plus")))
        << error.toStdString();
}

// What an upgrade view does for the camera, on the world's virtual clock: the manifest from the
// loopback server, the download of its image, the report-8 run of the real engine; the camera
// comes back with the manifest's version.
TEST(Showcase, AReport8WebcamIsUpgradedEndToEndThroughTheShowcaseWorld)
{
    constexpr std::uint64_t kBorealis = 4;
    showcase::ShowcaseWorld world(sim::SimEnvironment::Time::Virtual);
    sim::SimEnvironment& environment = world.environment();
    showcase::SimulatedProduct* camera = world.add(*showcase::productOfType(kBorealis));
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(world.startFirmwareServer());
    // The camera is on the bus before the manager starts. Virtual time then has to pass before the
    // manager has a record for it; until then recordFor() has nothing to return.
    world.plug(*camera);
    environment.startManager();
    environment.advanceMs(1000);
    VXUSBDevicePtr record = world.recordFor(*camera);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->deviceType(), kBorealis);

    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(world.manifestUrl(*camera)));
    // The request runs over a real loopback socket, so it is waited for in real time while the
    // virtual clock stands still.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return reply->isFinished(); }, kRealTimeLimitMs));
    const std::optional<VXUpgradeModel> model = VXUpgradeModel::fromManifestData(reply->readAll());
    reply->deleteLater();
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->kernel_version, QLatin1String(showcase::ShowcaseWorld::kNewVersionText));

    VXFirmwareDownload::Options download;
    // The image is stored under the environment's sandbox, which keeps the test out of the user's
    // own download folder.
    download.folder = environment.sandbox.path(QStringLiteral("Downloads"));
    download.testEnvironment = true;
    std::optional<VXFirmwareDownload::Result> fetched;
    VXFirmwareDownload::fetch({model->kernel_url, model->kernel_md5}, download,
                              [&](const VXFirmwareDownload::Result& result) { fetched = result; });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return fetched.has_value(); }, kRealTimeLimitMs));
    ASSERT_TRUE(fetched->ok()) << fetched->error.toStdString();

    firmware::UpdateEngine engine(firmware::FlashAccess::of(environment.context()),
                                  std::make_shared<firmware::NotificationDeviceWatch>(),
                                  firmware::UpdateEngine::createWorker(), environment.clock);
    // During the run the virtual clock moves on by itself, so the waits of the upgrade need not
    // last in real time. The poll below calls runDue() so that callbacks that have come due are
    // played on this thread.
    environment.clock->setAutoAdvance(true);
    std::optional<firmware::UpdateResult> result;
    firmware::UpdateListener listener;
    listener.finished = [&](const firmware::UpdateResult& end) { result = end; };
    firmware::UpdateRun run = engine.start(firmware::report8Flasher(firmware::webcamFamily(kBorealis), fetched->path),
                                           record, std::move(listener));
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            environment.clock->runDue();
            return result.has_value();
        },
        kRealTimeLimitMs));
    ASSERT_TRUE(result->succeeded()) << result->message.toStdString();
    auto* webcam = dynamic_cast<sim::SimWebcam*>(camera->device.get());
    ASSERT_NE(webcam, nullptr);
    // Looks into the simulated camera itself: the engine's report of success is not enough, the
    // flash has to hold the served image byte for byte.
    EXPECT_EQ(webcam->firmware().bytes(), world.image(*camera));

    // The camera restarts into the new firmware and, found again, answers the version query with it.
    ASSERT_TRUE(world.takeNewFirmware());
    // From here the test moves the clock by hand again, so the restart and the version query
    // advance in steps the polls decide: 100 ms and 10 ms of virtual time for each look.
    environment.clock->setAutoAdvance(false);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            environment.advanceMs(100);
            VXUSBDevicePtr back = world.recordFor(*camera);
            // A different pointer shows that the camera left and was found again. The comparison
            // is reliable because the test still holds the old record, so its address cannot be
            // given to the new one.
            return back && back != record;
        },
        kRealTimeLimitMs));
    auto back = std::dynamic_pointer_cast<VXWSeriesDevice>(world.recordFor(*camera));
    ASSERT_TRUE(back);
    sim::RecordingDelegate page;
    // Set before the query is written, so that the answer finds a receiver.
    back->setHidDeviceDelegate(&page);
    back->writeToGetVersion();
    const QByteArray newVersion = sim::bytesOf({7, 2, 9, 0, 0, 3, 3, 1, 0, 1});
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            environment.advanceMs(10);
            for (const QByteArray& report : page.reports()) {
                // Only the first ten bytes have to match; whatever follows them in the report is
                // ignored. Other reports that arrive in the meantime are passed over.
                if (report.startsWith(newVersion)) {
                    return true;
                }
            }
            return false;
        },
        kRealTimeLimitMs));
    // The record outlives the local delegate, which is destroyed at the end of the test, so the
    // raw pointer has to be taken back first.
    back->setHidDeviceDelegate(nullptr);
    EXPECT_FALSE(world.takeNewFirmware()); // once only
}

// The side window lists every product without a horizontal scroll bar, no row's text or button
// cut, and stands beside the main window instead of over it.
TEST(Showcase, TheSideWindowFitsItsRowsAndStandsBesideTheMainWindow)
{
    showcase::ShowcaseWorld world(sim::SimEnvironment::Time::Virtual);
    // With the whole catalogue added, the longest names and the full number of rows take part in
    // the layout that is measured below.
    for (const showcase::Product& product : showcase::products()) {
        world.add(product);
    }
    QWidget mainWindow;
    mainWindow.setGeometry(20, 20, 300, 240);
    mainWindow.show();
    showcase::ShowcasePanel panel(world);
    panel.placeBeside(mainWindow);
    panel.show();
    // Lets the pending show and layout events run; before that the widgets do not have their final
    // sizes, and the widths read below would be meaningless.
    QCoreApplication::processEvents();

    auto* scroll = panel.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    const QList<QPushButton*> buttons = panel.findChildren<QPushButton*>();
    EXPECT_EQ(static_cast<std::size_t>(buttons.size()), world.simulated().size());
    // A button narrower than its size hint cannot show its whole text, so the hint serves as the
    // minimum.
    for (const QPushButton* button : buttons) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        // Maps the label's right edge into the viewport: a label 120 wide that starts at x 200
        // ends at 320 and needs a viewport at least that wide. Only x is compared, so rows
        // scrolled out below pass. mapTo() requires the viewport to be an ancestor, so a label
        // placed outside the scroll area would break this loop.
        EXPECT_LE(label->mapTo(scroll->viewport(), QPoint(label->width(), 0)).x(), scroll->viewport()->width())
            << label->text().toStdString();
    }
    // Frame geometry includes the window borders and title bar, so these must not overlap either.
    EXPECT_FALSE(panel.frameGeometry().intersects(mainWindow.frameGeometry()));
}

// The world's timers (the firmware watch of a wall-clock world, the frame pump) stop before any of
// it goes: the events the world's end still runs find none of them.
TEST(Showcase, TheWorldsTimersStopBeforeItEnds)
{
    auto world = std::make_unique<showcase::ShowcaseWorld>(sim::SimEnvironment::Time::WallClock);
    world->add(*showcase::productOfType(4));
    // QPointer turns null when its timer is destroyed, which lets the check below look at the list
    // at whatever point of the world's end it runs.
    std::vector<QPointer<QTimer>> timers;
    for (QTimer* timer : world->findChildren<QTimer*>()) {
        if (timer->isActive()) {
            timers.emplace_back(timer);
        }
    }
    ASSERT_GE(timers.size(), 2u) << "the firmware watch and the frame pump";
    bool looked = false;
    int running = 0;
    // Runs in the first event loop of the world's end.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            // Keeps a count of 0 from passing merely because the check never ran. In the count, a
            // destroyed timer and a stopped one both add 0, and one still active adds 1.
            looked = true;
            for (const QPointer<QTimer>& timer : timers) {
                running += timer && timer->isActive() ? 1 : 0;
            }
        },
        Qt::QueuedConnection);
    world.reset();
    // Runs the queued check in case the world's end processed no events itself, so the lambda is
    // done before the locals it refers to go out of scope.
    testsupport::processPendingEvents();
    ASSERT_TRUE(looked);
    EXPECT_EQ(running, 0);
}

// The world's throw-away home replaces XDG_RUNTIME_DIR; the desktop's audio server, found through
// the user's runtime folder before the world is made, is still the one the application reaches.
TEST(Showcase, TheDesktopsAudioServerIsReachedFromInsideTheWorld)
{
    if (!testsupport::PulseDaemon::available()) {
        GTEST_SKIP() << "pulseaudio is not installed (scripts/bootstrap installs it)";
    }
    // The flag is kept beside the value because qgetenv() returns an empty array both for an unset
    // variable and for an empty one, and the two have to be restored differently.
    const struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    } saved[] = {{"XDG_RUNTIME_DIR", qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), qgetenv("XDG_RUNTIME_DIR")},
                 {"PULSE_SERVER", qEnvironmentVariableIsSet("PULSE_SERVER"), qgetenv("PULSE_SERVER")},
                 {"PULSE_COOKIE", qEnvironmentVariableIsSet("PULSE_COOKIE"), qgetenv("PULSE_COOKIE")}};
    QString address;
    {
        testsupport::PulseDaemon desktop({{QStringLiteral("mic"), 2}});
        QString error;
        if (!desktop.start(&error)) {
            GTEST_SKIP() << "the audio server did not start: " << error.toStdString();
        }
        // The user's runtime folder, with the server's socket where desktops put it.
        QTemporaryDir runtime;
        // The link makes "pulse/native" under the temporary folder lead to the daemon's own
        // socket.
        ASSERT_TRUE(QFile::link(desktop.folder(), runtime.filePath(QStringLiteral("pulse"))));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // With no explicit server address set, the runtime folder is the only lead the lookup
        // below is given.
        qunsetenv("PULSE_SERVER");
        qunsetenv("PULSE_COOKIE");
        // Has to come before the world is made, because the world replaces XDG_RUNTIME_DIR and the
        // socket could no longer be found through it.
        address = showcase::ShowcaseWorld::keepDesktopAudioServer();
        EXPECT_EQ(address, QStringLiteral("unix:") + runtime.filePath(QStringLiteral("pulse/native")));
        {
            showcase::ShowcaseWorld world(sim::SimEnvironment::Time::Virtual);
            EXPECT_NE(qEnvironmentVariable("XDG_RUNTIME_DIR"), runtime.path()) << "the world has its own";
            platform::PulseAudioSystem audio; // the lookup the application's audio system makes
            const auto server = audio.serverInfo();
            ASSERT_TRUE(server.has_value());
            // The name "mic" is the source this test gave its own daemon, so it proves that this
            // server answered and not another one on the machine.
            EXPECT_EQ(server->defaultSourceName, QStringLiteral("mic"));
        }
    }
    // Runs after the block above has ended, so the variables are put back once the daemon and the
    // temporary folder are gone.
    for (const Saved& variable : saved) {
        if (variable.set) {
            qputenv(variable.name, variable.value);
        } else {
            qunsetenv(variable.name);
        }
    }
    // Without a socket in the runtime folder nothing is passed on.
    QTemporaryDir empty;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", empty.path().toLocal8Bit());
    // The folder exists but holds no "pulse/native", and the result is an empty address instead of
    // a path that leads nowhere.
    EXPECT_EQ(showcase::ShowcaseWorld::keepDesktopAudioServer(), QString());
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
