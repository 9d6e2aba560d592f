/*
 * Drives the alert, confirmation and tip dialogs inside a real main window and checks their
 * geometry, closures, lifetime, stacking and keyboard handling. The shared fixture registers a
 * window as the host; dialogs become children of its page, where the tests look them up. Alerts
 * appear only after events have been processed, whereas pop-ups are attached during the call that
 * shows them. Closing uses deferred deletion, so tests flush those events before checking that an
 * object is gone. A button on the page counts clicks, which reveals input that gets past a dialog.
 */
#include "widgets/Screenshot.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/modal/VXPopUpBaseView.h"
#include "widgets/modal/VXTipPopUpView.h"

#include "foundation/language/VXLanguageManager.h"
#include "platform/core/Clock.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace {

using widgettest::pixelAt;

// A main window like the application's: a page in it, registered as the host of modal views.
class ModalFixture : public ::testing::Test {
protected:
    // Builds and shows the window before registering it as host, then lets pending events settle
    // so that the page has its final size when the tests read its rectangle.
    void SetUp() override
    {
        window_ = std::make_unique<QMainWindow>();
        page_ = new VXBaseViewController;
        window_->setCentralWidget(page_);
        window_->setGeometry(40, 40, 800, 520);
        auto* heading = new QLabel(QStringLiteral("Devices"), page_);
        heading->setGeometry(24, 20, 200, 24);
        // The counter goes up only when this button is really pressed, so a value of 0 shows that
        // a dialog kept the clicks to itself.
        pageButton_ = VXButton::buttonWithTitle(
            QStringLiteral("Page button"), std::nullopt, Qt::white, VXColor::colorWithHex(0x2D9DFF),
            VXColor::colorWithHex(0x2D9DFF), [this](VXButton*) { ++pageClicks_; }, page_);
        pageButton_->setGeometry(20, 470, 120, 32);
        window_->show();
        VXHostWindow::setMainWindow(window_.get());
        testsupport::processPendingEvents();
    }
    // Destroys the window first, with the page and any dialogs still in it, and then flushes
    // deferred deletions. The real clock comes back last, because one test installs a virtual one
    // and the instance is shared by the whole process.
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::processPendingEvents();
        platform::Clock::setInstance(std::make_shared<platform::RealClock>());
    }
    // Lists the visible direct children of the page that have type T. A dialog that is already
    // hidden but still waits for its deletion is therefore not counted.
    template <typename T>
    QList<T*> shown() const
    {
        QList<T*> result;
        for (T* view : page_->findChildren<T*>(Qt::FindDirectChildrenOnly)) {
            if (view->isVisible()) {
                result.append(view);
            }
        }
        return result;
    }
    // The event is sent to the given widget itself, not to whatever lies topmost at that point.
    // Tests that check blocking therefore click the pop-up at the position of the control
    // underneath.
    static void click(QWidget* widget, QPoint at = {5, 5}) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }
    // The frame of `widget` in the page's coordinates.
    QRect inPage(QWidget* widget) const { return QRect(widget->mapTo(page_, QPoint(0, 0)), widget->size()); }

    std::unique_ptr<QMainWindow> window_;
    VXBaseViewController* page_ = nullptr;
    VXButton* pageButton_ = nullptr;
    int pageClicks_ = 0;
};

// --- alert --------------------------------------------------------------------------------------

TEST(VXAlertRules, KindsAndButtonPlaces)
{
    // Kinds 1 and 2 carry an icon and force layout type 1 whatever type is requested; kind 0 keeps
    // the requested one.
    EXPECT_EQ(VXAlert::layoutTypeForKind(1, 7), 1);
    EXPECT_EQ(VXAlert::layoutTypeForKind(2, 0), 1);
    EXPECT_EQ(VXAlert::layoutTypeForKind(0, 2), 2);
    EXPECT_EQ(VXAlert::iconNameForKind(1), QStringLiteral("tip_succeed"));
    EXPECT_EQ(VXAlert::iconNameForKind(2), QStringLiteral("tip_fail"));
    EXPECT_TRUE(VXAlert::iconNameForKind(0).isEmpty());
    // Buttons are 94 wide with gaps of 9, and the row is centred in the 420 wide card. Two buttons
    // take 94 + 9 + 94 = 197, so the first starts at (420 - 197) / 2 = 111.5 and the second 103
    // further on. Three take 300, which leaves 60 on each side.
    EXPECT_EQ(VXAlertController::buttonLeft(0, 1), 163);
    EXPECT_EQ(VXAlertController::buttonLeft(0, 2), 111.5);
    EXPECT_EQ(VXAlertController::buttonLeft(1, 2), 214.5);
    EXPECT_EQ(VXAlertController::buttonLeft(0, 3), 60);
}

