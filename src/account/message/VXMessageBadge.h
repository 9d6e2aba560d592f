#pragma once

#include "widgets/base/VXLayerStyle.h"
#include "widgets/label/VXLabel.h"

// The kind badge of a message row: a label on a rounded fill.
//
// Threads: main thread only.
class VXMessageBadge : public VXLabel {
    Q_OBJECT
public:
    explicit VXMessageBadge(QWidget* parent = nullptr);

    VXLayerStyle& layer() { return layer_; }
    const VXLayerStyle& layerStyle() const { return layer_; }
    // The width of the text in the badge's font, as one line of unlimited width.
    qreal textWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VXLayerStyle layer_;
};
