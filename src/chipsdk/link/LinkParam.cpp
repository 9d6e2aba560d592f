#include "chipsdk/link/LinkParam.h"

namespace chipsdk {

namespace {
int atLeastMinimum(int mtu)
{
    return mtu < LinkParam::kMinimumMtu ? LinkParam::kMinimumMtu : mtu;
}
} // namespace

LinkParam::LinkParam(const std::string& address, LinkTypeEnum type, int mtu)
    : mLinkAddress(address), mLinkType(type), mMtu(atLeastMinimum(mtu))
{
}

LinkParam::LinkParam(LinkTypeEnum type, int mtu) : LinkParam(std::string(), type, mtu) {}

LinkParam::LinkParam(LinkTypeEnum type, int mtu, unsigned short vendorId, unsigned short productId,
                     const std::string& serialNumber)
    : mLinkType(type),
      mMtu(atLeastMinimum(mtu)),
      mVendorId(vendorId),
      mProductId(productId),
      mSerialNumber(serialNumber)
{
}

std::string LinkParam::getLinkAddress() const
{
    std::lock_guard<std::mutex> guard(mIdentityLock);
    return mLinkAddress;
}

void LinkParam::setLinkAddress(const std::string& address)
{
    std::lock_guard<std::mutex> guard(mIdentityLock);
    mLinkAddress = address;
}

std::string LinkParam::getLinkTypeString() const
{
    switch (static_cast<int32_t>(mLinkType)) {
        case 0:
            return "SPP";
        case 1:
            return "GATT";
        case 2:
            return "UART";
        case 3:
            return "HID";
        case 4:
            return "UNKNOWN";
        default:
            return "UNKNOWN-default";
    }
}

std::string LinkParam::getSerialNumber() const
{
    std::lock_guard<std::mutex> guard(mIdentityLock);
    return mSerialNumber;
}

void LinkParam::updateSerialNumber(const std::string& serialNumber)
{
    std::lock_guard<std::mutex> guard(mIdentityLock);
    mSerialNumber = serialNumber;
}

std::string LinkParam::getDevicePath() const
{
    std::lock_guard<std::mutex> guard(mIdentityLock);
    return mDevicePath;
}

void LinkParam::updateDevicePath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(mIdentityLock);
    mDevicePath = path;
}

} // namespace chipsdk
