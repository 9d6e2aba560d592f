#include "BridgeTestSupport.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using chipsdk::BaseMessage;
using chipsdk::StatusCode;
using namespace bridgetest;

namespace {

// Stands in for the flat functions: records each call as text, with how many notifications had been posted when
// it was made, and hands the records a test feeds to the result callback the bridge registered.
class RecordingSdk final : public MarloHidCoreHelper::FlatSdk {
public:
    struct Call {
        std::string text;
        std::size_t notificationsBefore = 0;
    };

    explicit RecordingSdk(const PostedRecorder& recorder) : mRecorder(recorder) {}

    int initialize(uint16_t productId, uint16_t vendorId, const std::string& serialNumber,
                   MarloHidCoreHelper::ResultCallback callback) override
    {
        add("initialize " + std::to_string(productId) + " " + std::to_string(vendorId) + " " + serialNumber);
        std::function<void()> hook;
        int result = 0;
        {
            std::lock_guard<std::mutex> guard(mLock);
            mCallback = callback;
            if (!initializeResults.empty()) {
                result = initializeResults.front();
                initializeResults.erase(initializeResults.begin());
            }
            hook = std::exchange(onInitialize, nullptr);
        }
        if (hook) hook();
        return result;
    }
    void close() override { add("close"); }
    void clearResource(uint16_t handle) override { add("clearResource " + std::to_string(handle)); }
    void setBatteryLevel(uint16_t handle, int threshold) override
    {
        add("setBatteryLevel " + std::to_string(handle) + " " + std::to_string(threshold));
    }
    void setDfuAgentFilepath(uint16_t handle, const std::string& path) override
    {
        add("setDfuAgentFilepath " + std::to_string(handle) + " " + path);
    }
    void startDataTransfer(uint16_t handle) override { add("startDataTransfer " + std::to_string(handle)); }
    void applyNewFirmware(uint16_t handle, int batteryThreshold) override
    {
        add("applyNewFirmware " + std::to_string(handle) + " " + std::to_string(batteryThreshold));
        std::unique_lock<std::mutex> lock(mLock);
        mCommitEntered = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return !holdCommit; });
    }
    void stopDataTransfer(uint16_t handle) override { add("stopDataTransfer " + std::to_string(handle)); }

    // A record as the SDK reports it, on the calling thread.
    void feed(StatusCode status, uint32_t code, const std::string& text = {})
    {
        MarloHidCoreHelper::ResultCallback callback = nullptr;
        {
            std::lock_guard<std::mutex> guard(mLock);
            callback = mCallback;
        }
        ASSERT_NE(callback, nullptr);
        callback(BaseMessage(code, status, text));
    }
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<std::string> texts;
        for (const Call& call : mCalls) texts.push_back(call.text);
        return texts;
    }
    std::vector<Call> callRecords()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mCalls;
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mCalls.clear();
    }
    void waitForCommitEntered()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [this] { return mCommitEntered; });
    }
    void releaseCommit()
    {
        std::lock_guard<std::mutex> guard(mLock);
        holdCommit = false;
        mChanged.notify_all();
    }

    // Set before the calls they govern (guarded by the lock once the bridge runs).
    std::vector<int> initializeResults;
    std::function<void()> onInitialize;
    bool holdCommit = false;

private:
    void add(const std::string& text)
    {
        // The bridge calls from its receive thread, where it also posts: the count is read on that same thread.
        const std::size_t before = mRecorder.entries().size();
        std::lock_guard<std::mutex> guard(mLock);
        mCalls.push_back({text, before});
    }

    const PostedRecorder& mRecorder;
    std::mutex mLock;
    std::condition_variable mChanged;
    MarloHidCoreHelper::ResultCallback mCallback = nullptr;
    std::vector<Call> mCalls;
    bool mCommitEntered = false;
};

class BridgeReceiveThread : public ::testing::Test {
protected:
    // Starts an upgrade of the unit "SN-1" with the test's file and forgets the calls that started it.
    void start()
    {
        bridge.startUpgrade(0x0608, 0x0E8D, file.path(), QStringLiteral("SN-1"));
        sdk->clearCalls();
    }

    PostedRecorder recorder{bridgeNotifications()};
    std::shared_ptr<RecordingSdk> sdk = std::make_shared<RecordingSdk>(recorder);
    FirmwareFile file;
    MarloHidCoreHelper bridge{sdk};
};

