#pragma once

#include "devices/conference/ConferenceCameraAnswers.h"
#include "devices/conference/EcpFrame.h"
#include "devices/update/UpdateResult.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace firmware {

class FlashSession;

// How a camera model takes a file over its serial port.
struct ConferenceFileOptions {
    conference::ecp::Crc8Kind crc = conference::ecp::Crc8Kind::Maxim;
    // File bytes per data package; below 1: 32768.
    std::int64_t packageMaxSize = 0;
    // Where the camera's answers are kept, one record per transfer; the transfer's own when null.
    // A caller that passes one can look at what was heard.
    std::shared_ptr<ConferenceCameraAnswers> answers;
};

// Sends the file at `path` to the camera over the serial port at `portPath` (EcpFrame.h), as a
// step of a flasher, on the engine's worker thread:
//   1. the request, offered up to 3 times, 5 s apart, until the camera answers "ready";
//   2. the announcement (`nameOnWire`, the file's length), 1 s, then the data packages one after
//      the other, with `progress` (percent of the file) after each;
//   3. 0.5 s, the finish; the camera's acknowledgement ends the step, its error fails it, and so
//      does silence for 60 s.
// A package the port refuses, the port going away and the camera's error answer at any time fail
// the step with what happened; a stop of the run ends it between packages. What the camera says
// is kept once per command (ConferenceCameraAnswers), so its chatter costs no memory.
StepResult sendConferenceFile(FlashSession& session, const QString& portPath, const QString& path,
                              const QString& nameOnWire, const ConferenceFileOptions& options,
                              const std::function<void(int percent)>& progress);

} // namespace firmware
