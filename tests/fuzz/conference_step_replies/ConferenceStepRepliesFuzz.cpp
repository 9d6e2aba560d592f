// The HID replies of a conference or QLX camera as its flashers' steps read them: each report decoded by the
// family's table, then the step's reading of it (the status an upgrade reply carries, the image an
// acknowledgement is about), and the version text of a decoded version reply at both layouts (second part at
// byte 10 on the conference cameras, 13 on the QLX family).
//
// Input: reports as chunks (a length byte, then that many bytes).
#include "devices/command/CommandTable.h"
#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/ConferenceSteps.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QRegularExpression>

namespace {

// "a.b.c/d.e.f", each number one or two hexadecimal digits.
bool isVersionText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-f]{1,2}\\.[0-9a-f]{1,2}\\.[0-9a-f]{1,2}/[0-9a-f]{1,2}\\.[0-9a-f]{1,2}\\.[0-9a-f]{1,2}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace steps = firmware::conferencesteps;
    fuzzsupport::FuzzInput input(data, size);
    const devices::CommandTable& table = conference::commands();
    while (!input.empty()) {
        const QByteArray report = fuzzsupport::toByteArray(input.takeChunk(64));
        const std::optional<devices::DecodedReply> reply = table.decode(report);
        if (!reply) continue;
        if (const auto version = devices::valueAs<devices::FirmwareVersion>(reply->value)) {
            // Both parts of the conference cameras' version are in every version reply the table
            // decodes; the QLX family's second part only in one long enough to hold bytes 13-15.
            const std::optional<QString> conference =
                steps::versionText(*version, steps::SecondVersionPart::AfterFirst);
            FUZZ_REQUIRE(conference && isVersionText(*conference));
            const std::optional<QString> qlx = steps::versionText(*version, steps::SecondVersionPart::Further);
            FUZZ_REQUIRE(qlx.has_value() == (report.size() >= 16));
            FUZZ_REQUIRE(!qlx || isVersionText(*qlx));
        }
        const std::uint8_t status = steps::statusOf(reply->value);
        const std::uint8_t image = steps::imageOf(reply->value);
        const auto answer = devices::valueAs<devices::Acknowledgement>(reply->value);
        if (reply->kind == devices::ReplyKind::Acknowledgement) {
            // An acknowledgement's status is the byte the table reads it from.
            FUZZ_REQUIRE(status == static_cast<std::uint8_t>(report[table.dataOffset()]));
        } else if (answer && answer->part) {
            // A get whose reply is a status of part ("upgrade complete"): the status, then the image it is about,
            // which the flashers compare with the image they sent.
            FUZZ_REQUIRE(status == static_cast<std::uint8_t>(report[table.dataOffset()]));
            FUZZ_REQUIRE(image == static_cast<std::uint8_t>(report[table.dataOffset() + 1]));
        } else {
            // Any other reply is about no image.
            FUZZ_REQUIRE(image == 0);
        }
        FUZZ_REQUIRE(steps::statusText(status).size() == 11); // "status 0x" and two digits
    }
    return 0;
}
