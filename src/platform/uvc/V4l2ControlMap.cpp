/*
 * Carries UVC control requests over the ioctls of a Linux video device. For camera terminals and
 * processing units, findV4l2ControlMapping() finds the table row and translateToV4l2() converts
 * between the request's little-endian bytes and V4L2 integers. Extension units have no such row;
 * queryExtensionUnit() hands their bytes to the uvcvideo driver unchanged. Both tell a request
 * that failed from one this route cannot express, so a caller can try another route for the latter
 * only. The device is reached through the V4l2Io passed in, and the one value kept between calls,
 * an extension control's length, is stored by the caller.
 */
#include "platform/uvc/V4l2ControlMap.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

using K = UvcUnitKind;
using T = V4l2Translation;

// Menu index of V4L2_CID_EXPOSURE_AUTO (auto, manual, shutter priority, aperture priority) to
// the UVC auto-exposure mode bit.
constexpr std::array<std::uint8_t, 4> kExposureModeBits = {0x02, 0x01, 0x04, 0x08};

// Clears the struct itself, so callers may pass it uninitialised. A control the driver marks as
// disabled counts as absent, and the struct is not to be used after a false result.
bool queryControl(V4l2Io& io, int fd, std::uint32_t id, v4l2_queryctrl& query)
{
    std::memset(&query, 0, sizeof query);
    query.id = id;
    if (io.ioctl(fd, VIDIOC_QUERYCTRL, &query) < 0) {
        return false;
    }
    return (query.flags & V4L2_CTRL_FLAG_DISABLED) == 0;
}

// Leaves `value` untouched when the driver refuses the read.
bool getControl(V4l2Io& io, int fd, std::uint32_t id, std::int32_t& value)
{
    v4l2_control control{};
    control.id = id;
    if (io.ioctl(fd, VIDIOC_G_CTRL, &control) < 0) {
        return false;
    }
    value = control.value;
    return true;
}

bool setControl(V4l2Io& io, int fd, std::uint32_t id, std::int32_t value)
{
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return io.ioctl(fd, VIDIOC_S_CTRL, &control) >= 0;
}

// A menu may have gaps between its minimum and maximum, so the driver is asked about the single
// entry. Negative indexes are refused first, because the cast would turn -1 into 4294967295.
bool menuEntryExists(V4l2Io& io, int fd, std::uint32_t id, std::int32_t index)
{
    if (index < 0) {
        return false;
    }
    v4l2_querymenu menu{};
    menu.id = id;
    menu.index = static_cast<std::uint32_t>(index);
    return io.ioctl(fd, VIDIOC_QUERYMENU, &menu) >= 0;
}

// Shifting the unsigned form makes negative values come out in two's complement: -2 in two bytes
// is FE FF.
void storeLittleEndian(std::uint8_t* data, int length, std::int64_t value)
{
    for (int i = 0; i < length; ++i) {
        data[i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    }
}

// Inverse of storeLittleEndian(): FE FF is 65534 unsigned and -2 signed. `length` must be from 1
// to 8.
std::int64_t loadLittleEndian(const std::uint8_t* data, int length, bool isSigned)
{
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) {
        value |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    }
    // Copies the sign bit into the higher bytes. Eight bytes already fill the value, and a shift
    // by 64 would be undefined, hence the length test.
    if (isSigned && length < 8 && (value & (1ULL << (8 * length - 1))) != 0) {
        value |= ~0ULL << (8 * length);
    }
    return static_cast<std::int64_t>(value);
}

// The value of one V4L2 control that answers a UVC GET request.
bool readForRequest(V4l2Io& io, int fd, std::uint32_t id, std::uint8_t request, std::int32_t& value)
{
    // The current value needs its own ioctl, since the control query reports only range, step and
    // default.
    if (request == uvcrequest::kGetCur) {
        return getControl(io, fd, id, value);
    }
    v4l2_queryctrl query;
    if (!queryControl(io, fd, id, query)) {
        return false;
    }
    switch (request) {
        case uvcrequest::kGetMin:
            value = query.minimum;
            return true;
        case uvcrequest::kGetMax:
            value = query.maximum;
            return true;
        case uvcrequest::kGetRes:
            value = query.step;
            return true;
        case uvcrequest::kGetDef:
            value = query.default_value;
            return true;
        default:
            return false;
    }
}

