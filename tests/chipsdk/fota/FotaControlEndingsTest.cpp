#include "FotaControlRig.h"
#include "chipsdk/control/fota/MarloBtHidFotaControl.h"
#include "chipsdk/control/fota/MarloFotaControl.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;
using packettest::request;

namespace {

constexpr std::size_t kBlock = 4096;
using Rig = FotaControlRig<MarloFotaControl>;
using Frame = SimulatedFotaDevice::Frame;

const Bytes kImage = firmwareImage(4 * kBlock);

SimulatedFotaDevice::Settings freshDevice()
{
    SimulatedFotaDevice::Settings settings;
    settings.image = kImage;
    return settings;
}

SimulatedFotaDevice::Settings readyDevice()
{
    SimulatedFotaDevice::Settings settings = freshDevice();
    settings.initialFlash = kImage;
    settings.initialState = 0x0211;
    return settings;
}

// Starts a run and waits until the device asks for the commit.
void startAndWaitForCommit(Rig& rig)
{
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
}

// Brings the device to waiting for the commit and commits (as the caller answers 10011), with the records so far
// forgotten. Returns the virtual time of the commit.
long long commitOn(Rig& rig)
{
    startAndWaitForCommit(rig);
    rig.clearRecords();
    const long long committedAt = rig.elapsedMs();
    rig.call([&] { rig.control->startCommitProcess(20); });
    return committedAt;
}

SimulatedFotaDevice::Settings freshDeviceWhere(std::function<void(SimulatedFotaDevice::Settings&)> change)
{
    SimulatedFotaDevice::Settings settings = freshDevice();
    change(settings);
    return settings;
}

std::vector<std::string> matching(const std::vector<std::string>& events, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& event : events)
        if (event.rfind(prefix, 0) == 0) found.push_back(event);
    return found;
}

} // namespace

// The device asks to stop in the middle of programming: it is answered at once, then the caller learns the
// reason, and the run is over.
TEST(FotaControlEndings, ADeviceStopRequestIsAnsweredThenReported)
{
    Rig rig(freshDevice());
    rig.device->onCommand(0x0402, 3,
                          [] { return std::vector<Frame>{SimulatedFotaDevice::stopRequest(7, 0x01, 0x02)}; });
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10005 4 FotaCanceled_ByDevice_UnKnownReason")));
    rig.advance(60s);

    const auto sent = rig.host->sentFrames();
    const Frame stop = request(0x10, 0x5B, 0x1C03, {0x00});
    const Frame indication = request(0x10, 0x5D, 0x1C03, {0x01, 0x02, 0x07});
    const auto at = std::find(sent.begin(), sent.end(), stop);
    ASSERT_NE(at, sent.end());
    ASSERT_NE(at + 1, sent.end());
    EXPECT_EQ(*(at + 1), indication);
    EXPECT_LE(static_cast<std::size_t>(at - sent.begin()) + 2, rig.framesSentBefore(BaseFotaControl::kCodeDeviceCancel))
        << "both answers went out before the report";
    EXPECT_FALSE(rig.control->isFotaRunning());
    EXPECT_TRUE(rig.control->isDeviceCancelled());
    EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    EXPECT_EQ(rig.host->sentFrames().size(), rig.framesSentBefore(BaseFotaControl::kCodeDeviceCancel))
        << "nothing is sent after the stop";
}

TEST(FotaControlEndings, EveryStopReasonHasItsText)
{
    const std::pair<uint8_t, const char*> reasons[] = {{0, "DEVICE_CANCELLED"},
                                                       {1, "Device_Cancelled_FOTA_FAIL"},
                                                       {2, "Device_Cancelled_FOTA_TIMEOUT"},
                                                       {3, "Device_Cancelled_PartnerLoss"},
                                                       {4, "Device_Cancelled_FOTA_NOT_ALLOWED"},
                                                       {5, "FotaCanceled_ByDevice_UnKnownReason"}};
    Rig rig(freshDevice());
    for (const auto& [reason, text] : reasons) {
        // Both layouts: with a recipient byte in front, and without.
        const Frame withRecipient = SimulatedFotaDevice::stopRequest(reason, 9, 9, 0x80);
        for (const Frame& request : {withRecipient, Frame(withRecipient.begin() + 1, withRecipient.end())}) {
            rig.clearRecords();
            rig.host->inject(request);
            rig.settle();
            EXPECT_EQ(rig.events(), std::vector<std::string>{std::string("10005 4 ") + text});
            EXPECT_TRUE(rig.control->isDeviceCancelled()) << "frames are dropped until the next request";
            rig.call([&] { rig.control->requestDFUInfo(); });
            // The new request's answer ends it; awaited so that it is not counted with the next stop.
            EXPECT_TRUE(rig.runUntil(rig.eventSeen("10003 0 1.0.0")));
        }
    }
}

