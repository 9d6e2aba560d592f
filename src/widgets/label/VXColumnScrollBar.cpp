#include "widgets/label/VXColumnScrollBar.h"

#include <QColor>
#include <QScrollBar>

void VXColumnScrollBar::applyTo(QScrollBar* bar)
{
    if (bar == nullptr) {
        return;
    }
    const QString thumb = QColor::fromRgba(kThumbColor).name();
    const QString hover = QColor::fromRgba(kThumbHoverColor).name();
    bar->setStyleSheet(QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0px; }"
                                      "QScrollBar::handle:vertical { background: %2; border-radius: %3px;"
                                      " min-height: 24px; margin: 1px 2px; }"
                                      "QScrollBar::handle:vertical:hover { background: %4; }"
                                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                                      " { height: 0px; border: none; background: transparent; }"
                                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                                      " { background: transparent; }")
                           .arg(kWidth)
                           .arg(thumb)
                           .arg((kWidth - 4) / 2)
                           .arg(hover));
}
