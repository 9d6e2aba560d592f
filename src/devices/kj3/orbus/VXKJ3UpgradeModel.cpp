/*
 * Takes one queued request at a time to the serial port and pairs it with the frame that answers
 * it. Submitting puts a request at the back of pendingCommands_; sendNextCommandIfPossible() moves
 * the front one into currentCommand_, writes its frame and usually starts a timer. Received bytes
 * pass through the frame parser to handleResponse(), and a match, a timeout or a refused write
 * ends in finishCurrentCommandWithResponse(), which calls the completion and sends the next
 * request. Port failures and stop() go through failAllCommandsWithError() instead. Completions can
 * submit, stop or release the client, so state is changed before they run and entry points hold a
 * shared pointer to the client.
 */
#include "devices/kj3/orbus/VXKJ3UpgradeModel.h"

#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"

#include <algorithm>

namespace {

// Commands after which the camera flashes or restarts before it answers: no timer.
constexpr std::uint8_t kLongRunningCommands[] = {4, 5};

const char* yesNo(bool value)
{
    return value ? "YES" : "NO";
}

const char* dtrText(const platform::SerialPort& port)
{
    // A line without a DTR pin (a pseudo-terminal) reads as not ready.
    return yesNo(port.dataTerminalReady().value_or(false));
}

// The result owns its text, so a constData() pointer taken from it is valid only as long as the
// returned array lives.
QByteArray printable(const QByteArray& bytes)
{
    return orbus::describeBytes(bytes).toUtf8();
}

} // namespace

// Construction takes two steps because takeOverPort() calls shared_from_this(), which works only
// once a shared_ptr owns the object.
std::shared_ptr<VXKJ3UpgradeModel> VXKJ3UpgradeModel::initWithSerialPort(platform::SerialPortRef serialPort,
                                                                         std::shared_ptr<platform::Clock> clock)
{
    // The constructor is private, so std::make_shared could not reach it; the object is created
    // with new here and owned at once.
    std::shared_ptr<VXKJ3UpgradeModel> client(new VXKJ3UpgradeModel(std::move(serialPort), std::move(clock)));
    client->takeOverPort();
    return client;
}

VXKJ3UpgradeModel::VXKJ3UpgradeModel(platform::SerialPortRef serialPort, std::shared_ptr<platform::Clock> clock)
    : serialPort_(std::move(serialPort)), clock_(std::move(clock))
{
}

void VXKJ3UpgradeModel::takeOverPort()
{
    // Kept as a weak pointer, so the client does not own itself. It is a member because the
    // destructor, where shared_from_this() no longer works, still has to name this delegate in
    // giveBackPort().
    selfAsDelegate_ = std::static_pointer_cast<platform::SerialPortDelegate>(shared_from_this());
    if (!serialPort_) {
        return; // nothing to talk to: every request waits for a port that never opens
    }
    // Must be read before setDelegate() below replaces it; giveBackPort() restores this value.
    previousSerialPortDelegate_ = serialPort_->delegate();
    // An already open port gets no open() call below, so its readiness is taken from its present
    // state and not from an "opened" event.
    portReady_ = serialPort_->isOpen();
    serialPort_->setDelegate(selfAsDelegate_);
    // The client's state belongs to the main thread: so do the port's events.
    serialPort_->setDelivery(platform::SerialPort::Delivery::MainThread);
    const QByteArray path = serialPort_->path().toUtf8();
    if (portReady_) {
        VX_LOG_INFO("Orbus CDC port already open: %s, baud:%d, 8N1, DTR:%s", path.constData(), serialPort_->baudRate(),
                    dtrText(*serialPort_));
        return;
    }
    // portReady_ is still false on this path. Requests submitted in the meantime stay queued until
    // serialPortWasOpened() sets it and sends the first one.
    VX_LOG_INFO("Opening Orbus CDC port: %s, baud:%d, 8N1, DTR:%s", path.constData(), serialPort_->baudRate(),
                dtrText(*serialPort_));
    // Readiness comes with the port's "opened"; a refusal with its "error".
    (void)serialPort_->open();
}

