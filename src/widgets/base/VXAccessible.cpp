/*
 * Works out what a screen reader says for the kit's controls from the texts laid out around them.
 * The tab interface made by kitFactory() asks nameOf() each time its name is requested; that falls
 * back to rowTitle() and from there to the geometric search in titleIn(), so the answer follows
 * the present layout. Text fields work the other way round: NameWatch writes the name it finds
 * into the field after the field is shown. Both paths need install() to have run, and the
 * announcing functions return early while accessibility is inactive.
 */
#include "widgets/base/VXAccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// Matches only when the whole text is a number with an optional unit: "50 %" and "-3,5dB" are
// values, while "Band 3" is not and can still serve as a title.
bool isValueText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+([.,]\\d+)?\\s*(%|°|dB)?$"));
    return number.match(text).hasMatch();
}

// A text a sighted person reads: a label, or a line of text the kit shows in a field nobody can
// edit or reach (the account kit's labels).
bool isReadText(const QWidget* widget)
{
    if (qobject_cast<const QLabel*>(widget) != nullptr) return true;
    const auto* line = qobject_cast<const QLineEdit*>(widget);
    // A field with click focus alone still counts as read text; one that Tab reaches does not,
    // even when it is read-only.
    return line != nullptr && line->isReadOnly() && (line->focusPolicy() & Qt::TabFocus) == 0;
}

QString plainText(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
        // Markup is removed first, so that tags are neither spoken nor hide a trailing colon from
        // the check below.
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        }
    } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        text = line->text();
    }
    text = text.simplified();
    // "Volume :" loses its colon here, and the final trimmed() removes the space left before it.
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text.trimmed();
}

// The texts a sighted person reads under `scope`.
QList<QWidget*> readTexts(const QWidget* scope)
{
    QList<QWidget*> texts;
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (isReadText(widget)) texts << widget;
    }
    return texts;
}

// Window coordinates let rectangles of widgets with different parents be compared directly.
QRect inWindow(const QWidget* widget)
{
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// QRect::bottom() is inclusive, hence the + 1. Rows 10 to 29 and 20 to 59 overlap by 29 - 20 + 1 =
// 10, half of the smaller height of 20, so they share a line; disjoint rectangles give zero or
// less.
bool sharesLine(const QRect& a, const QRect& b)
{
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return overlap * 2 >= std::min(a.height(), b.height());
}

// The label of `scope` (or below it) a sighted person reads as the title of `control`, or empty.
QString titleIn(const QWidget* scope, const QWidget* control)
{
    const QWidget* window = control->window();
    const QRect own = inWindow(control);
    constexpr int kAboveReach = 40;
    int bestLeft = std::numeric_limits<int>::max();
    int bestAbove = std::numeric_limits<int>::max();
    QString left;
    QString above;
    for (const QWidget* label : readTexts(scope)) {
        // Texts inside the control are its content, not its title. Visibility is asked relative to
        // the window, so labels still count while the window itself is not yet shown.
        if (label == control || control->isAncestorOf(label) || !label->isVisibleTo(window) ||
            label->property("kestrovaValueBox").toBool()) {
            continue;
        }
        const QString text = plainText(label);
        if (text.isEmpty() || isValueText(text)) continue;
        const QRect box = inWindow(label);
        // Two pixels of overlap are tolerated. For a control starting at x = 120, labels ending at
        // 110 and 60 have gaps of 10 and 60, and the one at 110 wins; on equal gaps the first
        // found stays.
        if (box.right() <= own.left() + 2 && sharesLine(box, own)) {
            const int gap = own.left() - box.right();
            if (gap < bestLeft) {
                bestLeft = gap;
                left = text;
            }
        } else if (box.bottom() <= own.top() + 2 && own.top() - box.bottom() <= kAboveReach &&
                   box.left() < own.right() && box.right() > own.left()) {
            const int gap = own.top() - box.bottom();
            if (gap < bestAbove) {
                bestAbove = gap;
                above = text;
            }
        }
    }
    // A label on the left wins however near the one above is.
    return !left.isEmpty() ? left : above;
}

// Visibility is judged only up to the control, so a tab on a hidden page still yields its texts.
QString textInside(const QWidget* control)
{
    QStringList parts;
    for (const QWidget* label : readTexts(control)) {
        if (!label->isVisibleTo(control)) continue;
        const QString text = plainText(label);
        if (!text.isEmpty()) parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

// ---- tabs (the tab bar's, the strip's devices) ----

class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PageTab) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return VXAccessible::nameOf(widget());
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read from the widget's "selected" property at each query; a widget without that property
        // reports false.
        state.selected = widget()->property("selected").toBool();
        return state;
    }
    // The labels inside a tab are already part of its name through nameOf(), so they are not
    // offered again as children.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !widget()->isEnabled()) return;
        if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
            button->click();
        } else {
            // Called by name through the meta-object, so the widget's class must expose "activate"
            // as a slot or invokable method without parameters.
            QMetaObject::invokeMethod(widget(), "activate");
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("Space")}; }
};

