/*
 * Plays the camera's end of a serial file transfer on a pseudo-terminal. One reader thread turns
 * the bytes from the master into frames, hands each payload to handle(), which keeps the files and
 * may reply through answer(), and then lets chatter() speak. A broken protocol rule is noted in
 * errors_ and does not stop the transfer, so a test can look at everything that came in. The
 * setters and accessors share mutex_ with the reader thread. answer(), chatter() and hangUp() lock
 * it themselves, so they must be called with it released.
 */
#include "support/sim/conference/SimEcpPort.h"

#include "devices/conference/VXKJ1Crc.h"
#include "devices/report/ByteOrder.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace ecp = conference::ecp;

namespace {

const std::uint8_t* bytesOf(const QByteArray& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

} // namespace

// When no pseudo-terminal can be had, path_ stays empty, no thread starts, and the failure shows
// in errors().
SimEcpPort::SimEcpPort(ecp::Crc8Kind crc) : crc_(crc)
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave cannot be opened until the master has been through grantpt() and unlockpt().
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        errors_ << QStringLiteral("no pseudo-terminal");
        return;
    }
    path_ = QString::fromLocal8Bit(::ptsname(master_));
    // Held open so that the master does not see a hang-up between the host's opens, and raw from
    // the start so that nothing is echoed back before the host sets its own mode.
    heldSlave_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (heldSlave_ >= 0 && ::tcgetattr(heldSlave_, &settings) == 0) {
        ::cfmakeraw(&settings);
        (void)::tcsetattr(heldSlave_, TCSANOW, &settings);
    }
    // The reader waits in poll() without a timeout, and this pipe is what ends that wait. Without
    // the pipe the destructor could not stop the thread, so none is started.
    if (::pipe2(wake_, O_CLOEXEC) != 0) return;
    // The thread starts last, once the descriptors are set. It must start in the body and not in
    // an initialiser, because reader_ is declared before mutex_ and the state the thread uses.
    reader_ = std::thread([this] { readLoop(); });
}

