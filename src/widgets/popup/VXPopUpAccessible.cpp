/*
 * Describes the pop-up button and its menu rows to assistive technology through two interface
 * classes, which a factory picks by class name. The button's interface reaches its rows by index,
 * and a row finds its way back through a property the button sets on it. Actions go through the
 * button's and the rows' own click and menu functions, so they follow the same path as user input.
 */
#include "widgets/popup/VXPopUpAccessible.h"

#include "widgets/base/VXAccessible.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/popup/VXPopUpItemView.h"

#include <QAccessibleWidget>

namespace {

class PopUpEntryAccessible : public QAccessibleWidget {
public:
    explicit PopUpEntryAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ListItem) {}

    // The cast holds because popUpFactory makes this interface for VXPopUpItemView objects.
    VXPopUpItemView* entry() const { return static_cast<VXPopUpItemView*>(widget()); }
    // Reads the property that VXPopUpButton::attachRow sets; null when a row was never attached.
    VXPopUpButton* owner() const
    {
        return qobject_cast<VXPopUpButton*>(widget()->property("kestrovaPopUp").value<QObject*>());
    }

    QAccessibleInterface* parent() const override
    {
        // The row's parent widget is the scrolled container in the menu window, so the default
        // answer would not lead to the button.
        if (VXPopUpButton* popUp = owner()) return QAccessible::queryAccessibleInterface(popUp);
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return entry()->title();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = entry()->button()->selected();
        return state;
    }

    // An entry is a leaf: the button inside it is not announced as a separate child.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Clicking the row's button runs the normal choice, the action included.
        if (name == pressAction()) entry()->button()->click();
    }
};

class PopUpAccessible : public QAccessibleWidget {
public:
    explicit PopUpAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    VXPopUpButton* popUp() const { return static_cast<VXPopUpButton*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
            case QAccessible::Name: {
                // A pop-up's caption is its row's title; without a row, the choice it shows.
                if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
                const QString title = VXAccessible::rowTitle(widget());
                // The current title comes last because it changes with each choice, while a name
                // should stay put.
                return !title.isEmpty() ? title : popUp()->titleOfCurrentItem();
            }
            case QAccessible::Value:
                return popUp()->titleOfCurrentItem();
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = popUp()->isMenuShown();
        state.hasPopup = true;
        return state;
    }

    // The entries (the title item the button starts with is not one).
    int childCount() const override { return std::max(0, popUp()->numberOfItems() - 1); }
    QAccessibleInterface* child(int index) const override
    {
        // Child indexes skip the title item: child 0 is menu item 1. An index past the end gives a
        // null view, and so a null interface.
        VXPopUpItemView* view = popUp()->itemViewAt(index + 1);
        return view != nullptr ? QAccessible::queryAccessibleInterface(view) : nullptr;
    }
    // The reverse of child(), with the same offset of one; a null or foreign child gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int index = 0; index < childCount(); ++index) {
            if (child != nullptr && child->object() == popUp()->itemViewAt(index + 1)) return index;
        }
        return -1;
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{showMenuAction(), pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        // Checked again here because the button may have been disabled since the action names were
        // read.
        if (widget()->isEnabled() && (name == showMenuAction() || name == pressAction())) popUp()->showMenu();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("Space")}; }
};

QAccessibleInterface* popUpFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    // The cast relies on the isWidgetType() test above.
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("VXPopUpButton")) return new PopUpAccessible(widget);
    if (className == QLatin1String("VXPopUpItemView")) return new PopUpEntryAccessible(widget);
    // Null tells Qt that this factory does not handle the class, so others can be asked.
    return nullptr;
}

} // namespace

void VXPopUpAccessible::install()
{
    VXAccessible::install();
    VXAccessible::installFactory(popUpFactory);
}
