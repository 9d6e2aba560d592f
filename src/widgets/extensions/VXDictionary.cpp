/*
 * Writes dictionaries as one-line JSON and reads single values out of them as text. Writing first
 * checks the whole tree of values, so that a dictionary is converted completely or not at all.
 */
#include "widgets/extensions/VXDictionary.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {
// QJsonValue::fromVariant quietly turns what JSON cannot hold into null; refuse it instead.
bool representable(const QVariant& value)
{
    // Null is a value JSON has, so it passes, at the top or nested.
    if (!value.isValid() || value.isNull()) {
        return true;
    }
    switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            // Recurses into each value, so one unsuitable entry at any depth refuses the whole
            // dictionary; an empty map passes.
            return std::all_of(map.cbegin(), map.cend(), representable);
        }
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            return std::all_of(list.cbegin(), list.cend(), representable);
        }
        case QMetaType::QStringList:
        case QMetaType::QString:
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Nullptr:
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            // JSON has no notation for NaN or the infinities.
            return std::isfinite(value.toDouble());
        default:
            return false;
    }
}
} // namespace

QString VXDictionary::convertToJSONData(const QVariantMap& dictionary)
{
    if (!representable(QVariant(dictionary))) {
        return {};
    }
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Indented);
    if (json.isEmpty()) {
        return {};
    }
    QString text = QString::fromUtf8(json).trimmed();
    // Only layout is lost: a line break inside a string value is already escaped as a backslash
    // and an n. An empty dictionary ends as "{}".
    text.remove(QLatin1Char('\n'));
    return text;
}

QString VXDictionary::stringForKey(const QVariantMap& dictionary, const QString& key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd() || !it->isValid() || it->isNull()) {
        return QStringLiteral("");
    }
    // QVariant::toString() has no text for maps and lists, so these come back as compact JSON.
    if (it->typeId() == QMetaType::QVariantMap || it->typeId() == QMetaType::QVariantList) {
        return QString::fromUtf8(QJsonDocument::fromVariant(*it).toJson(QJsonDocument::Compact));
    }
    return it->toString();
}
