// The reports of the conference cameras that name a camera (its name, the peer list and states,
// a peer's address, the access-point credentials) and the write-error marker of every reply:
// nothing is read past the report, and a name, when one is read, fits the report and is never empty.
#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/ConferenceReplies.h"
#include "fuzz/support/FuzzCheck.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray report(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> name = conference::deviceNameOf(report);
    if (name) {
        FUZZ_REQUIRE(!name->isEmpty());
        FUZZ_REQUIRE(name->toUtf8().size() <= report.size() - 7);
    }
    if (const auto peer = conference::peerEntryOf(report))
        FUZZ_REQUIRE(peer->name.toUtf8().size() <= report.size() - 10);
    if (const auto peer = conference::peerAddressOf(report)) FUZZ_REQUIRE(peer->address.size() == 12);
    (void)conference::wifiCredentialsOf(report);
    if (const auto notice = conference::writeErrorNotice(report)) {
        FUZZ_REQUIRE(notice->writeError || notice->endsWait);
        FUZZ_REQUIRE(!notice->writeError || report.size() > 7);
    }
    return 0;
}
