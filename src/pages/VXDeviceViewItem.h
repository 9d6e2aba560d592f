#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class VXPopoverLabel;
class VXPopoverDeviceController;

// One device button of the strip: 124 × 36, a rounded pill (radius 18) with the short name
// centred in it; hovering opens a popover with the full name and the device's picture.
// Selected: white text on 0x2D9DFF; not selected: 0x282D30 on 0xF3F3F3.
//
// setIcon() builds the popover from the full name (or the name when there is none) and must
// come after setName() and setPopName().
//
// The keyboard reaches it with Tab and chooses it with Space or Return, as a click does; the ring
// shows while it has the keyboard's focus. A screen reader hears a page tab named by its short name,
// selected or not, with the full name as its description.
class VXDeviceViewItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
public:
    static constexpr int kWidth = 124;
    static constexpr int kHeight = 36;

    explicit VXDeviceViewItem(QWidget* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QString popName() const { return popName_; }
    void setPopName(const QString& popName) { popName_ = popName; }
    QPixmap icon() const { return icon_; }
    void setIcon(const QPixmap& icon);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    VXPopoverLabel* popView() const { return popView_; }
    // The popover's content, as made by the last setIcon().
    VXPopoverDeviceController* popoverController() const { return popoverController_; }
    QColor labelColor() const;
    QColor backgroundColor() const;

    // Called with the item when it is clicked.
    void setClickHandler(std::function<void(VXDeviceViewItem*)> handler) { clicked_ = std::move(handler); }
    // What a click does (a key, a screen reader's action).
    Q_INVOKABLE void activate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString name_;
    QString popName_;
    QPixmap icon_;
    bool selected_ = false;
    VXPopoverLabel* popView_ = nullptr;
    VXPopoverDeviceController* popoverController_ = nullptr;
    std::function<void(VXDeviceViewItem*)> clicked_;
};
