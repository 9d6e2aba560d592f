#include "chipsdk/control/exception_dump/MarloLogDumpControl.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/records/exception_dump/LogDumpData.h"
#include "chipsdk/records/exception_dump/LogDumpDataMap.h"
#include "chipsdk/task/exception_dump/GetDumpAddressTask.h"
#include "chipsdk/task/exception_dump/GetDumpRegionTask.h"
#include "chipsdk/task/exception_dump/ReadDumpDataTask.h"
#include "chipsdk/task/exception_dump/TriggerLogDumpTask.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

namespace chipsdk {

namespace {

constexpr std::size_t kPageBytes = LogDumpData::kPageLength;
constexpr std::size_t kTypeAt = kPageBytes;
constexpr std::size_t kIndexAt = kPageBytes + 1;

struct FolderSetting {
    std::mutex lock;
    std::filesystem::path folder;
};

FolderSetting& folderSetting()
{
    static FolderSetting setting;
    return setting;
}

std::string fileName(uint8_t dumpType, uint8_t index, const std::string& stamp)
{
    if (dumpType == MarloLogDumpControl::kMiniDump)
        return "MiniDump" + std::to_string(index) + "_" + stamp + ".minidumpraw";
    return "ExceptionLog_" + std::to_string(index) + "_" + stamp + ".minilog";
}

} // namespace

// One dump file: created, or an existing regular file of that name emptied; never reached through a symbolic link
// and never anything but a regular file (a FIFO would block the writer, a device file is not ours to write).
class MarloLogDumpControl::DumpFile {
public:
    ~DumpFile() { close(); }

    bool isOpen() const { return mDescriptor >= 0; }
    bool open(const std::filesystem::path& path)
    {
        close();
        const int descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (descriptor < 0) return false;
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            return false;
        }
        mDescriptor = descriptor;
        return true;
    }
    bool write(const uint8_t* bytes, std::size_t length)
    {
        while (length > 0) {
            const ssize_t written = ::write(mDescriptor, bytes, length);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes += written;
            length -= static_cast<std::size_t>(written);
        }
        return true;
    }
    void close()
    {
        if (mDescriptor >= 0) ::close(mDescriptor);
        mDescriptor = -1;
    }

private:
    int mDescriptor = -1;
};

void MarloLogDumpControl::setDumpFolder(const std::filesystem::path& folder)
{
    FolderSetting& setting = folderSetting();
    std::lock_guard<std::mutex> guard(setting.lock);
    setting.folder = folder;
}

std::filesystem::path MarloLogDumpControl::dumpFolder()
{
    FolderSetting& setting = folderSetting();
    std::lock_guard<std::mutex> guard(setting.lock);
    return setting.folder;
}

MarloLogDumpControl::MarloLogDumpControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener)
    : MarloCommonControl(handle, std::move(host), listener),
      mMiniDumpFile(std::make_unique<DumpFile>()),
      mExceptionLogFile(std::make_unique<DumpFile>())
{
    mTag = ByteUtility::HandleTag("MarloLogDumpControl", handle);
    mLockerKey = kLockerKey;
}

MarloLogDumpControl::~MarloLogDumpControl()
{
    mRunning.store(false);
    stopWriter();
}

bool MarloLogDumpControl::execApi(ApiObject api)
{
    switch (api.api) {
        case MarloApi::START_LOG_DUMP:
            DoStartDump(std::move(api));
            return true;
        case MarloApi::TRIGGER_LOG_DUMP:
            DoTriggerLogDump(std::move(api));
            return true;
        default:
            MarloLogger::getInstance().log(mHandle, 2, "tag = " + tag() + ", step = unknown Api");
            return false;
    }
}

std::shared_ptr<LogDumpData> MarloLogDumpControl::dumpData() const
{
    return LogDumpDataMap::getInstance()->GetLogDumpData(handle());
}

std::string MarloLogDumpControl::GetTimestamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%y%m%d_%H%M%S", &parts);
    return text;
}

void MarloLogDumpControl::stopWriter()
{
    std::thread writer;
    {
        std::lock_guard<std::mutex> guard(mWriterLock);
        mWriterStop.request_stop();
        writer = std::move(mWriter);
    }
    mRunning.store(false);
    if (!writer.joinable()) return;
    // The writer's own completing record may start the next dump on the writer itself; it returns right after.
    if (writer.get_id() == std::this_thread::get_id())
        writer.detach();
    else
        writer.join();
}

void MarloLogDumpControl::DoStartDump(ApiObject)
{
    MarloLogger::getInstance().log(mHandle, 2, "tag = " + tag() + ", step = DoStartDump");
    // The earlier dump's writer ends (and closes its file) before its lists go.
    stopWriter();
    ControlLock lock(*this);
    // Page reads an interrupted dump left in the queue would land in this dump's files.
    MarloCommonControl::clearResource();
    mMiniDumpFile->close();
    mExceptionLogFile->close();
    mEntries.clear();
    mTotal = 0;
    mWritten = 0;
    mEntryWritten = 0;
    auto data = dumpData();
    if (data) data->clear();
    mTimestamp = GetTimestamp();
    mFolder = dumpFolder();
    mCallRunning.store(true);
    if (!data || mFolder.empty()) {
        endDump(STATUS_FAIL, "no dump folder");
        return;
    }
    mRegionTask = std::make_shared<GetDumpRegionTask>(mHandle);
    auto spans = std::make_shared<GetDumpAddressTask>(mHandle);
    spans->registerReadFlashCallback([this] { ReadFlash(); });
    addTask(mRegionTask);
    addTask(spans);
}

