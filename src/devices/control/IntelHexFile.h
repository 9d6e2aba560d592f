#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// An Intel HEX firmware file, read and checked whole before anything is sent:
//   - every non-blank line is a record: a colon, then hexadecimal pairs (length LL, address,
//     type, LL data bytes, checksum), exactly as long as LL says, with a checksum that makes the
//     record's bytes sum to 0;
//   - the end-of-file record (type 1) is present and only blank lines follow it; a blank line
//     before it is an error (it would cut the firmware short);
//   - lines end in CR LF or LF, the last one with or without an end;
//   - LL fits one firmware report (at most 52 data bytes);
//   - the file is at most 4 MiB.
class IntelHexFile {
public:
    static constexpr std::int64_t kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDataBytes = 52;

    struct Record {
        int lineIndex = 0; // index of the line in the file, counted from 0
        std::uint8_t length = 0;
        std::uint16_t address = 0;
        std::uint8_t type = 0;
        QByteArray data;
        std::uint8_t checksum = 0;
    };

    // The records of the file, or std::nullopt (with errorString()) when it is missing,
    // unreadable, too large or malformed.
    static std::optional<IntelHexFile> read(const QString& path, QString* errorString = nullptr);
    static std::optional<IntelHexFile> parse(const QByteArray& contents, QString* errorString = nullptr);

    const std::vector<Record>& records() const { return records_; }
    // Lines of the file as the transfer counts them: every piece between line ends, including
    // the empty piece after a final line end.
    int lineCount() const { return lineCount_; }

private:
    std::vector<Record> records_;
    int lineCount_ = 0;
};
