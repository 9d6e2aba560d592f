// The upgrade windows of the families flashed by the report-8 exchange, each end to end over its
// simulated device through the upgrade overlay: the files from the loopback server, what the
// device holds at the end, the toasts, the single alert, and the failures that matter.
#include "ViewRig.h"

#include "devices/core/ProductTable.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "pages/PageServices.h"
#include "pages/control/VXUSBControlUpgradeView.h"
#include "pages/dongle/VXDongleUpgradeView.h"
#include "pages/headset/VXHeadSetsUpgradeView.h"
#include "pages/upgrade/UpgradeTexts.h"
#include "pages/webcam/VXCameraUpgradeView.h"
#include "platform/core/DispatchQueue.h"
#include "support/sim/control/SimControlButton.h"
#include "support/sim/dongle/SimAudioAdapter.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/webcam/SimWebcam.h"

#include <gtest/gtest.h>

namespace {

using upgradetest::modelWith;
using upgradetest::UpgradeFixture;
using upgradetest::ViewRig;

QString text(const char* key)
{
    return UpgradeFixture::text(key);
}

std::shared_ptr<VXUpgradeModel> kernelModel(const VXFirmwareFile& file)
{
    return modelWith(&VXUpgradeModel::kernel_url, &VXUpgradeModel::kernel_md5, file);
}

std::shared_ptr<VXUpgradeModel> bluetoothModel(const VXFirmwareFile& file)
{
    return modelWith(&VXUpgradeModel::bt_url, &VXUpgradeModel::bt_md5, file);
}

// ---- Webcams -------------------------------------------------------------------------------------

using Camera = ViewRig<sim::SimWebcam>;

TEST(CameraUpgradeView, FlashesTheCameraAndTellsItsStepsUntilTheSuccessAlert)
{
    struct Case {
        std::uint64_t type;
        QStringList toasts; // two models answer the end of the transfer otherwise: no "verified"
    };
    const Case cases[] = {
        {5, {text("DataVerificationComplete"), text("DataReceived"), text("ErasingFlash")}},
        {15, {text("DataReceived"), text("ErasingFlash")}},
        {32, {text("DataReceived"), text("ErasingFlash")}},
        // A paced model: the run stops at exactly the tenth packet for the picture.
        {21, {text("DataVerificationComplete"), text("DataReceived"), text("ErasingFlash")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Camera rig(c.type);
        ASSERT_TRUE(rig.serverStarted);
        rig.world.device->setProgressNotices(true);
        const QByteArray image = sim::patternBytes(117 * 27);
        VXUpgradeView* view = rig.open(kernelModel(rig.serve(QStringLiteral("camera.bin"), image)));
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->metaObject()->className(), "VXCameraUpgradeView");
        // The record has no name of its own yet: the model's.
        EXPECT_EQ(view->title(), QString::fromLatin1(devices::productRow(c.type).shortName) + QLatin1Char(' ') +
                                     text("VersionUpgrade"));
        EXPECT_EQ(view->version(), text("SoftwareVersion") + QLatin1Char(' ') + rig.world.record->version());
        EXPECT_EQ(view->titleTextField()->text(), view->title());

        ASSERT_TRUE(rig.world.runTo([&] { return rig.world.device->firmware().packets() >= 10; }));
        rig.shoot(QStringLiteral("webcam/VXCameraUpgradeView-%1-writing").arg(c.type));
        ASSERT_TRUE(rig.runToEnd());
        rig.shoot(QStringLiteral("webcam/VXCameraUpgradeView-%1-end").arg(c.type));

        EXPECT_EQ(rig.world.device->firmware().bytes(), image);
        EXPECT_EQ(rig.world.device->firmware().errors(), QStringList());
        EXPECT_EQ(rig.toasts(), c.toasts);
        EXPECT_EQ(rig.dismissals, 1);
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text("PlugBackReactivate"));
        // The transfer fills 80 % of the bar (packet 10 of 27 is 37 %, shown 29); the camera's reports the rest.
        const std::vector<int>& shown = rig.progressShown;
        EXPECT_NE(std::find(shown.begin(), shown.end(), 29), shown.end());
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(std::vector<int>(shown.end() - 3, shown.end()), (std::vector<int>{80, 85, 99}));
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
    }
}

// A firmware file already in the Downloads folder with the model's MD5 is flashed as it is.
TEST(CameraUpgradeView, ACachedFileIsFlashedWithoutARequest)
{
    Camera rig(5);
    const QByteArray image = sim::patternBytes(300);
    rig.cache(QStringLiteral("cached.bin"), image);
    rig.open(kernelModel(rig.missing(QStringLiteral("cached.bin"), image)));
    ASSERT_TRUE(rig.runToEnd());
    EXPECT_EQ(rig.server.requestCount(QStringLiteral("/fw/cached.bin")), 0);
    EXPECT_EQ(rig.world.device->firmware().bytes(), image);
    EXPECT_EQ(rig.alertHeadline(), text("PlugBackReactivate"));
}

// Every failure ends in the one failure alert, with the reason under it.
TEST(CameraUpgradeView, EveryFailureEndsInTheFailureAlert)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        std::function<VXFirmwareFile(Camera&, const QByteArray&)> file;
        std::function<void(Camera&)> during; // once the transfer is under way
        bool writes;                         // whether the camera received anything
        const char* reason;
    };
    const auto served = [](Camera& rig, const QByteArray& image) { return rig.serve(QStringLiteral("c.bin"), image); };
    const Case cases[] = {
        {"not found",
         5,
         [](Camera& rig, const QByteArray& image) { return rig.missing(QStringLiteral("c.bin"), image); },
         {},
         false,
         "404"},
        {"cut short",
         5,
         [](Camera& rig, const QByteArray& image) {
             testsupport::TestHttpServer::Response response = testsupport::TestHttpServer::Response::with(200, image);
             response.dropConnection = true;
             rig.server.route("GET", QStringLiteral("/fw/c.bin"), response);
             return VXFirmwareFile{rig.server.url(QStringLiteral("/fw/c.bin")).toString(), Camera::md5Of(image), 0};
         },
         {},
         false,
         ""},
        {"wrong MD5",
         5,
         [](Camera& rig, const QByteArray& image) {
             VXFirmwareFile file = rig.serve(QStringLiteral("c.bin"), image);
             file.md5 = Camera::md5Of("another image");
             return file;
         },
         {},
         false,
         "MD5"},
        {"unplugged mid-transfer", 21, served, [](Camera& rig) { rig.world.unplug(); }, true,
         "write (stream file): the device was removed"},
        {"result refused", 21, served, [](Camera& rig) { rig.world.device->setUpgradeStatus(3, 0x21); }, true,
         "error in complete"},
        // This model says within 5 s of the last packet that it erases its flash.
        {"no erase notice", 32, served,
         [](Camera& rig) {
             rig.world.device->dropReplies(3, 3);
             rig.world.device->dropReplies(3, 5);
         },
         true, "no status report within 5000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera rig(c.type);
        const QByteArray image = sim::patternBytes(117 * 4);
        rig.open(kernelModel(c.file(rig, image)));
        if (c.during) {
            // Paced or not, the first packets come before the end's reports.
            ASSERT_TRUE(rig.world.runTo([&] { return rig.world.device->firmware().packets() >= 2; }));
            c.during(rig);
        }
        ASSERT_TRUE(rig.runToEndSilent());
        EXPECT_EQ(rig.dismissals, 1);
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        EXPECT_TRUE(rig.alertReason().contains(QLatin1String(c.reason))) << rig.alertReason().toStdString();
        EXPECT_EQ(!rig.world.device->writes().empty(), c.writes);
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
    }
}

