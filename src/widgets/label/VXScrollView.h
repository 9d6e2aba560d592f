#pragma once

#include <QScrollArea>

// A scroll view whose scroll bars are never seen; the wheel and the trackpad still scroll it.
class VXScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit VXScrollView(QWidget* parent = nullptr);
};
