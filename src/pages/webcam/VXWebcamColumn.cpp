/*
 * Builds the controls of a webcam page's settings column and starts the camera preview. A slider
 * row is made first and added to a column afterwards; its percentage is written later through the
 * link from the slider to its value box. The preview view goes into its container at once and
 * follows the container's size through an event filter, while the caller's callback waits for the
 * capture manager to report success.
 */
#include "pages/webcam/VXWebcamColumn.h"
#include "widgets/rowkit/RowKit.h"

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

QLabel* sectionTitle(QWidget* parent, const QString& text)
{
    return rowkit::heading(parent, text);
}

QLabel* subTitle(QWidget* parent, const QString& text)
{
    return rowkit::text(parent, rowkit::Role::SubHeading, text);
}

QLabel* rowLabel(QWidget* parent, const QString& text)
{
    return rowkit::rowLabel(parent, text);
}

QWidget* separator(QWidget* parent)
{
    return rowkit::separator(parent);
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
    // The title goes in first and takes index 0, so the entries count from 1: with three items the
    // last has index 3.
    button->addItemWithTitle(title);
    button->addItemsWithTitles(items);
    button->setAction(std::move(action));
    return button;
}

SliderRow makeSliderRow(QWidget* parent, const QString& title)
{
    SliderRow row;
    row.label = rowLabel(parent, title);
    row.slider = rowkit::slider(parent, 0, 100);
    row.valueField = rowkit::valueBox(parent);
    // The box takes the row label's colour from its own palette, not from the kit's frame rule.
    row.valueField->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #D8D8D8; border-radius: 2px; }"));
    // showSliderPercent() finds the box through this link alone; a slider without it has its
    // percentage skipped.
    row.slider->setValueTextField(row.valueField);
    return row;
}

QString percentText(std::int64_t value, std::int64_t minimum, std::int64_t maximum)
{
    const std::int64_t span = maximum - minimum;
    if (span == 0) return QStringLiteral("0");
    // Integer division would give 0 for every value between the ends, hence double. In a range of
    // 100 to 135 the value 117 gives 17 / 35 × 100 = 48.57, shown as 48. Values outside the range
    // are not clamped.
    const double percent = static_cast<double>(value - minimum) / static_cast<double>(span) * 100.0;
    return QString::number(static_cast<long long>(std::trunc(percent)));
}

void showSliderPercent(VXSlider* slider)
{
    if (auto* field = qobject_cast<QLabel*>(slider->valueTextField())) {
        field->setText(percentText(slider->value(), slider->minimum(), slider->maximum()));
    }
}

void addSliderRow(rowkit::Column& column, const SliderRow& row, int gap, QWidget* labelTrailing)
{
    column.add({.widget = row.label, .gap = gap, .trailing = labelTrailing});
    // The trailing room is 68 − 28 = 40 points: the 28-wide value box and a gap of 12 before it.
    column.add({.widget = row.slider,
                .gap = 16,
                .height = kSliderHeight,
                .trailing = row.valueField,
                .trailingRoom = kSliderRightInset - kMargin});
}

// Being a child of the widget it pins, the pin is deleted along with it. It watches the parent
// found at construction, so the widget needs its parent before it is pinned.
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
    // The camera may open after the page has closed; the guard is null by then, and `running`,
    // which may use the page, is not called.
    QPointer<QObject> guard(owner);
    VXDeviceAVCaptureManager::setSessionByDeviceUniqueID(
        uniqueID, VXDeviceAVCaptureManager::Succeed([guard, running = std::move(running)] {
            if (guard != nullptr && running) running();
        }));
}

} // namespace webcampreview
