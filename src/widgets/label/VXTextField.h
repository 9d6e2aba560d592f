#pragma once

#include <QWidget>

// A plain view that draws nothing of its own.
class VXTextField : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
