/*
 * Presents the kit's buttons to screen readers. install() registers buttonFactory with
 * VXAccessible; the factory matches a widget's class name and wraps it in a ButtonAccessible. That
 * object keeps no copy of the button's data: role, state and action names are worked out from the
 * widget on each query. They all branch on kindOf, so a new AccessibleKind has to be handled in
 * each of those places. Actions come back to the widget as an ordinary click.
 */
#include "widgets/button/VXButtonAccessible.h"

#include "widgets/base/VXAccessible.h"
#include "widgets/button/VXButton.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace {

// The kit's buttons (VXButton and the account kit's own), pressed with their action.
class ButtonAccessible : public QAccessibleWidget {
public:
    // The role given to the base is fixed at construction, while role() below asks roleOf again,
    // so a kind set after this object was made still shows.
    explicit ButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, roleOf(widget)) {}

    // A widget that is not a VXButton has no kind of its own and counts as a plain Button, so it
    // never reports as a switch, tab or backdrop.
    static VXButton::AccessibleKind kindOf(const QWidget* widget)
    {
        const auto* button = qobject_cast<const VXButton*>(widget);
        return button != nullptr ? button->accessibleKind() : VXButton::AccessibleKind::Button;
    }

    static QAccessible::Role roleOf(const QWidget* widget)
    {
        switch (kindOf(widget)) {
            case VXButton::AccessibleKind::Switch:
                return QAccessible::CheckBox;
            case VXButton::AccessibleKind::Tab:
                return QAccessible::PageTab;
            case VXButton::AccessibleKind::Backdrop:
                return QAccessible::Pane;
            case VXButton::AccessibleKind::Button:
                break;
        }
        return QAccessible::Button;
    }

    // The cast is unchecked: it relies on buttonFactory admitting only QAbstractButton subclasses,
    // so a class name added there must keep to that.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    bool selected() const
    {
        const auto* kit = qobject_cast<const VXButton*>(widget());
        // VXButton keeps its own selected flag apart from Qt's checked state; the other classes
        // are read through isChecked().
        return kit != nullptr ? kit->selected() : button()->isChecked();
    }

    QAccessible::Role role() const override { return roleOf(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            // A backdrop gets an empty name, so it is not announced by a title or tooltip.
            return kindOf(widget()) == VXButton::AccessibleKind::Backdrop ? QString() : VXAccessible::nameOf(widget());
        }
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty() &&
            widget()->toolTip() != VXAccessible::nameOf(widget())) {
            return widget()->toolTip();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        // The base supplies the general widget flags first; the switch then adds or clears only
        // what the kind needs, so the order matters for the backdrop, whose focusable flag is
        // cleared afterwards.
        QAccessible::State state = QAccessibleWidget::state();
        switch (kindOf(widget())) {
            case VXButton::AccessibleKind::Switch:
                state.checkable = true;
                state.checked = selected();
                break;
            case VXButton::AccessibleKind::Tab:
                state.selectable = true;
                state.selected = selected();
                break;
            case VXButton::AccessibleKind::Button:
                state.pressed = button()->isDown();
                break;
            case VXButton::AccessibleKind::Backdrop:
                state.focusable = false;
                break;
        }
        return state;
    }

    // Reports the button as a leaf, so child widgets placed inside it are not offered as separate
    // elements.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        if (!widget()->isEnabled() || kindOf(widget()) == VXButton::AccessibleKind::Backdrop) return {};
        // A switch offers both names, toggle first, though either one leads to the same click in
        // doAction.
        if (kindOf(widget()) == VXButton::AccessibleKind::Switch) return {toggleAction(), pressAction()};
        return {pressAction()};
    }

    void doAction(const QString& name) override
    {
        // Checked again here because a caller can ask for an action by name without consulting
        // actionNames first.
        if (!widget()->isEnabled()) return;
        // click() emits clicked(), so the button's action runs as for a mouse click; nothing here
        // changes the selected flag itself. Unknown names are ignored.
        if (name == pressAction() || name == toggleAction()) button()->click();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("Space")}; }
};

// Returns null to decline an object. The widget check comes first because it is what makes the
// cast to QWidget below valid.
QAccessibleInterface* buttonFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    // The kit's buttons, and the account kit's, which are buttons of the same kind.
    if (className == QLatin1String("VXButton") || className == QLatin1String("VXTesselImgTextButton") ||
        className == QLatin1String("VXTrackingAreaButton") || className == QLatin1String("VXCommitButton")) {
        return new ButtonAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

void VXButtonAccessible::install()
{
    VXAccessible::install();
    VXAccessible::installFactory(buttonFactory);
}
