#pragma once

#include <QWidget>

// Where the widget kit puts what it shows over the application: alerts and pop-ups go into the
// main window's content view, toasts into the content view of the active window.
//
// The shell registers its main window here; the widget kit never includes the shell. A window's
// content view is the central widget of a QMainWindow and the window itself otherwise.
//
// Threads: main thread only.
class VXHostWindow {
public:
    static void setMainWindow(QWidget* window);
    // The registered main window, or nullptr when none is registered or it has gone.
    static QWidget* mainWindow();
    static QWidget* contentView(QWidget* window);
    // The content view of the main window; falls back to the active window's when no main
    // window is registered.
    static QWidget* mainContentView();
    // The content view of the window that is active now (the "key" window), or nullptr.
    static QWidget* keyWindowContentView();
};
