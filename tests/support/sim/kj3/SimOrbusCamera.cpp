/*
 * Plays the camera end of a framed serial protocol, either on a pseudo-terminal with its own
 * reader thread or behind a simulated port that calls back. Both routes lead to feed, which cuts
 * the byte stream into frames, records requests and protocol errors, and lets handle update the
 * received files and prepare answers. The prepared writes go out through transmit only after feed
 * has released mutex_, because transmit and hangUp take that mutex themselves. The setters script
 * later answers and faults under the same mutex. A hang-up is final: once hungUp_ is set, input is
 * ignored and nothing more is sent.
 */
#include "support/sim/kj3/SimOrbusCamera.h"

#include "support/sim/serial/PseudoTerminal.h"

#include <QCryptographicHash>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sim {

namespace {

// Frames with this function have no subtype and command bytes, so their check byte sits at offset
// 5 instead of 7.
constexpr std::uint8_t kDataStreamFunction = 0x1F;
constexpr std::uint8_t kResultFunction = 9;
constexpr std::uint8_t kResultCommand = 6;

// The cast matters where char is signed: 0xAA would otherwise widen to a negative number and spoil
// the shifts and comparisons. The offset must lie inside the array.
std::uint8_t at(const QByteArray& bytes, qsizetype offset)
{
    return static_cast<std::uint8_t>(bytes.at(offset));
}

// The camera's own reading of the check nibble: every nibble of the covered bytes, the check's
// own nibble left out.
std::uint8_t nibbleCheck(const QByteArray& frame, int lastCoveredByte)
{
    std::uint8_t check = 0;
    // Starts behind the two marker bytes. For the bytes 05 00 1F 00 at offsets 2 to 5, with 5 as
    // the last covered byte, the nibbles give 5 ^ 1 ^ F = B.
    for (int offset = 2; offset < lastCoveredByte; ++offset) {
        check ^= at(frame, offset) >> 4;
        check ^= at(frame, offset) & 0x0F;
    }
    check ^= at(frame, lastCoveredByte) >> 4;
    return check & 0x0F;
}

// XOR of the data bytes, so 12 34 (hex) gives 26, and empty data gives 0. The order of the bytes
// does not affect it.
std::uint8_t dataCheck(const QByteArray& data)
{
    std::uint8_t check = 0;
    for (char byte : data) {
        check ^= static_cast<std::uint8_t>(byte);
    }
    return check;
}

// Low byte first: 300 (0x012C) becomes 2C 01. Only 16 bits are kept, so the length must not exceed
// 65535.
QByteArray lengthBytes(qsizetype length)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(length & 0xFF));
    bytes.append(static_cast<char>((length >> 8) & 0xFF));
    return bytes;
}

// The camera answers from its own address to the host's (0).
QByteArray buildFrame(bool dataStream, std::uint8_t function, std::uint8_t subtype, std::uint8_t command,
                      std::uint8_t packetType, const QByteArray& data)
{
    QByteArray frame("\xAA\xBB", 2);
    // The length counts everything behind the length field, including the two check bytes and the
    // tail. A command frame with one data byte announces 8 and is 12 bytes long in all.
    frame += lengthBytes(data.size() + (dataStream ? 5 : 7));
    frame.append(static_cast<char>(function & 0x1F)); // to address 0
    if (!dataStream) {
        frame.append(static_cast<char>(subtype));
        frame.append(static_cast<char>(command));
    }
    const int checkByte = dataStream ? 5 : 7;
    // The low nibble must still be zero here, since the next step ORs the check into it. All
    // covered bytes have to be in place before that; the data has its own check and is not
    // covered.
    frame.append(static_cast<char>((SimOrbusCamera::kCameraAddress << 5) | ((packetType & 1) << 4)));
    frame[checkByte] = static_cast<char>(at(frame, checkByte) | nibbleCheck(frame, checkByte));
    frame.append(static_cast<char>(dataCheck(data)));
    frame += data;
    frame += QByteArray("\xCC\xDD", 2);
    return frame;
}

} // namespace

