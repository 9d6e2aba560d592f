#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>

namespace testsupport {

// A private `pulseaudio` daemon in a temporary folder: no system instance, no D-Bus, no real
// sound card; a null sink ("speakers") and null sources as the test asks, served over the native
// protocol on a socket in the folder. Works as root (CI runs as root).
//
// The daemon is stopped when the object goes away. start() may be called again after stop() and
// brings the same devices back on the same socket (a server that went away and came back).
class PulseDaemon {
public:
    struct Source {
        QString name;
        int channels = 2;
    };

    // The first source is the default input; with none, the only source is the sink's monitor.
    explicit PulseDaemon(QList<Source> sources = {{QStringLiteral("mic"), 2}});
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // Whether the pulseaudio program is installed.
    static bool available();

    // Starts the daemon and waits until it accepts connections (a few seconds at most). On
    // failure returns false with the reason and the daemon's own output in `error`.
    bool start(QString* error = nullptr);
    // Stops the daemon (SIGTERM, then SIGKILL) and waits for it.
    void stop();
    // Freezes and thaws the daemon, for a server that accepts connections but never answers.
    void pause();
    void resume();
    bool isRunning() const;

    // Changes made by "another client" (a short libpulse connection of the fixture's own), as a
    // desktop's mixer or a plugged-in device would make them. False when the server refused.
    // Adds a null source; returns its module index (for removeModule) or nullopt.
    std::optional<std::uint32_t> addSource(const QString& name, int channels);
    bool removeModule(std::uint32_t moduleIndex);
    bool setDefaultSource(const QString& name);

    // The address for libpulse ("unix:/tmp/.../native").
    QString serverAddress() const;
    QString folder() const;

private:
    QString writeScript() const;

    std::unique_ptr<QTemporaryDir> dir_;
    QList<Source> sources_;
    std::unique_ptr<QProcess> process_;
};

} // namespace testsupport
