/*
 * Exercises the label, popover label and scroll view widgets by calling them directly and by
 * sending them synthetic Qt events. Plain label tests compare computed text origins and rendered
 * pixels, and count paint events to see when a repaint happens. Popover label tests share a
 * fixture with a shown window and one label, and deliver enter, leave and click events by hand, so
 * the real mouse pointer plays no part. Expected positions follow from the fixture's fixed window
 * and label geometry. The last test renders a page of labels and saves the picture.
 */
#include "widgets/Screenshot.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXLabel.h"
#include "widgets/label/VXPopoverLabel.h"
#include "widgets/label/VXScrollView.h"
#include "widgets/popover/VXPopover.h"
#include "widgets/popover/VXPopoverController.h"

#include "support/EventLoop.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using widgettest::pixelAt;

TEST(VXLabelTest, TextOriginByAlignment)
{
    const struct {
        int alignment;
        // Alignment 2 centres, 1 puts the text at the right, and the rest, unknown values
        // included, start at the left. With a 100 x 20 box and 40 x 16 text, centring gives (100 -
        // 40) / 2 = 30 and the right edge 100 - 40 = 60; y is (20 - 16) / 2 = 2 throughout.
        QPointF origin;
    } cases[] = {{2, {30, 2}}, {1, {60, 2}}, {0, {0, 2}}, {7, {0, 2}}, {-1, {0, 2}}};
    for (const auto& c : cases) {
        EXPECT_EQ(VXLabel::textOrigin({100, 20}, {40, 16}, c.alignment), c.origin) << c.alignment;
    }
}

TEST(VXLabelTest, DefaultsAndDrawing)
{
    VXLabel* label = VXLabel::labelWithText(QStringLiteral("Kestrova"));
    std::unique_ptr<VXLabel> owner(label);
    EXPECT_EQ(label->stringValue(), QStringLiteral("Kestrova"));
    EXPECT_EQ(label->textColor(), QColor(Qt::black));
    EXPECT_EQ(label->font().pixelSize(), 14);
    EXPECT_EQ(label->alignment(), 0);

    label->resize(200, 30);
    label->setAlignment(1);
    label->setTextColor(VXColor::colorWithHex(0xFF0000));
    const QImage right = label->grab().toImage();
    // Right-aligned: red ink in the right half only.
    auto inkColumns = [](const QImage& image) {
        // The start values lie outside the image on opposite sides, so the first inked pixel
        // replaces both. Without ink, last stays at -1, which the empty-text check below relies
        // on.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Antialiased glyph edges are partly transparent or blended, hence thresholds
                // instead of an exact colour match. White has too much green to count as ink.
                if (c.alpha() > 100 && c.red() > 150 && c.green() < 120) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        // Dividing by the pixel ratio turns device columns into the label's own units, so the
        // limits below refer to its width of 200.
        return std::make_pair(first / image.devicePixelRatio(), last / image.devicePixelRatio());
    };
    const auto [rightFirst, rightLast] = inkColumns(right);
    EXPECT_GT(rightFirst, 100);
    EXPECT_GE(rightLast, 190);

    label->setAlignment(0);
    const auto [leftFirst, leftLast] = inkColumns(label->grab().toImage());
    EXPECT_LE(leftFirst, 3);
    EXPECT_LT(leftLast, 100);

    label->setStringValue(QString());
    const auto [emptyFirst, emptyLast] = inkColumns(label->grab().toImage());
    EXPECT_EQ(emptyLast, -1);
    (void)emptyFirst;
}

// Counts paint events and still lets the base class draw, so the label behaves as usual while its
// repaints can be observed.
class PaintCountingLabel : public VXLabel {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        VXLabel::paintEvent(event);
    }
};

TEST(VXLabelTest, SettersDoNotRepaintUntilAsked)
{
    PaintCountingLabel label;
    label.resize(100, 20);
    label.setStringValue(QStringLiteral("one"));
    label.show();
    // The first show brings paints of its own. They must be over before the baseline is taken, or
    // a late one would look like a repaint caused by a setter.
    testsupport::processEventsUntil([&]() { return label.paints > 0; }, 2000);
    testsupport::processPendingEvents();
    const int before = label.paints;
    label.setStringValue(QStringLiteral("two"));
    label.setTextColor(Qt::blue);
    label.setAlignment(2);
    testsupport::processPendingEvents();
    // A setter that called update() would have had its paint delivered by now. Callers that change
    // a visible label therefore have to request the repaint themselves.
    EXPECT_EQ(label.paints, before);
    label.update();
    EXPECT_TRUE(testsupport::processEventsUntil([&]() { return label.paints > before; }));
}

class PopoverLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<VXBaseViewController>();
        // setGeometry places the client area without the window frame, so the label's global
        // position is simply the sum of both offsets: 100 + 200 and 100 + 150.
        window_->setGeometry(100, 100, 480, 300);
        label_ = new VXPopoverLabel(window_.get());
        label_->setText(QStringLiteral("Firmware 1.2.3"));
        label_->setGeometry(200, 150, 80, 20);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        testsupport::processPendingEvents();
    }
    void TearDown() override { window_.reset(); }

    // Sends the enter event straight to the widget with matching local, window and global
    // positions. sendEvent returns after the handler has run, so tests can check the popover at
    // once.
    void hover(QWidget* widget)
    {
        QEnterEvent enter(QPointF(4, 4), widget->mapTo(window_.get(), QPointF(4, 4)),
                          widget->mapToGlobal(QPointF(4, 4)));
        QApplication::sendEvent(widget, &enter);
    }
    void leave(QWidget* widget)
    {
        QEvent leaveEvent(QEvent::Leave);
        QApplication::sendEvent(widget, &leaveEvent);
    }

    std::unique_ptr<VXBaseViewController> window_;
    VXPopoverLabel* label_ = nullptr;
};

