/*
 * Makes the system calls on a device node and folds errno into the return value, so callers learn
 * the cause of a failure from the negative result alone.
 */
#include "platform/uvc/V4l2Io.h"

#include <QFile>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

int SystemV4l2Io::open(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(encoded.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? -errno : fd;
}

int SystemV4l2Io::ioctl(int fd, unsigned long request, void* argument)
{
    int result = -1;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -errno : result;
}

void SystemV4l2Io::close(int fd)
{
    // Not repeated on EINTR: Linux has released the descriptor by then, and its number may already
    // belong to another open file.
    if (fd >= 0) {
        ::close(fd);
    }
}

} // namespace platform
