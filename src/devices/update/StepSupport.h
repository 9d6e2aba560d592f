#pragma once

#include "devices/update/Flasher.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

// Small pieces the family flashers share.
namespace firmware {

// Byte `index` of a report, 0 when the report is shorter (a reply too short to say anything
// matches nothing then).
inline std::uint8_t byteAt(const QByteArray& report, int index)
{
    return index < report.size() ? static_cast<std::uint8_t>(report[index]) : 0;
}

// A step with only its phase, name and function; the caller sets the rest.
inline Step makeStep(Phase phase, const char* name, std::function<StepResult(FlashSession&)> run)
{
    Step step;
    step.phase = phase;
    step.name = QString::fromLatin1(name);
    step.run = std::move(run);
    return step;
}

} // namespace firmware