struct Record {
    StatusCode status;
    uint32_t code;
    std::string text;
};

struct Row {
    const char* name;
    std::vector<Record> records;
    std::vector<std::string> notifications;
    std::vector<std::string> calls;
};

} // namespace

// The start in its order: the unit's own serial number goes to the opening, then the transfer's settings and start.
TEST_F(BridgeReceiveThread, StartOpensTheNamedUnitAndStartsTheTransfer)
{
    bridge.startUpgrade(0x0608, 0x0E8D, file.path(), QStringLiteral("SN-1"));
    EXPECT_EQ(sdk->calls(),
              (std::vector<std::string>{"initialize 1544 3725 SN-1", "clearResource 0", "setBatteryLevel 0 20",
                                        "setDfuAgentFilepath 0 " + file.path().toStdString(), "startDataTransfer 0"}));
    EXPECT_NE(bridge.receiveThreadId(), std::thread::id());
    EXPECT_TRUE(recorder.entries().empty());
}

// Each record the SDK reports, and what the bridge posts and calls for it.
TEST_F(BridgeReceiveThread, RecordsBecomeNotificationsAndCalls)
{
    using namespace chipsdk;
    const std::vector<Row> rows = {
        {"progress", {{STATUS_NOTIFY, 10000, "57"}}, {"updateBTProgress 57"}, {}},
        {"progress of letters only", {{STATUS_NOTIFY, 10000, "abc"}}, {"updateBTProgress 0"}, {}},
        {"progress with a blank and a percent sign", {{STATUS_NOTIFY, 10000, " 12%"}}, {"updateBTProgress 12"}, {}},
        {"progress with a sign", {{STATUS_NOTIFY, 10000, "-4"}}, {"updateBTProgress -4"}, {}},
        {"other notices", {{STATUS_NOTIFY, 10010, "Run FOTA mode= Active"}, {STATUS_NOTIFY, 10007, "x"}}, {}, {}},
        {"product category answered", {{STATUS_SUCCESS, 9001, "9"}}, {}, {}},
        {"version at the run's start", {{STATUS_SUCCESS, 10003, "1.0.0"}}, {}, {}},
        {"commit ok, then the version",
         {{STATUS_DFU_SUCCESS, 10012, "Commit ok"}, {STATUS_SUCCESS, 10003, "2.0.0"}},
         {"deviceUpdateSuccess"},
         {}},
        {"commit fail", {{STATUS_FAIL, 10013, "Commit fail"}}, {"deviceUpdateFail 10013 Commit fail (refused)"}, {}},
        {"product category failed",
         {{STATUS_FAIL, 9001, "no answer"}},
         {"deviceUpdateFail 9001 no answer (refused)"},
         {"close"}},
        {"product category timed out",
         {{STATUS_TIMEOUT, 9001, "TIMEOUT"}},
         {"deviceUpdateFail 9001 TIMEOUT (timeout)"},
         {"close"}},
        {"a run's failure", {{STATUS_FAIL, 10006, "PING_FAIL"}}, {"deviceUpdateFail 10006 PING_FAIL (refused)"}, {}},
        {"a run's time-out", {{STATUS_TIMEOUT, 2001, "TIMEOUT"}}, {"deviceUpdateFail 2001 TIMEOUT (timeout)"}, {}},
        {"only the first end is posted",
         {{STATUS_FAIL, 10005, "device stop"}, {STATUS_FAIL, 10013, "Commit fail"}},
         {"deviceUpdateFail 10005 device stop (refused)"},
         {}},
        {"cancel",
         {{STATUS_CANCEL, 10014, "Stopped unfinished FOTA stages"}},
         {"deviceUpdateFail 10014 Stopped unfinished FOTA stages (refused)"},
         {"stopDataTransfer 0"}},
        // The stop answers with a cancel record of its own: it is not answered with another stop.
        {"cancel answered once",
         {{STATUS_CANCEL, 0, "gone"}, {STATUS_CANCEL, 10014, "stopped"}},
         {"deviceUpdateFail 0 gone (refused)"},
         {"stopDataTransfer 0"}},
        {"reboot",
         {{STATUS_REBOOT, 10011, "APP_INTEGRITY_CHECK_SUCCESS"}},
         {"deviceReboot"},
         {"applyNewFirmware 0 20"}},
        {"disconnect before the reboot",
         {{STATUS_DISCONNECT, 0xFFFFFFFF, "DEVICE_NOT_CONNECTED"}},
         {"deviceUpdateFail -1 DEVICE_NOT_CONNECTED (removed)"},
         {}},
        {"disconnect after the reboot",
         {{STATUS_REBOOT, 10011, "APP_INTEGRITY_CHECK_SUCCESS"},
          {STATUS_DISCONNECT, 0xFFFFFFFF, "DEVICE_NOT_CONNECTED"},
          {STATUS_RECONNECT, 10007, "Start to reconnect"},
          {STATUS_CONNECT, 10008, "Connect OK"},
          {STATUS_DFU_SUCCESS, 10012, "Commit ok"}},
         {"deviceReboot", "deviceUpdateSuccess"},
         {"applyNewFirmware 0 20"}},
        {"host error", {{STATUS_NOTIFY, 10016, "-5"}}, {"deviceUpdateFail 10016 -5 (removed)"}, {"close"}},
        // The chip restarts on the commit: its handle drops under a read. That is the loss the reconnection is for.
        {"host error while the chip restarts",
         {{STATUS_REBOOT, 10011, "APP_INTEGRITY_CHECK_SUCCESS"},
          {STATUS_NOTIFY, 10016, "-1"},
          {STATUS_DISCONNECT, 0xFFFFFFFF, "DEVICE_NOT_CONNECTED"},
          {STATUS_RECONNECT, 10007, "Start to reconnect"},
          {STATUS_CONNECT, 10008, "Connect OK"},
          {STATUS_DFU_SUCCESS, 10012, "Commit ok"}},
         {"deviceReboot", "deviceUpdateSuccess"},
         {"applyNewFirmware 0 20"}},
        {"host error once the chip is back",
         {{STATUS_REBOOT, 10011, "APP_INTEGRITY_CHECK_SUCCESS"},
          {STATUS_CONNECT, 10008, "Connect OK"},
          {STATUS_NOTIFY, 10016, "-5"}},
         {"deviceReboot", "deviceUpdateFail 10016 -5 (removed)"},
         {"applyNewFirmware 0 20", "close"}},
        {"statuses without an action",
         {{STATUS_DFU_SUCCESS, 10000, "x"},
          {STATUS_RECONNECT, 10007, "x"},
          {STATUS_CONNECT, 10008, "x"},
          {STATUS_REMOTE_CONNECT, 1, "x"},
          {STATUS_REMOTE_DISCONNECT, 1, "x"},
          {static_cast<StatusCode>(42), 1, "x"}},
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start();
        recorder.clear();
        for (const Record& record : row.records) sdk->feed(record.status, record.code, record.text);
        ASSERT_TRUE(drained(bridge));
        EXPECT_EQ(posted(recorder), row.notifications);
        EXPECT_EQ(sdk->calls(), row.calls);
    }
}

// The commit call comes after "deviceReboot" has been posted, so the view shows the reboot before the device goes.
TEST_F(BridgeReceiveThread, RebootIsPostedBeforeTheCommit)
{
    start();
    sdk->feed(chipsdk::STATUS_REBOOT, 10011, "APP_INTEGRITY_CHECK_SUCCESS");
    ASSERT_TRUE(drained(bridge));
    const auto calls = sdk->callRecords();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "applyNewFirmware 0 20");
    EXPECT_EQ(calls[0].notificationsBefore, 1u);
}