TEST_F(ModalFixture, AlertShowsLaterAnswersOnceAndGoes)
{
    std::vector<qint64> answers;
    // A weak pointer watches the presenter without extending its life. The inner scope drops the
    // caller's own reference before the alert appears, so whatever keeps it alive afterwards is
    // not this test.
    std::weak_ptr<VXAlert> presenter;
    {
        auto alert = VXAlert::alertWithType(0, QStringLiteral("Reset"), QStringLiteral("Reset the camera?"),
                                            {QStringLiteral("Cancel"), QStringLiteral("Continue")},
                                            [&](qint64 index) { answers.push_back(index); });
        presenter = alert;
        EXPECT_TRUE(shown<VXAlertController>().isEmpty()); // not yet: shortly after, on the main thread
    }
    testsupport::processPendingEvents();
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    EXPECT_FALSE(presenter.expired()); // kept alive by the shown alert, not by the caller
    VXAlertController* controller = shown<VXAlertController>().first();
    EXPECT_EQ(controller->geometry(), page_->rect());
    const QRect card = inPage(controller->card());
    EXPECT_EQ(card, QRect((800 - 420) / 2, (page_->height() - 240) / 2, 420, 240));
    ASSERT_EQ(controller->buttons().size(), 2u);
    // The computed left edges of 111.5 and 214.5 lose their fraction in the integer geometry. A
    // top of 184 with a height of 32 leaves 24 below the buttons in the 240 high card.
    EXPECT_EQ(controller->buttons()[0]->geometry(), QRect(111, 184, 94, 32));
    EXPECT_EQ(controller->buttons()[1]->geometry(), QRect(214, 184, 94, 32));
    // The last button is the highlighted one with the blue fill; the one before it has translucent
    // black text.
    EXPECT_EQ(controller->buttons()[1]->bgNormalColor(), VXColor::colorWithHex(0x2D9DFF));
    EXPECT_EQ(controller->buttons()[0]->normalColor(), VXColor::colorWithHex(0x000000, 0.65f));

    // A click on the backdrop changes nothing.
    click(controller->backdrop(), QPoint(10, 10));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(controller->isVisible());

    // Answering removes the controller by deferred deletion, so it still exists for the second
    // click below. The guard turns null once the deletion has been flushed.
    QPointer<VXAlertController> guard(controller);
    click(controller->buttons()[1]);
    click(controller->buttons()[1]); // a second press finds nothing to answer
    EXPECT_EQ(answers, std::vector<qint64>{1});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(presenter.expired());
    EXPECT_EQ(pageClicks_, 0);
}

TEST_F(ModalFixture, NewAlertReplacesTheShownOne)
{
    int firstAnswers = 0;
    // The returned shared pointer is a temporary that ends with this statement, so the weak
    // pointer can later tell whether replacing the alert released its presenter.
    std::weak_ptr<VXAlert> first = VXAlert::alertWithType(0, QStringLiteral("One"), QStringLiteral("First"),
                                                          {QStringLiteral("OK")}, [&](qint64) { ++firstAnswers; });
    testsupport::processPendingEvents();
    // value(0) yields null for an empty list, so a missing alert fails the assertion below instead
    // of reading past the end.
    QPointer<VXAlertController> firstView = shown<VXAlertController>().value(0);
    ASSERT_TRUE(firstView);
    VXAlert::alertWithType(2, QStringLiteral("Two"), QStringLiteral("Upgrade failed"), {QStringLiteral("OK")}, {});
    testsupport::processPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstView.isNull());
    EXPECT_TRUE(first.expired()); // released, no thread left waiting for it
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    VXAlertController* second = shown<VXAlertController>().first();
    EXPECT_EQ(second->heading(), QStringLiteral("Two"));
    EXPECT_EQ(second->type(), 1);
    ASSERT_NE(second->iconView(), nullptr);
    // The 44 wide icon is centred in the card: (420 - 44) / 2 = 188.
    EXPECT_EQ(second->iconView()->geometry(), QRect(188, 35, 44, 44));
    EXPECT_EQ(second->buttons()[0]->geometry().left(), 163);
    // Being replaced is not an answer, so the first alert's closure stays uncalled.
    EXPECT_EQ(firstAnswers, 0);
}

TEST_F(ModalFixture, AlertFromABackgroundThreadShowsOnTheMainThread)
{
    std::thread worker([]() {
        VXAlert::alertWithType(0, 2, QStringLiteral("Note"), QStringLiteral("A long explanation of the setting"),
                               {QStringLiteral("OK")}, {});
    });
    // The main thread processes no events while it waits here. The call in the worker must
    // therefore return without waiting for the alert to be shown, or the join would never end.
    worker.join();
    ASSERT_TRUE(testsupport::processEventsUntil([&]() { return !shown<VXAlertController>().isEmpty(); }));
    VXAlertController* controller = shown<VXAlertController>().first();
    // Widgets may only be used on the application's thread, so the controller has to be created
    // there although the request came from the worker.
    EXPECT_EQ(controller->thread(), QApplication::instance()->thread());
    EXPECT_EQ(controller->type(), 2);
    const QRect content = controller->contentField()->geometry();
    // The text is 360 wide with 30 on either side of the 420 card. Its centre lies 16 above the
    // card's middle: 240 / 2 - 16 = 104, give or take one for rounding.
    EXPECT_EQ(content.left(), 30);
    EXPECT_EQ(content.width(), 360);
    EXPECT_NEAR(content.center().y(), 120 - 16, 1);
}

