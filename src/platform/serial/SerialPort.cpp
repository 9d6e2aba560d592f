#include "platform/serial/SerialPort.h"

#include "platform/core/DispatchQueue.h"

#include <deque>

namespace platform {

// The events raised and not yet delivered, kept apart from the port so that a reader thread can
// queue what it receives without holding the port.
struct SerialPort::EventQueue {
    std::atomic<Delivery> delivery{Delivery::MainThread};
    std::mutex mutex;
    std::deque<Event> events;
    bool drainScheduled = false;
};

SerialPort::SerialPort(QString path, std::optional<SerialPortUsbDevice> usbDevice)
    : path_(std::move(path)), usbDevice_(std::move(usbDevice)), queue_(std::make_shared<EventQueue>())
{
}

SerialPort::~SerialPort() = default;

QString SerialPort::name() const
{
    const qsizetype slash = path_.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path_ : path_.mid(slash + 1);
}

void SerialPort::setBaudRate(int baudRate)
{
    baudRate_.store(baudRate);
}

void SerialPort::setDelivery(Delivery delivery)
{
    queue_->delivery.store(delivery);
}

SerialPort::Delivery SerialPort::delivery() const
{
    return queue_->delivery.load();
}

void SerialPort::setDelegate(const std::weak_ptr<SerialPortDelegate>& delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = delegate;
}

std::shared_ptr<SerialPortDelegate> SerialPort::delegate() const
{
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

bool SerialPort::delegateIs(const std::weak_ptr<SerialPortDelegate>& candidate) const
{
    std::lock_guard lock(delegateMutex_);
    // Compared by owner, not by pointer: an expiring delegate still knows itself.
    return !delegate_.owner_before(candidate) && !candidate.owner_before(delegate_);
}

void SerialPort::removedFromSystem()
{
    if (removed_.exchange(true)) {
        return;
    }
    const bool wasOpen = closeForRemoval();
    raiseRemoved();
    if (wasOpen) {
        raiseClosed();
    }
}

void SerialPort::raiseOpened()
{
    raise({.kind = EventKind::Opened, .data = {}, .error = {}});
}

void SerialPort::raiseClosed()
{
    raise({.kind = EventKind::Closed, .data = {}, .error = {}});
}

void SerialPort::raiseRemoved()
{
    raise({.kind = EventKind::Removed, .data = {}, .error = {}});
}

void SerialPort::raiseError(SerialPortError error)
{
    raise({.kind = EventKind::Error, .data = {}, .error = std::move(error)});
}

void SerialPort::raiseReceived(QByteArray data)
{
    if (data.isEmpty()) {
        return;
    }
    raise({.kind = EventKind::Received, .data = std::move(data), .error = {}});
}

void SerialPort::raise(Event event)
{
    if (delivery() == Delivery::PortThread) {
        deliver(event);
        return;
    }
    enqueue(weak_from_this(), *queue_, std::move(event));
}

void SerialPort::enqueue(const std::weak_ptr<SerialPort>& weakPort, EventQueue& queue, Event event)
{
    // One queue for every event keeps them in the order they happened, whichever thread raised
    // them; one main-queue task drains what has gathered. A port whose owners have all let go
    // is gone by then, and what it raised goes with it.
    bool schedule = false;
    {
        std::lock_guard lock(queue.mutex);
        queue.events.push_back(std::move(event));
        if (!queue.drainScheduled) {
            queue.drainScheduled = true;
            schedule = true;
        }
    }
    if (schedule) {
        DispatchQueue::main().async([weakPort] {
            if (auto self = weakPort.lock()) {
                self->drain();
            }
        });
    }
}

SerialPort::DataRaiser SerialPort::dataRaiser()
{
    DataRaiser raiser;
    raiser.port_ = weak_from_this();
    raiser.queue_ = queue_;
    return raiser;
}

SerialPort::Delivery SerialPort::DataRaiser::delivery() const
{
    return queue_->delivery.load();
}

void SerialPort::DataRaiser::raiseReceived(QByteArray data) const
{
    if (data.isEmpty()) {
        return;
    }
    Event event{.kind = EventKind::Received, .data = std::move(data), .error = {}};
    if (delivery() == Delivery::PortThread) {
        if (const std::shared_ptr<SerialPort> port = port_.lock()) {
            port->deliver(event);
        }
        return;
    }
    enqueue(port_, *queue_, std::move(event));
}

void SerialPort::drain()
{
    if (draining_) {
        return; // a delivery further up the stack spun the event loop; the running drain keeps the order
    }
    draining_ = true;
    for (;;) {
        Event next;
        {
            std::lock_guard lock(queue_->mutex);
            if (queue_->events.empty()) {
                queue_->drainScheduled = false;
                break;
            }
            next = std::move(queue_->events.front());
            queue_->events.pop_front();
        }
        deliver(next);
    }
    draining_ = false;
}

void SerialPort::deliver(const Event& event)
{
    // The delegate in force when the event is delivered: one that handed the port back to its
    // previous delegate hears nothing more.
    const std::shared_ptr<SerialPortDelegate> target = delegate();
    if (!target) {
        return;
    }
    switch (event.kind) {
        case EventKind::Opened:
            target->serialPortWasOpened(*this);
            break;
        case EventKind::Closed:
            target->serialPortWasClosed(*this);
            break;
        case EventKind::Removed:
            target->serialPortWasRemovedFromSystem(*this);
            break;
        case EventKind::Error:
            target->serialPortDidEncounterError(*this, event.error);
            break;
        case EventKind::Received:
            target->serialPortDidReceiveData(*this, event.data);
            break;
    }
}

} // namespace platform
