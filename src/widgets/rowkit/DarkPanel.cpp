#include "widgets/rowkit/DarkPanel.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/slider/VXSlider.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace rowkit::dark {

namespace {

QLabel* plainLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = rowkit::label(parent, text, font, color);
    // Names and versions come from devices: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

void setPanelBackground(QWidget* panel)
{
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kPanelColor));
    panel->setPalette(palette);
}

QLabel* mainLabel(QWidget* parent, const QString& text)
{
    return plainLabel(parent, text, VXFont::boldSystemFont(18), Qt::white);
}

QLabel* subLabel(QWidget* parent, const QString& text)
{
    return plainLabel(parent, text, VXFont::boldSystemFont(14), VXColor::colorWithHex(kSubLabelColor));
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
    button->setAction([chosen = std::move(chosen)](VXPopUpButton* sender) {
        if (chosen) chosen(sender->itemIndex());
    });
    return button;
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
    QObject::connect(slider, &VXSlider::userValueChanged, slider, [moved = std::move(moved)](int value) {
        if (moved) moved(value);
    });
    return slider;
}

QString percentText(std::int32_t value, std::int32_t minimum, std::int32_t maximum)
{
    const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum;
    if (span == 0) return QStringLiteral("0%");
    const double percent = static_cast<double>(static_cast<std::int64_t>(value) - minimum) / span * 100;
    return QStringLiteral("%1%").arg(static_cast<int>(std::trunc(percent)));
}

int autoButtonWidth(const QString& title)
{
    if (title.isEmpty()) return 12;
    const QFontMetricsF metrics(VXFont::boldSystemFont(14));
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1138, 24), Qt::TextSingleLine, title);
    return 12 + static_cast<int>(std::ceil(box.width()));
}

} // namespace rowkit::dark