TEST_F(ModalFixture, AlertWithoutButtonsOrWindow)
{
    VXAlert::alertWithType(0, QStringLiteral("Wait"), QStringLiteral("Replug the device"), {}, {});
    testsupport::processPendingEvents();
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    EXPECT_TRUE(shown<VXAlertController>().first()->buttons().empty());

    // Without a window there is no page to attach to. The alert must then be dropped once its turn
    // comes, and its presenter released instead of being kept for a window that may appear later.
    window_.reset();
    std::weak_ptr<VXAlert> orphan =
        VXAlert::alertWithType(0, QStringLiteral("Nowhere"), QString(), {QStringLiteral("OK")}, {});
    testsupport::processPendingEvents();
    EXPECT_TRUE(orphan.expired());
}

TEST_F(ModalFixture, ClosingWithoutAnAnswerSkipsTheClosure)
{
    int answers = 0;
    std::weak_ptr<VXAlert> presenter = VXAlert::alertWithType(0, QStringLiteral("Info"), QStringLiteral("Text"),
                                                              {QStringLiteral("OK")}, [&](qint64) { ++answers; });
    testsupport::processPendingEvents();
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    // Closing this way dismisses the alert and releases its presenter just as an answer does, but
    // reports no button index.
    shown<VXAlertController>().first()->closePressed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(shown<VXAlertController>().isEmpty());
    EXPECT_TRUE(presenter.expired());

    // A plain controller built on its own: layout type 0, content 64 below the divider.
    VXAlertController plain(QStringLiteral("Heading"), QStringLiteral("Content"), {QStringLiteral("OK")});
    EXPECT_EQ(plain.type(), 0);
    EXPECT_EQ(plain.iconView(), nullptr);
    EXPECT_EQ(plain.contentField()->geometry().top(), 102);
    plain.buttonPressed(plain.buttons()[0]); // no delegate: nothing happens
}

TEST_F(ModalFixture, LongAlertTextsWrapInsideTheCardInEveryType)
{
    const QString text = QStringLiteral(
        "Beim Suchen nach Aktualisierungen ist ein Fehler aufgetreten. Bitte versuchen "
        "Sie es später noch einmal oder prüfen Sie die Einstellungen.");
    for (qint64 type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        // The controller is built on the stack and not shown. Its geometry can be read straight
        // away because the layout is complete after construction.
        VXAlertController alert(type, QStringLiteral("Heading"), text, QPixmap(), {QStringLiteral("OK")});
        const QRect content = alert.contentField()->geometry();
        EXPECT_TRUE(alert.contentField()->wordWrap());
        EXPECT_GE(content.left(), 0);
        // QRect::right() is left + width - 1, so the last column inside the card is kCardWidth -
        // 1.
        EXPECT_LE(content.right(), VXAlertController::kCardWidth - 1);
        // Every line is there: the label is as tall as the wrapped text needs ...
        EXPECT_GE(content.height(), alert.contentField()->heightForWidth(content.width()));
        EXPECT_GT(content.height(), QFontMetrics(alert.contentField()->font()).height()) << "more than one line";
        // ... and ends above the buttons.
        EXPECT_LT(content.bottom(), alert.buttons()[0]->geometry().top());
    }
}

TEST_F(ModalFixture, ControllerAlertAttachesAtOnce)
{
    auto* custom = new QLabel(QStringLiteral("Custom"));
    custom->resize(200, 50);
    // No events are processed between this call and the checks, unlike with the text alerts above:
    // a custom view is attached and visible on return, and dismiss() hides it just as promptly.
    auto alert = VXAlert::alertMsgWithController(custom);
    EXPECT_EQ(custom->parentWidget(), page_);
    EXPECT_TRUE(custom->isVisible());
    alert->dismiss();
    EXPECT_FALSE(custom->isVisible());
}

// --- pop-up base --------------------------------------------------------------------------------

