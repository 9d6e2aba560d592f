#pragma once

#include "chipsdk/command/lea/RcpLEAGetDeviceList.h"
#include "chipsdk/task/OnePacketTask.h"

namespace chipsdk {

// Asks the dongle for the remote devices connected to it and enters each, in answer order, into the local
// device's remote-device table (devices missing from the list keep their entries). Record: code 15001, agent value
// the table's size afterwards, text "LEA get connected devices list.". mLinkType only labels the entries.
class LEAGetConnDeviceListTask final : public OnePacketTask<RcpLEAGetDeviceList> {
public:
    static constexpr const char* kText = "LEA get connected devices list.";

    explicit LEAGetConnDeviceListTask(int handle);

    std::shared_ptr<BaseMessage> getResults() override;

    uint8_t mLinkType = 0;

protected:
    std::shared_ptr<RcpLEAGetDeviceList> makeCommand() override;
};

} // namespace chipsdk
