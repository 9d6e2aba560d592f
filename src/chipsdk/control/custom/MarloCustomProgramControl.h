#pragma once

#include "chipsdk/engine/MarloCommonControl.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace chipsdk {

// Writes a raw image into a custom flash partition and makes it the MCU's firmware: erase and program every page
// (CustomProgramTask), check it by SHA-256 (CheckMcuIntegrityTask), commit (McuFwCommitTask, "Commit Ok"), then
// poll the MCU update's state: first 5 s after the commit, then 8 s after each answer, at most 20 polls. Every run
// ends with one of "Check Integrity fail" (20001), "MCU Update OK" (20003), "REBOOT_FAIL" (20002, STATUS_FAIL) or
// the engine's failure record of a command; a run that cannot start (no file, address 0, a file that cannot be
// read) ends at once with a failure record (20004).
//
// Each run starts afresh: the poll count and the finished flag are cleared, and a state 0 answered by the last
// allowed poll still counts as finished.
//
// Threads: programCustomPartition on the caller's thread; the callbacks on the host's receive thread; the polls on
// the poll timer's thread (no wait blocks the receive thread).
class MarloCustomProgramControl final : public MarloCommonControl {
public:
    static constexpr uint32_t kCodeMcuUpdateOk = 20003;
    static constexpr uint32_t kCodeNotStarted = 20004;
    static constexpr uint32_t kCodeStateFail = 20002;
    static constexpr uint32_t kCodePoll = 10007;
    static constexpr int kFirstPollMs = 5000;
    static constexpr int kAfterStatePauseMs = 3000;

    MarloCustomProgramControl(int handle, std::shared_ptr<AbstractHost> host, IApiScheduleListener* listener);
    ~MarloCustomProgramControl() override;

    void programCustomPartition(const char* binFilePath, uint32_t partitionAddress, uint8_t storageType,
                                uint8_t recipient);

    bool isNotifyFromDevice(std::vector<uint8_t>&) override { return false; }
    void notifyAppListenerProgress(AgentClientEnum side, std::shared_ptr<MarloBaseTask> task, unsigned int done,
                                   unsigned int total) override;

    // The integrity callback: queues the commit.
    void startCommit();
    // After the commit and after each state answer: one poll (or the end).
    void checkMcuStateTask();
    void runCheckMcuState();
    void checkMcuState(uint8_t state);

    bool isMcuUpdateDone() const { return mIsMcuUpdateDone; }

private:
    // Runs checkMcuStateTask `delayMs` from now, on the poll timer's thread.
    void schedulePoll(int delayMs);
    void report(uint32_t code, StatusCode status, const std::string& text);

    std::atomic<int32_t> mCheckCountLimit{20};
    std::atomic<bool> mIsMcuUpdateDone{false};
    std::unique_ptr<TimerThread> mPollTimer; // guarded by the control's lock
    uint64_t mPollGeneration = 0;            // guarded by the control's lock
};

} // namespace chipsdk
