/*
 * Plays the settings memory of a report 7 device. define() registers a setting under its query
 * command and links the set command to that entry, so both reach a single stored value. handle()
 * decodes a written report, reads or updates the value under the mutex and builds the answer
 * through reply(). Tests use setValue() and value() to reach the same memory directly.
 */
#include "support/sim/report/Report7Settings.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"

namespace sim {

void Report7Settings::define(std::uint8_t group, std::uint8_t queryCommand, std::uint8_t setCommand, int width,
                             std::uint32_t initial)
{
    std::lock_guard lock(mutex_);
    byQuery_[{group, queryCommand}] = Setting{group, queryCommand, width, initial};
    setToQuery_[{group, setCommand}] = {group, queryCommand};
}

void Report7Settings::setValue(std::uint8_t group, std::uint8_t queryCommand, std::uint32_t value)
{
    std::lock_guard lock(mutex_);
    auto it = byQuery_.find({group, queryCommand});
    // A setting that was never defined is left out silently, since no width is known for it.
    if (it != byQuery_.end()) it->second.value = value;
}

std::optional<std::uint32_t> Report7Settings::value(std::uint8_t group, std::uint8_t queryCommand) const
{
    std::lock_guard lock(mutex_);
    auto it = byQuery_.find({group, queryCommand});
    if (it == byQuery_.end()) return std::nullopt;
    return it->second.value;
}

void Report7Settings::setSetStatus(std::uint8_t status)
{
    std::lock_guard lock(mutex_);
    setStatus_ = status;
}

QByteArray Report7Settings::reply(std::uint8_t group, std::uint8_t command, const QByteArray& data) const
{
    // Takes no lock: handle() calls this while holding the mutex, which is not recursive, and
    // reportSize_ is only written by the constructor.
    return report::report7Set(group, command, data, reportSize_);
}

std::optional<std::vector<QByteArray>> Report7Settings::handle(const QByteArray& report)
{
    // Eight bytes reach index 7, the first value byte; queries must be that long as well.
    if (report.size() < 8 || static_cast<std::uint8_t>(report[0]) != report::kReport7Id) return std::nullopt;
    const Key key{static_cast<std::uint8_t>(report[1]), static_cast<std::uint8_t>(report[2])};
    std::lock_guard lock(mutex_);
    if (auto it = byQuery_.find(key); it != byQuery_.end()) {
        const Setting& setting = it->second;
        QByteArray data;
        // Highest byte first: width 2 and value 0x1234 append 0x12, then 0x34.
        for (int index = setting.width - 1; index >= 0; --index) {
            data.append(static_cast<char>((setting.value >> (8 * index)) & 0xFF));
        }
        return std::vector<QByteArray>{reply(key.first, key.second, data)};
    }
    if (auto it = setToQuery_.find(key); it != setToQuery_.end()) {
        Setting& setting = byQuery_[it->second];
        std::uint32_t value = 0;
        for (int index = 0; index < setting.width; ++index) {
            // Bytes past the end of the report count as 0, so a width 2 setting whose report ends
            // after a 0x12 at byte 7 becomes 0x1200.
            value = (value << 8) | report::readU8(report, 7 + index).value_or(0);
        }
        setting.value = value;
        // The value is already stored here, whatever status the test chose; setStatus_ changes
        // only the answer.
        return std::vector<QByteArray>{reply(key.first, key.second, report::byte(setStatus_))};
    }
    return std::nullopt;
}

} // namespace sim
