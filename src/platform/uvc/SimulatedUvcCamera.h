#pragma once

#include "platform/uvc/UvcTransport.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace platform {

// A camera's video-control interface in memory, for tests and for the simulated devices.
//
// Each (unit, selector) pair holds the answers to GET_MIN, GET_MAX, GET_RES, GET_DEF, GET_CUR
// and GET_LEN; SET_CUR stores the bytes sent as the new current value. Requests to a pair that
// was never defined, or whose answer for that code is missing, fail like a stalled pipe. Every
// request is recorded with the bytes that crossed the bus.
//
// Threads: every member may be called from any thread.
class SimulatedUvcCamera : public std::enable_shared_from_this<SimulatedUvcCamera> {
public:
    struct Control {
        QByteArray current;
        QByteArray minimum;
        QByteArray maximum;
        QByteArray resolution;
        QByteArray defaultValue;
        std::optional<std::uint16_t> length; // GET_LEN answer; the current value's size when unset
    };

    struct RecordedRequest {
        std::uint8_t requestType = 0;
        std::uint8_t request = 0;
        std::uint16_t value = 0;
        std::uint16_t index = 0;
        std::uint16_t length = 0;
        QByteArray data; // bytes sent (SET) or answered (GET)
        bool succeeded = false;
    };

    // Answers requests before the control table does: a chip simulator speaking its own protocol
    // over an extension unit. Returns the request's outcome, or nullopt to leave it to the table.
    // It runs with the camera locked and may call the camera's own members.
    using RequestHandler = std::function<std::optional<bool>(UvcRequest& request)>;

    explicit SimulatedUvcCamera(QByteArray descriptors = {}, std::uint8_t interfaceNumber = 0);

    QByteArray descriptors() const;
    void setDescriptors(QByteArray descriptors);
    std::uint8_t interfaceNumber() const;

    void setControl(std::uint8_t unitId, std::uint8_t selector, Control control);
    void setRequestHandler(RequestHandler handler);
    std::optional<Control> control(std::uint8_t unitId, std::uint8_t selector) const;
    QByteArray currentValue(std::uint8_t unitId, std::uint8_t selector) const;

    // Makes every request with this code fail (optionally only for one unit and selector).
    void failRequestCode(std::uint8_t requestCode, bool fail = true);
    void failRequest(std::uint8_t unitId, std::uint8_t selector, std::uint8_t requestCode, bool fail = true);
    // An unplugged camera fails every request.
    void setUnplugged(bool unplugged);
    // While another client holds the interface exclusively, open() and close() are refused.
    void setHeldByAnotherClient(bool held);

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    int openCount() const;
    int closeCount() const;

    bool open();
    bool close();
    bool controlRequest(UvcRequest& request);

    // A transport onto this camera (what the bus hands to a controller); the camera must be
    // owned by a shared pointer.
    std::unique_ptr<UvcTransport> makeTransport();

private:
    using Key = std::pair<std::uint8_t, std::uint8_t>;

    mutable std::recursive_mutex mutex_;
    RequestHandler handler_;
    QByteArray descriptors_;
    std::uint8_t interfaceNumber_;
    std::map<Key, Control> controls_;
    std::set<std::uint8_t> failingCodes_;
    std::set<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>> failingRequests_;
    bool unplugged_ = false;
    bool held_ = false;
    int openCount_ = 0;
    int closeCount_ = 0;
    std::vector<RecordedRequest> requests_;
};

// A bus of simulated USB devices, each with an optional simulated camera.
class SimulatedUvcBus final : public UvcBus {
public:
    void addDevice(const UvcDeviceInfo& info, std::shared_ptr<SimulatedUvcCamera> camera);
    void removeDevice(std::uint32_t locationId);

    std::vector<UvcDeviceInfo> devices() override;
    std::unique_ptr<UvcTransport> openVideoControl(const UvcDeviceInfo& device) override;

private:
    std::mutex mutex_;
    std::vector<std::pair<UvcDeviceInfo, std::shared_ptr<SimulatedUvcCamera>>> devices_;
};

} // namespace platform
