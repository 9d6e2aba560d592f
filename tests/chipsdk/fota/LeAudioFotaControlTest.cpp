#include "FotaControlRig.h"
#include "chipsdk/control/fota/MarloLEAFotaControl.h"
#include "chipsdk/control/fota/MarloLEARelayFotaControl.h"
#include "chipsdk/records/fota/FotaDataMap.h"

using namespace chipsdk;
using namespace fotatest;
using chipsim::SimulatedFotaDevice;

namespace {

constexpr std::size_t kBlock = 4096;
using RelayRig = FotaControlRig<MarloLEARelayFotaControl>;
using SingleRig = FotaControlRig<MarloLEAFotaControl>;
using Frame = SimulatedFotaDevice::Frame;

// The earbud the control updates (remote id 5) and the other earbud of its group (remote id 6, group byte 0x20),
// behind the dongle of handle 0x0200.
constexpr uint16_t kEarbud = 0x0205;
constexpr uint16_t kOtherEarbud = 0x0206;
const Bytes kAddress = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01};
const Bytes kOtherAddress = {0x11, 0x22, 0x33, 0x44, 0x55, 0x67, 0x01};
const Bytes kAgentImage = firmwareImage(3 * kBlock);
const Bytes kPartnerImage = firmwareImage(2 * kBlock + 700, 6);

LEAStatusResult entry(const Bytes& address, uint8_t remoteId, uint8_t groupByte)
{
    LEAStatusResult status;
    status.address = address;
    status.remote_handle_id = remoteId;
    status.group_id = 0x02;
    status.attribute = groupByte;
    return status;
}

const LeAudioDevices kBehindDongle{kEarbud, {entry(kAddress, 0x05, 0x10), entry(kOtherAddress, 0x06, 0x20)}};

// An earbud pair behind the dongle; the earbud comes back from the commit's reboot with remote id `idAfterReboot`.
SimulatedFotaDevice::Settings earbuds(uint8_t idAfterReboot = 0)
{
    SimulatedFotaDevice::Settings settings;
    settings.image = kAgentImage;
    settings.leAudio = SimulatedFotaDevice::LeAudio{kAddress, 0x05, 0x02, 0x10, idAfterReboot};
    SimulatedFotaDevice::Side partner;
    partner.partitionAddress = 0x00300000;
    partner.version = "1.0.2";
    partner.newVersion = "2.0.2";
    partner.image = kPartnerImage;
    settings.partner = partner;
    return settings;
}

SimulatedFotaDevice::Settings earbud(const Bytes& image)
{
    SimulatedFotaDevice::Settings settings;
    settings.image = image;
    settings.leAudio = SimulatedFotaDevice::LeAudio{kAddress, 0x05, 0x02, 0x10, 0};
    return settings;
}

void startPairAndWaitForCommit(RelayRig& rig, int32_t battery = 20)
{
    rig.registry->local->GetRemoteDevice(kEarbud)->SetPartnerExisting(true);
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, battery, kPartnerImage)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
}

std::vector<std::string> withInformationQuery(const char* query, std::vector<std::string> stages)
{
    stages.insert(stages.begin(), query);
    return stages;
}

// Commits and runs until `last` is reported; the milliseconds that took.
template <typename Rig>
long long commitUntil(Rig& rig, const std::string& last)
{
    rig.clearRecords();
    const long long committedAt = rig.elapsedMs();
    rig.call([&] { rig.control->startCommitProcess(20); });
    EXPECT_TRUE(rig.runUntil(rig.eventSeen(last))) << last;
    return rig.elapsedMs() - committedAt;
}

// The recipient bytes of the frames the host sent, without repeats in a row.
std::vector<uint8_t> recipientsOf(const std::vector<Frame>& frames)
{
    std::vector<uint8_t> recipients;
    for (const Frame& frame : frames)
        if (recipients.empty() || recipients.back() != frame[0]) recipients.push_back(frame[0]);
    return recipients;
}

} // namespace

