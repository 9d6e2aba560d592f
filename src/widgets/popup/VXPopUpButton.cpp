/*
 * Implements a drop-down button with its own popup window. Items sit in one vector whose slot 0 is
 * the title, so menu positions run one ahead of the public index. A click on a row, or an index
 * set from code, ends in itemSelected(), which moves the selection, runs the action if allowed,
 * then updates the rows and the shown title. Two positions are kept: selectedItem_ moves before
 * the action and currentItem_ after it. The main thread owns all of this and publishes the index
 * through an atomic for other threads.
 */
#include "widgets/popup/VXPopUpButton.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpAccessible.h"
#include "widgets/popup/VXPopUpItemView.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The menu window: white, with a light grey 1-point border around the rows. Its keys: the arrows
// move along the entries (their buttons take the focus), Space presses the focused one (the button's
// own key), Return too, Escape closes the menu.
class MenuFrame : public QWidget {
public:
    // A Qt::Popup window is closed by Qt when the user clicks outside it.
    MenuFrame() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {}

    // Asked again on each key press, so rows added or removed in the meantime are taken into
    // account.
    std::function<QList<QAbstractButton*>()> entries;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QList<QAbstractButton*> rows = entries ? entries() : QList<QAbstractButton*>{};
        const auto focused =
            std::find_if(rows.begin(), rows.end(), [](QAbstractButton* row) { return row->hasFocus(); });
        // -1 means that no row has the focus.
        const qsizetype at = focused != rows.end() ? focused - rows.begin() : -1;
        switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up: {
                if (rows.isEmpty()) break;
                const qsizetype step = event->key() == Qt::Key_Down ? 1 : -1;
                // Without a focused row both arrows go to the first one. Otherwise the move stops
                // at the ends and does not wrap: with 3 rows, Down on row 2 stays on row 2.
                const qsizetype next = at < 0 ? 0 : std::clamp<qsizetype>(at + step, 0, rows.size() - 1);
                VXKeyboardFocus::setFocus(rows.at(next), Qt::TabFocusReason, true);
                event->accept();
                return;
            }
            case Qt::Key_Home:
            case Qt::Key_End:
                if (rows.isEmpty()) break;
                VXKeyboardFocus::setFocus(event->key() == Qt::Key_Home ? rows.first() : rows.last(), Qt::TabFocusReason,
                                          true);
                event->accept();
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The key is accepted even when no row is focused, so it goes no further.
                if (at >= 0) rows.at(at)->click();
                event->accept();
                return;
            case Qt::Key_Escape:
                hide();
                event->accept();
                return;
            default:
                break;
        }
        QWidget::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(VXColor::colorWithHex(0xD8D8D8), 1));
        // The half-pixel inset centres the 1-wide pen on the outermost pixels; on the bare
        // rectangle half of the line would fall outside the window.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

