/*
 * Tests the main window and the base page as plain widgets, without an application delegate or
 * audio. They cover when closing quits, who owns a replaced page, how the window registers itself
 * as host, and where a click on the page background ends.
 */
#include "shell/window/VXBaseViewController.h"
#include "shell/window/VXMainWindow.h"
#include "widgets/base/VXHostWindow.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(VXMainWindowTest, ClosingTheMainWindowQuitsOtherWindowsDoNot)
{
    VXMainWindow window;
    int terminations = 0;
    window.setTerminateHandler([&]() { ++terminations; });
    window.show();
    // A second top-level window, to show that closing just any window does not call the handler.
    QWidget toolWindow(nullptr, Qt::Tool);
    toolWindow.show();
    toolWindow.close();
    EXPECT_EQ(terminations, 0);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(terminations, 1);
}

TEST(VXMainWindowTest, HostsTheContentControllerAndRegistersItself)
{
    auto window = std::make_unique<VXMainWindow>();
    EXPECT_EQ(window->size(), QSize(1138, 720));
    EXPECT_EQ(VXHostWindow::mainWindow(), window.get());
    auto* first = new VXBaseViewController;
    window->setContentViewController(first);
    EXPECT_EQ(VXHostWindow::mainContentView(), first);
    QPointer<VXBaseViewController> old(first);
    auto* second = new VXBaseViewController;
    window->setContentViewController(second);
    EXPECT_FALSE(old->isVisible());
    // The replaced page is hidden at once but deleted through a deferred event, which is delivered
    // by hand here. Only then does the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(window->contentViewController(), second);
    EXPECT_EQ(VXHostWindow::mainContentView(), second);
    window.reset();
    EXPECT_EQ(VXHostWindow::mainWindow(), nullptr);
}

// Qt passes a mouse press that a widget ignores on to its parent, so a count of zero shows that
// the page kept it.
class CountingParent : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(VXBaseViewControllerTest, BackgroundClickEndsEditingAndStopsThere)
{
    CountingParent parent;
    parent.resize(400, 300);
    auto* page = new VXBaseViewController(&parent);
    page->setGeometry(0, 0, 400, 300);
    auto* field = new QLineEdit(page);
    field->setGeometry(10, 10, 200, 28);
    parent.show();
    // A field has keyboard focus only within the active window.
    QApplication::setActiveWindow(&parent);
    field->setFocus();
    testsupport::processPendingEvents();
    ASSERT_TRUE(field->hasFocus());

    // The field covers x 10 to 209 and y 10 to 37, so this point is bare page.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(parent.presses, 0);
    // White page.
    const QImage image = page->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white));
}

} // namespace
