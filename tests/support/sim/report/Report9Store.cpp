/*
 * Plays the settings memory of a report 9 device, with a separate value for each unit address.
 * define() registers which commands query and set a setting, and handle() looks an incoming report
 * up in those tables, then reads or replaces the stored bytes and answers through reply().
 * setValue() and value() let a test reach the same bytes without a report.
 */
#include "support/sim/report/Report9Store.h"

#include "devices/report/Report9.h"

namespace sim {

void Report9Store::define(std::uint8_t function, std::uint8_t subtype, std::uint8_t queryCommand,
                          std::uint8_t setCommand, int width)
{
    std::lock_guard lock(mutex_);
    const Setting setting{function, subtype, queryCommand};
    // This map also serves as the list of known queries, so an entry is needed even when the width
    // is 0.
    widths_[setting] = width;
    bySet_[{function, subtype, setCommand}] = setting;
}

void Report9Store::setValue(std::uint8_t unit, std::uint8_t function, std::uint8_t subtype, std::uint8_t queryCommand,
                            const QByteArray& value)
{
    std::lock_guard lock(mutex_);
    // Does not ask whether the setting was defined; handle() answers a query for it only once
    // define() has registered it.
    values_[{unit, function, subtype, queryCommand}] = value;
}

QByteArray Report9Store::value(std::uint8_t unit, std::uint8_t function, std::uint8_t subtype,
                               std::uint8_t queryCommand) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find({unit, function, subtype, queryCommand});
    return it == values_.end() ? QByteArray() : it->second;
}

QByteArray Report9Store::reply(std::uint8_t unit, std::uint8_t function, std::uint8_t subtype, std::uint8_t command,
                               const QByteArray& data)
{
    // Static and free of shared state, so handle() can call it with the mutex held.
    return report::report9(unit, function, subtype, command, report::Report9Header::regular(int(data.size())),
                           data.left(report::kReport9Capacity));
}

std::optional<std::vector<QByteArray>> Report9Store::handle(const QByteArray& report)
{
    if (report.size() != report::kReport9Size || static_cast<std::uint8_t>(report[0]) != report::kReport9Id)
        return std::nullopt;
    const auto unit = report::unitAddressOf(static_cast<std::uint8_t>(report[1]));
    const auto function = report::functionOf(static_cast<std::uint8_t>(report[1]));
    const auto subtype = static_cast<std::uint8_t>(report[2]);
    const auto command = static_cast<std::uint8_t>(report[3]);
    std::lock_guard lock(mutex_);
    if (widths_.count({function, subtype, command})) {
        // A unit whose value was never set gets an empty entry here, and its query is answered
        // with no data instead of being ignored.
        const QByteArray data = values_[{unit, function, subtype, command}];
        return std::vector<QByteArray>{reply(unit, function, subtype, command, data)};
    }
    if (auto it = bySet_.find({function, subtype, command}); it != bySet_.end()) {
        const int width = widths_[it->second];
        // Width 0 trusts the packet length in byte 7; a declared width overrides it. For example,
        // width 3 takes bytes 8 to 10 even if byte 7 says 1.
        const int length = width > 0 ? width : static_cast<std::uint8_t>(report[7]);
        const auto& [f, s, query] = it->second;
        // Filed under the query command, where a later query to the same unit looks; mid() stops
        // at the end of the report if the length runs past it.
        values_[{unit, f, s, query}] = report.mid(report::kReport9DataOffset, length);
        return std::vector<QByteArray>{reply(unit, function, subtype, command, QByteArray(1, '\0'))};
    }
    return std::nullopt;
}

} // namespace sim
