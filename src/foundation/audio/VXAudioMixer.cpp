/*
 * Gives the audio server's sources and sinks the shape of Core Audio objects: numeric IDs,
 * property addresses and OSStatus results, translated into AudioSystem calls. The free functions
 * are the lower layer; they ask for the device again on each call, so no device state is cached
 * here. The VXAudioMixer methods build on them to walk the inputs, set volume and mute together
 * and watch an input for changes. Two things are shared by all mixers: the flag that keeps one
 * outage from filling the log, and the locked registry of listeners.
 */
#include "foundation/audio/VXAudioMixer.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/PlatformLog.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

using platform::AudioChange;
using platform::AudioDeviceInfo;
using platform::AudioDeviceKind;
using platform::AudioStatus;
using platform::AudioSystem;

namespace {

// An ID holds the device kind in its top byte and the server's index in the lower 24 bits. Source
// 5 is 0x01000005 and sink 5 is 0x02000005, so equal indexes of the two kinds stay apart.
constexpr AudioObjectID kTagMask = 0xFF000000u;
constexpr AudioObjectID kIndexMask = 0x00FFFFFFu;
constexpr AudioObjectID kSourceTag = 0x01000000u;
constexpr AudioObjectID kSinkTag = 0x02000000u;

void logError(const QString& message)
{
    PLATFORM_LOG(platform::PlatformLogLevel::Error, message);
}

QString objectText(AudioObjectID audioObject)
{
    return QString::asprintf("0x%0x", audioObject);
}

// The return after the switch catches a value outside the enumerators and treats it as a refusal.
OSStatus statusFrom(AudioStatus status)
{
    switch (status) {
        case AudioStatus::Ok:
            return kAudioHardwareNoError;
        case AudioStatus::NoSuchDevice:
            return kAudioHardwareBadObjectError;
        case AudioStatus::Rejected:
            return kAudioHardwareIllegalOperationError;
        case AudioStatus::Unreachable:
            return kAudioHardwareNotRunningError;
    }
    return kAudioHardwareIllegalOperationError;
}

struct DeviceRef {
    AudioDeviceKind kind;
    std::uint32_t index;
};

// Splits an ID into kind and index: 0x02000007 gives sink 7. Any top byte other than the two tags
// gives nullopt, which callers report as a bad object.
std::optional<DeviceRef> decode(AudioObjectID audioObject)
{
    switch (audioObject & kTagMask) {
        case kSourceTag:
            return DeviceRef{AudioDeviceKind::Source, audioObject & kIndexMask};
        case kSinkTag:
            return DeviceRef{AudioDeviceKind::Sink, audioObject & kIndexMask};
        default:
            return std::nullopt;
    }
}

// The inverse of decode(). The mask keeps an index from spilling into the tag byte and changing
// the kind.
AudioObjectID encode(AudioDeviceKind kind, std::uint32_t index)
{
    return (kind == AudioDeviceKind::Source ? kSourceTag : kSinkTag) | (index & kIndexMask);
}

// Takes a fresh snapshot of one device. The output is written only on success, so callers must
// test the status before they use it. An ID without a device tag fails here before the audio
// system is asked.
OSStatus fetchDevice(AudioObjectID audioObject, AudioDeviceInfo* device)
{
    const auto ref = decode(audioObject);
    if (!ref) {
        return kAudioHardwareBadObjectError;
    }
    AudioStatus status = AudioStatus::Ok;
    auto info = AudioSystem::instance().device(ref->kind, ref->index, &status);
    if (!info) {
        return statusFrom(status);
    }
    *device = std::move(*info);
    return kAudioHardwareNoError;
}

// A source has an input side and a sink an output side. Any other scope, the global one included,
// matches neither.
bool scopeMatches(const AudioDeviceInfo& device, std::uint32_t scope)
{
    return (scope == kAudioDevicePropertyScopeInput && device.kind == AudioDeviceKind::Source) ||
           (scope == kAudioDevicePropertyScopeOutput && device.kind == AudioDeviceKind::Sink);
}

// Whether a device offers the property at that address.
bool deviceHas(const AudioDeviceInfo& device, const VXAudioPropertyAddress& address)
{
    switch (address.mSelector) {
        case kAudioDevicePropertyDeviceUID:
        case kAudioDevicePropertyDeviceNameCFString:
            return true;
        case kAudioDevicePropertyStreamConfiguration:
            // Offered for both sides of every device: the side a device lacks is answered with
            // zero streams, not with an error. walkInputDevices() counts on this to ask sinks the
            // same question as sources.
            return address.mScope == kAudioDevicePropertyScopeInput ||
                   address.mScope == kAudioDevicePropertyScopeOutput;
        case kAudioDevicePropertyPreferredChannelsForStereo:
            return scopeMatches(device, address.mScope);
        case kAudioDevicePropertyVolumeScalar:
            // Element numbers of channels start at 1, so a stereo device has the main element, 1
            // and 2, but not 3. These tests also guard propertyData() and setPropertyData(), which
            // index with the element minus 1 and take the maximum of the channels without checking
            // again.
            return scopeMatches(device, address.mScope) && !device.channelVolumes.empty() &&
                   (address.mElement == kAudioObjectPropertyElementMain ||
                    (address.mElement >= 1 && address.mElement <= device.channelVolumes.size()));
        case kAudioDevicePropertyMute:
            return scopeMatches(device, address.mScope) && address.mElement == kAudioObjectPropertyElementMain;
        default:
            return false;
    }
}

bool isSystemProperty(std::uint32_t selector)
{
    return selector == kAudioHardwarePropertyDevices || selector == kAudioHardwarePropertyDefaultInputDevice ||
           selector == kAudioHardwarePropertyDefaultOutputDevice;
}

// The system's properties: the device list and the defaults, as values.
OSStatus readDeviceList(std::vector<AudioObjectID>* ids)
{
    // Sources come before sinks. When the second query fails the sources are already in the list,
    // so a caller must not use it after a bad status.
    for (AudioDeviceKind kind : {AudioDeviceKind::Source, AudioDeviceKind::Sink}) {
        AudioStatus status = AudioStatus::Ok;
        const auto devices = AudioSystem::instance().devices(kind, &status);
        if (!devices) {
            return statusFrom(status);
        }
        for (const AudioDeviceInfo& device : *devices) {
            ids->push_back(encode(kind, device.index));
        }
    }
    return kAudioHardwareNoError;
}

// The server names its defaults, while an ID needs an index. The name is therefore looked up among
// the devices of the wanted kind, which takes two queries.
OSStatus readDefaultDevice(bool input, AudioObjectID* audioObject)
{
    AudioStatus status = AudioStatus::Ok;
    const auto server = AudioSystem::instance().serverInfo(&status);
    if (!server) {
        return statusFrom(status);
    }
    const AudioDeviceKind kind = input ? AudioDeviceKind::Source : AudioDeviceKind::Sink;
    const auto devices = AudioSystem::instance().devices(kind, &status);
    if (!devices) {
        return statusFrom(status);
    }
    const QString& name = input ? server->defaultSourceName : server->defaultSinkName;
    for (const AudioDeviceInfo& device : *devices) {
        if (device.name == name) {
            *audioObject = encode(kind, device.index);
            return kAudioHardwareNoError;
        }
    }
    return kAudioHardwareBadObjectError; // the server names no default, or one that is gone
}

// The answer is false on every error path. A caller that ignores the status, as setAudioObject()
// does, then treats an unreadable device like one without the property.
OSStatus hasProperty(AudioObjectID audioObject, const VXAudioPropertyAddress& address, bool* has)
{
    *has = false;
    if (audioObject == kAudioObjectSystemObject) {
        *has = isSystemProperty(address.mSelector);
        return kAudioHardwareNoError;
    }
    AudioDeviceInfo device;
    if (const OSStatus status = fetchDevice(audioObject, &device); status != kAudioHardwareNoError) {
        return status;
    }
    *has = deviceHas(device, address);
    return kAudioHardwareNoError;
}

// Size of the property's data in bytes.
OSStatus propertyDataSize(AudioObjectID audioObject, const VXAudioPropertyAddress& address, std::uint32_t* size)
{
    if (audioObject == kAudioObjectSystemObject) {
        if (address.mSelector == kAudioHardwarePropertyDevices) {
            std::vector<AudioObjectID> ids;
            // The size is filled in even when the read failed part way; it counts only together
            // with a good status.
            const OSStatus status = readDeviceList(&ids);
            *size = static_cast<std::uint32_t>(ids.size() * sizeof(AudioObjectID));
            return status;
        }
        *size = sizeof(AudioObjectID);
        return isSystemProperty(address.mSelector) ? kAudioHardwareNoError : kAudioHardwareUnknownPropertyError;
    }
    AudioDeviceInfo device;
    if (const OSStatus status = fetchDevice(audioObject, &device); status != kAudioHardwareNoError) {
        return status;
    }
    if (!deviceHas(device, address)) {
        return kAudioHardwareUnknownPropertyError;
    }
    switch (address.mSelector) {
        case kAudioDevicePropertyDeviceUID:
        case kAudioDevicePropertyDeviceNameCFString:
            *size = sizeof(QString);
            break;
        // Has to agree with what propertyData() writes: two words for the side the device has, one
        // word for the other side and for the input side of a monitor.
        case kAudioDevicePropertyStreamConfiguration:
            *size = static_cast<std::uint32_t>(sizeof(std::uint32_t) *
                                               (scopeMatches(device, address.mScope) && !device.isMonitor ? 2 : 1));
            break;
        case kAudioDevicePropertyPreferredChannelsForStereo:
            *size = 2 * sizeof(std::uint32_t);
            break;
        default:
            *size = 4; // volume (float) and mute (32-bit unsigned)
            break;
    }
    return kAudioHardwareNoError;
}

// Reads the property into `data`, whose size is `*ioSize`; `*ioSize` becomes the size used. A
// device list that grew since its size was asked is cut to the room given.
OSStatus propertyData(AudioObjectID audioObject, const VXAudioPropertyAddress& address, std::uint32_t* ioSize,
                      void* data)
{
    if (audioObject == kAudioObjectSystemObject) {
        if (address.mSelector == kAudioHardwarePropertyDevices) {
            std::vector<AudioObjectID> ids;
            if (const OSStatus status = readDeviceList(&ids); status != kAudioHardwareNoError) {
                return status;
            }
            // Cutting the list is not reported as an error, so the caller has to work out the
            // number of IDs from the size handed back.
            const std::size_t count = std::min<std::size_t>(ids.size(), *ioSize / sizeof(AudioObjectID));
            if (count > 0) { // an empty list may come with a null buffer
                std::memcpy(data, ids.data(), count * sizeof(AudioObjectID));
            }
            *ioSize = static_cast<std::uint32_t>(count * sizeof(AudioObjectID));
            return kAudioHardwareNoError;
        }
        if (!isSystemProperty(address.mSelector)) {
            return kAudioHardwareUnknownPropertyError;
        }
        if (*ioSize < sizeof(AudioObjectID)) {
            return kAudioHardwareBadPropertySizeError;
        }
        // Goes through a local, so the caller's buffer and size keep their values when there is no
        // default device.
        AudioObjectID found = kAudioObjectUnknown;
        const OSStatus status =
            readDefaultDevice(address.mSelector == kAudioHardwarePropertyDefaultInputDevice, &found);
        if (status == kAudioHardwareNoError) {
            std::memcpy(data, &found, sizeof found);
            *ioSize = sizeof found;
        }
        return status;
    }

    AudioDeviceInfo device;
    if (const OSStatus status = fetchDevice(audioObject, &device); status != kAudioHardwareNoError) {
        return status;
    }
    if (!deviceHas(device, address)) {
        return kAudioHardwareUnknownPropertyError;
    }
    // Copies a plain value of fixed size. With too little room it fails and leaves the buffer and
    // its size as they were.
    auto put = [&](const void* value, std::uint32_t size) {
        if (*ioSize < size) {
            return kAudioHardwareBadPropertySizeError;
        }
        std::memcpy(data, value, size);
        *ioSize = size;
        return kAudioHardwareNoError;
    };
    switch (address.mSelector) {
        case kAudioDevicePropertyDeviceUID:
        case kAudioDevicePropertyDeviceNameCFString: {
            // The buffer must hold a constructed QString. The text is assigned and not copied as
            // bytes, because a QString shares counted data and a raw copy would upset that count.
            if (*ioSize < sizeof(QString)) {
                return kAudioHardwareBadPropertySizeError;
            }
            *static_cast<QString*>(data) =
                address.mSelector == kAudioDevicePropertyDeviceUID ? device.name : device.description;
            *ioSize = sizeof(QString);
            return kAudioHardwareNoError;
        }
        case kAudioDevicePropertyStreamConfiguration: {
            // A source that only records what a sink plays is no microphone: it shows no input stream.
            if (scopeMatches(device, address.mScope) && !device.isMonitor) {
                // The number of buffers, then the channels in the first one: a stereo microphone
                // gives {1, 2}. The walk of the inputs looks only at whether the first word is 0.
                const std::uint32_t buffers[2] = {1, static_cast<std::uint32_t>(device.channelVolumes.size())};
                return put(buffers, sizeof buffers);
            }
            const std::uint32_t none = 0;
            return put(&none, sizeof none);
        }
        case kAudioDevicePropertyPreferredChannelsForStereo: {
            // These are element numbers, and there are always two. Two or more channels give {1,
            // 2}; a mono device gives {1, 1} and so names its one channel twice.
            const std::uint32_t channels[2] = {1, device.channelVolumes.size() >= 2 ? 2u : 1u};
            return put(channels, sizeof channels);
        }
        case kAudioDevicePropertyVolumeScalar: {
            float volume = 0.0f;
            if (address.mElement == kAudioObjectPropertyElementMain) {
                // The main volume is that of the loudest channel: {0.2, 0.6} reads as 0.6. It is 0
                // only when no channel is above 0, which is what a test for silence needs.
                volume = *std::max_element(device.channelVolumes.begin(), device.channelVolumes.end());
            } else {
                volume = device.channelVolumes[address.mElement - 1];
            }
            volume = std::min(volume, 1.0f); // the server allows a boost above full volume
            return put(&volume, sizeof volume);
        }
        case kAudioDevicePropertyMute: {
            const std::uint32_t muted = device.muted ? 1 : 0;
            return put(&muted, sizeof muted);
        }
        default:
            return kAudioHardwareUnknownPropertyError;
    }
}

OSStatus isPropertySettable(AudioObjectID audioObject, const VXAudioPropertyAddress& address, bool* settable)
{
    *settable = false;
    if (audioObject == kAudioObjectSystemObject) {
        // The system's properties are known but read-only here: the call succeeds and the answer
        // stays false.
        return isSystemProperty(address.mSelector) ? kAudioHardwareNoError : kAudioHardwareUnknownPropertyError;
    }
    bool has = false;
    if (const OSStatus status = hasProperty(audioObject, address, &has); status != kAudioHardwareNoError) {
        return status;
    }
    if (!has) {
        return kAudioHardwareUnknownPropertyError;
    }
    *settable = address.mSelector == kAudioDevicePropertyVolumeScalar || address.mSelector == kAudioDevicePropertyMute;
    return kAudioHardwareNoError;
}

// Writes the mute or the volume of one device; the system object is no device and fails in the
// fetch. The buffer must hold at least the size given.
OSStatus setPropertyData(AudioObjectID audioObject, const VXAudioPropertyAddress& address, std::uint32_t size,
                         const void* data)
{
    AudioDeviceInfo device;
    if (const OSStatus status = fetchDevice(audioObject, &device); status != kAudioHardwareNoError) {
        return status;
    }
    if (!deviceHas(device, address)) {
        return kAudioHardwareUnknownPropertyError;
    }
    // Both values that can be set are 32 bits wide. A larger buffer is accepted and its first 4
    // bytes are used.
    if (size < 4) {
        return kAudioHardwareBadPropertySizeError;
    }
    if (address.mSelector == kAudioDevicePropertyMute) {
        std::uint32_t muted = 0;
        std::memcpy(&muted, data, sizeof muted);
        return statusFrom(AudioSystem::instance().setMute(device.kind, device.index, muted != 0));
    }
    // Reached for properties the device has but that can only be read, such as its name.
    if (address.mSelector != kAudioDevicePropertyVolumeScalar) {
        return kAudioHardwareIllegalOperationError;
    }
    float volume = 0.0f;
    std::memcpy(&volume, data, sizeof volume);
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would hand it on
    // unchanged.
    if (std::isnan(volume)) {
        return kAudioHardwareIllegalOperationError;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The volumes of all channels are sent together, so the current ones are the starting point.
    // With {0.2, 0.6}, writing 0.5 to element 2 sends {0.2, 0.5}; writing it to the main element
    // sends {0.5, 0.5} and gives up the balance between the channels.
    std::vector<float> volumes = device.channelVolumes;
    if (address.mElement == kAudioObjectPropertyElementMain) {
        std::fill(volumes.begin(), volumes.end(), volume);
    } else {
        volumes[address.mElement - 1] = volume;
    }
    return statusFrom(AudioSystem::instance().setVolumes(device.kind, device.index, volumes));
}

constexpr VXAudioPropertyAddress kDevicesAddress{kAudioHardwarePropertyDevices, kAudioObjectPropertyScopeGlobal,
                                                 kAudioObjectPropertyElementMain};

VXAudioPropertyAddress inputAddress(std::uint32_t selector, std::uint32_t element = kAudioObjectPropertyElementMain)
{
    return {selector, kAudioDevicePropertyScopeInput, element};
}

// Why an audio request failed, in words for the log.
const char* failureText(OSStatus status)
{
    switch (status) {
        case kAudioHardwareNotRunningError:
            return "the audio server is not running or does not answer";
        case kAudioHardwareUnknownPropertyError:
            return "the device does not have this property";
        case kAudioHardwareBadObjectError:
            return "the device is gone";
        case kAudioHardwareBadPropertySizeError:
            return "the answer has an unexpected size";
        case kAudioHardwareIllegalOperationError:
            return "the audio server refused the request";
        default:
            return "unknown failure";
    }
}

// Set while the audio server is away and that was said: each walk of an outage would repeat it.
std::atomic<bool> serverOutageReported{false};

// One failed step of the device walk, in the log with its reason (the platform log reaches the
// log file and standard error alike). The audio server being away is said once, as a warning,
// until a walk reaches it again; the repeats go to the log at the debug level only.
void logOutage(const QString& line)
{
    // Setting the flag and reading its old value is one atomic step, so of several threads that
    // meet the same outage one logs the warning and the others log at the debug level.
    const bool said = serverOutageReported.exchange(true);
    PLATFORM_LOG(said ? platform::PlatformLogLevel::Debug : platform::PlatformLogLevel::Warn, line);
}

void logFailure(const QString& what, OSStatus status)
{
    const QString line = QStringLiteral("%1: %2 (%3)").arg(what, QLatin1String(failureText(status))).arg(status);
    // Only an unreachable server counts as an outage. A device that is gone or a refused request
    // is logged as an error each time it happens.
    if (status == kAudioHardwareNotRunningError) {
        logOutage(line);
        return;
    }
    PLATFORM_LOG(platform::PlatformLogLevel::Error, line);
}

// What a call gives up when the walk failed: part of an outage already said, or a fault of its own.
void logWalkFailure(const QString& line, bool serverFailed)
{
    if (serverFailed) {
        logOutage(line);
    } else {
        logError(line);
    }
}

// The element list may hold repeats: a mono device gets 0, 1, 1. One whose stereo channels cannot
// be read gets 0 alone.
struct InputDevice {
    AudioObjectID id = kAudioObjectUnknown;
    std::vector<std::uint32_t> volumeElements; // element 0, then the preferred stereo channels
};

// Finds the input devices. nullopt when the device list cannot be read; `serverFailed` is set
// when a step failed because the audio server was unreachable.
std::optional<std::vector<InputDevice>> walkInputDevices(bool* serverFailed)
{
    // Only ever sets the caller's flag and never clears it, so the caller has to start with false.
    // Other failures cost a device its place in the result but do not set it.
    auto note = [serverFailed](OSStatus status) {
        if (status == kAudioHardwareNotRunningError) {
            *serverFailed = true;
        }
    };
    std::uint32_t size = 0;
    OSStatus status = propertyDataSize(kAudioObjectSystemObject, kDevicesAddress, &size);
    if (status != kAudioHardwareNoError) {
        logFailure(QStringLiteral("audio: the list of audio devices cannot be read"), status);
        note(status);
        return std::nullopt;
    }
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID));
    status = propertyData(kAudioObjectSystemObject, kDevicesAddress, &size, ids.data());
    if (status != kAudioHardwareNoError) {
        logFailure(QStringLiteral("audio: the list of audio devices cannot be read"), status);
        note(status);
        return std::nullopt;
    }
    // The list may have shrunk between the two calls. Without this cut the unused slots at the end
    // would be walked as devices with ID 0.
    ids.resize(size / sizeof(AudioObjectID));

