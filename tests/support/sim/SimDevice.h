#pragma once

#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace sim {

// One HID interface of a simulated device.
struct SimInterface {
    int interfaceNumber = 0;
    int maxInputReportSize = 32;
    std::uint16_t usagePage = 0; // of the top-level collection, as the raw HID access lists it
    std::uint16_t usage = 0;
};

// Everything the platform would report about a device.
struct SimIdentity {
    std::uint16_t vendorId = 0x328F;
    std::uint16_t productId = 0;
    std::uint16_t release = 0x0100; // bcdDevice / HID "VersionNumber"
    QString serialNumber;           // null: the device has none
    QString productName;
    std::optional<std::uint32_t> locationId = 0x01100000;
    QString speed = QStringLiteral("480"); // Mbit/s as sysfs says it; empty: unknown
    bool hasUsbDevice = true;              // false: only HID interfaces are plugged
    std::vector<SimInterface> interfaces = {SimInterface{}};
};

// The base of every simulated device: plugs a USB device and its HID interfaces into the
// simulated backends, answers the reports written to it and records every write.
//
// A family simulator derives from it and declares its answers by report id, group and
// command (bytes 0, 1 and 2 of the report unless keyOf() says otherwise):
//
//   class SimSpeakerphone : public sim::SimDevice {
//   public:
//       using SimDevice::SimDevice;
//       void install() {
//           respond(0x07, 0x01, 0x02, [this](const sim::SimRequest& request) {
//               return sim::Replies{reply7(0x01, 0x02, volume_)};
//           });
//       }
//   };
//
// Replies are injected as input reports of the interface the request was written to, and
// reach the device record on the main thread in order. writes() lists every write with its
// kind, exact bytes and the platform clock's time, so a test asserts bytes on the wire:
//   EXPECT_EQ(device.writes().at(0).bytes.toHex(), "0701020000...");
//
// Threads: plug() on the main thread; unplug() from any thread, also from inside a responder
// (a device that leaves in the middle of a transfer); responders run on the writing thread. The
// destructor waits for a write being answered to finish; it must not run inside a responder. A
// family simulator calls stopAnswering() first in its own destructor, so that a write answered
// meanwhile never meets its members half destroyed.
struct SimRequest {
    platform::HidReportKind kind = platform::HidReportKind::Output;
    QByteArray bytes;
    int interfaceIndex = 0;
};
using Replies = std::vector<QByteArray>;
using Responder = std::function<Replies(const SimRequest& request)>;

class SimDevice {
public:
    enum class PlugOrder { UsbFirst, HidFirst };

    SimDevice(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
              SimIdentity identity);
    virtual ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    const SimIdentity& identity() const { return identity_; }
    // Changes the identity for the next plug() (e.g. a device that comes back in boot mode).
    void setIdentity(SimIdentity identity) { identity_ = std::move(identity); }

    void plug(PlugOrder order = PlugOrder::UsbFirst);
    // Unplugs the HID interfaces and the USB device; `order` says which leaves first.
    void unplug(PlugOrder order = PlugOrder::HidFirst);
    bool isPlugged() const { return plugged_; }
    // The platform handle of HID interface `index` while plugged; nullptr otherwise.
    platform::SimHidDeviceRef hid(int index = 0) const;
    std::uint64_t usbArrivalId() const { return usbArrivalId_; }

    // Answers: a write whose key equals (reportId, group, command) calls `responder`; its
    // replies become input reports. A later respond() for the same key replaces the earlier.
    void respond(std::uint8_t reportId, std::uint8_t group, std::uint8_t command, Responder responder);
    // Called for writes no responder answers; the default ignores them.
    void setFallbackResponder(Responder responder);
    // Sends an input report of interface `index` as if the device had sent it on its own.
    bool sendInputReport(const QByteArray& report, int index = 0);

    // Every write to any of the device's interfaces, in order, across plugs.
    std::vector<platform::HidWriteRecord> writes() const;
    void clearWrites();

    using Key = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>;

    // How the device answers from now on: as it should, not at all (a device that hangs), or with
    // reports of nonsense in place of its replies (a device whose firmware went astray). Writes are
    // recorded in every mode; a device that is plugged again answers as it should.
    enum class Answers { Normal, Silent, Garbage };
    void setAnswers(Answers answers) { answers_ = answers; }
    Answers answers() const { return answers_.load(); }

    // The device restarts the moment it has sent a reply that `matches` takes (once; a plug() forgets it): the
    // reply goes out, the device leaves both backends, and the thread that wrote the request (a flasher's
    // worker) goes on only once the main thread has handled the reply and then the removal. That is the order
    // a real machine gives when it is slow to wake the waiting thread: an answer and the removal it announced
    // are both handled before the step looks at the answer. Only for writes from another thread than the
    // main one. isPlugged() is false from the moment the device leaves: a test plugs it in again once the
    // run has acted on its going (a plug on the main thread reports the removals still on their way first,
    // before input reports still on theirs, as a real machine may: the device manager hands a record the
    // reports that wait for it before the record goes, so the reply is heard all the same).
    //
    // `delivery` HeldBehindTheRemoval holds the input reports of the HID backend from the moment the reply
    // goes out (SimHidManager::holdInputReports()), so that the main thread handles the removal while the
    // reply still waits to be delivered, the other order a real machine may give; the test lets the reports
    // go with SimHidManager::releaseInputReports().
    enum class ReplyDelivery { Queued, HeldBehindTheRemoval };
    void leaveAfterReply(std::function<bool(const QByteArray& reply)> matches,
                         ReplyDelivery delivery = ReplyDelivery::Queued);

protected:
    // From now on writes reach the backend's record only; returns once a write being answered is
    // done. Idempotent. Not from inside a responder.
    void stopAnswering();

    // The key of a written report; families with another frame layout override it.
    virtual Key keyOf(const SimRequest& request) const;
    // Called for every write before the responders (state changes of the family simulator).
    virtual void observe(const SimRequest&) {}
    // Called on the writing thread once a responder's reply has gone out (as nonsense too, when the
    // device answers so): what a device does only after it has said something, such as the restart a
    // reply announces, must not come before that reply is on its way.
    virtual void replySent(const QByteArray&) {}

private:
    void handleWrite(int index, const platform::HidWriteRecord& write);
    // How the reply goes out when it is the one after which the device leaves (and that is then forgotten);
    // nothing otherwise.
    std::optional<ReplyDelivery> leavesAfter(const QByteArray& reply);

    std::shared_ptr<platform::SimHidManager> hidBackend_;
    std::shared_ptr<platform::SimUsbWatcher> usbBackend_;
    SimIdentity identity_;
    std::atomic_bool plugged_{false};
    // Held through a whole plug or unplug: a device unplugging on another thread (a restart in a
    // write hook) has left both backends before a plug on the main thread brings it back.
    // Recursive, as a plug's handlers may write to the device and its hook may unplug it.
    std::recursive_mutex plugging_;
    std::atomic<Answers> answers_{Answers::Normal};
    std::vector<platform::SimHidDeviceRef> interfaces_;
    std::atomic<std::uint64_t> usbArrivalId_{0};

    mutable std::mutex mutex_;
    std::map<Key, Responder> responders_;
    Responder fallback_;
    std::function<bool(const QByteArray& reply)> leaveAfter_;
    ReplyDelivery leaveAfterDelivery_ = ReplyDelivery::Queued;
    std::vector<platform::HidWriteRecord> writes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace sim
