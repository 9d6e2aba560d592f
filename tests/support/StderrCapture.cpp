#include "support/StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    char name[] = "/tmp/kestrova-stderr-XXXXXX";
    captureFd_ = mkstemp(name);
    if (captureFd_ < 0) {
        return;
    }
    unlink(name);
    savedFd_ = dup(2);
    dup2(captureFd_, 2);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    if (savedFd_ >= 0) {
        dup2(savedFd_, 2);
        close(savedFd_);
    }
    if (captureFd_ >= 0) {
        close(captureFd_);
    }
}

std::string StderrCapture::text() const
{
    std::fflush(stderr);
    std::string result;
    if (captureFd_ < 0) {
        return result;
    }
    char buffer[4096];
    off_t offset = 0;
    for (;;) {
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