    std::vector<InputDevice> inputs;
    for (AudioObjectID id : ids) {
        // The identifier and then the name are read into this text as a test only; neither is
        // kept. A device that cannot deliver both is skipped, and the walk goes on with the next
        // one.
        QString text;
        std::uint32_t textSize = sizeof text;
        status = propertyData(id, inputAddress(kAudioDevicePropertyDeviceUID), &textSize, &text);
        if (status != kAudioHardwareNoError) {
            logFailure(QStringLiteral("audio: device %1 skipped, its identifier cannot be read").arg(id), status);
            note(status);
            continue;
        }
        textSize = sizeof text;
        status = propertyData(id, inputAddress(kAudioDevicePropertyDeviceNameCFString), &textSize, &text);
        if (status != kAudioHardwareNoError) {
            logFailure(QStringLiteral("audio: device %1 skipped, its name cannot be read").arg(id), status);
            note(status);
            continue;
        }
        const VXAudioPropertyAddress streamsAddress = inputAddress(kAudioDevicePropertyStreamConfiguration);
        std::uint32_t streamsSize = 0;
        status = propertyDataSize(id, streamsAddress, &streamsSize);
        if (status != kAudioHardwareNoError) {
            logFailure(QStringLiteral("audio: device %1 skipped, its channels cannot be read").arg(id), status);
            note(status);
            continue;
        }
        // Room for two words even when one was announced: the first word can then be read below
        // without a check, and the read still fits if the device answers with two by now.
        std::vector<std::uint32_t> streams(std::max<std::uint32_t>(streamsSize / sizeof(std::uint32_t), 2));
        streamsSize = static_cast<std::uint32_t>(streams.size() * sizeof(std::uint32_t));
        status = propertyData(id, streamsAddress, &streamsSize, streams.data());
        if (status != kAudioHardwareNoError) {
            logFailure(QStringLiteral("audio: device %1 skipped, its channels cannot be read").arg(id), status);
            note(status);
            continue;
        }
        if (streams[0] == 0) {
            continue; // an output, or the monitor of one
        }
        InputDevice input{id, {kAudioObjectPropertyElementMain}};
        std::uint32_t channels[2] = {0, 0};
        std::uint32_t channelsSize = sizeof channels;
        // The channel pair belongs to the device as a whole. deviceHas() looks at the scope alone
        // for it, so the wildcard element is accepted.
        status = propertyData(
            id, inputAddress(kAudioDevicePropertyPreferredChannelsForStereo, kAudioObjectPropertyElementWildcard),
            &channelsSize, channels);
        if (status == kAudioHardwareNoError) {
            input.volumeElements.push_back(channels[0]);
            input.volumeElements.push_back(channels[1]);
        } else {
            // Without the stereo channels the device is still handled through element 0.
            note(status);
        }
        inputs.push_back(std::move(input));
    }
    // The order of the two tests matters. The flag is cleared only after a walk that met no
    // outage, and the message appears only if an outage had been reported, so ordinary walks log
    // nothing here.
    if (!*serverFailed && serverOutageReported.exchange(false)) {
        PLATFORM_LOG(platform::PlatformLogLevel::Info, QStringLiteral("audio: the audio server answers again"));
    }
    return inputs;
}

