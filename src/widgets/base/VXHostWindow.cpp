/*
 * Holds one process-wide weak reference to the registered window and resolves windows to the
 * widget that overlays go into.
 */
#include "widgets/base/VXHostWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace {
QPointer<QWidget>& mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void VXHostWindow::setMainWindow(QWidget* window)
{
    mainWindowSlot() = window;
}

QWidget* VXHostWindow::mainWindow()
{
    return mainWindowSlot().data();
}

QWidget* VXHostWindow::contentView(QWidget* window)
{
    if (!window) {
        return nullptr;
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        // Null while no central widget is set; the window itself is not substituted.
        return mainWindow->centralWidget();
    }
    return window;
}

QWidget* VXHostWindow::mainContentView()
{
    if (QWidget* window = mainWindow()) {
        return contentView(window);
    }
    // Also reached after the registered window is destroyed, as QPointer then reads null.
    return keyWindowContentView();
}

QWidget* VXHostWindow::keyWindowContentView()
{
    return contentView(QApplication::activeWindow());
}
