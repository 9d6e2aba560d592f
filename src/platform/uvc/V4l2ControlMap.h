#pragma once

#include "platform/uvc/UvcTransport.h"
#include "platform/uvc/V4l2Io.h"

#include <cstdint>
#include <vector>

namespace platform {

enum class UvcUnitKind { Unknown, CameraTerminal, ProcessingUnit, ExtensionUnit };

// How a UVC control's bytes relate to the V4L2 control(s) the kernel driver offers for it.
enum class V4l2Translation {
    Plain,            // one integer, little-endian in `length` bytes
    Boolean,          // one byte, 0 or 1
    Menu,             // one byte holding the menu index; a write must name an entry the menu offers
    AutoExposureMode, // UVC bitmap (1 manual, 2 auto, 4 shutter priority, 8 aperture priority) versus a menu
    Pair,             // two controls side by side, each half of `length` (pan-tilt, white-balance component)
};

struct V4l2ControlMapping {
    UvcUnitKind unit;
    std::uint8_t selector;
    std::uint8_t length; // byte size of the UVC value
    bool isSigned;
    V4l2Translation translation;
    std::uint32_t controlId;
    std::uint32_t secondControlId; // Pair only
};

// The camera-terminal and processing-unit controls the kernel driver can carry, with their
// V4L2 counterparts.
const std::vector<V4l2ControlMapping>& v4l2ControlMappings();
const V4l2ControlMapping* findV4l2ControlMapping(UvcUnitKind unit, std::uint8_t selector);

enum class V4l2RouteResult { Succeeded, Failed, NotExpressible };

// Carries one UVC request through the V4L2 controls of an open node: GET_MIN, GET_MAX, GET_RES,
// GET_DEF and GET_CUR become the control's minimum, maximum, step, default and current value,
// SET_CUR becomes a write, GET_LEN answers the value's size. A request V4L2 has no form for (a
// length that differs from the control's, GET_INFO, GET_MIN of the exposure-mode bitmap) is
// NotExpressible; a request the driver refuses has Failed.
V4l2RouteResult translateToV4l2(V4l2Io& io, int fd, const V4l2ControlMapping& mapping, UvcRequest& request);

// Extension-unit requests through the driver's UVCIOC_CTRL_QUERY, which carries GET_INFO and a
// request whose size equals the control's length; any other size is NotExpressible. `knownLength`
// caches GET_LEN per control (0 = unknown); a GET_LEN the camera did not answer fails the request
// (Failed), it does not make it inexpressible.
V4l2RouteResult queryExtensionUnit(V4l2Io& io, int fd, UvcRequest& request, std::uint16_t& knownLength);

} // namespace platform
