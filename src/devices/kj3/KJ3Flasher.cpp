#include "devices/kj3/KJ3Flasher.h"

#include "devices/kj3/orbus/VXKJ3UpgradeModel.h"
#include "devices/serial/VXSerialPortMatcher.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/DispatchQueue.h"
#include "platform/serial/SerialPortList.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace firmware {

namespace {

constexpr std::uint8_t kFunction = 9;
constexpr std::uint8_t kCameraAddress = 2;
constexpr std::uint8_t kAccepted = 0x20;
constexpr std::uint8_t kRefused = 0x40;
constexpr std::uint32_t kMaxFileBytes = 0x7FFFFFFF;

QString hex2(std::uint8_t value)
{
    return QStringLiteral("0x%1")
        .arg(value, 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

QString rawText(const std::optional<VXLinkUpgradeResponse>& response)
{
    return response ? QString::fromLatin1(response->rawFrame.toHex(' ')) : QStringLiteral("-");
}

std::uint8_t statusOf(const VXLinkUpgradeResponse& response)
{
    return static_cast<std::uint8_t>(response.data.at(0));
}

// What the steps of one run share. The client belongs to the main thread; the answers it gives
// are handed over under the lock.
struct Link {
    std::shared_ptr<VXKJ3UpgradeModel> client; // main thread
    std::mutex mutex;
    bool created = false;
    bool answered = false;
    std::optional<VXLinkUpgradeResponse> response;
    std::optional<VXOrbusError> error;
    bool waitingForResult = false; // results are taken only between a finish's acceptance and its result
    std::deque<VXLinkUpgradeResponse> results;
};

using Send = std::function<void(VXKJ3UpgradeModel& client, VXLinkUpgradePendingCommand::Completion completion)>;

// Sends one request on the main thread and waits for its completion. `expectResult`: an accepted
// answer opens the wait for the camera's controller result at once, on the main thread, so a
// result that follows the acknowledgement in the same burst is not lost.
// What an Orbus request's error came from: the client's time-out, or its port leaving the system
// (also a port that closed or refused the frame under a camera that has left the bus).
FailureCause orbusFailureCause(const VXOrbusError& error, bool deviceGone)
{
    if (error.domain == QLatin1String(VXOrbusError::kDomain)) {
        if (error.code == VXOrbusError::TimedOut) return FailureCause::NoAnswer;
        if (error.code == VXOrbusError::PortRemoved) return FailureCause::Removed;
    }
    return deviceGone ? FailureCause::Removed : FailureCause::Unstated;
}

StepResult exchange(FlashSession& session, const std::shared_ptr<Link>& link, Send send, std::int64_t limitMs,
                    std::optional<VXLinkUpgradeResponse>* answer, bool expectResult = false)
{
    {
        std::lock_guard lock(link->mutex);
        link->answered = false;
        link->response.reset();
        link->error.reset();
    }
    const std::function<void()> wake = session.waker();
    platform::DispatchQueue::main().async([link, send = std::move(send), wake, expectResult] {
        auto complete = [link, wake, expectResult](const std::optional<VXLinkUpgradeResponse>& response,
                                                   const std::optional<VXOrbusError>& error) {
            {
                std::lock_guard lock(link->mutex);
                link->answered = true;
                link->response = response;
                link->error = error;
                if (expectResult && response && !response->data.isEmpty() && statusOf(*response) == kAccepted) {
                    link->waitingForResult = true;
                }
            }
            wake();
        };
        if (!link->client || link->client->isStopped()) {
            complete(std::nullopt, VXOrbusError{.domain = QString::fromLatin1(VXOrbusError::kDomain),
                                                .code = VXOrbusError::Stopped,
                                                .localizedDescription = QStringLiteral("the upgrade client is gone")});
            return;
        }
        send(*link->client, complete);
    });
    if (StepResult waited = session.waitUntil(
            [&link] {
                std::lock_guard lock(link->mutex);
                return link->answered;
            },
            limitMs);
        !waited.ok()) {
        return waited;
    }
    std::lock_guard lock(link->mutex);
    if (link->error) {
        VX_LOG_ERROR("KJ3 Orbus command failed: %s", qUtf8Printable(link->error->localizedDescription));
        return StepResult::failed(QStringLiteral("KJ3 Orbus command failed: %1").arg(link->error->localizedDescription),
                                  orbusFailureCause(*link->error, session.deviceGone()));
    }
    *answer = link->response;
    return StepResult::done();
}

// A command and its status byte: 0x20 goes on, anything else fails.
StepResult command(FlashSession& session, const std::shared_ptr<Link>& link, std::uint8_t number,
                   const QByteArray& data, std::int64_t limitMs, bool expectResult = false)
{
    std::optional<VXLinkUpgradeResponse> answer;
    if (StepResult sent = exchange(
            session, link,
            [number, data](VXKJ3UpgradeModel& client, VXLinkUpgradePendingCommand::Completion completion) {
                client.sendUpgradeCommand(number, kFunction, kCameraAddress, data, std::move(completion));
            },
            limitMs, &answer, expectResult);
        !sent.ok()) {
        return sent.within(QStringLiteral("command %1: ").arg(hex2(number)));
    }
    if (!answer || answer->data.isEmpty()) {
        VX_LOG_ERROR("KJ3 Orbus command %s returned no status: %s", qUtf8Printable(hex2(number)),
                     qUtf8Printable(rawText(answer)));
        return StepResult::failed(QStringLiteral("command %1 returned no status").arg(hex2(number)));
    }
    const std::uint8_t status = statusOf(*answer);
    if (status == kAccepted) {
        VX_LOG_INFO("KJ3 Orbus command %s succeeded", qUtf8Printable(hex2(number)));
        return StepResult::done();
    }
    if (status == kRefused) {
        VX_LOG_ERROR("KJ3 Orbus command %s failed", qUtf8Printable(hex2(number)));
        return StepResult::failed(QStringLiteral("command %1 failed (status 0x40)").arg(hex2(number)),
                                  FailureCause::Refused);
    }
    VX_LOG_ERROR("KJ3 Orbus command %s returned unknown status %s: %s", qUtf8Printable(hex2(number)),
                 qUtf8Printable(hex2(status)), qUtf8Printable(rawText(answer)));
    return StepResult::failed(QStringLiteral("command %1 returned unknown status %2").arg(hex2(number), hex2(status)));
}

// Whether the file can be announced: a plain ASCII name of 1 to 255 bytes, at most 0x7FFFFFFF bytes.
StepResult checkFile(const Kj3Controller& controller)
{
    const QFileInfo info(controller.path);
    if (controller.path.isEmpty() || !info.exists() || !info.isFile()) {
        VX_LOG_ERROR("KJ3 upgrade data file is unavailable: %s",
                     controller.path.isEmpty() ? "-" : qUtf8Printable(controller.path));
        return StepResult::failed(QStringLiteral("the %1 firmware file is unavailable").arg(controller.name));
    }
    const QString name = info.fileName();
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    const qsizetype length = name.toLatin1().size();
    if (!ascii || length < 1 || length > 255 || static_cast<std::uint64_t>(info.size()) > kMaxFileBytes) {
        VX_LOG_ERROR("KJ3 invalid firmware metadata for controller %s: path=%s", qUtf8Printable(hex2(controller.id)),
                     qUtf8Printable(controller.path));
        return StepResult::failed(
            QStringLiteral("invalid firmware metadata for the %1 controller").arg(controller.name));
    }
    return StepResult::done();
}

QByteArray headerOf(const QString& path)
{
    const QFileInfo info(path);
    const auto size = static_cast<std::uint32_t>(info.size());
    const QByteArray name = info.fileName().toLatin1();
    QByteArray data;
    data.append('\0');
    for (int shift = 0; shift < 32; shift += 8) data.append(static_cast<char>((size >> shift) & 0xFF));
    data.append(static_cast<char>(name.size()));
    data.append(name);
    return data;
}

// The bar while controller `index` of `count` streams: its band of 10..90, by the share sent.
int streamProgress(std::size_t index, std::size_t count, std::uint64_t sent, std::uint64_t total)
{
    const unsigned start = 10 + static_cast<unsigned>(80 * index / count);
    const unsigned end = 10 + static_cast<unsigned>(80 * (index + 1) / count);
    const double share = total == 0 ? 1.0 : std::min(1.0, static_cast<double>(sent) / static_cast<double>(total));
    return static_cast<int>(std::min(end, start + static_cast<unsigned>(share * (end - start))));
}

// Streams the file; `md5` gets the digest of what was sent (32 lower-case hex digits), read once.
StepResult streamFile(FlashSession& session, const std::shared_ptr<Link>& link, const Kj3Controller& controller,
                      std::size_t index, std::size_t count, QString* md5)
{
    QCryptographicHash digest(QCryptographicHash::Md5);
    QFile file(controller.path);
    if (!file.open(QIODevice::ReadOnly)) {
        VX_LOG_ERROR("KJ3 failed to open upgrade data file: %s", qUtf8Printable(file.errorString()));
        return StepResult::failed(QStringLiteral("cannot open %1: %2").arg(controller.path, file.errorString()));
    }
    const auto total = static_cast<std::uint64_t>(file.size());
    std::uint64_t sent = 0;
    session.progress(streamProgress(index, count, sent, total));
    for (;;) {
        const QByteArray chunk = file.read(kKj3ChunkBytes);
        if (chunk.isEmpty()) {
            if (!file.atEnd() && file.error() != QFileDevice::NoError) {
                VX_LOG_ERROR("KJ3 failed to read upgrade data at offset %llu: %s",
                             static_cast<unsigned long long>(sent), qUtf8Printable(file.errorString()));
                return StepResult::failed(QStringLiteral("cannot read %1 at offset %2: %3")
                                              .arg(controller.path)
                                              .arg(sent)
                                              .arg(file.errorString()));
            }
            break;
        }
        if (sent + static_cast<std::uint64_t>(chunk.size()) > total) {
            return StepResult::failed(QStringLiteral("%1 grew while it was sent").arg(controller.path));
        }
        std::optional<VXLinkUpgradeResponse> answer;
        if (StepResult sentChunk = exchange(
                session, link,
                [chunk](VXKJ3UpgradeModel& client, VXLinkUpgradePendingCommand::Completion completion) {
                    client.sendUpgradeData(chunk, kCameraAddress, std::move(completion));
                },
                kKj3RequestLimitMs, &answer);
            !sentChunk.ok()) {
            VX_LOG_ERROR("KJ3 Orbus data-stream packet failed: %s", qUtf8Printable(sentChunk.context()));
            return sentChunk.within(QStringLiteral("data at offset %1: ").arg(sent));
        }
        if (!answer || !answer->isDataStreamFrame() || answer->data.isEmpty()) {
            VX_LOG_ERROR("KJ3 Orbus data-stream packet returned an invalid response: %s",
                         qUtf8Printable(rawText(answer)));
            return StepResult::failed(QStringLiteral("data at offset %1: an invalid response").arg(sent));
        }
        if (const std::uint8_t status = statusOf(*answer); status != kAccepted) {
            VX_LOG_ERROR("KJ3 Orbus data-stream packet failed with status %s: %s", qUtf8Printable(hex2(status)),
                         qUtf8Printable(rawText(answer)));
            return StepResult::failed(QStringLiteral("data at offset %1: status %2").arg(sent).arg(hex2(status)),
                                      FailureCause::Refused);
        }
        sent += static_cast<std::uint64_t>(chunk.size());
        digest.addData(chunk);
        VX_LOG_DEBUG("KJ3 sending upgrade data packet: %lld bytes, total: %llu bytes",
                     static_cast<long long>(chunk.size()), static_cast<unsigned long long>(sent));
        session.progress(streamProgress(index, count, sent, total));
    }
    if (sent != total) {
        return StepResult::failed(QStringLiteral("%1 changed while it was sent").arg(controller.path));
    }
    VX_LOG_INFO("KJ3 upgrade data stream finished: %llu bytes sent", static_cast<unsigned long long>(sent));
    *md5 = QString::fromLatin1(digest.result().toHex());
    return StepResult::done();
}

// After the finish was accepted: the camera's result for this controller. Results of the other
// controller, malformed ones and unknown statuses are logged and the wait goes on; while the last
// controller's result is awaited the bar climbs a point a second from 90.
StepResult awaitResult(FlashSession& session, const std::shared_ptr<Link>& link, const Kj3Controller& controller,
                       bool last)
{
    const std::int64_t deadline = session.clock().nowMs() + kKj3ControllerResultLimitMs;
    int ticks = 0;
    for (;;) {
        std::deque<VXLinkUpgradeResponse> results;
        {
            std::lock_guard lock(link->mutex);
            results.swap(link->results);
        }
        for (const VXLinkUpgradeResponse& result : results) {
            if (result.data.size() != 2) {
                VX_LOG_ERROR("KJ3 ignored malformed controller-upgrade result: %s", qUtf8Printable(rawText(result)));
                continue;
            }
            const auto id = static_cast<std::uint8_t>(result.data.at(0));
            const auto status = static_cast<std::uint8_t>(result.data.at(1));
            if (id != controller.id) {
                VX_LOG_DEBUG("KJ3 ignored result for controller %s while waiting for %s", qUtf8Printable(hex2(id)),
                             qUtf8Printable(hex2(controller.id)));
                continue;
            }
            if (status == kRefused) {
                VX_LOG_ERROR("KJ3 controller %s upgrade failed.", qUtf8Printable(hex2(controller.id)));
                return StepResult::failed(QStringLiteral("the camera reports that its %1 controller failed to take "
                                                         "the firmware")
                                              .arg(controller.name),
                                          FailureCause::Refused);
            }
            if (status == kAccepted) {
                std::lock_guard lock(link->mutex);
                link->waitingForResult = false;
                link->results.clear();
                return StepResult::done();
            }
            VX_LOG_ERROR("KJ3 ignored controller %s upgrade result with unknown status %s.",
                         qUtf8Printable(hex2(controller.id)), qUtf8Printable(hex2(status)));
        }
        const std::int64_t left = deadline - session.clock().nowMs();
        if (left <= 0) {
            return StepResult::failed(QStringLiteral("the %1 controller's result: none within %2 ms")
                                          .arg(controller.name)
                                          .arg(kKj3ControllerResultLimitMs),
                                      FailureCause::NoAnswer);
        }
        const StepResult waited = session.waitUntil(
            [&link] {
                std::lock_guard lock(link->mutex);
                return !link->results.empty();
            },
            last ? std::min<std::int64_t>(1000, left) : left);
        if (waited.ok()) {
            continue;
        }
        if (session.stopping()) {
            return session.stopResult();
        }
        if (last && session.clock().nowMs() < deadline) {
            ticks = std::min(ticks + 1, 9);
            session.progress(90 + ticks);
        }
    }
}

Step prepareStep(const std::shared_ptr<Link>& link)
{
    return makeStep(Phase::Prepare, "port", [link](FlashSession& session) {
        const DeviceIdentity& camera = session.identity();
        const QString serial = camera.serialNumber.isEmpty() ? QStringLiteral("-") : camera.serialNumber;
        platform::SerialPortRef port;
        for (int look = 1;; ++look) {
            const std::shared_ptr<platform::SerialPortList> list = session.serialPorts();
            const std::vector<platform::SerialPortRef> ports =
                list ? list->availablePorts() : std::vector<platform::SerialPortRef>{};
            for (const platform::SerialPortRef& each : ports) {
                const auto identity = VXSerialPortMatcher::identityForSerialPort(each);
                VX_LOG_DEBUG(
                    "serial port: %s (%s), vid:0x%04x pid:0x%04x serial:%s location:0x%08x",
                    qUtf8Printable(each->name()), qUtf8Printable(each->path()),
                    identity ? unsigned{identity->vendorID()} : 0u, identity ? unsigned{identity->productID()} : 0u,
                    identity && !identity->serialNumber().isEmpty() ? qUtf8Printable(identity->serialNumber()) : "-",
                    identity ? identity->locationID() : 0u);
            }
            port = VXSerialPortMatcher::uniqueSerialPortWithSerialNumber(camera.serialNumber, camera.locationId, ports);
            if (port) {
                break;
            }
            if (look >= kKj3PortLooks) {
                VX_LOG_ERROR("KJ3 CDC port not found after %d attempts (serial:%s location:0x%08x)", look,
                             qUtf8Printable(serial), camera.locationId);
                return StepResult::failed(
                    QStringLiteral("the camera's serial port was not found after %1 looks").arg(kKj3PortLooks));
            }
            VX_LOG_INFO("KJ3 CDC port not ready (serial:%s location:0x%08x), retry %d/%d in %.1fs.",
                        qUtf8Printable(serial), camera.locationId, look, kKj3PortLooks, kKj3PortLookPauseMs / 1000.0);
            if (StepResult paused = session.pause(kKj3PortLookPauseMs); !paused.ok()) {
                return paused;
            }
        }
        VX_LOG_INFO("KJ3 CDC port matched: %s", qUtf8Printable(port->path()));
        const std::function<void()> wake = session.waker();
        platform::DispatchQueue::main().async([link, port, wake] {
            link->client = VXKJ3UpgradeModel::initWithSerialPort(port);
            std::weak_ptr<Link> weak = link;
            link->client->setUnsolicitedResponseHandler([weak, wake](const VXLinkUpgradeResponse& response) {
                const auto shared = weak.lock();
                if (!shared || response.command != VXKJ3UpgradeModel::kResultCommand) {
                    return;
                }
                {
                    std::lock_guard lock(shared->mutex);
                    if (!shared->waitingForResult) {
                        VX_LOG_DEBUG("KJ3 ignored unexpected controller-upgrade result: %s",
                                     qUtf8Printable(rawText(response)));
                        return;
                    }
                    shared->results.push_back(response);
                }
                wake();
            });
            {
                std::lock_guard lock(link->mutex);
                link->created = true;
            }
            wake();
        });
        if (StepResult made = session.waitUntil(
                [&link] {
                    std::lock_guard lock(link->mutex);
                    return link->created;
                },
                kKj3RequestLimitMs);
            !made.ok()) {
            return made;
        }
        // The port may take its time to open: command 0 waits for it, within a limit.
        return command(session, link, 0, {}, kKj3PortOpenLimitMs);
    });
}

Step controllerStep(const std::shared_ptr<Link>& link, const Kj3Controller& controller, std::size_t index,
                    std::size_t count)
{
    Step step = makeStep(Phase::Write, "controller", [link, controller, index, count](FlashSession& session) {
        if (StepResult selected =
                command(session, link, 1, QByteArray(1, static_cast<char>(controller.id)), kKj3RequestLimitMs);
            !selected.ok()) {
            return selected;
        }
        if (StepResult announced = command(session, link, 2, headerOf(controller.path), kKj3RequestLimitMs);
            !announced.ok()) {
            return announced;
        }
        QString md5;
        if (StepResult streamed = streamFile(session, link, controller, index, count, &md5); !streamed.ok()) {
            return streamed;
        }
        QByteArray digest;
        digest.append(static_cast<char>(controller.id));
        digest.append('\0');
        digest.append(md5.toLatin1());
        if (StepResult told = command(session, link, 3, digest, kKj3RequestLimitMs); !told.ok()) {
            return told;
        }
        {
            std::lock_guard lock(link->mutex);
            link->results.clear();
        }
        if (StepResult finished = command(session, link, 4, QByteArray(1, static_cast<char>(controller.id)),
                                          kKj3ControllerResultLimitMs, true);
            !finished.ok()) {
            return finished;
        }
        VX_LOG_INFO("KJ3 controller %s finish command acknowledged; waiting for unsolicited command 0x06.",
                    qUtf8Printable(hex2(controller.id)));
        const bool last = index + 1 == count;
        if (StepResult result = awaitResult(session, link, controller, last); !result.ok()) {
            return result;
        }
        if (last) {
            session.progress(99);
        }
        return StepResult::done();
    });
    step.name = controller.name;
    return step;
}

} // namespace

Flasher kj3Flasher(const std::vector<Kj3Controller>& controllers)
{
    auto link = std::make_shared<Link>();
    Flasher flasher;
    flasher.name = QStringLiteral("KJ3 camera");
    flasher.steps.push_back(makeStep(Phase::Check, "files", [controllers](FlashSession& session) {
        if (controllers.empty()) {
            return StepResult::failed(QStringLiteral("there is no controller to write"));
        }
        for (const Kj3Controller& controller : controllers) {
            if (controller.id != 1 && controller.id != 2) {
                return StepResult::failed(QStringLiteral("there is no controller %1").arg(controller.id));
            }
            if (StepResult checked = checkFile(controller); !checked.ok()) {
                return checked;
            }
        }
        session.progress(10);
        return StepResult::done();
    }));
    flasher.steps.push_back(prepareStep(link));
    for (std::size_t index = 0; index < controllers.size(); ++index) {
        flasher.steps.push_back(controllerStep(link, controllers[index], index, controllers.size()));
    }
    flasher.steps.push_back(makeStep(Phase::Write, "close", [link](FlashSession& session) {
        if (StepResult closed = command(session, link, 5, {}, kKj3CloseLimitMs); !closed.ok()) {
            return closed;
        }
        session.progress(100);
        return StepResult::done();
    }));
    flasher.steps.push_back(makeStep(Phase::Cleanup, "client", [link](FlashSession&) {
        platform::DispatchQueue::main().async([link] {
            if (link->client) {
                link->client->stop();
                link->client.reset();
            }
        });
        return StepResult::done();
    }));
    return flasher;
}

} // namespace firmware
