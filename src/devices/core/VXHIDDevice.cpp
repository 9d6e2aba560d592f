/*
 * Ties a device record to its HID handle: setup copies the identity and opens the handle, writers
 * turn settings into reports, and incoming reports go out as events. The send functions for
 * settings meet in sendCommand(), which builds the report and picks the feature or output writer.
 * The handle is shared between threads, so users take their own reference under the mutex and call
 * the platform after releasing it. Setup needs the device type beforehand, and removal closes the
 * record before its subscribers hear of it.
 */
#include "devices/core/VXHIDDevice.h"

#include "devices/core/ProductTable.h"
#include "platform/core/PlatformLog.h"

#include <QLoggingCategory>

#include <cstring>

namespace {

// Report dumps go to the debug console only; enable with QT_LOGGING_RULES="kestrova.hid.reports.debug=true".
Q_LOGGING_CATEGORY(lcHidReports, "kestrova.hid.reports", QtInfoMsg)

// Commands whose payload carries Wi-Fi network names and passwords: (group, command).
constexpr std::pair<std::uint8_t, std::uint8_t> kCredentialCommands[] = {{11, 6}, {12, 1}};

// Decides from bytes 1 and 2, behind the report id in byte 0. Anything shorter than three bytes
// has no command to recognise and is dumped in full.
bool carriesCredentials(const QByteArray& data)
{
    if (data.size() < 3) {
        return false;
    }
    // Plain char may be signed, so without the cast a byte from 0x80 up would turn negative and
    // never equal an unsigned table entry.
    const auto group = static_cast<std::uint8_t>(data[1]);
    const auto command = static_cast<std::uint8_t>(data[2]);
    for (const auto& [credentialGroup, credentialCommand] : kCredentialCommands) {
        if (group == credentialGroup && command == credentialCommand) {
            return true;
        }
    }
    return false;
}

QString hexDump(const QByteArray& data)
{
    QString text;
    // Two digits per byte and a blank per four bytes: 5 bytes reserve 10 + 1 = 11 characters, the
    // length of "0102a0ff 10".
    text.reserve(data.size() * 2 + data.size() / 4);
    for (qsizetype index = 0; index < data.size(); ++index) {
        text += QStringLiteral("%1").arg(static_cast<std::uint8_t>(data[index]), 2, 16, QLatin1Char('0'));
        // The second condition prevents a trailing blank: with 4 bytes, index 3 ends a group but
        // nothing follows it.
        if (index % 4 == 3 && index + 1 < data.size()) {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

} // namespace

VXHIDDevice::VXHIDDevice()
{
    setRecordClassName(QStringLiteral("VXHIDDevice"));
}

VXHIDDevice::~VXHIDDevice()
{
    // The opened-later handler holds a raw pointer to this record, and the handle can outlive the
    // record through other references. It must be cleared here, or a late open would call into a
    // destroyed object.
    if (const platform::HidDeviceRef handle = deviceRef()) {
        handle->setOpenedLaterHandler({});
    }
    qCDebug(lcHidReports) << recordClassName() << "HID device release";
}

// The record comes back even when the handle is null or the open failed, so callers have to look
// at isOpen. No type is set before the setup, which therefore works with that of a fresh record.
std::shared_ptr<VXHIDDevice> VXHIDDevice::initWithDeviceRef(const platform::HidDeviceRef& deviceRef, int receiveLength)
{
    auto device = std::make_shared<VXHIDDevice>();
    device->setupDeviceRef(deviceRef, receiveLength, nullptr);
    return device;
}

void VXHIDDevice::setupDeviceRef(const platform::HidDeviceRef& deviceRef, int receiveLength,
                                 const VXUSBProtocolList* searchDeviceProtocol)
{
    // Comes before the null check, so a null handle still detaches the former one; the identity
    // fields then keep their values.
    setDeviceRef(deviceRef);
    if (!deviceRef) {
        return;
    }
    // The result is only kept for now. The record is marked open at the end, so output reports are
    // refused until the identity is filled in.
    const bool opened = deviceRef->open(receiveLength);

    const platform::HidDeviceInfo& info = deviceRef->info();
    setVendor_id(static_cast<std::uint16_t>(getVID(deviceRef)));
    setProduct_id(static_cast<std::uint16_t>(getPID(deviceRef)));
    setRelease_number(static_cast<std::uint16_t>(getReleaseNumber(deviceRef)));
    setMaxInputReportSize(getMaxInputReportSize(deviceRef));
    setLocationID(info.locationId);
    // A device without serial number or product name gets an empty text, not a placeholder
    // that would show up on the device page.
    setSerial_number(info.serialNumber.isNull() ? QString() : info.serialNumber);
    setProductName(info.productName.isNull() ? QString() : info.productName);

    // The row is chosen by the device type, hence the need to set that first. The text is bare
    // hexadecimal without padding: release 0x0123 becomes "123".
    if (product().arrivalVersion == devices::ArrivalVersion::HidReleaseHex) {
        setVersion(QString::number(static_cast<std::uint32_t>(getVersion(deviceRef)), 16));
    }

    // Locations are compared as decimal text, so 0x14200000 has to be listed as "337641472". The
    // first match wins, and without one the speed flag is left alone.
    if (searchDeviceProtocol != nullptr) {
        const QString location = QString::number(locationID());
        for (const auto& [entryLocation, usb30] : *searchDeviceProtocol) {
            if (entryLocation == location) {
                setUsb_3_0_state(usb30);
                break;
            }
        }
    }

    if (opened) {
        setIsOpen(true);
    } else {
        PLATFORM_LOG(platform::PlatformLogLevel::Error, QStringLiteral("HID open failed, vid:0x%1, pid:0x%2")
                                                            .arg(vendor_id(), 4, 16, QLatin1Char('0'))
                                                            .arg(product_id(), 4, 16, QLatin1Char('0')));
        // The backend tries again while the device is there (the session may get its access only later): the
        // record works from the moment it opens.
        deviceRef->setOpenedLaterHandler([this, handle = std::weak_ptr<platform::HidDevice>(deviceRef)] {
            // Ignores a handle that has been replaced or removed meanwhile, and a record that is
            // already open. The handler keeps only a weak reference because the handle stores it:
            // a strong one would make the handle own itself.
            if (handle.lock() == this->deviceRef() && !isOpen()) {
                setIsOpen(true);
                PLATFORM_LOG(platform::PlatformLogLevel::Info,
                             QStringLiteral("HID open succeeded later, vid:0x%1, pid:0x%2")
                                 .arg(vendor_id(), 4, 16, QLatin1Char('0'))
                                 .arg(product_id(), 4, 16, QLatin1Char('0')));
            }
        });
    }
}

// Returns a counted reference, not a view of the member, so a write in progress keeps its handle
// alive while removal clears the record's own.
platform::HidDeviceRef VXHIDDevice::deviceRef() const
{
    std::lock_guard lock(refMutex_);
    return deviceRef_;
}

void VXHIDDevice::setDeviceRef(const platform::HidDeviceRef& deviceRef)
{
    // Declared outside the locked block so that the old handle is told, and possibly destroyed,
    // after the mutex is released. The opened-later handler itself calls deviceRef(), which takes
    // this non-recursive mutex.
    platform::HidDeviceRef previous;
    {
        std::lock_guard lock(refMutex_);
        previous = std::exchange(deviceRef_, deviceRef);
    }
    // A handle this record no longer holds tells it nothing more.
    if (previous && previous != deviceRef) {
        previous->setOpenedLaterHandler({});
    }
}

// Null never matches: a record that has lost its handle is not equal to a null argument.
bool VXHIDDevice::isEqualDeviceRef(const platform::HidDeviceRef& deviceRef) const
{
    std::lock_guard lock(refMutex_);
    return deviceRef_ != nullptr && deviceRef_ == deviceRef;
}

int VXHIDDevice::sendFeatureData(const QByteArray& data)
{
    const platform::HidDeviceRef handle = deviceRef();
    if (!handle || data.isEmpty()) {
        return -1;
    }
    // Only a negative answer is a failure. Other values are folded into 0, so callers get no byte
    // count.
    if (handle->sendFeatureReport(data) < 0) {
        return -1;
    }
    // Logged after success only, and through printData(), which withholds credentials. A new log
    // line for reports should take the same way.
    qCDebug(lcHidReports).noquote() << "feature" << printData(data);
    return 0;
}

int VXHIDDevice::sendOutputData(const QByteArray& data)
{
    const platform::HidDeviceRef handle = deviceRef();
    // Unlike a feature report, an output report also needs isOpen. Removal clears that flag before
    // the handle, so a write starting in between is already refused.
    if (!handle || data.isEmpty() || !isOpen()) {
        return -1;
    }
    if (handle->writeOutputReport(data) < 0) {
        return -1;
    }
    qCDebug(lcHidReports).noquote() << "output" << printData(data);
    return 0;
}

int VXHIDDevice::sendGet(devices::SettingKey setting, QByteArrayView data, std::uint8_t unit)
{
    return sendCommand(setting, false, data, unit, nullptr);
}

int VXHIDDevice::sendSet(devices::SettingKey setting, std::int64_t value, std::uint8_t unit)
{
    // The row is looked up here because its set command names the encoding of the number;
    // sendCommand() finds it again by the same key.
    const devices::CommandTable* table = commandTable();
    const devices::SettingRow* row = table != nullptr ? table->row(setting) : nullptr;
    if (row == nullptr) {
        return sendCommand(setting, true, {}, unit, nullptr); // logs the missing row
    }
    return sendCommand(setting, true, devices::encodeNumber(row->set.encoding, value), unit, nullptr);
}

int VXHIDDevice::sendSetText(devices::SettingKey setting, const QString& text, std::uint8_t unit)
{
    // Sizes count in UTF-8 bytes, not characters, so "é" uses two. The temporary byte array lives
    // until the call returns, which keeps the view of it valid.
    return sendCommand(setting, true, text.toUtf8(), unit, nullptr);
}

int VXHIDDevice::sendSetData(devices::SettingKey setting, QByteArrayView data, std::uint8_t unit)
{
    return sendCommand(setting, true, data, unit, nullptr);
}

int VXHIDDevice::sendPacket(devices::SettingKey setting, bool setCommand, QByteArrayView data,
                            const devices::WireHeader& header, std::uint8_t unit)
{
    return sendCommand(setting, setCommand, data, unit, &header);
}

// A null `header` means the table builds the row's usual header; sendPacket() is the one caller
// that passes its own.
int VXHIDDevice::sendCommand(devices::SettingKey setting, bool setCommand, QByteArrayView data, std::uint8_t unit,
                             const devices::WireHeader* header)
{
    const devices::CommandTable* table = commandTable();
    const devices::SettingRow* row = table != nullptr ? table->row(setting) : nullptr;
    if (row == nullptr) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error,
                     QStringLiteral("%1: no command table row %2").arg(recordClassName()).arg(setting.id()));
        return -1;
    }
    const devices::Command& command = setCommand ? row->set : row->get;
    const QByteArray report =
        header != nullptr ? table->build(*row, command, data, unit, *header) : table->build(*row, command, data, unit);
    // An empty report is how the table refuses a command. The message tells a command that does
    // not exist from data that is too long, and gives the size of the data but not its bytes.
    if (report.isEmpty()) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error,
                     QStringLiteral("%1: \"%2\" not sent: %3")
                         .arg(recordClassName(), QLatin1String(row->name),
                              command.exists() ? QStringLiteral("%1 data bytes do not fit").arg(data.size())
                                               : QStringLiteral("no such command")));
        return -1;
    }
    // The transfer kind belongs to the row, so its get and set commands travel the same way.
    return row->transfer == devices::Transfer::Feature ? sendFeatureData(report) : sendOutputData(report);
}

