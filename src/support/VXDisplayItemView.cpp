/*
 * Shows a section title through one label that fills the view and also supplies its text and
 * preferred size.
 */
#include "support/VXDisplayItemView.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLabel>

VXDisplayItemView::VXDisplayItemView(const QString& title, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Category names come from the server: shown as they are, never as markup.
    label_ = new VXPlainLabel(title, VXFont::systemFont(kFontSize), VXColor::colorWithHex(kTextColor), this);
    // Starts at the label's own size, so a caller that sets no geometry still sees the whole
    // title.
    resize(sizeHint());
}

QString VXDisplayItemView::title() const
{
    return label_->text();
}

QSize VXDisplayItemView::sizeHint() const
{
    return label_->sizeHint();
}

void VXDisplayItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    label_->setGeometry(rect());
}
