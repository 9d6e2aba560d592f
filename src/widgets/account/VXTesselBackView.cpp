#include "widgets/account/VXTesselBackView.h"

VXTesselBackView::VXTesselBackView(QWidget* parent) : QAbstractButton(parent)
{
    setText(QStringLiteral(""));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { tapClick(); });
}

void VXTesselBackView::tapClick()
{
    if (backClickBlock_) {
        backClickBlock_();
    }
}

void VXTesselBackView::paintEvent(QPaintEvent*)
{
    // Clear all over: the backdrop is never seen.
}
