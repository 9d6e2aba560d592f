#include "widgets/label/VXColumnScrollBar.h"

#include <QColor>
#include <QProxyStyle>
#include <QScrollBar>

namespace {

// Tells the scroll area that the bar overlaps its view by the bar's whole width: the view is then
// laid out as wide as the area and the bar stands over its right edge.
class OverlappingBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollView_ScrollBarOverlap) {
            return VXColumnScrollBar::kWidth;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

void styleBar(QScrollBar* bar)
{
    const QString thumb = QColor::fromRgba(VXColumnScrollBar::kThumbColor).name();
    const QString hover = QColor::fromRgba(VXColumnScrollBar::kThumbHoverColor).name();
    bar->setStyleSheet(QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; }"
                                      "QScrollBar::handle:vertical { background: %2; border-radius: %3px;"
                                      " min-height: 24px; margin: 1px 2px; }"
                                      "QScrollBar::handle:vertical:hover { background: %4; }"
                                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                                      " { height: 0px; border: none; background: transparent; }"
                                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                                      " { background: transparent; }")
                           .arg(VXColumnScrollBar::kWidth)
                           .arg(thumb)
                           .arg((VXColumnScrollBar::kWidth - 4) / 2)
                           .arg(hover));
}

} // namespace

void VXColumnScrollBar::applyTo(QScrollBar* bar)
{
    if (bar == nullptr) {
        return;
    }
    styleBar(bar);
}

void VXColumnScrollBar::applyOver(QScrollBar* bar)
{
    if (bar == nullptr) {
        return;
    }
    // The style sheet's style asks the bar's own style for metrics it does not set itself, so the
    // overlap is set below the sheet. The bar owns its style.
    auto* style = new OverlappingBarStyle();
    style->setParent(bar);
    bar->setStyle(style);
    styleBar(bar);
}
