/*
 * Takes the cheap checks first: existence and size from the file's metadata, then its head, then a
 * hash over the whole content. The first check that fails returns at once with a message that
 * starts with the bare file name.
 */
#include "devices/update/ImageCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace firmware {

StepResult checkImage(const QString& path, const ImageRequirements& requirements)
{
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return StepResult::failed(QStringLiteral("%1: there is no such firmware file").arg(name));
    const std::int64_t size = info.size();
    if (size < requirements.minBytes)
        return StepResult::failed(
            QStringLiteral("%1: %2 bytes, at least %3 expected").arg(name).arg(size).arg(requirements.minBytes));
    // Both bounds are inclusive: with maxBytes 1024 a file of 1024 bytes passes and one of 1025
    // fails.
    if (requirements.maxBytes > 0 && size > requirements.maxBytes)
        return StepResult::failed(
            QStringLiteral("%1: %2 bytes, at most %3 fit the device").arg(name).arg(size).arg(requirements.maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StepResult::failed(QStringLiteral("%1: cannot be read: %2").arg(name, file.errorString()));
    if (requirements.forThisModel) {
        const QByteArray head = file.read(requirements.headBytes);
        // A file shorter than headBytes is refused as another model's, so forThisModel only gets a
        // full head.
        if (head.size() < requirements.headBytes || !requirements.forThisModel(head))
            return StepResult::failed(QStringLiteral("%1: made for another model").arg(name));
        // addData() hashes from the current position, so without this rewind the digest would miss
        // the head.
        file.seek(0);
    }
    if (!requirements.md5.isEmpty()) {
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (!hash.addData(&file))
            return StepResult::failed(QStringLiteral("%1: cannot be read: %2").arg(name, file.errorString()));
        const QString digest = QString::fromLatin1(hash.result().toHex());
        if (digest.compare(requirements.md5, Qt::CaseInsensitive) != 0)
            return StepResult::failed(QStringLiteral("%1: MD5 %2 differs from the expected %3")
                                          .arg(name, digest, requirements.md5.toLower()));
    }
    return StepResult::done();
}

} // namespace firmware
