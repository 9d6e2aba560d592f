#pragma once

#include "widgets/base/VXBaseViewController.h"

#include <QPixmap>
#include <QString>

// The hover popover of a strip item: the device's picture (124 × 124, 10 below the top) over its
// full name (16-point text, 25 above the bottom). 180 wide, or the text's width plus 20 when that
// is more; 186 high; white with rounded corners.
class VXPopoverDeviceController : public VXBaseViewController {
    Q_OBJECT
public:
    VXPopoverDeviceController(const QString& text, const QPixmap& icon, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QPixmap icon() const { return icon_; }

    // The popover's width for `text`.
    static int widthForText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QPixmap icon_;
};