TEST(VXPopUpShake, AngleOverTime)
{
    // The amplitude is pi / 300 radians, which is 0.6 degrees.
    const qreal a = std::numbers::pi / 300;
    const struct {
        std::int64_t ms;
        qreal angle;
    } cases[] = {{0, a}, {25, 0}, {50, -a}, {75, 0}, {12, a * (1 - 12.0 / 25)}, {100, a}, {250, -a}, {300, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(VXPopUpBaseView::shakeAngleAt(c.ms), c.angle, 1e-12) << c.ms;
    }
}

TEST_F(ModalFixture, PopUpCoversTheWindowSwallowsClicksAndScrollsAndShakes)
{
    // The virtual clock must be in place before the pop-up starts to shake; from then on time
    // moves only through advanceMs, and the angles do not depend on how fast the test runs.
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setInstance(clock);
    // The scroll area covers x 300 to 600 and y 60 to 360, so the wheel event sent later at (450,
    // 200) lies right above it. Its content is taller than the view, which means it could scroll
    // if the event got through.
    auto* scroll = new QScrollArea(page_);
    auto* long_ = new QWidget;
    long_->resize(300, 2000);
    scroll->setWidget(long_);
    scroll->setGeometry(300, 60, 300, 300);
    scroll->show();

    auto* popUp = new VXPopUpBaseView;
    auto* card = new QWidget;
    card->resize(300, 200);
    popUp->showPopView(card);
    QPointer<VXPopUpBaseView> guard(popUp);
    EXPECT_EQ(popUp->parentWidget(), page_);
    EXPECT_EQ(popUp->geometry(), page_->rect());
    EXPECT_EQ(card->geometry(), QRect((800 - 300) / 2, (page_->height() - 200) / 2, 300, 200));
    EXPECT_NEAR(pixelAt(page_->grab().toImage(), {5, 5}).red(), 128, 2); // white page under half black

    // The page's own controls no longer get clicks or scrolling.
    click(popUp, pageButton_->geometry().center());
    EXPECT_EQ(pageClicks_, 0);
    EXPECT_TRUE(popUp->isShaking());
    EXPECT_FALSE(card->isVisible()); // its turning snapshot is shown instead
    clock->advanceMs(50);
    // At 50 ms the swing is at its negative end, about -0.0105. The tolerance of 0.004 is less
    // than half of that, so a resting card or a swing to the other side would still fail.
    EXPECT_NEAR(popUp->currentShakeAngle(), -std::numbers::pi / 300, 0.004);
    // Together with the 50 ms above this makes 310 ms, just past the shake's 300. The snapshot
    // then gives way to the real card.
    clock->advanceMs(260);
    EXPECT_FALSE(popUp->isShaking());
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(guard);

    // A click on a blank part of the card: no shake, still open.
    click(card, QPoint(150, 100));
    EXPECT_FALSE(popUp->isShaking());

    QWheelEvent wheel(QPointF(450, 200), popUp->mapToGlobal(QPointF(450, 200)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(popUp, &wheel);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);

    // It follows the window's size.
    window_->resize(900, 600);
    testsupport::processPendingEvents();
    EXPECT_EQ(popUp->geometry(), page_->rect());
    EXPECT_EQ(card->geometry().center().x(), page_->rect().center().x());

    popUp->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // With the pop-up gone the same button responds again, which shows that the earlier zero came
    // from the blocking and not from a dead button.
    click(pageButton_);
    EXPECT_EQ(pageClicks_, 1);
}

TEST_F(ModalFixture, TransparentPopUpStillBlocks)
{
    auto* popUp = new VXPopUpBaseView;
    auto* card = new QWidget;
    popUp->showPopViewWithoutBlack(card, QSizeF(200, 100));
    // The card had no size of its own; the size passed along with it is applied when it is shown.
    EXPECT_EQ(card->size(), QSize(200, 100));
    EXPECT_FALSE(popUp->isDimmed());
    EXPECT_EQ(pixelAt(page_->grab().toImage(), {5, 5}).rgb(), QColor(Qt::white).rgb());
    // Blocking does not depend on the dimming: the page shows through unchanged, yet the click
    // does not reach its button.
    click(popUp, pageButton_->geometry().center());
    EXPECT_EQ(pageClicks_, 0);
    popUp->close();
}

// --- confirm and tip ----------------------------------------------------------------------------

TEST_F(ModalFixture, ConfirmTipGeometryWithAndWithoutIcon)
{
    auto* plain = new VXConfirmPopUpView;
    plain->showWithTip(QStringLiteral("Rename the device to Room 2?"));
    QWidget* card = plain->containView();
    // The two 89 wide buttons with a gap of 8 make 186, centred in 416: (416 - 186) / 2 = 115, and
    // the second starts at 115 + 89 + 8 = 212. The button bottom at 150 + 32 = 182 leaves 15 to
    // the card's lower edge at 197.
    EXPECT_EQ(card->size(), QSize(416, 197));
    EXPECT_EQ(plain->tipTextField()->geometry().top(), 70);
    EXPECT_EQ(plain->tipTextField()->geometry().width(), 280);
    EXPECT_EQ(plain->confirmButton()->geometry(), QRect(212, 150, 89, 32));
    EXPECT_EQ(plain->cancelButton()->geometry(), QRect(115, 150, 89, 32));
    EXPECT_EQ(plain->bottomLine()->geometry(), QRect(0, 134, 416, 1));
    EXPECT_EQ(plain->closeButton()->geometry().right() + 1, 416 - 20);
    // Comparing with the same lookup the dialog uses keeps the check valid in whatever language is
    // active.
    EXPECT_EQ(plain->titleTextField()->text(), VXLocalized("Hint"));
    EXPECT_EQ(plain->confirmButton()->text(), VXLocalized("OK"));
    EXPECT_EQ(plain->cancelButton()->text(), VXLocalized("Cancel"));
    plain->close();

    auto* withIcon = new VXConfirmPopUpView;
    withIcon->showWithTip(QStringLiteral("Firmware updated"), VXImage::imageNamed(QStringLiteral("tip_succeed")));
    // An icon pushes everything below it down by 56, its height of 44 plus a gap of 12. The tip
    // moves from 70 to 126, the buttons from 150 to 206, and the card grows from 197 to 253.
    EXPECT_EQ(withIcon->containView()->size(), QSize(416, 253));
    EXPECT_EQ(withIcon->iconView()->geometry(), QRect(186, 70, 44, 44));
    EXPECT_EQ(withIcon->tipTextField()->geometry().top(), 126);
    EXPECT_EQ(withIcon->confirmButton()->geometry().top(), 206);
    EXPECT_EQ(withIcon->confirmButton()->geometry().bottom() + 1, 238);
    withIcon->close();
}

TEST_F(ModalFixture, ConfirmContentViewAndHiddenParts)
{
    auto* content = new QWidget;
    auto* popUp = new VXConfirmPopUpView;
    // Hiding removes the button altogether, so its accessor returns null. The repeated call covers
    // hiding what is already gone, and showing it again has to create a new button.
    popUp->setCloseButtonHidden(true);
    popUp->setCloseButtonHidden(true);
    EXPECT_EQ(popUp->closeButton(), nullptr);
    popUp->setCloseButtonHidden(false);
    ASSERT_NE(popUp->closeButton(), nullptr);
    popUp->setBottomLineHidden(true);
    EXPECT_EQ(popUp->bottomLine(), nullptr);
    popUp->showWithContentView(content, QSizeF(300, 200));
    // The card is 100 taller than the content: 37 above it for the title and 63 below for the
    // buttons.
    EXPECT_EQ(popUp->containView()->size(), QSize(300, 300));
    EXPECT_EQ(content->geometry(), QRect(0, 37, 300, 200));
    // The button was created anew before the card had this width, so its distance of 20 from the
    // right edge shows that showing the dialog lays it out again.
    EXPECT_EQ(popUp->closeButton()->geometry().right() + 1, 300 - 20);
    popUp->close();

    // Without a size the card is made from the view's own: 100 points taller, the view keeps its size.
    auto* sized = new QWidget;
    sized->resize(360, 140);
    QPointer<VXConfirmPopUpView> fitted = VXConfirmPopUpView::showWithContentView(sized, [] {});
    EXPECT_EQ(fitted->containView()->size(), QSize(360, 240));
    EXPECT_EQ(sized->geometry(), QRect(0, 37, 360, 140));
    fitted->close();
}

TEST_F(ModalFixture, ConfirmButtonsAndClosures)
{
    // Without closures either button closes.
    QPointer<VXConfirmPopUpView> plain = new VXConfirmPopUpView;
    plain->showWithTip(QStringLiteral("Sure?"));
    click(plain->cancelButton());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(plain.isNull());

    // With a closure: it runs later, once per press, and the dialog stays until it closes it.
    int confirms = 0;
    // Declared before the dialog is made because the second closure below captures it by reference
    // to close the dialog. As a QPointer it also tells when the dialog is gone.
    QPointer<VXConfirmPopUpView> popUp;
    popUp = VXConfirmPopUpView::showWithTip(QStringLiteral("Upgrade now?"), QPixmap(), [&]() { ++confirms; });
    click(popUp->confirmButton());
    EXPECT_EQ(confirms, 0);
    testsupport::processPendingEvents();
    EXPECT_EQ(confirms, 1);
    ASSERT_FALSE(popUp.isNull());
    EXPECT_TRUE(popUp->isVisible());
    // The new closure replaces the first one, so this press adds one and the total becomes 2. It
    // also closes the dialog whose button started it, which has to work from inside the closure.
    popUp->setConfirmBlock([&]() {
        ++confirms;
        popUp->close();
    });
    click(popUp->confirmButton());
    testsupport::processPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(confirms, 2);
    EXPECT_TRUE(popUp.isNull());

    // The close button runs no closure.
    int cancels = 0;
    QPointer<VXConfirmPopUpView> closing = new VXConfirmPopUpView;
    // Set before showing, so the close button has a cancel closure it could run; the count of 0
    // shows that closing by the mark does not pass through the cancel action.
    closing->setCancelBlock([&]() { ++cancels; });
    closing->showWithTip(QStringLiteral("x"));
    click(closing->closeButton(), QPoint(6, 6));
    testsupport::processPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(cancels, 0);
}

// Overrides the confirm hook without calling the base class, so a press ends in this counter and
// the confirm closure is not run.
class RenameDialog : public VXConfirmPopUpView {
public:
    int confirmations = 0;

protected:
    void confirmAction() override { ++confirmations; }
};

TEST_F(ModalFixture, SubclassGetsItsHookNotTheClosure)
{
    auto* dialog = new RenameDialog;
    int closures = 0;
    dialog->setConfirmBlock([&]() { ++closures; });
    dialog->showWithTip(QStringLiteral("Rename?"));
    click(dialog->confirmButton());
    // Closures run from the event queue, so the zero below means something only after the pending
    // events have been handled.
    testsupport::processPendingEvents();
    EXPECT_EQ(dialog->confirmations, 1);
    EXPECT_EQ(closures, 0);
    dialog->close();
}

TEST_F(ModalFixture, TipGeometryTitleAndClosure)
{
    auto* tip = new VXTipPopUpView;
    tip->setTitle(QStringLiteral("Device name"));
    tip->showWithTip(QStringLiteral("Use letters, digits and spaces only."));
    EXPECT_EQ(tip->containView()->size(), QSize(418, 197));
    EXPECT_EQ(tip->titleTextField()->text(), QStringLiteral("Device name"));
    EXPECT_EQ(tip->tipTextField()->geometry().top(), 70);
    // The single 190 wide button is centred in the 418 wide card: (418 - 190) / 2 = 114.
    EXPECT_EQ(tip->button()->geometry(), QRect(114, 150, 190, 32));
    EXPECT_EQ(tip->button()->text(), VXLocalized("I_know"));
    // The title can be set before the dialog is shown, as above, and changed while it is open; the
    // label follows at once.
    tip->setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(tip->titleTextField()->text(), QStringLiteral("Renamed"));
    QPointer<VXTipPopUpView> guard(tip);
    // No quit closure is set here, so the button closes the tip by itself. With one, as further
    // down, the tip stays open until it is closed explicitly.
    click(tip->button());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    int acknowledged = 0;
    VXTipPopUpView* withIcon =
        VXTipPopUpView::showTip(QStringLiteral("Password changed"), VXImage::imageNamed(QStringLiteral("tip_succeed")));
    EXPECT_EQ(withIcon->titleTextField()->text(), VXLocalized("Hint"));
    EXPECT_EQ(withIcon->containView()->size(), QSize(418, 253));
    // With the icon the layout shifts as in the confirmation, by 56: card height 197 to 253 and
    // button top 150 to 206. The icon is centred at (418 - 44) / 2 = 187.
    EXPECT_EQ(withIcon->iconView()->geometry(), QRect(187, 70, 44, 44));
    EXPECT_EQ(withIcon->button()->geometry(), QRect(114, 206, 190, 32));
    withIcon->setQuitBlock([&]() { ++acknowledged; });
    click(withIcon->button());
    testsupport::processPendingEvents();
    EXPECT_EQ(acknowledged, 1);
    EXPECT_TRUE(withIcon->isVisible());
    withIcon->close();
}

// --- keyboard -----------------------------------------------------------------------------------

namespace {

QWidget* focused()
{
    return QApplication::focusWidget();
}

// Sends the key to whichever widget has the focus at that moment, as real typing would, then
// processes events so that queued closures have run on return. The assertion leaves this helper
// but not the calling test.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), key, modifiers);
    testsupport::processPendingEvents();
}

} // namespace

// Every confirmation answers the keyboard as the desktop's dialogs do: the default button has the
// focus when it appears, Tab and Shift+Tab go round its buttons (never to the page under it), Space
// presses the focused button, Return the default one, Escape the one that cancels.
TEST_F(ModalFixture, AlertsAnswerTheKeyboard)
{
    // Qt reports a focus widget only for the active window, so without activation focused() would
    // return null and the keys would have no target.
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    // One keyboard scenario: the keys are pressed in order, and answer is the index of the button
    // that must be reported in the end.
    struct Case {
        const char* what;
        QStringList buttons;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        qint64 answer;
    };
    // Cancel has index 0 and Continue, the last and default button, index 1. One Tab from Continue
    // wraps round to Cancel, so Space gives 0; a second Tab returns to Continue and gives 1. With
    // two buttons Shift+Tab ends on Cancel as well.
    const QStringList question = {QStringLiteral("Cancel"), QStringLiteral("Continue")};
    const Case cases[] = {
        {"Return takes the default", question, {{Qt::Key_Return, {}}}, 1},
        {"Enter of the keypad too", question, {{Qt::Key_Enter, Qt::KeypadModifier}}, 1},
        {"Escape cancels", question, {{Qt::Key_Escape, {}}}, 0},
        {"Tab, then Space", question, {{Qt::Key_Tab, {}}, {Qt::Key_Space, {}}}, 0},
        {"Tab round, then Space", question, {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Space, {}}}, 1},
        {"Shift+Tab", question, {{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Space, {}}}, 0},
        {"a notice: Escape", {QStringLiteral("OK")}, {{Qt::Key_Escape, {}}}, 0},
        {"a notice: Return", {QStringLiteral("OK")}, {{Qt::Key_Return, {}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> answers;
        VXAlert::alertWithType(0, QStringLiteral("Reset"), QStringLiteral("Reset the camera?"), c.buttons,
                               [&](qint64 index) { answers.push_back(index); });
        testsupport::processPendingEvents();
        ASSERT_EQ(shown<VXAlertController>().size(), 1);
        VXAlertController* alert = shown<VXAlertController>().first();
        EXPECT_EQ(focused(), alert->buttons().back());
        for (const auto& [key, modifiers] : c.keys) {
            press(key, modifiers);
            // Once an answer has arrived the alert is on its way out and the focus may already be
            // elsewhere, so the check below applies only to keys that leave it open.
            if (!answers.empty()) break;
            EXPECT_TRUE(alert->isAncestorOf(focused())) << "the focus left the alert";
        }
        EXPECT_EQ(answers, std::vector<qint64>{c.answer});
        // Removes the answered alert before the next round, which expects to find exactly one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown<VXAlertController>().isEmpty());
    }
    EXPECT_EQ(pageClicks_, 0);
}

TEST_F(ModalFixture, PopUpsAnswerTheKeyboardAndGiveTheFocusBack)
{
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    auto* field = new QLineEdit(page_);
    field->setGeometry(24, 60, 200, 24);
    field->show();
    field->setFocus();
    testsupport::processPendingEvents();
    // The field must really hold the focus before a dialog opens, or the later checks that it gets
    // the focus back would prove nothing.
    ASSERT_EQ(focused(), field);

    // A confirmation: OK has the focus and a ring; Return confirms.
    int confirms = 0;
    QPointer<VXConfirmPopUpView> popUp =
        VXConfirmPopUpView::showWithTip(QStringLiteral("Upgrade now?"), QPixmap(), [&] { ++confirms; });
    testsupport::processPendingEvents();
    EXPECT_EQ(focused(), popUp->confirmButton());
    const QImage ring = popUp->confirmButton()->grab().toImage();
    // The image height counts device pixels, so it is divided by the pixel ratio to get the middle
    // of the button. One unit in from the left edge is where the ring is drawn.
    EXPECT_EQ(widgettest::pixelAt(ring, QPointF(1, ring.height() / 2.0 / ring.devicePixelRatio())),
              VXColor::colorWithHex(0x1677D2));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), popUp->cancelButton());
    // The close mark is a control too: the keyboard reaches it.
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), popUp->closeButton());
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), popUp->confirmButton());
    press(Qt::Key_Return);
    EXPECT_EQ(confirms, 1);
    // The closure only counts, so Return confirms but leaves the dialog open, and the test has to
    // close it before checking where the focus goes.
    popUp->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popUp.isNull());
    EXPECT_EQ(focused(), field);

    // Escape cancels: the dialog closes, nothing is confirmed.
    popUp = VXConfirmPopUpView::showWithTip(QStringLiteral("Rename?"), QPixmap(), [&] { ++confirms; });
    testsupport::processPendingEvents();
    press(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popUp.isNull());
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(focused(), field);

    // A notice's one button answers Escape and Return.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        QPointer<VXTipPopUpView> tip = VXTipPopUpView::showTip(QStringLiteral("Saved"));
        testsupport::processPendingEvents();
        EXPECT_EQ(focused(), tip->button());
        press(key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tip.isNull());
    }
}