VXKJ3UpgradeModel::~VXKJ3UpgradeModel()
{
    invalidateResponseTimer();
    // Handed back before the close below, so this client is no longer the port's delegate when the
    // port closes.
    giveBackPort();
    if (serialPort_ && serialPort_->isOpen()) {
        serialPort_->close();
    }
    // Requests still queued are dropped without their completions: nobody is left to hear them.
}

void VXKJ3UpgradeModel::giveBackPort()
{
    // Restores the earlier delegate only while this client is still the current one. If someone
    // else has taken the port over since, their delegate stays in place.
    if (serialPort_ && serialPort_->delegateIs(selfAsDelegate_)) {
        serialPort_->setDelegate(previousSerialPortDelegate_);
    }
}

// ---- Codec under the client's names -------------------------------------------------------

QByteArray VXKJ3UpgradeModel::frameForCommand(std::uint8_t command, std::uint8_t dstFunction, std::uint8_t dstAddress,
                                              const QByteArray& data)
{
    // The length is not checked here. sendUpgradeCommand() has already refused data that is too
    // long; a direct caller has to make the same check.
    return orbus::commandFrame(command, dstFunction, dstAddress, data);
}

QByteArray VXKJ3UpgradeModel::dataFrameForData(const QByteArray& data, std::uint8_t dstAddress)
{
    // Example: 2048 data bytes give a packet length of 2053 and a frame of 2057 bytes. As with
    // commands, the caller checks the maximum length first.
    return orbus::dataStreamFrame(data, dstAddress);
}

VXLinkUpgradeResponse VXKJ3UpgradeModel::responseWithHeader(const OrbusCommandFrameHeader& header,
                                                            const QByteArray& frame, std::uint16_t dataLength)
{
    return orbus::commandResponse(header, frame, dataLength);
}

VXLinkUpgradeResponse VXKJ3UpgradeModel::dataStreamResponseWithHeader(const OrbusDataStreamFrameHeader& header,
                                                                      const QByteArray& frame, std::uint16_t dataLength)
{
    return orbus::dataStreamResponse(header, frame, dataLength);
}

// ---- Submitting ----------------------------------------------------------------------------

void VXKJ3UpgradeModel::sendUpgradeCommand(std::uint8_t command, std::uint8_t dstFunction, std::uint8_t dstAddress,
                                           const QByteArray& data, Completion completion)
{
    // The arguments are captured by value because the caller's references may be gone when the
    // posted call runs. The stopped and length checks are made at that moment, so a client stopped
    // in between refuses the request then.
    if (!platform::DispatchQueue::main().isCurrent()) {
        std::weak_ptr<VXKJ3UpgradeModel> weakSelf = weak_from_this();
        platform::DispatchQueue::main().async([weakSelf, command, dstFunction, dstAddress, data, completion] {
            if (auto self = weakSelf.lock()) {
                self->sendUpgradeCommand(command, dstFunction, dstAddress, data, completion);
            }
        });
        return;
    }
    const auto keepAlive = shared_from_this(); // a completion may let go of the client
    if (stopped_) {
        invokeCompletion(completion,
                         errorWithCode(VXOrbusError::Stopped, QStringLiteral("Orbus upgrade client has stopped.")));
        return;
    }
    // The packet length is the data size plus 7 and must fit 16 bits: 65528 bytes give 65535,
    // while 65529 would give 65536. Refused data never enters the queue, so requests already
    // waiting are not affected.
    if (data.size() > kOrbusMaximumCommandData) {
        invokeCompletion(completion,
                         errorWithCode(VXOrbusError::DataTooLong,
                                       QStringLiteral("Orbus command data exceeds the protocol length limit.")));
        return;
    }
    submit({.command = command,
            .dstFunction = dstFunction,
            .dstAddress = dstAddress,
            .dataStreamFrame = false,
            .data = data.isNull() ? QByteArray("") : data,
            .completion = std::move(completion)});
}

