#include "firmware/bridge/MarloHidCoreHelper.h"

#include "chipsdk/sdk/ZozevaVEVApi.h"
#include "platform/core/NotificationCenter.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>

#include <climits>
#include <cstdlib>
#include <cstring>

Q_LOGGING_CATEGORY(lcBridge, "kestrova.bridge")

namespace {

using chipsdk::BaseMessage;

// The bridge whose receive thread takes the SDK's records: the SDK holds only a plain function, so it finds the
// bridge here. Guarded by gReceiverLock, which is held only while a record is handed over.
std::mutex gReceiverLock;
MarloHidCoreHelper* gReceiver = nullptr;

std::string recordText(const BaseMessage& result)
{
    return std::string(result.text, strnlen(result.text, BaseMessage::kTextSize));
}

// The decimal integer at the start of the text, read as the C library reads one: leading blanks and one sign,
// up to the first non-digit; no digits give 0. Out of range values stop at the int limits.
int leadingInteger(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

void post(const char* name, const QVariantMap& userInfo = {})
{
    platform::NotificationCenter::defaultCenter().post(QLatin1String(name), userInfo);
}

class RealFlatSdk final : public MarloHidCoreHelper::FlatSdk {
public:
    int initialize(uint16_t productId, uint16_t vendorId, const std::string& serialNumber,
                   MarloHidCoreHelper::ResultCallback callback) override
    {
        InitParam param{};
        param.vid = vendorId;
        param.pid = productId;
        param.device_type = 0;
        param.target_device = 0; // the single-device update
        param.log_cb = &MarloHidCoreHelper::callbackMarloLog;
        param.api_result_cb = callback;
        return InitializeZozevaVEVEx(param, serialNumber);
    }
    void close() override { CloseZozevaVEVEx(); }
    void clearResource(uint16_t handle) override { ClearResourceEx(handle); }
    void setBatteryLevel(uint16_t handle, int threshold) override { SetBatteryLevelEx(handle, threshold); }
    void setDfuAgentFilepath(uint16_t handle, const std::string& path) override
    {
        SetDfuAgentFilepathEx(handle, path.c_str());
    }
    void startDataTransfer(uint16_t handle) override { StartDataTransferEx(handle); }
    void applyNewFirmware(uint16_t handle, int batteryThreshold) override
    {
        ApplyNewFirmwareEx(handle, batteryThreshold);
    }
    void stopDataTransfer(uint16_t handle) override { StopDataTransferEx(handle); }
};

} // namespace

std::shared_ptr<MarloHidCoreHelper::FlatSdk> MarloHidCoreHelper::FlatSdk::real()
{
    return std::make_shared<RealFlatSdk>();
}

MarloHidCoreHelper& MarloHidCoreHelper::manager()
{
    // Never destroyed: the finish notification has stopped its thread by then, and SDK threads may still hand
    // records over while the process ends.
    static MarloHidCoreHelper* shared = new MarloHidCoreHelper(FlatSdk::real());
    return *shared;
}

MarloHidCoreHelper::MarloHidCoreHelper(std::shared_ptr<FlatSdk> sdk) : mSdk(std::move(sdk))
{
    // A receive thread still joinable when statics are destroyed ends the process through std::terminate, and one
    // still running would call into an SDK being torn down: the application's end stops it first.
    mFinishToken = platform::NotificationCenter::defaultCenter().addObserver(
        QLatin1String(kAppFinishNotification), [this](const platform::Notification&) { shutdown(); });
}

MarloHidCoreHelper::~MarloHidCoreHelper()
{
    platform::NotificationCenter::defaultCenter().removeObserver(mFinishToken);
    shutdown();
    std::lock_guard<std::mutex> guard(gReceiverLock);
    if (gReceiver == this) gReceiver = nullptr;
}

void MarloHidCoreHelper::startUpgrade(uint16_t productId, uint16_t vendorId, const QString& path,
                                      const QString& serialNumber)
{
    if (onReceiveThread()) {
        // An observer of this bridge's own notifications: the thread cannot be replaced from inside itself, so the
        // start waits until the record in hand has been acted on, and this thread then serves the new run.
        qCInfo(lcBridge) << "upgrade asked for on the receive thread: it starts after the record in hand";
        {
            std::lock_guard<std::mutex> guard(mLock);
            mDeferred.push_back([this, productId, vendorId, path, serialNumber] {
                startUpgradeNow(productId, vendorId, path, serialNumber);
            });
        }
        return;
    }
    startUpgradeNow(productId, vendorId, path, serialNumber);
}

void MarloHidCoreHelper::startUpgradeNow(uint16_t productId, uint16_t vendorId, const QString& path,
                                         const QString& serialNumber)
{
    {
        // The earlier run has ended here, whatever becomes of this attempt: what it left queued is dropped, and a
        // receive thread takes no record until this attempt has opened its chip or failed, so the earlier run can
        // neither act on this one's records nor tell this attempt a second end.
        std::lock_guard<std::mutex> guard(mLock);
        mMsgQueue.clear();
        mLiveRun = kRunStarting;
    }
    // The SDK would only find out when a stage reads the file, as a time-out: refuse it before opening anything.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isReadable()) {
        qCWarning(lcBridge) << "no readable firmware file:" << path;
        endAttempt(kCodeNoFirmwareFile, QStringLiteral("no readable firmware file: %1").arg(path));
        return;
    }
    {
        std::lock_guard<std::mutex> guard(gReceiverLock);
        gReceiver = this;
    }
    const int opened = mSdk->initialize(productId, vendorId, serialNumber.toStdString(), &mainUpdateResult);
    if (opened < 0) {
        // No chip of these ids and this serial number answers: nothing will report, so say so here. The handle
        // keeps its last value: a negative one would name device 0xFFFF-and-so-on to every later flat call.
        mIsConnected = false;
        mSdk->close();
        qCWarning(lcBridge) << "the chip did not open:" << opened;
        endAttempt(opened, QStringLiteral("the chip did not open (%1)").arg(opened));
        return;
    }
    mHandle = opened;
    const bool onItsThread = onReceiveThread();
    if (!onItsThread) stopReceiveThread();
    {
        std::lock_guard<std::mutex> guard(mLock);
        mLiveRun = ++mLastRun;
        mIsRunning = true;
    }
    mWake.notify_all();
    mIsConnected = true;
    if (!onItsThread) {
        mReceiveThread = std::thread([this] {
            mReceiveThreadId = std::this_thread::get_id();
            callbackMarloResult();
        });
        mReceiveThreadId = mReceiveThread.get_id();
    }
    qCInfo(lcBridge) << "handle has opened";
    const uint16_t device = handle();
    mSdk->clearResource(device);
    mSdk->setBatteryLevel(device, kBatteryThreshold);
    mSdk->setDfuAgentFilepath(device, path.toStdString());
    mSdk->startDataTransfer(device);
}

