#include "account/message/VXMessageModel.h"

#include "foundation/strings/VXUtils.h"

#include <QJsonValue>

namespace {

QString textValue(const QJsonObject& entry, const char* key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        // A service that sends the kind or the time as a number still gets it shown.
        return QString::number(value.toDouble(), 'g', 17);
    }
    return QString();
}

} // namespace

VXMessageModel VXMessageModel::fromEntry(const QJsonObject& entry)
{
    VXMessageModel model;
    model.setTitleCn(textValue(entry, kTitleKey));
    model.setCreateTime(textValue(entry, kCreateTimeKey));
    model.setContentCn(textValue(entry, kContentKey));
    model.setMsgType(textValue(entry, kMsgTypeKey));
    return model;
}

void VXMessageModel::setMsgType(const QString& text)
{
    msgType_ = text;
    const int value = VXUtils::lenientInt(text);
    type_ = value > 0 ? static_cast<std::uint64_t>(value) : 0;
}