// V4L2 controls take a signed 32-bit value, while a four-byte unsigned field can hold more: FF FF
// FF FF loads as 4294967295 and is set as 2147483647, where a plain cast would give -1.
std::int32_t clampToInt32(std::int64_t value)
{
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

// Ends a request that reached the driver or was rejected on its value: the whole length counts as
// transferred on success and nothing on failure.
V4l2RouteResult done(bool succeeded, UvcRequest& request)
{
    request.transferred = succeeded ? request.length : 0;
    return succeeded ? V4l2RouteResult::Succeeded : V4l2RouteResult::Failed;
}

// UVC names an exposure mode by one bit, V4L2 by a menu index, so values go through
// kExposureModeBits in both directions: index 3, aperture priority, is bit 0x08. The request has
// already been checked to hold exactly one byte.
V4l2RouteResult translateAutoExposureMode(V4l2Io& io, int fd, const V4l2ControlMapping& mapping, UvcRequest& request)
{
    // Zero means that the index has no UVC mode; no table entry is zero, so callers can test for
    // it.
    const auto bitFor = [](std::int32_t index) -> std::uint8_t {
        return index >= 0 && index < static_cast<std::int32_t>(kExposureModeBits.size())
                   ? kExposureModeBits[static_cast<std::size_t>(index)]
                   : 0;
    };
    switch (request.request) {
        case uvcrequest::kSetCur: {
            // The byte must equal one table entry: 0x01 selects index 1, manual, while 0x00 or a
            // combination such as 0x06 matches nothing and fails.
            for (std::size_t index = 0; index < kExposureModeBits.size(); ++index) {
                if (request.data[0] == kExposureModeBits[index]) {
                    return done(setControl(io, fd, mapping.controlId, static_cast<std::int32_t>(index)), request);
                }
            }
            return done(false, request); // not exactly one known mode bit
        }
        case uvcrequest::kGetCur:
        case uvcrequest::kGetDef: {
            std::int32_t index = 0;
            if (!readForRequest(io, fd, mapping.controlId, request.request, index) || bitFor(index) == 0) {
                return done(false, request);
            }
            request.data[0] = bitFor(index);
            return done(true, request);
        }
        case uvcrequest::kGetRes: {
            // The modes the camera supports: the menu entries the driver offers.
            v4l2_queryctrl query;
            if (!queryControl(io, fd, mapping.controlId, query)) {
                return done(false, request);
            }
            std::uint8_t bitmap = 0;
            // The bounds keep the index inside the four-entry table even if the driver reports a
            // wider menu. A camera offering entries 1 and 3 yields 0x01 | 0x08 = 0x09.
            for (std::int32_t index = std::max(query.minimum, 0); index <= query.maximum && index < 4; ++index) {
                if (menuEntryExists(io, fd, mapping.controlId, index)) {
                    bitmap |= bitFor(index);
                }
            }
            request.data[0] = bitmap;
            return done(bitmap != 0, request);
        }
        // A set of mode bits has no minimum or maximum, so those requests are left to another
        // route.
        default:
            return V4l2RouteResult::NotExpressible;
    }
}

} // namespace

// Each row gives the unit kind, selector, payload length in bytes, signedness, translation and one
// or two V4L2 controls. The length must match the UVC control, because it decides which requests
// are accepted and how many bytes are read or written. The table is built on the first call and
// lives as long as the process, so pointers to its rows stay valid.
const std::vector<V4l2ControlMapping>& v4l2ControlMappings()
{
    static const std::vector<V4l2ControlMapping> mappings = {
        {K::CameraTerminal, 2, 1, false, T::AutoExposureMode, V4L2_CID_EXPOSURE_AUTO, 0},
        {K::CameraTerminal, 3, 1, false, T::Boolean, V4L2_CID_EXPOSURE_AUTO_PRIORITY, 0},
        {K::CameraTerminal, 4, 4, false, T::Plain, V4L2_CID_EXPOSURE_ABSOLUTE, 0},
        {K::CameraTerminal, 6, 2, false, T::Plain, V4L2_CID_FOCUS_ABSOLUTE, 0},
        {K::CameraTerminal, 8, 1, false, T::Boolean, V4L2_CID_FOCUS_AUTO, 0},
        {K::CameraTerminal, 9, 2, false, T::Plain, V4L2_CID_IRIS_ABSOLUTE, 0},
        {K::CameraTerminal, 10, 1, true, T::Plain, V4L2_CID_IRIS_RELATIVE, 0},
        {K::CameraTerminal, 11, 2, false, T::Plain, V4L2_CID_ZOOM_ABSOLUTE, 0},
        {K::CameraTerminal, 13, 8, true, T::Pair, V4L2_CID_PAN_ABSOLUTE, V4L2_CID_TILT_ABSOLUTE},
        {K::CameraTerminal, 17, 1, false, T::Boolean, V4L2_CID_PRIVACY, 0},
        {K::ProcessingUnit, 1, 2, false, T::Plain, V4L2_CID_BACKLIGHT_COMPENSATION, 0},
        {K::ProcessingUnit, 2, 2, true, T::Plain, V4L2_CID_BRIGHTNESS, 0},
        {K::ProcessingUnit, 3, 2, false, T::Plain, V4L2_CID_CONTRAST, 0},
        {K::ProcessingUnit, 4, 2, false, T::Plain, V4L2_CID_GAIN, 0},
        {K::ProcessingUnit, 5, 1, false, T::Menu, V4L2_CID_POWER_LINE_FREQUENCY, 0},
        {K::ProcessingUnit, 6, 2, true, T::Plain, V4L2_CID_HUE, 0},
        {K::ProcessingUnit, 7, 2, false, T::Plain, V4L2_CID_SATURATION, 0},
        {K::ProcessingUnit, 8, 2, false, T::Plain, V4L2_CID_SHARPNESS, 0},
        {K::ProcessingUnit, 9, 2, false, T::Plain, V4L2_CID_GAMMA, 0},
        {K::ProcessingUnit, 10, 2, false, T::Plain, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 0},
        {K::ProcessingUnit, 11, 1, false, T::Boolean, V4L2_CID_AUTO_WHITE_BALANCE, 0},
        {K::ProcessingUnit, 12, 4, false, T::Pair, V4L2_CID_BLUE_BALANCE, V4L2_CID_RED_BALANCE},
        {K::ProcessingUnit, 13, 1, false, T::Boolean, V4L2_CID_AUTO_WHITE_BALANCE, 0},
        {K::ProcessingUnit, 16, 1, false, T::Boolean, V4L2_CID_HUE_AUTO, 0},
    };
    return mappings;
}

