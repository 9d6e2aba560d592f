#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// The read-only text of the support pages: plain text always (translations and settings never
// become markup), in its own font and colour, on a clear background.
//
// Threads: main thread only.
class VXPlainLabel : public QLabel {
    Q_OBJECT
public:
    VXPlainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
};
