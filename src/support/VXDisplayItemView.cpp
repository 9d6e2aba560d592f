#include "support/VXDisplayItemView.h"

#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QLabel>

VXDisplayItemView::VXDisplayItemView(const QString& title, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = new QLabel(this);
    // Category names come from the server: shown as they are, never as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setText(title.isNull() ? QStringLiteral("") : title);
    label_->setFont(VXFont::systemFont(kFontSize));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(kTextColor));
    label_->setPalette(palette);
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