// Returns the first matching row, or nullptr when the table has no V4L2 control for the selector.
const V4l2ControlMapping* findV4l2ControlMapping(UvcUnitKind unit, std::uint8_t selector)
{
    for (const auto& mapping : v4l2ControlMappings()) {
        if (mapping.unit == unit && mapping.selector == selector) {
            return &mapping;
        }
    }
    return nullptr;
}

V4l2RouteResult translateToV4l2(V4l2Io& io, int fd, const V4l2ControlMapping& mapping, UvcRequest& request)
{
    // Cleared first, so that each early return below reports zero bytes.
    request.transferred = 0;
    if (request.data == nullptr) {
        return V4l2RouteResult::Failed;
    }
    // Answered from the table without asking the driver. It has to come before the length check,
    // because the answer is two bytes long whatever the control's size: a four-byte control gives
    // 04 00.
    if (request.request == uvcrequest::kGetLen) {
        if (request.length < 2) {
            return V4l2RouteResult::NotExpressible;
        }
        request.data[0] = mapping.length;
        request.data[1] = 0;
        request.transferred = 2;
        return V4l2RouteResult::Succeeded;
    }
    // The code below reads and writes by the mapped length, so this exact match is also what keeps
    // it within the caller's buffer.
    if (request.length != mapping.length || request.request == uvcrequest::kGetInfo) {
        return V4l2RouteResult::NotExpressible;
    }
    // The direction bit has to agree with the code: GET_CUR marked as host to device is refused.
    if (request.isSet() != (request.request == uvcrequest::kSetCur)) {
        return V4l2RouteResult::NotExpressible;
    }

    switch (mapping.translation) {
        case T::AutoExposureMode:
            return translateAutoExposureMode(io, fd, mapping, request);
        case T::Boolean: {
            if (request.request == uvcrequest::kSetCur) {
                // Any nonzero byte switches the control on, and the driver is given a plain 1.
                return done(setControl(io, fd, mapping.controlId, request.data[0] != 0 ? 1 : 0), request);
            }
            std::int32_t value = 0;
            if (!readForRequest(io, fd, mapping.controlId, request.request, value)) {
                return done(false, request);
            }
            // Range and step of a switch are 0, 1 and 1 whatever the driver reports for them.
            request.data[0] = request.request == uvcrequest::kGetMin ? 0 : (value != 0 ? 1 : 0);
            return done(true, request);
        }
        case T::Menu: {
            if (request.request == uvcrequest::kSetCur) {
                const std::int32_t index = request.data[0];
                // An entry the menu lacks fails here, before anything is sent to the control.
                if (!menuEntryExists(io, fd, mapping.controlId, index)) {
                    return done(false, request);
                }
                return done(setControl(io, fd, mapping.controlId, index), request);
            }
            std::int32_t value = 0;
            if (!readForRequest(io, fd, mapping.controlId, request.request, value)) {
                return done(false, request);
            }
            request.data[0] = static_cast<std::uint8_t>(value);
            return done(true, request);
        }
        case T::Plain: {
            if (request.request == uvcrequest::kSetCur) {
                // Signedness comes from the row: the bytes F6 FF mean -10 for brightness, which is
                // signed, and 65526 for contrast, which is not.
                const auto value = loadLittleEndian(request.data, mapping.length, mapping.isSigned);
                return done(setControl(io, fd, mapping.controlId, clampToInt32(value)), request);
            }
            std::int32_t value = 0;
            if (!readForRequest(io, fd, mapping.controlId, request.request, value)) {
                return done(false, request);
            }
            storeLittleEndian(request.data, mapping.length, value);
            return done(true, request);
        }
        case T::Pair: {
            // Two V4L2 controls share one payload, each in its own half. Pan and tilt use four
            // bytes each of eight; blue and red balance use two each of four.
            const int half = mapping.length / 2;
            if (request.request == uvcrequest::kSetCur) {
                const auto first = loadLittleEndian(request.data, half, mapping.isSigned);
                const auto second = loadLittleEndian(request.data + half, half, mapping.isSigned);
                // The second control is written only once the first was accepted. If the second is
                // then refused, the request fails while the first keeps its new value.
                const bool ok = setControl(io, fd, mapping.controlId, clampToInt32(first)) &&
                                setControl(io, fd, mapping.secondControlId, clampToInt32(second));
                return done(ok, request);
            }
            std::int32_t first = 0;
            std::int32_t second = 0;
            // Both values are read before either is stored, so a failed read leaves the caller's
            // buffer as it was.
            if (!readForRequest(io, fd, mapping.controlId, request.request, first) ||
                !readForRequest(io, fd, mapping.secondControlId, request.request, second)) {
                return done(false, request);
            }
            storeLittleEndian(request.data, half, first);
            storeLittleEndian(request.data + half, half, second);
            return done(true, request);
        }
    }
    return V4l2RouteResult::NotExpressible;
}