// ---- Control button ------------------------------------------------------------------------------

using Button = ViewRig<sim::SimControlButton>;

// The button restarts into its upgrade mode after the begin; only the same button is taken back.
// Its file is downloaded in development mode too.
TEST(USBControlUpgradeView, FlashesOnlyTheSameButtonAfterItsRestart)
{
    const QByteArray hex = ":021400000102E7\n:00000001FF\n";
    struct Case {
        const char* name;
        QString serialBack;
        bool succeeds;
    };
    const sim::SimIdentity original = sim::SimControlButton::defaultIdentity();
    for (const Case& c : {Case{"the same button", original.serialNumber, true},
                          Case{"another button on the same port", QStringLiteral("OTHER"), false}}) {
        SCOPED_TRACE(c.name);
        Button rig(98);
        rig.world.device->setRestartsIntoUpgradeMode(true); // it answers the begin only once back
        ModeManager::manager().setModeState(1);
        VXUpgradeView* view = rig.open(kernelModel(rig.serve(QStringLiteral("button.hex"), hex)));
        ASSERT_TRUE(view);
        EXPECT_STREQ(view->metaObject()->className(), "VXUSBControlUpgradeView");
        EXPECT_EQ(view->title(), QStringLiteral("Hushkey ") + text("VersionUpgrade"));
        EXPECT_TRUE(view->bottomTips().isNull());
        ASSERT_TRUE(rig.world.runUntil([&] { return rig.world.device->writes().size() == 1; }));
        EXPECT_EQ(rig.server.requestCount(QStringLiteral("/fw/button.hex")), 1);
        rig.world.unplug();
        sim::SimIdentity back = rig.world.device->identity();
        back.serialNumber = c.serialBack;
        rig.world.replug(back);
        rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
        if (c.succeeds) {
            // Back, before any record: the restart was the first tenth.
            ASSERT_TRUE(rig.world.runUntil([&] { return view->progress() == 10; }));
            EXPECT_TRUE(rig.world.device->records().empty());
            rig.shoot(QStringLiteral("control/VXUSBControlUpgradeView-back"));
        }
        ASSERT_TRUE(rig.runToEnd());
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(c.succeeds ? VXUpgradeView::kSucceededKey : VXUpgradeView::kFailedKey));
        if (c.succeeds) {
            EXPECT_EQ(rig.world.device->records().size(), 2u);
            EXPECT_EQ(rig.world.device->errors(), QStringList());
            EXPECT_EQ(rig.progressShown, (std::vector<int>{10, 43}));
            rig.shoot(QStringLiteral("control/VXUSBControlUpgradeView-end"));
        } else {
            EXPECT_TRUE(rig.alertReason().startsWith("prepare (begin): another device came back"))
                << rig.alertReason().toStdString();
            EXPECT_EQ(rig.world.device->writes().size(), 1u); // nothing went to the stranger
        }
        EXPECT_TRUE(rig.toasts().isEmpty());
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
    }
}

