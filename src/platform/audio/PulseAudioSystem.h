#pragma once

#include "platform/audio/AudioSystem.h"

#include <memory>

namespace platform {

// The audio system over libpulse: PulseAudio itself, and PipeWire desktops through their Pulse
// server.
//
// One threaded main loop runs for the object's lifetime. Requests made from other threads lock
// it, send the request and wait for the answer for at most `replyTimeoutMs`, so a missing or hung
// server never hangs the caller. A lost connection is re-established on the next request, and in
// the background while listeners are registered.
//
// Threads: see AudioSystem. Requests made from the main loop's own thread (which only happens
// if a caller misuses a libpulse callback) fail at once instead of deadlocking.
class PulseAudioSystem final : public AudioSystem {
public:
    struct Options {
        // Server address as libpulse takes it ("unix:/run/user/1000/pulse/native"); empty means
        // the usual lookup (PULSE_SERVER, the runtime folder, the X11 root window).
        QString server;
        QString clientName = QStringLiteral("Kestrova");
        int replyTimeoutMs = 2000;
        // First background retry after the connection is lost; doubles (up to 30 s) while the
        // server stays away. Requests always try at once.
        int reconnectIntervalMs = 1000;
        // Events arriving within this window are delivered as one batch.
        int coalesceWindowMs = 20;
    };

    PulseAudioSystem();
    explicit PulseAudioSystem(Options options);
    ~PulseAudioSystem() override;
    PulseAudioSystem(const PulseAudioSystem&) = delete;
    PulseAudioSystem& operator=(const PulseAudioSystem&) = delete;

    std::optional<AudioServerInfo> serverInfo(AudioStatus* status = nullptr) override;
    std::optional<std::vector<AudioDeviceInfo>> devices(AudioDeviceKind kind, AudioStatus* status = nullptr) override;
    std::optional<AudioDeviceInfo> device(AudioDeviceKind kind, std::uint32_t index,
                                          AudioStatus* status = nullptr) override;
    AudioStatus setVolumes(AudioDeviceKind kind, std::uint32_t index,
                           const std::vector<float>& channelVolumes) override;
    AudioStatus setMute(AudioDeviceKind kind, std::uint32_t index, bool muted) override;
    ListenerId addListener(Listener listener) override;
    void removeListener(ListenerId id) override;

    // Changes how long requests made from now on wait for their answer.
    void setReplyTimeoutMs(int timeoutMs);
    // Whether the connection to the server is up right now.
    bool isConnected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
