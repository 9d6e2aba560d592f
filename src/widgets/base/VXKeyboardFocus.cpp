#include "widgets/base/VXKeyboardFocus.h"

#include "widgets/extensions/VXColor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

constexpr char kRingProperty[] = "kestrovaFocusRing";
// Set on a modal card's widget by VXModalKeyboard: Tab stays within the card, which moves it itself.
constexpr char kModalCardProperty[] = "kestrovaModalCard";

const QColor kRingColor = VXColor::colorWithHex(0x1677D2);

QPointer<VXKeyboardFocus>& instance()
{
    static QPointer<VXKeyboardFocus> watcher;
    return watcher;
}

struct Placed {
    QWidget* widget;
    QRect rect;
};

bool overlapsVertically(const QRect& a, const QRect& b)
{
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return overlap * 2 >= std::min(a.height(), b.height());
}

// Lines from the top, each line from the left. An item joins a line when it shares half of its
// height with every item already on it, so the rows of a form read one after the other and the
// controls of one row from the left.
QList<QWidget*> inLines(std::vector<Placed> placed)
{
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    QList<QWidget*> ordered;
    std::vector<Placed> line;
    const auto flush = [&] {
        std::stable_sort(line.begin(), line.end(),
                         [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
        for (const Placed& item : line) ordered << item.widget;
        line.clear();
    };
    for (const Placed& item : placed) {
        const bool joins = !line.empty() && std::all_of(line.begin(), line.end(), [&](const Placed& member) {
            return overlapsVertically(member.rect, item.rect);
        });
        if (!joins) flush();
        line.push_back(item);
    }
    flush();
    return ordered;
}

// Columns first, where the widgets stand in columns (the tab bar beside the page, a preview beside
// the settings column): a column is read whole before the one to its right. A cut between columns
// passes between the widgets, with a widget of at least half the height on each side; rows of
// small widgets (a form's labels and controls) are no columns. Within a column, lines.
QList<QWidget*> inReadingOrder(std::vector<Placed> placed)
{
    if (placed.size() < 2) return inLines(std::move(placed));
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
    int top = placed.front().rect.top();
    int bottom = placed.front().rect.bottom();
    for (const Placed& item : placed) {
        top = std::min(top, item.rect.top());
        bottom = std::max(bottom, item.rect.bottom());
    }
    const int height = bottom - top + 1;
    const auto tall = [height](const Placed& item) { return item.rect.height() * 2 >= height; };
    int reach = placed.front().rect.right();
    bool tallOnLeft = tall(placed.front());
    for (std::size_t cut = 1; cut < placed.size(); ++cut) {
        if (placed[cut].rect.left() >= reach - 1 && tallOnLeft &&
            std::any_of(placed.begin() + static_cast<std::ptrdiff_t>(cut), placed.end(), tall)) {
            QList<QWidget*> ordered =
                inReadingOrder(std::vector<Placed>(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(cut)));
            ordered << inReadingOrder(
                std::vector<Placed>(placed.begin() + static_cast<std::ptrdiff_t>(cut), placed.end()));
            return ordered;
        }
        reach = std::max(reach, placed[cut].rect.right());
        tallOnLeft = tallOnLeft || tall(placed[cut]);
    }
    return inLines(std::move(placed));
}

// The children of `parent` in reading order.
QList<QWidget*> childrenInReadingOrder(QWidget* parent)
{
    std::vector<Placed> placed;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || child->isHidden()) continue;
        placed.push_back({child, child->geometry()});
    }
    return inReadingOrder(std::move(placed));
}

} // namespace

bool VXKeyboardFocus::takesTab(const QWidget* widget)
{
    if ((widget->focusPolicy() & Qt::TabFocus) == 0 || widget->focusProxy() != nullptr) return false;
    // A scrolling column is a container: its controls are visited, not the column.
    if (qobject_cast<const QScrollArea*>(widget) != nullptr) return false;
    // A backdrop only catches clicks around a card.
    if (widget->property("kestrovaBackdrop").toBool()) return false;
    return widget->isEnabled();
}