// A failed setup leaves an object without a reader thread and with an entry in errors_, so callers
// learn of it from errors() and not from an exception.
SimOrbusCamera::SimOrbusCamera() : pty_(std::make_unique<PseudoTerminal>())
{
    path_ = pty_->path();
    if (!pty_->isValid()) {
        errors_ << QStringLiteral("no pseudo-terminal");
        return;
    }
    if (::pipe2(wake_, O_CLOEXEC) != 0) {
        errors_ << QStringLiteral("no wake pipe");
        return;
    }
    reader_ = std::thread([this] { readLoop(); });
}

// This route starts no thread: feed runs on whatever thread the port calls its peer from.
SimOrbusCamera::SimOrbusCamera(std::shared_ptr<platform::SimSerialPort> port) : port_(std::move(port))
{
    path_ = port_->path();
    port_->setPeer([this](const QByteArray& bytes) { feed(bytes); });
}

SimOrbusCamera::~SimOrbusCamera()
{
    // The peer callback captures this, so it is taken back before any member goes.
    if (port_) {
        port_->setPeer({});
    }
    // The reader waits in poll without a timeout, so a byte in the wake pipe is what ends it. It
    // must be joined before the pipe is closed and pty_ is destroyed, as it uses both.
    if (reader_.joinable()) {
        const char stop = 0;
        (void)::write(wake_[1], &stop, 1);
        reader_.join();
    }
    for (int fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void SimOrbusCamera::readLoop()
{
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{.fd = pty_->masterDescriptor(), .events = POLLIN, .revents = 0},
                         {.fd = wake_[0], .events = POLLIN, .revents = 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Checked before the terminal, so a stop request wins over input that is still waiting.
        if (fds[1].revents != 0) {
            return;
        }
        const ssize_t count = ::read(pty_->masterDescriptor(), buffer, sizeof buffer);
        if (count <= 0) {
            if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EIO)) {
                continue; // EIO: no host has the line open right now
            }
            return;
        }
        feed(QByteArray(buffer, static_cast<qsizetype>(count)));
        // feed may itself have hung up on this thread and closed the master, so the descriptor
        // must not be polled again.
        if (hungUp()) {
            return;
        }
    }
}

