#pragma once

#include "widgets/base/VXBaseViewController.h"

class QLabel;
class VXCommitButton;

namespace platform {
class Updater;
}

// The help page's about tab: a short introduction of the application (grey, 16 points, one line
// per paragraph, at 60, 80; wrapped within the page's margins when the window is too narrow for a
// line), the version line "<CurrentSoftwareVersion>:<version>" 16 below it,
// and a 360 × 48 "check for a new version" button centred 96 above the bottom, which starts the
// updater's check-now (the updater shows its own notices).
//
// Threads: main thread only.
class VXAboutController : public VXBaseViewController {
    Q_OBJECT
public:
    // An empty version is the updater's installed version (else the application's).
    explicit VXAboutController(platform::Updater* updater, QString shortVersion = {}, QWidget* parent = nullptr);

    QLabel* introduction() const { return introduction_; }
    QLabel* versionLine() const { return version_; }
    VXCommitButton* checkButton() const { return checkButton_; }
    void checkVersion();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTexts();

    platform::Updater* updater_ = nullptr;
    QLabel* introduction_ = nullptr;
    QLabel* version_ = nullptr;
    VXCommitButton* checkButton_ = nullptr;
};