// Builds the menu window once, hidden, and reuses it for each opening. The window has no parent
// widget, so menu_ owns it, and with it the layout, the scroll area and the rows' container.
VXPopUpButton::VXPopUpButton(QWidget* parent) : QWidget(parent)
{
    setFont(VXFont::systemFont(13));
    setFocusPolicy(Qt::TabFocus);
    VXKeyboardFocus::install();
    VXPopUpAccessible::install();
    titleColor_ = VXColor::colorWithHex(0x282D30);
    disableTitleColor_ = VXColor::colorWithHex(0x000000, 0.35f);
    backgroundColor_ = VXColor::colorWithHex(0xFFFFFF);
    disableBackgroundColor_ = VXColor::colorWithHex(0xF3F3F3);
    borderColor_ = VXColor::colorWithHex(0xD8D8D8);
    positionImage_ = VXImage::imageNamed(QStringLiteral("pullDown"), {14, 14});
    auto* menu = new MenuFrame;
    auto* layout = new QVBoxLayout(menu);
    layout->setContentsMargins(kMenuBorder, kMenuBorder, kMenuBorder, kMenuBorder);
    layout->setSpacing(0);
    // The rows scroll: a list taller than the screen would otherwise leave its last rows out of reach.
    scroll_ = new QScrollArea(menu);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    rows_ = new QWidget;
    rows_->setAutoFillBackground(false);
    auto* rowsLayout = new QVBoxLayout(rows_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // The scroll area takes ownership of rows_ here.
    scroll_->setWidget(rows_);
    layout->addWidget(scroll_);
    menu->entries = [this] {
        QList<QAbstractButton*> rows;
        for (const Item& item : items_) {
            // isVisibleTo() asks whether the row would show once the menu does, so the test also
            // works while the menu is closed; it leaves out hidden rows.
            if (item.view != nullptr && item.view->isVisibleTo(menu_.get())) rows << item.view->button();
        }
        return rows;
    };
    menu_.reset(menu);
}

// The flag is cleared before the members are destroyed. Queued index changes hold their own
// reference to it, so they can still read it after the button has gone.
VXPopUpButton::~VXPopUpButton()
{
    *alive_ = false;
}

// Adding at the end moves no existing item, so neither the selection nor the published index
// changes.
void VXPopUpButton::addItemWithTitle(const QString& title)
{
    if (items_.empty()) {
        // The title item: shown on the button, never listed.
        items_.push_back({title, nullptr});
        currentItem_ = 0;
        return;
    }
    auto* view = VXPopUpItemView::viewWithTitle(title);
    items_.push_back({title, view});
    attachRow(view);
    rebuildMenu();
}

void VXPopUpButton::addItemsWithTitles(const QStringList& titles)
{
    for (const QString& title : titles) {
        addItemWithTitle(title);
    }
}

void VXPopUpButton::insertItemWithTitle(const QString& title, int index)
{
    // An index out of range is pulled to the nearest end, so the insertion always succeeds.
    const int at = std::clamp(index, 0, numberOfItems());
    auto* view = VXPopUpItemView::viewWithTitle(title);
    items_.insert(items_.begin() + at, Item{title, view});
    attachRow(view);
    // Keeps the same item current when the new one lands at or before it. With title, A, B and B
    // current at 2, inserting at 1 moves it to 3. The count already includes the new item, so an
    // insertion into an empty list leaves 0 in place.
    if (at <= currentItem_ && numberOfItems() > 1) {
        ++currentItem_;
    }
    // 0 stands for no choice yet and must not be shifted, or itemIndex() would report an entry
    // nobody picked. In the example above itemIndex() goes from 1 to 2.
    if (at <= selectedItem_ && selectedItem_ > 0) {
        ++selectedItem_;
    }
    rebuildMenu();
    publishIndex();
}

void VXPopUpButton::removeAllItems()
{
    closeMenu();
    for (Item& item : items_) {
        if (item.view != nullptr) {
            // Later, not now: the list may be refilled from a row's own click.
            menu_->layout()->removeWidget(item.view);
            // The row lives on until the event loop deletes it, so it is hidden at once.
            item.view->hide();
            item.view->deleteLater();
        }
    }
    items_.clear();
    currentItem_ = 0;
    selectedItem_ = 0;
    // With selectedItem_ back at 0, other threads read -1 from here on.
    publishIndex();
    update();
}

QString VXPopUpButton::itemTitleAt(int index) const
{
    // An empty list keeps currentItem_ at 0, so this check is what makes titleOfCurrentItem()
    // return an empty string then.
    if (index < 0 || index >= numberOfItems()) {
        return {};
    }
    return items_[static_cast<std::size_t>(index)].title;
}

// Null has two meanings here: an index out of range, or an item without a row. Callers have to
// test for it either way.
VXPopUpItemView* VXPopUpButton::itemViewAt(int index) const
{
    if (index < 0 || index >= numberOfItems()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)].view;
}

void VXPopUpButton::attachRow(VXPopUpItemView* view)
{
    // A screen reader hears the entries as this button's.
    view->setProperty("kestrovaPopUp", QVariant::fromValue<QObject*>(this));
    view->setChooseHandler([this]() { closeMenu(); },
                           [this, view]() {
                               // The position is looked up when the row is chosen, not stored when
                               // it is attached, because insertions shift it.
                               for (int i = 0; i < numberOfItems(); ++i) {
                                   if (items_[static_cast<std::size_t>(i)].view == view) {
                                       itemSelected(i);
                                       // Leaves at once, since the action run by itemSelected()
                                       // may have changed items_.
                                       return;
                                   }
                               }
                           });
}

// Takes the rows out of the layout and appends them again in item order. addWidget() can only
// append, so a row inserted in the middle would otherwise end up last.
void VXPopUpButton::rebuildMenu()
{
    auto* layout = static_cast<QVBoxLayout*>(rows_->layout());
    // The title item is not listed; every later item is, in order.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        VXPopUpItemView* view = items_[i].view;
        if (!view) {
            continue;
        }
        layout->removeWidget(view);
        // An item inserted at the front does have a view; it stays a hidden child of rows_,
        // because slot 0 is not listed.
        if (i == 0) {
            view->setParent(rows_);
            view->hide();
        }
    }
    for (std::size_t i = 1; i < items_.size(); ++i) {
        if (VXPopUpItemView* view = items_[i].view) {
            layout->addWidget(view);
            view->show();
        }
    }
}