void MarloHidCoreHelper::endAttempt(int code, const QString& text)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mLiveRun = kNoRun;
    }
    // A receive thread still running drops whatever the earlier run's SDK session reports from now on.
    mWake.notify_all();
    post(kDeviceUpdateFailNotification,
         {{QLatin1String(kCodeKey), code}, {QLatin1String(kTextKey), text}, {QLatin1String(kCauseKey), QString()}});
}

bool MarloHidCoreHelper::onReceiveThread() const
{
    return mReceiveThreadId.load() == std::this_thread::get_id();
}

void MarloHidCoreHelper::stopUpgrade()
{
    mSdk->clearResource(handle());
    mSdk->stopDataTransfer(handle());
    mSdk->close();
}

void MarloHidCoreHelper::shutdown()
{
    const bool hadThread = mReceiveThread.joinable();
    stopReceiveThread();
    if (hadThread) mSdk->close();
}

void MarloHidCoreHelper::stopReceiveThread()
{
    if (!mReceiveThread.joinable()) return;
    qCInfo(lcBridge) << ", step = StopReceive_thread";
    {
        // Cleared under the lock, so the thread cannot miss the wake between its check and its wait.
        std::lock_guard<std::mutex> guard(mLock);
        mIsRunning = false;
        mDeferred.clear();
    }
    mWake.notify_all();
    if (onReceiveThread()) {
        // Asked by an observer on the thread itself, which cannot join itself: it ends once the record in hand has
        // been acted on, and the next start or shutdown from another thread joins it.
        qCInfo(lcBridge) << "the receive thread ends after the record in hand";
        return;
    }
    mReceiveThread.join();
    mReceiveThreadId = std::thread::id();
}

void MarloHidCoreHelper::mainUpdateResult(BaseMessage result)
{
    std::lock_guard<std::mutex> guard(gReceiverLock);
    if (gReceiver != nullptr) gReceiver->enqueue(result);
}

void MarloHidCoreHelper::callbackMarloLog(unsigned int /*level*/, const char* text)
{
    if (text != nullptr) qCInfo(lcBridge, "%s", text);
}

void MarloHidCoreHelper::enqueue(const BaseMessage& result)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mMsgQueue.push_back(result);
    }
    mWake.notify_all();
}

bool MarloHidCoreHelper::isIdle()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mMsgQueue.empty() && !mActing;
}

std::thread::id MarloHidCoreHelper::receiveThreadId()
{
    return mReceiveThreadId.load();
}

void MarloHidCoreHelper::callbackMarloResult()
{
    Run run;
    for (;;) {
        BaseMessage result;
        bool live = false;
        {
            std::unique_lock<std::mutex> lock(mLock);
            mActing = false;
            // While an attempt is opening its chip, records wait for the run that will serve them.
            mWake.wait(lock, [this] { return !mIsRunning || (!mMsgQueue.empty() && mLiveRun != kRunStarting); });
            if (!mIsRunning) return;
            result = mMsgQueue.front();
            mMsgQueue.pop_front();
            mActing = true;
            if (run.id != mLiveRun) run = Run{mLiveRun};
            live = run.id != kNoRun;
        }
        // A record of no live run (the SDK session of an attempt that has ended) is dropped.
        if (live) actOn(result, run);
        runDeferred();
    }
}

