#pragma once

#include "devices/conference/ConferenceFlasher.h"
#include "pages/VXUpgradeView.h"

#include <QString>

#include <functional>

// What the upgrade windows of the cameras driven by VXKJ1Device share: where the camera's serial
// port is looked for, the local files of development mode, and the end of an upgrade that finds
// nothing newer than the camera has.
class VXConferenceUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    // How the run finds the camera's serial port; by default the platform's port list at the
    // camera's USB location (conferenceSerialPortOf()).
    void setSerialPortFinder(firmware::SerialPortFinder finder) { findPort_ = std::move(finder); }
    const firmware::SerialPortFinder& serialPortFinder() const { return findPort_; }

    static inline constexpr char kLatestVersionKey[] = "LatestVersion";

protected:
    bool developmentMode() const { return downloadOptions().developmentMode; }
    // A local file of development mode: a regular file at `path`.
    static bool localFileExists(const QString& path);
    // Development mode without the files it needs: the failure path after 1 s of the platform
    // clock, as a download of a missing local file would take.
    void failWithoutLocalFiles(const QString& what);
    // Nothing to write: "Notice" with "LatestVersion".
    void endUpToDate();

private:
    firmware::SerialPortFinder findPort_;
};