// NaN would pass both tests and come back unchanged; the two callers refuse it before they get
// here.
float clampVolume(float volume)
{
    if (volume < 0.0f) {
        return 0.0f;
    }
    if (volume > 1.0f) {
        return 1.0f;
    }
    return volume;
}

// The listeners registered through listenInputDevice, by device and closure.
struct ListenerEntry {
    std::weak_ptr<AudioSystem> audioSystem; // the one the listener was added to
    AudioSystem::ListenerId id = 0;
};

// The key is the device with the address of the closure: one closure may watch several devices and
// one device may have several closures, but the same pair is held once. The pointer serves as an
// identity and is not called through. The mutex guards the map.
struct ListenerRegistry {
    std::mutex mutex;
    std::map<std::pair<AudioObjectID, VXAudioObjectPropertyListener*>, ListenerEntry> entries;
};

ListenerRegistry& listenerRegistry()
{
    // Built on first use, which C++ makes thread-safe, and shared by all mixers from then on.
    static ListenerRegistry registry;
    return registry;
}

} // namespace

AudioObjectID VXAudioMixer::sourceObjectID(std::uint32_t serverIndex)
{
    return encode(AudioDeviceKind::Source, serverIndex);
}

AudioObjectID VXAudioMixer::sinkObjectID(std::uint32_t serverIndex)
{
    return encode(AudioDeviceKind::Sink, serverIndex);
}