TEST_F(PopoverLabelTest, NoTipNoPopover)
{
    hover(label_);
    EXPECT_EQ(label_->popover(), nullptr);
    // Looks through the top-level widgets as well, because a popover the label does not report
    // would still appear there.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(top->isVisible() && qobject_cast<VXPopover*>(top)) << "a popover is shown";
    }
}

TEST_F(PopoverLabelTest, PopoverOnEachEdgeNextToTheLabel)
{
    label_->setToolTips(QStringLiteral("Connected over USB"));
    ASSERT_NE(label_->popover(), nullptr);
    // The content size depends on the font and the tip text, so the expected frames are computed
    // from it instead of being fixed numbers.
    const QSize content = label_->popover()->contentViewController()->size();
    // The label in global coordinates: (300, 250) to (380, 270).
    const struct {
        // Edges 0 to 3 are left, below, right and above. The popover is 6 longer than its content
        // towards the label, touches it, and is centred on (340, 260). Content of 100 x 40 on edge
        // 0 gives x = 300 - 6 - 100 = 194, y = 240 and width 106, ending at the label's left side,
        // 300.
        int edge;
        QRect expected;
    } cases[] = {
        {0, QRect(300 - 6 - content.width(), 260 - content.height() / 2, content.width() + 6, content.height())},
        {1, QRect(340 - content.width() / 2, 270, content.width(), content.height() + 6)},
        {2, QRect(380, 260 - content.height() / 2, content.width() + 6, content.height())},
        {3, QRect(340 - content.width() / 2, 250 - content.height() - 6, content.width(), content.height() + 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        label_->setPreferredEdge(c.edge);
        EXPECT_EQ(label_->popover()->position(), c.edge);
        hover(label_);
        VXPopover* popover = label_->popover();
        ASSERT_TRUE(popover->isVisible());
        // Halving an odd content size may round either way, so the position may differ by one
        // while the size must match exactly.
        EXPECT_NEAR(popover->geometry().x(), c.expected.x(), 1);
        EXPECT_NEAR(popover->geometry().y(), c.expected.y(), 1);
        EXPECT_EQ(popover->geometry().size(), c.expected.size());
        leave(label_);
        EXPECT_FALSE(popover->isVisible());
    }
}

TEST_F(PopoverLabelTest, ClickClosesAndHoverShowsAgain)
{
    label_->setToolTips(QStringLiteral("Tip"));
    hover(label_);
    ASSERT_TRUE(label_->popover()->isVisible());
    QTest::mouseClick(label_, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(label_->popover()->isVisible());
    hover(label_);
    EXPECT_TRUE(label_->popover()->isVisible());
}

TEST_F(PopoverLabelTest, ControllerPopoverReplacesTheTipAndGoesWithTheLabel)
{
    label_->setToolTips(QStringLiteral("Tip"));
    hover(label_);
    // The QPointer turns null when the popover is destroyed. No events are processed before the
    // check, so the replacement has to delete the old popover immediately.
    QPointer<VXPopover> tipPopover = label_->popover();
    auto* panel = new QWidget;
    panel->resize(120, 60);
    label_->setPopVC(panel);
    EXPECT_TRUE(tipPopover.isNull());
    EXPECT_EQ(label_->popover()->contentViewController(), panel);
    hover(label_);
    QPointer<VXPopover> shown = label_->popover();
    // 126 is the panel's 120 plus the 6 on the side facing the label; the height stays 60, as the
    // default edge is a lateral one.
    EXPECT_EQ(shown->size(), QSize(126, 60));
    delete label_;
    EXPECT_TRUE(shown.isNull());
}

TEST(VXScrollViewTest, NoScrollBarsButTheWheelScrolls)
{
    VXScrollView view;
    view.resize(200, 100);
    auto* document = new QWidget;
    document->resize(200, 1000);
    view.setWidget(document);
    view.show();
    testsupport::processPendingEvents();
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    // The viewport keeps the full width of 200, so neither a frame nor a hidden bar takes space
    // from the document.
    EXPECT_EQ(view.viewport()->width(), 200);

    const QPoint inside(50, 50);
    // An angle delta of -120 is one wheel notch downwards. It raises the scroll value and moves
    // the document up, to a negative y. The event goes to the viewport, where a scroll area
    // receives its wheel input.
    QWheelEvent wheel(QPointF(inside), view.viewport()->mapToGlobal(QPointF(inside)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_LT(document->y(), 0);
}

TEST(LabelScreenshot, LabelsInAPage)
{
    VXBaseViewController page;
    page.resize(420, 150);
    auto* title = VXLabel::labelWithText(QStringLiteral("Device name"), &page);
    title->setFont(VXFont::systemFont(16, QFont::Medium));
    title->setTextColor(VXColor::colorWithHex(0x282D30));
    title->setGeometry(24, 20, 372, 28);
    auto* centred = VXLabel::labelWithText(QStringLiteral("Centred label"), &page);
    centred->setAlignment(2);
    centred->setTextColor(VXColor::colorWithHex(0x2D9DFF));
    centred->setGeometry(24, 60, 372, 28);
    auto* right = VXLabel::labelWithText(QStringLiteral("Right-aligned, 0x556067"), &page);
    right->setAlignment(1);
    right->setTextColor(VXColor::colorWithHex(0x556067));
    right->setGeometry(24, 100, 372, 28);
    // grab() renders the page and its child labels without the page having been shown.
    const QImage image = page.grab().toImage();
    EXPECT_FALSE(widgettest::saveScreenshot(image, QStringLiteral("label")).isEmpty());
    EXPECT_EQ(pixelAt(image, {2, 2}), QColor(Qt::white));
}

} // namespace
