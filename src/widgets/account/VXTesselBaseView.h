#pragma once

#include "widgets/base/VXLayerStyle.h"

#include <QWidget>

// The plain view of the account screens, the settings page and their lists: a view with a backing
// layer (background colour, corner radius, border) painted under and over its own drawing.
// Subclasses build their content in their constructors.
//
// Threads: main thread only.
class VXTesselBaseView : public QWidget {
    Q_OBJECT
public:
    explicit VXTesselBaseView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return layer_.backgroundColor; }
    void setBackgroundColor(const QColor& color);
    VXLayerStyle& layer() { return layer_; }
    const VXLayerStyle& layerStyle() const { return layer_; }

    // Removes (and deletes) every child view, the last one first.
    void removeAllSubviews();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VXLayerStyle layer_;
};
