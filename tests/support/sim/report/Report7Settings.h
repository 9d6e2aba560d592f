#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

// The settings memory of a simulated device that speaks report 7: each setting has a query
// command, a set command and a stored value, and answers its query with
//   [7, group, query, 0, 0, width, width, value high byte first]
// and its set with [7, group, set, 0, 0, 1, 1, status] after storing the value it carried.
//
// The value a set command carries is read at byte 7 with the setting's width (1 to 4 bytes),
// whatever its header says: devices read their irregular commands that way too.
//
// Threads: every member may be called from any thread.
class Report7Settings {
public:
    static constexpr std::uint8_t kAccepted = 0x20;

    explicit Report7Settings(int reportSize = 32) : reportSize_(reportSize) {}

    // Declares a setting; `width` is 1 to 4 data bytes (several fields read as one number).
    void define(std::uint8_t group, std::uint8_t queryCommand, std::uint8_t setCommand, int width,
                std::uint32_t initial = 0);
    void setValue(std::uint8_t group, std::uint8_t queryCommand, std::uint32_t value);
    std::optional<std::uint32_t> value(std::uint8_t group, std::uint8_t queryCommand) const;
    // The status byte every set answers with (0x20 unless a test says otherwise).
    void setSetStatus(std::uint8_t status);

    // The replies to a written report 7, or nothing when it is not one of the settings.
    std::optional<std::vector<QByteArray>> handle(const QByteArray& report);

    // A reply frame of this device's report size.
    QByteArray reply(std::uint8_t group, std::uint8_t command, const QByteArray& data) const;

private:
    struct Setting {
        std::uint8_t group = 0;
        std::uint8_t queryCommand = 0;
        int width = 1;
        std::uint32_t value = 0;
    };
    using Key = std::pair<std::uint8_t, std::uint8_t>;

    int reportSize_;
    mutable std::mutex mutex_;
    std::map<Key, Setting> byQuery_;
    std::map<Key, Key> setToQuery_;
    std::uint8_t setStatus_ = kAccepted;
};

} // namespace sim
