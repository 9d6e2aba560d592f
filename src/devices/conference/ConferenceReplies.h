#pragma once

#include <QByteArrayView>

#include <QString>

#include <cstdint>
#include <optional>

// What the conference camera pages read of a reply beside its decoded value (ConferenceCommands.h).
namespace conference {

// The write-error marker a reply may carry is read by the family's notice
// (conference::writeErrorNotice, ConferenceCommands.h), which a session hands out.

// The name a camera tells in its answer to the name request (group 11, command 18): byte 6 counts
// the UTF-8 bytes from byte 7. std::nullopt for another report, a count that reaches past the
// report, bytes that are not UTF-8 and an empty name: such a name is listed nowhere.
std::optional<QString> deviceNameOf(QByteArrayView report);

// A KJ1 Pro's access-point network name and password (bytes 8-16 and 17-24, UTF-8, cut at the
// first zero byte); std::nullopt when either does not decode or the report is short.
struct WifiCredentials {
    QString name;
    QString password;
};
std::optional<WifiCredentials> wifiCredentialsOf(QByteArrayView report);

// One camera of a KJ1 Pro's peer list or peer state report: the kind (byte 7, 1 a QLX camera), the
// state (byte 8) and the name (byte 9 counts it plus one, from byte 10). std::nullopt when the name
// reaches past the report, is empty or does not decode.
struct PeerEntry {
    std::uint8_t kind = 0;
    std::uint8_t state = 0;
    QString name;
};
std::optional<PeerEntry> peerEntryOf(QByteArrayView report);

// A linked camera's address (bytes 7-12 as twelve lower-case hexadecimal digits) and name (byte 13
// counts it plus one, from byte 14); std::nullopt as for a peer entry.
struct PeerAddress {
    QString address;
    QString name;
};
std::optional<PeerAddress> peerAddressOf(QByteArrayView report);

} // namespace conference
