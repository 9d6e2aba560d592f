/*
 * Opens a pseudo-terminal pair and moves bytes through its master side, while the host under test
 * opens the slave by path. The constructor sets both ends raw, and the object keeps one slave
 * descriptor open until it is destroyed. A master_ of -1 marks a pair that failed to open or was
 * closed, and reads and writes check for it first.
 */
#include "support/sim/serial/PseudoTerminal.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Turns off echo, line buffering and newline translation, so binary reports pass unchanged; a
// descriptor that is negative or no terminal is skipped.
void makeRaw(int fd)
{
    termios settings{};
    if (fd >= 0 && ::tcgetattr(fd, &settings) == 0) {
        ::cfmakeraw(&settings);
        (void)::tcsetattr(fd, TCSANOW, &settings);
    }
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        closeMaster();
        return;
    }
    // ptsname() may return a static buffer that a later call overwrites, so the name is copied at
    // once.
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    heldSlave_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    makeRaw(heldSlave_);
    makeRaw(master_);
}

PseudoTerminal::~PseudoTerminal()
{
    closeMaster();
    if (heldSlave_ >= 0) {
        ::close(heldSlave_);
    }
}

bool PseudoTerminal::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal interrupted the call before any byte went out, so the same part is tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    // With the master closed the loop never runs: an empty array still gives true, anything else
    // false.
    return done == bytes.size();
}

QByteArray PseudoTerminal::read(int waitMs)
{
    QByteArray bytes;
    if (master_ < 0) {
        return bytes;
    }
    pollfd in{.fd = master_, .events = POLLIN, .revents = 0};
    if (::poll(&in, 1, waitMs) <= 0 || (in.revents & POLLIN) == 0) {
        return bytes;
    }
    char buffer[4096];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count > 0) {
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
    return bytes;
}

// The wait starts anew for each chunk, so the total can exceed waitMs. A chunk is kept whole:
// asking for 4 bytes when 10 are waiting returns all 10.
QByteArray PseudoTerminal::readExactly(int count, int waitMs)
{
    QByteArray bytes;
    while (bytes.size() < count) {
        const QByteArray more = read(waitMs);
        if (more.isEmpty()) {
            break;
        }
        bytes += more;
    }
    return bytes;
}

void PseudoTerminal::closeMaster()
{
    if (master_ >= 0) {
        ::close(master_);
        // Keeps the destructor from closing the descriptor again after a test has already called
        // this.
        master_ = -1;
    }
}

} // namespace sim
