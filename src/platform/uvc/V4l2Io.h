#pragma once

#include <QString>

namespace platform {

// The few system calls the Linux camera transport makes on a V4L2 node, behind one seam so that
// tests can stand in a fake node with its own controls.
//
// Every call returns a negative errno on failure (open() returns the file descriptor on success,
// ioctl() 0 or its positive result).
class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    virtual int open(const QString& path) = 0;
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual void close(int fd) = 0;
};

// The real system calls (open with O_RDWR | O_CLOEXEC | O_NONBLOCK; calls interrupted by a
// signal are repeated).
class SystemV4l2Io final : public V4l2Io {
public:
    int open(const QString& path) override;
    int ioctl(int fd, unsigned long request, void* argument) override;
    void close(int fd) override;
};

} // namespace platform
