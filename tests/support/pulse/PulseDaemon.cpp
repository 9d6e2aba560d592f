#include "support/pulse/PulseDaemon.h"

#include "support/daemon/TestDaemon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 5000;

// The folder for the daemon's socket: a unix socket path holds at most 107 bytes, so with a long
// TMPDIR the folder goes to /tmp instead.
QString socketFolderBase()
{
    const QString base = QDir::tempPath();
    return base.size() <= 64 ? base : QStringLiteral("/tmp");
}

// Runs one request on a short-lived connection of its own, with a plain main loop.
// `start` issues the request with a callback that sets `done` (and `ok`).
struct ControlState {
    bool done = false;
    bool ok = false;
    std::uint32_t index = PA_INVALID_INDEX;
};

bool runControl(const QString& server, ControlState& state,
                const std::function<pa_operation*(pa_context*, ControlState*)>& start)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "kestrova-test-control");
    const QByteArray address = server.toUtf8();
    bool ok = false;
    if (pa_context_connect(context, address.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        QElapsedTimer timer;
        timer.start();
        pa_operation* operation = nullptr;
        while (timer.elapsed() < kStartTimeoutMs) {
            const pa_context_state_t contextState = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(contextState)) {
                break;
            }
            if (contextState == PA_CONTEXT_READY && operation == nullptr) {
                operation = start(context, &state);
                if (operation == nullptr) {
                    break;
                }
            }
            if (state.done) {
                ok = state.ok;
                break;
            }
            pa_mainloop_iterate(loop, 0, nullptr);
            QThread::msleep(1);
        }
        if (operation != nullptr) {
            pa_operation_unref(operation);
        }
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return ok;
}

void controlSuccess(pa_context*, int success, void* userdata)
{
    auto* state = static_cast<ControlState*>(userdata);
    state->ok = success != 0;
    state->done = true;
}

void controlIndex(pa_context*, std::uint32_t index, void* userdata)
{
    auto* state = static_cast<ControlState*>(userdata);
    state->index = index;
    state->ok = index != PA_INVALID_INDEX;
    state->done = true;
}

} // namespace

std::optional<std::uint32_t> PulseDaemon::addSource(const QString& name, int channels)
{
    const QByteArray arguments =
        QStringLiteral("source_name=%1 channels=%2 description=%1").arg(name).arg(channels).toUtf8();
    ControlState state;
    if (!runControl(serverAddress(), state, [&](pa_context* context, ControlState* s) {
            return pa_context_load_module(context, "module-null-source", arguments.constData(), &controlIndex, s);
        })) {
        return std::nullopt;
    }
    return state.index;
}

bool PulseDaemon::removeModule(std::uint32_t moduleIndex)
{
    ControlState state;
    return runControl(serverAddress(), state, [&](pa_context* context, ControlState* s) {
        return pa_context_unload_module(context, moduleIndex, &controlSuccess, s);
    });
}

bool PulseDaemon::setDefaultSource(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    ControlState state;
    return runControl(serverAddress(), state, [&](pa_context* context, ControlState* s) {
        return pa_context_set_default_source(context, bytes.constData(), &controlSuccess, s);
    });
}

PulseDaemon::PulseDaemon(QList<Source> sources)
    : dir_(std::make_unique<QTemporaryDir>(socketFolderBase() + QStringLiteral("/kpa-XXXXXX"))),
      sources_(std::move(sources))
{
    QDir(dir_->path()).mkpath(QStringLiteral("runtime"));
    QDir(dir_->path()).mkpath(QStringLiteral("home"));
    QFile::setPermissions(dir_->path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PulseDaemon::~PulseDaemon()
{
    resume();
    stop();
}

bool PulseDaemon::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

QString PulseDaemon::folder() const
{
    return dir_->path();
}

QString PulseDaemon::serverAddress() const
{
    return QStringLiteral("unix:") + dir_->path() + QStringLiteral("/native");
}

QString PulseDaemon::writeScript() const
{
    QString script;
    script +=
        QStringLiteral("load-module module-native-protocol-unix socket=%1/native auth-anonymous=1\n").arg(dir_->path());
    script += QStringLiteral(
        "load-module module-null-sink sink_name=speakers "
        "sink_properties=device.description=Speakers\n");
    for (const Source& source : sources_) {
        script += QStringLiteral(
                      "load-module module-null-source source_name=%1 channels=%2 "
                      "description=%1\n")
                      .arg(source.name)
                      .arg(source.channels);
    }
    script += QStringLiteral("set-default-sink speakers\n");
    if (!sources_.isEmpty()) {
        script += QStringLiteral("set-default-source %1\n").arg(sources_.front().name);
    }
    const QString path = dir_->path() + QStringLiteral("/daemon.pa");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(script.toUtf8());
    }
    return path;
}

bool PulseDaemon::start(QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error != nullptr) {
            QString output;
            QFile log(dir_->path() + QStringLiteral("/daemon.log"));
            if (log.open(QIODevice::ReadOnly)) {
                output = QString::fromLocal8Bit(log.readAll().right(4000));
            }
            *error = reason + QStringLiteral("\n") + output;
        }
        stop();
        return false;
    };
    if (isRunning()) {
        return true;
    }
    QFile::remove(dir_->path() + QStringLiteral("/native"));
    process_ = std::make_unique<QProcess>();
    // The daemon writes its log to a file: a pipe nobody reads could fill up and stall it.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = dir_->path() + QStringLiteral("/home");
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_->path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), dir_->path() + QStringLiteral("/state"));
    // Keep the daemon off any session bus of the machine running the tests.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("LD_PRELOAD"));
    process_->setProcessEnvironment(environment);
    endWithTestProcess(*process_);
    process_->start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=false"),
                     QStringLiteral("--disable-shm=true"), QStringLiteral("--realtime=false"),
                     QStringLiteral("--high-priority=false"),
                     QStringLiteral("--log-target=file:") + dir_->path() + QStringLiteral("/daemon.log"),
                     QStringLiteral("-F"), writeScript()});
    if (!process_->waitForStarted(kStartTimeoutMs)) {
        return fail(QStringLiteral("pulseaudio did not start: ") + process_->errorString());
    }
    QString reason;
    if (!waitForDaemonSocket(*process_, QStringLiteral("pulseaudio"), dir_->path() + QStringLiteral("/native"),
                             kStartTimeoutMs, &reason)) {
        return fail(reason);
    }
    return true;
}

void PulseDaemon::stop()
{
    if (!process_) {
        return;
    }
    if (process_->state() != QProcess::NotRunning) {
        resume(); // a frozen daemon would not act on the request to end
        stopDaemon(*process_, kStopTimeoutMs);
    }
    process_.reset();
}

void PulseDaemon::pause()
{
    if (isRunning()) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP);
    }
}

void PulseDaemon::resume()
{
    if (isRunning()) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
    }
}

bool PulseDaemon::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

} // namespace testsupport
