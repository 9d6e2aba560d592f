/*
 * Presents a VXSlider to screen readers as a slider with a value they can read and set. Once
 * install() has registered the factory, Qt calls it to build the interface for a widget. Values
 * pass through the slider's shown-scale methods, so the reader works in the numbers on the page.
 */
#include "widgets/slider/VXSliderAccessible.h"

#include "widgets/base/VXAccessible.h"
#include "widgets/slider/VXSlider.h"

#include <QAccessibleWidget>

namespace {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    // The cast is unchecked and relies on sliderFactory() accepting only VXSlider objects.
    VXSlider* slider() const { return static_cast<VXSlider*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is a void pointer, so it must be cast to the exact base first; with two
        // bases, their addresses within the object differ.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
            case QAccessible::Name:
                return VXAccessible::nameOf(widget());
            case QAccessible::Value:
                return slider()->shownText();
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QVariant currentValue() const override { return slider()->shownValue(); }
    void setCurrentValue(const QVariant& value) override
    {
        // A disabled slider ignores the request, as it would a user's click.
        if (widget()->isEnabled()) slider()->moveToShownValue(value.toDouble());
    }
    QVariant maximumValue() const override { return slider()->shownMaximum(); }
    QVariant minimumValue() const override { return slider()->shownMinimum(); }
    QVariant minimumStepSize() const override { return slider()->shownStep(); }
};

QAccessibleInterface* sliderFactory(const QString& className, QObject* object)
{
    // Returning null for other classes lets Qt go on to other factories.
    if (object == nullptr || !object->isWidgetType() || className != QLatin1String("VXSlider")) return nullptr;
    return new SliderAccessible(static_cast<QWidget*>(object));
}

} // namespace

void VXSliderAccessible::install()
{
    VXAccessible::install();
    VXAccessible::installFactory(sliderFactory);
}
