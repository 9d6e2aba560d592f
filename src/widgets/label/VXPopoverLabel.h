#pragma once

#include <QLabel>

#include <memory>

class VXPopover;

// A text field that shows a hint popover while the mouse is over it: a text tip or a given
// controller's view, on the side `preferredEdge` names (0 left, 1 below, 2 right, 3 above).
// Leaving the field or clicking it closes the popover.
class VXPopoverLabel : public QLabel {
    Q_OBJECT
public:
    explicit VXPopoverLabel(QWidget* parent = nullptr);
    ~VXPopoverLabel() override;

    QString toolTips() const { return toolTips_; }
    // Replaces the popover by a tip box with `text`.
    void setToolTips(const QString& text);
    // Closes the current popover and replaces it by one around `controller` (the popover owns it).
    void setPopVC(QWidget* controller);
    int preferredEdge() const { return preferredEdge_; }
    void setPreferredEdge(int edge);
    VXPopover* popover() const { return popover_.get(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString toolTips_;
    int preferredEdge_ = 2;
    std::unique_ptr<VXPopover> popover_;
};
