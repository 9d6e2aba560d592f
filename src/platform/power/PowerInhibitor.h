#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// Keeps the display from sleeping while something long runs (a firmware upgrade).
//
// Threads: every member may be called from any thread; calls are short and bounded in time,
// even when no service answers.
class PowerInhibitor {
public:
    using Handle = std::uint64_t;

    virtual ~PowerInhibitor() = default;

    // Takes an inhibition. nullopt when no service accepted it (already logged).
    virtual std::optional<Handle> inhibit(const QString& applicationName, const QString& reason) = 0;
    // Gives an inhibition back; false when the service refused (already logged). The handle is
    // forgotten either way.
    virtual bool release(Handle handle) = 0;

    // The inhibitor of the process: the D-Bus one unless a test installed another.
    static PowerInhibitor& instance();
    static std::shared_ptr<PowerInhibitor> shared();
    static void setInstance(std::shared_ptr<PowerInhibitor> inhibitor);
};

} // namespace platform
