#pragma once

#include "devices/core/GuardedValue.h"

#include <QMetaType>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace devices {
struct ProductRow;
}

// The record of one connected device: identity, location, type and firmware version.
//
// The device manager's `devices` list owns every record (as std::shared_ptr); pages, upgrade
// views and services hold shared references while they show or serve the device. Plain USB
// devices (cameras served over UVC) are VXUSBDevice records; devices spoken to over HID are
// VXHIDDevice records or one of the family subclasses.
//
// Threads: every accessor may be called from any thread. Numbers are atomic and texts are
// guarded by the record's own lock, so a command set storing `version` on a background queue
// and a page reading it on the main thread never race.
class VXUSBDevice {
public:
    VXUSBDevice();
    virtual ~VXUSBDevice();
    VXUSBDevice(const VXUSBDevice&) = delete;
    VXUSBDevice& operator=(const VXUSBDevice&) = delete;

    // The class the record was created as ("VXUSBDevice", "VXSPKDevice"…), as the factory's
    // class table names it. Used in log lines and by code that branches on the record kind.
    QString recordClassName() const;
    void setRecordClassName(const QString& name);

    bool isOpen() const { return isOpen_.load(); }
    void setIsOpen(bool open) { isOpen_.store(open); }
    // True when the device runs at any USB speed other than high speed.
    bool usb_3_0_state() const { return usb30State_.load(); }
    void setUsb_3_0_state(bool state) { usb30State_.store(state); }
    std::uint16_t vendor_id() const { return vendorId_.load(); }
    void setVendor_id(std::uint16_t value) { vendorId_.store(value); }
    std::uint16_t product_id() const { return productId_.load(); }
    void setProduct_id(std::uint16_t value) { productId_.store(value); }
    std::uint16_t release_number() const { return releaseNumber_.load(); }
    void setRelease_number(std::uint16_t value) { releaseNumber_.store(value); }
    std::uint32_t locationID() const { return locationId_.load(); }
    void setLocationID(std::uint32_t value) { locationId_.store(value); }
    std::int32_t maxInputReportSize() const { return maxInputReportSize_.load(); }
    void setMaxInputReportSize(std::int32_t value) { maxInputReportSize_.store(value); }
    std::uint64_t deviceType() const { return deviceType_.load(); }
    // Sets the type and its product row (the row of type 0 for any value outside 1 to 99).
    void setDeviceType(std::uint64_t value);
    // The product row of the record's type, found once when the type is set: discovery sets it
    // from the row it created the record by, and the page host, the upgrade overlay and the pages
    // read it here instead of looking the type up again.
    const devices::ProductRow& product() const { return *product_.load(); }
    // Sets the row (one of the product table's, which live as long as the program) and its type.
    void setProduct(const devices::ProductRow& row);

    QString deviceTypeName() const;
    void setDeviceTypeName(const QString& value);
    QString version() const;
    // Virtual: the conference-camera record also tells its upgrade view of a new version.
    virtual void setVersion(const QString& value);
    QString serial_number() const;
    void setSerial_number(const QString& value);
    QString productName() const;
    void setProductName(const QString& value);

    // "0x" + location id in lower-case hex without leading zeros + vendor id and product id as
    // four lower-case hex digits each: the unique id the capture layer gives a USB camera.
    // Location 0x01200000, vendor 0x328F, product 0x0049 give "0x1200000328f0049".
    QString uniqueID() const;

private:
    std::atomic_bool isOpen_{false};
    std::atomic_bool usb30State_{false};
    std::atomic<std::uint16_t> vendorId_{0};
    std::atomic<std::uint16_t> productId_{0};
    std::atomic<std::uint16_t> releaseNumber_{0};
    std::atomic<std::uint32_t> locationId_{0};
    std::atomic<std::int32_t> maxInputReportSize_{0};
    std::atomic<std::uint64_t> deviceType_{0};
    std::atomic<const devices::ProductRow*> product_;

    GuardedValue<QString> recordClassName_;
    GuardedValue<QString> deviceTypeName_;
    GuardedValue<QString> version_;
    GuardedValue<QString> serialNumber_;
    GuardedValue<QString> productName_;
};

using VXUSBDevicePtr = std::shared_ptr<VXUSBDevice>;

// Records travel in notification user info ("device") as this type.
Q_DECLARE_METATYPE(VXUSBDevicePtr)
