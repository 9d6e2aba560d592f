#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace chipsdk {

// The kind of a link; only HID is opened in this application.
enum class LinkTypeEnum : int32_t {
    SPP = 0,
    GATT = 1,
    UART = 2,
    HID = 3,
    UNKNOWN = 4,
};

// Describes one device's link: its kind, the frame bytes one transport packet carries (the MTU) and which USB
// HID device to open. Besides the ids it carries the identity of the device actually opened (serial number and
// interface path), so that a reconnection finds the same device instead of the first one of its model.
//
// Threads: the physical layer writes the identity while opening; any thread may read it.
class LinkParam {
public:
    static constexpr int kMinimumMtu = 23;

    LinkParam(const std::string& address, LinkTypeEnum type, int mtu);
    LinkParam(LinkTypeEnum type, int mtu);
    LinkParam(LinkTypeEnum type, int mtu, unsigned short vendorId, unsigned short productId,
              const std::string& serialNumber);

    std::string getLinkAddress() const;
    void setLinkAddress(const std::string& address);
    LinkTypeEnum getLinkType() const { return mLinkType; }
    std::string getLinkTypeString() const;
    int getMtu() const { return mMtu; }
    unsigned short getVendorId() const { return mVendorId; }
    unsigned short getProductId() const { return mProductId; }
    std::string getSerialNumber() const;
    void updateSerialNumber(const std::string& serialNumber);
    // Path of the HID interface last opened for this link (empty until then). Used to tell devices apart that
    // report no serial number.
    std::string getDevicePath() const;
    void updateDevicePath(const std::string& path);

private:
    mutable std::mutex mIdentityLock;
    std::string mLinkAddress;
    LinkTypeEnum mLinkType;
    int mMtu;
    unsigned short mVendorId = 0;
    unsigned short mProductId = 0;
    std::string mSerialNumber;
    std::string mDevicePath;
};

} // namespace chipsdk