class ReadTextAccessible : public QAccessibleWidget {
public:
    explicit ReadTextAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            // A name given in code goes before the shown text.
            return !widget()->accessibleName().isEmpty() ? widget()->accessibleName() : plainText(widget());
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.focusable = false;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// Qt offers an object's class name first and then those of its base classes, so subclasses are
// matched too. Returning nullptr leaves the object to other factories and Qt's own interfaces.
QAccessibleInterface* kitFactory(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TesselTextField") && isReadText(widget)) {
        // The account kit's labels are fields nobody edits: a screen reader reads them as labels.
        return new ReadTextAccessible(widget);
    }
    if (className == QLatin1String("VXTesselBackView")) {
        // The clicks around a card: no control.
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    if (className == QLatin1String("VXTabButton") || className == QLatin1String("VXDeviceViewItem")) {
        return new TabAccessible(widget);
    }
    return nullptr;
}

bool isKitControl(const QObject* object)
{
    return object->inherits("VXButton") || object->inherits("VXPopUpButton") || object->inherits("VXSlider") ||
           object->inherits("VXTabButton") || object->inherits("VXDeviceViewItem") ||
           object->inherits("VXTesselImgTextButton") || object->inherits("VXCommitButton") ||
           object->inherits("VXTrackingAreaButton");
}

// Read texts are ruled out first, because a read-only QLineEdit used as a label would otherwise
// pass the cast below.
bool isTextField(const QObject* object)
{
    if (object->isWidgetType() && isReadText(static_cast<const QWidget*>(object))) return false;
    return qobject_cast<const QLineEdit*>(object) != nullptr || qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr;
}

// Marks names written by nameTextField(), so that a later show may replace them while names given
// in code stay untouched.
constexpr char kKitNamed[] = "kestrovaNamedByKit";

// A text field is named by the label a sighted person reads beside it, else by its placeholder.
void nameTextField(QWidget* field)
{
    if (!field->accessibleName().isEmpty() && !field->property(kKitNamed).toBool()) return; // the code named it
    QString name = VXAccessible::rowTitle(field);
    if (name.isEmpty()) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(field)) name = edit->placeholderText();
    }
    if (name.isEmpty()) name = field->property("placeholder").toString();
    // Finding nothing keeps the earlier name, and an unchanged name is not set again.
    if (name.isEmpty() || name == field->accessibleName()) return;
    field->setProperty(kKitNamed, true);
    field->setAccessibleName(name);
}

// Names that come from what stands beside a control change when it is laid out and shown (a page
// built hidden, a text set later): a screen reader, which keeps the names it has heard, is told the
// new one when the control is shown.
class NameWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && QAccessible::isActive() && watched->isWidgetType() &&
            (isKitControl(watched) || isTextField(watched))) {
            QPointer<QWidget> widget = static_cast<QWidget*>(watched);
            // Waits for the next turn of the event loop, since the filter sees Show before the
            // widget has handled it. The widget is also the timer's context, so the call is
            // dropped if it is destroyed first.
            QTimer::singleShot(0, widget, [widget] {
                if (!widget) return;
                if (isTextField(widget)) {
                    nameTextField(widget);
                    return;
                }
                QAccessibleEvent renamed(widget.data(), QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            });
        }
        // The event is only observed and goes on to the widget.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace VXAccessible {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(kitFactory);
        return true;
    }();
    (void)installed;
    // Checked on each call, unlike the factory above: if install() first runs before the
    // application object exists, a later call still adds the watch. The application owns it.
    static QPointer<NameWatch> watch;
    if (!watch && QCoreApplication::instance() != nullptr) {
        watch = new NameWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
}

QString rowTitle(const QWidget* control)
{
    if (control == nullptr) return {};
    const QWidget* window = control->window();
    // A label the code tied to the control.
    if (const QWidget* parent = control->parentWidget()) {
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // A buddy's text is returned as it is, without the value and position checks of
            // titleIn().
            if (label->buddy() == control) return plainText(label);
        }
    }
    int levels = 0;
    // Starts at the direct parent and widens by one container at a time, at most four, so a title
    // in the control's own row beats a nearer one further out. The window is the last scope
    // searched.
    for (const QWidget* scope = control->parentWidget(); scope != nullptr && levels < 4;
         scope = scope->parentWidget(), ++levels) {
        const QString title = titleIn(scope, control);
        if (!title.isEmpty()) return title;
        if (scope == window) break;
    }
    return {};
}

QString nameOf(const QWidget* control)
{
    if (control == nullptr) return {};
    if (!control->accessibleName().isEmpty()) return control->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        const QString text = button->text().simplified();
        if (!text.isEmpty()) return text;
    }
    // Text on the control comes before its surroundings, so a tab with its own label is not named
    // after its neighbour.
    const QString inside = textInside(control);
    if (!inside.isEmpty()) return inside;
    const QString title = rowTitle(control);
    if (!title.isEmpty()) return title;
    return control->toolTip();
}

void stateChanged(QWidget* control, bool checkedState)
{
    if (control == nullptr || !QAccessible::isActive()) return;
    // The flags say which state changed, not its new value, so they are set to true when a switch
    // is turned off as well.
    QAccessible::State changed;
    if (checkedState) {
        changed.checked = true;
    } else {
        changed.selected = true;
    }
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

void valueChanged(QWidget* control, const QVariant& shown)
{
    if (control == nullptr || !QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(control, shown);
    QAccessible::updateAccessibility(&event);
}

void installFactory(QAccessible::InterfaceFactory factory)
{
    // Remembers the function pointers, so a control may call this each time one is made.
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory)) return;
    installed << factory;
    QAccessible::installFactory(factory);
}

} // namespace VXAccessible