void MarloHidCoreHelper::runDeferred()
{
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (mDeferred.empty()) return;
            call = std::move(mDeferred.front());
            mDeferred.pop_front();
        }
        call();
    }
}

bool MarloHidCoreHelper::isLive(const Run& run)
{
    std::lock_guard<std::mutex> guard(mLock);
    return run.id == mLiveRun;
}

void MarloHidCoreHelper::postFor(const Run& run, const char* name, const QVariantMap& userInfo)
{
    // An action that outlasted its run (a flat call that returned after the next attempt began) tells nobody.
    if (isLive(run)) post(name, userInfo);
}

void MarloHidCoreHelper::actOn(const BaseMessage& result, Run& run)
{
    const std::string text = recordText(result);
    const auto fail = [&](const char* cause) {
        postFail(static_cast<int>(result.code), QString::fromStdString(text), cause, run);
    };
    switch (result.status) {
        case chipsdk::STATUS_SUCCESS:
            qCInfo(lcBridge) << "initialize finish";
            if (mIsConnected) {
                qCInfo(lcBridge) << "device connected!";
            } else {
                qCInfo(lcBridge) << "closeZozevaVEV in receiveMsg!";
                mSdk->close();
                qCInfo(lcBridge) << "device connect failed!";
            }
            // The version record (kCodeFotaInfo) is no success of its own: every run reports one at its start, and the
            // one after a good commit follows "Commit ok", which has posted the success already.
            break;
        case chipsdk::STATUS_DFU_SUCCESS:
            if (result.code == kCodeCommitOk && !run.ended) {
                run.ended = true;
                postFor(run, kDeviceUpdateSuccessNotification);
                qCInfo(lcBridge) << "update success!";
            }
            break;
        case chipsdk::STATUS_TIMEOUT:
        case chipsdk::STATUS_FAIL:
            if (result.code == kCodeProductCategory) {
                qCWarning(lcBridge, "close SDK:%s", text.c_str());
                mSdk->close();
            } else {
                qCWarning(lcBridge) << "update failed:" << result.code << text.c_str();
            }
            // A time-out after the chip answered with a failed status is its refusal, not its silence:
            // the SDK's text names the error of the command that ended it.
            fail(result.status == chipsdk::STATUS_TIMEOUT && text.find("ERROR_STATUS") == std::string::npos
                     ? kCauseTimeout
                     : kCauseRefused);
            break;
        case chipsdk::STATUS_CANCEL:
            qCInfo(lcBridge) << "cancel Transfer";
            // Our own stop ends with a cancel record too: answering that one again would cancel for ever.
            if (!run.stopRequested) {
                run.stopRequested = true;
                mSdk->stopDataTransfer(handle());
            }
            fail(kCauseRefused);
            break;
        case chipsdk::STATUS_REBOOT:
            run.rebootPosted = true;
            postFor(run, kDeviceRebootNotification);
            mSdk->applyNewFirmware(handle(), kBatteryThreshold);
            break;
        case chipsdk::STATUS_CONNECT:
            // The chip is back after its restart: from now on a read error is a fault again.
            if (run.rebootPosted) run.reconnected = true;
            break;
        case chipsdk::STATUS_DISCONNECT:
            qCInfo(lcBridge) << "disconnect - stop Transfer";
            // After "deviceReboot" the device is expected to go away and come back; before it the run is lost.
            if (!run.rebootPosted) fail(kCauseRemoved);
            break;
        case chipsdk::STATUS_NOTIFY:
            if (result.code == kCodeProgress) {
                postFor(run, kUpdateBTProgressNotification, {{QLatin1String(kProgressKey), leadingInteger(text)}});
            } else if (result.code == kCodeHostError) {
                if (run.rebootPosted && !run.reconnected) {
                    // The chip restarts on its commit and its HID handle drops under the host's read: the loss the
                    // reconnection is for. The SDK stays open for it; its own limits end a chip that never returns.
                    qCInfo(lcBridge, "%d: read error while the chip restarts (%s): waiting for it to come back",
                           static_cast<int>(result.code), text.c_str());
                    break;
                }
                mSdk->close();
                qCWarning(lcBridge, "%d: read write error", static_cast<int>(result.code));
                fail(kCauseRemoved);
            }
            break;
        default:
            break;
    }
}

void MarloHidCoreHelper::postFail(int code, const QString& text, const char* cause, Run& run)
{
    if (run.ended) return;
    run.ended = true;
    postFor(run, kDeviceUpdateFailNotification,
            {{QLatin1String(kCodeKey), code},
             {QLatin1String(kTextKey), text},
             {QLatin1String(kCauseKey), QString::fromLatin1(cause)}});
}
