/*
 * Sends a descriptor's output to a temporary file by swapping the descriptor itself, so raw
 * write() calls are caught as well as stdio, and the destructor swaps it back.
 */
#include "support/StderrCapture.h"

#include "platform/core/PlatformLog.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

FileDescriptorCapture::FileDescriptorCapture(int fd) : fd_(fd)
{
    // Output still buffered from before belongs to the old target.
    flush();
    char name[] = "/tmp/kestrova-capture-XXXXXX";
    captureFd_ = mkstemp(name);
    if (captureFd_ < 0) {
        return;
    }
    // The nameless file lives on until its last descriptor is closed.
    unlink(name);
    savedFd_ = dup(fd_);
    dup2(captureFd_, fd_);
}

FileDescriptorCapture::~FileDescriptorCapture()
{
    flush();
    if (savedFd_ >= 0) {
        dup2(savedFd_, fd_);
        close(savedFd_);
    }
    if (captureFd_ >= 0) {
        close(captureFd_);
    }
}

void FileDescriptorCapture::flush() const
{
    // The logger echoes from its own thread: what was logged so far is on the descriptor after this.
    platform::flushPlatformLog();
    std::fflush(fd_ == 1 ? stdout : stderr);
}

std::string FileDescriptorCapture::text() const
{
    flush();
    std::string result;
    if (captureFd_ < 0) {
        return result;
    }
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
        // captureFd_ and fd_ share one file offset; pread() leaves it alone, so later output still
        // lands at the end.
        const ssize_t count = pread(captureFd_, buffer, sizeof buffer, offset);
        if (count <= 0) {
            break;
        }
        result.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
    return result;
}

} // namespace testsupport
