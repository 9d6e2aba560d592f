#pragma once

#include "devices/kj3/orbus/VXLinkUpgradeResponse.h"
#include "devices/kj3/orbus/VXOrbusError.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

// One request queued on the Orbus client: a command frame, or a data-stream frame (function 31),
// with the completion that hears how it ended. A plain value.
struct VXLinkUpgradePendingCommand {
    // Called exactly once: with the matching response and no error, or no response and an error.
    using Completion = std::function<void(const std::optional<VXLinkUpgradeResponse>& response,
                                          const std::optional<VXOrbusError>& error)>;

    std::uint8_t command = 0; // not used for a data-stream frame
    std::uint8_t dstFunction = 0;
    std::uint8_t dstAddress = 0;
    bool dataStreamFrame = false;
    QByteArray data; // empty when the submitter gave none
    Completion completion;

    bool isDataStreamFrame() const { return dataStreamFrame; }
};
