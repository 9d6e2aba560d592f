#pragma once

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

#include <cstdint>

class QIODevice;

// The body of one firmware download as it arrives: counted against its limit, hashed and written
// to `sink` chunk by chunk, so that nothing of it is held in memory and a server that never stops
// costs at most `limit` bytes of disk.
//
// The limit is the size the firmware's model announces, or VXFirmwareDownload's maximum for an
// image when it announces none. The first refusal (a length announced beyond the limit, a byte
// past it, a write the sink refuses) sticks: every later chunk is refused too, and error() says
// why. finish() then tells whether what came is the file expected (its MD5).
//
// Threads: one thread at a time (the caller's).
class FirmwareDownloadBody {
public:
    // `md5`: 32 lower-case hexadecimal digits; `announcedBytes`: the model's size, 0 when none
    // (then `limitBytes` alone bounds the body).
    FirmwareDownloadBody(QIODevice& sink, QString md5, std::int64_t limitBytes, std::int64_t announcedBytes);

    // The length the server announces for its body (its Content-Length), before the body; false
    // (and the reason in error()) when it is beyond the limit.
    bool expectLength(std::int64_t bytes);
    // The next piece of the body; false (and the reason in error()) once it is refused.
    bool add(QByteArrayView chunk);
    // After the last piece, before finish(): false (and the reason in error()) when the body is not
    // the length the server announced. A connection that closed early, or a request the network
    // layer sent again after part of the first answer had come, is then not taken for the file.
    bool endOfBody();
    // After the last piece: empty when the body is the file expected, else why it is not.
    QString finish();

    const QString& error() const { return error_; }
    std::int64_t receivedBytes() const { return receivedBytes_; }
    std::int64_t limitBytes() const { return limitBytes_; }

private:
    QString limitText() const;

    QIODevice& sink_;
    QString md5_;
    std::int64_t limitBytes_;
    std::int64_t announcedBytes_;
    std::int64_t receivedBytes_ = 0;
    std::int64_t serverBytes_ = -1; // the server's Content-Length, -1 when it announced none
    QCryptographicHash hash_{QCryptographicHash::Md5};
    QString error_;
};
