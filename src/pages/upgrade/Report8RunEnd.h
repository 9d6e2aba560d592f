#pragma once

#include "pages/upgrade/VXUpgradeView.h"

#include <QtGlobal>

#include <optional>

namespace pages {

// How the upgrade windows of the families flashed by the report-8 exchange (webcams, the control
// button, the headset, the audio adapters) end a run:
//   startUpgrade(firmware::report8Flasher(family, path), pages::report8RunEnded(*this, kind));
// A run whose begin could not even be written asks the user to plug the device in again in a
// VXAlert of `beginFailureAlert`'s kind (0: no icon, 2: the failure icon), in place of the failure
// alert; without a kind, and for every other end, the run's result ends the window (endWith()).
VXUpgradeView::RunEnded report8RunEnded(VXUpgradeView& view, std::optional<qint64> beginFailureAlert = std::nullopt);

inline constexpr char kRePlugKey[] = "RePlugDeviceTrayAgain";

} // namespace pages
