#pragma once

#include "platform/hid/HidDevice.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace sim {

// One row of a command table: a call on the device record and the one report it must put on
// the wire. An empty `expected` means the record must refuse the call (-1) and write nothing.
template <class Record>
struct CommandCase {
    const char* name;
    std::function<int(Record&)> send;
    QByteArray expected;
};

// The checks of one table row, run on a simulator that saw nothing but that row's call.
// `result` is what the call answered; std::nullopt for calls that answer nothing.
template <class Simulator>
void expectSingleReport(const Simulator& device, std::optional<int> result, platform::HidReportKind kind,
                        const QByteArray& expected, const char* name)
{
    const auto writes = device.writes();
    if (expected.isEmpty()) {
        if (result) {
            EXPECT_EQ(*result, -1) << name;
        }
        EXPECT_TRUE(writes.empty()) << name;
        return;
    }
    if (result) {
        EXPECT_EQ(*result, 0) << name;
    }
    ASSERT_EQ(writes.size(), 1u) << name;
    EXPECT_EQ(writes[0].kind, kind) << name;
    // Compared as hex so that a failure prints the two reports readably.
    EXPECT_EQ(writes[0].bytes.toHex(' '), expected.toHex(' ')) << name;
}

// Runs every row of `cases` on a fresh Rig(rigArguments...) and checks that it wrote exactly its
// report, as a report of `kind`:
//
//   sim::expectCommandTable<Rig>(cases, platform::HidReportKind::Output, 98);   // device type 98
template <class Rig, class Cases, class... RigArguments>
void expectCommandTable(const Cases& cases, platform::HidReportKind kind, RigArguments... rigArguments)
{
    for (const auto& c : cases) {
        Rig rig(rigArguments...);
        const int result = c.send(*rig.record);
        expectSingleReport(*rig.device, result, kind, c.expected, c.name);
    }
}

} // namespace sim