// True when no input can pick up sound: each one is muted or has no volume above 0. When the
// device list cannot be read, or the server drops out on the way, the answer is false, so a caller
// never takes an unknown state for silence.
bool VXAudioMixer::getAllInputDeviceIsMute()
{
    bool serverFailed = false;
    const auto inputs = walkInputDevices(&serverFailed);
    if (!inputs) {
        logWalkFailure(QStringLiteral("Cannot read the audio device list: inputs are not reported as muted"),
                       serverFailed);
        return false;
    }
    // Can only change from true to false. A machine without any input device therefore counts as
    // muted.
    bool answer = true;
    for (const InputDevice& input : *inputs) {
        // A desktop's mute key mutes the source and leaves its volume: a muted source is silent,
        // as a volume of 0 is.
        std::uint32_t muted = 0;
        std::uint32_t mutedSize = sizeof muted;
        const OSStatus muteStatus = propertyData(input.id, inputAddress(kAudioDevicePropertyMute), &mutedSize, &muted);
        // Only a mute that was really read skips the device. If the read fails, the volumes below
        // decide.
        if (muteStatus == kAudioHardwareNoError && muted == 1) {
            continue;
        }
        if (muteStatus == kAudioHardwareNotRunningError) {
            serverFailed = true;
        }
        for (std::uint32_t element : input.volumeElements) {
            float volume = 0.0f;
            std::uint32_t size = sizeof volume;
            const OSStatus status =
                propertyData(input.id, inputAddress(kAudioDevicePropertyVolumeScalar, element), &size, &volume);
            // One element above 0 is enough: with volumes 0 and 0.3 the device is live. An element
            // that fails for a reason other than an outage does not change the answer.
            if (status == kAudioHardwareNoError && volume > 0.0f) {
                answer = false;
            } else if (status == kAudioHardwareNotRunningError) {
                serverFailed = true;
            }
        }
    }
    if (serverFailed) {
        // Half an answer is no answer: a microphone we could not read may well be live.
        logOutage(
            QStringLiteral("The audio server failed while reading input volumes: inputs are not reported as muted"));
        return false;
    }
    return answer;
}

