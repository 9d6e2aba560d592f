/*
 * Sends one file as a fixed sequence of frames and returns the first step result that is not ok.
 * Control runs top to bottom in run(): open the port, offer, announce, stream, finish. The
 * camera's bytes arrive through the link's callbacks, which put them in a shared inbox and wake
 * the session; waitFor() and stream() then look in that inbox. Error and closed states stay
 * visible there, so a step notices them even when they came while it was doing something else.
 */
#include "devices/conference/ConferenceFileTransfer.h"

#include "devices/conference/ConferenceSerialLink.h"
#include "devices/update/FlashSession.h"
#include "foundation/log/VXLogger.h"

#include <QFile>

#include <memory>

namespace firmware {

namespace {

namespace ecp = conference::ecp;

constexpr int kOffers = 3;
constexpr std::int64_t kOfferEveryMs = 5000;
constexpr std::int64_t kAnnounceToDataMs = 1000;
constexpr std::int64_t kDataToFinishMs = 500;
// The camera checks the file before it acknowledges; the transfer itself sets no limit, which
// would leave a run that the camera never answers open for ever.
constexpr std::int64_t kFinishAnswerWaitMs = 60000;
constexpr std::int64_t kDefaultPackageBytes = 32768;

constexpr auto kReady = static_cast<std::uint8_t>(ecp::FileCommand::Ready);
constexpr auto kFinishAck = static_cast<std::uint8_t>(ecp::FileCommand::FinishAck);
constexpr auto kError = static_cast<std::uint8_t>(ecp::FileCommand::Error);

// One object serves one file: the port is opened in run() and released with the object, so a
// following file opens it anew.
class Transfer {
public:
    Transfer(FlashSession& session, const ConferenceFileOptions& options)
        : session_(session),
          options_(options),
          inbox_(options.answers ? options.answers : std::make_shared<ConferenceCameraAnswers>())
    {
        // A record passed in by the caller may still hold an earlier transfer's "ready", which
        // would satisfy the first offer before the camera had answered it.
        inbox_->clear();
    }

    StepResult run(const QString& portPath, const QString& path, const QString& nameOnWire,
                   const std::function<void(int)>& progress)
    {
        if (portPath.isEmpty()) return StepResult::failed(QStringLiteral("the camera's serial port was not found"));
        const std::function<void()> wake = session_.waker();
        ConferenceSerialLink::Events events;
        // The callbacks hold their own share of the inbox and no pointer to this object. The bytes
        // go in before the wake, so that the woken wait finds them.
        events.received = [inbox = inbox_, wake](const QByteArray& bytes) {
            inbox->feed(bytes);
            wake();
        };
        events.closed = [inbox = inbox_, wake] {
            inbox->close();
            wake();
        };
        link_ = openConferenceSerialPort(session_.serialPorts(), portPath, std::move(events));
        if (!link_) return StepResult::failed(QStringLiteral("the serial port %1 could not be opened").arg(portPath));

        if (StepResult offered = offer(); !offered.ok()) return offered;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return StepResult::failed(QStringLiteral("%1: %2").arg(path, file.errorString()));
        const auto length = static_cast<std::uint32_t>(file.size());
        // The announced length is also the one stream() counts its packages from, so both must
        // come from the same value.
        if (!send(ecp::fileInfo(nameOnWire, length, options_.crc)))
            return notWritten(QStringLiteral("the announcement of the file was not written"));
        if (StepResult paused = session_.pause(kAnnounceToDataMs); !paused.ok()) return paused;
        if (StepResult streamed = stream(file, length, progress); !streamed.ok()) return streamed;
        if (StepResult paused = session_.pause(kDataToFinishMs); !paused.ok()) return paused;
        if (!send(ecp::fileCommand(ecp::FileCommand::Finish, options_.crc)))
            return notWritten(QStringLiteral("the finish was not written"));
        StepResult answered = waitFor(kFinishAck, kFinishAnswerWaitMs);
        if (!answered.ok()) return answered.within(QStringLiteral("finish: "));
        return StepResult::done();
    }

private:
    // The request, again every 5 s, until the camera is ready.
    StepResult offer()
    {
        // A request that was not written still uses up its attempt and its wait. With a silent
        // camera the requests go at 0, 5 and 10 s, and the step fails at 15 s.
        for (int attempt = 1; attempt <= kOffers; ++attempt) {
            if (!send(ecp::fileCommand(ecp::FileCommand::Request, options_.crc)))
                VX_LOG_ERROR("serial file transfer: request %d was not written", attempt);
            StepResult ready = waitFor(kReady, kOfferEveryMs);
            if (ready.ok()) return ready;
            // Only silence is worth another request; a stop, a closed port or the camera's error
            // would end the next wait as well.
            if (session_.stopping() || inbox_->closed() || inbox_->has(kError)) return ready;
            VX_LOG_INFO("serial file transfer: no answer to request %d of %d", attempt, kOffers);
        }
        return StepResult::failed(
            QStringLiteral("the camera did not answer %1 requests %2 ms apart").arg(kOffers).arg(kOfferEveryMs));
    }

