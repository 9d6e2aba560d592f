#pragma once

#include "devices/conference/EcpFrame.h"
#include "devices/conference/EcpFrameAssembler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sim {

// The camera's side of the conference camera's serial file transfer, on a pseudo-terminal: the
// host opens path() as it would the camera's USB serial port.
//
// It answers a request with "ready", takes the announcement and the data packages (checking the
// command checksums, the CRC-16 of each package, the numbering from 1 and the announced length)
// and answers the finish with an acknowledgement - or, when told, stays silent, reports an
// error, sends noise, or hangs up.
//
// Threads: its own reader thread answers; the accessors may be called from any thread.
class SimEcpPort {
public:
    explicit SimEcpPort(conference::ecp::Crc8Kind crc = conference::ecp::Crc8Kind::Maxim);
    ~SimEcpPort();
    SimEcpPort(const SimEcpPort&) = delete;
    SimEcpPort& operator=(const SimEcpPort&) = delete;

    // The tty the host opens.
    QString path() const { return path_; }

    // Scripting (before the host talks).
    // The first `count` requests go unanswered.
    void ignoreRequests(int count);
    // What the finish is answered with: 7 acknowledged (the default), 8 error, 0 nothing.
    void answerFinishWith(std::uint8_t command);
    // Bytes sent before each answer (noise on the line; split to test reassembly).
    void sendBeforeAnswers(QByteArray noise);
    // Every answer goes out split in two writes.
    void splitAnswers(bool split);
    // The camera's side closes after `count` data packages (the camera reset).
    void hangUpAfterPackages(int count);
    // After every frame it receives, the camera sends `frames` file frames of its own that answer
    // nothing (commands 0, 2 and 9 to 15 in turn): a camera that chatters for the whole transfer.
    void chatterAfterEveryFrame(int frames);

    // What the camera's side does once `bytes` of file data have come in, over every file
    // (nothing by default): it hangs up (the camera left), stops answering, or answers with
    // nonsense frames.
    enum class Fault { None, HangUp, Silent, Garbage };
    void faultAfterBytes(std::uint32_t bytes, Fault fault);
    // Whether the fault has struck; whether the camera's side has hung up.
    bool struck() const;
    // The fault still to strike and the bytes it waits for (Fault::None once it struck or when none was set).
    std::pair<Fault, std::uint32_t> pendingFault() const;
    bool hungUp() const;

    // A file as it was announced and received.
    struct ReceivedFile {
        QString name;
        std::uint32_t length = 0;
        QByteArray bytes;
        std::vector<int> packageSizes;
        bool finished = false;
    };

    // What it received.
    int requests() const;
    // Every file announced, in order.
    std::vector<ReceivedFile> files() const;
    // Of the last file announced:
    QString announcedName() const;
    std::uint32_t announcedLength() const;
    QByteArray file() const;
    std::vector<int> packageSizes() const;
    bool finished() const;
    // Every departure from the protocol it noticed ("package 2: CRC-16 differs").
    QStringList errors() const;
    // Frames of chatter sent so far.
    int chatterSent() const;

private:
    void readLoop();
    void handle(const QByteArray& payload);
    void answer(std::uint8_t command);
    void hangUp();
    void chatter();

    conference::ecp::Crc8Kind crc_;
    int master_ = -1;
    int heldSlave_ = -1;
    int wake_[2] = {-1, -1};
    QString path_;
    conference::ecp::EcpFrameAssembler assembler_;
    std::thread reader_;

    mutable std::mutex mutex_;
    int ignoreRequests_ = 0;
    std::uint8_t finishAnswer_ = 7;
    QByteArray noise_;
    bool split_ = false;
    int hangUpAfter_ = -1;
    int chatterFrames_ = 0;
    int chatterSent_ = 0;
    int requests_ = 0;
    std::vector<ReceivedFile> files_;
    bool hungUp_ = false;
    Fault fault_ = Fault::None;
    std::uint32_t faultAfter_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool struck_ = false;
    QStringList errors_;
};

} // namespace sim
