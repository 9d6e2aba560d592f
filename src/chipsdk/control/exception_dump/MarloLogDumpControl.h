#pragma once

#include "chipsdk/base/DumpRegionInfo.h"
#include "chipsdk/engine/MarloCommonControl.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace chipsdk {

class LogDumpData;

// Reads a chip's crash dumps (mini dumps, type 1, and exception logs, type 0) out of its flash into files, and sends
// the chip the command that writes its crash information.
//
// A dump runs in three stages on the task queue: the region numbers of each dump type, the flash span of each
// region, then one read per 256-byte page. A writer thread takes the pages as they arrive and appends them to one
// file per (type, region) in the dump folder: "MiniDump<index>_<stamp>.minidumpraw" and
// "ExceptionLog_<index>_<stamp>.minilog", one local-time stamp ("%y%m%d_%H%M%S") per dump, reporting "written/total"
// (10017, STATUS_NOTIFY) after every page.
//
// Every dump call ends with one completing record: "START_LOG_DUMP" with STATUS_SUCCESS once the last page is
// written (at once when no region has pages), with STATUS_FAIL when the dump cannot go on (no dump folder, a file
// that cannot be opened, no region the chip answered usably, a page that never comes); a stage the engine gives
// up on ends the call with the engine's own failure record. The trigger call ends with "TRIGGER_LOG_DUMP" when its
// command is answered. Files go only into the folder set with setDumpFolder and are opened without following a
// symbolic link: an existing regular file of that name is replaced, anything else there fails the dump.
//
// Threads: execApi on the thread the device's API scheduler starts a call on; the region and span stages and
// ReadFlash on the host's receive thread; the writer on its own thread (one per control, while a dump is read). The
// writer's state is set up before it starts and then used by it alone; the running flag and the call's flag are
// atomic; the writer thread object and its stop source are guarded by a leaf mutex. Nothing joins the writer under
// the control's lock (its progress reports take that lock).
class MarloLogDumpControl final : public MarloCommonControl {
public:
    static constexpr const char* kLockerKey = "LogDumpControlKey";
    static constexpr uint32_t kCodeProgress = 10017;
    static constexpr const char* kStartText = "START_LOG_DUMP";
    static constexpr const char* kTriggerText = "TRIGGER_LOG_DUMP";
    static constexpr uint8_t kMiniDump = 1;
    static constexpr uint8_t kExceptionLog = 0;

    // The folder every control writes its dump files into (process-wide; empty until set: a dump then fails).
    static void setDumpFolder(const std::filesystem::path& folder);
    static std::filesystem::path dumpFolder();

    MarloLogDumpControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloLogDumpControl() override;

    bool isNotifyFromDevice(std::vector<uint8_t>&) override { return false; }
    // Runs the dump (72) and the trigger (73); any other call is logged and left alone (false, nothing reported).
    bool execApi(ApiObject api) override;
    // Also stops a dump in progress: the engine gave up on one of its stages and reports that itself.
    void clearResource() override;

    void DoStartDump(ApiObject api);
    void DoTriggerLogDump(ApiObject api);
    // Queues the page reads of every region with pages, then starts the writer (the span stage's callback).
    void ReadFlash();
    static std::string GetTimestamp();

    bool isRunning() const { return mRunning.load(); }

protected:
    void onTaskFinished(const std::shared_ptr<MarloBaseTask>& task) override;

private:
    // The writer's body.
    void LogToFile(std::stop_token stop, std::shared_ptr<LogDumpData> data);
    // Stops the writer and waits for it to end (never under the control's lock).
    void stopWriter();
    // Ends the running dump call once: drops what is left of its stages and reports `status`.
    void endDump(StatusCode status, const std::string& reason);
    std::shared_ptr<LogDumpData> dumpData() const;

    // The writer's own state: set up before it starts, then its alone.
    class DumpFile;
    std::unique_ptr<DumpFile> mMiniDumpFile;
    std::unique_ptr<DumpFile> mExceptionLogFile;
    std::string mTimestamp;
    std::filesystem::path mFolder;
    std::deque<DumpRegionInfo> mEntries; // the spans still to write, in read order
    uint32_t mTotal = 0;
    uint32_t mWritten = 0;
    uint32_t mEntryWritten = 0;

    std::atomic<bool> mRunning{false};           // the writer is meant to run
    std::atomic<bool> mCallRunning{false};       // a dump call waits for its completing record
    std::shared_ptr<MarloBaseTask> mRegionTask;  // the running dump's first stage (control lock)
    std::shared_ptr<MarloBaseTask> mTriggerTask; // the running trigger (control lock)
    std::mutex mWriterLock;
    std::thread mWriter;          // guarded by mWriterLock
    std::stop_source mWriterStop; // guarded by mWriterLock
};

} // namespace chipsdk