QString VXHIDDevice::printData(const QByteArray& data)
{
    // Three bytes are enough to identify the command: a 64-byte report beginning 01 0b 06 prints
    // as "010b06 (64 bytes, payload withheld)".
    if (carriesCredentials(data)) {
        return QStringLiteral("%1 (%2 bytes, payload withheld)").arg(hexDump(data.left(3))).arg(data.size());
    }
    return hexDump(data);
}

void VXHIDDevice::receiveData(const QByteArray& data)
{
    const devices::CommandTable* table = commandTable();
    // Without a table the decoded part is nullopt, but the raw report is still delivered.
    events_.deliverReport(data, table != nullptr ? table->decode(data) : std::nullopt);
}

// Passing null empties the slot and stores an empty subscription over the former one.
void VXHIDDevice::setHidDeviceDelegate(VXHIDDeviceDelegate* delegate)
{
    pageDelegate_.set(delegate);
    pageDelegateSubscription_ = subscribeDelegate(delegate, devices::DeviceAudience::PageDelegate);
}

// Has its own slot, subscription and audience, so setting an upgrade view leaves the page's
// delegate in place.
void VXHIDDevice::setUpgradeDelegateSlot(VXHIDDeviceDelegate* delegate)
{
    upgradeDelegate_.set(delegate);
    upgradeDelegateSubscription_ = subscribeDelegate(delegate, devices::DeviceAudience::UpgradeView);
}

