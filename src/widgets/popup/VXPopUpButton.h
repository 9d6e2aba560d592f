#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class VXPopUpItemView;

// The drop-down choice control of the device pages: a white rounded box with a grey border, the
// chosen entry's title and an arrow, whose menu rows are VXPopUpItemViews.
//
// Index convention: the first item added is the title item; it is never listed as a choice.
// itemIndex counts the entries after it: the first entry is index 0; −1 before any choice.
//
// A choice made with the mouse runs the action (once, with the button as sender, itemIndex() already
// naming the chosen entry); a choice made through setItemIndex() never does, so a page can mirror a
// device reply without echoing it.
//
// The keyboard reaches it with Tab; Space, Return or an arrow opens the menu, where the arrows move
// along the entries, Space or Return chooses one (as a click does: the action runs) and Escape closes
// it. The ring shows while it has the keyboard's focus.
//
// Threads: everything on the main thread except the two index operations. setItemIndex() may be
// called from any thread; off the main thread it is applied later on the main thread.
// itemIndex() may be read from any thread; off the main thread it returns the index as of the last
// change the main thread applied, without waiting for the main thread (so it cannot deadlock).
class VXPopUpButton : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(VXPopUpButton* sender)>;
    static constexpr int kMenuBorder = 1;

    explicit VXPopUpButton(QWidget* parent = nullptr);
    ~VXPopUpButton() override;

    void setAction(Action action) { action_ = std::move(action); }

    void addItemWithTitle(const QString& title);
    void addItemsWithTitles(const QStringList& titles);
    void insertItemWithTitle(const QString& title, int index);
    // Removes every item, the title item too; the next item added becomes the title item again.
    void removeAllItems();
    int numberOfItems() const { return static_cast<int>(items_.size()); }
    QString itemTitleAt(int index) const;
    // The row view of a menu item (none for the title item added first).
    VXPopUpItemView* itemViewAt(int index) const;

    qint64 itemIndex() const;
    void setItemIndex(qint64 index);
    // The menu item whose title the button shows.
    int currentItem() const { return currentItem_; }
    QString titleOfCurrentItem() const { return itemTitleAt(currentItem_); }

    // The action of every entry (menu item index, counting the title item).
    void itemSelected(int menuIndex);

    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color) { titleColor_ = color; }
    QColor disableTitleColor() const { return disableTitleColor_; }
    void setDisableTitleColor(const QColor& color) { disableTitleColor_ = color; }
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color) { backgroundColor_ = color; }
    QColor disableBackgroundColor() const { return disableBackgroundColor_; }
    void setDisableBackgroundColor(const QColor& color) { disableBackgroundColor_ = color; }
    // The rounded border, 0xD8D8D8 unless set; a clear colour draws none.
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color) { borderColor_ = color; }
    // 1: the title ends 8 left of the arrow; anything else: it starts 8 from the left.
    quint64 position() const { return position_; }
    void setPosition(quint64 position) { position_ = position; }
    QPixmap positionImage() const { return positionImage_; }
    void setPositionImage(const QPixmap& image) { positionImage_ = image; }

    // The menu: shown below the button, listing the entries.
    void showMenu();
    void closeMenu();
    QWidget* menu() const;
    bool isMenuShown() const;

    // Where the arrow and the title go in a control of `size`.
    static QRectF arrowRect(QSizeF size, QSizeF imageSize);
    static QRectF titleRect(QSizeF size, QSizeF titleSize, QSizeF imageSize, quint64 position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Item {
        QString title;
        VXPopUpItemView* view = nullptr;
    };
    void attachRow(VXPopUpItemView* view);
    void rebuildMenu();
    void applyItemIndex(qint64 index);
    void publishIndex();

    Action action_;
    std::vector<Item> items_;
    int currentItem_ = 0;
    int selectedItem_ = 0;
    bool isAction_ = true;
    QColor titleColor_;
    QColor disableTitleColor_;
    QColor backgroundColor_;
    QColor disableBackgroundColor_;
    QColor borderColor_;
    quint64 position_ = 0;
    QPixmap positionImage_;
    std::unique_ptr<QWidget> menu_;
    QScrollArea* scroll_ = nullptr; // in menu_, holds rows_
    QWidget* rows_ = nullptr;       // the item views, one under the other
    // Read by other threads; written on the main thread.
    std::atomic<qint64> publishedIndex_{-1};
    // Cleared when the button goes, so queued index changes find nothing to do.
    std::shared_ptr<std::atomic_bool> alive_ = std::make_shared<std::atomic_bool>(true);
};
