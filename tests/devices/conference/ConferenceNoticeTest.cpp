// A conference session hands out the camera's write-error notice before the reply's value: the
// page learns which reply carried the marker and may say that reply is no value, in which case
// the handlers by setting do not hear it (onReply still does). Only a conference session has the
// notice: a speakerphone session offers none.
#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/DeviceSession.h"
#include "devices/core/HidQueue.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <vector>

using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimConferenceCamera, VXKJ1Device>;
using devices::NoticedReply;

// A requires expression only asks whether the call would compile. A session without a fitting
// onNotice makes the concept false instead of stopping the build, so its absence can be asserted
// below.
template <class Session>
concept TakesWriteErrorNotices = requires(Session& session)
{
    session.onNotice([](const conference::WriteErrorNotice&) { return NoticedReply::Read; });
};
// Names the family explicitly, in case deduction alone was what ruled the call out. The word
// template is needed because the session's type is dependent; without it the < would be read as
// less-than.
template <class Session>
concept TakesThemByName = requires(Session& session)
{
    session.template onNotice<conference::Setting>(
        [](const conference::WriteErrorNotice&) { return NoticedReply::Read; });
};
static_assert(TakesWriteErrorNotices<devices::FamilySession<conference::Setting>>);
static_assert(!TakesWriteErrorNotices<devices::FamilySession<speakerphone::Setting>>,
              "a speakerphone session has no conference notice");
static_assert(!TakesThemByName<devices::FamilySession<speakerphone::Setting>>, "not even when the family is named");

// All handlers write to one list, so its order is the order in which the session called them:
// notice first, then the value or acknowledgement, then onReply.
TEST(ConferenceNotice, TheSessionHandsItOutBeforeTheValueAndMayDropTheValue)
{
    Rig rig;
    devices::FamilySession<conference::Setting> session(rig.record, devices::hidQueue());
    std::vector<std::string> heard;
    session.on(conference::Brightness, [&](const devices::DeviceValue&) { heard.push_back("brightness value"); });
    session.on(conference::Whitebalance, [&](const devices::DeviceValue&) { heard.push_back("white-balance value"); });
    session.on(conference::DeviceList, [&](const devices::DeviceValue&) { heard.push_back("list value"); });
    session.onAcknowledgement(conference::Brightness,
                              [&](const devices::Acknowledgement&) { heard.push_back("brightness answer"); });
    session.onReply([&](const devices::DecodedReply&) { heard.push_back("any reply"); });
    // The page's rule for this test: a marked list entry and every white-balance reply are no value.
    session.onNotice([&](const conference::WriteErrorNotice& notice) {
        heard.push_back(std::string("notice") + (notice.writeError ? " marked" : "") +
                        (notice.endsWait ? " at the re-read point" : ""));
        // A marked list entry is dropped and an unmarked one read, while white balance is dropped
        // with or without the marker. The brightness reply that starts with 0x40 is marked too but
        // kept, so the marker alone does not decide.
        const bool listEntry = notice.setting == conference::DeviceList && notice.writeError;
        return listEntry || notice.setting == conference::Whitebalance ? NoticedReply::Dropped : NoticedReply::Read;
    });
    struct Case {
        const char* what;
        QByteArray report;
        std::vector<std::string> heard;
    };
    // The marker is 0x40 in the first byte after the seven-byte head. A reply with neither the
    // marker nor the re-read point brings no notice, as the 0x10 row shows. Order matters: the
    // plain brightness row after the dropped white balance shows that a drop does not carry over
    // to the next reply.
    const Case cases[] = {
        {"a value without the marker", frame({7, 6, 1, 0, 0, 8, 8, 0x10, 0}), {"brightness value", "any reply"}},
        {"a value that starts with 0x40 is still a value",
         frame({7, 6, 1, 0, 0, 8, 8, 0x40, 0}),
         {"notice marked", "brightness value", "any reply"}},
        {"a failed write", frame({7, 6, 2, 0, 0, 1, 1, 0x40}), {"notice marked", "brightness answer", "any reply"}},
        {"a marked list entry is dropped", frame({7, 12, 16, 0, 0, 3, 3, 0x40, 0, 1}), {"notice marked", "any reply"}},
        {"an unmarked list entry is read", frame({7, 12, 16, 0, 0, 3, 3, 1, 0, 1}), {"list value", "any reply"}},
        {"the re-read point, dropped",
         frame({7, 6, 11, 0, 0, 8, 8, 0x13, 0x88}),
         {"notice at the re-read point", "any reply"}},
        {"the drop ends with its reply", frame({7, 6, 1, 0, 0, 8, 8, 0x10, 0}), {"brightness value", "any reply"}},
        {"a reply no row answers: the notice alone", frame({7, 9, 99, 0, 0, 1, 1, 0x40}), {"notice marked"}},
        {"a short report", QByteArray::fromHex("0706"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One session serves all the rows and keeps its handlers, so only the list starts afresh.
        heard.clear();
        rig.record->receiveData(c.report);
        EXPECT_EQ(heard, c.heard);
    }
}

// Sends the same marked white-balance reply twice, first with no notice handler and then with two
// set in turn.
TEST(ConferenceNotice, WithoutANoticeHandlerEveryReplyIsAValue)
{
    Rig rig;
    devices::FamilySession<conference::Setting> session(rig.record, devices::hidQueue());
    int values = 0;
    session.on(conference::Whitebalance, [&](const devices::DeviceValue&) { ++values; });
    rig.record->receiveData(frame({7, 6, 11, 0, 0, 8, 8, 0x40, 0x10}));
    // A later handler replaces the earlier one; one that keeps every value changes nothing.
    session.onNotice([](const conference::WriteErrorNotice&) { return NoticedReply::Dropped; });
    // Had the dropping handler stayed in force, the second reply would be lost and values would
    // stop at 1. It reaches 2 only if this handler took its place.
    session.onNotice([](const conference::WriteErrorNotice&) { return NoticedReply::Read; });
    rig.record->receiveData(frame({7, 6, 11, 0, 0, 8, 8, 0x40, 0x10}));
    EXPECT_EQ(values, 2);
}

} // namespace