devices::DeviceSubscription VXHIDDevice::subscribeDelegate(VXHIDDeviceDelegate* delegate, devices::DeviceAudience role)
{
    if (delegate == nullptr) {
        return {};
    }
    // The delegate is held weakly: once it is destroyed (on the main thread, where every event
    // is delivered) the adapter finds nothing to call.
    const std::weak_ptr<VXHIDDeviceDelegate*> weak = delegate->weakReference();
    // Locking for the length of the call is what detects a destroyed delegate. The weak reference
    // leads to a pointer to the delegate, hence the double dereference.
    const auto call = [weak](auto&& event) {
        if (const auto alive = weak.lock()) {
            event(**alive);
        }
    };
    devices::DeviceListener adapter;
    // The delegate gets the raw report and this record. Capturing `this` ties the adapter to the
    // record, whose subscription members are declared after events_ and so are destroyed before
    // it.
    adapter.report = [this, call](const QByteArray& report) {
        call([&](VXHIDDeviceDelegate& target) { target.hidReadData(report, this); });
    };
    adapter.progress = [call](int percent) {
        call([&](VXHIDDeviceDelegate& target) { target.upgradeProgress(percent); });
    };
    adapter.newVersion = [call] { call([](VXHIDDeviceDelegate& target) { target.gotNewVersion(); }); };
    return events_.subscribe(std::move(adapter), role);
}