// Works through all inputs and returns nothing; failures are only logged, and one device's failure
// does not keep the next from being set. The volume is limited to 0 to 1 first, so 1.7 is written
// as 1.
void VXAudioMixer::setAllInputDeviceVolume(float volume)
{
    if (std::isnan(volume)) {
        logError(QStringLiteral("Refused to set the input volume to NaN"));
        return;
    }
    const float clamped = clampVolume(volume);
    bool serverFailed = false;
    const auto inputs = walkInputDevices(&serverFailed);
    if (!inputs) {
        logWalkFailure(QStringLiteral("Cannot read the audio device list: no input volume set"), serverFailed);
        return;
    }
    VXAudioMixer mixer;
    for (const InputDevice& input : *inputs) {
        for (std::uint32_t element : input.volumeElements) {
            // Each write on its own: a channel without a volume does not stop the others.
            mixer.setAudioObject(input.id, inputAddress(kAudioDevicePropertyVolumeScalar, element), clamped);
        }
        // The mute follows the volume: 0.4 unmutes, while 0 or a negative value mutes. Without
        // this a muted microphone would stay silent after its volume was raised.
        mixer.setInputDevice(input.id, !(clamped > 0.0f));
    }
}

// Sets volume and mute of the default input and reports how it went. It fails when there is no
// default input or no element took the volume. Otherwise the status is that of the final mute
// write, so an error can come back although the volume has already changed.
OSStatus VXAudioMixer::setDefaultInputDeviceVolume(float volume)
{
    if (std::isnan(volume)) {
        logError(QStringLiteral("Refused to set the input volume to NaN"));
        return kAudioHardwareIllegalOperationError;
    }
    AudioObjectID device = kAudioObjectUnknown;
    std::uint32_t size = sizeof device;
    OSStatus status = propertyData(
        kAudioObjectSystemObject,
        {kAudioHardwarePropertyDefaultInputDevice, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain},
        &size, &device);
    if (status != kAudioHardwareNoError) {
        logError(QStringLiteral("get default input device error: %1").arg(status));
        return status;
    }
    // The main element is in the list from the start, so a device whose channel pair cannot be
    // read still gets its volume.
    std::vector<std::uint32_t> elements{kAudioObjectPropertyElementMain};
    std::uint32_t channels[2] = {0, 0};
    size = sizeof channels;
    status = propertyData(
        device, inputAddress(kAudioDevicePropertyPreferredChannelsForStereo, kAudioObjectPropertyElementWildcard),
        &size, channels);
    // Only an unreachable server ends the call here, since each write after it would need the
    // server too. After any other failure the main element is written alone.
    if (status == kAudioHardwareNotRunningError) {
        return status;
    }
    if (status == kAudioHardwareNoError) {
        for (std::uint32_t channel : channels) {
            // Leaves out repeats: a mono device's {1, 1} adds element 1 once, which gives two
            // writes and not three.
            if (std::find(elements.begin(), elements.end(), channel) == elements.end()) {
                elements.push_back(channel);
            }
        }
    }
    // Every element that exists is written; the call fails only when none could be.
    const float clamped = clampVolume(volume);
    // This start value is never returned: the list is not empty, so when nothing could be written
    // at least one failure has replaced it.
    OSStatus lastFailure = kAudioHardwareUnknownPropertyError;
    bool anyWritten = false;
    for (std::uint32_t element : elements) {
        status =
            setPropertyData(device, inputAddress(kAudioDevicePropertyVolumeScalar, element), sizeof clamped, &clamped);
        if (status == kAudioHardwareNoError) {
            anyWritten = true;
        } else {
            lastFailure = status;
        }
    }
    if (!anyWritten) {
        logError(QStringLiteral("No input volume of audioObject %1 could be set: %2")
                     .arg(objectText(device))
                     .arg(lastFailure));
        return lastFailure;
    }
    // Written after the volume and matched to it: 0.3 gives 0, which unmutes, and 0 gives 1.
    const std::uint32_t muted = clamped > 0.0f ? 0 : 1;
    status = setPropertyData(device, inputAddress(kAudioDevicePropertyMute), sizeof muted, &muted);
    if (status != kAudioHardwareNoError) {
        logError(
            QStringLiteral("Unable to set the input mute of audioObject %1: %2").arg(objectText(device)).arg(status));
    }
    return status;
}