void VXKJ3UpgradeModel::sendUpgradeData(const QByteArray& data, std::uint8_t dstAddress, Completion completion)
{
    if (!platform::DispatchQueue::main().isCurrent()) {
        std::weak_ptr<VXKJ3UpgradeModel> weakSelf = weak_from_this();
        platform::DispatchQueue::main().async([weakSelf, data, dstAddress, completion] {
            if (auto self = weakSelf.lock()) {
                self->sendUpgradeData(data, dstAddress, completion);
            }
        });
        return;
    }
    const auto keepAlive = shared_from_this();
    if (stopped_) {
        invokeCompletion(completion,
                         errorWithCode(VXOrbusError::Stopped, QStringLiteral("Orbus upgrade client has stopped.")));
        return;
    }
    // The overhead counted here is 5, not 7, so the limit is two bytes higher than for a command:
    // 65530 + 5 = 65535.
    if (data.size() > kOrbusMaximumDataStreamData) {
        invokeCompletion(completion,
                         errorWithCode(VXOrbusError::DataTooLong,
                                       QStringLiteral("Orbus data-stream payload exceeds the protocol length limit.")));
        return;
    }
    // A data-stream frame has no command byte, so command is only filled with 0; the
    // dataStreamFrame flag selects the frame builder and the matching rule.
    submit({.command = 0,
            .dstFunction = kOrbusDataStreamFunction,
            .dstAddress = dstAddress,
            .dataStreamFrame = true,
            .data = data.isNull() ? QByteArray("") : data,
            .completion = std::move(completion)});
}

void VXKJ3UpgradeModel::submit(VXLinkUpgradePendingCommand request)
{
    // Goes through the queue even when nothing is in flight, which keeps requests in submission
    // order. On an idle, ready port the call below takes it out again at once.
    pendingCommands_.push_back(std::move(request));
    sendNextCommandIfPossible();
}

// ---- Sending and the timer -----------------------------------------------------------------

void VXKJ3UpgradeModel::sendNextCommandIfPossible()
{
    // Callers need not check the state first: the call does nothing unless the port is ready, no
    // request is in flight and one is waiting. The currentCommand_ test is what keeps a second
    // request from being written before the first is finished.
    if (stopped_ || !portReady_ || currentCommand_ || pendingCommands_.empty()) {
        return;
    }
    currentCommand_ = std::move(pendingCommands_.front());
    pendingCommands_.pop_front();
    // Refers into currentCommand_, so it must not be used after
    // finishCurrentCommandWithResponse(), which empties that member.
    const VXLinkUpgradePendingCommand& request = *currentCommand_;
    const QByteArray frame = request.isDataStreamFrame() ? dataFrameForData(request.data, request.dstAddress)
                                                         : frameForCommand(request.command, request.dstFunction,
                                                                           request.dstAddress, request.data);
    if (!serialPort_ || !serialPort_->write(frame)) {
        VX_LOG_ERROR("Orbus send failed: %s", printable(frame).constData());
        // No timer has been started for this request yet. Finishing it tries the next one, so
        // while the port keeps refusing writes and stays marked ready, the waiting requests fail
        // one after another with this same error.
        finishCurrentCommandWithResponse(
            std::nullopt,
            errorWithCode(
                VXOrbusError::WriteRefused,
                QStringLiteral("Unable to send Orbus command because the serial port is closed or unavailable.")));
        return;
    }
    VX_LOG_DEBUG("Orbus sent: %s", printable(frame).constData());
    // Example: command 5 returns here without a timer, command 0 goes on to startResponseTimer().
    // Without a timer, the request stays in flight and holds back the queue until its response, a
    // port failure or stop() ends it.
    if (!request.isDataStreamFrame() &&
        std::ranges::find(kLongRunningCommands, request.command) != std::end(kLongRunningCommands)) {
        VX_LOG_INFO("Orbus long-running command 0x%02X sent; waiting without timeout.", request.command);
        return;
    }
    startResponseTimer();
}

void VXKJ3UpgradeModel::startResponseTimer()
{
    invalidateResponseTimer();
    // Each timer gets a new number, so an old callback can be told from the current one. Example:
    // request A starts timer 1 and finishes, request B starts timer 2; a late callback carrying 1
    // does not equal 2 and leaves B alone.
    const std::uint64_t token = nextTimerToken_++;
    // A weak pointer, so a running timer does not keep the client alive for up to ten seconds
    // after its owner let go.
    std::weak_ptr<VXKJ3UpgradeModel> weakSelf = weak_from_this();
    const platform::Clock::TimerId clockTimer = clock_->schedule(kResponseTimeoutMs, [weakSelf, token] {
        if (auto self = weakSelf.lock()) {
            self->responseTimeoutDidFire(token);
        }
    });
    responseTimeoutTimer_ = ResponseTimer{.token = token, .clockTimer = clockTimer};
}

