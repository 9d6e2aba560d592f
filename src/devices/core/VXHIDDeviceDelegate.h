#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>

class VXHIDDevice;

// The watcher of one device record: the page that shows the device, or an upgrade view.
//
// A record holds its delegate weakly: when the delegate object is destroyed the record stops
// calling it without being told. Derive from this class and pass `this` to the record's
// setter; the record then subscribes an adapter to its events (DeviceEvents.h) on the
// delegate's behalf. New code may subscribe to the record's events directly instead.
//
// Threads: all three are called on the main thread, also for a transfer that runs on a
// background queue (its progress is queued to the main thread); destroy the delegate there.
class VXHIDDeviceDelegate {
public:
    VXHIDDeviceDelegate() : token_(std::make_shared<VXHIDDeviceDelegate*>(this)) {}
    virtual ~VXHIDDeviceDelegate() = default;
    VXHIDDeviceDelegate(const VXHIDDeviceDelegate&) = delete;
    VXHIDDeviceDelegate& operator=(const VXHIDDeviceDelegate&) = delete;

    // One input report of `device` (report id first).
    virtual void hidReadData(const QByteArray& data, VXHIDDevice* device) = 0;
    // A firmware transfer advanced to `percent`.
    virtual void upgradeProgress(int percent) = 0;
    // The device reported a new firmware version, now stored in the record's `version`.
    virtual void gotNewVersion() = 0;

    // A reference that expires when this object is destroyed.
    std::weak_ptr<VXHIDDeviceDelegate*> weakReference() const { return token_; }

private:
    std::shared_ptr<VXHIDDeviceDelegate*> token_;
};

// A weak, thread-safe slot for one delegate: the last setter wins; get() answers nullptr once
// the delegate is gone. The records keep their delegate slots in it for the getters.
class VXDelegateSlot {
public:
    void set(VXHIDDeviceDelegate* delegate)
    {
        std::lock_guard lock(mutex_);
        if (delegate == nullptr) {
            reference_.reset();
        } else {
            reference_ = delegate->weakReference();
        }
    }

    // The delegate, or nullptr. Use the pointer only on the main thread, where delegates are
    // destroyed: on any other thread it may dangle by the time it is used.
    VXHIDDeviceDelegate* get() const
    {
        std::lock_guard lock(mutex_);
        if (auto token = reference_.lock()) {
            return *token;
        }
        return nullptr;
    }

private:
    mutable std::mutex mutex_;
    std::weak_ptr<VXHIDDeviceDelegate*> reference_;
};
