// What the conference camera pages read of a reply besides its value: the write-error marker in
// byte 7 and the command 11 after which a failed write leads to a re-read.
#include "devices/conference/ConferenceReplies.h"

#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using sim::frame;

TEST(ConferenceReplies, TheMarkerAndTheRereadPointAreReadFromTheirBytesOnly)
{
    struct Case {
        const char* what;
        QByteArray report;
        bool marker;
        bool rereadPoint;
    };
    const Case cases[] = {
        {"a failed set", frame({7, 6, 2, 0, 0, 1, 1, 0x40}), true, false},
        {"a done set", frame({7, 6, 2, 0, 0, 1, 1, 0x20}), false, false},
        {"a value whose high byte is 0x40", frame({7, 6, 1, 0, 0, 8, 8, 0x40, 0x10}), true, false},
        {"the white-balance reply", frame({7, 6, 11, 0, 0, 8, 8, 0x13, 0x88}), false, true},
        {"command 11 of another group", frame({7, 3, 11, 0, 0, 1, 1, 0}), false, true},
        {"both in one report", frame({7, 6, 11, 0, 0, 8, 8, 0x40, 0}), true, true},
        {"a report that ends before byte 7", QByteArray::fromHex("07060b00000101"), false, true},
        {"a report that ends before byte 2", QByteArray::fromHex("0706"), false, false},
        {"nothing", QByteArray(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(conference::carriesWriteErrorMarker(c.report), c.marker);
        EXPECT_EQ(conference::endsWriteErrorWait(c.report), c.rereadPoint);
    }
}