// The unknown ID stands for every failure, so a caller cannot tell a missing default from a server
// that is away; only the log says which it was.
AudioObjectID VXAudioMixer::getDefaultDeviceID(bool input)
{
    AudioObjectID device = kAudioObjectUnknown;
    std::uint32_t size = sizeof device;
    const OSStatus status =
        propertyData(kAudioObjectSystemObject,
                     {input ? kAudioHardwarePropertyDefaultInputDevice : kAudioHardwarePropertyDefaultOutputDevice,
                      kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain},
                     &size, &device);
    if (status != kAudioHardwareNoError) {
        const QString line = QStringLiteral("get default device id error");
        // No audio server is one outage, said once with the walk's lines, not at every start of
        // a watch; any other failure is an error of its own.
        if (status == kAudioHardwareNotRunningError) {
            logOutage(line + QStringLiteral(": ") + QLatin1String(failureText(status)));
        } else {
            logError(line);
        }
        return kAudioObjectUnknown;
    }
    return device;
}

OSStatus VXAudioMixer::setDefaultOutputDeviceMute(bool mute)
{
    const AudioObjectID device = getDefaultDeviceID(false);
    // Stays the result when no default output was found, for whatever reason, an unreachable
    // server included.
    OSStatus status = kAudioHardwareBadObjectError;
    if (device != kAudioObjectUnknown) {
        const std::uint32_t value = mute ? 1 : 0;
        status = setPropertyData(
            device, {kAudioDevicePropertyMute, kAudioDevicePropertyScopeOutput, kAudioObjectPropertyElementMain},
            sizeof value, &value);
    }
    if (status != kAudioHardwareNoError) {
        logError(QStringLiteral("set default device mute error"));
    }
    return status;
}