namespace {

// True when another widget lies over the whole of `widget` where the mouse would click it (a card, an
// overlay over the page); a control scrolled out of its column is not covered, it waits to be scrolled in.
bool covered(QWidget* widget, QWidget* window)
{
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    for (QWidget* ancestor = widget->parentWidget(); ancestor != nullptr && ancestor != window;
         ancestor = ancestor->parentWidget()) {
        if (!ancestor->rect().contains(widget->mapTo(ancestor, widget->rect().center()))) return false;
    }
    QWidget* top = window->childAt(centre);
    if (top == nullptr || top == widget || widget->isAncestorOf(top) || top->isAncestorOf(widget)) return false;
    // The root of the branch the covering widget belongs to, below the widgets both share.
    QWidget* branch = top;
    while (branch->parentWidget() != nullptr && !branch->parentWidget()->isAncestorOf(widget)) {
        branch = branch->parentWidget();
    }
    const QRect branchRect(branch->mapTo(window, QPoint(0, 0)), branch->size());
    const QRect widgetRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return branchRect.contains(widgetRect);
}

void collect(QWidget* parent, QWidget* window, QList<QWidget*>& out)
{
    for (QWidget* child : childrenInReadingOrder(parent)) {
        if (VXKeyboardFocus::takesTab(child) && !covered(child, window)) out << child;
        collect(child, window, out);
    }
}

bool insideModalCard(const QWidget* widget)
{
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (at->property(kModalCardProperty).toBool()) return true;
        if (at->isWindow()) break;
    }
    return false;
}

bool takesTabAsText(const QWidget* widget)
{
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) return !edit->tabChangesFocus();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return !edit->tabChangesFocus();
    return false;
}

void scrollIntoView(QWidget* widget)
{
    for (QWidget* at = widget->parentWidget(); at != nullptr && !at->isWindow(); at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at);
            area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(widget)) {
            area->ensureWidgetVisible(widget, 8, 8);
        }
    }
}

// The kit's controls draw the ring themselves; around any other control (a list, a text box) the
// ring is drawn by an overlay over it, which no click or paint of the control sees.
bool paintsOwnRing(const QWidget* widget)
{
    static const char* const kKit[] = {"VXButton",       "VXPopUpButton",       "VXSlider",
                                       "VXTabButton",    "VXDeviceViewItem",    "VXTesselImgTextButton",
                                       "VXCommitButton", "VXTrackingAreaButton"};
    return std::any_of(std::begin(kKit), std::end(kKit), [widget](const char* name) { return widget->inherits(name); });
}

class RingOverlay : public QWidget {
public:
    explicit RingOverlay(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    QPointer<QWidget> target;

    void follow()
    {
        if (!target || target->parentWidget() == nullptr || !VXKeyboardFocus::showsRing(target) ||
            !target->isVisible()) {
            hide();
            return;
        }
        if (parentWidget() != target->parentWidget()) setParent(target->parentWidget());
        setGeometry(target->geometry());
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        VXKeyboardFocus::paintRing(painter, QRectF(rect()), 4);
    }
};

// One overlay, made in the first page that needs it and moved from page to page with the focus.
RingOverlay* overlay(QWidget* makeIn)
{
    static QPointer<RingOverlay> shared;
    if (!shared && makeIn != nullptr) shared = new RingOverlay(makeIn);
    return shared;
}

void placeOverlay(QWidget* widget)
{
    if (widget == nullptr || paintsOwnRing(widget)) {
        if (RingOverlay* ring = overlay(nullptr); ring != nullptr && ring->target == widget) ring->hide();
        return;
    }
    RingOverlay* ring = overlay(VXKeyboardFocus::showsRing(widget) ? widget->parentWidget() : nullptr);
    if (ring == nullptr) return;
    ring->target = widget;
    ring->follow();
}

bool isModifierOnly(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

} // namespace

VXKeyboardFocus::VXKeyboardFocus(QObject* parent) : QObject(parent) {}

void VXKeyboardFocus::install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || instance()) return;
    instance() = new VXKeyboardFocus(application);
    application->installEventFilter(instance());
}

bool VXKeyboardFocus::showsRing(const QWidget* widget)
{
    return widget != nullptr && widget->hasFocus() && widget->property(kRingProperty).toBool();
}

void VXKeyboardFocus::paintRing(QPainter& painter, const QRectF& bounds, qreal cornerRadius)
{
    painter.save();
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    const qreal radius = std::max<qreal>(2, cornerRadius);
    painter.setPen(QPen(kRingColor, 2));
    painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), radius, radius);
    painter.setPen(QPen(Qt::white, 1));
    const qreal inner = std::max<qreal>(0, radius - 1.5);
    painter.drawRoundedRect(bounds.adjusted(2.5, 2.5, -2.5, -2.5), inner, inner);
    painter.restore();
}

