#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// System microphone volume and mute for the microphone-mute feature: the control button and its
// page mute or unmute every microphone by setting the input volume of all input devices, and the
// status item shows its mute icon while all of them are silent.
//
// Muted means that no input device has an input volume above zero. A device whose own mute switch
// is on counts as a volume of zero: a desktop's mute key mutes the source and leaves its volume as
// it was. The mute switches are written alongside the volume.
//
// Devices and their properties are addressed the way the rest of the application expects (an
// object id and a property address of selector, scope and element); underneath, they are the
// sources and sinks of the desktop's audio server (platform::AudioSystem):
// - object id: 1 is the system; a source is 0x01000000 + its server index, a sink 0x02000000 + its
//   index; 0 means none;
// - input devices are the sources that are not monitors of a sink (a monitor reports no input
//   stream); output devices are the sinks;
// - element 0 of the volume is the whole device (reads give the loudest channel, writes set every
//   channel); element N is channel N; the preferred stereo channels are 1 and 2 (1 and 1 on a mono
//   device).
//
// Threads: every operation may be called from any thread and returns in bounded time even when
// the audio server is gone. Listener closures run on a thread of the audio system, never the main
// thread; the caller moves its work to its own queue.
using AudioObjectID = std::uint32_t;
using OSStatus = std::int32_t;

enum VXAudioPropertySelector : std::uint32_t {
    kAudioHardwarePropertyDevices = 1,
    kAudioHardwarePropertyDefaultInputDevice,
    kAudioHardwarePropertyDefaultOutputDevice,
    kAudioDevicePropertyDeviceUID,                  // data: QString
    kAudioDevicePropertyDeviceNameCFString,         // data: QString
    kAudioDevicePropertyStreamConfiguration,        // data: buffer count, then the channels of each buffer
    kAudioDevicePropertyPreferredChannelsForStereo, // data: two 32-bit channel numbers
    kAudioDevicePropertyVolumeScalar,               // data: 32-bit float, 0.0 to 1.0
    kAudioDevicePropertyMute,                       // data: 32-bit unsigned, 1 = muted
};

enum VXAudioPropertyScope : std::uint32_t {
    kAudioObjectPropertyScopeGlobal = 1,
    kAudioDevicePropertyScopeInput,
    kAudioDevicePropertyScopeOutput,
};

inline constexpr std::uint32_t kAudioObjectPropertyElementMain = 0;
inline constexpr std::uint32_t kAudioObjectPropertyElementWildcard = 0xFFFFFFFFu;
inline constexpr AudioObjectID kAudioObjectUnknown = 0;
inline constexpr AudioObjectID kAudioObjectSystemObject = 1;

// Status values of the operations that return one.
inline constexpr OSStatus kAudioHardwareNoError = 0;
inline constexpr OSStatus kAudioHardwareNotRunningError = 1;      // no audio server, or no answer in time
inline constexpr OSStatus kAudioHardwareUnknownPropertyError = 2; // the object lacks the property
inline constexpr OSStatus kAudioHardwareBadObjectError = 3;       // no such device (any more)
inline constexpr OSStatus kAudioHardwareBadPropertySizeError = 4;
inline constexpr OSStatus kAudioHardwareIllegalOperationError = 5; // the server refused the request

struct VXAudioPropertyAddress {
    std::uint32_t mSelector = 0;
    std::uint32_t mScope = kAudioObjectPropertyScopeGlobal;
    std::uint32_t mElement = kAudioObjectPropertyElementMain;

    friend bool operator==(const VXAudioPropertyAddress&, const VXAudioPropertyAddress&) = default;
};

// A listener closure: the number of changed addresses and the addresses. Closures are told apart
// by identity, so keep the pointer to unlisten with.
using VXAudioObjectPropertyListener =
    std::function<void(std::uint32_t inNumberAddresses, const std::vector<VXAudioPropertyAddress>& inAddresses)>;
using VXAudioListenerBlock = std::shared_ptr<VXAudioObjectPropertyListener>;

class VXAudioMixer {
public:
    // YES when no input device has a volume above 0 (a muted device counts as 0). Answers NO when the audio server
    // cannot be reached or fails during the walk, so that a missing server never reads as "all muted".
    static bool getAllInputDeviceIsMute();
    // Sets the input volume (clamped to 0…1) and the input mute of every input device.
    static void setAllInputDeviceVolume(float volume);
    // The same for the default input device only; 0 when at least one volume element was written.
    static OSStatus setDefaultInputDeviceVolume(float volume);
    // The default input (YES) or output (NO) device, or 0 after logging "get default device id error".
    static AudioObjectID getDefaultDeviceID(bool input);
    static OSStatus setDefaultOutputDeviceMute(bool mute);
    // Every audio device, sources first; nullopt when the list cannot be read.
    static std::optional<std::vector<AudioObjectID>> AllAudioDevices();

    // Object ids of the server's devices (see the class comment).
    static AudioObjectID sourceObjectID(std::uint32_t serverIndex);
    static AudioObjectID sinkObjectID(std::uint32_t serverIndex);

    bool setAudioObject(AudioObjectID audioObject, const VXAudioPropertyAddress& property, std::uint32_t dataSize,
                        const void* data);
    bool getAudioObject(AudioObjectID audioObject, const VXAudioPropertyAddress& property, std::uint32_t dataSize,
                        void* data);
    // Typed forms of the two above, for a property that holds one value: a volume (float), a mute
    // flag or a device id (std::uint32_t), a name or uid (QString). No size to get wrong; nullopt
    // where the pointer form answers false.
    template <typename T>
    bool setAudioObject(AudioObjectID audioObject, const VXAudioPropertyAddress& property, const T& value)
    {
        static_assert(isPropertyValue<T>(), "audio properties hold a float, a 32-bit number or a QString");
        return setAudioObject(audioObject, property, sizeof value, &value);
    }
    template <typename T>
    std::optional<T> getAudioObject(AudioObjectID audioObject, const VXAudioPropertyAddress& property)
    {
        static_assert(isPropertyValue<T>(), "audio properties hold a float, a 32-bit number or a QString");
        T value{};
        if (!getAudioObject(audioObject, property, sizeof value, &value)) {
            return std::nullopt;
        }
        return value;
    }
    VXAudioPropertyAddress mutePropertyAddress() const;
    VXAudioPropertyAddress defaultInputDevicePropertyAddress() const;
    bool getInputDeviceMute(AudioObjectID audioObject);
    bool setInputDevice(AudioObjectID audioObject, bool mute);
    // Calls `listenerBlock` when the input mute or volume of the device changes (by anyone), and
    // after a lost connection to the audio server comes back.
    OSStatus listenInputDevice(AudioObjectID audioObject, const VXAudioListenerBlock& listenerBlock);
    // Removes the listener, then unmutes the device's input.
    OSStatus unlistenInputDevice(AudioObjectID audioObject, const VXAudioListenerBlock& listenerBlock);

private:
    template <typename T>
    static constexpr bool isPropertyValue()
    {
        return std::is_same_v<T, float> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, QString>;
    }
};
