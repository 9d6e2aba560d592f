// A message from one entry of the service's list, and the rows one answered list request becomes.
#include "account/message/VXMessageList.h"
#include "account/message/VXMessageModel.h"

#include "support/Sandbox.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Pass Undefined to leave the list out of the body altogether, which is a different case from a
// list that is present but of the wrong type. The code is written as a number.
QJsonDocument reply(int code, const QJsonValue& list)
{
    QJsonObject body;
    if (!list.isUndefined()) {
        body.insert(QStringLiteral("vXUserMessageList"), list);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("head"), QJsonObject{{QStringLiteral("code"), code}}},
                                     {QStringLiteral("body"), body}});
}

// The body text is derived from the title, so rows can be told apart by title alone.
QJsonObject message(const QString& title, const QString& type)
{
    return QJsonObject{{QStringLiteral("titleCn"), title},
                       {QStringLiteral("contentCn"), title + QStringLiteral(" body")},
                       {QStringLiteral("createTime"), QStringLiteral("2026-02-01 09:30")},
                       {QStringLiteral("msgType"), type}};
}

QStringList titles(const QList<VXMessageModel>& rows)
{
    QStringList list;
    for (const VXMessageModel& row : rows) {
        list.append(row.titleCn());
    }
    return list;
}

TEST(VXMessageModel, KindFromTheMessageTypeText)
{
    struct Case {
        const char* name;
        QJsonValue msgType;
        QString text;
        std::uint64_t type;
    };
    // The text is kept exactly as sent, while the integer is read leniently: leading blanks are
    // skipped and reading stops at the first character that is no digit, so " 2nd" gives 2. A
    // minus sign gives 0 and not a huge unsigned value. A JSON number becomes its text; an object
    // gives no text and kind 0.
    const Case cases[] = {
        {"system", QStringLiteral("1"), QStringLiteral("1"), 1},
        {"product activity", QStringLiteral("2"), QStringLiteral("2"), 2},
        {"other kind", QStringLiteral("7"), QStringLiteral("7"), 7},
        {"missing", QJsonValue::Undefined, QString(), 0},
        {"not a number", QStringLiteral("news"), QStringLiteral("news"), 0},
        {"leading digits", QStringLiteral(" 2nd"), QStringLiteral(" 2nd"), 2},
        {"negative", QStringLiteral("-2"), QStringLiteral("-2"), 0},
        {"sent as a number", 2, QStringLiteral("2"), 2},
        {"not a text", QJsonObject{}, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject entry{{QStringLiteral("titleCn"), QStringLiteral("T")}};
        // Leaves the key out entirely for the missing case, so that it is not merely empty.
        if (!c.msgType.isUndefined()) {
            entry.insert(QStringLiteral("msgType"), c.msgType);
        }
        const VXMessageModel model = VXMessageModel::fromEntry(entry);
        EXPECT_EQ(model.msgType(), c.text);
        EXPECT_EQ(model.type(), c.type);
    }

    VXMessageModel model;
    // The first value sets the kind to 2, so the 0 checked at the end cannot be just the initial
    // value.
    model.setMsgType(QStringLiteral("2"));
    model.setMsgType(QStringLiteral("x"));
    EXPECT_EQ(model.type(), 0u) << "setting the text sets the integer anew";
}

TEST(VXMessageModel, MissingOrUnusableMembersGiveEmptyFields)
{
    // A null title, an array as content and an absent time and type all end as empty texts. User
    // id and status, which the entry does not carry either, are checked for being null, which is
    // stricter than empty.
    const VXMessageModel model = VXMessageModel::fromEntry(
        QJsonObject{{QStringLiteral("titleCn"), QJsonValue::Null}, {QStringLiteral("contentCn"), QJsonArray{1}}});
    EXPECT_TRUE(model.titleCn().isEmpty());
    EXPECT_TRUE(model.contentCn().isEmpty());
    EXPECT_TRUE(model.createTime().isEmpty());
    EXPECT_TRUE(model.msgType().isEmpty());
    EXPECT_TRUE(model.userId().isNull());
    EXPECT_TRUE(model.status().isNull());
}

class VXMessageListTest : public ::testing::Test {
protected:
    // Declared first so that the sandbox is in place before the update entry below is built.
    testsupport::Sandbox sandbox;
    const QJsonObject update = VXMessageList::updateEntry(QDateTime(QDate(2026, 3, 4), QTime(14, 5)));
};

TEST_F(VXMessageListTest, UpdateEntryIsASystemMessageOnA24HourClock)
{
    const VXMessageModel model = VXMessageModel::fromEntry(update);
    EXPECT_EQ(model.createTime(), "2026-03-04 14:05");
    EXPECT_EQ(model.titleCn(), "A new version of Kestrova is available");
    EXPECT_FALSE(model.contentCn().isEmpty());
    EXPECT_EQ(model.msgType(), "1");
}

TEST_F(VXMessageListTest, RowsForAReply)
{
    const QJsonArray three{message("first", "1"), message("second", "2"), message("third", "1")};
    struct Case {
        const char* name;
        QJsonDocument envelope;
        bool testEnvironment;
        bool withUpdate;
        // No value means that the reply says nothing about the rows and the caller keeps what it
        // has; an empty list means that there are now no rows.
        std::optional<QStringList> titles;
    };
    // Read from the entry itself, so the table does not repeat the wording.
    const QString updateTitle = update.value(QStringLiteral("titleCn")).toString();
    // The head's code decides first: 2024 gives no rows even though a list and an update entry are
    // at hand, and a missing head or a top-level array does the same. The text "200" is accepted
    // like the number. Within the list, elements that are not objects are skipped, so 1 and []
    // vanish and only the message stays. The test environment swaps the service's rows for its
    // own, still followed by the update entry.
    const Case cases[] = {
        {"the reply's order", reply(200, three), false, false, QStringList{"first", "second", "third"}},
        {"update entry last", reply(200, three), false, true, QStringList{"first", "second", "third", updateTitle}},
        {"empty list", reply(200, QJsonArray{}), false, false, QStringList{}},
        {"only the update entry", reply(200, QJsonArray{}), false, true, QStringList{updateTitle}},
        {"no list in the body", reply(200, QJsonValue::Undefined), false, false, QStringList{}},
        {"list not an array", reply(200, QStringLiteral("none")), false, false, QStringList{}},
        {"elements that are no message", reply(200, QJsonArray{1, message("only", "2"), QJsonArray{}}), false, false,
         QStringList{"only"}},
        {"test environment", reply(200, three), true, false, QStringList{"Title-Test1", "Title-Test2"}},
        {"test environment with update", reply(200, three), true, true,
         QStringList{"Title-Test1", "Title-Test2", updateTitle}},
        {"signed out", reply(2024, three), false, true, std::nullopt},
        {"code as text", QJsonDocument::fromJson(R"({"head":{"code":"200"},"body":{}})"), false, false, QStringList{}},
        {"no head", QJsonDocument(QJsonObject{{QStringLiteral("body"), QJsonObject{}}}), false, true, std::nullopt},
        {"not JSON", QJsonDocument(), false, true, std::nullopt},
        {"top-level array", QJsonDocument(QJsonArray{three}), false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = VXMessageList::rowsForReply(c.envelope, c.testEnvironment,
                                                      c.withUpdate ? std::optional(update) : std::nullopt);
        // Has to stop the test on a mismatch, because the comparison below dereferences the
        // expected titles.
        ASSERT_EQ(rows.has_value(), c.titles.has_value());
        if (rows) {
            EXPECT_EQ(titles(*rows), *c.titles);
        }
    }
}

TEST_F(VXMessageListTest, TestEntriesAreFixed)
{
    // The reply's list is empty, so both rows must come from the test environment itself.
    const auto rows = VXMessageList::rowsForReply(reply(200, QJsonArray{}), true, std::nullopt);
    // Guards the access to rows 0 and 1 in the checks that follow.
    ASSERT_TRUE(rows && rows->size() == 2);
    EXPECT_EQ(rows->at(0).createTime(), "2033-11-03 16:33");
    EXPECT_TRUE(rows->at(0).contentCn().startsWith("This is a \ntest message. If you can see it"));
    EXPECT_EQ(rows->at(0).type(), 1u);
    EXPECT_EQ(rows->at(1).createTime(), "2033-10-03 13:33");
    EXPECT_TRUE(rows->at(1).contentCn().endsWith("I'm very sorry that there is something wrong with the program."));
    EXPECT_EQ(rows->at(1).type(), 2u);
}

} // namespace
