/*
 * Plays a UVC camera and a USB bus in memory, so that code written against the transport and bus
 * interfaces can run without hardware. The bus pairs device records with cameras and hands out
 * thin transports that forward to the shared camera. The camera answers requests from a table of
 * controls, after injected failures and an optional handler have had their turn, and records each
 * request with its outcome. Camera and bus each guard their state with their own mutex, so a test
 * can change or inspect it between requests.
 */
#include "platform/uvc/SimulatedUvcCamera.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Holds no camera state of its own: transports of one camera see the same controls, counters and
// request log. The shared pointer keeps the camera alive as long as a transport exists.
class SimulatedUvcTransport final : public UvcTransport {
public:
    explicit SimulatedUvcTransport(std::shared_ptr<SimulatedUvcCamera> camera) : camera_(std::move(camera)) {}

    std::uint8_t interfaceNumber() const override { return camera_->interfaceNumber(); }
    QByteArray classSpecificDescriptors() const override { return camera_->descriptors(); }
    bool open() override { return camera_->open(); }
    bool close() override { return camera_->close(); }
    bool controlRequest(UvcRequest& request) override { return camera_->controlRequest(request); }
    void setRawAccessAllowed(bool allowed) override { rawAllowed_ = allowed; }
    bool rawAccessAllowed() const override { return rawAllowed_; }

private:
    std::shared_ptr<SimulatedUvcCamera> camera_;
    // Kept per transport and only reported back; requests are forwarded whatever its value.
    bool rawAllowed_ = false;
};

} // namespace

SimulatedUvcCamera::SimulatedUvcCamera(QByteArray descriptors, std::uint8_t interfaceNumber)
    : descriptors_(std::move(descriptors)), interfaceNumber_(interfaceNumber)
{
}

QByteArray SimulatedUvcCamera::descriptors() const
{
    std::lock_guard lock(mutex_);
    return descriptors_;
}

void SimulatedUvcCamera::setDescriptors(QByteArray descriptors)
{
    std::lock_guard lock(mutex_);
    descriptors_ = std::move(descriptors);
}

std::uint8_t SimulatedUvcCamera::interfaceNumber() const
{
    std::lock_guard lock(mutex_);
    return interfaceNumber_;
}

void SimulatedUvcCamera::setControl(std::uint8_t unitId, std::uint8_t selector, Control control)
{
    std::lock_guard lock(mutex_);
    // Replaces the whole entry of that unit and selector, including a current value written by an
    // earlier request.
    controls_[{unitId, selector}] = std::move(control);
}

std::optional<SimulatedUvcCamera::Control> SimulatedUvcCamera::control(std::uint8_t unitId, std::uint8_t selector) const
{
    std::lock_guard lock(mutex_);
    const auto found = controls_.find({unitId, selector});
    if (found == controls_.end()) {
        return std::nullopt;
    }
    // The caller gets a copy, so changing it does not change the camera; setControl does that.
    return found->second;
}

QByteArray SimulatedUvcCamera::currentValue(std::uint8_t unitId, std::uint8_t selector) const
{
    // No lock is taken here because control() takes it. An empty result can mean an unknown
    // control as well as an empty value.
    const auto found = control(unitId, selector);
    return found ? found->current : QByteArray();
}

void SimulatedUvcCamera::setRequestHandler(RequestHandler handler)
{
    std::lock_guard lock(mutex_);
    // The handler later runs inside controlRequest with mutex_ held, so it should not call camera
    // methods that lock the same mutex again.
    handler_ = std::move(handler);
}

void SimulatedUvcCamera::failRequestCode(std::uint8_t requestCode, bool fail)
{
    std::lock_guard lock(mutex_);
    // The code fails for all units and selectors until it is switched off again.
    if (fail) {
        failingCodes_.insert(requestCode);
    } else {
        failingCodes_.erase(requestCode);
    }
}

void SimulatedUvcCamera::failRequest(std::uint8_t unitId, std::uint8_t selector, std::uint8_t requestCode, bool fail)
{
    std::lock_guard lock(mutex_);
    // This set is separate from failingCodes_: removing an entry here does not lift a failure set
    // for the whole request code.
    if (fail) {
        failingRequests_.insert({unitId, selector, requestCode});
    } else {
        failingRequests_.erase({unitId, selector, requestCode});
    }
}

void SimulatedUvcCamera::setUnplugged(bool unplugged)
{
    std::lock_guard lock(mutex_);
    unplugged_ = unplugged;
}

void SimulatedUvcCamera::setHeldByAnotherClient(bool held)
{
    std::lock_guard lock(mutex_);
    // Makes open() and close() return false; controlRequest does not consult this flag.
    held_ = held;
}

std::vector<SimulatedUvcCamera::RecordedRequest> SimulatedUvcCamera::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void SimulatedUvcCamera::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int SimulatedUvcCamera::openCount() const
{
    std::lock_guard lock(mutex_);
    return openCount_;
}

int SimulatedUvcCamera::closeCount() const
{
    std::lock_guard lock(mutex_);
    return closeCount_;
}

bool SimulatedUvcCamera::open()
{
    std::lock_guard lock(mutex_);
    // Counted before the result is known, so refused attempts are included. close() counts the
    // same way.
    ++openCount_;
    return !held_ && !unplugged_;
}

bool SimulatedUvcCamera::close()
{
    std::lock_guard lock(mutex_);
    ++closeCount_;
    return !held_ && !unplugged_;
}