// A form in a confirmation (a password change): Tab goes through its fields and its buttons, never
// to the page's own field under it; Return in a field confirms.
TEST_F(ModalFixture, TabGoesThroughTheFieldsOfAPopUpAndStaysInIt)
{
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    auto* pageField = new QLineEdit(page_);
    pageField->setGeometry(24, 60, 200, 24);
    pageField->show();
    auto* form = new QWidget;
    form->resize(416, 120);
    auto* first = new QLineEdit(form);
    first->setGeometry(20, 10, 300, 24);
    auto* second = new QLineEdit(form);
    second->setGeometry(20, 50, 300, 24);
    int confirms = 0;
    QPointer<VXConfirmPopUpView> popUp = VXConfirmPopUpView::showWithContentView(form, [&] { ++confirms; });
    testsupport::processPendingEvents();
    // Moves the focus from wherever the dialog placed it into the form, so that the Tab round
    // below starts from a known field.
    first->setFocus();
    testsupport::processPendingEvents();
    QList<QWidget*> visited;
    // Two fields, the close mark and two buttons make a round of five stops, so the fifth Tab must
    // come back to the first field. The Return that follows is then pressed inside a field and not
    // on a button.
    for (int step = 0; step < 5; ++step) {
        press(Qt::Key_Tab);
        visited << focused();
    }
    EXPECT_EQ(visited,
              (QList<QWidget*>{second, popUp->closeButton(), popUp->confirmButton(), popUp->cancelButton(), first}));
    press(Qt::Key_Return);
    EXPECT_EQ(confirms, 1);
    popUp->close();
}

