#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/core/Clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// An audio server in memory: microphones (sources) with a volume and a mute switch each, one of
// them the default. Changing a volume or a mute switch tells the listeners on a thread of its own, as the real server's
// client does. Every write the application makes is recorded with the platform clock's time.
class FakeAudioSystem : public platform::AudioSystem {
public:
    struct Write {
        std::uint32_t index = 0;
        std::vector<float> volumes; // empty for a mute write
        bool isMute = false;
        bool muted = false;
        std::int64_t timeMs = 0;
    };
    std::vector<Write> writes()
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    platform::AudioDeviceInfo source(std::uint32_t index)
    {
        std::lock_guard lock(mutex_);
        return sources_[index];
    }

    // Adds a stereo microphone at `volume`; the first one added is the default input.
    void addMicrophone(std::uint32_t index, const QString& name, float volume)
    {
        std::lock_guard lock(mutex_);
        platform::AudioDeviceInfo info;
        info.kind = platform::AudioDeviceKind::Source;
        info.index = index;
        info.name = name;
        info.description = name;
        info.channelVolumes = {volume, volume};
        sources_[index] = info;
        if (defaultSource_.isEmpty()) {
            defaultSource_ = name;
        }
    }

    // Sets the microphone's volume (as another program would) and tells the listeners.
    void changeVolume(std::uint32_t index, float volume)
    {
        {
            std::lock_guard lock(mutex_);
            sources_[index].channelVolumes = {volume, volume};
        }
        notify(index, true, false);
    }

    // Switches the microphone's mute and leaves its volume, as a desktop's mute key does, and
    // tells the listeners.
    void changeMute(std::uint32_t index, bool muted)
    {
        {
            std::lock_guard lock(mutex_);
            sources_[index].muted = muted;
        }
        notify(index, false, true);
    }

    std::optional<platform::AudioServerInfo> serverInfo(platform::AudioStatus* status) override
    {
        waitWhileHeld();
        std::lock_guard lock(mutex_);
        setStatus(status, platform::AudioStatus::Ok);
        return platform::AudioServerInfo{defaultSource_, QString()};
    }
    std::optional<std::vector<platform::AudioDeviceInfo>> devices(platform::AudioDeviceKind kind,
                                                                  platform::AudioStatus* status) override
    {
        waitWhileHeld();
        waitWhileHeld();
        std::lock_guard lock(mutex_);
        setStatus(status, platform::AudioStatus::Ok);
        std::vector<platform::AudioDeviceInfo> list;
        if (kind == platform::AudioDeviceKind::Source) {
            for (const auto& [index, info] : sources_) {
                list.push_back(info);
            }
        }
        return list;
    }
    std::optional<platform::AudioDeviceInfo> device(platform::AudioDeviceKind kind, std::uint32_t index,
                                                    platform::AudioStatus* status) override
    {
        std::lock_guard lock(mutex_);
        const auto found = sources_.find(index);
        if (kind != platform::AudioDeviceKind::Source || found == sources_.end()) {
            setStatus(status, platform::AudioStatus::NoSuchDevice);
            return std::nullopt;
        }
        setStatus(status, platform::AudioStatus::Ok);
        return found->second;
    }
    platform::AudioStatus setVolumes(platform::AudioDeviceKind, std::uint32_t index,
                                     const std::vector<float>& channelVolumes) override
    {
        std::lock_guard lock(mutex_);
        sources_[index].channelVolumes = channelVolumes;
        writes_.push_back({index, channelVolumes, false, false, platform::Clock::instance().nowMs()});
        return platform::AudioStatus::Ok;
    }
    platform::AudioStatus setMute(platform::AudioDeviceKind, std::uint32_t index, bool muted) override
    {
        std::lock_guard lock(mutex_);
        sources_[index].muted = muted;
        writes_.push_back({index, {}, true, muted, platform::Clock::instance().nowMs()});
        return platform::AudioStatus::Ok;
    }
    ListenerId addListener(Listener listener) override
    {
        std::lock_guard lock(mutex_);
        const ListenerId id = nextId_++;
        listeners_[id] = std::move(listener);
        return id;
    }
    void removeListener(ListenerId id) override
    {
        std::lock_guard lock(mutex_);
        listeners_.erase(id);
    }
    std::size_t listenerCount()
    {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }

private:
    static void setStatus(platform::AudioStatus* status, platform::AudioStatus value)
    {
        if (status) {
            *status = value;
        }
    }
    void notify(std::uint32_t index, bool volumeChanged, bool muteChanged)
    {
        std::map<ListenerId, Listener> listeners;
        {
            std::lock_guard lock(mutex_);
            listeners = listeners_;
        }
        platform::AudioChange change;
        change.type = platform::AudioChange::Type::DeviceChanged;
        change.kind = platform::AudioDeviceKind::Source;
        change.index = index;
        change.volumeChanged = volumeChanged;
        change.muteChanged = muteChanged;
        std::thread audioThread([&] {
            for (auto& [id, listener] : listeners) {
                listener(change);
            }
        });
        audioThread.join();
    }

public:
    // A server that accepts and does not answer yet: reads wait until release(); how many wait.
    void hold()
    {
        std::lock_guard lock(holdMutex_);
        held_ = true;
    }
    void release()
    {
        {
            std::lock_guard lock(holdMutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    int waiting() const
    {
        std::lock_guard lock(holdMutex_);
        return waiting_;
    }

private:
    void waitWhileHeld()
    {
        std::unique_lock lock(holdMutex_);
        ++waiting_;
        released_.wait(lock, [this] { return !held_; });
        --waiting_;
    }

    mutable std::mutex holdMutex_;
    std::condition_variable released_;
    bool held_ = false;
    int waiting_ = 0;
    std::mutex mutex_;
    std::map<std::uint32_t, platform::AudioDeviceInfo> sources_;
    QString defaultSource_;
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextId_ = 1;
    std::vector<Write> writes_;
};

} // namespace testsupport