// An earbud pair behind the dongle: the sixteen stages of a pair, under the earbud's remote id; its run state is the
// other earbud's too. After the commit the earbud is marked away and the dongle asked for it every 5 s; it comes
// back under remote id 7, and the link check and the state query follow it there.
TEST(LeAudioRelayFotaControl, UpdatesAPairThatComesBackUnderANewHandle)
{
    RelayRig rig(earbuds(0x07), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
    startPairAndWaitForCommit(rig);
    EXPECT_EQ(rig.startedTasks(), withInformationQuery("DualQueryFotaInfoTask", kPairStages));
    EXPECT_EQ(recipientsOf(rig.host->sentFrames()), std::vector<uint8_t>{0x05});
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(kOtherEarbud), rig.data) << "the other earbud shares the run";
    for (int side : {SimulatedFotaDevice::kAgent, SimulatedFotaDevice::kPartner})
        EXPECT_EQ(rig.device->state(side), 0x0211) << side;

    const long long tookMs = commitUntil(rig, "10004 0 2.0.0 2.0.2");
    EXPECT_EQ(rig.events(), (std::vector<std::string>{
                                "10001 9 start task DualGetBatteryTask(0x0205)",
                                "10001 9 start task DualCommitTask(0x0205)", "10007 6 Start to reconnect",
                                "10001 9 start task LEAGetDeviceStatusTask(0x0205)", "10007 9 Reconnect 1...",
                                "10001 9 start task LEAGetDeviceStatusTask(0x0205)", "10007 9 Reconnect 2...",
                                "10008 7 Connect OK", "10001 9 start task GetLEATwsConnectionStatusTask(0x0207)",
                                "1009 0 ", "10001 9 start task DualQueryReconnectInfoTask(0x0207)",
                                "10010 9 Status: STATUS_STARTED", "10012 1 Commit ok", "10004 0 2.0.0 2.0.2"}));
    // 1 s, three polls 5 s apart (the third finds the earbud back), 5 s before the queries, the decision's 1 s.
    EXPECT_EQ(tookMs, 1000 + 3 * 5000 + 5000 + 1000);
    const auto sent = rig.host->sentFrames();
    EXPECT_EQ(sent.back()[0], 0x07) << "the last query went to the earbud's new remote id";
    EXPECT_EQ(rig.registry->local->QueryRemoteDeviceHandle(kAddress), 0x0207);
    EXPECT_EQ(FotaDataMap::getInstance()->GetFotaData(0x0207), rig.data) << "the new handle found the run's state";
}

// Whatever the earbud answers under, the commit's outcome and its limits are those of a pair: an earbud that never
// comes back fails after 30 polls; through route 0 (the dongle updated itself) nothing is polled.
TEST(LeAudioRelayFotaControl, ReconnectionEndsAfterThirtyPollsAndRouteZeroReopensNothing)
{
    {
        SCOPED_TRACE("never back");
        SimulatedFotaDevice::Settings settings = earbuds();
        settings.rebootNeverReturns = true;
        RelayRig rig(settings, RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        startPairAndWaitForCommit(rig);
        const long long tookMs = commitUntil(rig, "10007 4 REBOOT_FAIL");
        EXPECT_EQ(tookMs, 1000 + 31 * 5000);
        EXPECT_TRUE(rig.hasEvent("10007 9 Reconnect 30..."));
        EXPECT_EQ(rig.registry->local->GetRemoteDeviceConnectionStatus(kEarbud), 0) << "marked away at the commit";
        rig.advance(60s);
        const auto events = rig.events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "10007 4 REBOOT_FAIL"), 1);
        EXPECT_EQ(events.back(), "10007 4 REBOOT_FAIL");
    }
    {
        SCOPED_TRACE("route 0");
        RelayRig rig(earbuds(), RECIPIENT_FOTA_AGENT, RECIPIENT_FOTA_AGENT, kBehindDongle);
        rig.call([&] { rig.control->checkReconnect(); });
        rig.advance(60s);
        EXPECT_EQ(rig.events(), std::vector<std::string>{"10007 6 Start to reconnect"});
        EXPECT_TRUE(rig.host->sentFrames().empty());
        EXPECT_EQ(rig.host->reopenAttempts(), 0);
    }
}

