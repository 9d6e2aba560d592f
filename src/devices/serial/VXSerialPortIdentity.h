#pragma once

#include <QString>

#include <cstdint>

// Who a serial port belongs to: the USB serial number, location id, vendor and product id of the
// USB device above it (VXSerialPortMatcher::identityForSerialPort()). A plain value.
class VXSerialPortIdentity {
public:
    // Null when the device has no usable serial number (VXHasUsableSerialNumber()).
    QString serialNumber() const { return serialNumber_; }
    void setSerialNumber(const QString& serialNumber) { serialNumber_ = serialNumber; }
    // 0 when unknown.
    std::uint32_t locationID() const { return locationID_; }
    void setLocationID(std::uint32_t locationID) { locationID_ = locationID; }
    std::uint16_t vendorID() const { return vendorID_; }
    void setVendorID(std::uint16_t vendorID) { vendorID_ = vendorID; }
    std::uint16_t productID() const { return productID_; }
    void setProductID(std::uint16_t productID) { productID_ = productID; }

    friend bool operator==(const VXSerialPortIdentity&, const VXSerialPortIdentity&) = default;

private:
    QString serialNumber_;
    std::uint32_t locationID_ = 0;
    std::uint16_t vendorID_ = 0;
    std::uint16_t productID_ = 0;
};
