/*
 * Answers device queries and volume or mute writes from two lists in memory, so that code using
 * the audio interface can be tested without a real server. Each query or write takes the mutex and
 * then passes through answer(), which counts it and decides whether the server is still up; only
 * then is a device looked up. Accepted writes change the stored lists, so later queries report
 * them. The public fields are not locked when a test touches them, so they should be set before
 * another thread starts making requests.
 */
#pragma once

#include "platform/audio/AudioSystem.h"

#include <functional>
#include <mutex>

namespace audiotest {

// An audio server in memory whose answers the test scripts: its devices, a point from which it
// stops answering, devices that vanish, writes it refuses. Listeners are not supported.
class ScriptedAudioSystem : public platform::AudioSystem {
public:
    using AudioDeviceInfo = platform::AudioDeviceInfo;
    using AudioDeviceKind = platform::AudioDeviceKind;
    using AudioStatus = platform::AudioStatus;

    // The position must agree with slot(). Lookups go by the list a device is in and do not check
    // its own kind field.
    std::vector<AudioDeviceInfo> devicesOfKind[2]; // sources, sinks
    platform::AudioServerInfo defaults;
    // Requests answered before the server goes away (negative: it never does).
    int answeredRequests = -1;
    // Listed, but gone when asked about individually (unplugged during a walk).
    std::vector<QString> vanished;
    // Decides each volume write; by default every write is taken.
    std::function<AudioStatus(const AudioDeviceInfo&, const std::vector<float>&)> volumeWrite;

    // Counts refused requests too, so a test can see whether a caller kept asking after the server
    // went away.
    int requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Only builds the description; the test still has to put it into devicesOfKind[0]. The index
    // is the number that requests look up, not a position in the list.
    static AudioDeviceInfo source(std::uint32_t index, const QString& name, std::vector<float> volumes,
                                  bool monitor = false)
    {
        AudioDeviceInfo device;
        device.kind = AudioDeviceKind::Source;
        device.index = index;
        device.name = name;
        device.description = name;
        device.isMonitor = monitor;
        device.channelVolumes = std::move(volumes);
        return device;
    }

    // For the test's own use: it takes no lock, is not counted as a request and also finds
    // vanished devices. The pointer leads into the vector, so adding devices or replacing the list
    // can invalidate it.
    AudioDeviceInfo* find(AudioDeviceKind kind, const QString& name)
    {
        for (AudioDeviceInfo& device : devicesOfKind[slot(kind)]) {
            if (device.name == name) {
                return &device;
            }
        }
        return nullptr;
    }

    std::optional<platform::AudioServerInfo> serverInfo(AudioStatus* status) override
    {
        std::lock_guard lock(mutex_);
        if (!answer(status)) {
            return std::nullopt;
        }
        return defaults;
    }

    std::optional<std::vector<AudioDeviceInfo>> devices(AudioDeviceKind kind, AudioStatus* status) override
    {
        std::lock_guard lock(mutex_);
        if (!answer(status)) {
            return std::nullopt;
        }
        // Returns a copy that still includes vanished devices; only requests for a single device
        // treat them as gone.
        return devicesOfKind[slot(kind)];
    }

    std::optional<AudioDeviceInfo> device(AudioDeviceKind kind, std::uint32_t index, AudioStatus* status) override
    {
        std::lock_guard lock(mutex_);
        // An empty result can mean an unreachable server or a missing device; the status tells
        // them apart.
        if (!answer(status)) {
            return std::nullopt;
        }
        AudioDeviceInfo* found = byIndex(kind, index);
        if (found == nullptr) {
            set(status, AudioStatus::NoSuchDevice);
            return std::nullopt;
        }
        return *found;
    }

    AudioStatus setVolumes(AudioDeviceKind kind, std::uint32_t index, const std::vector<float>& volumes) override
    {
        std::lock_guard lock(mutex_);
        AudioStatus status = AudioStatus::Ok;
        if (!answer(&status)) {
            return status;
        }
        AudioDeviceInfo* found = byIndex(kind, index);
        if (found == nullptr) {
            return AudioStatus::NoSuchDevice;
        }
        // One volume per channel is required: a single value for a two-channel device is rejected
        // before volumeWrite is asked.
        if (volumes.size() != found->channelVolumes.size()) {
            return AudioStatus::Rejected;
        }
        // The callback runs with the mutex held and sees the device with its old volumes. It must
        // not call requests() or another locking method of this object, because std::mutex cannot
        // be locked twice by the same thread.
        status = volumeWrite ? volumeWrite(*found, volumes) : AudioStatus::Ok;
        // Any other status leaves the stored volumes as they were.
        if (status == AudioStatus::Ok) {
            found->channelVolumes = volumes;
        }
        return status;
    }

    // Has no scripted refusal of its own, so it fails only when the server is unreachable or the
    // device is missing.
    AudioStatus setMute(AudioDeviceKind kind, std::uint32_t index, bool muted) override
    {
        std::lock_guard lock(mutex_);
        AudioStatus status = AudioStatus::Ok;
        if (!answer(&status)) {
            return status;
        }
        AudioDeviceInfo* found = byIndex(kind, index);
        if (found == nullptr) {
            return AudioStatus::NoSuchDevice;
        }
        found->muted = muted;
        return AudioStatus::Ok;
    }

    // The listener is dropped and never called, so changes can only be seen by asking again.
    ListenerId addListener(Listener) override { return 0; }
    void removeListener(ListenerId) override {}

private:
    static int slot(AudioDeviceKind kind) { return kind == AudioDeviceKind::Source ? 0 : 1; }
    static void set(AudioStatus* status, AudioStatus value)
    {
        if (status != nullptr) {
            *status = value;
        }
    }
    // The caller must hold the mutex. The request is counted before the comparison: with
    // answeredRequests at 2, the first and second succeed and the third is Unreachable; with 0,
    // even the first fails.
    bool answer(AudioStatus* status)
    {
        ++requests_;
        const bool up = answeredRequests < 0 || requests_ <= answeredRequests;
        set(status, up ? AudioStatus::Ok : AudioStatus::Unreachable);
        return up;
    }
    // The caller must hold the mutex. The device is found by index but counted as vanished by
    // name, so one entry in vanished hides a source and a sink that share that name.
    AudioDeviceInfo* byIndex(AudioDeviceKind kind, std::uint32_t index)
    {
        for (AudioDeviceInfo& device : devicesOfKind[slot(kind)]) {
            if (device.index == index) {
                const bool gone = std::find(vanished.begin(), vanished.end(), device.name) != vanished.end();
                return gone ? nullptr : &device;
            }
        }
        return nullptr;
    }

    // Mutable so that the const requests() can lock it. The private helpers rely on their caller's
    // lock and must not take it again.
    mutable std::mutex mutex_;
    int requests_ = 0;
};

} // namespace audiotest
