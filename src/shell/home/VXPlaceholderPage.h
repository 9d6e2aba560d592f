#pragma once

#include "widgets/base/VXBaseViewController.h"

// What a tab shows while its page is not part of the program: the tab's symbol in a blue disc, its
// name, and a short line saying the page is not available yet.
//
// Threads: main thread only.
class VXPlaceholderPage : public VXBaseViewController {
    Q_OBJECT
public:
    explicit VXPlaceholderPage(int tab, QWidget* parent = nullptr);

    int tab() const { return tab_; }
    QString title() const { return title_; }
    QString message() const { return message_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int tab_ = 0;
    QString title_;
    QString message_;
};
