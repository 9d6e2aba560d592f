#pragma once

#include "widgets/base/VXLayerStyle.h"

#include <QAbstractButton>

#include <functional>

// The call-to-action button: white title on a rounded blue fill (radius 16), a lighter fill while
// pressed, and an optional fill for a selected state (which pressing does not change).
class VXCommitButton : public QAbstractButton {
    Q_OBJECT
public:
    using Action = std::function<void(VXCommitButton* sender)>;

    explicit VXCommitButton(QWidget* parent = nullptr);
    // Title in white 12-point text; fill 0x2D9DFF, pressed 0x2D9DFF at alpha 0.5.
    static VXCommitButton* buttonWithText(const QString& title, Action action = {}, QWidget* parent = nullptr);

    // Sets the font; the title stays white.
    void setFont(const QFont& font);

    QColor normalColor() const { return normalColor_; }
    void setNormalColor(const QColor& color) { normalColor_ = color; }
    QColor highlightedColor() const { return highlightedColor_; }
    void setHighlightedColor(const QColor& color) { highlightedColor_ = color; }
    QColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(const QColor& color) { selectedColor_ = color; }
    // Store both colours without repainting; they show at the next refresh.
    void setNormalColor(const QColor& normal, const QColor& highlighted);
    void setNormalColorAndSelectedColor(const QColor& normal, const QColor& selected);

    bool selected() const { return selected_; }
    // The fill becomes the selected colour (none when absent) or the normal colour.
    void setSelected(bool selected);

    // Refreshes the fill for the current state: unchanged while selected; else the highlighted
    // colour while pressed, the normal colour otherwise.
    void updateLayer();
    QColor currentFill() const { return layer_.backgroundColor; }
    VXLayerStyle& layer() { return layer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Action action_;
    QColor normalColor_;
    QColor highlightedColor_;
    QColor selectedColor_;
    bool selected_ = false;
    VXLayerStyle layer_;
};