std::optional<std::vector<AudioObjectID>> VXAudioMixer::AllAudioDevices()
{
    std::vector<AudioObjectID> ids;
    // A list that broke off part way is dropped as a whole. nullopt means the devices are not
    // known, while an empty list means there are none.
    if (readDeviceList(&ids) != kAudioHardwareNoError) {
        return std::nullopt;
    }
    return ids;
}

// Asks whether the property exists, then whether it can be set, then sets it. Each step fetches
// the device again, so it may vanish in between, and each has its own check and log line. The data
// must be as long as the size says.
bool VXAudioMixer::setAudioObject(AudioObjectID audioObject, const VXAudioPropertyAddress& property,
                                  std::uint32_t dataSize, const void* data)
{
    bool has = false;
    // The status is not needed: the answer stays false when the device cannot be read, and the
    // call ends in the same refusal.
    hasProperty(audioObject, property, &has);
    if (!has) {
        logError(QStringLiteral("No property for audioObject %1").arg(objectText(audioObject)));
        return false;
    }
    bool settable = false;
    if (isPropertySettable(audioObject, property, &settable) != kAudioHardwareNoError || !settable) {
        logError(QStringLiteral("The property of audioObject %1 cannot be set").arg(objectText(audioObject)));
        return false;
    }
    if (setPropertyData(audioObject, property, dataSize, data) != kAudioHardwareNoError) {
        logError(QStringLiteral("Unable to set property for audioObject %1").arg(objectText(audioObject)));
        return false;
    }
    return true;
}

bool VXAudioMixer::getAudioObject(AudioObjectID audioObject, const VXAudioPropertyAddress& property,
                                  std::uint32_t dataSize, void* data)
{
    bool has = false;
    hasProperty(audioObject, property, &has);
    if (!has) {
        logError(QStringLiteral("No property for audioObject %1").arg(objectText(audioObject)));
        return false;
    }
    // A local copy, so the number of bytes really read does not reach the caller. Ask for
    // properties of a known, fixed size.
    std::uint32_t size = dataSize;
    if (propertyData(audioObject, property, &size, data) != kAudioHardwareNoError) {
        logError(QStringLiteral("Unable to read property for audioObject %1").arg(objectText(audioObject)));
        return false;
    }
    return true;
}

// The input scope ties this address to sources. A sink has no mute there, so listenInputDevice()
// refuses a sink's ID with the unknown-property error.
VXAudioPropertyAddress VXAudioMixer::mutePropertyAddress() const
{
    return inputAddress(kAudioDevicePropertyMute);
}

VXAudioPropertyAddress VXAudioMixer::defaultInputDevicePropertyAddress() const
{
    return {kAudioHardwarePropertyDefaultInputDevice, kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyElementMain};
}

bool VXAudioMixer::getInputDeviceMute(AudioObjectID audioObject)
{
    // propertyData() writes the mute as exactly 1 or 0, so a comparison with 1 is enough.
    return getAudioObject<std::uint32_t>(audioObject, mutePropertyAddress()) == 1u;
}