// A path that names no readable file fails at once: nothing is opened and no thread starts.
TEST_F(BridgeReceiveThread, AMissingFirmwareFileFailsAtOnce)
{
    for (const QString& path : {QString(), file.path() + QStringLiteral(".missing"), file.folder()}) {
        SCOPED_TRACE(path.toStdString());
        recorder.clear();
        bridge.startUpgrade(0x0608, 0x0E8D, path, QStringLiteral("SN-1"));
        ASSERT_EQ(recorder.entries().size(), 1u);
        EXPECT_EQ(recorder.entries()[0].name, QStringLiteral("deviceUpdateFail"));
        EXPECT_EQ(recorder.entries()[0].userInfo.value(QStringLiteral("code")).toInt(),
                  MarloHidCoreHelper::kCodeNoFirmwareFile);
    }
    EXPECT_TRUE(sdk->calls().empty());
    EXPECT_EQ(bridge.receiveThreadId(), std::thread::id());
}

// A chip that does not open closes the SDK and says so; no thread starts. Every negative result counts.
TEST_F(BridgeReceiveThread, AChipThatDoesNotOpenFails)
{
    for (int result : {-1, -3}) {
        SCOPED_TRACE(result);
        recorder.clear();
        sdk->clearCalls();
        sdk->initializeResults = {result};
        bridge.startUpgrade(0x0608, 0x0E8D, file.path(), QStringLiteral("SN-1"));
        EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"initialize 1544 3725 SN-1", "close"}));
        EXPECT_EQ(posted(recorder),
                  (std::vector<std::string>{"deviceUpdateFail " + std::to_string(result) + " the chip did not open (" +
                                            std::to_string(result) + ")"}));
        EXPECT_EQ(bridge.receiveThreadId(), std::thread::id());
    }
}

