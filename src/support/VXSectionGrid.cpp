#include "support/VXSectionGrid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

VXSectionGrid::VXSectionGrid(Metrics metrics, Factory makeItem, Factory makeHeader, QWidget* parent)
    : QScrollArea(parent), metrics_(metrics), makeItem_(std::move(makeItem)), makeHeader_(std::move(makeHeader))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    document_ = new QWidget;
    document_->setObjectName(QStringLiteral("sectionGridDocument"));
    setWidget(document_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateVisibleViews(false); });
}

void VXSectionGrid::reloadData()
{
    // Every view goes back to the pool, so each one shown afterwards is configured anew.
    for (QWidget* view : std::as_const(shownItems_)) {
        view->hide();
        itemPool_.push_back(view);
    }
    for (QWidget* view : std::as_const(shownHeaders_)) {
        view->hide();
        headerPool_.push_back(view);
    }
    shownItems_.clear();
    shownHeaders_.clear();
    itemPaths_.clear();
    computeLayout();
    updateVisibleViews(true);
}

int VXSectionGrid::contentWidth() const
{
    return std::max(0, width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
}

void VXSectionGrid::computeLayout()
{
    layoutWidth_ = contentWidth();
    sections_.clear();
    const int sectionCount = dataSource_ != nullptr ? std::max(0, dataSource_->numberOfSections()) : 0;
    const int itemWidth = std::max(1, metrics_.itemSize.width());
    const int minimumSpacing = std::max(0, metrics_.minimumInteritemSpacing);
    const int columns = std::max(1, (layoutWidth_ + minimumSpacing) / (itemWidth + minimumSpacing));
    const double spacing = columns > 1 ? double(layoutWidth_ - columns * itemWidth) / (columns - 1) : 0.0;
    int top = 0;
    for (int section = 0; section < sectionCount; ++section) {
        SectionLayout layout;
        layout.top = top;
        layout.itemCount = std::max(0, dataSource_->numberOfItemsInSection(section));
        layout.columns = columns;
        layout.spacing = spacing;
        const int rows = (layout.itemCount + columns - 1) / columns;
        layout.height = metrics_.headerHeight +
                        (rows > 0 ? rows * metrics_.itemSize.height() + (rows - 1) * metrics_.minimumLineSpacing : 0);
        top += layout.height;
        sections_.push_back(layout);
    }
    contentHeight_ = top;
    document_->resize(layoutWidth_, contentHeight_);
}

QRect VXSectionGrid::frameForHeader(int section) const
{
    if (section < 0 || section >= static_cast<int>(sections_.size())) {
        return {};
    }
    return {0, sections_[section].top, layoutWidth_, metrics_.headerHeight};
}

QRect VXSectionGrid::frameForItem(IndexPath path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(sections_.size())) {
        return {};
    }
    const SectionLayout& layout = sections_[path.section];
    if (path.item < 0 || path.item >= layout.itemCount) {
        return {};
    }
    const int row = path.item / layout.columns;
    const int column = path.item % layout.columns;
    const int x = static_cast<int>(std::lround(column * (metrics_.itemSize.width() + layout.spacing)));
    const int y = layout.top + metrics_.headerHeight + row * (metrics_.itemSize.height() + metrics_.minimumLineSpacing);
    return {QPoint(x, y), metrics_.itemSize};
}

QWidget* VXSectionGrid::takeItemView()
{
    if (!itemPool_.empty()) {
        QWidget* view = itemPool_.back();
        itemPool_.pop_back();
        return view;
    }
    QWidget* view = makeItem_ ? makeItem_(document_) : new QWidget(document_);
    view->setParent(document_);
    view->installEventFilter(this);
    allItems_.push_back(view);
    return view;
}

QWidget* VXSectionGrid::takeHeaderView()
{
    if (!headerPool_.empty()) {
        QWidget* view = headerPool_.back();
        headerPool_.pop_back();
        return view;
    }
    QWidget* view = makeHeader_ ? makeHeader_(document_) : new QWidget(document_);
    view->setParent(document_);
    allHeaders_.push_back(view);
    return view;
}

