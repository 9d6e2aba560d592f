#pragma once

#include "chipsdk/base/BaseMessage.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The application's road into the Bluetooth chip SDK: updates the firmware of the Bluetooth chip inside one USB
// device, named by its product id, vendor id and serial number, from a firmware file, and turns what the SDK reports
// into notifications on platform::NotificationCenter:
//
// | name                  | userInfo                         | when                                             |
// |-----------------------|----------------------------------|--------------------------------------------------|
// | "updateBTProgress"    | "progress": int                  | the transfer's overall progress                  |
// | "deviceReboot"        | none                             | the image is verified; the commit follows        |
// | "deviceUpdateSuccess" | none                             | this run's commit came back good, once per run    |
// | "deviceUpdateFail"    | "code": int, "text": QString,    | the run ended without success, once per run       |
// |                       | "cause": QString                 |                                                  |
//
// "cause" says what the SDK's end came from, for the person to be told that kind: "timeout" (a command the chip
// never answered, after the SDK's own resends), "removed" (the device went away, or its HID handle failed under the
// host's read or write), "refused" (the SDK or the chip ended the transfer: a failed check, a low battery, a cancel),
// or "" where the bridge knows none (no firmware file, a chip that does not open).
//
// A run ends in success only through its own "Commit ok" (or the version record after it): the version record
// every run reports at its start, and a failed commit, never count. "deviceUpdateFail" covers every other end: a chip
// that does not open (code: the opening's negative result), a missing firmware file (kCodeNoFirmwareFile), a failed
// or timed-out product-category query, a host error, a final failure or time-out of the transfer, a cancel, a failed
// commit, and the device going away before "deviceReboot" (after it, going away is the expected reboot: a host read
// error then, until the chip is connected again, is that loss and not a fault, and the SDK stays open for the
// reconnection).
//
// Records reach the receive thread through a queue: the SDK's threads only append a copy and wake it, so an SDK
// thread never waits behind the bridge's work. The thread acts on one record at a time, without the queue's lock,
// and posts from there: observers that touch widgets move to the main thread themselves.
//
// The receive thread of the last upgrade that opened its chip runs until the next such upgrade joins it, until
// shutdown(), or until "kVXAppFinishNotification" (which runs shutdown(), so no thread is left joinable when the
// process ends).
//
// Each attempt has one end. An attempt that fails before its chip opens (no file, no chip) ends the run before it as
// well: what that run's SDK session still reports is dropped, and the handle keeps its last good value.
//
// Threads: startUpgrade, stopUpgrade and shutdown from one thread at a time (the upgrade view's), or from an observer
// on the receive thread itself: a start asked for there runs on that thread once the record in hand has been acted
// on, and a shutdown there lets the thread end after that record (the next start or shutdown elsewhere joins it).
// The SDK calls the result callback on its own threads.
class MarloHidCoreHelper {
public:
    static inline constexpr char kUpdateBTProgressNotification[] = "updateBTProgress";
    static inline constexpr char kDeviceRebootNotification[] = "deviceReboot";
    static inline constexpr char kDeviceUpdateSuccessNotification[] = "deviceUpdateSuccess";
    static inline constexpr char kDeviceUpdateFailNotification[] = "deviceUpdateFail";
    static inline constexpr char kProgressKey[] = "progress";
    static inline constexpr char kCodeKey[] = "code";
    static inline constexpr char kTextKey[] = "text";
    static inline constexpr char kCauseKey[] = "cause";
    static inline constexpr char kCauseTimeout[] = "timeout";
    static inline constexpr char kCauseRemoved[] = "removed";
    static inline constexpr char kCauseRefused[] = "refused";
    // Posted by the application shell when it quits (the shell sits above this layer, so the name is repeated).
    static inline constexpr char kAppFinishNotification[] = "kVXAppFinishNotification";

    // The codes the SDK's records carry that the bridge acts on.
    static constexpr uint32_t kCodeProductCategory = 9001;
    static constexpr uint32_t kCodeProgress = 10000;
    static constexpr uint32_t kCodeFotaInfo = 10003;
    static constexpr uint32_t kCodeCommitOk = 10012;
    static constexpr uint32_t kCodeHostError = 10016;
    // The battery threshold of the transfer and of the commit.
    static constexpr int kBatteryThreshold = 20;
    // "deviceUpdateFail" for a firmware path that is empty or names no readable regular file.
    static constexpr int kCodeNoFirmwareFile = -100;

    using ResultCallback = void (*)(chipsdk::BaseMessage result);

