#include "devices/core/VXUSBDevice.h"

#include "devices/core/ProductTable.h"
#include "platform/core/PlatformLog.h"

VXUSBDevice::VXUSBDevice() : product_(&devices::productRow(devices::kNoDeviceType))
{
    recordClassName_.set(QStringLiteral("VXUSBDevice"));
}

VXUSBDevice::~VXUSBDevice()
{
    PLATFORM_LOG(platform::PlatformLogLevel::Debug,
                 QStringLiteral("%1 USB device release").arg(recordClassName_.get()));
}

QString VXUSBDevice::recordClassName() const
{
    return recordClassName_.get();
}

void VXUSBDevice::setRecordClassName(const QString& name)
{
    recordClassName_.set(name);
}

void VXUSBDevice::setDeviceType(std::uint64_t value)
{
    deviceType_.store(value);
    product_.store(&devices::productRow(value));
}

void VXUSBDevice::setProduct(const devices::ProductRow& row)
{
    deviceType_.store(row.type);
    product_.store(&row);
}

QString VXUSBDevice::deviceTypeName() const
{
    return deviceTypeName_.get();
}

void VXUSBDevice::setDeviceTypeName(const QString& value)
{
    deviceTypeName_.set(value);
}

QString VXUSBDevice::version() const
{
    return version_.get();
}

void VXUSBDevice::setVersion(const QString& value)
{
    version_.set(value);
}

QString VXUSBDevice::serial_number() const
{
    return serialNumber_.get();
}

void VXUSBDevice::setSerial_number(const QString& value)
{
    serialNumber_.set(value);
}

QString VXUSBDevice::productName() const
{
    return productName_.get();
}

void VXUSBDevice::setProductName(const QString& value)
{
    productName_.set(value);
}

QString VXUSBDevice::uniqueID() const
{
    return QStringLiteral("0x%1%2%3")
        .arg(static_cast<qulonglong>(locationID()), 0, 16)
        .arg(vendor_id(), 4, 16, QLatin1Char('0'))
        .arg(product_id(), 4, 16, QLatin1Char('0'));
}