void VXSectionGrid::updateVisibleViews(bool reconfigure)
{
    if (dataSource_ == nullptr) {
        return;
    }
    const QRect visible(0, verticalScrollBar()->value(), std::max(1, layoutWidth_), std::max(1, viewport()->height()));

    // First hand back what left the view, so that what comes in can reuse it.
    for (auto it = shownHeaders_.begin(); it != shownHeaders_.end();) {
        if (!frameForHeader(it.key()).intersects(visible)) {
            it.value()->hide();
            headerPool_.push_back(it.value());
            it = shownHeaders_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = shownItems_.begin(); it != shownItems_.end();) {
        const IndexPath path = itemPaths_.value(it.value());
        if (!frameForItem(path).intersects(visible)) {
            it.value()->hide();
            itemPool_.push_back(it.value());
            itemPaths_.remove(it.value());
            it = shownItems_.erase(it);
        } else {
            ++it;
        }
    }

    for (int section = 0; section < static_cast<int>(sections_.size()); ++section) {
        const SectionLayout& layout = sections_[section];
        if (layout.top > visible.bottom() || layout.top + layout.height <= visible.top()) {
            continue;
        }
        const QRect headerFrame = frameForHeader(section);
        if (headerFrame.intersects(visible) && (reconfigure || !shownHeaders_.contains(section))) {
            QWidget* header = shownHeaders_.value(section);
            if (header == nullptr) {
                header = takeHeaderView();
                shownHeaders_.insert(section, header);
            }
            header->setGeometry(headerFrame);
            dataSource_->configureHeader(header, section);
            header->show();
        }
        for (int item = 0; item < layout.itemCount; ++item) {
            const IndexPath path{section, item};
            const QRect frame = frameForItem(path);
            if (!frame.intersects(visible)) {
                continue;
            }
            if (!reconfigure && shownItems_.contains(key(path))) {
                continue;
            }
            QWidget* view = shownItems_.value(key(path));
            if (view == nullptr) {
                view = takeItemView();
                shownItems_.insert(key(path), view);
                itemPaths_.insert(view, path);
            }
            view->setGeometry(frame);
            dataSource_->configureItem(view, section, item);
            view->show();
        }
    }
}

QWidget* VXSectionGrid::itemAt(IndexPath path) const
{
    return shownItems_.value(key(path));
}

QWidget* VXSectionGrid::headerAt(int section) const
{
    return shownHeaders_.value(section);
}

std::vector<QWidget*> VXSectionGrid::visibleItems() const
{
    std::vector<QWidget*> views(shownItems_.cbegin(), shownItems_.cend());
    std::sort(views.begin(), views.end(), [this](QWidget* a, QWidget* b) {
        const IndexPath left = itemPaths_.value(a);
        const IndexPath right = itemPaths_.value(b);
        return key(left) < key(right);
    });
    return views;
}

std::vector<QWidget*> VXSectionGrid::visibleHeaders() const
{
    std::vector<QWidget*> views;
    QList<int> sections = shownHeaders_.keys();
    std::sort(sections.begin(), sections.end());
    for (int section : sections) {
        views.push_back(shownHeaders_.value(section));
    }
    return views;
}

void VXSectionGrid::scrollToContentY(int y)
{
    verticalScrollBar()->setValue(y);
}

void VXSectionGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (contentWidth() != layoutWidth_) {
        computeLayout();
        updateVisibleViews(true);
    } else {
        updateVisibleViews(false);
    }
}

bool VXSectionGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* view = qobject_cast<QWidget*>(watched);
        const auto path = itemPaths_.constFind(view);
        if (path != itemPaths_.cend() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            selected_ = *path;
            if (dataSource_ != nullptr) {
                dataSource_->didSelectItem(path->section, path->item);
            }
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