// Input may be cut anywhere: incoming_ keeps an unfinished frame until a later call completes it,
// and one call can handle several frames.
void SimOrbusCamera::feed(const QByteArray& bytes)
{
    std::vector<QByteArray> outgoing;
    bool hangUpNow = false;
    {
        std::lock_guard lock(mutex_);
        if (hungUp_) {
            return;
        }
        incoming_ += bytes;
        for (;;) {
            const qsizetype head = incoming_.indexOf(QByteArray("\xAA\xBB", 2));
            if (head < 0) {
                // A last byte AA may be the first half of a marker whose BB comes with the next
                // call; anything else without a marker is noise and is dropped.
                incoming_ = incoming_.endsWith('\xAA') ? QByteArray("\xAA", 1) : QByteArray();
                break;
            }
            incoming_.remove(0, head);
            // Five bytes reach as far as the function, which decides the header length.
            if (incoming_.size() < 5) {
                break;
            }
            const int length = at(incoming_, 2) | (at(incoming_, 3) << 8);
            const bool dataStream = (at(incoming_, 4) & 0x1F) == kDataStreamFunction;
            const int headerLength = dataStream ? 7 : 9;
            // The smallest valid length is that of a frame without data: 5 for a data stream, 7
            // for a command. Below that, the data size computed further down would be negative.
            if (length < headerLength - 2) {
                errors_ << QStringLiteral("packet length %1 too short").arg(length);
                // Dropping just the AA breaks this marker, so the search moves on to the next one
                // instead of finding the same one for ever.
                incoming_.remove(0, 1);
                continue;
            }
            if (incoming_.size() < length + 4) {
                break;
            }
            const QByteArray frame = incoming_.left(length + 4);
            incoming_.remove(0, length + 4);
            // The frame has already left incoming_, so one without its tail is dropped whole: it
            // gets no answer and does not show in requests().
            if (!frame.endsWith(QByteArray("\xCC\xDD", 2))) {
                errors_ << QStringLiteral("tail missing: %1").arg(QString::fromLatin1(frame.toHex(' ')));
                continue;
            }
            Request request;
            request.dataStream = dataStream;
            request.function = at(frame, 4) & 0x1F;
            request.dstAddress = at(frame, 4) >> 5;
            // The data lies between header and tail. For a command of length 8 that is 8 + 2 - 9 =
            // 1 byte.
            request.data = frame.mid(headerLength, length + 2 - headerLength);
            const int checkByte = dataStream ? 5 : 7;
            if (!dataStream) {
                request.subtype = at(frame, 5);
                request.command = at(frame, 6);
            }
            // From here on a wrong field is only noted; the request is still recorded and handled
            // as if it were correct.
            if ((at(frame, checkByte) & 0x0F) != nibbleCheck(frame, checkByte)) {
                errors_ << QStringLiteral("xor4 differs: %1").arg(QString::fromLatin1(frame.toHex(' ')));
            }
            if (at(frame, headerLength - 1) != dataCheck(request.data)) {
                errors_ << QStringLiteral("xor8 differs: %1").arg(QString::fromLatin1(frame.left(16).toHex(' ')));
            }
            // The high nibble holds the sender's address in three bits and the packet type in one,
            // so zero means a request (type 0) from address 0.
            if ((at(frame, checkByte) >> 4) != 0) {
                errors_
                    << QStringLiteral("not a request from address 0: %1").arg(QString::fromLatin1(frame.toHex(' ')));
            }
            if (!dataStream && request.subtype != 0) {
                errors_ << QStringLiteral("subtype %1").arg(request.subtype);
            }
            requests_.push_back(request);
            // The request is recorded but not handled, so it gets no answer. Answers to earlier
            // frames of the same call still go out before the hang-up.
            if (!dataStream && hangUpOn_ == request.command) {
                hangUpNow = true;
                break;
            }
            if (dataStream && fault_ != Fault::None) {
                streamed_ += static_cast<std::uint32_t>(request.data.size());
                // The fault strikes on the packet that reaches the limit: with a limit of 100 and
                // packets of 64 bytes, on the second one (128). Clearing fault_ makes it strike
                // once.
                if (streamed_ >= faultAfter_) {
                    const Fault struck = fault_;
                    fault_ = Fault::None;
                    if (struck == Fault::HangUp) {
                        hangUpNow = true;
                        // The packet that triggers the hang-up is not added to the file, whereas
                        // with Silent or Garbage it is stored and the fault already applies to its
                        // own answer.
                        break;
                    }
                    silent_ = silent_ || struck == Fault::Silent;
                    corrupt_ = corrupt_ || struck == Fault::Garbage;
                }
            }
            handle(request, &outgoing);
        }
    }
    for (const QByteArray& write : outgoing) {
        transmit(write);
    }
    if (hangUpNow) {
        hangUp();
    }
}

