#pragma once

#include "account/message/VXMessageModel.h"

#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class VXMirraMessageCellView;

// Draws the rows of the message list with one message cell, reused for every row: the cell takes
// the row's model and size and is drawn into the list, so the list shows exactly what a cell
// widget shows. Rows are 74 high; selected and hovered rows look like any other.
//
// Threads: main thread only.
class VXMirraMessageCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The model of a row; nullptr for a row that does not exist.
    using RowModel = std::function<const VXMessageModel*(int row)>;

    explicit VXMirraMessageCellDelegate(RowModel rowModel, QObject* parent = nullptr);
    ~VXMirraMessageCellDelegate() override;

    // The cell that draws every row (it holds the model of the row drawn last).
    VXMirraMessageCellView* cell() const { return cell_.get(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RowModel rowModel_;
    std::unique_ptr<VXMirraMessageCellView> cell_;
};
