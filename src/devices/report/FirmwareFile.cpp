#include "devices/report/FirmwareFile.h"

#include <QFileInfo>

bool FirmwareFile::open(const QString& path)
{
    file_.close();
    size_ = 0;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) return false;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    size_ = file_.size();
    return true;
}

std::int64_t FirmwareFile::size() const
{
    return file_.isOpen() ? size_ : 0;
}

std::optional<QByteArray> FirmwareFile::read(std::int64_t maxBytes)
{
    if (!file_.isOpen() || maxBytes < 0) return std::nullopt;
    QByteArray piece(static_cast<qsizetype>(maxBytes), '\0');
    qint64 total = 0;
    // A single read may return fewer bytes than asked before the end; keep reading until the
    // piece is full or the file ends, so every packet but the last is full.
    while (total < maxBytes) {
        const qint64 got = file_.read(piece.data() + total, maxBytes - total);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        total += got;
    }
    piece.truncate(static_cast<qsizetype>(total));
    return piece;
}

bool FirmwareFile::seek(std::int64_t offset)
{
    if (!file_.isOpen() || offset < 0) return false;
    if (offset >= size_) return file_.seek(size_);
    return file_.seek(offset);
}

std::int64_t FirmwareFile::lengthOf(const QString& path)
{
    const QFileInfo info(path);
    return path.isEmpty() || !info.isFile() ? 0 : info.size();
}

bool FirmwareFile::exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}
