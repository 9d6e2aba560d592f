#include "account/message/VXMirraMessageCellDelegate.h"

#include "account/message/VXMirraMessageCellView.h"

#include <QPainter>

VXMirraMessageCellDelegate::VXMirraMessageCellDelegate(RowModel rowModel, QObject* parent)
    : QStyledItemDelegate(parent), rowModel_(std::move(rowModel)), cell_(std::make_unique<VXMirraMessageCellView>())
{
}

VXMirraMessageCellDelegate::~VXMirraMessageCellDelegate() = default;

void VXMirraMessageCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const VXMessageModel* model = rowModel_ ? rowModel_(index.row()) : nullptr;
    if (model == nullptr) {
        return;
    }
    cell_->resize(option.rect.size());
    cell_->setModel(*model);
    // Drawn into a picture of the row first: the cell never lies on the list itself.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap row(option.rect.size() * ratio);
    row.setDevicePixelRatio(ratio);
    row.fill(Qt::transparent);
    cell_->render(&row, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(option.rect.topLeft(), row);
}

QSize VXMirraMessageCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), VXMirraMessageCellView::kRowHeight);
}
