#include "shell/window/VXMainWindow.h"

#include "widgets/base/VXHostWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>

VXMainWindow::VXMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kestrova"));
    resize(kContentWidth, kContentHeight);
    terminate_ = []() {
        // Queued, so that the close finishes before the event loop is asked to end.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    };
    VXHostWindow::setMainWindow(this);
}

VXMainWindow::~VXMainWindow()
{
    if (VXHostWindow::mainWindow() == this) {
        VXHostWindow::setMainWindow(nullptr);
    }
}

void VXMainWindow::setContentViewController(QWidget* controller)
{
    // The previous controller is deleted later, not here: a language change replaces it from inside
    // one of its own pages' click handlers.
    QWidget* previous = takeCentralWidget();
    setCentralWidget(controller);
    if (previous && previous != controller) {
        previous->hide();
        previous->deleteLater();
    }
}

void VXMainWindow::createNativeWindow()
{
    create();
}

void VXMainWindow::setTerminateHandler(std::function<void()> handler)
{
    terminate_ = std::move(handler);
}

void VXMainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && terminate_) {
        terminate_();
    }
}