    StepResult stream(QFile& file, std::uint32_t length, const std::function<void(int)>& progress)
    {
        const std::int64_t packageBytes = options_.packageMaxSize < 1 ? kDefaultPackageBytes : options_.packageMaxSize;
        const std::int64_t chunk = std::min<std::int64_t>(packageBytes, ecp::kMaxPackageBytes);
        // Rounds up so that a short last piece gets its own package: 1000 bytes in chunks of 450
        // give (1000 + 449) / 450 = 3 packages, of 450, 450 and 100 bytes. An empty file gives
        // none, which also keeps the percentage below from dividing by zero.
        const std::int64_t packages = length == 0 ? 0 : (static_cast<std::int64_t>(length) + chunk - 1) / chunk;
        std::int64_t sent = 0;
        for (std::int64_t number = 1; number <= packages; ++number) {
            // Nothing in this loop waits for the camera, so a stop or an error answer is noticed
            // only by looking before each package.
            if (session_.stopping()) return session_.stopResult();
            if (inbox_->has(kError))
                return StepResult::failed(QStringLiteral("the camera reported an error"), FailureCause::Refused);
            const QByteArray piece = file.read(chunk);
            // The package count promises more data here, so an empty read means a read error or a
            // file that became shorter.
            if (piece.isEmpty())
                return StepResult::failed(QStringLiteral("the file could not be read after %1 bytes").arg(sent));
            if (!send(ecp::fileData(piece, static_cast<std::uint16_t>(number))))
                return notWritten(QStringLiteral("package %1 of %2 was not written").arg(number).arg(packages));
            sent += piece.size();
            // Truncated to whole percent: 450 of 1000 bytes show 45, and the last package reaches
            // 100.
            const int percent = static_cast<int>(static_cast<double>(sent) / length * 100.0);
            VX_LOG_DEBUG("serial file transfer: progress == %d", percent);
            if (progress) progress(percent);
        }
        return StepResult::done();
    }

    // A write that failed: on a port that has gone (closed under the transfer, its node gone from
    // the system) the camera left, whenever the device manager hears of it.
    StepResult notWritten(const QString& what) const
    {
        if (inbox_->closed() || !link_->isOpen() || link_->hasGone())
            return StepResult::failed(what + QStringLiteral(": the serial port has gone"), FailureCause::Removed);
        return StepResult::failed(what);
    }

    // Needs the link that run() opened. A false result covers an empty frame and a closed port as
    // well as a refused write; notWritten() tells a lost port from the rest.
    bool send(const QByteArray& frame)
    {
        if (frame.isEmpty() || !link_->isOpen()) return false;
        return link_->write(frame);
    }

    // Waits for `command` from the camera; its error answer or the port closing end the wait.
    StepResult waitFor(std::uint8_t command, std::int64_t timeoutMs)
    {
        StepResult waited = session_.waitUntil(
            [this, command] { return inbox_->has(command) || inbox_->has(kError) || inbox_->closed(); }, timeoutMs);
        if (!waited.ok()) return waited;
        // The error is looked at first, so it wins when the wanted answer has come too. The wanted
        // answer in turn wins over a port that closed right after it.
        if (inbox_->has(kError))
            return StepResult::failed(QStringLiteral("the camera reported an error"), FailureCause::Refused);
        // The camera's line went away in the middle of the transfer: the camera left.
        if (!inbox_->has(command))
            return StepResult::failed(QStringLiteral("the serial port closed"), FailureCause::Removed);
        // The answer is used up here, so a later wait cannot be met by one already acted on.
        inbox_->clear();
        return StepResult::done();
    }

    FlashSession& session_;
    ConferenceFileOptions options_;
    std::shared_ptr<ConferenceCameraAnswers> inbox_;
    // Null until run() has opened the port. Declared last, it is destroyed first, while the inbox
    // still exists.
    std::unique_ptr<ConferenceSerialLink> link_;
};

} // namespace

StepResult sendConferenceFile(FlashSession& session, const QString& portPath, const QString& path,
                              const QString& nameOnWire, const ConferenceFileOptions& options,
                              const std::function<void(int percent)>& progress)
{
    Transfer transfer(session, options);
    StepResult result = transfer.run(portPath, path, nameOnWire, progress);
    // Outcomes other than Failed go back to the caller without an error line in the log.
    if (!result.ok() && result.outcome() == Outcome::Failed)
        VX_LOG_ERROR("serial file transfer of %s: %s", qUtf8Printable(path), qUtf8Printable(result.context()));
    return result;
}

} // namespace firmware
