// The families' command tables: replies decoded once into typed values, and the tables' own
// consistency (one row per reply, every row reachable).
#include "devices/DeviceServices.h"
#include "devices/Families.h"
#include "devices/command/CommandTable.h"
#include "devices/conference/ConferenceCommands.h"
#include "devices/control/ControlButtonCommands.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/core/VXUSBFactoy.h"
#include "devices/dongle/DongleCommands.h"
#include "devices/headset/HeadsetCommands.h"
#include "devices/kj3/KJ3Commands.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/tonewell/TonewellCommands.h"
#include "devices/webcam/WebcamCommands.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using devices::Acknowledgement;
using devices::DeviceValue;
using devices::FirmwareVersion;
using devices::RangedValue;
using devices::ReplyKind;
using devices::SelectorFlag;
using sim::bytesOf;
using sim::frame;

namespace {

// The tables whose rows are checked for duplicates further down. A table that is not listed here
// escapes that check. The addresses are taken during static initialization, before a test runs,
// and stay usable because each function returns a reference to a lasting table.
const devices::CommandTable* const kTables[] = {
    &webcam::commands(),       &conference::commands(),          &controlbutton::commands(),
    &speakerphone::commands(), &speakerphone::compactCommands(), &headset::commands(),
    &dongle::commands(),       &dongle::newCommands(),           &tonewell::commands(),
    &kj3::commands(),
};

// One report and everything its decoding should yield. The table is held by reference, so the
// lasting tables are used and not copies. The unit comes last with a default of 0, so only cases
// for another unit have to give it.
struct DecodeCase {
    const char* what;
    const devices::CommandTable& table;
    QByteArray report;
    devices::SettingKey setting;
    ReplyKind kind;
    DeviceValue value;
    std::uint8_t unit = 0;
};

// Builds a 32-byte report 9: the address byte, module and command in bytes 1 to 3, a piece index
// of 0 in byte 4, the total length low byte first in bytes 5 and 6, the length of this piece in
// byte 7, and the payload from byte 8. The payload may have at most 24 bytes, or the report grows
// beyond 32. For {3} the bytes from 4 on are 0, 1, 0, 1, 3 and then zeros.
QByteArray report9(int addressByte, int module, int command, std::initializer_list<int> payload)
{
    QByteArray bytes = bytesOf({9, addressByte, module, command, 0, int(payload.size()), 0, int(payload.size())});
    for (int value : payload) bytes.append(static_cast<char>(value));
    return bytes + QByteArray(32 - bytes.size(), '\0');
}

} // namespace

