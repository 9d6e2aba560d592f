/*
 * Picks characters one at a time, at random, from an alphabet; the one-argument overload supplies
 * digits and both letter cases and leaves the drawing to the other.
 */
#include "widgets/extensions/VXStringTools.h"

#include <QRandomGenerator>

QString VXStringTools::randomStringWithLength(unsigned count)
{
    return randomStringWithLength(count,
                                  QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

QString VXStringTools::randomStringWithLength(unsigned count, const QString& characters)
{
    // An empty alphabet has no valid index for at() below, so it ends here along with a zero
    // count.
    if (count == 0 || characters.isEmpty()) {
        return QStringLiteral("");
    }
    QString result;
    result.reserve(static_cast<qsizetype>(count));
    // QRandomGenerator::system() reads the kernel's cryptographic source; bounded() draws without
    // modulo bias.
    QRandomGenerator* generator = QRandomGenerator::system();
    const auto size = static_cast<quint32>(characters.size());
    for (unsigned i = 0; i < count; ++i) {
        result.append(characters.at(static_cast<qsizetype>(generator->bounded(size))));
    }
    return result;
}
