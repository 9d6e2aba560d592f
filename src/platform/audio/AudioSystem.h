#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Which side of the audio server a device sits on: sources record (microphones, and the
// monitors of the outputs), sinks play.
enum class AudioDeviceKind { Source, Sink };

// One device as the audio server describes it.
struct AudioDeviceInfo {
    AudioDeviceKind kind = AudioDeviceKind::Source;
    std::uint32_t index = 0; // the server's index, unique per kind
    QString name;            // stable identifier ("alsa_input.usb-…")
    QString description;     // human readable name
    bool isMonitor = false;  // a source that records what a sink plays; never a microphone
    bool muted = false;
    // Volume of each channel, 1.0 being the server's nominal full volume (the server allows a
    // boost above it). The number of entries is the device's channel count.
    std::vector<float> channelVolumes;
};

// The server-wide defaults.
struct AudioServerInfo {
    QString defaultSourceName;
    QString defaultSinkName;
};

// What a listener is told.
struct AudioChange {
    enum class Type {
        DeviceChanged, // volume or mute of an existing device changed
        DeviceAdded,
        DeviceRemoved,
        DefaultsChanged, // the default source or sink changed
        ConnectionLost,  // the server went away
        ConnectionRestored,
    };
    Type type = Type::DeviceChanged;
    AudioDeviceKind kind = AudioDeviceKind::Source;
    std::uint32_t index = 0;
    bool volumeChanged = false;
    bool muteChanged = false;
};

// Outcome of a request to the audio server.
enum class AudioStatus {
    Ok,
    NoSuchDevice, // the server answered, but the device does not exist (any more)
    Rejected,     // the server refused the request (a wrong channel count, no permission, ...)
    Unreachable,  // no server, the connection broke, or no answer in time
};

// Access to the desktop's audio server: devices, their volume and mute, and change events.
//
// Threads: every member may be called from any thread and returns within a bounded time even
// when the server is missing or hung. Listeners run on a thread owned by the audio system (never
// the main thread), one at a time, in event order; they may call back into the audio system.
class AudioSystem {
public:
    using ListenerId = std::uint64_t;
    using Listener = std::function<void(const AudioChange&)>;

    virtual ~AudioSystem() = default;

    // nullopt with `status` set when the server cannot be asked.
    virtual std::optional<AudioServerInfo> serverInfo(AudioStatus* status = nullptr) = 0;
    virtual std::optional<std::vector<AudioDeviceInfo>> devices(AudioDeviceKind kind,
                                                                AudioStatus* status = nullptr) = 0;
    virtual std::optional<AudioDeviceInfo> device(AudioDeviceKind kind, std::uint32_t index,
                                                  AudioStatus* status = nullptr) = 0;
    // `channelVolumes` must have one entry per channel of the device; values are clamped to 0…1.
    virtual AudioStatus setVolumes(AudioDeviceKind kind, std::uint32_t index,
                                   const std::vector<float>& channelVolumes) = 0;
    virtual AudioStatus setMute(AudioDeviceKind kind, std::uint32_t index, bool muted) = 0;

    // Change events are coalesced: a burst of server events gives one call per device and kind
    // of change. Returns an id for removeListener().
    virtual ListenerId addListener(Listener listener) = 0;
    // After it returns, the listener is not running and is never called again (unless called
    // from inside that listener, in which case the current call finishes).
    virtual void removeListener(ListenerId id) = 0;

    // The audio system of the process: the PulseAudio client unless a test installed another.
    static AudioSystem& instance();
    static std::shared_ptr<AudioSystem> shared();
    static void setInstance(std::shared_ptr<AudioSystem> audioSystem);
};

QString audioStatusText(AudioStatus status);

} // namespace platform
