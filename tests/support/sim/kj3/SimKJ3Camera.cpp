#include "support/sim/kj3/SimKJ3Camera.h"

#include "devices/report/Report9.h"
#include "support/sim/report/FamilyIdentity.h"

namespace sim {

SimIdentity SimKJ3Camera::defaultIdentity()
{
    return familyIdentity(0x0030, QStringLiteral("Simulated KJ3 camera"), QStringLiteral("SIMKJ30001"));
}

SimKJ3Camera::SimKJ3Camera(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                           SimIdentity identity)
    : SimDevice(std::move(hid), std::move(usb), std::move(identity))
{
    store_.define(1, 0, 3, 0xFF);   // serial number (scripted)
    store_.define(1, 0, 4, 0xFF);   // version per unit (scripted)
    store_.define(0, 0, 10, 0xFF);  // supply voltage (scripted)
    store_.define(4, 0, 32, 31, 1); // video mode
    store_.define(4, 0, 36, 35, 2); // angle: two bytes behind a length of 1
    store_.define(4, 0, 7, 8, 2);   // flip: [flip, 1] behind a length of 0
    store_.define(4, 0, 46, 45, 1); // video display
    store_.define(4, 0, 48, 47, 1); // panoramic frame
    store_.define(4, 1, 7, 6, 1);   // sensitivity
    store_.define(5, 0, 7, 6, 1);   // mute
    setFallbackResponder([this](const SimRequest& request) -> Replies {
        const QByteArray& b = request.bytes;
        if (b.size() == report::kReport9Size && b[0] == report::kReport9Id &&
            report::functionOf(static_cast<std::uint8_t>(b[1])) == 1 && b[2] == 0 && b[3] == 5) {
            std::lock_guard lock(mutex_);
            ++resets_;
            return {};
        }
        if (auto replies = store_.handle(b)) return *replies;
        return {};
    });
}

void SimKJ3Camera::failWrite(int n)
{
    if (auto handle = hid(0)) handle->failWrite(n);
}

} // namespace sim
