// A reply of the account service's message list as the message centre turns it into rows: the
// envelope parsed, then the rows built in either environment, with and without the update entry.
#include "account/message/VXMessageList.h"
#include "cloud/account/VXBusiness.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QJsonArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::coreApplication();
    const QJsonDocument envelope = VXBusiness::handleResponseObject(fuzzsupport::toByteArray(data, size));
    const QJsonObject update = VXMessageList::updateEntry(QDateTime(QDate(2026, 3, 4), QTime(14, 5)));
    const VXMessageModel updateRow = VXMessageModel::fromEntry(update);
    const qsizetype listSize = envelope.object()
                                   .value(QLatin1String(VXMessageList::kBodyKey))
                                   .toObject()
                                   .value(QLatin1String(VXMessageList::kListKey))
                                   .toArray()
                                   .size();

    for (const bool testEnvironment : {false, true}) {
        for (const bool withUpdate : {false, true}) {
            const auto rows = VXMessageList::rowsForReply(envelope, testEnvironment,
                                                          withUpdate ? std::optional(update) : std::nullopt);
            if (!rows) {
                continue;
            }
            const qsizetype extra = withUpdate ? 1 : 0;
            if (testEnvironment) {
                FUZZ_REQUIRE(rows->size() == 2 + extra);
            } else {
                FUZZ_REQUIRE(rows->size() <= listSize + extra);
            }
            // The update entry, when there is one, is always the last row.
            if (withUpdate) {
                FUZZ_REQUIRE(!rows->isEmpty() && rows->last() == updateRow);
            }
        }
    }
    return 0;
}
