#include "widgets/account/VXMirraViewUtility.h"

#include "widgets/base/VXBaseViewController.h"
#include "widgets/base/VXHostWindow.h"

#include <QLayout>
#include <QPointer>

namespace {

constexpr char kChildrenName[] = "vxChildViewControllers";
constexpr char kParentName[] = "vxParentViewController";

// The ordered child controllers of a container; lives (and goes) with the container.
class ChildList : public QObject {
public:
    using QObject::QObject;
    QList<QPointer<QWidget>> children;
};

// A child's link back to the container that recorded it; lives with the child.
class ParentLink : public QObject {
public:
    using QObject::QObject;
    QPointer<QWidget> parent;
};

ChildList* childList(QWidget* container, bool create)
{
    auto* list = container->findChild<ChildList*>(QLatin1String(kChildrenName), Qt::FindDirectChildrenOnly);
    if (list == nullptr && create) {
        list = new ChildList(container);
        list->setObjectName(QLatin1String(kChildrenName));
    }
    return list;
}

ParentLink* parentLink(QWidget* child, bool create)
{
    auto* link = child->findChild<ParentLink*>(QLatin1String(kParentName), Qt::FindDirectChildrenOnly);
    if (link == nullptr && create) {
        link = new ParentLink(child);
        link->setObjectName(QLatin1String(kParentName));
    }
    return link;
}

} // namespace

QWidget* VXMirraViewUtility::getRootViewController()
{
    QWidget* window = VXHostWindow::mainWindow();
    return window != nullptr ? VXHostWindow::contentView(window) : nullptr;
}

QWidget* VXMirraViewUtility::getRootWindow()
{
    QWidget* root = getRootViewController();
    return root != nullptr ? root->window() : nullptr;
}

QWidget* VXMirraViewUtility::getCurrentViewControllerByView(QWidget* view)
{
    for (QWidget* ancestor = view != nullptr ? view->parentWidget() : nullptr; ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (qobject_cast<VXBaseViewController*>(ancestor) != nullptr) {
            return ancestor;
        }
    }
    return nullptr;
}

void VXMirraViewUtility::addChildViewController(QWidget* container, QWidget* child)
{
    if (container == nullptr || child == nullptr || container == child) {
        return;
    }
    removeFromParentViewController(child);
    childList(container, true)->children.append(child);
    parentLink(child, true)->parent = container;
}

QList<QWidget*> VXMirraViewUtility::childViewControllers(QWidget* container)
{
    QList<QWidget*> children;
    if (ChildList* list = container != nullptr ? childList(container, false) : nullptr) {
        for (const QPointer<QWidget>& child : std::as_const(list->children)) {
            if (child) {
                children.append(child.data());
            }
        }
    }
    return children;
}

QWidget* VXMirraViewUtility::parentViewController(QWidget* child)
{
    ParentLink* link = child != nullptr ? parentLink(child, false) : nullptr;
    return link != nullptr ? link->parent.data() : nullptr;
}

void VXMirraViewUtility::removeFromParentViewController(QWidget* child)
{
    QWidget* parent = parentViewController(child);
    if (parent == nullptr) {
        return;
    }
    if (ChildList* list = childList(parent, false)) {
        list->children.removeAll(child);
    }
    parentLink(child, false)->parent = nullptr;
}

void VXMirraViewUtility::transition(QWidget* from, QWidget* to)
{
    if (from == to) {
        return;
    }
    QWidget* superview = from->parentWidget();
    if (superview != nullptr) {
        if (superview->layout() != nullptr && superview->layout()->indexOf(from) >= 0) {
            delete superview->layout()->replaceWidget(from, to); // the old item is ours to free
        } else {
            to->setParent(superview);
            to->setGeometry(from->geometry());
        }
    }
    from->hide();
    to->show();
    to->raise();
}

void VXMirraViewUtility::transionToViewController(QWidget* toViewController, QWidget* fromViewController)
{
    if (toViewController == nullptr || fromViewController == nullptr) {
        return;
    }
    QWidget* container = parentViewController(fromViewController);
    if (container == nullptr) {
        container = getRootViewController();
        if (container == nullptr) {
            return;
        }
        addChildViewController(container, fromViewController);
    }
    if (!childViewControllers(container).contains(toViewController)) {
        addChildViewController(container, toViewController);
    }
    transition(fromViewController, toViewController);
}

void VXMirraViewUtility::transionBackToLastViewControllerFromCurrentViewController(QWidget* current)
{
    QWidget* container = parentViewController(current);
    const QList<QWidget*> children = childViewControllers(container);
    if (children.size() < 2) {
        return;
    }
    QWidget* back = children.at(children.size() - 2);
    transition(current, back);
    removeFromParentViewController(current);
    // The container was the controller's owner: without it the controller goes.
    current->hide();
    current->deleteLater();
}
