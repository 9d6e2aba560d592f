#pragma once

#include "widgets/base/VXBaseViewController.h"

// The base of the older webcam page's tab panels: the panel builds its controls once, the first
// time its view is asked for (view(), or showing the panel), then turns dark; its controls follow
// its width from then on. Flags a panel reads while building must be set before that.
//
// Threads: main thread only.
class VXPanelController : public VXBaseViewController {
    Q_OBJECT
public:
    explicit VXPanelController(QWidget* parent = nullptr);

    // Builds the controls on first use and returns the panel.
    QWidget* view();
    bool isViewLoaded() const { return loaded_; }

protected:
    // Builds the controls (called once).
    virtual void loadView() = 0;
    // Places the controls for the panel's current width.
    virtual void layoutView() = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loaded_ = false;
};