// Called with mutex_ held. It appends to writes what is to be sent, one entry per write, and sends
// nothing itself.
void SimOrbusCamera::handle(const Request& request, std::vector<QByteArray>* writes)
{
    // Frames for this request, kept apart unless they are to go out joined.
    std::vector<QByteArray> frames;
    if (request.dataStream) {
        if (files_.empty()) {
            errors_ << QStringLiteral("data before any file header");
        } else {
            files_.back().bytes += request.data;
            files_.back().packetSizes.push_back(static_cast<int>(request.data.size()));
        }
        if (dataAnswer_ && !silent_) {
            frames.push_back(buildFrame(true, kDataStreamFunction, 0, 0, 1, QByteArray(1, char(*dataAnswer_))));
        }
    } else {
        const QByteArray& data = request.data;
        switch (request.command) {
            case 1:
                // Each command 1 opens a new entry, even for a controller seen before; later
                // headers, data and digests go to the newest entry.
                files_.push_back({.controller = data.isEmpty() ? std::uint8_t(0) : at(data, 0),
                                  .name = {},
                                  .announcedSize = 0,
                                  .bytes = {},
                                  .packetSizes = {},
                                  .digest = {},
                                  .finished = false});
                break;
            case 2:
                // Byte 5 is the length of the name that follows, so a 4-character name needs
                // exactly 10 data bytes. The size test comes first because reading byte 5 of
                // shorter data would be out of range.
                if (files_.empty() || data.size() < 6 || data.size() != 6 + at(data, 5)) {
                    errors_ << QStringLiteral("file header does not add up: %1").arg(QString::fromLatin1(data.toHex()));
                    break;
                }
                files_.back().announcedSize =
                    at(data, 1) | (at(data, 2) << 8) | (at(data, 3) << 16) | (std::uint32_t(at(data, 4)) << 24);
                files_.back().name = QString::fromLatin1(data.mid(6));
                break;
            case 3: {
                // 34 is two leading bytes, which are not examined, plus the 32 hex digits of an
                // MD5.
                if (files_.empty() || data.size() != 34) {
                    errors_ << QStringLiteral("digest does not add up: %1").arg(QString::fromLatin1(data.toHex()));
                    break;
                }
                ControllerFile& file = files_.back();
                file.digest = data.mid(2);
                // The hash covers the bytes received so far, so the digest has to follow the last
                // data packet. toHex writes lower case, and a digest in upper case counts as
                // different.
                if (file.digest != QCryptographicHash::hash(file.bytes, QCryptographicHash::Md5).toHex()) {
                    errors_ << QStringLiteral("digest of controller %1 differs").arg(file.controller);
                }
                if (static_cast<std::uint32_t>(file.bytes.size()) != file.announcedSize) {
                    errors_ << QStringLiteral("controller %1: %2 bytes streamed, %3 announced")
                                   .arg(file.controller)
                                   .arg(file.bytes.size())
                                   .arg(file.announcedSize);
                }
                break;
            }
            case 4:
                if (!files_.empty()) {
                    files_.back().finished = true;
                }
                break;
            default:
                break;
        }
        // Three cases: no entry answers success, an entry with a status answers that status, and
        // an entry without one gives no answer. Errors found above do not change the status.
        const auto scripted = commandAnswers_.find(request.command);
        const std::optional<std::uint8_t> status =
            scripted == commandAnswers_.end() ? std::optional<std::uint8_t>(kSuccess) : scripted->second;
        if (status && !silent_) {
            frames.push_back(buildFrame(false, request.function, 0, request.command, 1, QByteArray(1, char(*status))));
            // The result follows only a command 4 that was itself answered; leaving that answer
            // out leaves the result out too.
            if (request.command == 4 && resultAfterFinish_) {
                const std::uint8_t controller = files_.empty() ? 0 : files_.back().controller;
                QByteArray result;
                result.append(static_cast<char>(controller));
                result.append(static_cast<char>(*resultAfterFinish_));
                frames.push_back(buildFrame(false, kResultFunction, 0, kResultCommand, 1, result));
            }
        }
    }
    for (QByteArray& frame : frames) {
        if (corrupt_) {
            // The last two bytes are the tail, so this is the last data byte. It is changed after
            // the checks were computed, so a status 00 arrives as 5A and no longer matches its
            // data check.
            frame[frame.size() - 3] = static_cast<char>(at(frame, frame.size() - 3) ^ 0x5A); // a data byte
        }
    }
    // Without an answer, no noise is sent either.
    if (frames.empty()) {
        return;
    }
    // Joined, everything for this request goes in one write; else one write per frame.
    QByteArray joined = noise_;
    // The noise goes out once per request, ahead of the first frame. An answered finish with a
    // result makes two writes of 12 and 13 bytes, or a single one of 25 when joined, plus the
    // noise.
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (join_) {
            joined += frames[index];
        } else {
            writes->push_back((index == 0 ? noise_ : QByteArray()) + frames[index]);
        }
    }
    if (join_) {
        writes->push_back(joined);
    }
}

void SimOrbusCamera::transmit(QByteArray bytes)
{
    bool split = false;
    {
        std::lock_guard lock(mutex_);
        split = split_;
        if (hungUp_) {
            return;
        }
    }
    // A split 12-byte answer goes out as 6 and 6. Unsplit, the second piece is empty and is
    // skipped, as is the first when a single byte is split.
    const qsizetype cut = split ? bytes.size() / 2 : bytes.size();
    for (const QByteArray& piece : {bytes.left(cut), bytes.mid(cut)}) {
        if (piece.isEmpty()) {
            continue;
        }
        const bool sent = port_ ? port_->sendToHost(piece) : pty_->write(piece);
        if (!sent) {
            std::lock_guard lock(mutex_);
            errors_ << QStringLiteral("answer not delivered");
        }
    }
}

