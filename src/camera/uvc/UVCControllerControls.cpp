/*
 * Holds the fixed table of camera controls and turns a row's type text into a shared UVCType. The
 * row number is the key that ties things together: it selects the table entry here, and it selects
 * the slot of the type cache at the bottom. Parsing is put off until a row's type is first
 * requested, and the result then stays in the cache, so later requests for that row get the same
 * object. The table is constant and can be read without a lock, while the cache is guarded by a
 * mutex.
 */
#include "camera/uvc/UVCControllerControls.h"

#include <array>
#include <mutex>

// Rows 0 to 19 belong to the camera terminal, 20 to 38 to the processing unit and 39 to 47 to the
// firmware-command unit. Since a row number serves as control index, inserting or moving a row
// renumbers those after it. Selector and enable bit are separate numberings: auto-focus has
// selector 8 but enable bit 17, so neither can be worked out from the other.
const UVCControllerControl UVCControllerControls[kUVCControllerControlCount] = {
    {UVCTerminalControlScanningMode, 1, UVC_INPUT_TERMINAL_ID, 1, 0, "{B}"},
    {UVCTerminalControlAutoExposureMode, 1, UVC_INPUT_TERMINAL_ID, 2, 1, "{M1}"},
    {UVCTerminalControlAutoExposurePriority, 1, UVC_INPUT_TERMINAL_ID, 3, 2, "{U1}"},
    {UVCTerminalControlExposureTimeAbsolute, 1, UVC_INPUT_TERMINAL_ID, 4, 3, "{U4}"},
    {UVCTerminalControlExposureTimeRelative, 1, UVC_INPUT_TERMINAL_ID, 5, 4, "{S1}"},
    {UVCTerminalControlFocusAbsolute, 1, UVC_INPUT_TERMINAL_ID, 6, 5, "{U2}"},
    {UVCTerminalControlFocusRelative, 1, UVC_INPUT_TERMINAL_ID, 7, 6, "{S1 focus-relative; U1 focus-speed}"},
    {UVCTerminalControlAutoFocus, 1, UVC_INPUT_TERMINAL_ID, 8, 17, "{B}"},
    {UVCTerminalControlIrisAbsolute, 1, UVC_INPUT_TERMINAL_ID, 9, 7, "{U2}"},
    {UVCTerminalControlIrisRelative, 1, UVC_INPUT_TERMINAL_ID, 10, 8, "{S1}"},
    {UVCTerminalControlZoomAbsolute, 1, UVC_INPUT_TERMINAL_ID, 11, 9, "{U2}"},
    {UVCTerminalControlZoomRelative, 1, UVC_INPUT_TERMINAL_ID, 12, 10, "{S1 zoom; B digital-zoom; U1 speed}"},
    {UVCTerminalControlPanTiltAbsolute, 1, UVC_INPUT_TERMINAL_ID, 13, 11, "{S4 pan; S4 tilt}"},
    {UVCTerminalControlPanTiltRelative, 1, UVC_INPUT_TERMINAL_ID, 14, 12,
     "{S1 pan-relative; U1 pan-speed; S1 tilt-relative; U1 tilt-speed}"},
    {UVCTerminalControlRollAbsolute, 1, UVC_INPUT_TERMINAL_ID, 15, 13, "{S2}"},
    {UVCTerminalControlRollRelative, 1, UVC_INPUT_TERMINAL_ID, 16, 14, "{S1 roll-relative; U1 roll-speed}"},
    {UVCTerminalControlPrivacy, 1, UVC_INPUT_TERMINAL_ID, 17, 18, "{B}"},
    {UVCTerminalControlFocusSimple, 1, UVC_INPUT_TERMINAL_ID, 18, 19, "{U1}"},
    {UVCTerminalControlWindow, 1, UVC_INPUT_TERMINAL_ID, 19, 20,
     "{U2 window-top; U2 window-left; U2 window-bottom; U2 window-right; U2 num-steps; M2 num-steps-units}"},
    {UVCTerminalControlRegionOfInterest, 1, UVC_INPUT_TERMINAL_ID, 20, 21,
     "{U2 roi-top; U2 roi-left; U2 roi-bottom; U2 roi-right; M2 auto-controls}"},
    {UVCProcessingUnitControlBacklightCompensation, 2, UVC_PROCESSING_UNIT_ID, 1, 8, "{U2}"},
    {UVCProcessingUnitControlBrightness, 2, UVC_PROCESSING_UNIT_ID, 2, 0, "{S2}"},
    {UVCProcessingUnitControlContrast, 2, UVC_PROCESSING_UNIT_ID, 3, 1, "{U2}"},
    {UVCProcessingUnitControlGain, 2, UVC_PROCESSING_UNIT_ID, 4, 9, "{U2}"},
    {UVCProcessingUnitControlPowerLineFrequency, 2, UVC_PROCESSING_UNIT_ID, 5, 10, "{U1}"},
    {UVCProcessingUnitControlHue, 2, UVC_PROCESSING_UNIT_ID, 6, 2, "{S2}"},
    {UVCProcessingUnitControlSaturation, 2, UVC_PROCESSING_UNIT_ID, 7, 3, "{U2}"},
    {UVCProcessingUnitControlSharpness, 2, UVC_PROCESSING_UNIT_ID, 8, 4, "{U2}"},
    {UVCProcessingUnitControlGamma, 2, UVC_PROCESSING_UNIT_ID, 9, 5, "{U2}"},
    {UVCProcessingUnitControlWhiteBalanceTemperature, 2, UVC_PROCESSING_UNIT_ID, 10, 6, "{U2}"},
    {UVCProcessingUnitControlAutoWhiteBalanceTemperature, 2, UVC_PROCESSING_UNIT_ID, 11, 12, "{B}"},
    {UVCProcessingUnitControlWhiteBalanceComponent, 2, UVC_PROCESSING_UNIT_ID, 12, 7, "{U2 blue; U2 red}"},
    {UVCProcessingUnitControlAutoWhiteBalanceComponent, 2, UVC_PROCESSING_UNIT_ID, 13, 13, "{B}"},
    {UVCProcessingUnitControlDigitalMultiplier, 2, UVC_PROCESSING_UNIT_ID, 14, 14, "{U2}"},
    {UVCProcessingUnitControlDigitalMultiplierLimit, 2, UVC_PROCESSING_UNIT_ID, 15, 15, "{U2}"},
    {UVCProcessingUnitControlAutoHue, 2, UVC_PROCESSING_UNIT_ID, 16, 11, "{B}"},
    {UVCProcessingUnitControlAnalogVideoStandard, 2, UVC_PROCESSING_UNIT_ID, 17, 16, "{U1}"},
    {UVCProcessingUnitControlAnalogLockStatus, 2, UVC_PROCESSING_UNIT_ID, 18, 17, "{U1}"},
    {UVCProcessingUnitControlAutoContrast, 2, UVC_PROCESSING_UNIT_ID, 19, 18, "{U1}"},
    {UVCExtensionCmdStart, 3, UVC_EXTENSION_Cmd_ID, 1, 0, "{U1}"},
    {UVCExtensionCmdCheck, 3, UVC_EXTENSION_Cmd_ID, 2, 1, "{U1}"},
    {UVCExtensionCmdVer, 3, UVC_EXTENSION_Cmd_ID, 3, 2, "{U2}"},
    {UVCExtensionCmdDataStart, 3, UVC_EXTENSION_Cmd_ID, 4, 3, "{U2}"},
    {UVCExtensionCmdDataAddrInfo, 3, UVC_EXTENSION_Cmd_ID, 5, 4, "{U10}"},
    {UVCExtensionCmdDatData, 3, UVC_EXTENSION_Cmd_ID, 6, 5, "{U2}"},
    {UVCExtensionCmdDatCrc, 3, UVC_EXTENSION_Cmd_ID, 7, 6, "{U1}"},
    {UVCExtensionCmdDatStop, 3, UVC_EXTENSION_Cmd_ID, 8, 7, "{U1}"},
    {UVCExtensionCmdGetPackUnitLength, 3, UVC_EXTENSION_Cmd_ID, 9, 8, "{U2}"},
};

std::shared_ptr<const UVCType> UVCControllerControlType(std::uint64_t row)
{
    // Function-local statics are initialised on first use, and the language makes that step
    // thread-safe, so the mutex exists before two callers can contend for it.
    static std::mutex mutex;
    static std::array<std::shared_ptr<const UVCType>, kUVCControllerControlCount> cache;
    // The index is unsigned, so the all-ones value that a failed name lookup yields is also caught
    // here, before the cache is indexed.
    if (row >= kUVCControllerControlCount) {
        return nullptr;
    }
    // Held across the check, the parse and the copy of the pointer, so two threads asking for one
    // row cannot both fill the slot or read it half written.
    std::lock_guard lock(mutex);
    // An empty slot means either not asked for yet or failed to parse. A failing row is therefore
    // parsed again on each request.
    if (!cache[row]) {
        cache[row] = UVCType::uvcTypeWithCString(UVCControllerControls[row].typeString);
    }
    return cache[row];
}
