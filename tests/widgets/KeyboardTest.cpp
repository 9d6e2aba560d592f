// The keyboard and the screen reader over the kit's controls: Tab in reading order, the ring only
// for the keyboard, Space and the arrows, the wheel, and what QAccessible tells of each control.
#include "widgets/Screenshot.h"
#include "widgets/base/VXAccessible.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/slider/VXSlider.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor kRing(0x16, 0x77, 0xD2);

bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the ring's blue `widget` shows.
int ringPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), kRing, 24)) ++count;
        }
    }
    return count;
}

// A settings page of three rows, made in another order than they stand: a pop-up on the second
// row, a switch on the first, a slider with its title above it on the third, a button at the end.
struct Page {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    VXButton* done = nullptr;
    VXSlider* slider = nullptr;
    VXPopUpButton* popUp = nullptr;
    VXButton* toggle = nullptr;
    QLabel* toggleTitle = nullptr;
    QLabel* box = nullptr;
    int toggles = 0;
    int chosen = -1;

    Page()
    {
        window->resize(400, 300);
        done = VXButton::buttonWithTitle(QStringLiteral("Done"), std::nullopt, Qt::white, Qt::blue, Qt::darkBlue, {},
                                         window.get());
        done->setGeometry(300, 250, 80, 28);
        rowkit::rowLabel(window.get(), QStringLiteral("Brightness"))->setGeometry(20, 150, 200, 20);
        slider = rowkit::slider(window.get(), 0, 255);
        slider->setGeometry(20, 175, 300, 15);
        box = rowkit::valueBox(window.get(), QStringLiteral("50%"));
        box->move(330, 174);
        slider->setValueTextField(box);
        QObject::connect(slider, &VXSlider::userValueChanged, box,
                         [this](int value) { box->setText(QStringLiteral("%1%").arg(qRound(value * 100.0 / 255))); });
        rowkit::rowLabel(window.get(), QStringLiteral("Anti-flicker"))->setGeometry(20, 80, 200, 30);
        popUp = new VXPopUpButton(window.get());
        popUp->addItemsWithTitles({QStringLiteral("title"), QStringLiteral("50Hz"), QStringLiteral("60Hz")});
        popUp->setItemIndex(0);
        popUp->setGeometry(240, 80, 140, 30);
        popUp->setAction([this](VXPopUpButton* sender) { chosen = static_cast<int>(sender->itemIndex()); });
        toggleTitle = rowkit::rowLabel(window.get(), QStringLiteral("Mirror horizontally"));
        toggleTitle->setGeometry(20, 20, 200, 30);
        toggle = rowkit::switchButton(window.get(), [this] {
            ++toggles;
            toggle->setSelected(!toggle->selected());
        });
        toggle->move(340, 27);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }

    QWidget* focused() const { return QApplication::focusWidget(); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = focused() != nullptr ? focused() : window.get();
        if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)) {
            // What the window system sends for Shift+Tab (QTest has no text for it).
            QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, modifiers);
            QApplication::sendEvent(target, &backtab);
            return;
        }
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
};

TEST(KeyboardFocus, TabVisitsTheControlsInReadingOrderAndBack)
{
    Page page;
    const QList<QWidget*> expected = {page.toggle, page.popUp, page.slider, page.done};
    EXPECT_EQ(VXKeyboardFocus::readingOrder(page.window.get()), expected);
    for (QWidget* control : expected) {
        page.press(Qt::Key_Tab);
        EXPECT_EQ(page.focused(), control);
    }
    page.press(Qt::Key_Tab);
    EXPECT_EQ(page.focused(), page.toggle) << "round and round";
    page.press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(page.focused(), page.done);
    page.press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(page.focused(), page.slider);

    // What the mouse cannot use, the keyboard does not reach: hidden, disabled, under a card.
    page.popUp->setEnabled(false);
    page.done->hide();
    auto* card = new QWidget(page.window.get());
    card->setGeometry(0, 140, 400, 60);
    card->show();
    EXPECT_EQ(VXKeyboardFocus::readingOrder(page.window.get()), QList<QWidget*>{page.toggle});
}