// Goes straight to transmit, so silence, corruption and noise do not apply to it, while splitting
// and a hang-up do.
void SimOrbusCamera::sendControllerResult(std::uint8_t controller, std::uint8_t status)
{
    QByteArray result;
    result.append(static_cast<char>(controller));
    result.append(static_cast<char>(status));
    transmit(buildFrame(false, kResultFunction, 0, kResultCommand, 1, result));
}

void SimOrbusCamera::sendRaw(const QByteArray& bytes)
{
    transmit(bytes);
}

void SimOrbusCamera::hangUp()
{
    {
        std::lock_guard lock(mutex_);
        if (hungUp_) {
            return;
        }
        // Set before the line goes down, so a second call returns early and transmit stops
        // sending.
        hungUp_ = true;
    }
    if (port_) {
        port_->removedFromSystem();
        return;
    }
    // When feed hangs up on the reader thread, that thread cannot join itself; readLoop then
    // returns on its own and the destructor joins it. From any other thread the reader must have
    // ended before the master is closed under it.
    const bool onReader = reader_.joinable() && reader_.get_id() == std::this_thread::get_id();
    if (!onReader && reader_.joinable()) {
        const char stop = 0;
        (void)::write(wake_[1], &stop, 1);
        reader_.join();
    }
    // The master closing takes the slave's node with it: the host's port is removed.
    pty_->closeMaster();
}

QByteArray SimOrbusCamera::commandResponse(std::uint8_t function, std::uint8_t command, const QByteArray& data,
                                           std::uint8_t subtype, std::uint8_t packetType)
{
    return buildFrame(false, function, subtype, command, packetType, data);
}

QByteArray SimOrbusCamera::dataStreamResponse(const QByteArray& data, std::uint8_t packetType)
{
    return buildFrame(true, kDataStreamFunction, 0, 0, packetType, data);
}

void SimOrbusCamera::answerCommandWith(std::uint8_t command, std::optional<std::uint8_t> status)
{
    std::lock_guard lock(mutex_);
    commandAnswers_[command] = status;
}

void SimOrbusCamera::answerDataWith(std::optional<std::uint8_t> status)
{
    std::lock_guard lock(mutex_);
    dataAnswer_ = status;
}

// Requests are still recorded and files still filled while silent. Passing false also ends the
// silence a Silent fault began.
void SimOrbusCamera::setSilent(bool silent)
{
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimOrbusCamera::sendResultAfterFinish(std::optional<std::uint8_t> status)
{
    std::lock_guard lock(mutex_);
    resultAfterFinish_ = status;
}

// Passing false also ends the corruption that a Garbage fault began.
void SimOrbusCamera::corruptAnswers(bool corrupt)
{
    std::lock_guard lock(mutex_);
    corrupt_ = corrupt;
}

void SimOrbusCamera::splitAnswers(bool split)
{
    std::lock_guard lock(mutex_);
    split_ = split;
}

void SimOrbusCamera::joinAnswers(bool join)
{
    std::lock_guard lock(mutex_);
    join_ = join;
}

void SimOrbusCamera::sendNoiseBeforeAnswers(QByteArray noise)
{
    std::lock_guard lock(mutex_);
    noise_ = std::move(noise);
}

// Counting starts anew with each call, and data streamed earlier does not count. A limit of 0
// strikes on the next data packet, and Fault::None disarms.
void SimOrbusCamera::faultAfterBytes(std::uint32_t bytes, Fault fault)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultAfter_ = bytes;
    streamed_ = 0;
}

void SimOrbusCamera::hangUpOnCommand(std::optional<std::uint8_t> command)
{
    std::lock_guard lock(mutex_);
    hangUpOn_ = command;
}

std::vector<SimOrbusCamera::Request> SimOrbusCamera::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<int> SimOrbusCamera::commands() const
{
    std::lock_guard lock(mutex_);
    std::vector<int> numbers;
    for (const Request& request : requests_) {
        // Data packets carry no command number and appear as -1, which no command byte can equal.
        numbers.push_back(request.dataStream ? -1 : request.command);
    }
    return numbers;
}

std::vector<SimOrbusCamera::ControllerFile> SimOrbusCamera::files() const
{
    std::lock_guard lock(mutex_);
    return files_;
}

QStringList SimOrbusCamera::errors() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

bool SimOrbusCamera::hungUp() const
{
    std::lock_guard lock(mutex_);
    return hungUp_;
}

} // namespace sim
