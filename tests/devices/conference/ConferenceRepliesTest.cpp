// What the conference camera pages read of a reply besides its value: the write-error notice
// (the marker in byte 7 and the command 11 after which a failed write leads to a re-read, with
// the setting the reply answers), names, peers and credentials.
#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/ConferenceReplies.h"

#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using sim::frame;

TEST(ConferenceReplies, TheMarkerAndTheRereadPointAreReadFromTheirBytesOnly)
{
    using devices::ReplyKind;
    struct Case {
        const char* what;
        QByteArray report;
        bool marker;
        bool rereadPoint;
        std::optional<conference::Setting> setting = std::nullopt;
        ReplyKind kind = ReplyKind::Value;
    };
    const Case cases[] = {
        {"a failed set", frame({7, 6, 2, 0, 0, 1, 1, 0x40}), true, false, conference::Brightness,
         ReplyKind::Acknowledgement},
        {"a done set", frame({7, 6, 2, 0, 0, 1, 1, 0x20}), false, false},
        {"a value whose high byte is 0x40", frame({7, 6, 1, 0, 0, 8, 8, 0x40, 0x10}), true, false,
         conference::Brightness},
        {"the white-balance reply", frame({7, 6, 11, 0, 0, 8, 8, 0x13, 0x88}), false, true, conference::Whitebalance},
        {"command 11 of another group", frame({7, 3, 11, 0, 0, 1, 1, 0}), false, true, conference::UpgradeId},
        {"both in one report", frame({7, 6, 11, 0, 0, 8, 8, 0x40, 0}), true, true, conference::Whitebalance},
        {"a list entry carrying the marker", frame({7, 12, 16, 0, 0, 3, 3, 0x40}), true, false, conference::DeviceList},
        {"a reply no row answers", frame({7, 9, 99, 0, 0, 1, 1, 0x40}), true, false},
        {"command 11 no row answers", frame({7, 9, 11}), false, true},
        {"a report that ends before byte 7", QByteArray::fromHex("07060b00000101"), false, true,
         conference::Whitebalance},
        {"a report that ends before byte 2", QByteArray::fromHex("0706"), false, false},
        {"nothing", QByteArray(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<conference::WriteErrorNotice> notice = conference::writeErrorNotice(c.report);
        ASSERT_EQ(notice.has_value(), c.marker || c.rereadPoint);
        if (!notice) continue;
        EXPECT_EQ(notice->writeError, c.marker);
        EXPECT_EQ(notice->endsWait, c.rereadPoint);
        EXPECT_EQ(notice->setting, c.setting);
        if (c.setting) {
            EXPECT_EQ(notice->kind, c.kind);
        }
    }
}

TEST(ConferenceReplies, ANameIsReadOnlyWhereItFitsAndDecodes)
{
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<QString> name;
    };
    const QByteArray full = frame({7, 11, 18, 0, 0, 0, 25}).left(7) + QByteArray(25, 'Q');
    const Case cases[] = {
        {"a name", frame({7, 11, 18, 0, 0, 0, 6, 'Q', 'L', 'X', '-', '0', '1'}), QStringLiteral("QLX-01")},
        {"a name that fills the report", full, QString(25, QLatin1Char('Q'))},
        {"one byte past the report", frame({7, 11, 18, 0, 0, 0, 26}), std::nullopt},
        {"no name", frame({7, 11, 18, 0, 0, 0, 0}), std::nullopt},
        {"not UTF-8", frame({7, 11, 18, 0, 0, 0, 2, 0xC3, 0x28}), std::nullopt},
        {"another command", frame({7, 11, 17, 0, 0, 0, 1, 'Q'}), std::nullopt},
        {"another group", frame({7, 12, 18, 0, 0, 0, 1, 'Q'}), std::nullopt},
        {"a report cut short", QByteArray::fromHex("070b12000000"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(conference::deviceNameOf(c.report), c.name);
    }
}

TEST(ConferenceReplies, PeerRepliesAreReadInsideTheReport)
{
    const auto peer = conference::peerEntryOf(frame({7, 12, 16, 0, 0, 0, 0, 1, 2, 4, 'Q', 'L', 'X'}));
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->kind, 1);
    EXPECT_EQ(peer->state, 2);
    EXPECT_EQ(peer->name, QStringLiteral("QLX"));
    const QByteArray bad[] = {
        frame({7, 12, 16, 0, 0, 0, 0, 1, 1, 0}),             // a count of 0
        frame({7, 12, 16, 0, 0, 0, 0, 1, 1, 1}),             // an empty name
        frame({7, 12, 16, 0, 0, 0, 0, 1, 1, 24}),            // one byte past the report
        frame({7, 12, 16, 0, 0, 0, 0, 1, 1, 3, 0xC3, 0x28}), // not UTF-8
        QByteArray::fromHex("070c10000000000101"),           // cut before the count
    };
    for (const QByteArray& report : bad) EXPECT_FALSE(conference::peerEntryOf(report)) << report.toHex().toStdString();
    EXPECT_TRUE(conference::peerEntryOf(frame({7, 12, 16, 0, 0, 0, 0, 1, 1, 23}))) << "a name that ends the report";

    const auto address =
        conference::peerAddressOf(frame({7, 12, 2, 0, 0, 0, 0, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 3, 'Q', 'X'}));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->address, QStringLiteral("001a2b3c4d5e"));
    EXPECT_EQ(address->name, QStringLiteral("QX"));
    EXPECT_FALSE(conference::peerAddressOf(frame({7, 12, 2, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 20})));

    QByteArray wifi = frame({7, 12, 1, 0, 0, 0, 0, 0});
    wifi.replace(8, 9, "KJ1PRO-AP");
    wifi.replace(17, 8, "pw7Zq9xK");
    const auto credentials = conference::wifiCredentialsOf(wifi);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->name, QStringLiteral("KJ1PRO-AP"));
    EXPECT_EQ(credentials->password, QStringLiteral("pw7Zq9xK"));
    EXPECT_FALSE(conference::wifiCredentialsOf(wifi.left(20)));
}