void MarloLogDumpControl::DoTriggerLogDump(ApiObject)
{
    MarloLogger::getInstance().log(mHandle, 2, "tag = " + tag() + ", step = DoTriggerLogDump");
    ControlLock lock(*this);
    mTriggerTask = std::make_shared<TriggerLogDumpTask>(mHandle);
    addTask(mTriggerTask);
}

void MarloLogDumpControl::onTaskFinished(const std::shared_ptr<MarloBaseTask>& task)
{
    if (task && task == mTriggerTask) {
        mTriggerTask.reset();
        updateResult(BaseMessage(BaseMessage::kNoCode, STATUS_SUCCESS, kTriggerText));
        return;
    }
    if (task && task == mRegionTask) {
        mRegionTask.reset();
        // Every range the chip answered was refused: there is nothing the span stage could ask.
        auto data = dumpData();
        if (!data || data->getRegionList().empty()) endDump(STATUS_FAIL, "no usable dump region");
    }
}

void MarloLogDumpControl::ReadFlash()
{
    ControlLock lock(*this);
    if (!mCallRunning.load()) return;
    auto data = dumpData();
    mTotal = 0;
    mWritten = 0;
    mEntryWritten = 0;
    mEntries.clear();
    for (const DumpRegionInfo& entry : data->getAddressList()) {
        if (entry.pageCount <= 0) continue;
        mEntries.push_back(entry);
        mTotal += static_cast<uint32_t>(entry.pageCount);
        for (int32_t page = 0; page < entry.pageCount; ++page) {
            auto read = std::make_shared<ReadDumpDataTask>(mHandle);
            read->mPageAddress = static_cast<uint32_t>(entry.address) + static_cast<uint32_t>(page) * kPageBytes;
            read->mDumpType = static_cast<uint8_t>(entry.dumpType);
            read->mRegion = static_cast<uint8_t>(entry.region);
            addTask(read);
        }
    }
    if (mEntries.empty()) {
        endDump(STATUS_SUCCESS, {});
        return;
    }
    mRunning.store(true);
    std::lock_guard<std::mutex> guard(mWriterLock);
    mWriterStop = std::stop_source();
    mWriter = std::thread(&MarloLogDumpControl::LogToFile, this, mWriterStop.get_token(), std::move(data));
}

void MarloLogDumpControl::LogToFile(std::stop_token stop, std::shared_ptr<LogDumpData> data)
{
    while (mRunning.load() && !stop.stop_requested()) {
        if (mEntries.empty()) {
            mRunning.store(false);
            endDump(STATUS_SUCCESS, {});
            return;
        }
        std::optional<std::vector<uint8_t>> page = data->takePage(LogDumpData::kPageWait, mClock, stop);
        if (stop.stop_requested() || !mRunning.load()) return;
        if (!page) {
            mRunning.store(false);
            endDump(STATUS_FAIL, "a page never came");
            return;
        }
        if (page->size() < LogDumpData::kPageRecordLength) continue;
        const uint8_t dumpType = (*page)[kTypeAt];
        const uint8_t index = (*page)[kIndexAt];
        DumpFile& file = dumpType == kMiniDump ? *mMiniDumpFile : *mExceptionLogFile;
        ++mEntryWritten;
        ++mWritten;
        if (!file.isOpen() && !file.open(mFolder / fileName(dumpType, index, mTimestamp))) {
            mRunning.store(false);
            endDump(STATUS_FAIL, "cannot open " + fileName(dumpType, index, mTimestamp));
            return;
        }
        if (!file.write(page->data(), kPageBytes)) {
            file.close();
            mRunning.store(false);
            endDump(STATUS_FAIL, "cannot write " + fileName(dumpType, index, mTimestamp));
            return;
        }
        if (mEntryWritten >= static_cast<uint32_t>(mEntries.front().pageCount)) {
            file.close();
            mEntryWritten = 0;
            mEntries.pop_front();
        }
        updateResult(
            BaseMessage(kCodeProgress, STATUS_NOTIFY, std::to_string(mWritten) + "/" + std::to_string(mTotal)));
    }
}

void MarloLogDumpControl::endDump(StatusCode status, const std::string& reason)
{
    if (!mCallRunning.exchange(false)) return;
    ControlLock lock(*this);
    if (status != STATUS_SUCCESS) {
        MarloLogger::getInstance().log(mHandle, 1, "tag = " + tag() + ", warning = " + reason);
        // What is left of the stages would only read pages nobody writes.
        MarloCommonControl::clearResource();
    }
    const std::string text =
        status == STATUS_SUCCESS ? std::string(kStartText) : std::string(kStartText) + " failed: " + reason;
    updateResult(BaseMessage(BaseMessage::kNoCode, status, text));
}

void MarloLogDumpControl::clearResource()
{
    ControlLock lock(*this);
    std::shared_ptr<MarloBaseTask> interrupted = getCurrentTask();
    MarloCommonControl::clearResource();
    if (!mCallRunning.exchange(false)) return;
    // The engine gave up on a stage of the dump. It reports a time-out or a failure itself; a lost link reports
    // only the interrupted task, so that task now counts as reported and its failure ends the call.
    if (interrupted) interrupted->mIsNeedReport = true;
    mRunning.store(false);
    std::lock_guard<std::mutex> guard(mWriterLock);
    mWriterStop.request_stop();
}

} // namespace chipsdk