// An attempt that fails (no file, or no chip) is the end of the run before it too: what that run's SDK session still
// reports is dropped, so the attempt hears one end, and no flat call goes out with a negative handle.
TEST_F(BridgeReceiveThread, AFailedAttemptEndsTheEarlierRunOnce)
{
    struct Case {
        const char* name;
        std::function<void()> attempt;
        std::string end;
    };
    const std::vector<Case> cases = {
        {"no firmware file",
         [this] {
             bridge.startUpgrade(0x0608, 0x0E8D, file.path() + QStringLiteral(".missing"), QStringLiteral("SN-2"));
         },
         "deviceUpdateFail -100 no readable firmware file: " + file.path().toStdString() + ".missing"},
        {"no chip",
         [this] {
             sdk->initializeResults = {-1};
             bridge.startUpgrade(0x0608, 0x0E8D, file.path(), QStringLiteral("SN-2"));
         },
         "deviceUpdateFail -1 the chip did not open (-1)"},
    };
    for (const Case& attempt : cases) {
        SCOPED_TRACE(attempt.name);
        start();
        recorder.clear();
        attempt.attempt();
        sdk->clearCalls();
        // The earlier run's session goes on reporting: a failure, a cancel, a good commit.
        sdk->feed(chipsdk::STATUS_NOTIFY, 10000, "30");
        sdk->feed(chipsdk::STATUS_FAIL, 10006, "PING_FAIL");
        sdk->feed(chipsdk::STATUS_CANCEL, 10014, "stopped");
        sdk->feed(chipsdk::STATUS_DFU_SUCCESS, 10012, "Commit ok");
        ASSERT_TRUE(drained(bridge));
        EXPECT_EQ(posted(recorder), (std::vector<std::string>{attempt.end}));
        EXPECT_TRUE(sdk->calls().empty());
        bridge.stopUpgrade();
        EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"clearResource 0", "stopDataTransfer 0", "close"}));
    }
}

// Observers on the receive thread may start the next upgrade or shut the bridge down: the start runs on that thread
// once the record in hand is done, and serves the new run; a shutdown lets the thread end.
TEST_F(BridgeReceiveThread, StartAndShutdownFromAnObserverOnTheReceiveThread)
{
    start();
    bool retried = false;
    const auto retry = platform::NotificationCenter::defaultCenter().addObserver(
        QLatin1String(MarloHidCoreHelper::kDeviceUpdateFailNotification), [&](const platform::Notification&) {
            if (std::exchange(retried, true)) return;
            sdk->initializeResults = {0x0100};
            bridge.startUpgrade(0x0608, 0x0E8D, file.path(), QStringLiteral("SN-1"));
        });
    const std::thread::id thread = bridge.receiveThreadId();
    sdk->feed(chipsdk::STATUS_FAIL, 10006, "PING_FAIL");
    ASSERT_TRUE(drained(bridge));
    platform::NotificationCenter::defaultCenter().removeObserver(retry);
    EXPECT_EQ(sdk->calls(), (std::vector<std::string>{
                                "initialize 1544 3725 SN-1", "clearResource 256", "setBatteryLevel 256 20",
                                "setDfuAgentFilepath 256 " + file.path().toStdString(), "startDataTransfer 256"}));
    EXPECT_EQ(bridge.receiveThreadId(), thread);

    // The new run is served afresh by the same thread: its own end is told.
    sdk->clearCalls();
    sdk->feed(chipsdk::STATUS_CANCEL, 10014, "stopped");
    ASSERT_TRUE(drained(bridge));
    EXPECT_EQ(posted(recorder), (std::vector<std::string>{"deviceUpdateFail 10006 PING_FAIL (refused)",
                                                          "deviceUpdateFail 10014 stopped (refused)"}));
    EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"stopDataTransfer 256"}));

    // A shutdown from an observer: the SDK is closed and later records are acted on by nobody.
    const auto quit = platform::NotificationCenter::defaultCenter().addObserver(
        QLatin1String(MarloHidCoreHelper::kUpdateBTProgressNotification),
        [&](const platform::Notification&) { bridge.shutdown(); });
    sdk->clearCalls();
    recorder.clear();
    sdk->feed(chipsdk::STATUS_NOTIFY, 10000, "40");
    ASSERT_TRUE(drained(bridge));
    platform::NotificationCenter::defaultCenter().removeObserver(quit);
    EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"close"}));
    sdk->feed(chipsdk::STATUS_NOTIFY, 10000, "50");
    EXPECT_EQ(posted(recorder), (std::vector<std::string>{"updateBTProgress 40"}));
    bridge.shutdown();
    EXPECT_EQ(bridge.receiveThreadId(), std::thread::id());
}