// Two columns side by side (a preview with the strip under it, the settings beside it): the left
// column is read whole before the right one, whatever stands at which height.
TEST(KeyboardFocus, ColumnsBesideEachOtherReadOneAfterTheOther)
{
    QWidget window;
    window.resize(600, 400);
    auto* preview = new QWidget(&window);
    preview->setGeometry(0, 0, 400, 340);
    auto* strip = new QWidget(&window);
    strip->setGeometry(0, 340, 400, 60);
    auto* device =
        VXButton::buttonWithTitle(QStringLiteral("W350"), std::nullopt, Qt::white, Qt::blue, Qt::blue, {}, strip);
    device->setGeometry(20, 10, 120, 36);
    auto* settings = new QWidget(&window);
    settings->setGeometry(400, 0, 200, 400);
    auto* first =
        VXButton::buttonWithTitle(QStringLiteral("Reset"), std::nullopt, Qt::white, Qt::blue, Qt::blue, {}, settings);
    first->setGeometry(20, 20, 100, 28);
    auto* text = new QLineEdit(settings);
    text->setGeometry(20, 360, 160, 24);
    window.show();
    EXPECT_EQ(VXKeyboardFocus::readingOrder(&window), (QList<QWidget*>{device, first, text}));

    // A control the kit does not draw (a text box) shows the same ring, over it.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    VXKeyboardFocus::setFocus(text, Qt::TabFocusReason, true);
    const QImage shown = window.grab(QRect(text->mapTo(&window, QPoint(0, 0)), text->size())).toImage();
    int ring = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) ring += near(shown.pixelColor(x, y), kRing, 24) ? 1 : 0;
    }
    EXPECT_GT(ring, 20);
}

TEST(KeyboardFocus, TheRingShowsForTheKeyboardOnly)
{
    Page page;
    const QImage untouched = page.window->grab().toImage();
    // The window hands a control the focus as it opens, or a click gives it: no ring, no change.
    page.slider->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(ringPixels(page.slider), 0);
    EXPECT_EQ(page.window->grab().toImage(), untouched) << "nothing shows that the keyboard is not used";
    page.popUp->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ringPixels(page.popUp), 0);
    page.popUp->clearFocus();

    for (QWidget* control : QList<QWidget*>{page.toggle, page.popUp, page.slider, page.done}) {
        page.press(Qt::Key_Tab);
        ASSERT_EQ(page.focused(), control);
        EXPECT_GT(ringPixels(control), 20) << control->metaObject()->className();
    }
    // The ring leaves with the focus.
    page.press(Qt::Key_Tab);
    EXPECT_EQ(ringPixels(page.done), 0);
}

TEST(KeyboardFocus, SpacePressesArrowsChooseAndStep)
{
    Page page;
    page.press(Qt::Key_Tab);
    page.press(Qt::Key_Space);
    EXPECT_EQ(page.toggles, 1);
    EXPECT_TRUE(page.toggle->selected());

    // The pop-up: Space opens its menu on the chosen entry, Down moves, Return chooses.
    page.press(Qt::Key_Tab);
    page.press(Qt::Key_Space);
    ASSERT_TRUE(page.popUp->isMenuShown());
    QTest::keyClick(page.popUp->menu(), Qt::Key_Down);
    QTest::keyClick(page.popUp->menu(), Qt::Key_Return);
    EXPECT_FALSE(page.popUp->isMenuShown());
    EXPECT_EQ(page.chosen, 1);
    EXPECT_EQ(page.popUp->titleOfCurrentItem(), QStringLiteral("60Hz"));
    page.press(Qt::Key_Up);
    ASSERT_TRUE(page.popUp->isMenuShown());
    QTest::keyClick(page.popUp->menu(), Qt::Key_Escape);
    EXPECT_FALSE(page.popUp->isMenuShown());
    EXPECT_EQ(page.chosen, 1) << "Escape chooses nothing";

    // The slider: the arrows step, Page Up and Down move a page; each move reaches the page.
    page.popUp->setFocus(Qt::OtherFocusReason);
    page.press(Qt::Key_Tab);
    ASSERT_EQ(page.focused(), page.slider);
    QSignalSpy moved(page.slider, &VXSlider::userValueChanged);
    page.press(Qt::Key_Right);
    EXPECT_EQ(page.slider->value(), 1);
    page.press(Qt::Key_PageUp);
    EXPECT_EQ(page.slider->value(), 1 + page.slider->pageStep());
    page.press(Qt::Key_End);
    EXPECT_EQ(page.slider->value(), 255);
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(page.box->text(), QStringLiteral("100%"));
}