// The dongle's connection notices, for a pair and for one device alike: only those for the device's address are
// claimed; their text is the MMI state of the classic link (3 connected, 1 disconnected, empty otherwise).
TEST(LeAudioFotaControls, ConnectionNoticesForTheDeviceAreItsLinkState)
{
    struct Case {
        const char* what;
        Frame notice;
        bool claimed;
        std::string event;
    };
    Frame shortNotice = SimulatedFotaDevice::leAudioConnectionNotice(1, kAddress);
    shortNotice.pop_back();
    const Case cases[] = {
        {"connected", SimulatedFotaDevice::leAudioConnectionNotice(1, kAddress), true, "0 9 3"},
        {"disconnected, nothing running", SimulatedFotaDevice::leAudioConnectionNotice(0, kAddress), true, "0 9 1"},
        {"another state", SimulatedFotaDevice::leAudioConnectionNotice(2, kAddress), true, "0 9 "},
        {"another earbud", SimulatedFotaDevice::leAudioConnectionNotice(0, kOtherAddress), false, ""},
        {"17 bytes", shortNotice, false, ""},
        {"an MMI state notice", SimulatedFotaDevice::mmiStateNotification(1), false, ""},
    };
    auto expectNotices = [&](auto& rig) {
        for (const Case& each : cases) {
            SCOPED_TRACE(each.what);
            rig.clearRecords();
            Frame frame = each.notice;
            EXPECT_EQ(rig.control->isNotifyFromDevice(frame), each.claimed);
            EXPECT_EQ(rig.events(), each.claimed ? std::vector<std::string>{each.event} : std::vector<std::string>{});
        }
    };
    {
        SCOPED_TRACE("a pair");
        RelayRig rig(earbuds(), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        expectNotices(rig);
    }
    {
        SCOPED_TRACE("one device");
        SingleRig rig(earbud(firmwareImage(kBlock)), RECIPIENT_REMOTE, RECIPIENT_REMOTE, kBehindDongle);
        expectNotices(rig);
    }
}

// The earbud or its partner lost in the middle: a disconnection notice ends the transfer (no 10011 follows); a
// partner that no longer answers ends it with the engine's time-out of its pages (a disconnection after that is a
// notice only); a disconnection while committing is a notice only and the commit goes on to its outcome.
TEST(LeAudioRelayFotaControl, LossDuringTheTransferEndsItButNotDuringTheCommit)
{
    {
        SCOPED_TRACE("the earbud disconnects");
        RelayRig rig(earbuds(), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        rig.device->onCommand(
            0x0402, 2, [] { return std::vector<Frame>{SimulatedFotaDevice::leAudioConnectionNotice(0, kAddress)}; });
        rig.registry->local->GetRemoteDevice(kEarbud)->SetPartnerExisting(true);
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 20, kPartnerImage)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("0 3 1")));
        EXPECT_FALSE(rig.control->isFotaRunning());
        rig.advance(60s);
        EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
    }
    {
        SCOPED_TRACE("the partner is lost");
        RelayRig rig(earbuds(), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        rig.device->onCommand(0x0402, 2, [&] {
            rig.device->setPartnerLost(true);
            return std::vector<Frame>{};
        });
        rig.registry->local->GetRemoteDevice(kEarbud)->SetPartnerExisting(true);
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(kAgentImage, 20, kPartnerImage)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen(
            "-1 2 PROGRAM_DIFF_STORAGE_TASK->CLIENT_STORAGE_PAGE_PROGRAM_0x00003000(0x0205):RESPONSE_TIMEOUT "
            "timeout")));
        rig.advance(60s);
        EXPECT_EQ(rig.device->count(0x1C01), 0) << "no integrity check after the partner's pages went unanswered";
        EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
        // The time-out ended the run: a disconnection afterwards is only reported, it cancels nothing.
        EXPECT_FALSE(rig.control->isFotaRunning());
        rig.host->inject(SimulatedFotaDevice::leAudioConnectionNotice(0, kAddress));
        rig.settle();
        EXPECT_TRUE(rig.hasEvent("0 9 1"));
        EXPECT_FALSE(rig.hasEvent("0 3 1"));
    }
    {
        SCOPED_TRACE("the earbud disconnects while committing");
        RelayRig rig(earbuds(), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        startPairAndWaitForCommit(rig);
        rig.device->onCommand(
            0x1C11, 1, [] { return std::vector<Frame>{SimulatedFotaDevice::leAudioConnectionNotice(0, kAddress)}; });
        rig.call([&] { rig.control->startCommitProcess(20); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10012 1 Commit ok")));
        EXPECT_TRUE(rig.hasEvent("0 9 1"));
    }
}

// The faults a pair's run guards against hold through the dongle too: a battery check that fails before the
// commit leaves nothing committing, so a cancel still reaches the pair; a missing partner file ends the run.
TEST(LeAudioRelayFotaControl, ALowBatteryBeforeTheCommitAndAMissingPartnerFile)
{
    {
        SimulatedFotaDevice::Settings settings = earbuds();
        settings.partner->battery = 10;
        RelayRig rig(settings, RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        startPairAndWaitForCommit(rig, 5);
        rig.clearRecords();
        rig.call([&] { rig.control->startCommitProcess(20); });
        ASSERT_TRUE(rig.runUntil([&] { return rig.recordWith(10015).has_value(); }));
        EXPECT_EQ(rig.device->commits(), 0);
        EXPECT_FALSE(rig.control->GetCommitFlag());
        rig.call([&] { rig.control->StopCurrentTaskAndCancelFota(); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10014 3 Stopped unfinished FOTA stages")));
        EXPECT_EQ(rig.device->commands().back(),
                  (std::pair<uint16_t, std::vector<uint8_t>>{0x1C03, {0x80, 0x03, 0x00}}));
    }
    {
        RelayRig rig(earbuds(), RECIPIENT_FOTA_PARTNER, RECIPIENT_FOTA_PARTNER, kBehindDongle);
        FotaSettings settings = rig.settingsFor(kAgentImage);
        settings.mPartnerBinPath = ::testing::TempDir() + "/no-partner-image.bin";
        rig.call([&] { rig.control->startDataTransfer(settings); });
        ASSERT_TRUE(rig.runUntil([&] { return !rig.control->isFotaRunning(); }));
        EXPECT_TRUE(rig.hasEvent("10010 4 FOTA_BIN_FILE_NOT_FOUND"));
        EXPECT_EQ(rig.device->count(0x0D00), 0) << "no stage ran";
    }
}

// A version request: through the dongle the earbud's link and partner first (reported), then both versions; on
// route 0 the versions only.
TEST(LeAudioRelayFotaControl, AVersionRequestChecksTheEarbudThroughTheDongleFirst)
{
    struct Case {
        MarloCmdRecipient target;
        std::vector<std::string> tasks;
    };
    const Case cases[] = {
        {RECIPIENT_FOTA_PARTNER, {"GetLEATwsConnectionStatusTask", "DualQueryFwVersionTask"}},
        {RECIPIENT_FOTA_AGENT, {"DualQueryFwVersionTask"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.target));
        const bool throughDongle = each.target == RECIPIENT_FOTA_PARTNER;
        // On route 0 the device at recipient 0x00 answers for itself.
        SimulatedFotaDevice::Settings settings = earbuds();
        if (!throughDongle) settings.leAudio.reset();
        RelayRig rig(settings, each.target, each.target, kBehindDongle);
        rig.call([&] { rig.control->requestDFUInfo(); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen(throughDongle ? "10004 0 1.0.0 1.0.2" : "10004 0 1.0.0")));
        EXPECT_EQ(rig.startedTasks(), each.tasks);
        EXPECT_EQ(rig.recordWith(1009).has_value(), throughDongle);
        EXPECT_EQ(rig.device->count(0x2C93), throughDongle ? 1 : 0);
    }
}

// One LE Audio device behind the dongle: the twelve stages of one device under its remote id; after the commit
// the dongle is asked for it every 5 s after a first second, then its version decides the outcome, asked under
// the remote id the device came back with.
TEST(LeAudioFotaControl, UpdatesADeviceBehindTheDongle)
{
    struct Case {
        uint8_t idAfterReboot;
        const char* versionQuery;
    };
    const Case cases[] = {{0, "10001 9 start task QueryFwVersionTask(0x0205)"},
                          {0x09, "10001 9 start task QueryFwVersionTask(0x0209)"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.versionQuery);
        const Bytes image = firmwareImage(4 * kBlock + 10);
        SimulatedFotaDevice::Settings settings = earbud(image);
        settings.leAudio->remoteIdAfterReboot = each.idAfterReboot;
        SingleRig rig(settings, RECIPIENT_REMOTE, RECIPIENT_REMOTE, kBehindDongle);
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
        EXPECT_EQ(rig.startedTasks(), withInformationQuery("QuerySingleFotaInfoTask", kSingleDeviceStages));
        EXPECT_EQ(recipientsOf(rig.host->sentFrames()), std::vector<uint8_t>{0x05});
        EXPECT_TRUE(std::equal(image.begin(), image.end(), rig.device->flash().begin()));

        const long long tookMs = commitUntil(rig, "10003 0 2.0.0");
        EXPECT_EQ(rig.events(),
                  (std::vector<std::string>{
                      "10001 9 start task GetBatteryTask(0x0205)", "10001 9 start task CommitTask(0x0205)",
                      "10007 6 Start to reconnect", "10001 9 start task LEAGetDeviceStatusTask(0x0205)",
                      "10007 9 Reconnect 1...", "10001 9 start task LEAGetDeviceStatusTask(0x0205)",
                      "10007 9 Reconnect 2...", "10008 7 Connect OK", each.versionQuery,
                      "10010 9 Status: STATUS_STARTED", "10012 1 Commit ok", "10003 0 2.0.0"}));
        EXPECT_EQ(tookMs, 1000 + 3 * 5000 + 5000 + 1000);
    }
}

// The device being updated asks to stop under its own remote id: it is answered and the run ends, as for a device
// attached over USB. The same request from the other device behind the dongle is not this run's.
TEST(LeAudioFotaControl, TheUpdatedDeviceStopsItsOwnRunUnderItsRemoteId)
{
    for (const uint8_t sender : {uint8_t{0x05}, uint8_t{0x06}}) {
        SCOPED_TRACE(static_cast<int>(sender));
        const Bytes image = firmwareImage(4 * kBlock);
        SingleRig rig(earbud(image), RECIPIENT_REMOTE, RECIPIENT_REMOTE, kBehindDongle);
        rig.device->onCommand(0x0402, 3, [sender] {
            return std::vector<Frame>{SimulatedFotaDevice::stopRequest(1, 0x01, 0x02, sender)};
        });
        rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
        if (sender == 0x05) {
            ASSERT_TRUE(rig.runUntil(rig.eventSeen("10005 4 Device_Cancelled_FOTA_FAIL")));
            rig.advance(60s);
            EXPECT_FALSE(rig.control->isFotaRunning());
            EXPECT_FALSE(rig.hasEvent("10011 5 APP_INTEGRITY_CHECK_SUCCESS"));
        } else {
            ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
            EXPECT_FALSE(rig.recordWith(BaseFotaControl::kCodeDeviceCancel).has_value());
        }
    }
}

// The dongle itself (route 0) reopens 3 s after the commit, not 5 s; each later attempt 3 s after the one before.
TEST(LeAudioFotaControl, TheDongleItselfIsReopenedAfterThreeSeconds)
{
    const Bytes image = firmwareImage(2 * kBlock);
    SimulatedFotaDevice::Settings settings;
    settings.image = image;
    SingleRig rig(settings, RECIPIENT_LOCAL, RECIPIENT_LOCAL, kBehindDongle);
    rig.call([&] { rig.control->startDataTransfer(rig.settingsFor(image)); });
    ASSERT_TRUE(rig.runUntil(rig.eventSeen("10011 5 APP_INTEGRITY_CHECK_SUCCESS")));
    const long long tookMs = commitUntil(rig, "10012 1 Commit ok");
    EXPECT_TRUE(rig.hasEvent("10007 9 Reconnect(0x0205) 2..."));
    // 3 s, the first reopen (0.5 s) fails, 3 s, the second succeeds (0.5 s), 5 s, the decision's 1 s.
    EXPECT_EQ(tookMs, 3000 + 500 + 3000 + 500 + 5000 + 1000);
}

// A version request: through the dongle the device must still be there (the check is not reported; a device the
// dongle reports gone fails it and nothing is asked of the device); the version record follows.
TEST(LeAudioFotaControl, AVersionRequestThroughTheDongleChecksTheDeviceFirst)
{
    struct Case {
        const char* what;
        MarloCmdRecipient route;
        bool present;
        std::vector<std::string> tasks;
        bool versionRead;
    };
    const Case cases[] = {
        {"through the dongle",
         RECIPIENT_REMOTE,
         true,
         {"GetLEATwsConnectionStatusTask", "QuerySingleFotaInfoTask"},
         true},
        {"the device is gone", RECIPIENT_REMOTE, false, {"GetLEATwsConnectionStatusTask"}, false},
        {"the dongle itself", RECIPIENT_LOCAL, true, {"QuerySingleFotaInfoTask"}, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        SimulatedFotaDevice::Settings settings = earbud(firmwareImage(kBlock));
        if (!each.present) settings.leAudio->address = kOtherAddress;
        if (each.route == RECIPIENT_LOCAL) settings.leAudio.reset();
        SingleRig rig(settings, each.route, each.route, kBehindDongle);
        rig.call([&] { rig.control->requestDFUInfo(); });
        rig.runUntil([&] { return rig.recordWith(10003).has_value() || rig.hasEvent("10010 9 FOTA_NOT_STARTED"); },
                     30s);
        EXPECT_EQ(rig.startedTasks(), each.tasks);
        EXPECT_EQ(rig.hasEvent("10003 0 1.0.0"), each.versionRead);
        EXPECT_EQ(rig.device->count(0x1C07), each.versionRead ? 1 : 0);
    }
}
