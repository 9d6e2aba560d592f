#pragma once

#include <QString>

#include <functional>
#include <memory>

class FirmwareCheckPolicy;
class VXDeviceDetailView;
class VXDeviceUpdateButton;
class VXFirmwareCheck;
class VXUSBDevice;

namespace pages {

// The version a page's firmware check compares, read from the page's device record at each check
// (a version the device reports after the page was built is the one judged).
using CheckedVersion = std::function<QString(const VXUSBDevice& record)>;

// A device page's firmware check, wired the way the pages share: the check belongs to the page and
// shows its result on `button` (none: a page without an update button of its own); its subject is
// the page's device type with the record's vendor and product ids (a page without a record yet
// is judged by its type alone), and a confirmed offer goes to the page's upgrade overlay
// (VXDeviceDetailView::upgradeWithModel). A page whose hand-off does more (it stops its polls or
// releases its camera first) sets its own on the check returned.
//
// The first form compares the record's own version.
//
// Threads: main thread only, like the page and the check.
VXFirmwareCheck* attachFirmwareCheck(VXDeviceDetailView& page, VXDeviceUpdateButton* button,
                                     std::unique_ptr<FirmwareCheckPolicy> policy);
VXFirmwareCheck* attachFirmwareCheck(VXDeviceDetailView& page, VXDeviceUpdateButton* button,
                                     std::unique_ptr<FirmwareCheckPolicy> policy, CheckedVersion version);

} // namespace pages
