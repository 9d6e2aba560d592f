#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace sim {

// The settings memory of a simulated device that speaks report 9: one value per unit address
// and setting. A set stores its data (as many bytes as its packet length says, or the width the
// setting declares for commands whose length bytes do not match) and answers
// [9, unit|function, subtype, set, 0, 1, 0, 1, 0]; a query answers with the stored data from the
// unit that was addressed.
//
// Threads: every member may be called from any thread.
class Report9Store {
public:
    // `width` > 0 reads that many data bytes from a set whatever its header says.
    void define(std::uint8_t function, std::uint8_t subtype, std::uint8_t queryCommand, std::uint8_t setCommand,
                int width = 0);
    void setValue(std::uint8_t unit, std::uint8_t function, std::uint8_t subtype, std::uint8_t queryCommand,
                  const QByteArray& value);
    QByteArray value(std::uint8_t unit, std::uint8_t function, std::uint8_t subtype, std::uint8_t queryCommand) const;

    std::optional<std::vector<QByteArray>> handle(const QByteArray& report);

    static QByteArray reply(std::uint8_t unit, std::uint8_t function, std::uint8_t subtype, std::uint8_t command,
                            const QByteArray& data);

private:
    using Setting = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>; // function, subtype, query
    using Stored = std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>;
    mutable std::mutex mutex_;
    std::map<Setting, int> widths_;
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, Setting> bySet_;
    std::map<Stored, QByteArray> values_;
};

} // namespace sim
