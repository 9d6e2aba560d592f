#pragma once

#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/popup/VXPopUpItemView.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <ostream>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace paneltest {

// The messages a delegate received, in order, as "name(argument)".
struct MessageLog {
    QStringList messages;
    void add(const char* name, const QString& argument = {})
    {
        messages << QStringLiteral("%1(%2)").arg(QString::fromLatin1(name), argument);
    }
    void add(const char* name, long long value) { add(name, QString::number(value)); }
    void add(const char* name, bool value) { add(name, value ? QStringLiteral("YES") : QStringLiteral("NO")); }
};

inline int top(const QWidget* widget)
{
    return widget->y();
}
inline int bottom(const QWidget* widget)
{
    return widget->y() + widget->height();
}
inline int centreY(const QWidget* widget)
{
    return widget->y() + widget->height() / 2;
}

// A user's click, a user's pick of entry `entry` and a user's click on a slider's track.
inline void click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
}
inline void pick(VXPopUpButton* popUp, int entry)
{
    popUp->showMenu();
    VXPopUpItemView* row = popUp->itemViewAt(entry + 1);
    QTest::mouseClick(row->button(), Qt::LeftButton, {}, QPoint(10, 10));
}
// Clicks the slider where `value` lies on its track (the knob is 14 wide).
inline void slideTo(VXSlider* slider, int value)
{
    const double travel = slider->width() - 14;
    const double ratio = double(value - slider->minimum()) / (slider->maximum() - slider->minimum());
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(7 + ratio * travel + 0.5), slider->height() / 2));
}

inline QStringList entries(const VXPopUpButton* popUp)
{
    QStringList titles;
    for (int i = 1; i < popUp->numberOfItems(); ++i) {
        titles << popUp->itemTitleAt(i);
    }
    return titles;
}

} // namespace paneltest
