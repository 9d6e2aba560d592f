#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

// What a section grid shows: sections of items, each section under a header. The grid asks for the
// counts and has the source fill in the item and header views it hands over, which may have shown
// another item or section before (they are reused), so the source sets everything they show.
class VXSectionGridDataSource {
public:
    virtual ~VXSectionGridDataSource() = default;
    virtual int numberOfSections() const = 0;
    virtual int numberOfItemsInSection(int section) const = 0;
    virtual void configureItem(QWidget* item, int section, int index) = 0;
    virtual void configureHeader(QWidget* header, int section) = 0;
    // A click selected the item (optional).
    virtual void didSelectItem(int section, int index)
    {
        (void)section;
        (void)index;
    }
};

// A vertically scrolling grid in sections, laid out as a flow layout: each section's header across
// the whole width, then its items in rows of fixed-size cells, spread evenly across the width (the
// spacing between cells at least the minimum; a short last row keeps the columns of the rows above
// it), rows the line spacing apart. There are no section insets. The rows keep the room of the
// vertical scroll bar free whether it shows or not.
//
// Only the items and headers in view exist as widgets: those that scroll out of view (or every one,
// on reloadData()) go back to a pool and come back for what scrolls in, as in a collection view.
//
// A click on an item selects it (one at a time; once chosen, a selection is never cleared by a
// click) and tells the data source; the grid draws nothing for it.
//
// Threads: main thread only.
class VXSectionGrid : public QScrollArea {
    Q_OBJECT
public:
    struct Metrics {
        QSize itemSize;
        int minimumLineSpacing = 0;
        int minimumInteritemSpacing = 0;
        int headerHeight = 0;
    };
    struct IndexPath {
        int section = 0;
        int item = 0;
        bool operator==(const IndexPath& other) const { return section == other.section && item == other.item; }
    };
    using Factory = std::function<QWidget*(QWidget* parent)>;

    VXSectionGrid(Metrics metrics, Factory makeItem, Factory makeHeader, QWidget* parent = nullptr);

    void setDataSource(VXSectionGridDataSource* dataSource) { dataSource_ = dataSource; }
    const Metrics& metrics() const { return metrics_; }

    // Asks the data source again for everything and refills the views in sight.
    void reloadData();

    // Geometry in the grid's content (the scrolled document), for a content width.
    QRect frameForItem(IndexPath path) const;
    QRect frameForHeader(int section) const;
    int contentHeight() const { return contentHeight_; }

    // The views in sight now, by position.
    QWidget* itemAt(IndexPath path) const;
    QWidget* headerAt(int section) const;
    std::vector<QWidget*> visibleItems() const;
    std::vector<QWidget*> visibleHeaders() const;
    // Every item and header view made so far (shown or pooled).
    int itemViewCount() const { return static_cast<int>(allItems_.size()); }
    int headerViewCount() const { return static_cast<int>(allHeaders_.size()); }

    std::optional<IndexPath> selectedItem() const { return selected_; }
    void scrollToContentY(int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SectionLayout {
        int top = 0;
        int itemCount = 0;
        int columns = 1;
        double spacing = 0;
        int height = 0;
    };
    // The width the rows use: the scroll bar's room is always kept free, so that the bar coming
    // or going never moves the cells.
    int contentWidth() const;
    void computeLayout();
    void updateVisibleViews(bool reconfigure);
    QWidget* takeItemView();
    QWidget* takeHeaderView();
    static qint64 key(IndexPath path) { return (static_cast<qint64>(path.section) << 32) | path.item; }

    Metrics metrics_;
    Factory makeItem_;
    Factory makeHeader_;
    VXSectionGridDataSource* dataSource_ = nullptr;
    QWidget* document_ = nullptr;
    std::vector<SectionLayout> sections_;
    int contentHeight_ = 0;
    int layoutWidth_ = 0;
    QHash<qint64, QWidget*> shownItems_;
    QHash<int, QWidget*> shownHeaders_;
    QHash<QWidget*, IndexPath> itemPaths_;
    std::vector<QWidget*> itemPool_;
    std::vector<QWidget*> headerPool_;
    std::vector<QWidget*> allItems_;
    std::vector<QWidget*> allHeaders_;
    std::optional<IndexPath> selected_;
};