// The button pulled out once it is back from its restart, before it answers the begin again: the
// window tells a removal, not a button that did not answer.
TEST(USBControlUpgradeView, AButtonPulledOutAfterItsRestartIsToldAsGone)
{
    Button rig(98);
    rig.world.device->setRestartsIntoUpgradeMode(true);
    ModeManager::manager().setModeState(1);
    VXUpgradeView* view =
        rig.open(kernelModel(rig.serve(QStringLiteral("button.hex"), ":021400000102E7\n:00000001FF\n")));
    ASSERT_TRUE(view);
    ASSERT_TRUE(rig.world.runUntil([&] { return rig.world.device->writes().size() == 1; }));
    rig.world.unplug();
    rig.world.replug(rig.world.device->identity());
    rig.world.advance(VXDeviceManager::kAnnouncementDelayMs);
    ASSERT_TRUE(rig.world.runUntil([&] { return view->progress() == 10; }));
    rig.world.unplug();
    ASSERT_TRUE(rig.runToEndSilent());
    ASSERT_EQ(rig.alerts().size(), 1);
    EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
    EXPECT_EQ(rig.alertSentence(), text("UpgradeFailedDeviceGone")) << rig.alertReason().toStdString();
    EXPECT_TRUE(rig.alertReason().startsWith("prepare (begin)")) << rig.alertReason().toStdString();
}