// A question about a device goes with the page that asked it: its answer would reach nothing.
TEST_F(ModalFixture, AlertsThatBelongToAPageCloseWithIt)
{
    int answers = 0;
    // A bare QObject plays the part of the page, since only its destruction matters here.
    auto* owner = new QObject;
    VXAlert::alertWithType(0, QStringLiteral("Reset"), QStringLiteral("Reset the camera?"),
                           {QStringLiteral("Cancel"), QStringLiteral("Continue")}, [&](qint64) { ++answers; })
        ->closesWith(owner);
    testsupport::processPendingEvents();
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    // Destroying the owner closes the alert, but the controller itself goes by deferred deletion,
    // hence the flush before looking. No button was pressed, so the closure must not run.
    delete owner;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown<VXAlertController>().isEmpty());
    EXPECT_EQ(answers, 0);

    // Gone before the alert could appear: it does not.
    owner = new QObject;
    std::weak_ptr<VXAlert> late = VXAlert::alertWithType(0, QStringLiteral("Reset"), QStringLiteral("Reset?"),
                                                         {QStringLiteral("OK")}, [&](qint64) { ++answers; })
                                      ->closesWith(owner);
    // The alert is still queued at this point. When its turn comes the owner no longer exists, so
    // it must not appear and its presenter must be released.
    delete owner;
    testsupport::processPendingEvents();
    EXPECT_TRUE(shown<VXAlertController>().isEmpty());
    EXPECT_TRUE(late.expired());

    // A pop-up likewise.
    owner = new QObject;
    QPointer<VXConfirmPopUpView> popUp =
        VXConfirmPopUpView::showWithTip(QStringLiteral("Orientation?"), QPixmap(), [&] { ++answers; });
    // The pop-up is already on the page when it is tied to its owner, so this covers attaching the
    // owner after showing.
    popUp->closesWith(owner);
    delete owner;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popUp.isNull());
    EXPECT_EQ(answers, 0);
}