void VXKJ3UpgradeModel::invalidateResponseTimer()
{
    // May be called with no timer running, as after a long-running command or a refused write.
    if (responseTimeoutTimer_) {
        clock_->cancel(responseTimeoutTimer_->clockTimer);
        responseTimeoutTimer_.reset();
    }
}

void VXKJ3UpgradeModel::responseTimeoutDidFire(std::uint64_t token)
{
    // A timer that outlived its command (the clock ran it before the cancel took) does nothing.
    if (!responseTimeoutTimer_ || responseTimeoutTimer_->token != token || !currentCommand_) {
        return;
    }
    // A timeout fails only this request. The port stays open and ready, so the next waiting
    // request is sent straight after the completion.
    finishCurrentCommandWithResponse(
        std::nullopt,
        errorWithCode(VXOrbusError::TimedOut, QStringLiteral("Orbus command timed out waiting for a response.")));
}

// ---- Receiving and matching ----------------------------------------------------------------

void VXKJ3UpgradeModel::serialPortDidReceiveData(platform::SerialPort& port, const QByteArray& data)
{
    // Compares the object itself, not its path, so events of another port object are ignored.
    if (&port != serialPort_.get() || stopped_ || data.isEmpty()) {
        return;
    }
    const auto keepAlive = shared_from_this();
    VX_LOG_DEBUG("Orbus received raw data: %s", printable(data).constData());
    receiveBuffer_.append(data);
    consumeReceiveBuffer();
}

void VXKJ3UpgradeModel::consumeReceiveBuffer()
{
    // A single read may complete several frames, or none; handleResponse() runs once for each
    // valid frame, inside this call. If a completion calls stop() there, the buffer is cleared and
    // the scan ends.
    receiveBuffer_.consume([this](const VXLinkUpgradeResponse& response) { handleResponse(response); });
}

void VXKJ3UpgradeModel::handleResponse(const VXLinkUpgradeResponse& response)
{
    VX_LOG_DEBUG("\n========== Orbus RESPONSE ==========");
    VX_LOG_DEBUG("command: 0x%02X | dataStream: %s", response.command, yesNo(response.isDataStreamFrame()));
    VX_LOG_DEBUG("frame: %s", printable(response.rawFrame).constData());
    VX_LOG_DEBUG("====================================");

    // Checked before any matching. Frames built by the host carry packet type 0, so one of them
    // coming back is dropped here even if its function and command fit the request in flight.
    if (orbus_packet_type_of_frame(response.rawFrame) != 1) {
        VX_LOG_ERROR("Orbus discarded non-response frame: %s", printable(response.rawFrame).constData());
        return;
    }
    // The unsolicited handler is reached only from this branch. While a request is in flight, a
    // controller result goes through the matching below like any other frame.
    if (!currentCommand_) {
        if (!response.isDataStreamFrame() && response.type == kResultFunction && response.subtype == 0 &&
            response.command == kResultCommand) {
            VX_LOG_DEBUG("Orbus received unsolicited controller-upgrade result: %s",
                         printable(response.rawFrame).constData());
            deliverUnsolicitedResponse(response);
        } else {
            VX_LOG_DEBUG("Orbus ignored unsolicited response: %s", printable(response.rawFrame).constData());
        }
        return;
    }
    const VXLinkUpgradePendingCommand& request = *currentCommand_;
    if (request.isDataStreamFrame()) {
        if (response.isDataStreamFrame()) {
            // Any data-stream response finishes the packet, and its contents are not examined
            // here. If the payload reports a result, the completion has to read it.
            finishCurrentCommandWithResponse(response, std::nullopt);
        } else {
            VX_LOG_ERROR("Orbus discarded unmatched data-stream response: %s",
                         printable(response.rawFrame).constData());
        }
        return;
    }
    if (response.isDataStreamFrame()) {
        VX_LOG_ERROR("Orbus discarded data-stream response while waiting for command 0x%02X: %s", request.command,
                     printable(response.rawFrame).constData());
        return;
    }
    // Addresses are not compared: the camera answers from whichever unit it routes to.
    if (response.type == request.dstFunction && response.subtype == 0 && response.command == request.command) {
        // Example: command 0 sent to function 9 is finished by a frame with function 9, subtype 0,
        // command 0; one with command 6 falls through to the log line below.
        finishCurrentCommandWithResponse(response, std::nullopt);
        return;
    }
    // A discarded frame leaves the request in flight and its timer untouched, so the ten seconds
    // run from sending and are not extended by unrelated traffic.
    VX_LOG_ERROR("Orbus discarded unmatched response: %s (expected type:0x%02X subtype:0x%02X cmd:0x%02X)",
                 printable(response.rawFrame).constData(), request.dstFunction, 0, request.command);
}

