#pragma once

#include "pages/camera/VXUVCStripDetailView.h"

// The Quasra page: the image-settings panel 15 below the column's top, a separator, then the
// version strip; a model whose strip the table hides ends its column under the image panel.
//
// Threads: main thread only.
class VXQuasraDetailView : public VXUVCStripDetailView {
    Q_OBJECT
public:
    static constexpr int kPanelTop = 15;
    static constexpr int kLineInset = 28;
    // The separator's top lies this far above the image panel's bottom.
    static constexpr int kLineRise = 16;

    using VXUVCStripDetailView::VXUVCStripDetailView;

    QWidget* line() const { return line_; }

protected:
    void placeRows() override;
    QWidget* stripTopView() const override { return line_; }
    void deviceSet() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeLine();

    QWidget* line_ = nullptr;
};