// The user stops a transfer: the device is told to cancel and answers.
TEST(FotaControlEndings, AUserCancelDuringTheTransferReachesTheDevice)
{
    Rig rig(freshDevice());
    // The transfer stops to wait after the second page-program command: the user cancels then.
    rig.device->onCommand(0x0402, 2, [&] {
        rig.device->setSilent(0x0402, true);
        return std::vector<Frame>{};
    });
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    // Four commands in flight: the answers to the first two let two more go.
    ASSERT_TRUE(rig.runUntil([&] { return rig.device->count(0x0402) == 6; }));
    rig.call([&] { rig.control->StopCurrentTaskAndCancelFota(); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10014 3 Stopped unfinished FOTA stages")));
    const auto commands = rig.device->commands();
    EXPECT_EQ(commands.back(), (std::pair<uint16_t, std::vector<uint8_t>>{0x1C03, {0x80, 0x01, 0x00}}));
    EXPECT_FALSE(rig.control->isFotaRunning());
    EXPECT_TRUE(rig.control->isUserCancelled());
    EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    EXPECT_EQ(rig.device->count(0x0402), 6) << "nothing more is programmed, nothing is sent again";
}

// A commit is never interrupted: a cancel while it is on its way lets it finish and report its outcome.
TEST(FotaControlEndings, AUserCancelDuringTheCommitLetsTheCommitFinish)
{
    Rig rig(freshDevice());
    startAndWaitForCommit(rig);
    rig.device->dropAnswers(0x1C02, 1); // the first commit's answer is lost: the engine sends it again
    rig.call([&] { rig.control->startCommitProcess(20); });
    rig.call([&] { rig.control->StopCurrentTaskAndCancelFota(); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10012 1 Commit ok")));
    EXPECT_EQ(rig.device->count(0x1C03), 0) << "no cancel command";
    EXPECT_EQ(rig.device->count(0x1C02), 2);
    EXPECT_EQ(rig.device->version(), "2.0.0");
}

// The commit's battery check fails: nothing is committed, the caller learns why, and a cancel afterwards still
// reaches the device.
TEST(FotaControlEndings, ALowBatteryStopsTheCommitBeforeItIsSent)
{
    Rig rig(freshDevice());
    rig.device->setBattery(15);
    commitOn(rig);
    ASSERT_TRUE(rig.runUntil([&] { return rig.recordWith(10015).has_value(); }));
    const auto failure = *rig.recordWith(10015);
    EXPECT_EQ(failure.status, STATUS_FAIL);
    EXPECT_EQ(failure.textString(), "GET_BATTERY_INFO->GET_BATTERY(0x0200):BATTERY_LEVEL_LOW fail");
    EXPECT_EQ(rig.device->count(0x1C02), 0);
    EXPECT_FALSE(rig.control->GetCommitFlag());

    rig.call([&] { rig.control->StopCurrentTaskAndCancelFota(); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10014 3 Stopped unfinished FOTA stages")));
}

// The device comes back from the reboot with its old image: "Commit fail", and no version record after it that a
// caller could read as success.
TEST(FotaControlEndings, AFailedCommitIsReportedAndNeverFollowedByASuccess)
{
    Rig rig(freshDeviceWhere([](auto& settings) { settings.commitFails = true; }));
    commitOn(rig);
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10013 4 Commit fail")));
    rig.advance(60s);
    EXPECT_EQ(rig.events().back(), "10013 4 Commit fail");
    for (const auto& record : rig.records()) {
        EXPECT_NE(record.status, STATUS_DFU_SUCCESS);
        EXPECT_NE(record.code, 10003u);
    }
    EXPECT_FALSE(rig.control->isFotaRunning());
}

// A device that never comes back: thirty reopen attempts, 5 s after the commit and 3.5 s apart, then REBOOT_FAIL.
TEST(FotaControlEndings, ARebootThatNeverReturnsEndsAfterThirtyAttempts)
{
    Rig rig(freshDeviceWhere([](auto& settings) { settings.rebootNeverReturns = true; }));
    const long long committedAt = commitOn(rig);
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10007 4 REBOOT_FAIL")));
    EXPECT_EQ(rig.elapsedMs() - committedAt, 5000 + 30 * 500 + 30 * 3000);
    const auto attempts = matching(rig.events(), "10007 9 Reconnect(0x0200) ");
    ASSERT_EQ(attempts.size(), 30u);
    EXPECT_EQ(attempts.front(), "10007 9 Reconnect(0x0200) 1...");
    EXPECT_EQ(attempts.back(), "10007 9 Reconnect(0x0200) 30...");
    EXPECT_EQ(rig.host->reopenAttempts(), 30);
    EXPECT_FALSE(rig.control->isFotaRunning());
    rig.advance(60s);
    EXPECT_EQ(rig.host->reopenAttempts(), 30) << "the reconnection has ended";
}

// The device is unplugged in the middle of programming: the commands in flight go unanswered, and the run ends
// when their resends are used up (the host tells the settings controls of a disconnection, not the update's).
TEST(FotaControlEndings, AnUnplugDuringProgrammingEndsTheRun)
{
    Rig rig(freshDevice());
    rig.device->onCommand(0x0402, 3, [&] {
        rig.device->unplug();
        return std::vector<Frame>{};
    });
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil([&] { return !rig.control->isFotaRunning(); }));
    const auto last = rig.records().back();
    EXPECT_EQ(last.status, STATUS_TIMEOUT);
    EXPECT_EQ(last.textString(),
              "PROGRAM_DIFF_STORAGE_TASK->STORAGE_PAGE_PROGRAM_0x00061000(0x0200):RESPONSE_TIMEOUT "
              "timeout");
    rig.advance(120s);
    EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    EXPECT_EQ(rig.device->count(0x0402), 3);
}

// While the device waits for the commit it is pinged every 9 s; an answer clears the count of unanswered pings,
// a fourth tick without one ends the wait, and a ping answered after the next tick stops the run.
TEST(FotaControlEndings, PingsKeepTheWaitAliveOnlyWhileTheyAreAnswered)
{
    {
        SCOPED_TRACE("an answer after the third unanswered tick");
        Rig rig(readyDevice());
        startAndWaitForCommit(rig);
        rig.data->mPingNoRespCount = 2;
        rig.advance(9s);
        EXPECT_EQ(rig.data->mPingNoRespCount, 0u);
        EXPECT_TRUE(rig.control->isFotaRunning());
    }
    {
        SCOPED_TRACE("the fourth tick");
        Rig rig(readyDevice());
        startAndWaitForCommit(rig);
        rig.data->mPingNoRespCount = 3;
        rig.advance(9s);
        EXPECT_TRUE(rig.hasEvent("10006 4 PING_FAIL"));
        EXPECT_FALSE(rig.control->isFotaRunning());
        const int pings = rig.device->count(0x1C1B);
        rig.advance(30s);
        EXPECT_EQ(rig.device->count(0x1C1B), pings) << "the ping has stopped";
    }
    {
        SCOPED_TRACE("an answer that comes after the next tick");
        Rig rig(readyDevice());
        startAndWaitForCommit(rig);
        rig.device->dropAnswers(0x1C1B, 1);
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("-1 3 Stopped unfinished FOTA stages")));
        EXPECT_FALSE(rig.control->isFotaRunning());
    }
}

// A finished role handover stops the run and tells the device to cancel; a failed one changes nothing.
TEST(FotaControlEndings, ARoleHandoverStopsTheRun)
{
    Rig rig(freshDevice());
    rig.device->onCommand(0x0402, 2, [] { return std::vector<Frame>{SimulatedFotaDevice::roleHandoverReport(1, 0)}; });
    rig.device->onCommand(0x0402, 4, [] { return std::vector<Frame>{SimulatedFotaDevice::roleHandoverReport(0, 1)}; });
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10014 3 Stopped unfinished FOTA stages")));
    EXPECT_EQ(rig.device->commands().back().first, 0x1C03);
    EXPECT_LE(rig.device->count(0x0402), 8);
}

// The MMI state notification: reported; during a run on a device behind the attached one, state 1 (gone) stops
// the run.
TEST(FotaControlEndings, AnMmiStateNotificationStopsARunOnlyWhenTheRelayedDeviceIsGone)
{
    {
        Rig rig(freshDevice());
        rig.device->onCommand(0x0402, 2,
                              [] { return std::vector<Frame>{SimulatedFotaDevice::mmiStateNotification(1)}; });
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
        EXPECT_TRUE(rig.hasEvent("0 9 1")) << "the attached device: only reported";
    }
    SimulatedFotaDevice::Settings settings = freshDevice();
    settings.remote = true;
    Rig rig(settings, RECIPIENT_REMOTE);
    rig.device->onCommand(0x0402, 2, [] { return std::vector<Frame>{SimulatedFotaDevice::mmiStateNotification(1)}; });
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("0 3 1")));
    rig.advance(60s);
    EXPECT_FALSE(rig.control->isFotaRunning());
    EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
}

TEST(FotaControlEndings, AVersionRequestReadsTheLinkStateOfARelayedDeviceFirst)
{
    {
        Rig rig(freshDevice());
        rig.call([&] { rig.control->requestDFUInfo(); });
        EXPECT_EQ(rig.events(),
                  (std::vector<std::string>{"10001 9 start task QueryFwVersionTask(0x0200)", "10003 0 1.0.0"}));
    }
    SimulatedFotaDevice::Settings settings = freshDevice();
    settings.remote = true;
    Rig rig(settings, RECIPIENT_REMOTE);
    rig.call([&] { rig.control->requestDFUInfo(); });
    EXPECT_EQ(rig.events(),
              (std::vector<std::string>{"10001 9 start task CheckMmiStateTask(0x0200)", "5002 0 SPP connected",
                                        "10001 9 start task QueryFwVersionTask(0x0200)", "10003 0 1.0.0"}));
    rig.device->setMmiState(1);
    rig.clearRecords();
    rig.call([&] { rig.control->requestDFUInfo(); });
    // The notice comes from the receive thread once the device has answered: wait for it rather than for the
    // caller's queue alone.
    EXPECT_TRUE(rig.runUntil(rig.eventSeen("5002 4 SPP is disconnected")));
}

// A device behind the attached one reboots while the link to the attached one stays: it is polled for its MMI
// state every 5 s until it reports itself connected.
TEST(FotaControlEndings, ARelayedDeviceIsPolledUntilItIsBack)
{
    SimulatedFotaDevice::Settings settings = freshDevice();
    settings.remote = true;
    Rig rig(settings, RECIPIENT_REMOTE);
    const long long committedAt = commitOn(rig);
    EXPECT_EQ(rig.host->sentFrames()[0][0], 0x80) << "the relayed device's recipient byte";
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10003 0 2.0.0")));
    EXPECT_EQ(matching(rig.events(), "100"),
              (std::vector<std::string>{"10001 9 start task GetBatteryTask(0x0200)",
                                        "10001 9 start task CommitTask(0x0200)", "10007 6 Start to reconnect",
                                        "10001 9 start task CheckMmiStateTask(0x0200)", "10007 9 Reconnect 1...",
                                        "10001 9 start task CheckMmiStateTask(0x0200)", "10007 9 Reconnect 2...",
                                        "10008 7 Connect OK", "10001 9 start task QueryFwVersionTask(0x0200)",
                                        "10010 9 Status: STATUS_STARTED", "10012 1 Commit ok", "10003 0 2.0.0"}));
    // 1 s, three polls 5 s apart, 5 s before the version query, the decision's 1 s.
    EXPECT_EQ(rig.elapsedMs() - committedAt, 1000 + 3 * 5000 + 5000 + 1000);
}

// A device over Bluetooth HID that answers its state check: the link is left alone for 3 s before "Connect OK", but
// the receive thread, which delivered the answer, is not held for them (a stop request is still read and answered).
TEST(FotaControlEndings, ABluetoothHidDeviceSettlesWithoutHoldingTheReceiveThread)
{
    FotaControlRig<MarloBtHidFotaControl> rig(freshDevice());
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
    rig.call([&] { rig.control->startCommitProcess(20); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10007 9 Reconnect 2...")));
    rig.settle(); // the device, back, answers the state check
    rig.host->inject(SimulatedFotaDevice::stopRequest(0));
    rig.settle();
    EXPECT_TRUE(rig.hasEvent("10005 4 DEVICE_CANCELLED"));
}

// A device over Bluetooth HID: every poll reopens the link, then asks for the MMI state until it is connected.
TEST(FotaControlEndings, ABluetoothHidDeviceIsReopenedAndAskedOnEveryPoll)
{
    FotaControlRig<MarloBtHidFotaControl> rig(freshDevice());
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
    rig.clearRecords();
    rig.call([&] { rig.control->startCommitProcess(20); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10003 0 2.0.0")));
    EXPECT_EQ(
        matching(rig.events(), "100"),
        (std::vector<std::string>{"10001 9 start task GetBatteryTask(0x0200)", "10001 9 start task CommitTask(0x0200)",
                                  "10007 6 Start to reconnect", "10007 9 Reconnect(0x0200) 1...",
                                  "10001 9 start task CheckMmiStateTask(0x0200)", "10007 9 Reconnect 1...",
                                  "10007 9 Reconnect(0x0200) 2...", "10001 9 start task CheckMmiStateTask(0x0200)",
                                  "10007 9 Reconnect 2...", "10007 9 Reconnect(0x0200) 3...", "10008 7 Connect OK",
                                  "10001 9 start task QueryFwVersionTask(0x0200)", "10010 9 Status: STATUS_STARTED",
                                  "10012 1 Commit ok", "10003 0 2.0.0"}));
}