// Converts the menu position to the public index: position 3 reads as 2, and position 0 as -1.
// Other threads get the published copy, as selectedItem_ is a plain int.
qint64 VXPopUpButton::itemIndex() const
{
    if (platform::DispatchQueue::main().isCurrent()) {
        return selectedItem_ - 1;
    }
    return publishedIndex_.load();
}

// Has to follow each change of selectedItem_, or other threads would go on reading the old index.
void VXPopUpButton::publishIndex()
{
    publishedIndex_.store(selectedItem_ - 1);
}

void VXPopUpButton::setItemIndex(qint64 index)
{
    if (!platform::DispatchQueue::main().isCurrent()) {
        // The queued call holds its own copy of the pointer, so the flag outlives the button and
        // is tested before any member is touched.
        std::shared_ptr<std::atomic_bool> alive = alive_;
        platform::DispatchQueue::main().async([this, alive, index]() {
            // The button is destroyed on the main thread only, so this check cannot race.
            if (*alive) {
                applyItemIndex(index);
            }
        });
        return;
    }
    applyItemIndex(index);
}

void VXPopUpButton::applyItemIndex(qint64 index)
{
    // Setting the index already in force does nothing. This also lets -1 pass without a log line
    // while nothing is chosen.
    if (selectedItem_ == index + 1) {
        return;
    }
    // With a title and 3 entries, index 2 maps to position 3 and is accepted, while index 3 maps
    // to 4 and is refused.
    if (index < 0 || index + 1 >= numberOfItems()) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                     QStringLiteral("pop-up button: index %1 ignored, %2 entries").arg(index).arg(numberOfItems() - 1));
        return;
    }
    // Silences the action for the next itemSelected() call, which sets the flag back. It comes
    // after the early returns; set before them, it would stay false and swallow the user's next
    // choice.
    isAction_ = false;
    itemSelected(static_cast<int>(index + 1));
    update();
}

void VXPopUpButton::itemSelected(int menuIndex)
{
    if (menuIndex < 0 || menuIndex >= numberOfItems()) {
        return;
    }
    // The platform's selection moves to the chosen item before the menu sends the action, so the
    // target reads the new choice from itemIndex().
    const int previousItem = currentItem_;
    selectedItem_ = menuIndex;
    publishIndex();
    if (isAction_ && action_) {
        action_(this);
    }
    isAction_ = true;
    // Choosing the same entry again still runs the action, but there is no old row to unmark.
    if (previousItem != menuIndex) {
        if (VXPopUpItemView* previous = itemViewAt(previousItem)) {
            previous->itemDeselected();
        }
    }
    if (VXPopUpItemView* chosen = itemViewAt(menuIndex)) {
        chosen->itemSelected();
    }
    currentItem_ = menuIndex;
    update();
    // Comes after currentItem_ has moved, so that the announced value is the new title. The events
    // are built only while an assistive client is listening.
    if (previousItem != menuIndex && QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, titleOfCurrentItem());
        QAccessible::updateAccessibility(&changed);
        if (VXPopUpItemView* chosen = itemViewAt(menuIndex)) {
            QAccessible::State selected;
            selected.selected = true;
            QAccessibleStateChangeEvent entry(chosen, selected);
            QAccessible::updateAccessibility(&entry);
        }
    }
}

