#pragma once

#include <QMainWindow>

#include <functional>

// The application's one main window. Its content view is the current root controller (the home
// controller), which a language change replaces. Closing the window ends the program; closing
// any other window (popovers, tool windows) does not.
//
// The window registers itself as the host of alerts, pop-ups and toasts (VXHostWindow).
// Threads: main thread only.
class VXMainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 1138;
    static constexpr int kContentHeight = 720;

    explicit VXMainWindow(QWidget* parent = nullptr);
    ~VXMainWindow() override;

    // Makes `controller` the content view; the previous one is deleted (later, from the event loop)
    // with everything it owns.
    void setContentViewController(QWidget* controller);
    QWidget* contentViewController() const { return centralWidget(); }
    // Makes the window's native side (its window on the display server), unshown, as show() would
    // otherwise make it then; a window that has one keeps it.
    void createNativeWindow();

    // What closing the window does; by default it asks the application to quit.
    void setTerminateHandler(std::function<void()> handler);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> terminate_;
};
