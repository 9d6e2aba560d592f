#include "devices/serial/VXSerialPortMatcher.h"

#include "foundation/log/VXLogger.h"

bool VXHasUsableSerialNumber(const QString& serialNumber)
{
    return !serialNumber.isEmpty() && serialNumber.compare(QLatin1String("(null)"), Qt::CaseInsensitive) != 0 &&
           serialNumber.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0;
}

std::optional<VXSerialPortIdentity> VXSerialPortMatcher::identityForSerialPort(const platform::SerialPortRef& port)
{
    if (!port || !port->usbDevice()) {
        return std::nullopt;
    }
    const platform::SerialPortUsbDevice& usb = *port->usbDevice();
    const QString serialNumber = usb.serialNumber.value_or(QString());
    const bool usableSerialNumber = VXHasUsableSerialNumber(serialNumber);
    if (!usb.locationId && !usb.vendorId && !usb.productId && !usableSerialNumber) {
        return std::nullopt;
    }
    VXSerialPortIdentity identity;
    if (usableSerialNumber) {
        identity.setSerialNumber(serialNumber);
    }
    identity.setLocationID(usb.locationId.value_or(0));
    identity.setVendorID(static_cast<std::uint16_t>(usb.vendorId.value_or(0) & 0xFFFF));
    identity.setProductID(static_cast<std::uint16_t>(usb.productId.value_or(0) & 0xFFFF));
    return identity;
}

platform::SerialPortRef VXSerialPortMatcher::uniqueSerialPortWithSerialNumber(
    const QString& serialNumber, std::uint32_t locationID, const std::vector<platform::SerialPortRef>& availablePorts)
{
    const bool wantSerialNumber = VXHasUsableSerialNumber(serialNumber);
    std::vector<platform::SerialPortRef> bySerialNumber;
    std::vector<platform::SerialPortRef> byLocation;
    for (const platform::SerialPortRef& port : availablePorts) {
        if (!port) {
            continue;
        }
        // A port without identity counts as one with no serial number at location 0.
        const VXSerialPortIdentity identity = identityForSerialPort(port).value_or(VXSerialPortIdentity());
        VX_LOG_DEBUG(
            "serial port: %s (%s), vid:0x%04x pid:0x%04x serial:%s location:0x%08x", qUtf8Printable(port->name()),
            qUtf8Printable(port->path()), identity.vendorID(), identity.productID(),
            identity.serialNumber().isNull() ? "-" : qUtf8Printable(identity.serialNumber()), identity.locationID());
        if (wantSerialNumber && !identity.serialNumber().isNull() &&
            identity.serialNumber().compare(serialNumber, Qt::CaseInsensitive) == 0) {
            bySerialNumber.push_back(port);
        }
        if (locationID != 0 && identity.locationID() == locationID) {
            byLocation.push_back(port);
        }
    }
    const std::vector<platform::SerialPortRef>& candidates = bySerialNumber.empty() ? byLocation : bySerialNumber;
    return candidates.size() == 1 ? candidates.front() : nullptr;
}
