#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// A pseudo-terminal pair for serial tests: the host opens path() (the slave) as it would a USB
// serial port; the test or a simulated device works the master side.
//
// Both ends are raw before any byte flows, so nothing is echoed or translated on the way. The
// pair holds a slave descriptor of its own so that the master sees no hang-up between the host's
// opens. closeMaster() is the device going away: the slave's node disappears and the host's
// reads end.
//
// Threads: the master-side calls from one thread at a time.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return master_ >= 0; }
    // The tty the host opens ("/dev/pts/3").
    QString path() const { return path_; }
    int masterDescriptor() const { return master_; }

    // Writes to the host; false when not all of it went.
    bool write(const QByteArray& bytes);
    // What the host wrote: waits up to `waitMs` of real time for the first byte, then takes what
    // is there. Empty when nothing came (or the master is closed).
    QByteArray read(int waitMs);
    // Reads until `count` bytes have come or `waitMs` passed without a byte.
    QByteArray readExactly(int count, int waitMs);
    void closeMaster();

private:
    int master_ = -1;
    int heldSlave_ = -1;
    QString path_;
};

} // namespace sim
