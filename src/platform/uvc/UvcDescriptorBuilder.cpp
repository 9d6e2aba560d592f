/*
 * Assembles a video-control descriptor block byte by byte. Each terminal or unit method fills a
 * payload, has descriptor() put the three-byte prefix before it and appends the result to one
 * shared body, so the order of calls is the order of the bytes. build() sets the header in front
 * of that body without changing the builder, so more units can be added and build() called again.
 * Ids and source ids are written as given, which lets a caller describe any topology.
 */
#include "platform/uvc/UvcDescriptorBuilder.h"

#include "platform/uvc/UvcTransport.h"

namespace platform {

namespace {

// Low byte first, as USB descriptors require: 0x0201 goes out as 01 02.
void appendLe16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

// The length byte counts itself, the type and the subtype as well as the payload: the six payload
// bytes of an output terminal give 9. It is a single byte, so a payload must not exceed 252 bytes.
QByteArray descriptor(std::uint8_t subtype, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(3 + payload.size()));
    bytes.append(static_cast<char>(0x24));
    bytes.append(static_cast<char>(subtype));
    bytes.append(payload);
    return bytes;
}

} // namespace

UvcDescriptorBuilder::UvcDescriptorBuilder(std::uint16_t uvcVersion) : uvcVersion_(uvcVersion) {}

UvcDescriptorBuilder& UvcDescriptorBuilder::cameraTerminal(std::uint8_t terminalId, std::vector<std::uint8_t> controls)
{
    QByteArray payload;
    payload.append(static_cast<char>(terminalId));
    appendLe16(payload, 0x0201);
    payload.append('\0');   // bAssocTerminal
    payload.append('\0');   // iTerminal
    appendLe16(payload, 0); // wObjectiveFocalLengthMin
    appendLe16(payload, 0); // wObjectiveFocalLengthMax
    appendLe16(payload, 0); // wOcularFocalLength
    // The size byte tells a reader where the control bitmap ends. With three control bytes the
    // payload is 15 bytes and the whole descriptor 18.
    payload.append(static_cast<char>(controls.size()));
    for (std::uint8_t byte : controls) {
        payload.append(static_cast<char>(byte));
    }
    body_.append(descriptor(0x02, payload));
    return *this;
}

// Writes the short form of an input terminal, 8 bytes in all, without the focal lengths and
// control bitmap that cameraTerminal() adds. The two zero bytes are the associated terminal and
// the string index.
UvcDescriptorBuilder& UvcDescriptorBuilder::inputTerminal(std::uint8_t terminalId, std::uint16_t terminalType)
{
    QByteArray payload;
    payload.append(static_cast<char>(terminalId));
    appendLe16(payload, terminalType);
    payload.append('\0');
    payload.append('\0');
    body_.append(descriptor(0x02, payload));
    return *this;
}

UvcDescriptorBuilder& UvcDescriptorBuilder::processingUnit(std::uint8_t unitId, std::vector<std::uint8_t> controls,
                                                           std::uint8_t sourceId)
{
    QByteArray payload;
    payload.append(static_cast<char>(unitId));
    payload.append(static_cast<char>(sourceId));
    appendLe16(payload, 0); // wMaxMultiplier
    payload.append(static_cast<char>(controls.size()));
    for (std::uint8_t byte : controls) {
        payload.append(static_cast<char>(byte));
    }
    payload.append('\0'); // iProcessing
    body_.append(descriptor(0x05, payload));
    return *this;
}

UvcDescriptorBuilder& UvcDescriptorBuilder::extensionUnit(std::uint8_t unitId, const Guid& guid,
                                                          std::vector<std::uint8_t> sourceIds,
                                                          std::vector<std::uint8_t> controls, std::uint8_t numControls)
{
    QByteArray payload;
    payload.append(static_cast<char>(unitId));
    for (std::uint8_t byte : guid) {
        payload.append(static_cast<char>(byte));
    }
    // The number of controls is taken from the caller and not counted from the bitmap bytes, so
    // the two have to be kept in step by hand.
    payload.append(static_cast<char>(numControls));
    payload.append(static_cast<char>(sourceIds.size()));
    for (std::uint8_t id : sourceIds) {
        payload.append(static_cast<char>(id));
    }
    payload.append(static_cast<char>(controls.size()));
    for (std::uint8_t byte : controls) {
        payload.append(static_cast<char>(byte));
    }
    payload.append('\0'); // iExtension
    body_.append(descriptor(0x06, payload));
    return *this;
}

UvcDescriptorBuilder& UvcDescriptorBuilder::outputTerminal(std::uint8_t terminalId, std::uint8_t sourceId)
{
    QByteArray payload;
    payload.append(static_cast<char>(terminalId));
    appendLe16(payload, 0x0101); // streaming
    payload.append('\0');
    payload.append(static_cast<char>(sourceId));
    payload.append('\0');
    body_.append(descriptor(0x03, payload));
    return *this;
}

// No prefix is added here, so the bytes must bring their own length, type and subtype if they are
// to parse. They still count towards the computed total length.
UvcDescriptorBuilder& UvcDescriptorBuilder::raw(const QByteArray& bytes)
{
    body_.append(bytes);
    return *this;
}

// Changes only the number reported in the header; build() still returns every byte of the body.
UvcDescriptorBuilder& UvcDescriptorBuilder::totalLengthOverride(std::uint16_t totalLength)
{
    overrideTotal_ = true;
    totalLength_ = totalLength;
    return *this;
}

QByteArray UvcDescriptorBuilder::build() const
{
    constexpr int kHeaderLength = 13; // header with one streaming interface
    QByteArray header;
    header.append(static_cast<char>(kHeaderLength));
    header.append(static_cast<char>(0x24));
    header.append(static_cast<char>(0x01));
    appendLe16(header, uvcVersion_);
    // The total covers the header and all that follows: an 18-byte camera terminal and a 9-byte
    // output terminal give 13 + 18 + 9 = 40. The field has 16 bits, so the body may hold at most
    // 65522 bytes for the sum to fit.
    const auto total = overrideTotal_ ? totalLength_ : static_cast<std::uint16_t>(kHeaderLength + body_.size());
    appendLe16(header, total);
    // The explicit size is needed because the first byte is zero and would otherwise end the
    // string at once. Read low byte first, the four bytes are 0x02DC6C00, which is 48000000.
    header.append(QByteArray("\x00\x6c\xdc\x02", 4)); // dwClockFrequency 48 MHz
    header.append(static_cast<char>(1));              // bInCollection
    header.append(static_cast<char>(1));              // baInterfaceNr(1)
    return header + body_;
}

UvcDescriptorBuilder::Guid UvcDescriptorBuilder::extensionCommandGuid()
{
    return uvcdescriptor::kExtensionCommandGuid;
}

} // namespace platform