void VXHIDDevice::reportUpgradeProgress(int percent, devices::DeviceAudience audience)
{
    events_.notifyProgress(percent, audience);
}

void VXHIDDevice::reportNewVersion(devices::DeviceAudience audience)
{
    events_.notifyNewVersion(audience);
}

// The order matters: with the flag down and the handle gone first, a subscriber that writes on
// hearing of the closing gets -1. Dropping the handle also clears its opened-later handler, so a
// late open cannot mark the record open again.
void VXHIDDevice::deviceRemoved()
{
    setIsOpen(false);
    setDeviceRef(nullptr);
    events_.deliverClosed();
}

// A result of 0 is ambiguous: no handle, a null or unknown key, or a property that really is 0.
// Keys must match exactly, including case.
std::int32_t VXHIDDevice::get_int_property(const platform::HidDeviceRef& deviceRef, const char* key)
{
    if (!deviceRef || key == nullptr) {
        return 0;
    }
    const platform::HidDeviceInfo& info = deviceRef->info();
    if (std::strcmp(key, "VendorID") == 0) {
        return info.vendorId;
    }
    if (std::strcmp(key, "ProductID") == 0) {
        return info.productId;
    }
    if (std::strcmp(key, "VersionNumber") == 0) {
        return info.releaseNumber;
    }
    if (std::strcmp(key, "ReportInterval") == 0) {
        return info.reportInterval;
    }
    if (std::strcmp(key, "MaxInputReportSize") == 0) {
        return info.maxInputReportSize;
    }
    if (std::strcmp(key, "LocationID") == 0) {
        // Locations with the top bit set come out negative: 0xFA120000 gives -99483648. The setup
        // reads info.locationId directly and keeps the unsigned value.
        return static_cast<std::int32_t>(info.locationId);
    }
    return 0;
}

std::int32_t VXHIDDevice::getVID(const platform::HidDeviceRef& deviceRef)
{
    return get_int_property(deviceRef, "VendorID");
}

std::int32_t VXHIDDevice::getPID(const platform::HidDeviceRef& deviceRef)
{
    return get_int_property(deviceRef, "ProductID");
}

std::int32_t VXHIDDevice::getReleaseNumber(const platform::HidDeviceRef& deviceRef)
{
    return get_int_property(deviceRef, "VersionNumber");
}

// Reads the same property as getReleaseNumber(); the setup stores one as the release number and
// turns the other into version text.
std::int32_t VXHIDDevice::getVersion(const platform::HidDeviceRef& deviceRef)
{
    return get_int_property(deviceRef, "VersionNumber");
}

std::int32_t VXHIDDevice::getReportInterval(const platform::HidDeviceRef& deviceRef)
{
    return get_int_property(deviceRef, "ReportInterval");
}

std::int32_t VXHIDDevice::getMaxInputReportSize(const platform::HidDeviceRef& deviceRef)
{
    return get_int_property(deviceRef, "MaxInputReportSize");
}

// A missing handle also gives a null text, so the result alone does not tell it from a device
// without a serial number.
QString VXHIDDevice::getSerialNumber(const platform::HidDeviceRef& deviceRef)
{
    if (!deviceRef) {
        return {};
    }
    return deviceRef->info().serialNumber;
}
