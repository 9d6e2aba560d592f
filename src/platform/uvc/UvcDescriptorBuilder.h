#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// Builds the class-specific descriptors of a video-control interface the way a camera reports
// them: the header, then the terminals and units in the order added. The header's wTotalLength
// is computed unless a test overrides it to model a broken camera.
class UvcDescriptorBuilder {
public:
    using Guid = std::array<std::uint8_t, 16>;

    explicit UvcDescriptorBuilder(std::uint16_t uvcVersion = 0x0110);

    // An input terminal of type camera (0x0201) with its bmControls bytes.
    UvcDescriptorBuilder& cameraTerminal(std::uint8_t terminalId, std::vector<std::uint8_t> controls);
    // An input terminal of another type (for example 0x0202 media transport).
    UvcDescriptorBuilder& inputTerminal(std::uint8_t terminalId, std::uint16_t terminalType);
    UvcDescriptorBuilder& processingUnit(std::uint8_t unitId, std::vector<std::uint8_t> controls,
                                         std::uint8_t sourceId = 1);
    UvcDescriptorBuilder& extensionUnit(std::uint8_t unitId, const Guid& guid, std::vector<std::uint8_t> sourceIds,
                                        std::vector<std::uint8_t> controls, std::uint8_t numControls = 0);
    UvcDescriptorBuilder& outputTerminal(std::uint8_t terminalId, std::uint8_t sourceId);
    // Raw bytes appended as they are (malformed descriptors).
    UvcDescriptorBuilder& raw(const QByteArray& bytes);
    // Replaces the computed wTotalLength of the header.
    UvcDescriptorBuilder& totalLengthOverride(std::uint16_t totalLength);

    QByteArray build() const;

    // The GUID of the firmware-command extension unit, in descriptor byte order.
    static Guid extensionCommandGuid();

private:
    std::uint16_t uvcVersion_;
    QByteArray body_;
    bool overrideTotal_ = false;
    std::uint16_t totalLength_ = 0;
};

} // namespace platform
