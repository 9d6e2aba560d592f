#pragma once

#include <QWidget>

// The base of every page controller: a widget with a white background. A click on the page's own
// background ends text editing anywhere in its window (the focused field loses focus) and is not
// passed on to the parent.
//
// Threads: main thread only.
class VXBaseViewController : public QWidget {
    Q_OBJECT
public:
    explicit VXBaseViewController(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