// `knownLength` is the caller's memory of this control's length, with 0 for not yet known. It must
// be kept separately for each unit and selector, since nothing here ties it to one. The first
// GET_CUR on an eight-byte control sends GET_LEN, stores 8 and then sends GET_CUR; later ones send
// only the GET_CUR.
V4l2RouteResult queryExtensionUnit(V4l2Io& io, int fd, UvcRequest& request, std::uint16_t& knownLength)
{
    request.transferred = 0;
    // The driver works directly on `data`, so the buffer must hold at least `size` bytes.
    const auto query = [&](std::uint8_t code, std::uint16_t size, std::uint8_t* data) {
        uvc_xu_control_query xu{};
        xu.unit = request.unitId();
        xu.selector = request.selector();
        xu.query = code;
        xu.size = size;
        xu.data = data;
        return io.ioctl(fd, UVCIOC_CTRL_QUERY, &xu) >= 0;
    };
    if (request.data == nullptr) {
        return V4l2RouteResult::Failed;
    }
    // The driver carries GET_INFO (one byte) whatever the control's length.
    if (request.request == uvcrequest::kGetInfo) {
        if (request.length != 1) {
            return V4l2RouteResult::NotExpressible;
        }
        return done(query(UVC_GET_INFO, 1, request.data), request);
    }
    if (knownLength == 0) {
        std::uint8_t lengthBytes[2] = {0, 0};
        // A camera that did not answer GET_LEN this once (busy, reset, a node about to go) has
        // failed this request; the next one asks again. Only a length the driver cannot carry
        // makes a request one for the raw route.
        if (!query(UVC_GET_LEN, 2, lengthBytes)) {
            return V4l2RouteResult::Failed;
        }
        // The length arrives low byte first: 3C 00 is 60. An answer of zero leaves the value at 0,
        // so the next request asks again.
        knownLength = static_cast<std::uint16_t>(lengthBytes[0] | (lengthBytes[1] << 8));
    }
    if (request.request == uvcrequest::kGetLen) {
        if (request.length < 2) {
            return V4l2RouteResult::NotExpressible;
        }
        request.data[0] = static_cast<std::uint8_t>(knownLength & 0xFF);
        request.data[1] = static_cast<std::uint8_t>(knownLength >> 8);
        request.transferred = 2;
        return V4l2RouteResult::Succeeded;
    }
    // The driver accepts only the control's exact size. Checking it here reports a mismatch as not
    // expressible instead of as a failed transfer.
    if (request.length != knownLength) {
        return V4l2RouteResult::NotExpressible;
    }
    return done(query(request.request, request.length, request.data), request);
}

} // namespace platform