void VXKJ3UpgradeModel::deliverUnsolicitedResponse(const VXLinkUpgradeResponse& response)
{
    // Works on a copy fetched under the lock and calls it after the lock is released. The handler
    // may therefore replace itself through setUnsolicitedResponseHandler() without deadlocking on
    // handlerMutex_.
    const UnsolicitedResponseHandler handler = unsolicitedResponseHandler();
    if (!handler) {
        return;
    }
    if (platform::DispatchQueue::main().isCurrent()) {
        handler(response);
        return;
    }
    // Handler and response are both captured by value, since the parser's response is only
    // borrowed for the duration of this call.
    platform::DispatchQueue::main().async([handler, response] { handler(response); });
}

void VXKJ3UpgradeModel::setUnsolicitedResponseHandler(UnsolicitedResponseHandler handler)
{
    std::lock_guard lock(handlerMutex_);
    unsolicitedResponseHandler_ = std::move(handler);
}

VXKJ3UpgradeModel::UnsolicitedResponseHandler VXKJ3UpgradeModel::unsolicitedResponseHandler() const
{
    std::lock_guard lock(handlerMutex_);
    return unsolicitedResponseHandler_;
}

// ---- Finishing -----------------------------------------------------------------------------

void VXKJ3UpgradeModel::finishCurrentCommandWithResponse(const std::optional<VXLinkUpgradeResponse>& response,
                                                         const std::optional<VXOrbusError>& error)
{
    if (!currentCommand_) {
        return;
    }
    // Moved into a local first: the completion may submit a request, which can fill
    // currentCommand_ again while this one is still being reported.
    const VXLinkUpgradePendingCommand finished = std::move(*currentCommand_);
    currentCommand_.reset();
    // Must come before the completion. A request submitted from there may start its own timer, and
    // cancelling afterwards would remove that one.
    invalidateResponseTimer();
    invokeCompletion(finished.completion, response, error);
    // After the completion: a request it submitted is already on its way, and this finds it.
    sendNextCommandIfPossible();
}

// Sends nothing afterwards, unlike finishCurrentCommandWithResponse(). Its callers clear
// portReady_ or set stopped_ beforehand, so a request submitted by one of these completions is
// queued or refused, not written.
void VXKJ3UpgradeModel::failAllCommandsWithError(const VXOrbusError& error)
{
    if (currentCommand_) {
        const VXLinkUpgradePendingCommand inFlight = std::move(*currentCommand_);
        currentCommand_.reset();
        invalidateResponseTimer();
        invokeCompletion(inFlight.completion, error);
    }
    invalidateResponseTimer();
    // The queue is emptied before the first of these completions runs. A request submitted by one
    // of them goes into the fresh queue and does not disturb the list being walked.
    const std::deque<VXLinkUpgradePendingCommand> waiting = std::exchange(pendingCommands_, {});
    for (const VXLinkUpgradePendingCommand& request : waiting) {
        invokeCompletion(request.completion, error);
    }
}

VXOrbusError VXKJ3UpgradeModel::errorWithCode(int code, const QString& description)
{
    return {.domain = QString::fromLatin1(VXOrbusError::kDomain), .code = code, .localizedDescription = description};
}