TEST_F(ModalFixture, LastShownLiesOnTop)
{
    auto* tip = VXTipPopUpView::showTip(QStringLiteral("First"));
    VXAlert::alertWithType(0, QStringLiteral("Second"), QStringLiteral("On top"), {QStringLiteral("OK")}, {});
    testsupport::processPendingEvents();
    // Qt keeps sibling widgets in stacking order in the parent's child list, so a higher index
    // lies further on top. If no visible alert is found, its index stays -1 and the comparison
    // fails.
    const QObjectList children = page_->children();
    int tipAt = -1, alertAt = -1;
    for (int i = 0; i < children.size(); ++i) {
        if (children[i] == tip) {
            tipAt = i;
        }
        if (qobject_cast<VXAlertController*>(children[i]) && static_cast<QWidget*>(children[i])->isVisible()) {
            alertAt = i;
        }
    }
    EXPECT_GT(alertAt, tipAt);
}

TEST_F(ModalFixture, Screenshots)
{
    window_->resize(760, 480);
    testsupport::processPendingEvents();
    VXAlert::alertWithType(0, QStringLiteral("Restore factory settings"),
                           QStringLiteral("All settings of the camera return to their defaults."),
                           {QStringLiteral("Cancel"), QStringLiteral("Continue")}, {});
    testsupport::processPendingEvents();
    EXPECT_FALSE(widgettest::saveScreenshot(page_->grab().toImage(), QStringLiteral("alert")).isEmpty());
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    // Removes the alert without answering it and flushes the deletion at once, so the next picture
    // shows a single dialog.
    shown<VXAlertController>().first()->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    VXAlert::alertWithType(1, QStringLiteral("Upgrade"), QStringLiteral("The firmware is up to date."),
                           {QStringLiteral("OK")}, {});
    testsupport::processPendingEvents();
    EXPECT_FALSE(widgettest::saveScreenshot(page_->grab().toImage(), QStringLiteral("alert-icon")).isEmpty());
    ASSERT_EQ(shown<VXAlertController>().size(), 1);
    shown<VXAlertController>().first()->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* confirm = new VXConfirmPopUpView;
    // The button exists before the dialog is shown, so its title can be changed first and the
    // layout uses the new text.
    confirm->confirmButton()->setButtonTitle(VXLocalized("Continue"));
    confirm->showWithTip(VXLocalized("FoundNewVersionTips"));
    // Grabbed without processing events first, which works because a pop-up is attached and laid
    // out by the time the show call returns.
    const QImage confirmImage = page_->grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(confirmImage, QStringLiteral("confirm-popup")).isEmpty());
    EXPECT_NEAR(pixelAt(confirmImage, {5, 5}).red(), 128, 2); // the page dimmed behind the card
    confirm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* tip = new VXTipPopUpView;
    tip->setTitle(VXLocalized("FailedChangeSetting"));
    tip->showWithTip(QStringLiteral("The name may hold letters, digits and spaces only."),
                     VXImage::imageNamed(QStringLiteral("tip_fail")));
    const QImage tipImage = page_->grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(tipImage, QStringLiteral("tip-popup")).isEmpty());
    EXPECT_NEAR(pixelAt(tipImage, {5, 5}).red(), 128, 2); // the page dimmed behind the card
    tip->close();
}

} // namespace
