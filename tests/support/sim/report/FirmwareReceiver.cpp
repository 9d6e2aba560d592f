/*
 * Checks a stream of firmware packets against a configurable field layout and gathers the file
 * bytes of those that pass. accept() tests field presence, sequence number, length and CRC in that
 * order, and the first failure logs a line and drops the payload. One mutex guards the layout and
 * the collected results, and readers get copies, so a test can look on while packets arrive.
 * reset() clears the results but keeps the layout.
 */
#include "support/sim/report/FirmwareReceiver.h"

#include "devices/report/ByteOrder.h"

namespace sim {

void FirmwareReceiver::setLayout(FirmwareLayout layout)
{
    std::lock_guard lock(mutex_);
    layout_ = layout;
}

void FirmwareReceiver::reset()
{
    std::lock_guard lock(mutex_);
    bytes_.clear();
    sequences_.clear();
    lengths_.clear();
    errors_.clear();
}

bool FirmwareReceiver::accept(const QByteArray& packet)
{
    std::lock_guard lock(mutex_);
    const auto sequence = report::readBe32(packet, layout_.sequenceOffset);
    const auto lengthField = report::readBe16(packet, layout_.lengthOffset);
    const int packetNumber = static_cast<int>(sequences_.size());
    // Returns before anything is recorded, so such a packet does not count and the next one is
    // still expected to carry the same number.
    if (!sequence || !lengthField) {
        errors_ << QStringLiteral("packet %1: too short").arg(packetNumber);
        return false;
    }
    const std::uint32_t expected = static_cast<std::uint32_t>(sequences_.size());
    // Recorded before the check, so a packet with a wrong number still moves the count on: after 0
    // and 5 the next expected number is 2.
    sequences_.push_back(*sequence);
    const int length = static_cast<int>(*lengthField) - layout_.lengthAdjust;
    lengths_.push_back(length);
    if (*sequence != expected) {
        errors_ << QStringLiteral("packet %1: sequence %2, expected %3").arg(packetNumber).arg(*sequence).arg(expected);
        return false;
    }
    // The data must end inside the packet and, when there is a CRC, before it: with dataOffset 9
    // and crcCoveredBytes 126, a length of 117 fits and 118 does not.
    if (length < 0 || layout_.dataOffset + length > packet.size() ||
        (layout_.crcCoveredBytes >= 0 && layout_.dataOffset + length > layout_.crcCoveredBytes)) {
        errors_ << QStringLiteral("packet %1: length %2 does not fit").arg(packetNumber).arg(length);
        return false;
    }
    if (layout_.crcCoveredBytes >= 0) {
        const auto carried = report::readBe16(packet, layout_.crcCoveredBytes);
        const std::uint16_t computed =
            report::crc16(QByteArrayView(packet).first(layout_.crcCoveredBytes), layout_.crcKind);
        // A packet that ends before its CRC is refused too, and the message then shows 0000 as the
        // carried value.
        if (!carried || *carried != computed) {
            errors_ << QStringLiteral("packet %1: CRC %2, expected %3")
                           .arg(packetNumber)
                           .arg(carried.value_or(0), 4, 16, QLatin1Char('0'))
                           .arg(computed, 4, 16, QLatin1Char('0'));
            return false;
        }
    }
    bytes_.append(packet.mid(layout_.dataOffset, length));
    return true;
}

QByteArray FirmwareReceiver::bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

int FirmwareReceiver::packets() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(sequences_.size());
}

std::vector<std::uint32_t> FirmwareReceiver::sequences() const
{
    std::lock_guard lock(mutex_);
    return sequences_;
}

std::vector<int> FirmwareReceiver::lengths() const
{
    std::lock_guard lock(mutex_);
    return lengths_;
}

QStringList FirmwareReceiver::errors() const
{
    std::lock_guard lock(mutex_);
    return errors_;
}

} // namespace sim