TEST(ReplyDecoding, EveryFamilyDecodesItsRepliesIntoTypedValues)
{
    // Report 7 has its group in byte 1, its command in byte 2 and its data from byte 7. Words are
    // high byte first there: brightness reads 0xFFE3, 128, 0 and 0x0100 = 256, and the first stays
    // unsigned. Headset talk time 0x01, 0x2C is 300, while the KJ3 angle in report 9 gives 300
    // from 0x2C, 0x01. The exposure cases differ in both bytes, but the mode is in byte 8: 2 is
    // automatic, 1 manual. The expected units follow the top three bits of the address byte: 0x25
    // is unit 1 and 0x41 unit 2.
    const DecodeCase cases[] = {
        // Webcams: ranged sliders, switches and modes behind byte 7, texts and versions.
        {"webcam brightness", webcam::commands(), frame({7, 6, 1, 0, 0, 8, 8, 0xFF, 0xE3, 0, 128, 0, 0, 1, 0}),
         webcam::Brightness, ReplyKind::Value, RangedValue{0xFFE3, 128, 0, 256}},
        {"webcam flip", webcam::commands(), frame({7, 6, 51, 0, 0, 2, 2, 0x20, 1}), webcam::HorizontalFlip,
         ReplyKind::Value, true},
        {"webcam exposure automatic", webcam::commands(), frame({7, 6, 35, 0, 0, 2, 2, 0, 2}), webcam::ExposureMode,
         ReplyKind::Value, true},
        {"webcam exposure manual", webcam::commands(), frame({7, 6, 35, 0, 0, 2, 2, 2, 1}), webcam::ExposureMode,
         ReplyKind::Value, false},
        {"webcam filter", webcam::commands(), frame({7, 6, 39, 0, 0, 2, 2, 0, 3}), webcam::Filter, ReplyKind::Value,
         std::int64_t{3}},
        {"webcam HDR in byte 7", webcam::commands(), frame({7, 6, 29, 0, 0, 1, 1, 1}), webcam::Hdr, ReplyKind::Value,
         true},
        {"webcam name", webcam::commands(), frame({7, 6, 33, 0, 0, 3, 3, 'C', 'a', 'm'}), webcam::Name,
         ReplyKind::Value, QStringLiteral("Cam")},
        {"webcam version", webcam::commands(), frame({7, 2, 9, 0, 0, 3, 3, 1, 2, 16}), webcam::Version,
         ReplyKind::Value, FirmwareVersion{bytesOf({1, 2, 16})}},
        {"webcam set acknowledged", webcam::commands(), frame({7, 6, 2, 0, 0, 1, 1, 0x20}), webcam::Brightness,
         ReplyKind::Acknowledgement, Acknowledgement{0x20}},
        {"webcam move acknowledged", webcam::commands(), frame({7, 6, 57, 0, 0, 1, 1, 0x40}), webcam::MoveTop,
         ReplyKind::Acknowledgement, Acknowledgement{0x40}},
        {"webcam upgrade result", webcam::commands(), frame({7, 3, 3, 0, 0, 1, 1, 0x20}), webcam::UpgradeResult,
         ReplyKind::Value, std::int64_t{0x20}},
        // Conference cameras: the panoramic frame reads the other way round, the angle is a word.
        {"conference panoramic on", conference::commands(), frame({7, 6, 83, 0, 0, 1, 1, 0}),
         conference::PanoramicFrame, ReplyKind::Value, true},
        {"conference angle", conference::commands(), frame({7, 6, 76, 0, 0, 2, 2, 0, 90}), conference::CameraAngle,
         ReplyKind::Value, std::int64_t{90}},
        {"conference white balance automatic", conference::commands(), frame({7, 6, 43, 0, 0, 2, 2, 0, 1}),
         conference::WhitebalanceMode, ReplyKind::Value, true},
        {"conference speech separation set", conference::commands(), frame({7, 6, 74, 0, 0, 1, 1, 0x20}),
         conference::SpeechSeparation, ReplyKind::Acknowledgement, Acknowledgement{0x20}},
        {"conference metering in group 11", conference::commands(), frame({7, 11, 15, 0, 0, 1, 1, 2}),
         conference::Metering, ReplyKind::Value, std::int64_t{2}},
        // The whole report holds the bytes after the two parts too (the QLX family's second part).
        {"conference two-part version", conference::commands(), frame({7, 2, 9, 0, 0, 6, 6, 1, 2, 3, 0, 3, 0}),
         conference::Version, ReplyKind::Value, FirmwareVersion{bytesOf({1, 2, 3, 0, 3, 0}), bytesOf({0, 0, 0})}},
        {"conference camera event", conference::commands(), frame({7, 6, 73, 0, 0, 3, 3, 5, 9, 1}),
         conference::CameraEvent, ReplyKind::Value, bytesOf({5, 9, 1})},
        // The control button: the knob's four fields, a selected light.
        {"button knob", controlbutton::commands(), frame({7, 9, 1, 0, 0, 4, 4, 2, 1, 3, 4}),
         controlbutton::ButtonSetting, ReplyKind::Value, bytesOf({2, 1, 3, 4})},
        {"button light", controlbutton::commands(), frame({7, 2, 12, 0, 0, 2, 2, 0, 1}), controlbutton::Light,
         ReplyKind::Value, SelectorFlag{0, true}},
        {"button sync acknowledged", controlbutton::commands(), frame({7, 9, 8, 0, 0, 1, 1, 0x20}), controlbutton::Sync,
         ReplyKind::Acknowledgement, Acknowledgement{0x20}},
        // Speakerphones.
        {"speakerphone version", speakerphone::commands(), frame({7, 2, 9, 0, 0, 6, 6, 0, 2, 1, 0, 3, 0}),
         speakerphone::Version, ReplyKind::Value, FirmwareVersion{bytesOf({0, 2, 1, 0, 3, 0})}},
        {"speakerphone button tone", speakerphone::commands(), frame({7, 2, 10, 0, 0, 2, 2, 2, 1}), speakerphone::Sound,
         ReplyKind::Value, SelectorFlag{2, true}},
        {"speakerphone standby", speakerphone::commands(), frame({7, 2, 7, 0, 0, 1, 1, 60}), speakerphone::StandbyTime,
         ReplyKind::Value, std::int64_t{60}},
        {"speakerphone UUID as received", speakerphone::commands(), frame({7, 1, 8, 0, 0, 2, 2, 0xAB, 0xCD}),
         speakerphone::Uuid, ReplyKind::Value, frame({7, 1, 8, 0, 0, 2, 2, 0xAB, 0xCD})},
        {"compact speakerphone name", speakerphone::compactCommands(), frame({7, 2, 3, 0, 0, 2, 2, 'Q', '1'}, 21),
         speakerphone::Name, ReplyKind::Value, QStringLiteral("Q1")},
        // The compact version carries three parts (bytes 7-15).
        {"compact speakerphone version", speakerphone::compactCommands(),
         frame({7, 2, 9, 0, 0, 9, 9, 1, 0, 10, 2, 3, 4, 5, 6, 7}, 21), speakerphone::Version, ReplyKind::Value,
         FirmwareVersion{bytesOf({1, 0, 10, 2, 3, 4, 5, 6, 7})}},
        // Headsets and adapters.
        {"headset talk time", headset::commands(), frame({7, 7, 3, 0, 0, 2, 2, 0x01, 0x2C}), headset::RemainingTime,
         ReplyKind::Value, std::int64_t{300}},
        {"headset prompts", headset::commands(), frame({7, 2, 10, 0, 0, 3, 3, 3, 1, 4}), headset::Beep,
         ReplyKind::Value, bytesOf({3, 1, 4})},
        {"X20 pairing acknowledged", dongle::commands(), frame({7, 5, 18, 0, 0, 1, 1, 0x20}, 21), dongle::Pairing,
         ReplyKind::Acknowledgement, Acknowledgement{0x20}},
        {"X20 link state", dongle::commands(), frame({7, 5, 19, 0, 0, 1, 1, 3}, 21), dongle::States, ReplyKind::Value,
         std::int64_t{3}},
        {"X30 link state above the known ones", dongle::newCommands(), frame({7, 5, 19, 0, 0, 1, 1, 0xF0}),
         dongle::States, ReplyKind::Value, std::int64_t{0xF0}},
        {"X30 list fragment whole", dongle::newCommands(), frame({7, 5, 17, 1, 0, 28, 3, 'a', 'b', 'c'}),
         dongle::DeviceList, ReplyKind::Value, frame({7, 5, 17, 1, 0, 28, 3, 'a', 'b', 'c'})},
        {"X30 version", dongle::newCommands(), frame({7, 2, 9, 0, 0, 3, 3, 1, 0, 4}), dongle::Version, ReplyKind::Value,
         FirmwareVersion{bytesOf({1, 0, 4})}},
        // Report 9: function, module and command; the unit from the top bits of byte 1.
        {"Tonewell gain of unit 1", tonewell::commands(), report9(0x25, 0, 11, {3}), tonewell::AudioGain,
         ReplyKind::Value, std::int64_t{3}, 1},
        {"Tonewell machine upgrade end", tonewell::commands(), report9(0x09, 0, 5, {0x20}), tonewell::UpgradeMachineEnd,
         ReplyKind::Acknowledgement, Acknowledgement{0x20}},
        {"Tonewell adapter link state and peer", tonewell::commands(), report9(0x06, 3, 10, {3, 1, 2, 3, 4, 5, 6}),
         tonewell::BtStatus, ReplyKind::Value, bytesOf({3, 1, 2, 3, 4, 5, 6})},
        {"Tonewell adapter list fragment whole", tonewell::commands(), report9(0x06, 3, 11, {1, 0xA1}),
         tonewell::BtSearch, ReplyKind::Value, report9(0x06, 3, 11, {1, 0xA1})},
        {"Tonewell adapter pairing acknowledged", tonewell::commands(), report9(0x06, 3, 12, {0x20}),
         tonewell::PairBtAddress, ReplyKind::Acknowledgement, Acknowledgement{0x20}},
        {"Tonewell serial number", tonewell::commands(), report9(0x21, 0, 3, {'S', 'N', '1'}), tonewell::SerialNumber,
         ReplyKind::Value, QStringLiteral("SN1"), 1},
        {"KJ3 angle low byte first", kj3::commands(), report9(0x04, 0, 36, {0x2C, 0x01}), kj3::Angle, ReplyKind::Value,
         std::int64_t{300}},
        {"KJ3 sensitivity in module 1", kj3::commands(), report9(0x04, 1, 7, {2}), kj3::Sensitivity, ReplyKind::Value,
         std::int64_t{2}},
        {"KJ3 image version", kj3::commands(), report9(0x41, 0, 4, {0x05, 0x01}), kj3::Version, ReplyKind::Value,
         bytesOf({0x05, 0x01}), 2},
        // Upgrade statuses with the part they are about, also on the answer to a set command.
        {"speakerphone part 1 ended", speakerphone::commands(), frame({7, 3, 3, 0, 0, 2, 2, 0x20, 1}),
         speakerphone::UpgradeResult, ReplyKind::Value, Acknowledgement{0x20, 1}},
        {"speakerphone part 0 started", speakerphone::commands(), frame({7, 3, 1, 0, 0, 2, 2, 0x21, 0}),
         speakerphone::UpgradeStart, ReplyKind::Acknowledgement, Acknowledgement{0x21, 0}},
        {"speakerphone progress after its part", speakerphone::commands(), frame({7, 3, 2, 0, 0, 2, 2, 1, 40}),
         speakerphone::UpgradeProgress, ReplyKind::Value, std::int64_t{40}},
        {"conference camera end of image 1", conference::commands(), frame({7, 3, 5, 0, 0, 2, 2, 0x20, 1}),
         conference::UpgradeEnd, ReplyKind::Acknowledgement, Acknowledgement{0x20, 1}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<devices::DecodedReply> decoded = c.table.decode(c.report);
        // A failed ASSERT leaves the whole test, not just this case, so later cases do not run. It
        // has to come before the optional is dereferenced below.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->setting, c.setting);
        EXPECT_EQ(decoded->kind, c.kind);
        // A text reply keeps its piece; read as a text it is the expected text.
        if (const QString* text = std::get_if<QString>(&c.value))
            EXPECT_EQ(devices::valueAs<QString>(decoded->value), *text)
                << devices::describe(decoded->value).toStdString();
        else
            EXPECT_EQ(decoded->value, c.value) << devices::describe(decoded->value).toStdString();
        // Report 7 cases leave the expected unit at 0, so this also checks that no unit is made up
        // for a frame that carries none.
        EXPECT_EQ(decoded->unit, c.unit);
    }
}

// The conference table's version row reads two parts every camera fills and, where the report
// holds them, the three bytes after them, where the QLX family keeps its second part.
TEST(ReplyDecoding, AVersionKeepsItsFurtherBytesOnlyWhenTheReportHoldsThemAll)
{
    // Sixteen bytes: seven of header, the two parts in bytes 7 to 12 and the further part 2, 0, 5
    // in bytes 13 to 15. The cases below cut or extend this one report, so the positions decide
    // the outcome: first(13) ends right after the second part and first(12) loses its last byte.
    const QByteArray qlx = bytesOf({7, 2, 9, 0, 0, 9, 9, 1, 0, 0x12, 0xA, 0xB, 0xC, 2, 0, 5});
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<FirmwareVersion> version; // nullopt: not decoded
        const char* further;                    // furtherPart(0); nullptr: none
    };
    // The further bytes are kept as a whole or not at all: at 15 bytes two of the three are
    // present, yet none is expected. Bytes after them are ignored, as the 0x7F filling up to 64
    // bytes shows. The header announces nine payload bytes in each case, so the decoder has to go
    // by the real size of the report.
    const Case cases[] = {
        {"a QLX camera's reply in a whole report", qlx + QByteArray(16, '\0'),
         FirmwareVersion{bytesOf({1, 0, 0x12, 0xA, 0xB, 0xC}), bytesOf({2, 0, 5})}, "2.0.5"},
        {"exactly as long as the further bytes", qlx,
         FirmwareVersion{bytesOf({1, 0, 0x12, 0xA, 0xB, 0xC}), bytesOf({2, 0, 5})}, "2.0.5"},
        {"oversized", qlx + QByteArray(48, '\x7F'),
         FirmwareVersion{bytesOf({1, 0, 0x12, 0xA, 0xB, 0xC}), bytesOf({2, 0, 5})}, "2.0.5"},
        {"cut inside the further bytes", qlx.first(15), FirmwareVersion{bytesOf({1, 0, 0x12, 0xA, 0xB, 0xC}), {}},
         nullptr},
        {"the two parts only", qlx.first(13), FirmwareVersion{bytesOf({1, 0, 0x12, 0xA, 0xB, 0xC}), {}}, nullptr},
        {"cut inside the second part", qlx.first(12), std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied so that the sanitizer sees exactly the report's bytes, nothing after them.
        const QByteArray exact(c.report.constData(), c.report.size());
        const std::optional<devices::DecodedReply> decoded = conference::commands().decode(exact);
        // Once both sides agree, a missing reply means the case expects none, and skipping it
        // keeps the empty version from being dereferenced.
        ASSERT_EQ(decoded.has_value(), c.version.has_value());
        if (!decoded) continue;
        EXPECT_EQ(decoded->setting, conference::Version);
        EXPECT_EQ(decoded->value, DeviceValue{*c.version});
        // The fallback is an empty version, so a value of another type fails the text comparison
        // below instead of ending the test.
        const FirmwareVersion version = devices::valueAs<FirmwareVersion>(decoded->value).value_or(FirmwareVersion{});
        // The family's two parts read as before, whatever follows them.
        EXPECT_EQ(version.text(), QStringLiteral("1.0.12/a.b.c"));
        // A part that is not there compares equal to a null QString. Qt treats null and empty
        // strings as equal here, so this line does not tell the two apart.
        EXPECT_EQ(version.furtherPart(0), c.further ? QString::fromLatin1(c.further) : QString());
    }
}

// The ES25 headset answers each image of its two-file upgrade in the upgrade frame's layout:
// sequence number and payload length where other replies have their data, the status in the first
// payload byte (byte 9), also on command 5, which ends the one-file upgrade.
TEST(ReplyDecoding, TheHeadsetsImageAnswersCarryTheirStatusInTheFramesPayload)
{
    // The status is read only for cases with a setting. Rows that should not decode carry a 0 that
    // is never compared.
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<devices::SettingKey> setting; // nullopt: not decoded
        std::uint8_t status;
    };
    // The status sits in byte 9, so ten bytes are the shortest report that decodes and nine give
    // nothing. The case with 0x20 in byte 7 and 0x21 in byte 9 expects 0x21, which a decoder
    // reading the usual data byte would miss. A refusal such as 0x22 decodes like an acceptance;
    // judging the status is left to the caller.
    const Case cases[] = {
        {"root image accepted", frame({7, 3, 4, 0, 0, 3, 3, 0, 0, 0x20}), headset::UpgradeRootImage, 0x20},
        {"Bluetooth image refused", frame({7, 3, 5, 0, 0, 3, 3, 0, 0, 0x22}), headset::UpgradeEnd, 0x22},
        {"kernel image accepted", frame({7, 3, 0, 0, 0, 3, 3, 0, 0, 0x20}), headset::UpgradeKernelImage, 0x20},
        // The status is the payload's byte, not the byte where other replies keep theirs.
        {"byte 7 is not the status", frame({7, 3, 4, 0, 0, 3, 3, 0x20, 0, 0x21}), headset::UpgradeRootImage, 0x21},
        {"in a report-8 frame, oversized", bytesOf({8, 3, 0, 0, 0, 0, 1, 0, 1, 0x20}, 64), headset::UpgradeKernelImage,
         0x20},
        {"exactly up to the status", bytesOf({7, 3, 5, 0, 0, 3, 3, 0, 0, 0x20}), headset::UpgradeEnd, 0x20},
        {"cut before the status", bytesOf({7, 3, 4, 0, 0, 3, 3, 0, 0}), std::nullopt, 0},
        {"only the command", bytesOf({7, 3, 4}), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Constructing from pointer and size makes a new buffer of that length. Copying the
        // QByteArray itself would only share the old one.
        const QByteArray exact(c.report.constData(), c.report.size());
        const std::optional<devices::DecodedReply> decoded = headset::commands().decode(exact);
        ASSERT_EQ(decoded.has_value(), c.setting.has_value());
        if (!decoded) continue;
        EXPECT_EQ(decoded->setting, *c.setting);
        // Command 5 also ends the one-file upgrade, and command 0 starts the numbering; both have
        // to come out as acknowledgements like command 4, never as plain values.
        EXPECT_EQ(decoded->kind, ReplyKind::Acknowledgement);
        // The expected acknowledgement is built from the status alone, without a part number,
        // unlike the two-byte upgrade answers of the speakerphones and conference cameras.
        EXPECT_EQ(decoded->value, DeviceValue{Acknowledgement{c.status}});
    }
}

TEST(ReplyDecoding, VersionsReadAsTheirPages)
{
    // Six bytes make two parts of three. part() counts from 0 and text() joins the parts with a
    // slash.
    const FirmwareVersion version{bytesOf({0, 2, 1, 0, 3, 0})};
    EXPECT_EQ(version.part(0), QStringLiteral("0.2.1"));
    EXPECT_EQ(version.part(1), QStringLiteral("0.3.0"));
    EXPECT_EQ(version.text(), QStringLiteral("0.2.1/0.3.0"));
    // Numbers are written in hexadecimal by default, so byte 16 reads as 10; passing base 10 gives
    // 16. A page that uses the wrong base shows a different version for bytes above 9.
    EXPECT_EQ(FirmwareVersion{bytesOf({1, 2, 16})}.text(), QStringLiteral("1.2.10"));
    EXPECT_EQ(FirmwareVersion{bytesOf({1, 2, 16})}.text(10), QStringLiteral("1.2.16"));
    // A part needs all three of its bytes. Two bytes give a null string, not a shortened "1.2".
    EXPECT_TRUE(FirmwareVersion{bytesOf({1, 2})}.part(0).isNull());
}

// A reply shorter than what its layout reads is ignored, never read past its end; reports that
// no row answers decode to nothing.
TEST(ReplyDecoding, ShortUnknownAndForeignRepliesDecodeToNothing)
{
    // Two kinds of failure are mixed here. In the first, the row exists but the report ends too
    // early, often while its header promises more: the ranged value announces eight bytes and
    // brings four, and the KJ3 angle announces two and brings only 0x2C. In the second, the report
    // is long enough but no row matches its group, module or command: KJ3 command 7 is known in
    // module 1, so the same command in module 2 must not be taken for it.
    const struct {
        const char* what;
        const devices::CommandTable& table;
        QByteArray report;
    } cases[] = {
        {"ranged value cut after its default", webcam::commands(), bytesOf({7, 6, 1, 0, 0, 8, 8, 0, 1, 0, 2})},
        {"flag behind a status with no flag", webcam::commands(), bytesOf({7, 6, 51, 0, 0, 1, 1, 0x20})},
        {"version of two bytes", speakerphone::commands(), bytesOf({7, 2, 9, 0, 0, 2, 2, 1, 2})},
        {"acknowledgement without status", webcam::commands(), bytesOf({7, 6, 2, 0, 0, 0, 0})},
        {"text without its length byte", webcam::commands(), bytesOf({7, 6, 33, 0, 0, 3})},
        {"knob fields cut", controlbutton::commands(), bytesOf({7, 9, 1, 0, 0, 4, 4, 2, 1})},
        {"report 9 without its command", tonewell::commands(), bytesOf({9, 5, 0})},
        {"Tonewell adapter link state without its peer", tonewell::commands(),
         bytesOf({9, 6, 3, 10, 0, 7, 0, 7, 3, 1})},
        {"report 9 value missing", kj3::commands(), bytesOf({9, 4, 0, 36, 0, 2, 0, 2, 0x2C})},
        {"empty report", headset::commands(), QByteArray()},
        {"two bytes", headset::commands(), bytesOf({7, 2})},
        {"unknown command", webcam::commands(), frame({7, 6, 200, 0, 0, 1, 1, 1})},
        {"another group", speakerphone::commands(), frame({7, 6, 9, 0, 0, 6, 6, 1, 2, 3, 4, 5, 6})},
        {"group of another family", dongle::newCommands(), frame({7, 9, 1, 0, 0, 4, 4, 1, 2, 3, 4})},
        {"another module", kj3::commands(), report9(0x04, 2, 7, {2})},
        {"report 10 on a report-9 device", tonewell::commands(), bytesOf({10, 0x1F, 0, 0, 0x40}, 64)},
        {"status without its part", speakerphone::commands(), bytesOf({7, 3, 3, 0, 0, 1, 1, 0x20})},
        {"acknowledgement without its part", conference::commands(), bytesOf({7, 3, 1, 0, 0, 1, 1, 0x20})},
    };
    for (const auto& c : cases) {
        // Copied so that the sanitizer sees exactly the report's bytes, nothing after them.
        const QByteArray exact(c.report.constData(), c.report.size());
        // EXPECT with the case name in its message lets the loop go on, so one run lists every
        // report that was wrongly decoded.
        EXPECT_FALSE(c.table.decode(exact).has_value()) << c.what;
    }
}

TEST(ReplyDecoding, TextsAreCutAtTheReportsEndAndInvalidUtf8IsNoName)
{
    // For reports that do decode, since the optional is used directly. The "?" appears when the
    // value cannot be read as a text at all, which keeps that failure apart from a text that is
    // read and turns out empty.
    const auto text = [](const QByteArray& report) {
        return devices::valueAs<QString>(speakerphone::commands().decode(report)->value).value_or(QStringLiteral("?"));
    };
    // The length byte says nine but only three characters follow, so the text ends with the
    // report.
    EXPECT_EQ(text(bytesOf({7, 2, 3, 0, 0, 9, 9, 'N', 'a', 'm'})), QStringLiteral("Nam"));
    // 0xC3 opens a two-byte UTF-8 sequence, and 0x28 is not a valid second byte. The result is an
    // empty text, without a replacement character or a stray bracket.
    EXPECT_EQ(text(frame({7, 2, 3, 0, 0, 2, 2, 0xC3, 0x28})), QString());
    // A length of zero still decodes, to an empty text, whereas a report without its length byte
    // does not decode at all.
    EXPECT_EQ(text(frame({7, 2, 3, 0, 0, 0, 0})), QString());
    // The same first byte with a valid second one, 0xA9, gives the single character U+00E9, so the
    // length counts bytes and not characters.
    EXPECT_EQ(text(frame({7, 2, 3, 0, 0, 2, 2, 0xC3, 0xA9})), QStringLiteral("\u00e9"));
}

// A text reply keeps where its piece belongs in a text longer than one report: report 7 has the
// index in byte 3 and the total high byte first, report 9 the index in byte 4 and the total low
// byte first.
TEST(ReplyDecoding, TextRepliesKeepTheirPieceInEitherFrame)
{
    // Returns nullopt both for a report that does not decode and for a value that is not a text.
    // Either one differs from the expected piece, so the comparison fails without dereferencing
    // anything.
    const auto piece = [](const devices::CommandTable& table, const QByteArray& report) {
        const std::optional<devices::DecodedReply> reply = table.decode(report);
        return reply ? devices::valueAs<devices::TextPiece>(reply->value) : std::nullopt;
    };
    // Byte 3 gives index 1, bytes 4 and 5 give the total 0 * 256 + 27 = 27, and byte 6 says that
    // two characters belong to this report.
    EXPECT_EQ(piece(speakerphone::commands(), frame({7, 2, 3, 1, 0, 27, 2, 'r', 'd'})),
              (devices::TextPiece{"rd", 1, 27}));
    // The helper writes index 0 and a total equal to the payload, so bytes 4 to 6 are overwritten
    // to make this a later piece of a longer text: 0x2C + 0x01 * 256 = 300. Byte 7 keeps the piece
    // length of 2.
    QByteArray nine = report9(0x21, 0, 3, {'S', 'N'});
    nine[4] = 1;
    nine[5] = 0x2C;
    nine[6] = 0x01;
    EXPECT_EQ(piece(tonewell::commands(), nine), (devices::TextPiece{"SN", 1, 300}));
}

// Each reply names one row: no two rows of a table answer the same command, every row has a
// command, and settings are declared once.
TEST(CommandTables, EveryReplyKeyBelongsToOneRow)
{
    for (const devices::CommandTable* table : kTables) {
        SCOPED_TRACE(table->family());
        // Both sets start empty for each table, so duplicates count only within one table. The
        // same setting may appear in two of them: speakerphone::Version is decoded by the normal
        // and the compact table.
        std::set<std::tuple<int, int, int>> keys;
        std::set<devices::SettingKey> settings;
        for (const devices::SettingRow& row : table->rows()) {
            // A row may have only a get or only a set command. A row with neither could never be
            // reached by a reply.
            EXPECT_TRUE(row.get.exists() || row.set.exists()) << row.name;
            EXPECT_TRUE(settings.insert(row.setting).second) << row.name << " declared twice";
            // Both commands go into the same set, so a row whose get and set share one id fails as
            // well, not only two rows that collide.
            for (const devices::Command* command : {&row.get, &row.set}) {
                if (command->exists()) {
                    // insert reports false in second when the key is already there. Group and
                    // subtype are part of the key because the same command id may be used again
                    // under another group or subtype.
                    EXPECT_TRUE(keys.insert({row.group, row.subtype, command->id}).second)
                        << row.name << " answers the command of another row";
                }
            }
            EXPECT_FALSE(std::string(row.name).empty());
        }
    }
}

// The factory's record of every family speaks through its table.
TEST(CommandTables, EveryFamilyRecordCarriesItsTable)
{
    // The factory can only make record classes that were registered, so this has to come before
    // the first createDevice.
    devices::registerFamilies(devices::DeviceServices::fromCurrentContext());
    // One product type for each table in kTables. A new family needs an entry in both lists to
    // have its rows and its record checked.
    const std::pair<std::uint64_t, const devices::CommandTable*> families[] = {
        {1, &webcam::commands()},
        {28, &conference::commands()},
        {30, &kj3::commands()},
        {62, &speakerphone::commands()},
        {66, &speakerphone::compactCommands()},
        {64, &tonewell::commands()},
        {86, &headset::commands()},
        {91, &dongle::commands()},
        {92, &dongle::newCommands()},
        {98, &controlbutton::commands()},
    };
    // The factory makes the record classes the families registered in the context.
    devices::registerFamilies(devices::DeviceServices::fromCurrentContext());
    for (const auto& [type, table] : families) {
        // The cast gives null both when the factory makes nothing and when the record is not a HID
        // device. The ASSERT stops the test there, before the pointer is used.
        auto record = std::dynamic_pointer_cast<VXHIDDevice>(VXUSBFactoy::createDevice(type));
        ASSERT_NE(record, nullptr) << type;
        // Addresses are compared, not contents: a record with its own copy of an equal table would
        // fail. This relies on commands() returning the same object on each call.
        EXPECT_EQ(record->commandTable(), table) << type;
    }
    // A plain base record belongs to no family and has no table, so code that works with a
    // VXHIDDevice has to allow for null here.
    EXPECT_EQ(VXHIDDevice().commandTable(), nullptr);
}
