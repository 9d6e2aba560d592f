#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>

// One message of the message centre, as the account service lists it: title, body, time and kind,
// all texts shown exactly as received.
//
// The kind comes as the text `msgType` ("1" a system message, "2" a product activity); setting it
// also sets its integer value `type`, read the lenient way (leading digits), so that a missing or
// non-numeric kind is 0 and shows as a system message.
//
// Threads: any (a plain value).
class VXMessageModel {
public:
    static inline constexpr char kTitleKey[] = "titleCn";
    static inline constexpr char kContentKey[] = "contentCn";
    static inline constexpr char kCreateTimeKey[] = "createTime";
    static inline constexpr char kMsgTypeKey[] = "msgType";

    enum Kind : std::uint64_t { SystemMessage = 1, ProductActivity = 2 };

    // A model from one entry of the service's list. A missing member gives an empty field; a
    // number gives its decimal text; any other kind of value (object, array, boolean, null) is
    // not a text and gives an empty field.
    static VXMessageModel fromEntry(const QJsonObject& entry);

    QString titleCn() const { return titleCn_; }
    void setTitleCn(const QString& text) { titleCn_ = text; }
    QString contentCn() const { return contentCn_; }
    void setContentCn(const QString& text) { contentCn_ = text; }
    QString createTime() const { return createTime_; }
    void setCreateTime(const QString& text) { createTime_ = text; }
    QString msgType() const { return msgType_; }
    void setMsgType(const QString& text);
    std::uint64_t type() const { return type_; }
    // Kept for the service's records; the message centre does not fill them.
    QString userId() const { return userId_; }
    void setUserId(const QString& text) { userId_ = text; }
    QString status() const { return status_; }
    void setStatus(const QString& text) { status_ = text; }

    friend bool operator==(const VXMessageModel&, const VXMessageModel&) = default;

private:
    QString titleCn_;
    QString contentCn_;
    QString createTime_;
    QString msgType_;
    std::uint64_t type_ = 0;
    QString userId_;
    QString status_;
};
