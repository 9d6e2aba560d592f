#include "devices/webcam/WebcamLists.h"

#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using sim::frame;

namespace {

struct ListCase {
    const char* name;
    QByteArray report;
    std::optional<webcam::ListReply> expected;
    int selected;
};

} // namespace

TEST(WebcamLists, ListRepliesAreReadInsideTheReport)
{
    const QByteArray shortHeader = QByteArray::fromHex("0706150000030300");
    // Count 200 in a 32-byte report: only the eleven entries bytes 10 to 31 hold are taken.
    QByteArray beyond = frame({7, 6, 21, 0, 0, 9, 9, 0, 5, 200});
    for (int index = 0; index < 11; ++index) {
        beyond[10 + 2 * index] = 0;
        beyond[11 + 2 * index] = static_cast<char>(index + 1);
    }
    std::vector<std::int64_t> elevenEntries;
    for (int index = 0; index < 11; ++index) elevenEntries.push_back(index + 1);

    const ListCase cases[] = {
        {"resolutions, current listed",
         frame({7, 6, 21, 0, 0, 9, 9, 0x02, 0xD0, 3, 0x04, 0x38, 0x02, 0xD0, 0x01, 0xE0}),
         webcam::ListReply{720, {1080, 720, 480}}, 1},
        {"current value not listed", frame({7, 6, 21, 0, 0, 9, 9, 0x02, 0x58, 3, 0x04, 0x38, 0x02, 0xD0, 0x01, 0xE0}),
         webcam::ListReply{600, {1080, 720, 480}}, 0},
        {"duplicate current entry: the later one", frame({7, 6, 23, 0, 0, 9, 9, 0, 30, 3, 0, 30, 0, 15, 0, 30}),
         webcam::ListReply{30, {30, 15, 30}}, 2},
        {"unsigned entries", frame({7, 6, 23, 0, 0, 5, 5, 0xFF, 0xFF, 1, 0xFF, 0xFF}),
         webcam::ListReply{65535, {65535}}, 0},
        {"no entries", frame({7, 6, 23, 0, 0, 3, 3, 0, 30, 0}), webcam::ListReply{30, {}}, 0},
        {"count beyond the report", beyond, webcam::ListReply{5, elevenEntries}, 4},
        {"too short for the count", shortHeader, std::nullopt, 0},
        {"half an entry at the end", QByteArray::fromHex("07061500000505000102000100"), webcam::ListReply{1, {1}}, 0},
    };
    for (const ListCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<webcam::ListReply> list = webcam::decodeList(test.report);
        ASSERT_EQ(list.has_value(), test.expected.has_value());
        if (!list) continue;
        EXPECT_EQ(*list, *test.expected);
        EXPECT_EQ(list->selectedIndex(), test.selected);
    }
}