// ---- Headset and audio adapters ------------------------------------------------------------------

using Headset = ViewRig<sim::SimHeadset>;
using Adapter = ViewRig<sim::SimAudioAdapter>;

// The device's answers to the end: data received, erasing, then its verdict.
sim::Replies endAnswers(std::uint8_t verdict)
{
    return {sim::bytesOf({8, 3, 2, 0, 0, 1, 1, 1}), sim::bytesOf({8, 3, 2, 0, 0, 1, 1, 3}),
            sim::bytesOf({8, 3, 3, 0, 0, 1, 1, verdict})};
}

TEST(HeadSetsUpgradeView, FlashesTheHeadsetOnceItAcceptedTheBegin)
{
    Headset rig(86);
    rig.world.device->scriptReplies(8, 3, 1, {sim::bytesOf({8, 3, 1, 0, 0, 1, 1, 0x20})});
    const QByteArray image = sim::patternBytes(32 * 40);
    VXUpgradeView* view = rig.open(kernelModel(rig.serve(QStringLiteral("es20.bin"), image)));
    ASSERT_TRUE(view);
    auto* window = dynamic_cast<VXHeadSetsUpgradeView*>(view);
    ASSERT_TRUE(window);
    EXPECT_EQ(view->title(), QStringLiteral("ES20 ") + text("VersionUpgrade"));
    EXPECT_EQ(view->bottomTips(),
              text("The upgrade takes about %d minutes").replace(QLatin1String("%d"), QLatin1String("6")) +
                  QLatin1Char('\n') + text("WaitUpgradeFinishedTips"));
    EXPECT_EQ(window->imageName(), QStringLiteral("big_ES20"));
    auto headset = std::dynamic_pointer_cast<VXESHeadsDevice>(rig.world.record);
    ASSERT_TRUE(headset);

    // The file is in; the run waits for the headset's reports.
    ASSERT_TRUE(rig.world.runTo([&] { return rig.world.device->announcedLength().has_value(); }));
    EXPECT_TRUE(headset->upgrading());
    rig.shoot(QStringLiteral("headset/VXHeadSetsUpgradeView-written"));
    const sim::Replies answers = endAnswers(0x20);
    ASSERT_TRUE(rig.world.device->sendInputReport(answers[0]));
    ASSERT_TRUE(rig.world.device->sendInputReport(answers[1]));
    ASSERT_TRUE(rig.world.runUntil([&] { return rig.toasts().size() == 2; }));
    rig.showToast();
    rig.shoot(QStringLiteral("headset/VXHeadSetsUpgradeView-toast"));
    EXPECT_TRUE(headset->upgrading());
    ASSERT_TRUE(rig.world.device->sendInputReport(answers[2]));
    ASSERT_TRUE(rig.runToEnd());
    rig.shoot(QStringLiteral("headset/VXHeadSetsUpgradeView-end"));

    EXPECT_EQ(rig.world.device->oneFile().bytes(), image);
    EXPECT_EQ(rig.world.device->announcedLength(), static_cast<std::uint32_t>(image.size()));
    EXPECT_EQ(rig.toasts(), (QStringList{text("DataReceived"), text("ErasingFlash")}));
    EXPECT_FALSE(headset->upgrading());
    EXPECT_EQ(rig.dismissals, 1);
    ASSERT_EQ(rig.alerts().size(), 1);
    EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
    EXPECT_EQ(rig.progressShown.back(), 100);
}