void VXKeyboardFocus::markRing(QWidget* widget, bool ring)
{
    if (widget->property(kRingProperty).toBool() != ring) {
        widget->setProperty(kRingProperty, ring);
    }
    widget->update();
    placeOverlay(widget);
}

void VXKeyboardFocus::setFocus(QWidget* widget, Qt::FocusReason reason, bool ring)
{
    if (widget == nullptr) return;
    install();
    // Kept on the widget too: a window that is not active yet (a menu opening) hands the focus over
    // later, as it becomes active, and the ring then shows as asked.
    markRing(widget, ring);
    if (VXKeyboardFocus* watcher = instance()) {
        watcher->forced_ = true;
        watcher->forcedRing_ = ring;
    }
    widget->setFocus(reason);
    if (VXKeyboardFocus* watcher = instance()) watcher->forced_ = false;
}

QList<QWidget*> VXKeyboardFocus::readingOrder(QWidget* window)
{
    QList<QWidget*> order;
    if (window != nullptr) collect(window, window, order);
    return order;
}

bool VXKeyboardFocus::reachable(QWidget* widget)
{
    return widget != nullptr && readingOrder(widget->window()).contains(widget);
}

bool VXKeyboardFocus::moveFocus(QWidget* window, bool forward)
{
    const QList<QWidget*> order = readingOrder(window);
    if (order.isEmpty()) return false;
    QWidget* focused = QApplication::focusWidget();
    qsizetype at = focused != nullptr ? order.indexOf(focused) : -1;
    QWidget* next = nullptr;
    if (at >= 0) {
        next = order.at((at + (forward ? 1 : order.size() - 1)) % order.size());
    } else if (focused != nullptr && focused != window && focused->window() == window) {
        // The focus is on a container (a column clicked with the mouse): the first control in it, or
        // the control that follows it in the window.
        const auto inside = std::find_if(order.begin(), order.end(),
                                         [focused](QWidget* control) { return focused->isAncestorOf(control); });
        next = inside != order.end() ? *inside : (forward ? order.first() : order.last());
    } else {
        next = forward ? order.first() : order.last();
    }
    const bool previous = keyboardMoveActive();
    setKeyboardMove(true);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    setKeyboardMove(previous);
    scrollIntoView(next);
    return true;
}

bool VXKeyboardFocus::keyboardMoveActive()
{
    return instance() && instance()->keyboardMove_;
}

void VXKeyboardFocus::setKeyboardMove(bool moving)
{
    if (VXKeyboardFocus* watcher = instance()) watcher->keyboardMove_ = moving;
}

bool VXKeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr) break;
            auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
            if (tab && plain) {
                if (QApplication::activePopupWidget() != nullptr || insideModalCard(widget) || takesTabAsText(widget)) {
                    break;
                }
                const bool forward = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0;
                if (moveFocus(widget->window(), forward)) return true;
                break;
            }
            // A key pressed on a control that was clicked: the keyboard is in use, the ring shows.
            if (!isModifierOnly(key->key()) && widget->hasFocus() && !widget->property(kRingProperty).toBool()) {
                markRing(widget, true);
            }
            break;
        }
        case QEvent::FocusIn: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr) break;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            bool ring = widget->property(kRingProperty).toBool();
            if (forced_) {
                ring = forcedRing_;
                forced_ = false;
            } else if (keyboardMove_) {
                ring = true;
            } else {
                switch (reason) {
                    case Qt::OtherFocusReason:
                    case Qt::ShortcutFocusReason:
                        ring = true;
                        break;
                    case Qt::TabFocusReason:
                    case Qt::BacktabFocusReason:
                    case Qt::ActiveWindowFocusReason:
                    case Qt::PopupFocusReason:
                        // Back to the window, or moved on by Qt from a control that went away: as it was.
                        break;
                    default:
                        ring = false;
                        break;
                }
            }
            markRing(widget, ring);
            break;
        }
        case QEvent::FocusOut:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                widget->update();
                if (RingOverlay* ring = overlay(nullptr); ring != nullptr && ring->target == widget) ring->hide();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::Show:
            if (RingOverlay* ring = overlay(nullptr); ring != nullptr && ring->target == watched) ring->follow();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