void VXPopUpButton::showMenu()
{
    // With fewer than two items there is at most a title, so there is nothing to list.
    if (numberOfItems() < 2 || !isEnabled()) {
        return;
    }
    const int rows = numberOfItems() - 1;
    const int wanted = rows * VXPopUpItemView::kRowHeight + 2 * kMenuBorder;
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    // Never taller than the screen's free area: the rows scroll instead.
    const int menuHeight = available.isValid() ? std::min(wanted, available.height()) : wanted;
    // The menu is as wide as the button, but at least 120, so that a narrow button still gets
    // readable rows.
    const int menuWidth = std::max(width(), 120);
    menu_->setFixedSize(menuWidth, menuHeight);
    QPoint at = mapToGlobal(QPoint(0, height() + 2));
    if (available.isValid()) {
        // Below the button when it fits, else above it, else as low as the screen allows.
        if (at.y() + menuHeight > available.bottom() + 1) {
            const QPoint above = mapToGlobal(QPoint(0, -2 - menuHeight));
            at.setY(above.y() >= available.top() ? above.y() : available.bottom() + 1 - menuHeight);
        }
        // The inner max keeps the upper limit from falling below the lower one when the menu is
        // wider than the screen; std::clamp is undefined for reversed limits.
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - menuWidth)));
    }
    menu_->move(at);
    // Read before the menu opens, since the focus moves to an entry below.
    const bool fromKeyboard = VXKeyboardFocus::showsRing(this);
    menu_->show();
    if (VXPopUpItemView* current = itemViewAt(currentItem_)) {
        scroll_->ensureWidgetVisible(current, 0, 0);
    }
    // Opened from the keyboard, the menu starts on the chosen entry (or the first), ringed; opened by
    // a click, nothing in it is ringed.
    VXPopUpItemView* start = itemViewAt(currentItem_) != nullptr ? itemViewAt(currentItem_) : itemViewAt(1);
    if (start != nullptr) {
        VXKeyboardFocus::setFocus(start->button(), Qt::PopupFocusReason, fromKeyboard);
    }
}

void VXPopUpButton::closeMenu()
{
    menu_->hide();
}

QWidget* VXPopUpButton::menu() const
{
    return menu_.get();
}

bool VXPopUpButton::isMenuShown() const
{
    return menu_->isVisible();
}

void VXPopUpButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Up:
            // Combinations with Ctrl, Alt or Meta are left to the base class, so shortcuts do not
            // open the menu.
            if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) break;
            showMenu();
            event->accept();
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void VXPopUpButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        showMenu();
    }
    // Other mouse buttons are swallowed too, so the press does not travel on to the parent widget.
    event->accept();
}

// The arrow ends 12 from the right edge and sits 2 above the vertical centre: a 14 by 14 image in
// a 100 by 24 control goes to (74, 3).
QRectF VXPopUpButton::arrowRect(QSizeF size, QSizeF imageSize)
{
    return {size.width() - 12 - imageSize.width(), (size.height() - imageSize.height()) / 2 - 2, imageSize.width(),
            imageSize.height()};
}

QRectF VXPopUpButton::titleRect(QSizeF size, QSizeF titleSize, QSizeF imageSize, quint64 position)
{
    qreal x = 8;
    if (position == 1) {
        // Without an image the title is measured from the right edge itself. In a 100-wide control
        // with a 14-wide image the anchor is 74, so a title 40 wide starts at 26 and ends at 66.
        const qreal anchor = imageSize.isEmpty() ? size.width() : size.width() - 12 - imageSize.width();
        x = anchor - titleSize.width() - 8;
    }
    // The rectangle is as wide as the whole control, not the title; a long title is cut by the
    // clip in paintEvent().
    return {x, (size.height() - titleSize.height()) * 0.5, size.width(), titleSize.height()};
}

void VXPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath clip;
    clip.addRoundedRect(bounds, 4, 4);
    painter.setClipPath(clip);
    painter.fillRect(bounds, isEnabled() ? backgroundColor_ : disableBackgroundColor_);

    QSizeF imageSize;
    if (!positionImage_.isNull()) {
        imageSize = VXImage::logicalSize(positionImage_);
        // The target uses the logical size and the source the pixmap's own pixels, so an image
        // with a higher pixel density is drawn at its intended size.
        painter.drawPixmap(arrowRect(bounds.size(), imageSize), positionImage_, QRectF(positionImage_.rect()));
    }
    const QString title = titleOfCurrentItem();
    if (!title.isEmpty()) {
        const QFontMetricsF metrics(font());
        const QSizeF titleSize(metrics.horizontalAdvance(title), metrics.height());
        painter.setFont(font());
        painter.setPen(isEnabled() ? titleColor_ : disableTitleColor_);
        painter.drawText(titleRect(bounds.size(), titleSize, imageSize, position_),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    }
    // The clip is lifted before the outline and the focus ring are drawn, so their edges are not
    // trimmed by it.
    painter.setClipping(false);
    // The layer's border: 1 wide, radius 4, over the fill.
    painter.setPen(QPen(borderColor_, 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, the path needs a radius of 3.5 for its outer edge to match
    // the fill's radius of 4.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    if (VXKeyboardFocus::showsRing(this)) {
        VXKeyboardFocus::paintRing(painter, bounds, 4);
    }
}
