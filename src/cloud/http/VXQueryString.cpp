#include "cloud/http/VXQueryString.h"

#include <QStringList>
#include <QUrl>

namespace {

QString escaped(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "/?"));
}

QString scalarText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return value.toString();
}

void appendPairs(const QString& key, const QVariant& value, QStringList& pairs)
{
    switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) { // QVariantMap iterates in key order
                appendPairs(QStringLiteral("%1[%2]").arg(key, it.key()), it.value(), pairs);
            }
            return;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            for (const QVariant& element : value.toList()) {
                appendPairs(key + QStringLiteral("[]"), element, pairs);
            }
            return;
        }
        default:
            break;
    }
    if (!value.isValid() || value.isNull()) {
        pairs << escaped(key);
        return;
    }
    pairs << escaped(key) + QLatin1Char('=') + escaped(scalarText(value));
}

} // namespace

QString VXQueryString::fromParameters(const QVariantMap& parameters)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        appendPairs(it.key(), it.value(), pairs);
    }
    return pairs.join(QLatin1Char('&'));
}

QString VXQueryString::pair(const QString& key, const QVariant& value)
{
    QStringList pairs;
    appendPairs(key, value, pairs);
    return pairs.join(QLatin1Char('&'));
}
