#pragma once

#include "widgets/account/TesselTextField.h"

// The borderless name field of the speakerphone and headset pages: a single-line field (Latin
// input only) with a thin line along its bottom, grey (#CCCCCC) at rest and blue (#2D9DFF) while
// the field is being edited; it turns grey again when an edit of this field ends.
//
// The line is 0.5 points high, 1 point above the field's bottom edge (one device pixel on a
// standard screen). Font, colours and placeholder are the page's to set.
//
// Threads: main thread only.
class VXInputTextField : public TesselTextField {
    Q_OBJECT
public:
    static constexpr qreal kLineHeight = 0.5;

    explicit VXInputTextField(QWidget* parent = nullptr);

    QWidget* line() const { return line_; }
    QColor lineColor() const;
    // Selects the text (the edit begins) and turns the line blue.
    void selectText();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void config();
    void setLineColor(const QColor& color);

    QWidget* line_ = nullptr;
};
