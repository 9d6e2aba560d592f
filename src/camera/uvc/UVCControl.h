#pragma once

#include "camera/uvc/UVCValue.h"

#include <cstdint>
#include <memory>
#include <string>

class UVCController;

// Capability bits of a control: what the camera reported when the control was made.
inline constexpr std::uint64_t kUVCControlCapabilityRange = 0x100;
inline constexpr std::uint64_t kUVCControlCapabilityStepSize = 0x200;
inline constexpr std::uint64_t kUVCControlCapabilityDefault = 0x400;

// One named control of a camera: its current value and, when the camera reports them, its
// minimum, maximum, step size and default. Values move through the request operations of its
// controller, which owns the control and must outlive every pointer to it.
//
// Threads: one thread at a time, the one that uses the controller.
class UVCControl {
public:
    // Made only by UVCController::controlWithName. Reads range, step and default once.
    static std::unique_ptr<UVCControl> initControlWithName(const std::string& name, UVCController* parentController,
                                                           std::uint64_t controlIndex);

    const std::string& controlName() const { return controlName_; }
    std::uint64_t controlIndex() const { return controlIndex_; }
    std::uint64_t capabilities() const { return capabilities_; }

    // Reads the control (GET_CUR); nullptr when the read failed.
    UVCValue* currentValue();
    UVCValue* minimum() const { return minimum_.get(); }
    UVCValue* maximum() const { return maximum_.get(); }
    UVCValue* stepSize() const { return stepSize_.get(); }
    UVCValue* defaultValue() const { return defaultValue_.get(); }
    bool hasRange() const { return (capabilities_ & kUVCControlCapabilityRange) != 0; }
    bool hasStepSize() const { return (capabilities_ & kUVCControlCapabilityStepSize) != 0; }
    bool hasDefaultValue() const { return (capabilities_ & kUVCControlCapabilityDefault) != 0; }

    bool readIntoCurrentValue();
    bool readIntoCurrentLength();
    // Reads the control's length (GET_LEN); the first two bytes of the returned value hold it.
    UVCValue* currentValueLength();
    bool writeFromCurrentValue();
    bool resetToDefaultValue();
    // Scans the text into the current value within the control's limits; sends nothing.
    bool setCurrentValueFromCString(const char* text, int flags);
    // Multi-line summary; reads the current value (GET_CUR).
    std::string summaryString();
    std::string description() const;

    // The buffer of the last read or the next write, without reading.
    UVCValue& currentValueBuffer() { return *currentValue_; }

private:
    UVCControl() = default;

    UVCController* parentController_ = nullptr;
    std::uint64_t controlIndex_ = 0;
    std::string controlName_;
    std::uint64_t capabilities_ = 0;
    std::unique_ptr<UVCValue> currentValue_;
    std::unique_ptr<UVCValue> minimum_;
    std::unique_ptr<UVCValue> maximum_;
    std::unique_ptr<UVCValue> stepSize_;
    std::unique_ptr<UVCValue> defaultValue_;
};
