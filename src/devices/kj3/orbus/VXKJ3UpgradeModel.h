#pragma once

#include "devices/kj3/orbus/OrbusFrame.h"
#include "devices/kj3/orbus/VXLinkUpgradePendingCommand.h"
#include "devices/kj3/orbus/VXLinkUpgradeResponse.h"
#include "devices/kj3/orbus/VXOrbusError.h"
#include "platform/core/Clock.h"
#include "platform/serial/SerialPort.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The host side of the Orbus protocol on the KJ3 conference camera's USB CDC serial port: takes
// over a port object of the port list (becoming its delegate, opening it when it is closed),
// queues commands and firmware data packets, keeps exactly one of them in flight, sends it as a
// frame (OrbusFrame.h), waits for the matching response with a 10-second timer and calls each
// submitter's completion exactly once, with the response or an error (VXOrbusError).
//
// Matching: a command is answered by a command frame of the same function and command with
// subtype 0, a data-stream packet by any data-stream frame; addresses are never compared. Frames
// that arrive with nothing in flight are dropped, except the camera's unsolicited controller
// result (function 9, subtype 0, command 6), which goes to the unsolicited handler. Commands 4
// and 5 (the camera flashes, or restarts, before it answers) wait without a timer.
//
// Port events: its error, removal or closing fails the command in flight and every waiting one
// with one error; the client then waits for the port to open again and stays usable. stop() ends
// it for good and hands the port back to its previous delegate.
//
//   auto client = VXKJ3UpgradeModel::initWithSerialPort(port);
//   client->setUnsolicitedResponseHandler([](const VXLinkUpgradeResponse& result) { ... });
//   client->sendUpgradeCommand(0, 9, 2, {}, [](const auto& response, const auto& error) { ... });
//
// Threads: all state belongs to the main thread. sendUpgradeCommand(), sendUpgradeData() and
// stop() called elsewhere re-issue themselves on the main queue (holding the client weakly: a
// client gone by then drops the call, completion and all). Port events, the timer (on the
// platform clock), completions and the unsolicited handler run on the main thread. A completion
// runs with the client's state already moved on, and before the next request is sent, so it may
// submit the next request itself.
class VXKJ3UpgradeModel final : public platform::SerialPortDelegate,
                                public std::enable_shared_from_this<VXKJ3UpgradeModel> {
public:
    using Completion = VXLinkUpgradePendingCommand::Completion;
    using UnsolicitedResponseHandler = std::function<void(const VXLinkUpgradeResponse& response)>;

    static inline constexpr std::int64_t kResponseTimeoutMs = 10000;
    // The controller-upgrade result the camera sends on its own.
    static inline constexpr std::uint8_t kResultFunction = 9;
    static inline constexpr std::uint8_t kResultCommand = 6;

    // The client on `serialPort` (the camera's CDC port as the port list has it), on the main
    // thread. Its timer runs on `clock`.
    static std::shared_ptr<VXKJ3UpgradeModel> initWithSerialPort(
        platform::SerialPortRef serialPort, std::shared_ptr<platform::Clock> clock = platform::Clock::shared());
    ~VXKJ3UpgradeModel() override;
    VXKJ3UpgradeModel(const VXKJ3UpgradeModel&) = delete;
    VXKJ3UpgradeModel& operator=(const VXKJ3UpgradeModel&) = delete;

    // Queues a command frame. Data longer than 65528 bytes fails at once with error 5; after
    // stop() every submission fails at once with error 1 (synchronously, on the main thread).
    void sendUpgradeCommand(std::uint8_t command, std::uint8_t dstFunction, std::uint8_t dstAddress,
                            const QByteArray& data, Completion completion);
    // Queues a data-stream frame (function 31); more than 65530 bytes fail at once with error 5.
    void sendUpgradeData(const QByteArray& data, std::uint8_t dstAddress, Completion completion);
    // Fails what is in flight and waiting with error 1, gives the port back to its previous
    // delegate and closes it. Once only; later calls do nothing.
    void stop();

    // Main thread.
    void setUnsolicitedResponseHandler(UnsolicitedResponseHandler handler);
    UnsolicitedResponseHandler unsolicitedResponseHandler() const;

    // State, main thread.
    platform::SerialPortRef serialPort() const { return serialPort_; }
    bool isPortReady() const { return portReady_; }
    bool isStopped() const { return stopped_; }
    bool hasRequestInFlight() const { return currentCommand_.has_value(); }
    std::size_t pendingCount() const { return pendingCommands_.size(); }

    // The codec (OrbusFrame.h), under the names the client's callers know.
    static QByteArray frameForCommand(std::uint8_t command, std::uint8_t dstFunction, std::uint8_t dstAddress,
                                      const QByteArray& data);
    static QByteArray dataFrameForData(const QByteArray& data, std::uint8_t dstAddress);
    static VXLinkUpgradeResponse responseWithHeader(const OrbusCommandFrameHeader& header, const QByteArray& frame,
                                                    std::uint16_t dataLength);
    static VXLinkUpgradeResponse dataStreamResponseWithHeader(const OrbusDataStreamFrameHeader& header,
                                                              const QByteArray& frame, std::uint16_t dataLength);

    // The port's events (its delegate).
    void serialPortWasOpened(platform::SerialPort& port) override;
    void serialPortWasClosed(platform::SerialPort& port) override;
    void serialPortWasRemovedFromSystem(platform::SerialPort& port) override;
    void serialPortDidEncounterError(platform::SerialPort& port, const platform::SerialPortError& error) override;
    void serialPortDidReceiveData(platform::SerialPort& port, const QByteArray& data) override;

private:
    struct ResponseTimer {
        std::uint64_t token = 0;
        platform::Clock::TimerId clockTimer = 0;
    };

    VXKJ3UpgradeModel(platform::SerialPortRef serialPort, std::shared_ptr<platform::Clock> clock);
    void takeOverPort();
    void submit(VXLinkUpgradePendingCommand request);
    void consumeReceiveBuffer();
    void sendNextCommandIfPossible();
    void startResponseTimer();
    void invalidateResponseTimer();
    void responseTimeoutDidFire(std::uint64_t token);
    void handleResponse(const VXLinkUpgradeResponse& response);
    void deliverUnsolicitedResponse(const VXLinkUpgradeResponse& response);
    void finishCurrentCommandWithResponse(const std::optional<VXLinkUpgradeResponse>& response,
                                          const std::optional<VXOrbusError>& error);
    void failAllCommandsWithError(const VXOrbusError& error);
    void giveBackPort();
    static VXOrbusError errorWithCode(int code, const QString& description);
    static void invokeCompletion(const Completion& completion, const VXOrbusError& error);
    static void invokeCompletion(const Completion& completion, const std::optional<VXLinkUpgradeResponse>& response,
                                 const std::optional<VXOrbusError>& error);

    const platform::SerialPortRef serialPort_;
    const std::shared_ptr<platform::Clock> clock_;
    std::weak_ptr<platform::SerialPortDelegate> previousSerialPortDelegate_;
    std::weak_ptr<platform::SerialPortDelegate> selfAsDelegate_;
    orbus::FrameParser receiveBuffer_;
    std::deque<VXLinkUpgradePendingCommand> pendingCommands_;
    std::optional<VXLinkUpgradePendingCommand> currentCommand_;
    std::optional<ResponseTimer> responseTimeoutTimer_;
    std::uint64_t nextTimerToken_ = 1;
    bool portReady_ = false;
    bool stopped_ = false;
    mutable std::mutex handlerMutex_;
    UnsolicitedResponseHandler unsolicitedResponseHandler_;
};