// The second upgrade drops what was queued for the first, joins the first thread and serves its own run.
TEST_F(BridgeReceiveThread, ASecondUpgradeJoinsTheFirstAndDropsItsRecords)
{
    start();
    // The first thread is held inside its commit call while more records queue behind it.
    sdk->holdCommit = true;
    sdk->feed(chipsdk::STATUS_REBOOT, 10011, "APP_INTEGRITY_CHECK_SUCCESS");
    sdk->waitForCommitEntered();
    sdk->feed(chipsdk::STATUS_NOTIFY, 10000, "99");
    sdk->feed(chipsdk::STATUS_DFU_SUCCESS, 10012, "Commit ok");
    // Released only once the second start has emptied the queue (the opening comes after that).
    sdk->onInitialize = [this] { sdk->releaseCommit(); };
    bridge.startUpgrade(0x0608, 0x0E8D, file.path(), QStringLiteral("SN-1"));
    // (The system may hand the joined thread's id to the new one: only a running thread is asserted.)
    EXPECT_NE(bridge.receiveThreadId(), std::thread::id());
    ASSERT_TRUE(drained(bridge));
    EXPECT_EQ(posted(recorder), (std::vector<std::string>{"deviceReboot"}));

    // The new run starts afresh: its own progress and its own end.
    recorder.clear();
    sdk->feed(chipsdk::STATUS_NOTIFY, 10000, "5");
    sdk->feed(chipsdk::STATUS_DISCONNECT, 0xFFFFFFFF, "DEVICE_NOT_CONNECTED");
    ASSERT_TRUE(drained(bridge));
    EXPECT_EQ(posted(recorder),
              (std::vector<std::string>{"updateBTProgress 5", "deviceUpdateFail -1 DEVICE_NOT_CONNECTED (removed)"}));
}

// Quitting while the thread waits for records: the application's end joins it and closes the SDK.
TEST_F(BridgeReceiveThread, TheApplicationsEndJoinsTheThreadAndClosesTheSdk)
{
    start();
    ASSERT_TRUE(drained(bridge));
    platform::NotificationCenter::defaultCenter().post(QLatin1String(MarloHidCoreHelper::kAppFinishNotification));
    EXPECT_EQ(bridge.receiveThreadId(), std::thread::id());
    EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"close"}));
    // A record arriving late is kept but acted on by nobody; the bridge goes away cleanly.
    sdk->feed(chipsdk::STATUS_NOTIFY, 10000, "50");
    EXPECT_TRUE(recorder.entries().empty());
}

// stopUpgrade clears, cancels and closes; the receive thread goes on.
TEST_F(BridgeReceiveThread, StopClearsCancelsAndCloses)
{
    start();
    const std::thread::id running = bridge.receiveThreadId();
    bridge.stopUpgrade();
    EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"clearResource 0", "stopDataTransfer 0", "close"}));
    EXPECT_EQ(bridge.receiveThreadId(), running);
}