// The checks run in a fixed order: unplugged state, wrong interface, injected failure or missing
// buffer first, then the handler, then the control table. Each path leaves through finish, so
// failed requests are recorded too.
bool SimulatedUvcCamera::controlRequest(UvcRequest& request)
{
    std::lock_guard lock(mutex_);
    request.transferred = 0;
    RecordedRequest record{
        request.requestType, request.request, request.value, request.index, request.length, {}, false};
    // The payload is copied before the handler can touch the buffer. The same copy becomes the
    // control's new value further down.
    if (request.isSet() && request.data != nullptr) {
        record.data = QByteArray(reinterpret_cast<const char*>(request.data), request.length);
    }

    // For a successful read, the bytes actually transferred are added to the record. A handler
    // that answers a read therefore has to set request.transferred, which starts at 0, or the
    // record stays without data.
    const auto finish = [&](bool succeeded) {
        record.succeeded = succeeded;
        if (succeeded && !request.isSet() && request.data != nullptr) {
            record.data =
                QByteArray(reinterpret_cast<const char*>(request.data), static_cast<qsizetype>(request.transferred));
        }
        requests_.push_back(record);
        return succeeded;
    };

    const bool wrongInterface = request.interfaceNumber() != interfaceNumber_;
    const bool injected = failingCodes_.count(request.request) != 0 ||
                          failingRequests_.count({request.unitId(), request.selector(), request.request}) != 0;
    if (unplugged_ || wrongInterface || injected || (request.length != 0 && request.data == nullptr)) {
        return finish(false);
    }
    if (handler_) {
        // An empty optional means the handler leaves the request to the control table; true or
        // false settles it here.
        if (const auto handled = handler_(request)) {
            return finish(*handled);
        }
    }
    const auto found = controls_.find({request.unitId(), request.selector()});
    if (found == controls_.end()) {
        return finish(false);
    }
    Control& control = found->second;

    if (request.isSet()) {
        if (request.request != uvcrequest::kSetCur) {
            return finish(false);
        }
        // The payload replaces the value whatever its size, with no comparison to minimum or
        // maximum. After a set of length 0 the value is empty, and kGetCur then fails.
        control.current = record.data;
        request.transferred = request.length;
        return finish(true);
    }

    QByteArray answer;
    switch (request.request) {
        case uvcrequest::kGetCur:
            answer = control.current;
            break;
        case uvcrequest::kGetMin:
            answer = control.minimum;
            break;
        case uvcrequest::kGetMax:
            answer = control.maximum;
            break;
        case uvcrequest::kGetRes:
            answer = control.resolution;
            break;
        case uvcrequest::kGetDef:
            answer = control.defaultValue;
            break;
        case uvcrequest::kGetLen: {
            // Without an explicit length the current value's size is reported. The answer is two
            // bytes, low byte first: 260 (0x0104) becomes 04 01.
            const std::uint16_t length = control.length.value_or(static_cast<std::uint16_t>(control.current.size()));
            answer = QByteArray(1, static_cast<char>(length & 0xFF)) + QByteArray(1, static_cast<char>(length >> 8));
            break;
        }
        default:
            return finish(false);
    }
    // A value that was never filled in counts as a request the control does not support.
    if (answer.isEmpty()) {
        return finish(false);
    }
    // Copies no more than the caller asked for: a 4-byte answer to a request of length 2 transfers
    // 2 bytes. A shorter answer leaves the rest of the buffer untouched.
    const auto count = std::min<qsizetype>(answer.size(), request.length);
    std::memcpy(request.data, answer.constData(), static_cast<std::size_t>(count));
    request.transferred = static_cast<std::uint32_t>(count);
    return finish(true);
}

std::unique_ptr<UvcTransport> SimulatedUvcCamera::makeTransport()
{
    // shared_from_this needs a camera already owned by a shared_ptr; otherwise it throws
    // std::bad_weak_ptr.
    return std::make_unique<SimulatedUvcTransport>(shared_from_this());
}

void SimulatedUvcBus::addDevice(const UvcDeviceInfo& info, std::shared_ptr<SimulatedUvcCamera> camera)
{
    std::lock_guard lock(mutex_);
    // Duplicates are not checked; when records match alike, openVideoControl uses the one added
    // first.
    devices_.emplace_back(info, std::move(camera));
}

void SimulatedUvcBus::removeDevice(std::uint32_t locationId)
{
    std::lock_guard lock(mutex_);
    // Removes all entries at that location. Transports already handed out keep their camera and go
    // on working; setUnplugged is what makes their requests fail.
    std::erase_if(devices_, [&](const auto& entry) { return entry.first.locationId == locationId; });
}

std::vector<UvcDeviceInfo> SimulatedUvcBus::devices()
{
    std::lock_guard lock(mutex_);
    std::vector<UvcDeviceInfo> result;
    for (const auto& entry : devices_) {
        result.push_back(entry.first);
    }
    return result;
}

std::unique_ptr<UvcTransport> SimulatedUvcBus::openVideoControl(const UvcDeviceInfo& device)
{
    std::lock_guard lock(mutex_);
    for (const auto& entry : devices_) {
        // Vendor and product must match as well as the location, so an old record does not open a
        // different model now listed at the same port.
        if (entry.first.locationId == device.locationId && entry.first.vendorId == device.vendorId &&
            entry.first.productId == device.productId) {
            // A device added without a camera is still listed by devices() but cannot be opened.
            if (!entry.second) {
                return nullptr;
            }
            return std::make_unique<SimulatedUvcTransport>(entry.second);
        }
    }
    return nullptr;
}

} // namespace platform
