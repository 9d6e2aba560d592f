#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// Read-only text in its own font and colour, on a clear background: plain text always (translations,
// settings, server and user texts never become markup).
//
// Threads: main thread only.
class VXPlainLabel : public QLabel {
    Q_OBJECT
public:
    VXPlainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
};
