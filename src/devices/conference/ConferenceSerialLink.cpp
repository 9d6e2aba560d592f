#include "devices/conference/ConferenceSerialLink.h"

#include "foundation/log/VXLogger.h"
#include "platform/serial/SerialPortList.h"

#include <QFileInfo>

#include <atomic>
#include <utility>

namespace firmware {

namespace {

// Hears the port on the port's own threads (the transfer waits on an engine worker, not on the
// main thread) and hands bytes and the end of the line to the link's events. "closed" is told
// once, whether the line hung up, the node left the system or the port failed.
class PortListener final : public platform::SerialPortDelegate {
public:
    explicit PortListener(ConferenceSerialLink::Events events) : events_(std::move(events)) {}

    void serialPortWasOpened(platform::SerialPort& port) override
    {
        (void)port;
        VX_LOG_INFO("serialPort Was Opened");
    }
    void serialPortDidReceiveData(platform::SerialPort& port, const QByteArray& data) override
    {
        (void)port;
        if (events_.received && !ended_.load()) events_.received(data);
    }
    void serialPortWasRemovedFromSystem(platform::SerialPort& port) override
    {
        VX_LOG_INFO("serial port %s: removed from the system", qUtf8Printable(port.path()));
        end();
    }
    void serialPortWasClosed(platform::SerialPort& port) override
    {
        VX_LOG_INFO("serial port %s: closed", qUtf8Printable(port.path()));
        end();
    }
    void serialPortDidEncounterError(platform::SerialPort& port, const platform::SerialPortError& error) override
    {
        // A failing line closes itself (and "closed" follows); an error alone only reports.
        VX_LOG_ERROR("serial port %s: %s", qUtf8Printable(port.path()), qUtf8Printable(error.description));
    }

    // The link is going: nothing more is told.
    void silence() { ended_.store(true); }

private:
    void end()
    {
        if (ended_.exchange(true)) return;
        if (events_.closed) events_.closed();
    }

    const ConferenceSerialLink::Events events_;
    std::atomic<bool> ended_{false};
};

// The camera's port from the platform's serial layer, opened raw 8N1 by the port itself.
class PortLink final : public ConferenceSerialLink {
public:
    PortLink(platform::SerialPortRef port, std::shared_ptr<PortListener> listener)
        : port_(std::move(port)), listener_(std::move(listener))
    {
    }
    ~PortLink() override
    {
        VX_LOG_INFO("SerialPort start close!");
        // Silenced and handed back first: closing the line ourselves is not the camera leaving.
        listener_->silence();
        port_->setDelegate({});
        port_->cancelQueuedWrites();
        port_->close(); // the port's reader has ended when this returns
    }

    bool write(const QByteArray& bytes) override
    {
        if (!port_->isOpen()) return false;
        if (port_->write(bytes)) return true;
        VX_LOG_ERROR("serial port %s: write of %lld bytes failed", qUtf8Printable(port_->path()),
                     static_cast<long long>(bytes.size()));
        return false;
    }

    bool isOpen() const override { return port_->isOpen(); }
    bool hasGone() const override { return !port_->path().isEmpty() && !QFileInfo::exists(port_->path()); }

private:
    platform::SerialPortRef port_;
    std::shared_ptr<PortListener> listener_;
};

} // namespace

std::unique_ptr<ConferenceSerialLink> openConferenceSerialPort(const std::shared_ptr<platform::SerialPortList>& ports,
                                                               const QString& path, ConferenceSerialLink::Events events)
{
    const platform::SerialPortRef port = ports ? ports->portWithPath(path) : nullptr;
    if (!port) {
        VX_LOG_ERROR("serial port %s: no such port", qUtf8Printable(path));
        return nullptr;
    }
    auto listener = std::make_shared<PortListener>(std::move(events));
    port->setDelivery(platform::SerialPort::Delivery::PortThread);
    // A line left open by an earlier run starts afresh.
    if (port->isOpen()) port->close();
    port->setDelegate(listener);
    if (!port->open()) {
        port->setDelegate({});
        VX_LOG_ERROR("serial port %s: cannot open", qUtf8Printable(path));
        return nullptr;
    }
    return std::make_unique<PortLink>(port, std::move(listener));
}

QString conferenceSerialPortOf(const std::shared_ptr<platform::SerialPortList>& ports, std::uint32_t locationId)
{
    QString found;
    if (ports) {
        for (const platform::SerialPortRef& port : ports->availablePorts()) {
            const auto& usb = port->usbDevice();
            if (usb && usb->locationId && *usb->locationId == locationId) found = port->path();
        }
    }
    return found;
}

} // namespace firmware