// The order matters: wake the reader, join it, then close. Closing first would leave the thread
// polling descriptors that are gone or already reused.
SimEcpPort::~SimEcpPort()
{
    if (reader_.joinable()) {
        const char stop = 0;
        (void)::write(wake_[1], &stop, 1);
        reader_.join();
    }
    for (int fd : {master_, heldSlave_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

// Runs on the reader thread until the wake pipe speaks, the master reads end of file, or poll() or
// read() fails for good.
void SimEcpPort::readLoop()
{
    char buffer[4096];
    for (;;) {
        // After hangUp() master_ is -1, which poll() ignores, so the thread then sleeps until the
        // destructor writes to the pipe.
        pollfd fds[2] = {{.fd = master_, .events = POLLIN, .revents = 0},
                         {.fd = wake_[0], .events = POLLIN, .revents = 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the master, so a stop wins even while the host's data is waiting.
        if (fds[1].revents) return;
        {
            std::lock_guard lock(mutex_);
            if (hungUp_) return;
        }
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            // Linux reports EIO on a master whose slave ends are all closed. That is retried like
            // an interrupted call, because the host may open the port again.
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) continue;
            return;
        }
        for (const auto& frame : assembler_.feed(QByteArrayView(buffer, n))) {
            if (frame.type != ecp::kFileFrameType) {
                std::lock_guard lock(mutex_);
                errors_ << QStringLiteral("frame of type %1").arg(frame.type);
                continue;
            }
            // The reply goes out before the chatter, and handle() has released the mutex by the
            // time chatter() takes it.
            handle(frame.payload);
            chatter();
        }
    }
}

void SimEcpPort::handle(const QByteArray& payload)
{
    const auto command = static_cast<ecp::FileCommand>(ecp::commandOf(payload).value_or(0));
    // The last byte is the checksum of everything before it. The lambda writes errors_, so it is
    // called with the mutex held.
    auto checkCrc8 = [&](const char* what) {
        if (payload.size() < 2 ||
            ecp::crc8(crc_, payload.left(payload.size() - 1)) != static_cast<std::uint8_t>(payload.back()))
            errors_ << QStringLiteral("%1: CRC-8 differs").arg(QString::fromLatin1(what));
    };
    // A unique_lock, because the branches that reply or hang up must release it first: answer()
    // and hangUp() lock the same non-recursive mutex.
    std::unique_lock lock(mutex_);
    switch (command) {
        case ecp::FileCommand::Request:
            checkCrc8("request");
            ++requests_;
            // The request is counted before the comparison: with ignoreRequests_ at 2, requests 1
            // and 2 get no reply and the third does.
            if (requests_ <= ignoreRequests_) return;
            lock.unlock();
            answer(3);
            return;
        case ecp::FileCommand::Info: {
            checkCrc8("info");
            const int counted = report::readBe16(payload, 1).value_or(0);
            // The count at bytes 1 and 2 leaves out the command byte, itself and the CRC-8. A
            // 5-byte name makes a payload of 8 + 5 + 1 = 14 bytes, so the count must be 10.
            if (payload.size() != counted + 4 || payload.size() < 9 || payload[7] != 0x05)
                errors_ << QStringLiteral("info: fields do not add up");
            ReceivedFile file;
            file.length = report::readBe32(payload, 3).value_or(0);
            file.name = QString::fromUtf8(payload.mid(8, payload.size() - 9));
            // Stored even when the fields were wrong, so that the data packages that follow have a
            // file to go to.
            files_.push_back(std::move(file));
            return;
        }
        case ecp::FileCommand::Data: {
            if (files_.empty()) {
                errors_ << QStringLiteral("data before any announcement");
                return;
            }
            ReceivedFile& file = files_.back();
            const int size = report::readBe16(payload, 1).value_or(0);
            const int number = report::readBe16(payload, 3).value_or(0);
            // The expected number comes from the packages already kept for this file. If the host
            // sends number 2 twice, the second is reported as "package 3 numbered 2".
            const int index = static_cast<int>(file.packageSizes.size()) + 1;
            // Around the data stand one command byte, two bytes each of size and number, and two
            // of CRC-16: 512 data bytes make a payload of 519.
            if (payload.size() != size + 7) errors_ << QStringLiteral("package %1: length differs").arg(index);
            const std::uint16_t crc = calc_rcr16(bytesOf(payload), static_cast<std::uint16_t>(payload.size() - 2));
            if (report::readBe16(payload, static_cast<int>(payload.size() - 2)).value_or(0) != crc)
                errors_ << QStringLiteral("package %1: CRC-16 differs").arg(index);
            if (number != index) errors_ << QStringLiteral("package %1 numbered %2").arg(index).arg(number);
            // Kept whether or not the checks passed, so one bad package does not shift the
            // expected numbers of those after it.
            file.bytes += payload.mid(5, size);
            file.packageSizes.push_back(size);
            dataBytes_ += static_cast<std::uint32_t>(std::max(size, 0));
            // dataBytes_ runs on over all files, and struck_ lets the fault strike once. With
            // faultAfter_ at 1000 and packages of 512 bytes it strikes at the second one, at 1024.
            // Silent and Garbage only set the flag here; since data packages get no reply, they
            // show at the next request or finish.
            if (fault_ != Fault::None && !struck_ && dataBytes_ >= faultAfter_) {
                struck_ = true;
                if (fault_ == Fault::HangUp) {
                    lock.unlock();
                    hangUp();
                    return;
                }
            }
            // index starts again at 1 with each announced file, so this counts packages of the
            // current file. The default of -1 never matches.
            if (hangUpAfter_ == index) {
                lock.unlock();
                hangUp();
            }
            return;
        }
        case ecp::FileCommand::Finish: {
            checkCrc8("finish");
            if (files_.empty() || static_cast<std::uint32_t>(files_.back().bytes.size()) != files_.back().length)
                errors_ << QStringLiteral("finish before the whole file");
            // Set even when bytes are lacking; the shortfall shows in errors() alone.
            if (!files_.empty()) files_.back().finished = true;
            const std::uint8_t reply = finishAnswer_;
            lock.unlock();
            if (reply != 0) answer(reply);
            return;
        }
        default:
            errors_ << QStringLiteral("unexpected command %1").arg(static_cast<int>(command));
    }
}

// Sends one frame whose command sits in the high half of its byte, so 3 goes out as 0x30. The
// script is copied under the lock and the write comes after its release, so a full terminal buffer
// does not hold up the accessors.
void SimEcpPort::answer(std::uint8_t command)
{
    QByteArray noise;
    bool split = false;
    bool garbage = false;
    {
        std::lock_guard lock(mutex_);
        if (struck_ && fault_ == Fault::Silent) return;
        garbage = struck_ && fault_ == Fault::Garbage;
        noise = noise_;
        split = split_;
    }
    // Nonsense: bytes that form no frame, then a frame of a command that answers nothing.
    const QByteArray frame = garbage ? QByteArray("\x13\x37\xC4\x5A\x00\xFE", 6) + ecp::frame(report::byte(0x0D << 4))
                                     : ecp::frame(report::byte(command << 4));
    const QByteArray out = noise + frame;
    // The cut is taken over noise and frame together, so it may fall within the noise. Unsplit,
    // the second piece is empty and is skipped below.
    const qsizetype cut = split ? out.size() / 2 : out.size();
    for (const QByteArray& piece : {out.left(cut), out.mid(cut)}) {
        if (piece.isEmpty()) continue;
        if (::write(master_, piece.constData(), static_cast<size_t>(piece.size())) != piece.size()) {
            std::lock_guard lock(mutex_);
            errors_ << QStringLiteral("answer not written");
        }
    }
}

void SimEcpPort::chatter()
{
    static constexpr std::uint8_t kIdle[] = {0, 2, 9, 10, 11, 12, 13, 14, 15};
    std::lock_guard lock(mutex_);
    QByteArray out;
    for (int i = 0; i < chatterFrames_; ++i) {
        // chatterSent_ carries the turn from call to call: at 4 frames a call, the first sends 0,
        // 2, 9, 10, the next 11 to 14, and the third 15, 0, 2, 9.
        const std::uint8_t command = kIdle[chatterSent_++ % std::size(kIdle)];
        out += ecp::frame(report::byte(command << 4));
    }
    // The frame just handled may have made the camera hang up, which leaves no master to write to.
    if (out.isEmpty() || master_ < 0) return;
    if (::write(master_, out.constData(), static_cast<size_t>(out.size())) != out.size())
        errors_ << QStringLiteral("chatter not written");
}

// Called from handle() on the reader thread, so no poll() or read() is using the master while it
// is closed.
void SimEcpPort::hangUp()
{
    std::lock_guard lock(mutex_);
    hungUp_ = true;
    // Closing every end of the camera's side: the host's reads end, its writes fail.
    if (heldSlave_ >= 0) ::close(heldSlave_);
    // The -1 keeps the destructor from closing the number again, which by then may belong to
    // another descriptor.
    heldSlave_ = -1;
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

// Arms the fault anew, even after an earlier one struck. The bytes already received still count: a
// limit of 100 set after 500 bytes strikes at the next data package.
void SimEcpPort::faultAfterBytes(std::uint32_t bytes, Fault fault)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultAfter_ = bytes;
    struck_ = false;
}
std::pair<SimEcpPort::Fault, std::uint32_t> SimEcpPort::pendingFault() const
{
    std::lock_guard lock(mutex_);
    return struck_ ? std::pair{Fault::None, 0U} : std::pair{fault_, faultAfter_};
}
bool SimEcpPort::struck() const
{
    std::lock_guard lock(mutex_);
    return struck_;
}
bool SimEcpPort::hungUp() const
{
    std::lock_guard lock(mutex_);
    return hungUp_;
}
// Compared with the running total of requests, so a count of 2 set after three requests changes
// nothing.
void SimEcpPort::ignoreRequests(int count)
{
    std::lock_guard lock(mutex_);
    ignoreRequests_ = count;
}
void SimEcpPort::answerFinishWith(std::uint8_t command)
{
    std::lock_guard lock(mutex_);
    finishAnswer_ = command;
}
void SimEcpPort::sendBeforeAnswers(QByteArray noise)
{
    std::lock_guard lock(mutex_);
    noise_ = std::move(noise);
}
void SimEcpPort::splitAnswers(bool split)
{
    std::lock_guard lock(mutex_);
    split_ = split;
}
void SimEcpPort::hangUpAfterPackages(int count)
{
    std::lock_guard lock(mutex_);
    hangUpAfter_ = count;
}
void SimEcpPort::chatterAfterEveryFrame(int frames)
{
    std::lock_guard lock(mutex_);
    chatterFrames_ = frames;
}
int SimEcpPort::chatterSent() const
{
    std::lock_guard lock(mutex_);
    return chatterSent_;
}
int SimEcpPort::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}
// Returns a copy, so the caller can walk it while the reader thread goes on adding to the files.
std::vector<SimEcpPort::ReceivedFile> SimEcpPort::files() const
{
    std::lock_guard lock(mutex_);
    return files_;
}
QString SimEcpPort::announcedName() const
{
    std::lock_guard lock(mutex_);
    return files_.empty() ? QString() : files_.back().name;
}
std::uint32_t SimEcpPort::announcedLength() const
{
    std::lock_guard lock(mutex_);
    return files_.empty() ? 0 : files_.back().length;
}
QByteArray SimEcpPort::file() const
{
    std::lock_guard lock(mutex_);
    return files_.empty() ? QByteArray() : files_.back().bytes;
}
std::vector<int> SimEcpPort::packageSizes() const
{
    std::lock_guard lock(mutex_);
    return files_.empty() ? std::vector<int>() : files_.back().packageSizes;
}
// Speaks of the last announced file alone, so a new announcement turns it false again.
bool SimEcpPort::finished() const
{
    std::lock_guard lock(mutex_);
    return !files_.empty() && files_.back().finished;
}
QStringList SimEcpPort::errors() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

} // namespace sim
