/*
 * Checks one download against its size limits while hashing it and passing it on to the sink. The
 * calls go in order: the announced length if there is one, each chunk, the end of the body, then
 * the final verdict. They share one error text: once it is set, later steps refuse and the verdict
 * returns it unchanged.
 */
#include "firmware/download/FirmwareDownloadBody.h"

#include <QIODevice>

FirmwareDownloadBody::FirmwareDownloadBody(QIODevice& sink, QString md5, std::int64_t limitBytes,
                                           std::int64_t announcedBytes)
    : sink_(sink),
      md5_(std::move(md5)),
      limitBytes_(limitBytes < 0 ? 0 : limitBytes),
      announcedBytes_(announcedBytes > 0 ? announcedBytes : 0)
{
}

QString FirmwareDownloadBody::limitText() const
{
    if (announcedBytes_ > 0 && announcedBytes_ == limitBytes_) {
        return QStringLiteral("the announced size of %1 bytes").arg(limitBytes_);
    }
    return QStringLiteral("the limit of %1 bytes for a firmware image").arg(limitBytes_);
}

bool FirmwareDownloadBody::expectLength(std::int64_t bytes)
{
    if (!error_.isEmpty()) {
        return false;
    }
    // A length equal to the limit passes. A negative one passes too, and leaves the length
    // comparison in endOfBody() switched off.
    if (bytes > limitBytes_) {
        error_ = QStringLiteral("the server announces %1 bytes, more than %2").arg(bytes).arg(limitText());
        return false;
    }
    serverBytes_ = bytes;
    return true;
}

bool FirmwareDownloadBody::endOfBody()
{
    if (!error_.isEmpty()) {
        return false;
    }
    if (serverBytes_ >= 0 && receivedBytes_ != serverBytes_) {
        error_ = QStringLiteral("the server announced %1 bytes and %2 came").arg(serverBytes_).arg(receivedBytes_);
        return false;
    }
    return true;
}

bool FirmwareDownloadBody::add(QByteArrayView chunk)
{
    if (!error_.isEmpty()) {
        return false;
    }
    if (chunk.isEmpty()) {
        return true;
    }
    // The received count never exceeds the limit, so the difference cannot go negative. With a
    // limit of 100 and 90 received, 10 more bytes pass, while a chunk of 11 is refused whole and
    // nothing of it is written.
    if (chunk.size() > limitBytes_ - receivedBytes_) {
        error_ = QStringLiteral("the download went past %1").arg(limitText());
        return false;
    }
    receivedBytes_ += chunk.size();
    hash_.addData(chunk);
    if (sink_.write(chunk.data(), chunk.size()) != chunk.size()) {
        error_ = QStringLiteral("cannot write the download: %1").arg(sink_.errorString());
        return false;
    }
    return true;
}

QString FirmwareDownloadBody::finish()
{
    if (!error_.isEmpty()) {
        return error_;
    }
    const QString received = QString::fromLatin1(hash_.result().toHex());
    // The comparison is by text and toHex() gives lower case, so an upper-case expected MD5 would
    // never match.
    if (received != md5_) {
        error_ = QStringLiteral("MD5 of the downloaded file is %1, expected %2").arg(received, md5_);
        if (announcedBytes_ > 0 && receivedBytes_ != announcedBytes_) {
            error_ += QStringLiteral(" (%1 bytes received, %2 announced)").arg(receivedBytes_).arg(announcedBytes_);
        }
    }
    return error_;
}
