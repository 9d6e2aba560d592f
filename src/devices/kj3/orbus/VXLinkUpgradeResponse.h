#pragma once

#include <QByteArray>

#include <cstdint>

// One frame the camera sent on its Orbus port, as the parser cut it out (OrbusFrame.h): a plain
// value. A data-stream frame has no subtype and no command; both read 0 then. The packet-type bit
// is not kept apart: it is read from `rawFrame` (orbus_packet_type_of_frame()).
struct VXLinkUpgradeResponse {
    std::uint8_t type = 0; // the function, bits 0-4 of byte 4 (31 for a data-stream frame)
    std::uint8_t subtype = 0;
    std::uint8_t command = 0;
    std::uint8_t sourceAddress = 0;
    std::uint8_t destinationAddress = 0;
    bool dataStreamFrame = false;
    QByteArray data;     // empty, never null, when the frame carries none
    QByteArray rawFrame; // head to tail

    bool isDataStreamFrame() const { return dataStreamFrame; }

    friend bool operator==(const VXLinkUpgradeResponse&, const VXLinkUpgradeResponse&) = default;
};
