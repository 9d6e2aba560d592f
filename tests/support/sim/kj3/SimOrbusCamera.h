#pragma once

#include "platform/serial/SimSerialPortList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sim {

class PseudoTerminal;

// The KJ3 camera's side of its Orbus serial port: it cuts the host's frames out of the line
// (checking heads, lengths, tails, both checks, and that the host sends requests from address 0),
// answers every command with a response of the same function and command carrying a status
// byte, and every data-stream frame with a data-stream response carrying one. It keeps what the
// upgrade commands carry: the controller selected (command 1), the file announced (command 2:
// 0x00, size little-endian, name length, name), the streamed bytes, the digest (command 3: the
// controller, 0x00, 32 hex digits, checked against the bytes), the finish (command 4).
//
// On cue it sends the unsolicited controller result (function 9, command 6: controller, status),
// or sends it itself after acknowledging a finish. It can stay silent, answer with a failed check,
// split its answers in two writes, send one answer together with the next frame, send noise
// first, or hang up (the master closes: the host's port is removed) when a command arrives.
//
// Two lines: a pseudo-terminal of its own (the host opens path(); answers come from the sim's
// reader thread), or a simulated port whose peer it becomes (answers are raised on the host's
// writing thread and reach the host through the main queue).
//
// Threads: the scripting and the accessors may be called from any thread.
class SimOrbusCamera {
public:
    static inline constexpr std::uint8_t kSuccess = 0x20;
    static inline constexpr std::uint8_t kFailure = 0x40;
    static inline constexpr std::uint8_t kCameraAddress = 2;

    // On a pseudo-terminal of its own.
    SimOrbusCamera();
    // As the peer of a simulated port.
    explicit SimOrbusCamera(std::shared_ptr<platform::SimSerialPort> port);
    ~SimOrbusCamera();
    SimOrbusCamera(const SimOrbusCamera&) = delete;
    SimOrbusCamera& operator=(const SimOrbusCamera&) = delete;

    // The tty the host opens (the simulated port's path on that line).
    QString path() const { return path_; }

    // Scripting. What a command is answered with (nullopt: nothing); 0x20 by default.
    void answerCommandWith(std::uint8_t command, std::optional<std::uint8_t> status);
    void answerDataWith(std::optional<std::uint8_t> status);
    // Answers nothing at all.
    void setSilent(bool silent);
    // After acknowledging command 4, sends the result of the selected controller with this status.
    void sendResultAfterFinish(std::optional<std::uint8_t> status);
    // Answers go out with a wrong xor8.
    void corruptAnswers(bool corrupt);
    // Each answer goes out in two writes.
    void splitAnswers(bool split);
    // The frames sent for one request (an acknowledgement and the result after it) go out in one
    // write instead of one write each.
    void joinAnswers(bool join);
    // Bytes sent in front of every answer.
    void sendNoiseBeforeAnswers(QByteArray noise);
    // Hangs up, without answering, when this command arrives.
    void hangUpOnCommand(std::optional<std::uint8_t> command);

    // What the camera does once `bytes` of firmware have streamed in, over every controller
    // (nothing by default): it hangs up (the camera left), falls silent, or answers with a wrong
    // check from then on.
    enum class Fault { None, HangUp, Silent, Garbage };
    void faultAfterBytes(std::uint32_t bytes, Fault fault);

    // On cue.
    void sendControllerResult(std::uint8_t controller, std::uint8_t status);
    void sendRaw(const QByteArray& bytes);
    void hangUp();

    // The response frames it builds, for tests that send their own.
    static QByteArray commandResponse(std::uint8_t function, std::uint8_t command, const QByteArray& data,
                                      std::uint8_t subtype = 0, std::uint8_t packetType = 1);
    static QByteArray dataStreamResponse(const QByteArray& data, std::uint8_t packetType = 1);

    // What it heard.
    struct Request {
        bool dataStream = false;
        std::uint8_t function = 0;
        std::uint8_t subtype = 0;
        std::uint8_t command = 0;
        std::uint8_t dstAddress = 0;
        QByteArray data;
    };
    struct ControllerFile {
        std::uint8_t controller = 0;
        QString name;
        std::uint32_t announcedSize = 0;
        QByteArray bytes;
        std::vector<int> packetSizes;
        QByteArray digest; // the 32 hex digits of command 3
        bool finished = false;
    };
    std::vector<Request> requests() const;
    // Command numbers in arrival order, -1 for each data-stream frame.
    std::vector<int> commands() const;
    std::vector<ControllerFile> files() const;
    // Every departure from the protocol it noticed ("xor8 differs: …").
    QStringList errors() const;
    bool hungUp() const;

private:
    void readLoop();
    void feed(const QByteArray& bytes);
    void handle(const Request& request, std::vector<QByteArray>* writes);
    void transmit(QByteArray bytes);

    std::shared_ptr<platform::SimSerialPort> port_;
    std::unique_ptr<PseudoTerminal> pty_;
    QString path_;
    int wake_[2] = {-1, -1};
    std::thread reader_;

    mutable std::mutex mutex_;
    QByteArray incoming_;
    std::map<std::uint8_t, std::optional<std::uint8_t>> commandAnswers_;
    std::optional<std::uint8_t> dataAnswer_ = kSuccess;
    bool silent_ = false;
    std::optional<std::uint8_t> resultAfterFinish_;
    bool corrupt_ = false;
    bool split_ = false;
    bool join_ = false;
    QByteArray noise_;
    std::optional<std::uint8_t> hangUpOn_;
    bool hungUp_ = false;
    Fault fault_ = Fault::None;
    std::uint32_t faultAfter_ = 0;
    std::uint32_t streamed_ = 0;
    std::vector<Request> requests_;
    std::vector<ControllerFile> files_;
    QStringList errors_;
};

} // namespace sim