TEST(DongleUpgradeView, FlashesEitherAdapterWithItsImageAndTips)
{
    struct Case {
        std::uint64_t type;
        const char* image;
        int pageMinutes; // what the adapter's page told the record (0: nothing)
        int minutes;
    };
    for (const Case& c : {Case{92, "big_X30", 0, 7}, Case{93, "big_Dongle", 9, 9}}) {
        SCOPED_TRACE(c.type);
        Adapter rig(c.type);
        auto adapter = std::dynamic_pointer_cast<VXNDongleDevice>(rig.world.record);
        ASSERT_TRUE(adapter);
        adapter->setDisplayUpgradeTime(c.pageMinutes);
        adapter->setDeviceTypeName(QStringLiteral("Office adapter"));
        adapter->setVersion(QStringLiteral("V1.0.2"));
        const QByteArray image = sim::patternBytes(32 * 30 + 7);
        VXUpgradeView* view = rig.open(bluetoothModel(rig.serve(QStringLiteral("x30.bin"), image)));
        auto* window = dynamic_cast<VXDongleUpgradeView*>(view);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->imageName(), QString::fromLatin1(c.image));
        EXPECT_EQ(view->title(), QStringLiteral("Office adapter ") + text("VersionUpgrade"));
        EXPECT_EQ(view->version(), text("SoftwareVersion") + QStringLiteral(" V1.0.2"));
        EXPECT_TRUE(view->bottomTips().startsWith(
            text("The upgrade takes about %d minutes").replace(QLatin1String("%d"), QString::number(c.minutes))))
            << view->bottomTips().toStdString();
        ASSERT_TRUE(rig.world.runTo([&] { return rig.world.device->announcedLength().has_value(); }));
        rig.shoot(QStringLiteral("dongle/VXDongleUpgradeView-%1-written").arg(c.type));
        for (const QByteArray& answer : endAnswers(0x20)) ASSERT_TRUE(rig.world.device->sendInputReport(answer));
        ASSERT_TRUE(rig.runToEnd());
        EXPECT_EQ(rig.world.device->firmware().bytes(), image);
        EXPECT_EQ(rig.toasts(), (QStringList{text("DataReceived"), text("ErasingFlash")}));
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kSucceededKey));
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
    }
}

