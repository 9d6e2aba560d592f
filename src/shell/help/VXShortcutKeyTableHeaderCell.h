#pragma once

#include <QHeaderView>

// The column header of the shortcut table: every section filled with #404040 and its title
// drawn white in the 16-point system font, centred, whatever the desktop's style and colours.
//
// Threads: main thread only.
class VXShortcutKeyTableHeaderCell : public QHeaderView {
    Q_OBJECT
public:
    explicit VXShortcutKeyTableHeaderCell(QWidget* parent = nullptr);

    // The origin that centres a title of `textSize` in `frame`.
    static QPointF titleOrigin(const QRectF& frame, QSizeF textSize);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