    // The flat functions the bridge calls, one for one; the application's are the SDK's own (real()), tests put a
    // recorder in their place.
    class FlatSdk {
    public:
        virtual ~FlatSdk() = default;
        // InitializeZozevaVEVEx with device type 0 and target device 0 (the single-device update), the bridge's log
        // and result callbacks, for the one unit with this serial number.
        virtual int initialize(uint16_t productId, uint16_t vendorId, const std::string& serialNumber,
                               ResultCallback callback) = 0;
        virtual void close() = 0;
        virtual void clearResource(uint16_t handle) = 0;
        virtual void setBatteryLevel(uint16_t handle, int threshold) = 0;
        virtual void setDfuAgentFilepath(uint16_t handle, const std::string& path) = 0;
        virtual void startDataTransfer(uint16_t handle) = 0;
        virtual void applyNewFirmware(uint16_t handle, int batteryThreshold) = 0;
        virtual void stopDataTransfer(uint16_t handle) = 0;

        // The flat interface of the SDK registry in force.
        static std::shared_ptr<FlatSdk> real();
    };

    // The application's bridge over the SDK's flat interface, made on first use and never destroyed.
    static MarloHidCoreHelper& manager();

    explicit MarloHidCoreHelper(std::shared_ptr<FlatSdk> sdk);
    // As shutdown().
    ~MarloHidCoreHelper();
    MarloHidCoreHelper(const MarloHidCoreHelper&) = delete;
    MarloHidCoreHelper& operator=(const MarloHidCoreHelper&) = delete;

    // Drops what an earlier run left queued, opens the chip, replaces the receive thread and starts the transfer of
    // the file at `path`. Every outcome arrives as a notification. An empty serial number takes any unit with the
    // ids.
    void startUpgrade(uint16_t productId, uint16_t vendorId, const QString& path, const QString& serialNumber);
    // Clears the transfer's resources, cancels it and closes the SDK; the receive thread goes on.
    void stopUpgrade();
    // Stops and joins the receive thread and closes the SDK.
    void shutdown();

    // The api-result callback: queues a copy of the record for the receive thread of the bridge in charge.
    static void mainUpdateResult(chipsdk::BaseMessage result);
    // The log callback: the SDK's logger never calls it, but a text that comes is logged.
    static void callbackMarloLog(unsigned int level, const char* text);

    // For tests and diagnostics: whether no record waits and none is being acted on, and the receive thread's id
    // (a default id when none runs).
    bool isIdle();
    std::thread::id receiveThreadId();

private:
    // Runs are numbered from 1 by the attempts whose chip opened; these two stand for no run.
    static constexpr std::uint64_t kNoRun = 0;
    static constexpr std::uint64_t kRunStarting = UINT64_MAX;

    // What the receive thread knows of the run it serves.
    struct Run {
        std::uint64_t id = kNoRun;
        bool rebootPosted = false;
        bool reconnected = false; // back after the restart that follows "deviceReboot"
        bool ended = false;
        bool stopRequested = false;
    };

    void startUpgradeNow(uint16_t productId, uint16_t vendorId, const QString& path, const QString& serialNumber);
    // The attempt failed before a run began: its one "deviceUpdateFail", and no run is live.
    void endAttempt(int code, const QString& text);
    bool onReceiveThread() const;
    void enqueue(const chipsdk::BaseMessage& result);
    void stopReceiveThread();
    void callbackMarloResult();
    void runDeferred();
    void actOn(const chipsdk::BaseMessage& result, Run& run);
    bool isLive(const Run& run);
    void postFor(const Run& run, const char* name, const QVariantMap& userInfo = {});
    void postFail(int code, const QString& text, const char* cause, Run& run);
    uint16_t handle() const { return static_cast<uint16_t>(mHandle.load()); }

    const std::shared_ptr<FlatSdk> mSdk;
    std::atomic<int> mHandle{0};
    std::atomic<bool> mIsRunning{false};
    std::atomic<bool> mIsConnected{false};
    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<chipsdk::BaseMessage> mMsgQueue;  // guarded by mLock
    bool mActing = false;                        // guarded by mLock
    std::uint64_t mLiveRun = kNoRun;             // guarded by mLock: the run whose records are acted on
    std::uint64_t mLastRun = kNoRun;             // the starting thread's
    std::deque<std::function<void()>> mDeferred; // guarded by mLock: calls made on the receive thread
    std::thread mReceiveThread;
    std::atomic<std::thread::id> mReceiveThreadId{};
    std::uint64_t mFinishToken = 0;
};
