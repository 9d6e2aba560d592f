/*
 * Sends a device event to the udev monitors of the testbed in the binary form libudev reads, a
 * fixed header followed by KEY=value strings. sendUevent() builds the message once, with hashes of
 * the subsystem and device type that let a monitor's socket filter judge it without parsing the
 * properties, then sends the same datagram to the monitor sockets it finds. Delivery is best
 * effort: nothing is reported to the caller.
 */
#include "support/kernel/KernelUevents.h"

#include <QByteArray>
#include <QDir>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace kernel {

namespace {

constexpr std::uint32_t kMonitorMagic = 0xfeedcafe;

// libudev's header before the properties of a message from udev; the numbers in network byte order.
struct MonitorHeader {
    char prefix[8];
    std::uint32_t magic;
    std::uint32_t headerSize;
    std::uint32_t propertiesOffset;
    std::uint32_t propertiesLength;
    std::uint32_t subsystemHash;
    std::uint32_t deviceTypeHash;
    std::uint32_t tagBloomHigh;
    std::uint32_t tagBloomLow;
};

// MurmurHash2 with seed 0, the hash libudev's socket filters compare subsystem and device type by.
std::uint32_t murmurHash2(const QByteArray& text)
{
    // Whole four-byte words are mixed first, then the one to three bytes left. "usb" has no whole
    // word: the hash starts at its length 3, becomes 0x627376 once the three bytes are folded in,
    // and is then multiplied and finalised.
    constexpr std::uint32_t m = 0x5bd1e995;
    constexpr int r = 24;
    const auto* data = reinterpret_cast<const unsigned char*>(text.constData());
    auto length = static_cast<std::size_t>(text.size());
    std::uint32_t hash = static_cast<std::uint32_t>(length);
    while (length >= 4) {
        std::uint32_t k = 0;
        std::memcpy(&k, data, sizeof k);
        k *= m;
        k ^= k >> r;
        k *= m;
        hash *= m;
        hash ^= k;
        data += 4;
        length -= 4;
    }
    switch (length) {
        case 3:
            hash ^= static_cast<std::uint32_t>(data[2]) << 16;
            [[fallthrough]];
        case 2:
            hash ^= static_cast<std::uint32_t>(data[1]) << 8;
            [[fallthrough]];
        case 1:
            hash ^= data[0];
            hash *= m;
            break;
        default:
            break;
    }
    hash ^= hash >> 13;
    hash *= m;
    hash ^= hash >> 15;
    return hash;
}

} // namespace

void sendUevent(const QString& testbedRoot, const QList<QPair<QString, QString>>& properties)
{
    QByteArray body;
    QByteArray subsystem;
    QByteArray deviceType;
    for (const auto& [key, value] : properties) {
        body += key.toUtf8() + '=' + value.toUtf8() + '\0';
        if (key == QLatin1String("SUBSYSTEM")) {
            subsystem = value.toUtf8();
        } else if (key == QLatin1String("DEVTYPE")) {
            deviceType = value.toUtf8();
        }
    }
    MonitorHeader header{};
    // Eight bytes take in the terminating zero, which fills prefix exactly.
    std::memcpy(header.prefix, "libudev", 8);
    header.magic = htonl(kMonitorMagic);
    // The sizes and the offset stay in host byte order; just the magic and the hashes are
    // converted, as libudev expects them.
    header.headerSize = sizeof(MonitorHeader);
    header.propertiesOffset = sizeof(MonitorHeader);
    header.propertiesLength = static_cast<std::uint32_t>(body.size());
    header.subsystemHash = htonl(murmurHash2(subsystem));
    header.deviceTypeHash = deviceType.isEmpty() ? 0 : htonl(murmurHash2(deviceType));

    // One socket per monitor of the process, named event<fd> in the testbed's root.
    const QStringList listeners = QDir(testbedRoot).entryList({QStringLiteral("event*")}, QDir::System);
    for (const QString& name : listeners) {
        const QByteArray path = (testbedRoot + QLatin1Char('/') + name).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for a terminating zero, which the zeroed address supplies, so
        // one that fills sun_path is skipped.
        if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
            continue;
        }
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        // Non-blocking, so a monitor whose queue is full misses the event instead of stalling the
        // sender.
        const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0) {
            continue;
        }
        // Both parts leave as one datagram, so propertiesOffset, the header's size, points at the
        // body.
        iovec parts[2] = {{&header, sizeof header}, {body.data(), static_cast<std::size_t>(body.size())}};
        msghdr message{};
        message.msg_name = &address;
        message.msg_namelen = sizeof address;
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        // A monitor that was closed leaves its socket file behind: the send finds no one and is let go.
        (void)::sendmsg(socket, &message, 0);
        ::close(socket);
    }
}

} // namespace kernel