// The wheel over a slider the keyboard chose moves it, and the move reaches the page like any other.
TEST(VXSliderWheel, WithTheKeyboardsFocusTheWheelMovesTheSliderAndThePageHearsIt)
{
    Page page;
    page.slider->setValue(128);
    VXKeyboardFocus::setFocus(page.slider, Qt::TabFocusReason, true);
    QSignalSpy moved(page.slider, &VXSlider::userValueChanged);
    const QPointF at(150, 7);
    QWheelEvent wheel(at, page.slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(page.slider, &wheel);
    EXPECT_GT(page.slider->value(), 128);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), page.slider->value());
    EXPECT_EQ(page.box->text(), QStringLiteral("%1%").arg(qRound(page.slider->value() * 100.0 / 255)));
}

TEST(KitAccessibility, NamesRolesStatesAndValuesAsShown)
{
    Page page;
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(page.toggle);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Mirror horizontally"));
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_FALSE(toggle->state().checked);
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(toggle->state().checked);
    EXPECT_EQ(page.toggles, 1);

    QAccessibleInterface* popUp = QAccessible::queryAccessibleInterface(page.popUp);
    EXPECT_EQ(popUp->role(), QAccessible::ComboBox);
    EXPECT_EQ(popUp->text(QAccessible::Name), QStringLiteral("Anti-flicker"));
    EXPECT_EQ(popUp->text(QAccessible::Value), QStringLiteral("50Hz"));
    ASSERT_EQ(popUp->childCount(), 2);
    EXPECT_EQ(popUp->child(1)->text(QAccessible::Name), QStringLiteral("60Hz"));
    EXPECT_TRUE(popUp->child(0)->state().selected);
    EXPECT_EQ(popUp->child(1)->parent()->object(), page.popUp);
    popUp->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page.chosen, 1);
    EXPECT_TRUE(popUp->child(1)->state().selected);

    // The slider holds the camera's 0 to 255; the page shows a percentage, and so does the reader.
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(page.slider);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Brightness"));
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), 50);
    EXPECT_EQ(value->maximumValue().toDouble(), 100);
    QSignalSpy moved(page.slider, &VXSlider::userValueChanged);
    value->setCurrentValue(80);
    EXPECT_EQ(page.slider->value(), 204);
    EXPECT_EQ(moved.count(), 1) << "a value the reader sets is written like the user's";
    EXPECT_EQ(value->currentValue().toDouble(), 80);

    QAccessibleInterface* done = QAccessible::queryAccessibleInterface(page.done);
    EXPECT_EQ(done->role(), QAccessible::Button);
    EXPECT_EQ(done->text(QAccessible::Name), QStringLiteral("Done"));
    // A name the code gives wins over the row's.
    page.toggle->setAccessibleName(QStringLiteral("Mirror"));
    EXPECT_EQ(toggle->text(QAccessible::Name), QStringLiteral("Mirror"));
    // A backdrop is no control.
    VXButton* backdrop = VXButton::switchWithColor(QString(), Qt::white, Qt::white, {}, page.window.get());
    backdrop->setAccessibleKind(VXButton::AccessibleKind::Backdrop);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(backdrop)->role(), QAccessible::Pane);
}

} // namespace