bool VXAudioMixer::setInputDevice(AudioObjectID audioObject, bool mute)
{
    const std::uint32_t value = mute ? 1 : 0;
    if (!setAudioObject(audioObject, mutePropertyAddress(), value)) {
        return false;
    }
    PLATFORM_LOG(platform::PlatformLogLevel::Info,
                 QStringLiteral("Set property for audioObject %1 to %2").arg(objectText(audioObject)).arg(value));
    return true;
}

// Calls the closure with the changed addresses when this input's mute or volume changes, until
// unlistenInputDevice() gets the same ID and the same closure pointer. An empty closure, an ID
// that is no device, a device without an input mute and a pair already registered are each refused
// with an error.
OSStatus VXAudioMixer::listenInputDevice(AudioObjectID audioObject, const VXAudioListenerBlock& listenerBlock)
{
    const auto ref = decode(audioObject);
    OSStatus status = kAudioHardwareNoError;
    bool has = false;
    // The pointer is tested before the closure it leads to. In the last branch a failed lookup
    // leaves its own error in the status, and the common check below reports it like the others.
    if (!listenerBlock || !*listenerBlock) {
        status = kAudioHardwareIllegalOperationError;
    } else if (!ref) {
        status = kAudioHardwareBadObjectError;
    } else if (status = hasProperty(audioObject, mutePropertyAddress(), &has);
               status == kAudioHardwareNoError && !has) {
        status = kAudioHardwareUnknownPropertyError;
    }
    if (status != kAudioHardwareNoError) {
        logError(QStringLiteral("Can't listen mute change of device: %1. Error: %2")
                     .arg(objectText(audioObject))
                     .arg(status));
        return status;
    }
    // The listener gets copies of the addresses and the device and keeps nothing of the mixer, so
    // it goes on working after the VXAudioMixer it was added through is gone.
    const VXAudioPropertyAddress muteAddress = mutePropertyAddress();
    const VXAudioPropertyAddress volumeAddress = inputAddress(kAudioDevicePropertyVolumeScalar);
    const DeviceRef device = *ref;
    // The closure is held by the listener, so the caller may drop its pointer without harm.
    VXAudioListenerBlock block = listenerBlock;
    // Registered outside the registry's lock: a running listener may itself (un)listen.
    const std::shared_ptr<AudioSystem> audioSystem = AudioSystem::shared();
    const AudioSystem::ListenerId id = audioSystem->addListener([=](const AudioChange& change) {
        std::vector<VXAudioPropertyAddress> addresses;
        // Kind and index must both match, since source 3 and sink 3 share an index. A change of
        // mute and volume together leads to one call with two addresses, the mute first.
        if (change.type == AudioChange::Type::DeviceChanged && change.kind == device.kind &&
            change.index == device.index) {
            if (change.muteChanged) {
                addresses.push_back(muteAddress);
            }
            if (change.volumeChanged) {
                addresses.push_back(volumeAddress);
            }
        } else if (change.type == AudioChange::Type::ConnectionRestored) {
            addresses.push_back(muteAddress); // anything may have changed while the server was away
        }
        if (!addresses.empty()) {
            (*block)(static_cast<std::uint32_t>(addresses.size()), addresses);
        }
    });
    // Registration came first, so a repeat shows only now. Looking up and inserting under one lock
    // keeps two threads with the same pair from both succeeding.
    bool duplicate = false;
    {
        auto& registry = listenerRegistry();
        std::lock_guard lock(registry.mutex);
        const auto key = std::make_pair(audioObject, listenerBlock.get());
        duplicate = registry.entries.count(key) > 0;
        if (!duplicate) {
            registry.entries[key] = {audioSystem, id};
        }
    }
    if (duplicate) {
        // Takes back the listener just added, by its own ID. The earlier registration of the pair
        // stays in force.
        audioSystem->removeListener(id);
        status = kAudioHardwareIllegalOperationError;
        logError(QStringLiteral("Can't listen mute change of device: %1. Error: %2")
                     .arg(objectText(audioObject))
                     .arg(status));
        return status;
    }
    return kAudioHardwareNoError;
}

OSStatus VXAudioMixer::unlistenInputDevice(AudioObjectID audioObject, const VXAudioListenerBlock& listenerBlock)
{
    // The entry is copied out and erased under the lock, and the listener is removed after the
    // lock is released, so a running listener can still reach the registry. Of two calls racing
    // for the same pair only one finds the entry.
    std::optional<ListenerEntry> entry;
    {
        auto& registry = listenerRegistry();
        std::lock_guard lock(registry.mutex);
        const auto found = registry.entries.find(std::make_pair(audioObject, listenerBlock.get()));
        if (found != registry.entries.end()) {
            entry = found->second;
            registry.entries.erase(found);
        }
    }
    OSStatus status = kAudioHardwareNoError;
    if (entry) {
        // An audio system that no longer exists has nothing left to remove; the call still
        // succeeds.
        if (const auto audioSystem = entry->audioSystem.lock()) {
            audioSystem->removeListener(entry->id);
        }
    } else {
        status = kAudioHardwareIllegalOperationError;
        logError(QStringLiteral("Can't unlisten mute change of device: %1. Error: %2")
                     .arg(objectText(audioObject))
                     .arg(status));
    }
    // Runs on every path, also when no listener was found, so the input is told to unmute whenever
    // this method is called. Its outcome is logged but does not enter the returned status.
    setInputDevice(audioObject, false);
    return status;
}
