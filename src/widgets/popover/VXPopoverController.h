#pragma once

#include "widgets/base/VXBaseViewController.h"

#include <QPointer>

class QLabel;

// The content of a hover hint: a white rounded box sized to its text, or a caller's view.
//
// Threads: main thread only.
class VXPopoverController : public VXBaseViewController {
    Q_OBJECT
public:
    // A box of 16 + text width by 12 + text height (text in bold 14, wrapped at 1138), the text
    // 8 from the left and 6 from the top.
    explicit VXPopoverController(const QString& text, QWidget* parent = nullptr);
    // Shows `contentView` (taken over) as the controller's view, at the view's size; no text box.
    explicit VXPopoverController(QWidget* contentView, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSizeF frameSize() const { return QSizeF(size()); }
    QLabel* textField() const { return textField_; }
    QWidget* contentView() const { return contentView_.data(); }

    // The size of `text` in the hint's measuring font (bold 14, wrapped at 1138).
    static QSizeF measureText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QLabel* textField_ = nullptr;
    QPointer<QWidget> contentView_;
};