// A begin that cannot be written asks the user to plug the device in again, in place of the failure
// alert; a begin never answered, a file that cannot be written and a refusal end in the failure alert.
template <class Rig>
void expectFailures(std::uint64_t type, qint64 alertKind, const std::function<void(Rig&)>& answerBegin,
                    const std::function<void(Rig&, std::uint8_t verdict)>& answerEnd,
                    const std::function<int(Rig&)>& packets, const std::function<void(Rig&, int)>& failWrite,
                    const std::function<std::shared_ptr<VXUpgradeModel>(const VXFirmwareFile&)>& model)
{
    struct Case {
        const char* name;
        int failingWrite;  // 0: none; 1: the begin; 3: the second data packet
        bool answersBegin; // the headset waits for it; the adapter does not
        std::uint8_t verdict;
        const char* reason; // empty: the plug-in-again alert
    };
    const Case cases[] = {
        {"begin not written", 1, true, 0x20, ""},
        {"file not written", 3, true, 0x20, "write (stream file): "},
        {"refused", 0, true, 0x21, "the device refused the firmware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(type);
        if (c.answersBegin) answerBegin(rig);
        answerEnd(rig, c.verdict);
        if (c.failingWrite) failWrite(rig, c.failingWrite);
        rig.open(model(rig.serve(QStringLiteral("fw.bin"), sim::patternBytes(32 * 5))));
        ASSERT_TRUE(rig.runToEnd());
        EXPECT_EQ(rig.dismissals, 1);
        EXPECT_EQ(rig.world.inhibitor->held(), 0);
        if (std::string(c.reason).empty()) {
            rig.shoot(QStringLiteral("%1/%2-replug")
                          .arg(QLatin1String(type == 86 ? "headset" : "dongle"),
                               QLatin1String(type == 86 ? "VXHeadSetsUpgradeView" : "VXDongleUpgradeView")));
            EXPECT_TRUE(rig.alerts().isEmpty());
            ASSERT_EQ(rig.ownAlerts().size(), 1);
            VXAlertController* alert = rig.ownAlerts().first();
            EXPECT_EQ(alert->heading(), text(VXUpgradeView::kFailedKey));
            EXPECT_EQ(alert->content(), text("RePlugDeviceTrayAgain"));
            EXPECT_EQ(alert->buttonTitles(), QStringList{text("OK")});
            EXPECT_EQ(alert->iconView() != nullptr && !alert->iconView()->isHidden(), alertKind == 2);
            EXPECT_EQ(packets(rig), 0);
        } else {
            EXPECT_TRUE(rig.ownAlerts().isEmpty());
            ASSERT_EQ(rig.alerts().size(), 1);
            EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
            EXPECT_TRUE(rig.alertReason().contains(QLatin1String(c.reason))) << rig.alertReason().toStdString();
        }
    }
}

TEST(HeadSetsUpgradeView, EveryFailureEndsInOneAlert)
{
    expectFailures<Headset>(
        86, VXHeadSetsUpgradeView::kBeginFailureAlert,
        [](Headset& rig) {
            rig.world.device->scriptReplies(8, 3, 1, {sim::bytesOf({8, 3, 1, 0, 0, 1, 1, 0x20})});
        },
        [](Headset& rig, std::uint8_t verdict) { rig.world.device->scriptReplies(8, 3, 5, endAnswers(verdict)); },
        [](Headset& rig) { return rig.world.device->oneFile().packets(); },
        [](Headset& rig, int n) { rig.world.device->failWrite(n); }, kernelModel);
}

TEST(DongleUpgradeView, EveryFailureEndsInOneAlert)
{
    expectFailures<Adapter>(
        92, VXDongleUpgradeView::kBeginFailureAlert, [](Adapter&) {},
        [](Adapter& rig, std::uint8_t verdict) {
            rig.world.device->respond(8, 3, 5, [verdict](const sim::SimRequest&) { return endAnswers(verdict); });
        },
        [](Adapter& rig) { return rig.world.device->firmware().packets(); },
        [](Adapter& rig, int n) { rig.world.device->failWrite(n); }, bluetoothModel);
}

// Each kind of end of a report-8 run, told by what happened: the adapter pulled out mid-file with
// its removal heard before the write that fails (the main thread handles it first) or only after
// the window's end (held back), an adapter gone silent or answering nonsense, and one that refuses.
TEST(DongleUpgradeView, EachEndIsToldByWhatHappenedWhicheverTheMainThreadHeardFirst)
{
    enum class End { Unplugged, Silent, Nonsense, Refused };
    enum class Removal { None, Ahead, Behind };
    struct Case {
        const char* name;
        End end;
        Removal removal;
        const char* sentence;
    };
    const Case cases[] = {
        {"unplugged, its removal heard first", End::Unplugged, Removal::Ahead, "UpgradeFailedDeviceGone"},
        {"unplugged, its removal heard after the end", End::Unplugged, Removal::Behind, "UpgradeFailedDeviceGone"},
        {"silent", End::Silent, Removal::None, "UpgradeFailedNoAnswer"},
        {"answering nonsense", End::Nonsense, Removal::None, "UpgradeFailedNoAnswer"},
        {"refusing the image", End::Refused, Removal::None, "UpgradeFailedRejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adapter rig(92);
        sim::SimAudioAdapter& device = *rig.world.device;
        rig.world.removals->hold(c.removal == Removal::Behind);
        device.respond(8, 3, 0, [&device, &c](const sim::SimRequest& request) {
            device.firmware().accept(request.bytes);
            if (device.firmware().packets() != 2) return sim::Replies{};
            if (c.end == End::Unplugged) {
                device.unplug(); // mid-file: the next write fails
                // The main thread hears the removal before this write returns.
                for (int turn = 0; c.removal == Removal::Ahead && turn < 3; ++turn)
                    platform::DispatchQueue::main().sync([] {});
            } else if (c.end == End::Silent) {
                device.setAnswers(sim::SimDevice::Answers::Silent);
            } else if (c.end == End::Nonsense) {
                device.setAnswers(sim::SimDevice::Answers::Garbage);
            }
            return sim::Replies{};
        });
        device.respond(8, 3, 5,
                       [&c](const sim::SimRequest&) { return endAnswers(c.end == End::Refused ? 0x21 : 0x20); });
        rig.open(bluetoothModel(rig.serve(QStringLiteral("x30.bin"), sim::patternBytes(32 * 6))));
        // A silent adapter is given its whole upgrade to answer: time goes in long steps then.
        ASSERT_TRUE(rig.runToEndSilent(c.end == End::Silent || c.end == End::Nonsense ? 10000 : 100));
        rig.world.removals->release(); // after the end: nothing more is heard
        testsupport::processPendingEvents();
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertSentence(), text(c.sentence)) << rig.alertReason().toStdString();
        EXPECT_EQ(rig.dismissals, 1);
    }
}

// The headset that never accepts the begin, and one unplugged in the middle of its file.
TEST(HeadSetsUpgradeView, ASilentOrVanishingHeadsetEndsInTheFailureAlert)
{
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "begin never accepted");
        Headset rig(86);
        if (unplugged)
            rig.world.device->scriptReplies(8, 3, 1, {sim::bytesOf({8, 3, 1, 0, 0, 1, 1, 0x20})});
        else
            rig.world.device->scriptReplies(8, 3, 1, {sim::bytesOf({8, 3, 1, 0, 0, 1, 1, 0x21})});
        sim::SimHeadset& device = *rig.world.device;
        if (unplugged) {
            device.respond(8, 3, 0, [&device](const sim::SimRequest& request) {
                sim::Replies replies = device.handle(request);
                if (device.oneFile().packets() == 3) device.unplug(); // mid-file
                return replies;
            });
        }
        rig.open(kernelModel(rig.serve(QStringLiteral("es20.bin"), sim::patternBytes(32 * 10))));
        if (!unplugged) {
            // The clock moves only once the run waits for the answer.
            ASSERT_TRUE(rig.world.runUntil([&] { return !device.writes().empty(); }));
        }
        ASSERT_TRUE(unplugged ? rig.runToEnd() : rig.runToEndSilent());
        ASSERT_EQ(rig.alerts().size(), 1);
        EXPECT_EQ(rig.alertHeadline(), text(VXUpgradeView::kFailedKey));
        if (unplugged) {
            // The next write fails before the removal reaches the main thread, or after: either way the
            // removal is what the run ends with.
            EXPECT_TRUE(
                rig.alertReason() == QStringLiteral("write (stream file): the device was removed") ||
                rig.alertReason() ==
                    QStringLiteral("write (stream file): packet 4 of 10 was not written; the device was removed"))
                << rig.alertReason().toStdString();
            EXPECT_EQ(rig.alertSentence(), text("UpgradeFailedDeviceGone"));
        } else {
            EXPECT_EQ(rig.alertReason(), QStringLiteral("prepare (begin): begin: no reply within 10000 ms"));
        }
        EXPECT_FALSE(std::dynamic_pointer_cast<VXESHeadsDevice>(rig.world.record)->upgrading());
    }
}

// ---- Dispatch ------------------------------------------------------------------------------------

TEST(HidUpgradeViews, EachTypeOpensItsWindowThroughTheOverlay)
{
    sim::SimEnvironment world;
    registerDevicePages(PageServices::fromCurrentContext());
    struct Case {
        std::vector<std::uint64_t> types;
        const char* className;
    };
    const Case cases[] = {
        {{1, 4, 5, 15, 21, 22, 26, 27, 32}, "VXCameraUpgradeView"},
        {{98}, "VXUSBControlUpgradeView"},
        {{86}, "VXHeadSetsUpgradeView"},
        {{92, 93}, "VXDongleUpgradeView"},
        {{87, 88}, "VXES25UpgradeView"},
        {{94}, "VXRAVUVOUpgradeView"},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t type : c.types) {
            SCOPED_TRACE(type);
            std::unique_ptr<VXUpgradeView> view(
                VXDeviceUpgradeController::makeUpgradeView(type, nullptr, firmware::UpdateEngine::shared()));
            EXPECT_STREQ(view->metaObject()->className(), c.className);
        }
    }
}

} // namespace
