#pragma once

#include "widgets/base/VXBaseViewController.h"

// The help page's user-manual tab: the devices tab's insert-a-device illustration over the whole
// page, on the help page's grey (#F4F5F7).
//
// Threads: main thread only.
class VXInstructionsController : public VXBaseViewController {
    Q_OBJECT
public:
    // Takes over `illustration` (none: an empty grey page).
    explicit VXInstructionsController(QWidget* illustration, QWidget* parent = nullptr);
    QWidget* illustration() const { return illustration_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* illustration_ = nullptr;
};
