#include "ShowcaseIdleClock.h"

#include "platform/core/Clock.h"

#include <QThread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    sinceStart_.start();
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
    if (threadFolder_ >= 0) {
        ::close(threadFolder_);
    }
}

ShowcaseIdleClock* ShowcaseIdleClock::current()
{
    return inForce;
}

bool ShowcaseIdleClock::mayStep(bool mainThreadIdle)
{
    // The pace bound: real time earns the world kFastestPace times its length, a few steps' worth
    // at most, and each step spends kStepMs of it.
    const std::int64_t now = sinceStart_.nsecsElapsed();
    allowanceNs_ = std::min(kMostStepsAhead * kStepMs * 1'000'000, allowanceNs_ + (now - lastLookNs_) * kFastestPace);
    lastLookNs_ = now;
    if (allowanceNs_ < kStepMs * 1'000'000) {
        return false;
    }
    if (!mainThreadIdle && sinceStep_.elapsed() < kMainThreadBusyHoldMs) {
        return false;
    }
    if (otherThreadsBlocked()) {
        pastBusyThread_ = false;
        return true;
    }
    if (sinceStep_.elapsed() < kBusyHoldMs) {
        return false;
    }
    // Counted when the step is taken: the loop may still run what a thread handed over instead.
    pastBusyThread_ = true;
    return true;
}

void ShowcaseIdleClock::step()
{
    allowanceNs_ -= kStepMs * 1'000'000;
    clock_->advanceMs(kStepMs);
    sinceStep_.restart();
    ++steps_;
    if (pastBusyThread_) {
        ++stepsPastBusyThreads_;
    }
}

bool ShowcaseIdleClock::otherThreadsBlocked()
{
    if (threadFolder_ < 0) {
        threadFolder_ = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (threadFolder_ < 0) {
            return true; // nothing to look at: the pace bound alone paces the world
        }
    }
    if (::lseek(threadFolder_, 0, SEEK_SET) < 0) {
        return true;
    }
    const long self = static_cast<long>(::syscall(SYS_gettid));
    listed_.clear();
    bool blocked = true;
    alignas(8) char entries[4096];
    for (;;) {
        const long length = ::syscall(SYS_getdents64, threadFolder_, entries, sizeof entries);
        if (length <= 0) {
            break;
        }
        for (long offset = 0; offset < length;) {
            // The kernel's directory entry: inode (8 bytes), offset (8), record length (2), type
            // (1), then the name.
            const char* entry = entries + offset;
            unsigned short recordLength = 0;
            std::memcpy(&recordLength, entry + 16, sizeof recordLength);
            offset += recordLength;
            const char* name = entry + 19;
            char* end = nullptr;
            const long thread = std::strtol(name, &end, 10);
            if (end == name || *end != '\0' || thread == self) {
                continue;
            }
            int file = -1;
            const auto known =
                std::find_if(threadFiles_.begin(), threadFiles_.end(),
                             [thread](const std::pair<long, int>& kept) { return kept.first == thread; });
            if (known != threadFiles_.end()) {
                file = known->second;
                known->second = -1; // still there: kept
            } else {
                char path[64];
                std::snprintf(path, sizeof path, "/proc/self/task/%ld/stat", thread);
                file = ::open(path, O_RDONLY | O_CLOEXEC);
            }
            if (file < 0) {
                continue; // it ended meanwhile
            }
            listed_.emplace_back(thread, file);
            if (blocked && threadAtWork(file)) {
                blocked = false;
            }
        }
    }
    // The files of the threads that ended.
    for (const auto& [thread, file] : threadFiles_) {
        if (file >= 0) {
            ::close(file);
        }
    }
    threadFiles_.swap(listed_);
    return blocked;
}

} // namespace showcase
