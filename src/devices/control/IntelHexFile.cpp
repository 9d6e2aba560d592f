#include "devices/control/IntelHexFile.h"

#include "devices/report/ByteOrder.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::uint8_t kEndOfFile = 1;

bool fail(QString* errorString, const QString& message)
{
    if (errorString) *errorString = message;
    return false;
}

} // namespace

std::optional<IntelHexFile> IntelHexFile::read(const QString& path, QString* errorString)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        fail(errorString, QStringLiteral("no firmware file at %1").arg(path));
        return std::nullopt;
    }
    if (info.size() > kMaxFileBytes) {
        fail(errorString,
             QStringLiteral("firmware file of %1 bytes is larger than %2").arg(info.size()).arg(kMaxFileBytes));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(errorString, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray contents = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || contents.size() != info.size()) {
        fail(errorString, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return parse(contents, errorString);
}

std::optional<IntelHexFile> IntelHexFile::parse(const QByteArray& contents, QString* errorString)
{
    IntelHexFile hex;
    const QList<QByteArray> lines = contents.split('\n');
    hex.lineCount_ = static_cast<int>(lines.size());
    bool ended = false;
    for (int index = 0; index < lines.size(); ++index) {
        QByteArray line = lines[index];
        if (line.endsWith('\r')) line.chop(1);
        const QString where = QStringLiteral("line %1").arg(index + 1);
        if (line.isEmpty()) {
            // Blank lines may only follow the end-of-file record.
            if (!ended && index + 1 < lines.size()) {
                fail(errorString, where + QStringLiteral(": blank line before the end-of-file record"));
                return std::nullopt;
            }
            continue;
        }
        if (ended) {
            fail(errorString, where + QStringLiteral(": record after the end-of-file record"));
            return std::nullopt;
        }
        if (line[0] != ':') {
            fail(errorString, where + QStringLiteral(": no start code"));
            return std::nullopt;
        }
        const std::optional<QByteArray> bytes = report::bytesFromHexText(QString::fromLatin1(line.mid(1)));
        if (!bytes || bytes->size() < 5) {
            fail(errorString, where + QStringLiteral(": not a record of hexadecimal pairs"));
            return std::nullopt;
        }
        const auto length = static_cast<std::uint8_t>((*bytes)[0]);
        if (bytes->size() != 5 + length) {
            fail(errorString, where + QStringLiteral(": length %1 does not match the line").arg(length));
            return std::nullopt;
        }
        if (length > kMaxDataBytes) {
            fail(errorString, where + QStringLiteral(": %1 data bytes do not fit one report").arg(length));
            return std::nullopt;
        }
        std::uint8_t sum = 0;
        for (char c : *bytes) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
        if (sum != 0) {
            fail(errorString, where + QStringLiteral(": checksum does not match"));
            return std::nullopt;
        }
        Record record;
        record.lineIndex = index;
        record.length = length;
        record.address = report::readBe16(*bytes, 1).value_or(0);
        record.type = static_cast<std::uint8_t>((*bytes)[3]);
        record.data = bytes->mid(4, length);
        record.checksum = static_cast<std::uint8_t>(bytes->back());
        ended = record.type == kEndOfFile;
        hex.records_.push_back(record);
    }
    if (!ended) {
        fail(errorString, QStringLiteral("no end-of-file record"));
        return std::nullopt;
    }
    return hex;
}
