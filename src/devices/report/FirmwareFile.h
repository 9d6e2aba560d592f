#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

// Reads a firmware file piece by piece for the HID transfers, so that no transfer holds a whole
// image in memory, and tells the end of the file apart from a read error: a transfer that meets
// an unreadable sector fails instead of reporting a short file as complete.
//
// Threads: one reader belongs to one transfer on one thread.
class FirmwareFile {
public:
    // True when `path` names an existing regular file that could be opened for reading.
    bool open(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // Length in bytes of the opened file (0 when none is open).
    std::int64_t size() const;
    // The next piece of at most `maxBytes` bytes: empty at the end of the file, std::nullopt
    // when reading failed.
    std::optional<QByteArray> read(std::int64_t maxBytes);
    // Hands the pieces of at most `pieceBytes` bytes from here to the end of the file to
    // `onPiece(const QByteArray&)` in order, until the file ends or `onPiece` returns false.
    // False when a read failed; an empty file calls `onPiece` never and returns true.
    template <typename OnPiece>
    bool forEachPiece(std::int64_t pieceBytes, OnPiece&& onPiece);
    // Moves to `offset`; false when the file refuses (an offset past the end is allowed and
    // reads as the end of the file).
    bool seek(std::int64_t offset);
    QString errorString() const { return file_.errorString(); }
    void close() { file_.close(); }

    // Length of the file at `path`, 0 when there is none (what the end-of-upgrade reports send).
    static std::int64_t lengthOf(const QString& path);
    static bool exists(const QString& path);

private:
    QFile file_;
    std::int64_t size_ = 0;
};

template <typename OnPiece>
bool FirmwareFile::forEachPiece(std::int64_t pieceBytes, OnPiece&& onPiece)
{
    for (;;) {
        const std::optional<QByteArray> piece = read(pieceBytes);
        if (!piece) return false;
        if (piece->isEmpty() || !onPiece(*piece)) return true;
    }
}
