#include "pages/webcam/VXWebcamColumn.h"
#include "pages/common/PageKit.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXCameraView.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/slider/VXSlider.h"

#include <QEvent>
#include <QPalette>

#include <cmath>

namespace webcamcolumn {

namespace {

QLabel* styledLabel(QWidget* parent, const QString& text, const QFont& font, float alpha)
{
    return pagekit::label(parent, text, font, VXColor::colorWithHex(0x000000, alpha));
}

} // namespace

QLabel* sectionTitle(QWidget* parent, const QString& text)
{
    return styledLabel(parent, text, VXFont::boldSystemFont(16), 0.85f);
}

QLabel* subTitle(QWidget* parent, const QString& text)
{
    return styledLabel(parent, text, VXFont::boldSystemFont(14), 0.85f);
}

QLabel* rowLabel(QWidget* parent, const QString& text)
{
    return styledLabel(parent, text, VXFont::systemFont(14), 0.65f);
}

QWidget* separator(QWidget* parent)
{
    return pagekit::separator(parent);
}

VXButton* switchButton(QWidget* parent, VXButton::Action action, bool framed)
{
    VXButton* button = VXButton::switchWithImage(
        VXImage::imageNamed(QStringLiteral("switch_off"), QSizeF(kSwitchWidth, kSwitchHeight)),
        VXImage::imageNamed(QStringLiteral("switch_on"), QSizeF(kSwitchWidth, kSwitchHeight)), std::move(action),
        parent);
    if (framed) {
        button->setRadius(2);
        button->setFont(VXFont::systemFont(14));
    }
    button->resize(kSwitchWidth, kSwitchHeight);
    return button;
}

VXPopUpButton* popUp(QWidget* parent, const QString& title, const QStringList& items, VXPopUpButton::Action action)
{
    auto* button = new VXPopUpButton(parent);
    button->setFont(VXFont::systemFont(14));
    button->addItemWithTitle(title);
    button->addItemsWithTitles(items);
    button->setAction(std::move(action));
    return button;
}

SliderRow makeSliderRow(QWidget* parent, const QString& title)
{
    SliderRow row;
    row.label = rowLabel(parent, title);
    row.slider = new VXSlider(QSizeF(14, 14), QSizeF(20, 4), VXColor::colorWithHex(0x2D9DFF), QSizeF(20, 4),
                              VXColor::colorWithHex(0xE5E5E5), parent);
    row.slider->setMinimum(0);
    row.slider->setMaximum(100);
    row.slider->setValue(0);
    row.valueField = new QLabel(QStringLiteral("0"), parent);
    row.valueField->setFont(VXFont::systemFont(10));
    row.valueField->setAlignment(Qt::AlignCenter);
    row.valueField->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #D8D8D8; border-radius: 2px; }"));
    row.slider->setValueTextField(row.valueField);
    return row;
}

QString percentText(std::int64_t value, std::int64_t minimum, std::int64_t maximum)
{
    const std::int64_t span = maximum - minimum;
    if (span == 0) return QStringLiteral("0");
    const double percent = static_cast<double>(value - minimum) / static_cast<double>(span) * 100.0;
    return QString::number(static_cast<long long>(std::trunc(percent)));
}

void showSliderPercent(VXSlider* slider)
{
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) {
        field->setText(percentText(slider->value(), slider->minimum(), slider->maximum()));
    }
}

void ColumnLayout::addSliderRow(const SliderRow& row, QWidget* top, int gap)
{
    add({.widget = row.label, .across = Across::Left, .down = Down::Below, .anchor = top, .gap = gap});
    add({.widget = row.slider,
         .across = Across::Margins,
         .down = Down::Below,
         .anchor = row.label,
         .gap = 16,
         .size = {0, kSliderHeight},
         .rightInset = kSliderRightInset});
    add({.widget = row.valueField,
         .across = Across::Right,
         .down = Down::CentredOn,
         .anchor = row.slider,
         .size = {kValueBoxWidth, kValueBoxHeight}});
}

int ColumnLayout::layout(int width) const
{
    int lowest = 0;
    for (const Item& item : items_) {
        QWidget* widget = item.widget;
        const QSize natural = widget->sizeHint().isValid() ? widget->sizeHint() : widget->size();
        const int height = item.size.height() > 0 ? item.size.height() : natural.height();
        int left = kMargin;
        int itemWidth = item.size.width() > 0 ? item.size.width() : natural.width();
        switch (item.across) {
            case Across::Left:
                break;
            case Across::Margins:
                itemWidth = width - kMargin - item.rightInset;
                break;
            case Across::FullWidth:
                left = 0;
                itemWidth = width;
                break;
            case Across::Right:
                left = width - item.rightInset - itemWidth;
                break;
        }
        int top = 0;
        const QRect anchor = item.anchor != nullptr ? item.anchor->geometry() : QRect(0, 0, width, 0);
        switch (item.down) {
            case Down::Below:
                top = (item.anchor != nullptr ? anchor.y() + anchor.height() : 0) + item.gap;
                break;
            case Down::BelowTop:
                top = anchor.y() + item.gap;
                break;
            case Down::CentredOn:
                top = anchor.y() + (anchor.height() - height) / 2;
                break;
            case Down::BottomAbove:
                top = anchor.y() - item.gap - height;
                break;
        }
        widget->setGeometry(left, top, std::max(0, itemWidth), height);
        if (!widget->isHidden()) lowest = std::max(lowest, top + height);
    }
    return lowest;
}

EdgePin::EdgePin(QWidget* child, QMargins insets) : QObject(child), child_(child), insets_(insets)
{
    if (child->parentWidget() != nullptr) child->parentWidget()->installEventFilter(this);
    apply();
}

void EdgePin::setInsets(QMargins insets)
{
    insets_ = insets;
    apply();
}

bool EdgePin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && child_ != nullptr && watched == child_->parentWidget()) apply();
    return QObject::eventFilter(watched, event);
}

void EdgePin::apply()
{
    if (child_ == nullptr || child_->parentWidget() == nullptr) return;
    child_->setGeometry(child_->parentWidget()->rect().marginsRemoved(insets_));
}

} // namespace webcamcolumn

namespace webcampreview {

void start(QWidget* container, const QString& uniqueID, QObject* owner, std::function<void()> running)
{
    auto* view = new VXCameraView(VXDeviceAVCaptureManager::session(), container);
    new webcamcolumn::EdgePin(view, {});
    view->show();
    QPointer<QObject> guard(owner);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(
        uniqueID, VXDeviceAVCaptureManager::Succeed([guard, running = std::move(running)] {
            if (guard != nullptr && running) running();
        }));
}

} // namespace webcampreview
