#pragma once

#include <QAbstractButton>

#include <functional>

// The invisible backdrop behind a drop-down list: a button that covers the window's content and
// catches every click outside the list.
//
// Threads: main thread only.
class VXTesselBackView : public QAbstractButton {
    Q_OBJECT
public:
    explicit VXTesselBackView(QWidget* parent = nullptr);
    void setBackClickBlock(std::function<void()> block) { backClickBlock_ = std::move(block); }
    void tapClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> backClickBlock_;
};