void VXKJ3UpgradeModel::invokeCompletion(const Completion& completion, const VXOrbusError& error)
{
    invokeCompletion(completion, std::nullopt, error);
}

// An empty completion is allowed and simply skipped. The callers pass either a response or an
// error, never both and never neither.
void VXKJ3UpgradeModel::invokeCompletion(const Completion& completion,
                                         const std::optional<VXLinkUpgradeResponse>& response,
                                         const std::optional<VXOrbusError>& error)
{
    if (completion) {
        completion(response, error);
    }
}

// ---- Port events ---------------------------------------------------------------------------

void VXKJ3UpgradeModel::serialPortWasOpened(platform::SerialPort& port)
{
    if (&port != serialPort_.get() || stopped_) {
        return;
    }
    const auto keepAlive = shared_from_this();
    // Set before the send below, which does nothing while it is false. Only the first waiting
    // request goes out here; the others follow as each one finishes.
    portReady_ = true;
    VX_LOG_INFO("Orbus CDC port opened: %s, baud:%d, DTR:%s", qUtf8Printable(port.path()), port.baudRate(),
                dtrText(port));
    sendNextCommandIfPossible();
}

void VXKJ3UpgradeModel::serialPortDidEncounterError(platform::SerialPort& port, const platform::SerialPortError& error)
{
    if (&port != serialPort_.get() || stopped_) {
        return;
    }
    const auto keepAlive = shared_from_this();
    // Cleared before the requests are failed, so a completion that retries at once only queues its
    // request until the port opens again.
    portReady_ = false;
    VX_LOG_ERROR("Orbus CDC port error (%s): %s", qUtf8Printable(port.path()), qUtf8Printable(error.description));
    failAllCommandsWithError(VXOrbusError::fromSerialPort(error));
}

void VXKJ3UpgradeModel::serialPortWasRemovedFromSystem(platform::SerialPort& port)
{
    if (&port != serialPort_.get() || stopped_) {
        return;
    }
    const auto keepAlive = shared_from_this();
    portReady_ = false;
    VX_LOG_ERROR("Orbus CDC port removed: %s", qUtf8Printable(port.path()));
    failAllCommandsWithError(
        errorWithCode(VXOrbusError::PortRemoved, QStringLiteral("Orbus serial port was removed from the system.")));
}

// The error uses the same Stopped code as stop(), but stopped_ stays false here: later requests
// are accepted and wait for the port to open again. isStopped() tells the two cases apart.
void VXKJ3UpgradeModel::serialPortWasClosed(platform::SerialPort& port)
{
    if (&port != serialPort_.get() || stopped_) {
        return;
    }
    const auto keepAlive = shared_from_this();
    portReady_ = false;
    VX_LOG_ERROR("Orbus CDC port closed: %s", qUtf8Printable(port.path()));
    failAllCommandsWithError(errorWithCode(VXOrbusError::Stopped, QStringLiteral("Orbus serial port was closed.")));
}

// ---- Stopping ------------------------------------------------------------------------------

void VXKJ3UpgradeModel::stop()
{
    // Called from another thread, this returns before anything has stopped; completions run later,
    // on the main thread.
    if (!platform::DispatchQueue::main().isCurrent()) {
        std::weak_ptr<VXKJ3UpgradeModel> weakSelf = weak_from_this();
        platform::DispatchQueue::main().async([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->stop();
            }
        });
        return;
    }
    if (stopped_) {
        return;
    }
    const auto keepAlive = shared_from_this();
    // Stopped first: a completion that submits again while the queue fails is refused at once.
    stopped_ = true;
    failAllCommandsWithError(errorWithCode(VXOrbusError::Stopped, QStringLiteral("Orbus upgrade client stopped.")));
    // Drops a partly received frame. When stop() is called from a completion inside consume(),
    // this also ends that scan.
    receiveBuffer_.clear();
    // Done before closing, so the close happens with this client no longer the delegate.
    giveBackPort();
    if (serialPort_ && serialPort_->isOpen()) {
        serialPort_->close();
    }
}
