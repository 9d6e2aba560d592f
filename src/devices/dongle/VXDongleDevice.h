#pragma once

#include "devices/core/VXHIDDevice.h"

#include <QByteArray>

// The device object of the X20 audio adapter: search, pairing and link state in 21-byte feature
// reports 7 (group 5). Pairing and the state query report no outcome.
class VXDongleDevice : public VXHIDDevice {
public:
    static constexpr std::uint8_t kLinkGroup = 5;

    VXDongleDevice();
    ~VXDongleDevice() override;

    int writeToGetBTDeviceList();
    // The length bytes read 6 whatever the address length (the adapter expects a 6-byte
    // address); an address of more than 14 bytes does not fit the report and is not sent.
    void writeToPairing(const QByteArray& address);
    void writeToGetStates();

    const devices::CommandTable* commandTable() const override;
};
