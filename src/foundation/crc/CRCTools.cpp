#include "foundation/crc/CRCTools.h"

#include "platform/core/PlatformLog.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::array<std::uint32_t, 256> buildCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1U) != 0 ? (value >> 1) ^ 0xEDB88320U : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::size_t kFileChunkBytes = 16384;

std::uint16_t crc16Register(std::uint16_t initial, const std::uint8_t* data, std::int32_t length)
{
    std::uint16_t crc = initial;
    for (std::int32_t i = 0; data != nullptr && i < length; ++i) {
        crc ^= static_cast<std::uint16_t>(InvertUint8(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000U) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x8005U)
                                       : static_cast<std::uint16_t>(crc << 1);
        }
    }
    return crc;
}

} // namespace

const std::array<std::uint32_t, 256> crc_tab32 = buildCrc32Table();

std::uint8_t InvertUint8(std::uint8_t value)
{
    std::uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((value & (1U << bit)) != 0) {
            result |= static_cast<std::uint8_t>(1U << (7 - bit));
        }
    }
    return result;
}

std::uint8_t ToInvertUint8(std::uint8_t value)
{
    return InvertUint8(value);
}

std::uint16_t ToInvertUint16(std::uint16_t value)
{
    std::uint16_t result = 0;
    for (int bit = 0; bit < 16; ++bit) {
        if ((value & (1U << bit)) != 0) {
            result |= static_cast<std::uint16_t>(1U << (15 - bit));
        }
    }
    return result;
}

std::uint16_t CRC16_USB(const std::uint8_t* data, std::int32_t length)
{
    // No register reversal before the final XOR: the firmware packets carry this value.
    return static_cast<std::uint16_t>(crc16Register(0xFFFF, data, length) ^ 0xFFFFU);
}

std::uint16_t CRC16_MAXIM(const std::uint8_t* data, std::int32_t length)
{
    return static_cast<std::uint16_t>(ToInvertUint16(crc16Register(0x0000, data, length)) ^ 0xFFFFU);
}

void init_crc32_tab()
{
    // The table is a compile-time constant; nothing to rebuild.
}

std::uint32_t get_crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length)
{
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) {
        crc = (crc >> 8) ^ crc_tab32[(crc ^ data[i]) & 0xFFU];
    }
    return ~crc;
}

std::uint16_t CRCTools::crc_check(const QByteArray& bytes)
{
    return CRC16_USB(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::int32_t>(bytes.size()));
}

std::uint16_t CRCTools::crc_verify(const QByteArray& bytes)
{
    return CRC16_MAXIM(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<std::int32_t>(bytes.size()));
}

int CRCTools::calc_img_crc(const QString& path, std::uint32_t* val)
{
    init_crc32_tab();
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            PLATFORM_LOG(
                platform::PlatformLogLevel::Error,
                QStringLiteral("CRC-32: cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        return -1;
    }
    std::uint32_t crc = 0;
    std::uint8_t buffer[kFileChunkBytes];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A failed read is not the end of the file: a truncated checksum would be sent as valid.
            const int error = errno;
            ::close(fd);
            PLATFORM_LOG(platform::PlatformLogLevel::Error,
                         QStringLiteral("CRC-32: read of %1 failed: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(error))));
            return -1;
        }
        crc = get_crc32(crc, buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (val != nullptr) {
        *val = crc;
    }
    return 0;
}

std::uint32_t CRCTools::crc32_file(const QString& path)
{
    std::uint32_t crc = 0;
    if (calc_img_crc(path, &crc) != 0) {
        return 0xFFFFFFFFU;
    }
    return crc;
}
