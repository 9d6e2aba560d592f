#include "chipsdk/link/HidController.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/link/HidDiscovery.h"

#include <cstdio>
#include <exception>
#include <set>

namespace chipsdk {

HidController::HidController(int handle, std::shared_ptr<HidBackend> backend)
    : AbstractPhysical(handle), mBackend(std::move(backend))
{
    mTag = ByteUtility::HandleTag("HidController", handle);
}

HidController::~HidController()
{
    ClosePhysical();
}

std::string HidController::chooseInterface(const std::string& serialNumber, bool anySerial)
{
    std::vector<HidDeviceInfo> list;
    hid_get_device_list(*mBackend, mVendorId, mProductId, list);
    // Interfaces that can carry the chip's reports: the vendor-page ones, or every one when the system reports no
    // usage pages at all.
    std::vector<HidDeviceInfo> candidates;
    for (const HidDeviceInfo& info : list) {
        if (info.isVendorPage()) candidates.push_back(info);
    }
    if (candidates.empty()) {
        bool anyUsagePage = false;
        for (const HidDeviceInfo& info : list) anyUsagePage = anyUsagePage || info.usagePage != 0;
        if (!anyUsagePage) candidates = list;
    }
    if (!serialNumber.empty()) {
        const std::wstring wanted = ToWString(serialNumber);
        for (const HidDeviceInfo& info : candidates) {
            if (info.serialNumber == wanted) return info.path;
        }
        if (!anySerial) return {};
    } else if (!mDevicePath.empty()) {
        // No serial number to go by: the interface opened before, when it is still there.
        for (const HidDeviceInfo& info : candidates) {
            if (info.path == mDevicePath) return info.path;
        }
    }
    if (anySerial) {
        std::set<std::wstring> devices;
        for (const HidDeviceInfo& info : candidates)
            devices.insert(info.serialNumber.empty() ? ToWString(info.path) : info.serialNumber);
        if (devices.size() != 1) return {};
    }
    return candidates.empty() ? std::string() : candidates.front().path;
}

int HidController::openChosen(const std::string& path, LinkParam* param)
{
    if (path.empty()) return -1;
    std::unique_ptr<HidConnection> device = mBackend->open(path);
    if (!device) return -1;
    std::wstring serial;
    device->getSerialNumber(serial); // a device without serial number leaves it empty; the result is not needed
    mDevice = std::move(device);
    mSerialNumber = ToString(serial);
    mDevicePath = path;
    if (param != nullptr) {
        param->updateSerialNumber(mSerialNumber);
        param->updateDevicePath(path);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", mVendorId, mProductId);
    mDeviceText = text;
    return 0;
}

int HidController::OpenPhysical(std::shared_ptr<LinkParam> param)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mDevice) return 0;
    if (!param) return -1;
    mLastError = 0;
    mVendorId = param->getVendorId();
    mProductId = param->getProductId();
    mSerialNumber = param->getSerialNumber();
    if (!param->getDevicePath().empty()) mDevicePath = param->getDevicePath();
    int result = -1;
    std::string path;
    try {
        path = chooseInterface(mSerialNumber, false);
        result = openChosen(path, param.get());
    } catch (const std::exception& error) {
        // A serial number that is not valid text cannot name a device: the opening fails like any other.
        MarloLogger::getInstance().log(mHandle, 1, mTag + " open failed: " + error.what());
        mDevice.reset();
        return -1;
    }
    MarloLogger::getInstance().log(mHandle, result == 0 ? 2 : 1, mTag + " open " + mDeviceText + " " + path);
    return result;
}

int HidController::ClosePhysical()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mDevice) {
        mDevice->close();
        mDevice.reset();
    }
    return 0;
}

bool HidController::isOpened()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mDevice != nullptr;
}

int HidController::reportFailure(int error)
{
    if (error == kResultGone) {
        ClosePhysical();
        return kResultGone;
    }
    if (mLastError == 0 || error != mLastError) {
        mLastError = error;
        return kResultNewError;
    }
    return 0;
}

int HidController::Read(std::vector<uint8_t>& out)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (!mDevice) return kResultNotOpen;
    // The whole buffer is cleared so that nothing of an earlier report can pass for part of this one.
    mInputReport.fill(0);
    mInputReport[0] = kInputReportId;
    const int bytesRead = mDevice->getInputReport(mInputReport.data(), mInputReport.size());
    if (bytesRead < 0) return reportFailure(bytesRead);
    // A read shorter than its three header bytes, a length byte of 0 or above 61, or a length byte that
    // announces more payload than was read: the report is dropped.
    if (bytesRead < 3) return 0;
    const int payloadLength = mInputReport[1];
    if (payloadLength == 0 || payloadLength > kMaximumPayload || payloadLength + 3 > bytesRead) return 0;
    out.insert(out.end(), mInputReport.begin(), mInputReport.begin() + payloadLength + 3);
    return static_cast<int>(out.size());
}

int HidController::Write(std::vector<uint8_t>& report)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (!mDevice) return kResultNotOpen;
    std::vector<uint8_t> padded = report;
    if (padded.size() < kOutputReportSize) padded.resize(kOutputReportSize, 0);
    const int result = mDevice->write(padded.data(), padded.size());
    if (result < 0) return reportFailure(result);
    return 0;
}

void HidController::startCheckConnectable()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    try {
        ClosePhysical();
        mLastError = 0;
        const std::string path = chooseInterface(mSerialNumber, true);
        // A temporary record: the host's own link record keeps what it was opened with.
        LinkParam reconnected(LinkTypeEnum::HID, 59, mVendorId, mProductId, "");
        openChosen(path, &reconnected);
    } catch (const std::exception& error) {
        MarloLogger::getInstance().log(mHandle, 1, mTag + " reconnect failed: " + error.what());
    }
}

int HidController::get_num(const std::string& name)
{
    if (name == "vendor_id") return mVendorId;
    if (name == "product_id") return mProductId;
    return 0;
}

std::string HidController::get_str(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return name == "serial_number" ? mSerialNumber : std::string();
}

} // namespace chipsdk
