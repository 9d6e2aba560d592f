/*
 * Declares the vocabulary shared by the code that addresses camera controls: unit kinds, unit-id
 * keys, control names and the row layout of the control table. A control is found by its name,
 * which leads to a row number; the row then gives the unit, the selector within that unit and the
 * text describing the value's layout. UVCControllerControlType turns that text into a parsed type.
 * The strings are compared by content in string-keyed maps, so their spelling is part of the
 * interface to callers.
 */
#pragma once

#include "camera/uvc/UVCType.h"

#include <cstdint>
#include <memory>

// Unit kinds of the control table and their keys in a controller's unit-id map.
enum UVCUnitKind : int {
    // These numbers appear as plain literals 1, 2 and 3 in the table's second column, so a changed
    // value here has to be changed there too.
    kUVCUnitKindCameraTerminal = 1,
    kUVCUnitKindProcessingUnit = 2,
    kUVCUnitKindExtensionCmd = 3,
};
// The table stores a key and not a unit id because ids differ from camera to camera; a controller
// learns them from the descriptors and keeps them under these keys.
inline constexpr const char* UVC_INPUT_TERMINAL_ID = "UVC_INPUT_TERMINAL_ID";
inline constexpr const char* UVC_PROCESSING_UNIT_ID = "UVC_PROCESSING_UNIT_ID";
inline constexpr const char* UVC_EXTENSION_Cmd_ID = "UVC_EXTENSION_Cmd_ID";

// Control names.
inline constexpr const char* UVCTerminalControlScanningMode = "scanning-mode";
inline constexpr const char* UVCTerminalControlAutoExposureMode = "auto-exposure-mode";
inline constexpr const char* UVCTerminalControlAutoExposurePriority = "auto-exposure-priority";
inline constexpr const char* UVCTerminalControlExposureTimeAbsolute = "exposure-time-abs";
inline constexpr const char* UVCTerminalControlExposureTimeRelative = "exposure-time-rel";
inline constexpr const char* UVCTerminalControlFocusAbsolute = "focus-abs";
inline constexpr const char* UVCTerminalControlFocusRelative = "focus-rel";
inline constexpr const char* UVCTerminalControlAutoFocus = "auto-focus";
inline constexpr const char* UVCTerminalControlIrisAbsolute = "iris-abs";
inline constexpr const char* UVCTerminalControlIrisRelative = "iris-rel";
inline constexpr const char* UVCTerminalControlZoomAbsolute = "zoom-abs";
inline constexpr const char* UVCTerminalControlZoomRelative = "zoom-rel";
inline constexpr const char* UVCTerminalControlPanTiltAbsolute = "pan-tilt-abs";
inline constexpr const char* UVCTerminalControlPanTiltRelative = "pan-tilt-rel";
inline constexpr const char* UVCTerminalControlRollAbsolute = "roll-abs";
inline constexpr const char* UVCTerminalControlRollRelative = "roll-rel";
inline constexpr const char* UVCTerminalControlPrivacy = "privacy";
inline constexpr const char* UVCTerminalControlFocusSimple = "focus-simple";
inline constexpr const char* UVCTerminalControlWindow = "window";
inline constexpr const char* UVCTerminalControlRegionOfInterest = "region-of-interest";
inline constexpr const char* UVCProcessingUnitControlBacklightCompensation = "backlight-compensation";
inline constexpr const char* UVCProcessingUnitControlBrightness = "brightness";
inline constexpr const char* UVCProcessingUnitControlContrast = "contrast";
inline constexpr const char* UVCProcessingUnitControlGain = "gain";
inline constexpr const char* UVCProcessingUnitControlPowerLineFrequency = "power-line-frequency";
inline constexpr const char* UVCProcessingUnitControlHue = "hue";
inline constexpr const char* UVCProcessingUnitControlSaturation = "saturation";
inline constexpr const char* UVCProcessingUnitControlSharpness = "sharpness";
inline constexpr const char* UVCProcessingUnitControlGamma = "gamma";
inline constexpr const char* UVCProcessingUnitControlWhiteBalanceTemperature = "white-balance-temp";
inline constexpr const char* UVCProcessingUnitControlAutoWhiteBalanceTemperature = "auto-white-balance-temp";
inline constexpr const char* UVCProcessingUnitControlWhiteBalanceComponent = "white-balance-component";
inline constexpr const char* UVCProcessingUnitControlAutoWhiteBalanceComponent = "auto-white-balance-component";
inline constexpr const char* UVCProcessingUnitControlDigitalMultiplier = "digital-multiplier";
inline constexpr const char* UVCProcessingUnitControlDigitalMultiplierLimit = "digital-multiplier-limit";
inline constexpr const char* UVCProcessingUnitControlAutoHue = "auto-hue";
inline constexpr const char* UVCProcessingUnitControlAnalogVideoStandard = "analog-video-standard";
inline constexpr const char* UVCProcessingUnitControlAnalogLockStatus = "analog-lock-status";
inline constexpr const char* UVCProcessingUnitControlAutoContrast = "auto-contrast";
// The nine firmware-command names from here on fill rows 39 to 47 and lie outside the 39 names
// that callers may enumerate.
inline constexpr const char* UVCExtensionCmdStart = "start";
inline constexpr const char* UVCExtensionCmdCheck = "check";
inline constexpr const char* UVCExtensionCmdVer = "ver";
inline constexpr const char* UVCExtensionCmdDataStart = "data_start";
inline constexpr const char* UVCExtensionCmdDataAddrInfo = "data_addr_info";
inline constexpr const char* UVCExtensionCmdDatData = "dat_data";
inline constexpr const char* UVCExtensionCmdDatCrc = "dat_crc";
inline constexpr const char* UVCExtensionCmdDatStop = "dat_stop";
inline constexpr const char* UVCExtensionCmdGetPackUnitLength = "packet_unit";

// One row of the control table; the row number is the control index a UVCControl keeps.
struct UVCControllerControl {
    const char* name;
    // Holds a UVCUnitKind value and has to agree with unitKey, as both name the same unit.
    int unitKind;
    const char* unitKey;
    // Unique only within one unit: scanning-mode, backlight-compensation and start all have
    // selector 1, so a request needs the unit id as well.
    std::uint8_t selector;
    std::uint8_t enableBit; // bit of the unit's bmControls bitmap that says the camera has it
    // Field list in braces, each field a kind code with an optional name. "{S4 pan; S4 tilt}"
    // describes two signed 4-byte numbers, 8 bytes in total.
    const char* typeString;
};

// 20 camera-terminal, 19 processing-unit and 9 firmware-command rows. It has to change together
// with the table: a count that is too small does not compile, while one that is too large leaves
// zero-filled rows with null names at the end.
inline constexpr std::uint64_t kUVCControllerControlCount = 48;
// The declaration is needed even by the defining source file: a namespace-scope const array would
// otherwise have internal linkage and be invisible to other files.
extern const UVCControllerControl UVCControllerControls[kUVCControllerControlCount];

// The parsed type of a row, made the first time it is asked for and shared for the life of the
// process; nullptr for a row number out of range or a type string that does not parse.
// Callable from any thread.
std::shared_ptr<const UVCType> UVCControllerControlType(std::uint64_t row);
