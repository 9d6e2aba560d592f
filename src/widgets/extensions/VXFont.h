#pragma once

#include <QFont>

class QLabel;

// The system font at a size given in the design's points (one point is one logical pixel here).
class VXFont {
public:
    static QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont boldSystemFont(qreal size) { return systemFont(size, QFont::Bold); }
    // Gives `label` its font at `largest` pixels, or a pixel smaller at a time down to `smallest`,
    // the first size at which its text fits `width`: a long translation gives up a little of its
    // size rather than be cut or run into its neighbour.
    static void fitToWidth(QLabel& label, int width, int largest, int smallest);
    // The same choice for any text drawn in `font` (a button's title).
    static QFont fittedFont(QFont font, const QString& text, int width, int largest, int smallest);
};
