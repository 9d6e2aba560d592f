/*
 * Builds the ready-styled labels, buttons, pop-ups and sliders of the dark panels and works out
 * where they go. The builders pass the given parent on to the new control and return a plain
 * pointer. The functions keep no state of their own: the placement helpers read the current
 * geometry of the widget a control hangs from or is centred on, so that widget has to be placed
 * first. The measuring helpers turn a text and its font into a size the caller can place with.
 */
#include "camera/panels/VXPanelKit.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace VXPanelKit {

namespace {

QLabel* textLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    // Names and versions come from devices: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

void setPanelBackground(QWidget* panel)
{
    // Without this flag Qt does not fill a child widget with its palette's Window colour, and the
    // colour set below would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kPanelColor));
    panel->setPalette(palette);
}

QLabel* mainLabel(QWidget* parent, const QString& text)
{
    return textLabel(parent, text, VXFont::boldSystemFont(18), Qt::white);
}

QLabel* subLabel(QWidget* parent, const QString& text)
{
    return textLabel(parent, text, VXFont::boldSystemFont(14), VXColor::colorWithHex(kSubLabelColor));
}

QLabel* percentLabel(QWidget* parent)
{
    QLabel* label = subLabel(parent, QStringLiteral("100%"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

VXPopUpButton* popUpButton(QWidget* parent, std::function<void(std::int64_t entry)> chosen)
{
    auto* button = new VXPopUpButton(parent);
    button->setPosition(1);
    // The pop-up spans its row over the row's title: it draws no box of its own on the dark panel,
    // only the arrow and the choice at its right end.
    button->setBackgroundColor(VXColor::clearColor());
    button->setDisableBackgroundColor(VXColor::clearColor());
    button->setBorderColor(VXColor::clearColor());
    button->setTitleColor(Qt::white);
    // The action owns `chosen` from here on. An empty function is accepted: the pick then simply
    // goes unreported.
    button->setAction([chosen = std::move(chosen)](VXPopUpButton* sender) {
        if (chosen) {
            chosen(sender->itemIndex());
        }
    });
    return button;
}

VXButton* switchButton(QWidget* parent, VXButton::Action action)
{
    return VXButton::switchWithImage(VXImage::imageNamed(QStringLiteral("switch_off"), QSizeF(32, 16)),
                                     VXImage::imageNamed(QStringLiteral("switch_on"), QSizeF(32, 16)),
                                     std::move(action), parent);
}

VXCommitButton* autoButton(QWidget* parent, VXCommitButton::Action action)
{
    VXCommitButton* button = VXCommitButton::buttonWithText(VXLocalized("Auto"), std::move(action), parent);
    button->setFont(VXFont::systemFont(14));
    button->setNormalColorAndSelectedColor(VXColor::colorWithHex(0x636363), VXColor::colorWithHex(0x1F85FF));
    button->setSelected(false);
    return button;
}

VXCommitButton* wideButton(QWidget* parent, const QString& title, VXCommitButton::Action action)
{
    VXCommitButton* button = VXCommitButton::buttonWithText(title, std::move(action), parent);
    button->setFont(VXFont::systemFont(14));
    return button;
}

VXSlider* valueSlider(QWidget* parent, std::function<void(int value)> moved)
{
    auto* slider = new VXSlider(QSizeF(14, 14), QSizeF(20, 4), VXColor::colorWithHex(0xD3D3D3), QSizeF(20, 4),
                                VXColor::colorWithHex(0x575757), parent);
    slider->setRange(0, 100);
    slider->setValue(0);
    // The slider is also the connection's context, so the connection ends with it. Whatever
    // `moved` itself captures must live as long as the slider.
    QObject::connect(slider, &VXSlider::userValueChanged, slider, [moved = std::move(moved)](int value) {
        if (moved) {
            moved(value);
        }
    });
    return slider;
}

QString percentText(std::int32_t value, std::int32_t minimum, std::int32_t maximum)
{
    // Taken in 64 bits because a wide range overflows 32: from -2147483648 to 2147483647 the span
    // is 4294967295.
    const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum;
    if (span == 0) {
        return QStringLiteral("0%");
    }
    // The value 0 in a range of -64 to 64 gives 64 / 128 * 100, shown as "50%"; 1 in 0 to 3 gives
    // 33.3, shown as "33%". A value outside the range is not clamped, so it can show a negative
    // figure or one above 100.
    const double percent = static_cast<double>(static_cast<std::int64_t>(value) - minimum) / span * 100;
    return QStringLiteral("%1%").arg(static_cast<int>(std::trunc(percent)));
}

int autoButtonWidth(const QString& title)
{
    if (title.isEmpty()) {
        return 12;
    }
    const QFontMetricsF metrics(VXFont::boldSystemFont(14));
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1138, 24), Qt::TextSingleLine, title);
    // Rounded up before the 12 is added, so no fraction of the title is lost: a title 28.3 wide
    // gives 29 + 12 = 41.
    return 12 + static_cast<int>(std::ceil(box.width()));
}

int bottomOf(const QWidget* widget)
{
    return widget->y() + widget->height();
}

void placeLabel(QWidget* label, int top)
{
    label->setGeometry(kMargin, top, label->sizeHint().width(), label->sizeHint().height());
}

void placeAtRight(QWidget* control, QSize size, const QWidget* centreOn, int panelWidth)
{
    // In a panel 400 wide, a 32 by 16 control centred on a label at y 36 that is 22 high gets
    // centre 47, so it lands at x 340, y 39.
    const int centre = centreOn->y() + centreOn->height() / 2;
    control->setGeometry(panelWidth - kMargin - size.width(), centre - size.height() / 2, size.width(), size.height());
}

void placeToRight(QWidget* control, int left, int height, const QWidget* centreOn, int panelWidth)
{
    const int centre = centreOn->y() + centreOn->height() / 2;
    // A `left` beyond the right margin gives width 0 rather than a negative one.
    control->setGeometry(left, centre - height / 2, std::max(0, panelWidth - kMargin - left), height);
}

void placeAcross(QWidget* control, int top, int height, int panelWidth)
{
    control->setGeometry(kMargin, top, std::max(0, panelWidth - 2 * kMargin), height);
}

bool hiddenByPanel(const QWidget* widget)
{
    // Both tests are needed: Qt also reports a child that was never shown as hidden, and only an
    // explicit show or hide sets the second attribute.
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

void keepNoPlace(std::initializer_list<QWidget*> parts)
{
    for (QWidget* part : parts) {
        if (part != nullptr && hiddenByPanel(part)) {
            // The position stays, so bottomOf() of a collapsed part is its own top edge.
            part->setGeometry(part->x(), part->y(), 0, 0);
        }
    }
}

QSize fitLabel(QLabel* label, int room)
{
    // Wrapping goes off first because the size hint of a wrapped label is not its one-line size,
    // and the label may still be wrapped from an earlier, narrower layout.
    label->setWordWrap(false);
    const QSize natural = label->sizeHint();
    // A `room` of zero or less counts as no limit: the label stays on one line at its natural
    // size.
    if (natural.width() <= room || room <= 0) return natural;
    label->setWordWrap(true);
    return {room, std::max(natural.height(), label->heightForWidth(room))};
}

int lineHeight(const QLabel* label)
{
    // QLabel's own margin applies at the top and at the bottom, hence twice.
    const int margins = label->contentsMargins().top() + label->contentsMargins().bottom() + 2 * label->margin();
    return QFontMetrics(label->font()).height() + margins;
}

void placeWrapped(QLabel* label, int top, int room)
{
    const QSize size = fitLabel(label, room);
    label->setGeometry(kMargin, top, size.width(), size.height());
}

int popUpWidth(const VXPopUpButton* popUp)
{
    // Measured in the pop-up's own font, so a font change needs a new call. A pop-up without
    // entries still gets the room for its arrow and gaps.
    const QFontMetricsF metrics(popUp->font());
    qreal widest = 0;
    for (int index = 0; index < popUp->numberOfItems(); ++index) {
        widest = std::max(widest, metrics.horizontalAdvance(popUp->itemTitleAt(index)));
    }
    const QSizeF arrow = popUp->positionImage().isNull() ? QSizeF() : VXImage::logicalSize(popUp->positionImage());
    // The title starts 8 in and ends 2 before the arrow, which stands 12 from the right edge.
    return static_cast<int>(std::ceil(widest)) + 8 + 2 + static_cast<int>(std::ceil(arrow.width())) + 12;
}

int widthForTitle(const QString& title, const QFont& font, int least, int widest)
{
    const QFontMetricsF metrics(font);
    const int wanted = static_cast<int>(std::ceil(metrics.horizontalAdvance(title))) + 20;
    // `widest` of zero or less means no upper limit, and `least` wins when the two conflict. A
    // title 90.4 wide wants 91 + 20 = 111: with least 80 and widest 100 it gets 100, with widest 0
    // it gets 111, and with least 120 it gets 120.
    return std::max(least, widest > 0 ? std::min(wanted, widest) : wanted);
}

} // namespace VXPanelKit
