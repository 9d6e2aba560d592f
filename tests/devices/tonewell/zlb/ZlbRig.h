#pragma once

#include "devices/tonewell/zlb/ListenUpgradeControl.h"
#include "devices/tonewell/zlb/ZlbBurner.h"
#include "support/sim/tonewell/VirtualZlbServices.h"
#include "support/sim/tonewell/ZlbBootLoaderEngine.h"
#include "support/sim/tonewell/ZlbLoopbackHandle.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zlbtest {

using Bytes = std::vector<std::uint8_t>;
using Fault = sim::ZlbBootLoaderEngine::Fault;

// A boot loader on a loopback handle, a burner handle on it and the virtual services they share.
struct ZlbRig {
    std::shared_ptr<sim::VirtualZlbServices> services = std::make_shared<sim::VirtualZlbServices>();
    std::shared_ptr<sim::ZlbBootLoaderEngine> engine = std::make_shared<sim::ZlbBootLoaderEngine>();
    std::shared_ptr<sim::ZlbLoopbackHandle> handle = std::make_shared<sim::ZlbLoopbackHandle>(
        engine, [services = services](std::int64_t delayMs) { services->sleepMs(delayMs); });
    std::unique_ptr<zlb::zlbburn_usb_device_t> burner = zlb::zlbburn_usb_open(handle, 0, services);

    zlb::slip_dev_t& channel() { return *burner->channel; }

    // The data bytes of every stream report written so far, joined: the encoded frames as they left.
    Bytes wireData() const
    {
        Bytes joined;
        for (const auto& report : handle->written()) {
            joined.insert(joined.end(), report.begin() + 4, report.begin() + 4 + report[3]);
        }
        return joined;
    }
};

// A 64-byte stream report from the device: id 10, function 31 on channel 1 unless told otherwise.
inline sim::ZlbBootLoaderEngine::Report streamReport(const Bytes& data, std::uint8_t addressByte = 0x3F,
                                                     std::uint8_t index = 0, int lengthByte = -1)
{
    sim::ZlbBootLoaderEngine::Report report(64, 0);
    report[0] = 10;
    report[1] = addressByte;
    report[2] = index;
    report[3] = static_cast<std::uint8_t>(lengthByte < 0 ? static_cast<int>(data.size()) : lengthByte);
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(data.size(), 60)),
              report.begin() + 4);
    return report;
}

// `count` bytes of a pattern that holds both SLIP special bytes now and then.
inline Bytes imageBytes(std::size_t count, std::uint32_t seed = 1)
{
    Bytes bytes(count);
    std::uint32_t state = seed;
    for (std::uint8_t& value : bytes) {
        state = state * 1103515245U + 12345U;
        value = static_cast<std::uint8_t>(state >> 16);
    }
    for (std::size_t index = 7; index < count; index += 97) {
        bytes[index] = (index / 97) % 2 == 0 ? 0xC0 : 0xDB;
    }
    return bytes;
}

// A folder of its own under the temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("kestrova-zlb-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored; // a folder left behind in the temporary folder harms nothing
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string write(const std::string& name, const Bytes& bytes) const
    {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Records what a control tells its delegate, from whichever thread.
class RecordingDelegate final : public ListenUpgradeControlDelegate {
public:
    enum class Kind { Complete, Progress, Timeout };
    struct Event {
        Kind kind;
        int value;
        bool handleOpenAtTheTime;
    };

    void listenUpgradeControlUpdateComplete(ListenUpgradeControl& control, bool success) override
    {
        add({Kind::Complete, success ? 1 : 0, control.hasHandle()});
    }
    void listenUpgradeControlUpgradeProgress(ListenUpgradeControl& control, int percentage) override
    {
        add({Kind::Progress, percentage, control.hasHandle()});
    }
    void listenUpgradeControlTimeout(ListenUpgradeControl& control) override
    {
        add({Kind::Timeout, 0, control.hasHandle()});
    }

    std::vector<Event> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<int> progress() const { return values(Kind::Progress); }
    // Every result reported, in order.
    std::vector<int> results() const { return values(Kind::Complete); }
    int timeouts() const { return static_cast<int>(values(Kind::Timeout).size()); }

private:
    void add(Event event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    std::vector<int> values(Kind kind) const
    {
        std::vector<int> found;
        for (const Event& event : events()) {
            if (event.kind == kind) {
                found.push_back(event.value);
            }
        }
        return found;
    }

    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

// A control with its image file and a recording delegate, on a ZlbRig's loopback boot loader.
struct ControlRig : ZlbRig {
    explicit ControlRig(const Bytes& image, bool withHandle = true)
    {
        imagePath = folder.write("kernel.bin", image);
        control = ListenUpgradeControl::initFile(imagePath, services);
        control->setDelegate(delegate);
        if (withHandle) {
            control->initZLBHandle(handle);
        }
    }

    // The requests of one code, in order.
    std::vector<sim::ZlbBootLoaderEngine::Request> requestsOf(std::uint8_t code) const
    {
        std::vector<sim::ZlbBootLoaderEngine::Request> found;
        for (const auto& request : engine->requests()) {
            if (request.code == code) {
                found.push_back(request);
            }
        }
        return found;
    }

    TempFolder folder;
    std::string imagePath;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ListenUpgradeControl> control;
};

inline std::uint32_t word(const Bytes& payload, std::size_t index)
{
    const std::size_t at = index * 4;
    return static_cast<std::uint32_t>(payload.at(at) | (payload.at(at + 1) << 8) | (payload.at(at + 2) << 16)) |
           (static_cast<std::uint32_t>(payload.at(at + 3)) << 24);
}

} // namespace zlbtest
