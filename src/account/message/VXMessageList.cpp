#include "account/message/VXMessageList.h"

#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"

#include <QJsonArray>

namespace {

QJsonObject entry(const QString& title, const QString& createTime, const QString& content, const QString& msgType)
{
    return QJsonObject{{QLatin1String(VXMessageModel::kTitleKey), title},
                       {QLatin1String(VXMessageModel::kCreateTimeKey), createTime},
                       {QLatin1String(VXMessageModel::kContentKey), content},
                       {QLatin1String(VXMessageModel::kMsgTypeKey), msgType}};
}

} // namespace

QJsonObject VXMessageList::updateEntry(const QDateTime& localTime)
{
    return entry(VXLocalized(kUpdateTitleKey), localTime.toString(QLatin1String(kCreateTimeFormat)),
                 VXLocalized(kUpdateContentKey), QLatin1String(kSystemMessageType));
}

QList<QJsonObject> VXMessageList::testEntries()
{
    // Testers recognise these texts: they must never reach a user, and say so.
    return {entry(QStringLiteral("Title-Test1"), QStringLiteral("2033-11-03 16:33"),
                  QStringLiteral("This is a \ntest message. If you can see it, it indicates that there is something "
                                 "wrong with the program.Please upgrade the program or download the latest program "
                                 "from the official website."),
                  QStringLiteral("1")),
            entry(QStringLiteral("Title-Test2"), QStringLiteral("2033-10-03 13:33"),
                  QStringLiteral("This is a test message. If you can see it, it indicates that there is something "
                                 "wrong with the program.I'm very sorry that there is something wrong with the "
                                 "program."),
                  QStringLiteral("2"))};
}

std::optional<QList<VXMessageModel>> VXMessageList::rowsForReply(const QJsonDocument& envelope, bool testEnvironment,
                                                                 const std::optional<QJsonObject>& updateEntry)
{
    if (!envelope.isObject() || VXError::getErrorCode(envelope.object()) != kSuccessCode) {
        return std::nullopt;
    }
    QList<QJsonObject> entries;
    if (testEnvironment) {
        entries = testEntries();
    } else {
        const QJsonArray list =
            envelope.object().value(QLatin1String(kBodyKey)).toObject().value(QLatin1String(kListKey)).toArray();
        for (const QJsonValue& element : list) {
            if (element.isObject()) {
                entries.append(element.toObject());
            }
        }
    }
    if (updateEntry) {
        entries.append(*updateEntry);
    }
    QList<VXMessageModel> rows;
    rows.reserve(entries.size());
    for (const QJsonObject& element : std::as_const(entries)) {
        rows.append(VXMessageModel::fromEntry(element));
    }
    return rows;
}
