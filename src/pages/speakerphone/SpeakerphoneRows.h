#pragma once

#include "widgets/extensions/VXFont.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <vector>

// Row pieces the speakerphone pages share: a label with a control pinned to its right end, and the
// gain slider with its value box and its scale.
namespace speakerphone {

inline constexpr int kSliderHeight = 15;
inline constexpr int kSliderRightInset = 68;
inline constexpr int kValueBoxWidth = 28;
inline constexpr int kValueBoxHeight = 16;
inline constexpr int kScaleHeight = 16;
// The column's margin, and how far the gain block stands out of it for its scale's end labels.
inline constexpr int kMargin = 28;
inline constexpr int kScaleOutset = 2;

// A row label with a control pinned to the right end, centred on the label.
class PinnedRow : public QWidget {
public:
    PinnedRow(QLabel* label, QWidget* pinned, QWidget* parent) : QWidget(parent), label_(label), pinned_(pinned)
    {
        label_->setParent(this);
        pinned_->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int room = std::max(0, width() - pinned_->width() - kGap);
        label_->setGeometry(0, 0, room, height());
        pinned_->move(width() - pinned_->width(), (height() - pinned_->height()) / 2);
        // A long label (a long translation) shrinks rather than run into the control.
        VXFont::fitToWidth(*label_, room, fullPixelSize_, kSmallestPixelSize);
    }

private:
    static constexpr int kGap = 12;
    static constexpr int kSmallestPixelSize = 11;
    QLabel* label_;
    QWidget* pinned_;
    int fullPixelSize_ = label_->font().pixelSize();
};

// The gain slider with its value box at the right margin and its scale underneath.
class GainBlock : public QWidget {
public:
    GainBlock(VXSlider* slider, QLabel* valueBox, std::vector<QLabel*> scale, int scaleGap, QWidget* parent)
        : QWidget(parent), slider_(slider), valueBox_(valueBox), scale_(std::move(scale)), scaleGap_(scaleGap)
    {
        slider_->setParent(this);
        valueBox_->setParent(this);
        for (QLabel* label : scale_) label->setParent(this);
        resize(width(), kSliderHeight + scaleGap_ + kScaleHeight);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The slider runs to 68 from the column's right edge, that is 40 inside the right margin.
        // The block stands kScaleOutset out of both margins, for the scale's end labels.
        constexpr int outset = kScaleOutset;
        const int sliderWidth = std::max(0, width() - 2 * outset - (kSliderRightInset - kMargin));
        slider_->setGeometry(outset, 0, sliderWidth, kSliderHeight);
        const int centre = kSliderHeight / 2;
        valueBox_->setGeometry(width() - outset - kValueBoxWidth, centre - 2 - kValueBoxHeight / 2, kValueBoxWidth,
                               kValueBoxHeight);
        const int scaleTop = kSliderHeight + scaleGap_;
        QLabel* minimum = scale_[0];
        QLabel* middle = scale_[1];
        QLabel* maximum = scale_[2];
        minimum->adjustSize();
        middle->adjustSize();
        maximum->adjustSize();
        minimum->move(0, scaleTop);
        middle->move(outset + (sliderWidth - middle->width()) / 2, scaleTop);
        maximum->move(outset + sliderWidth + outset - maximum->width(), scaleTop);
    }

private:
    VXSlider* slider_;
    QLabel* valueBox_;
    std::vector<QLabel*> scale_;
    int scaleGap_;
};

} // namespace speakerphone
