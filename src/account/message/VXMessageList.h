#pragma once

#include "account/message/VXMessageModel.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <optional>

// How one answered message-list request becomes the rows of the message centre.
//
// On reply code 200 the rows are the reply's "body"."vXUserMessageList" in the reply's order
// (elements that are not objects are skipped: they are no message), or, while the environment
// switch selects the test servers, the two fixed test entries in their place. The local entry
// announcing a newer Kestrova, when there is one, always comes last. A reply with any other code,
// without a head, or that is not JSON at all leaves the list as it is.
//
// Threads: any (pure functions; the update entry's texts are looked up in the current language).
class VXMessageList {
public:
    static constexpr int kSuccessCode = 200;
    static inline constexpr char kBodyKey[] = "body";
    static inline constexpr char kListKey[] = "vXUserMessageList";
    // A 24-hour clock: the update entry's time reads like the service's own times.
    static inline constexpr char kCreateTimeFormat[] = "yyyy-MM-dd HH:mm";
    static inline constexpr char kUpdateTitleKey[] = "AppVersionIntroductionTitle";
    static inline constexpr char kUpdateContentKey[] = "AppVersionIntroduction";
    static inline constexpr char kSystemMessageType[] = "1";

    // The local entry announcing a newer Kestrova, dated `localTime`.
    static QJsonObject updateEntry(const QDateTime& localTime);
    // The fixed entries the test environment lists instead of the reply's messages.
    static QList<QJsonObject> testEntries();

    // The rows for `envelope`; nullopt when the list must stay as it is.
    static std::optional<QList<VXMessageModel>> rowsForReply(const QJsonDocument& envelope, bool testEnvironment,
                                                             const std::optional<QJsonObject>& updateEntry);
};
