#pragma once

#include <QFont>

// The system font at a size given in the design's points (one point is one logical pixel here).
class VXFont {
public:
    static QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont boldSystemFont(qreal size) { return systemFont(size, QFont::Bold); }
};
