#include "devices/core/VXUSBDevice.h"

#include "platform/core/PlatformLog.h"

VXUSBDevice::VXUSBDevice() : recordClassName_(QStringLiteral("VXUSBDevice")) {}

VXUSBDevice::~VXUSBDevice()
{
    PLATFORM_LOG(platform::PlatformLogLevel::Debug, QStringLiteral("%1 USB device release").arg(recordClassName_));
}

QString VXUSBDevice::recordClassName() const
{
    std::lock_guard lock(textMutex_);
    return recordClassName_;
}

void VXUSBDevice::setRecordClassName(const QString& name)
{
    std::lock_guard lock(textMutex_);
    recordClassName_ = name;
}

QString VXUSBDevice::deviceTypeName() const
{
    std::lock_guard lock(textMutex_);
    return deviceTypeName_;
}

void VXUSBDevice::setDeviceTypeName(const QString& value)
{
    std::lock_guard lock(textMutex_);
    deviceTypeName_ = value;
}

QString VXUSBDevice::version() const
{
    std::lock_guard lock(textMutex_);
    return version_;
}

void VXUSBDevice::setVersion(const QString& value)
{
    std::lock_guard lock(textMutex_);
    version_ = value;
}

QString VXUSBDevice::serial_number() const
{
    std::lock_guard lock(textMutex_);
    return serialNumber_;
}

void VXUSBDevice::setSerial_number(const QString& value)
{
    std::lock_guard lock(textMutex_);
    serialNumber_ = value;
}

QString VXUSBDevice::productName() const
{
    std::lock_guard lock(textMutex_);
    return productName_;
}

void VXUSBDevice::setProductName(const QString& value)
{
    std::lock_guard lock(textMutex_);
    productName_ = value;
}

QString VXUSBDevice::uniqueID() const
{
    return QStringLiteral("0x%1%2%3")
        .arg(static_cast<qulonglong>(locationID()), 0, 16)
        .arg(vendor_id(), 4, 16, QLatin1Char('0'))
        .arg(product_id(), 4, 16, QLatin1Char('0'));
}
