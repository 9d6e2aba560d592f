/*
 * Answers the ioctls of a camera's video node by turning them into UVC control requests to the
 * camera's model. The constructor takes the unit ids from the camera's descriptors, and
 * mappingFor() ties a V4L2 control id to a selector and a byte range in one of those units.
 * ioctl() logs the call and passes it to a handler, which checks the argument, talks to the model
 * through uvcRequest() and completes the request once, with 0 or with -1 and an errno. Control
 * values are not cached here: they are read from the model for each call. The mutex guards the
 * call log.
 */
#include "support/kernel/KernelVideoNode.h"

#include "platform/uvc/SimulatedUvcCamera.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kernel {

namespace {

// Decides how a value is translated: Integer is clamped to the camera's range, Boolean becomes 0
// or 1, Menu uses the UVC value itself as the index, and ExposureMode converts between a menu
// index and a single bit (index 0 is 0x02, index 3 is 0x08).
enum class Kind { Integer, Boolean, Menu, ExposureMode };

// The exposure modes of V4L2_CID_EXPOSURE_AUTO in menu order, as bits of the UVC control.
constexpr std::array<std::uint8_t, 4> kExposureModeBits = {0x02, 0x01, 0x04, 0x08};

// Reads a little-endian number of 1 to 8 bytes. The signed bytes F0 FF give 0xFFF0, whose top bit
// is set, so the result is -16; unsigned they give 65520.
std::int64_t load(const std::uint8_t* bytes, int width, bool isSigned)
{
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    // Eight bytes already fill the result, and shifting a 64-bit value by 64 would be undefined,
    // so that width skips the sign extension.
    if (isSigned && width < 8 && (value & (1ULL << (8 * width - 1))) != 0) {
        value |= ~0ULL << (8 * width);
    }
    return static_cast<std::int64_t>(value);
}

// The inverse of load(): writes the low bytes of the value, lowest first, and leaves the bytes
// around them alone. With width 2, -16 becomes F0 FF; higher bits are dropped.
void store(std::uint8_t* bytes, int width, std::int64_t value)
{
    for (int i = 0; i < width; ++i) {
        bytes[i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF);
    }
}

// V4L2 carries these values as signed 32-bit numbers, but an unsigned four-byte control can exceed
// that: 0xFFFFFFFF loads as 4294967295 and is reported as 2147483647.
std::int32_t clamped(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// One V4L2 control as a slice of a UVC control. offset + width must stay within size, and size
// within 8, the length of the handlers' buffers. Menu and ExposureMode rows need a size of 1,
// because their ranges are asked for as single bytes.
struct KernelVideoNode::Mapping {
    std::uint32_t id;
    bool onTerminal; // camera terminal, else processing unit
    std::uint8_t selector;
    std::uint8_t size;   // bytes of the UVC control
    std::uint8_t offset; // where the V4L2 value lies in it
    std::uint8_t width;  // and its bytes
    bool isSigned;
    Kind kind;
    const char* name;
};

// Returns a pointer into a static table, so it stays valid, or nullptr for an id the table lacks.
// Two rows may share a selector: pan takes bytes 0 to 3 of selector 13 and tilt bytes 4 to 7, as
// blue and red balance split selector 12.
const KernelVideoNode::Mapping* KernelVideoNode::mappingFor(std::uint32_t id) const
{
    static const Mapping kMappings[] = {
        {V4L2_CID_BRIGHTNESS, false, 2, 2, 0, 2, true, Kind::Integer, "Brightness"},
        {V4L2_CID_CONTRAST, false, 3, 2, 0, 2, false, Kind::Integer, "Contrast"},
        {V4L2_CID_GAIN, false, 4, 2, 0, 2, false, Kind::Integer, "Gain"},
        {V4L2_CID_POWER_LINE_FREQUENCY, false, 5, 1, 0, 1, false, Kind::Menu, "Power Line Frequency"},
        {V4L2_CID_HUE, false, 6, 2, 0, 2, true, Kind::Integer, "Hue"},
        {V4L2_CID_SATURATION, false, 7, 2, 0, 2, false, Kind::Integer, "Saturation"},
        {V4L2_CID_SHARPNESS, false, 8, 2, 0, 2, false, Kind::Integer, "Sharpness"},
        {V4L2_CID_GAMMA, false, 9, 2, 0, 2, false, Kind::Integer, "Gamma"},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, false, 10, 2, 0, 2, false, Kind::Integer, "White Balance Temperature"},
        {V4L2_CID_AUTO_WHITE_BALANCE, false, 11, 1, 0, 1, false, Kind::Boolean, "White Balance, Automatic"},
        {V4L2_CID_BLUE_BALANCE, false, 12, 4, 0, 2, false, Kind::Integer, "Blue Balance"},
        {V4L2_CID_RED_BALANCE, false, 12, 4, 2, 2, false, Kind::Integer, "Red Balance"},
        {V4L2_CID_HUE_AUTO, false, 16, 1, 0, 1, false, Kind::Boolean, "Hue, Automatic"},
        {V4L2_CID_BACKLIGHT_COMPENSATION, false, 1, 2, 0, 2, false, Kind::Integer, "Backlight Compensation"},
        {V4L2_CID_EXPOSURE_AUTO, true, 2, 1, 0, 1, false, Kind::ExposureMode, "Auto Exposure"},
        {V4L2_CID_EXPOSURE_AUTO_PRIORITY, true, 3, 1, 0, 1, false, Kind::Boolean, "Exposure, Dynamic Framerate"},
        {V4L2_CID_EXPOSURE_ABSOLUTE, true, 4, 4, 0, 4, false, Kind::Integer, "Exposure Time, Absolute"},
        {V4L2_CID_FOCUS_ABSOLUTE, true, 6, 2, 0, 2, false, Kind::Integer, "Focus, Absolute"},
        {V4L2_CID_FOCUS_AUTO, true, 8, 1, 0, 1, false, Kind::Boolean, "Focus, Automatic Continuous"},
        {V4L2_CID_IRIS_ABSOLUTE, true, 9, 2, 0, 2, false, Kind::Integer, "Iris, Absolute"},
        {V4L2_CID_IRIS_RELATIVE, true, 10, 1, 0, 1, true, Kind::Integer, "Iris, Relative"},
        {V4L2_CID_ZOOM_ABSOLUTE, true, 11, 2, 0, 2, false, Kind::Integer, "Zoom, Absolute"},
        {V4L2_CID_PAN_ABSOLUTE, true, 13, 8, 0, 4, true, Kind::Integer, "Pan, Absolute"},
        {V4L2_CID_TILT_ABSOLUTE, true, 13, 8, 4, 4, true, Kind::Integer, "Tilt, Absolute"},
        {V4L2_CID_PRIVACY, true, 17, 1, 0, 1, false, Kind::Boolean, "Privacy"},
    };
    for (const Mapping& mapping : kMappings) {
        if (mapping.id == id) {
            return &mapping;
        }
    }
    return nullptr;
}

KernelVideoNode::KernelVideoNode(std::shared_ptr<platform::SimulatedUvcCamera> camera, Identity identity)
    : camera_(std::move(camera)), identity_(std::move(identity))
{
    // The units the driver knows, from the camera's class-specific descriptors.
    const QByteArray descriptors = camera_->descriptors();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(descriptors.constData());
    qsizetype offset = 0;
    // A length of at least 4 makes bytes 0 to 3 readable and moves the loop forward; a shorter
    // descriptor, or one that runs past the end, ends the walk with the units found so far.
    while (offset + 4 <= descriptors.size() && bytes[offset] >= 4 && offset + bytes[offset] <= descriptors.size()) {
        const std::uint8_t* descriptor = bytes + offset;
        if (descriptor[1] == 0x24) {
            // The terminal type lies in bytes 4 and 5, hence the length check first. It is
            // little-endian: 01 02 reads as 0x0201, the camera type. Other input terminals are
            // passed over.
            if (descriptor[2] == UVC_VC_INPUT_TERMINAL && descriptor[0] >= 6 &&
                (descriptor[4] | (descriptor[5] << 8)) == UVC_ITT_CAMERA) {
                cameraTerminal_ = descriptor[3];
            } else if (descriptor[2] == UVC_VC_PROCESSING_UNIT) {
                // With several processing units the last one described is used, whereas extension
                // units are all collected.
                processingUnit_ = descriptor[3];
            } else if (descriptor[2] == UVC_VC_EXTENSION_UNIT) {
                extensionUnits_.push_back(descriptor[3]);
            }
        }
        offset += bytes[offset];
    }
}

// Gives a copy, so the caller can go through it while further calls are logged.
std::vector<unsigned long> KernelVideoNode::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// The handlers for reading, setting and describing a control take 0 as "the camera has no such
// unit".
std::uint8_t KernelVideoNode::unitOf(const Mapping& mapping) const
{
    return mapping.onTerminal ? cameraTerminal_ : processingUnit_;
}

// Carries one control request to the model. A read that returns fewer bytes than asked counts as
// failed, so callers do not interpret a partly filled buffer; for a SET_CUR the model's own result
// decides.
bool KernelVideoNode::uvcRequest(std::uint8_t request, std::uint8_t unit, std::uint8_t selector, std::uint8_t* data,
                                 std::uint16_t length) const
{
    platform::UvcRequest transfer;
    transfer.requestType =
        request == UVC_SET_CUR ? platform::uvcrequest::kRequestTypeSet : platform::uvcrequest::kRequestTypeGet;
    transfer.request = request;
    // The selector goes in the high byte, so selector 2 gives 0x0200; in the index the unit is
    // high and the interface low, so unit 3 on interface 0 gives 0x0300.
    transfer.value = static_cast<std::uint16_t>(selector << 8);
    transfer.index = static_cast<std::uint16_t>((unit << 8) | identity_.interfaceNumber);
    transfer.length = length;
    transfer.data = data;
    return camera_->controlRequest(transfer) && (request == UVC_SET_CUR || transfer.transferred == length);
}

bool KernelVideoNode::ioctl(const KernelRequestRef& request)
{
    {
        // Logged before the checks below, so the log also holds calls that are refused or arrive
        // after the device has gone. The lock ends here and is not held while the model is asked.
        std::lock_guard lock(mutex_);
        calls_.push_back(request->ioctlRequest());
    }
    if (gone_) {
        request->complete(-1, ENODEV);
        return true;
    }
    switch (request->ioctlRequest()) {
        case VIDIOC_QUERYCAP: {
            auto* capability = request->argumentAs<v4l2_capability>();
            if (capability == nullptr) {
                request->complete(-1, EFAULT);
                return true;
            }
            // Zeroing first and copying at most size - 1 bytes keeps the three strings terminated
            // even when a name is cut.
            std::memset(capability, 0, sizeof *capability);
            std::strncpy(reinterpret_cast<char*>(capability->driver), "uvcvideo", sizeof capability->driver - 1);
            std::strncpy(reinterpret_cast<char*>(capability->card), identity_.card.toUtf8().constData(),
                         sizeof capability->card - 1);
            std::strncpy(reinterpret_cast<char*>(capability->bus_info), identity_.busInfo.toUtf8().constData(),
                         sizeof capability->bus_info - 1);
            capability->version = (6 << 16) | (1 << 8); // the kernel's version, 6.1
            capability->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            // device_caps describes this node alone, while capabilities covers the whole device,
            // hence the added metadata capture; V4L2_CAP_DEVICE_CAPS tells the program that
            // device_caps is filled in.
            capability->capabilities = capability->device_caps | V4L2_CAP_META_CAPTURE | V4L2_CAP_DEVICE_CAPS;
            request->complete(0);
            return true;
        }
        case VIDIOC_QUERYCTRL:
            queryControl(request);
            return true;
        case VIDIOC_QUERYMENU:
            queryMenu(request);
            return true;
        case VIDIOC_G_CTRL:
            getControl(request);
            return true;
        case VIDIOC_S_CTRL:
            setControl(request);
            return true;
        case UVCIOC_CTRL_QUERY:
            extensionUnitQuery(request);
            return true;
        default:
            // ENOTTY is the usual answer to an ioctl that a driver does not know.
            request->complete(-1, ENOTTY);
            return true;
    }
}

void KernelVideoNode::queryControl(const KernelRequestRef& request)
{
    auto* query = request->argumentAs<v4l2_queryctrl>();
    if (query == nullptr) {
        request->complete(-1, EFAULT);
        return;
    }
    const Mapping* mapping = mappingFor(query->id);
    // The current value is read only to learn whether the camera answers for this control; the
    // bytes are not used.
    std::uint8_t current[8] = {};
    if (mapping == nullptr || unitOf(*mapping) == 0 ||
        !uvcRequest(UVC_GET_CUR, unitOf(*mapping), mapping->selector, current, mapping->size)) {
        request->complete(-1, EINVAL); // the camera has no such control
        return;
    }
    // A limit the camera does not answer for falls back to a default instead of failing the whole
    // query.
    const auto read = [&](std::uint8_t request, std::int32_t fallback) {
        std::uint8_t bytes[8] = {};
        if (!uvcRequest(request, unitOf(*mapping), mapping->selector, bytes, mapping->size)) {
            return fallback;
        }
        return clamped(load(bytes + mapping->offset, mapping->width, mapping->isSigned));
    };
    // Saved because the memset clears the program's structure, id included. Fields not set below,
    // such as the flags and a Boolean's minimum, are therefore 0.
    const std::uint32_t id = query->id;
    std::memset(query, 0, sizeof *query);
    query->id = id;
    std::strncpy(reinterpret_cast<char*>(query->name), mapping->name, sizeof query->name - 1);
    switch (mapping->kind) {
        case Kind::Integer:
            query->type = V4L2_CTRL_TYPE_INTEGER;
            query->minimum = read(UVC_GET_MIN, 0);
            query->maximum = read(UVC_GET_MAX, 0);
            // A camera that reports a resolution of 0 still gets a step of 1.
            query->step = std::max(1, read(UVC_GET_RES, 1));
            query->default_value = read(UVC_GET_DEF, 0);
            break;
        case Kind::Boolean:
            query->type = V4L2_CTRL_TYPE_BOOLEAN;
            query->maximum = 1;
            query->step = 1;
            query->default_value = read(UVC_GET_DEF, 0) != 0 ? 1 : 0;
            break;
        case Kind::Menu:
            query->type = V4L2_CTRL_TYPE_MENU;
            query->minimum = read(UVC_GET_MIN, 0);
            query->maximum = read(UVC_GET_MAX, 0);
            query->step = 1;
            query->default_value = read(UVC_GET_DEF, 0);
            break;
        case Kind::ExposureMode: {
            query->type = V4L2_CTRL_TYPE_MENU;
            // The whole menu is reported, indexes 0 to 3, even if the camera supports fewer modes;
            // queryMenu() then refuses the missing ones.
            query->maximum = static_cast<std::int32_t>(kExposureModeBits.size()) - 1;
            query->step = 1;
            // The default arrives as a bit and is reported as its index: 0x04 gives 2. A value
            // that matches no single mode leaves the index at 0.
            const std::int32_t defaultBit = read(UVC_GET_DEF, 0x02);
            for (std::size_t index = 0; index < kExposureModeBits.size(); ++index) {
                if (kExposureModeBits[index] == defaultBit) {
                    query->default_value = static_cast<std::int32_t>(index);
                }
            }
            break;
        }
    }
    request->complete(0);
}

// Answers for one menu entry. A program walks from minimum to maximum and skips the indexes that
// get EINVAL, so a gap in the menu is a normal answer.
void KernelVideoNode::queryMenu(const KernelRequestRef& request)
{
    auto* menu = request->argumentAs<v4l2_querymenu>();
    const Mapping* mapping = menu != nullptr ? mappingFor(menu->id) : nullptr;
    if (mapping == nullptr || (mapping->kind != Kind::Menu && mapping->kind != Kind::ExposureMode)) {
        request->complete(-1, EINVAL);
        return;
    }
    std::uint8_t bytes[1] = {};
    bool offered = false;
    if (mapping->kind == Kind::ExposureMode) {
        // For the exposure mode GET_RES returns a bit mask of the supported modes: 0x06 offers
        // index 0 (0x02) and index 2 (0x04) but not 1 or 3. The index is checked first, as it
        // would otherwise read past the table.
        offered = menu->index < kExposureModeBits.size() &&
                  uvcRequest(UVC_GET_RES, unitOf(*mapping), mapping->selector, bytes, 1) &&
                  (bytes[0] & kExposureModeBits[menu->index]) != 0;
    } else {
        std::uint8_t maximum[1] = {};
        offered = uvcRequest(UVC_GET_MIN, unitOf(*mapping), mapping->selector, bytes, 1) &&
                  uvcRequest(UVC_GET_MAX, unitOf(*mapping), mapping->selector, maximum, 1) && menu->index >= bytes[0] &&
                  menu->index <= maximum[0];
    }
    if (!offered) {
        request->complete(-1, EINVAL);
        return;
    }
    // Entries are named after their control and index, for example "Power Line Frequency 1".
    std::snprintf(reinterpret_cast<char*>(menu->name), sizeof menu->name, "%s %u", mapping->name, menu->index);
    request->complete(0);
}

// Reads the whole UVC control and picks out the mapped bytes, so red balance fetches four bytes
// and uses the last two.
void KernelVideoNode::getControl(const KernelRequestRef& request)
{
    auto* control = request->argumentAs<v4l2_control>();
    const Mapping* mapping = control != nullptr ? mappingFor(control->id) : nullptr;
    std::uint8_t bytes[8] = {};
    if (mapping == nullptr || unitOf(*mapping) == 0) {
        request->complete(-1, EINVAL);
        return;
    }
    if (!uvcRequest(UVC_GET_CUR, unitOf(*mapping), mapping->selector, bytes, mapping->size)) {
        request->complete(-1, EPIPE); // the camera stalled the request
        return;
    }
    const std::int64_t value = load(bytes + mapping->offset, mapping->width, mapping->isSigned);
    if (mapping->kind == Kind::ExposureMode) {
        // Turns the camera's bit back into a menu index, 0x08 into 3; a value not in the table
        // reads as index 0.
        const auto* found = std::find(kExposureModeBits.begin(), kExposureModeBits.end(), value);
        control->value =
            found != kExposureModeBits.end() ? static_cast<std::int32_t>(found - kExposureModeBits.begin()) : 0;
    } else {
        control->value = clamped(value);
    }
    request->complete(0);
}

// Brings the value into the form the camera takes, according to the control's kind, places it
// among the control's bytes and sends them all with one SET_CUR.
void KernelVideoNode::setControl(const KernelRequestRef& request)
{
    auto* control = request->argumentAs<v4l2_control>();
    const Mapping* mapping = control != nullptr ? mappingFor(control->id) : nullptr;
    if (mapping == nullptr || unitOf(*mapping) == 0) {
        request->complete(-1, EINVAL);
        return;
    }
    const std::uint8_t unit = unitOf(*mapping);
    std::uint8_t bytes[8] = {};
    // A control that shares its UVC value with another (pan and tilt) keeps the other half.
    if (mapping->width != mapping->size && !uvcRequest(UVC_GET_CUR, unit, mapping->selector, bytes, mapping->size)) {
        request->complete(-1, EPIPE);
        return;
    }
    std::int64_t value = control->value;
    switch (mapping->kind) {
        case Kind::Integer: {
            // The driver clamps a value to the control's range rather than refusing it.
            std::uint8_t limit[8] = {};
            // A limit that cannot be read leaves that side open. With a range of 0 to 255, -5
            // becomes 0 and 300 becomes 255. The second read may reuse the buffer because a
            // successful one fills it whole.
            if (uvcRequest(UVC_GET_MIN, unit, mapping->selector, limit, mapping->size)) {
                value = std::max(value, load(limit + mapping->offset, mapping->width, mapping->isSigned));
            }
            if (uvcRequest(UVC_GET_MAX, unit, mapping->selector, limit, mapping->size)) {
                value = std::min(value, load(limit + mapping->offset, mapping->width, mapping->isSigned));
            }
            break;
        }
        case Kind::Boolean:
            value = value != 0 ? 1 : 0;
            break;
        // Unlike an integer, a menu index outside the range is refused, as is any index when the
        // range cannot be read.
        case Kind::Menu: {
            std::uint8_t minimum[1] = {};
            std::uint8_t maximum[1] = {};
            if (!uvcRequest(UVC_GET_MIN, unit, mapping->selector, minimum, 1) ||
                !uvcRequest(UVC_GET_MAX, unit, mapping->selector, maximum, 1) || value < minimum[0] ||
                value > maximum[0]) {
                request->complete(-1, EINVAL);
                return;
            }
            break;
        }
        case Kind::ExposureMode: {
            std::uint8_t modes[1] = {};
            // The order matters: the range test must pass before the value may index the table. A
            // mode missing from the camera's mask is refused like an index outside the menu.
            if (value < 0 || value >= static_cast<std::int64_t>(kExposureModeBits.size()) ||
                !uvcRequest(UVC_GET_RES, unit, mapping->selector, modes, 1) ||
                (modes[0] & kExposureModeBits[static_cast<std::size_t>(value)]) == 0) {
                request->complete(-1, EINVAL);
                return;
            }
            // From here on the value is the UVC bit, no longer the index: 1 becomes 0x01 and 2
            // becomes 0x04.
            value = kExposureModeBits[static_cast<std::size_t>(value)];
            break;
        }
    }
    // Overwrites only the mapped bytes. Setting tilt changes bytes 4 to 7, and the pan in bytes 0
    // to 3 goes back as it was read.
    store(bytes + mapping->offset, mapping->width, value);
    if (!uvcRequest(UVC_SET_CUR, unit, mapping->selector, bytes, mapping->size)) {
        request->complete(-1, EPIPE);
        return;
    }
    request->complete(0);
}

// Passes a program's raw request to an extension unit. The checks run in order, unit, length, size
// and data pointer, so the first that fails decides the errno.
void KernelVideoNode::extensionUnitQuery(const KernelRequestRef& request)
{
    auto* query = request->argumentAs<uvc_xu_control_query>();
    if (query == nullptr) {
        request->complete(-1, EFAULT);
        return;
    }
    if (std::find(extensionUnits_.begin(), extensionUnits_.end(), query->unit) == extensionUnits_.end()) {
        request->complete(-1, ENOENT); // the driver serves extension units only
        return;
    }
    // The driver learns the control's length (GET_LEN) before it carries anything else; a camera
    // that does not answer it leaves the control unusable for this call.
    std::uint8_t lengthBytes[2] = {};
    if (!uvcRequest(UVC_GET_LEN, query->unit, query->selector, lengthBytes, 2)) {
        request->complete(-1, EIO);
        return;
    }
    // Little-endian: 3C 00 is a length of 60 bytes.
    const std::uint16_t controlLength = static_cast<std::uint16_t>(lengthBytes[0] | (lengthBytes[1] << 8));
    // GET_LEN and GET_INFO have fixed answers of 2 and 1 bytes; the other queries move the whole
    // control. The size must match exactly, so a larger buffer is refused too.
    const std::uint16_t expected = query->query == UVC_GET_LEN ? 2 : (query->query == UVC_GET_INFO ? 1 : controlLength);
    if (query->size != expected) {
        request->complete(-1, ENOBUFS);
        return;
    }
    // The structure holds a pointer into the program's memory; this resolves it for exactly the
    // number of bytes checked above.
    std::uint8_t* data = request->pointee(offsetof(uvc_xu_control_query, data), query->size);
    if (data == nullptr) {
        request->complete(-1, EFAULT);
        return;
    }
    switch (query->query) {
        case UVC_GET_LEN:
            // The length was already fetched above, so the camera is not asked a second time.
            data[0] = lengthBytes[0];
            data[1] = lengthBytes[1];
            break;
        case UVC_GET_INFO:
            // A camera that does not say supports both directions.
            if (!uvcRequest(UVC_GET_INFO, query->unit, query->selector, data, 1)) {
                data[0] = UVC_CONTROL_CAP_GET | UVC_CONTROL_CAP_SET;
            }
            break;
        // Reads and writes share one path, since uvcRequest() takes the direction from the request
        // code.
        case UVC_SET_CUR:
        case UVC_GET_CUR:
        case UVC_GET_MIN:
        case UVC_GET_MAX:
        case UVC_GET_RES:
        case UVC_GET_DEF:
            if (!uvcRequest(query->query, query->unit, query->selector, data, query->size)) {
                request->complete(-1, EPIPE);
                return;
            }
            break;
        // An unknown query gets here only after the length and size checks, so it can fail with
        // EIO or ENOBUFS before it would with EINVAL.
        default:
            request->complete(-1, EINVAL);
            return;
    }
    request->complete(0);
}

} // namespace kernel
