#include "ShowcaseIdleClock.h"

#include "platform/core/Clock.h"

#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace showcase {

namespace {

ShowcaseIdleClock* inForce = nullptr;

// Whether the thread's state file in /proc (".../task/<id>/stat") says it is runnable or in an
// uninterruptible wait (a disk write), that is, it has work under way. A thread that ended
// meanwhile has no state to read and no work.
bool threadAtWork(int stateFile)
{
    char line[512];
    const ssize_t length = ::pread(stateFile, line, sizeof line - 1, 0);
    if (length <= 0) {
        return false;
    }
    line[length] = '\0';
    // "<id> (<name>) <state> ...": the name may hold spaces and brackets, so the state follows
    // the last closing bracket.
    const char* nameEnd = std::strrchr(line, ')');
    if (nameEnd == nullptr || nameEnd[1] != ' ') {
        return false;
    }
    return nameEnd[2] == 'R' || nameEnd[2] == 'D';
}

} // namespace

ShowcaseIdleClock::ShowcaseIdleClock(std::shared_ptr<platform::VirtualClock> clock) : clock_(std::move(clock))
{
    inForce = this;
    sinceStep_.start();
    inNestedLoops_.setTimerType(Qt::PreciseTimer);
    inNestedLoops_.setInterval(1);
    QObject::connect(&inNestedLoops_, &QTimer::timeout, &inNestedLoops_, [this] {
        // The waits of spinUntil() run events without a loop of their own (level 0) and step
        // themselves.
        if (QThread::currentThread()->loopLevel() > 0 && mayStep(true)) {
            step();
        }
    });
    inNestedLoops_.start();
}

ShowcaseIdleClock::~ShowcaseIdleClock()
{
    if (inForce == this) {
        inForce = nullptr;
    }
    for (const auto& [thread, file] : threadFiles_) {
        ::close(file);
    }
}

ShowcaseIdleClock* ShowcaseIdleClock::current()
{
    return inForce;
}

bool ShowcaseIdleClock::mayStep(bool mainThreadIdle)
{
    if (mainThreadIdle) {
        constexpr std::int64_t kNanosecondsPerStep = kStepMs * 1'000'000 / kFastestPace;
        const std::int64_t since = sinceStep_.nsecsElapsed();
        if (since < kNanosecondsPerStep) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(kNanosecondsPerStep - since));
        }
        if (otherThreadsBlocked()) {
            return true;
        }
    }
    if (sinceStep_.elapsed() < kBusyHoldMs) {
        return false;
    }
    ++stepsPastBusyThreads_;
    return true;
}

void ShowcaseIdleClock::step()
{
    clock_->advanceMs(kStepMs);
    sinceStep_.restart();
    ++steps_;
}

bool ShowcaseIdleClock::otherThreadsBlocked()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return true; // nothing to look at: the pace bound alone paces the world
    }
    const long self = static_cast<long>(::syscall(SYS_gettid));
    std::map<long, int> files;
    bool blocked = true;
    while (const dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        const long thread = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || thread == self) {
            continue;
        }
        int file = -1;
        if (const auto known = threadFiles_.find(thread); known != threadFiles_.end()) {
            file = known->second;
            threadFiles_.erase(known);
        } else {
            char path[64];
            std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", thread);
            file = ::open(path, O_RDONLY | O_CLOEXEC);
        }
        if (file < 0) {
            continue; // it ended meanwhile
        }
        files.emplace(thread, file);
        if (blocked && threadAtWork(file)) {
            blocked = false;
        }
    }
    ::closedir(tasks);
    // The files of the threads that ended.
    for (const auto& [thread, file] : threadFiles_) {
        ::close(file);
    }
    threadFiles_ = std::move(files);
    return blocked;
}

} // namespace showcase
