/*
 * Switches both scroll bars off and drops the frame around the view.
 */
#include "widgets/label/VXScrollView.h"

VXScrollView::VXScrollView(QWidget* parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
}
