/*
 * Clicks, the countdown and outside callers all change the page through setIndex(), which updates
 * the look, stores the index and then reports it. The countdown lowers currentTime_ from
 * totalTime_ tick by tick and derives the blue fill from what is left. Switching between the two
 * layouts deletes the child widgets and builds new ones, so their pointers also tell which layout
 * stands. A suspended countdown still exists (timerExists_) although its clock timer is stopped,
 * and that is what lets restartTimer() revive it.
 */
#include "widgets/account/VXPageButtonView.h"

#include "platform/core/ClockTimer.h"
#include "widgets/account/DisableScrollView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kDotColor = VXColor::colorWithHex(0xFFFFFF, 0.8f);
const QColor kBlue = VXColor::colorWithHex(0x2D9DFF, 0.8f);

// Callers round a finished position, not the pitch. With w = 8 the pitch is 14.4, so dots lie at
// 0, 14 and 29; adding up a rounded pitch would drift to 28.
int px(double value)
{
    return static_cast<int>(std::lround(value));
}

// The progress bar: a rounded white track whose blue fill is as wide as the bar minus its origin.
class ProgressBar : public QWidget {
public:
    ProgressBar(const double* fillOrigin, double barWidth, QWidget* parent)
        : QWidget(parent), fillOrigin_(fillOrigin), barWidth_(barWidth)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        const qreal radius = bounds.height() / 2;
        QPainterPath track;
        track.addRoundedRect(bounds, radius, radius);
        // A fill narrower than the bar is high gets tighter corners than the track, and the clip
        // cuts off what would stick out at the left end.
        painter.setClipPath(track);
        painter.fillPath(track, kDotColor);
        const qreal fill = std::clamp(barWidth_ - *fillOrigin_, 0.0, barWidth_);
        if (fill > 0) {
            QPainterPath filled;
            filled.addRoundedRect(QRectF(0, 0, fill, bounds.height()), radius, radius);
            painter.fillPath(filled, kBlue);
        }
    }

private:
    // Points at the owner's fillOrigin_ and is read at paint time, so a new value shows only after
    // an update().
    const double* fillOrigin_;
    double barWidth_;
};

} // namespace

VXPageButtonView::VXPageButtonView(int count, QWidget* parent) : QWidget(parent), count_(count)
{
    setObjectName(QStringLiteral("pageButtonView"));
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, [this] { timeout(); });
}

VXPageButtonView* VXPageButtonView::pageViewWithCount(int count, double width, bool autoScroll, QObject* target,
                                                      Action action, QWidget* parent)
{
    auto* bar = new VXPageButtonView(count, parent);
    bar->target_ = target;
    bar->action_ = std::move(action);
    bar->width_ = width;
    // Stored inverted first, so the layout of either kind is always built.
    bar->autoScroll_ = !autoScroll;
    bar->setAutoScroll(autoScroll);
    return bar;
}

// For three pages and w = 8, auto-scroll needs 28.8 + 24 = 52.8, so 53 px, and plain needs 24 +
// 12.8 = 36.8, so 37 px.
QSize VXPageButtonView::sizeHint() const
{
    if (autoScroll_) {
        return {px(progressBarMargin_ + progressBarWidth_), px(width_)};
    }
    return {px(count_ * width_ + 0.8 * width_ * (count_ - 1)), px(width_)};
}

void VXPageButtonView::setAutoScroll(bool on)
{
    if (on == autoScroll_) {
        return;
    }
    autoScroll_ = on;
    // Direct children only: deleting one deletes its own children too, so a recursive list would
    // hold pointers already freed.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    // What these point to is gone. They are cleared before the rebuild because the plain layout
    // sets only dots_, and the other methods test the rest for null.
    dots_.clear();
    scrollView_ = nullptr;
    row_ = nullptr;
    progressBar_ = nullptr;
    if (on) {
        loadAutoScrollView();
    } else {
        stopTimer();
        loadNoAutoScrollView();
    }
    // The auto-scroll size uses the margin and bar width that loadAutoScrollView() sets, so this
    // must follow the load.
    resize(sizeHint());
    updateGeometry();
}

VXButton* VXPageButtonView::makeDot(int tag, const QColor& selectedBackground, QWidget* parent)
{
    VXButton* dot = VXButton::buttonWithTitle(
        QStringLiteral(""), std::nullopt, Qt::white, kDotColor, QColor(),
        [this](VXButton* sender) { buttonClicked(sender); }, parent);
    dot->setBgSelectedColor(selectedBackground);
    dot->setRadius(width_ / 2);
    dot->setRectCorners(-1);
    dot->setProperty("tag", tag);
    dot->resize(px(width_), px(width_));
    dot->show();
    return dot;
}

// The row is wider than its window, and moving the window makes the bar seem to travel. For three
// pages and w = 8 the margin is 28.8, the bar 24, the window 53 px and the row 82 px. The bar
// stays at 28.8 in the row; window origins 28.8, 14.4 and 0 show it at 0, 14.4 and 28.8 for pages
// 0, 1 and 2.
void VXPageButtonView::loadAutoScrollView()
{
    progressBarWidth_ = 3 * width_;
    aWholewidth_ = width_ + 0.8 * width_;
    progressBarMargin_ = aWholewidth_ * (count_ - 1);

    scrollView_ = new DisableScrollView(this);
    scrollView_->setGeometry(0, 0, px(progressBarMargin_ + progressBarWidth_), px(width_));
    scrollView_->show();
    row_ = new QWidget;
    row_->setObjectName(QStringLiteral("dotRow"));
    row_->resize(px(2 * progressBarMargin_ + progressBarWidth_), px(width_));
    scrollView_->setDocumentView(row_);
    scrollView_->setVisibleOrigin(QPointF(progressBarMargin_, 0));

    fillOrigin_ = progressBarWidth_; // empty
    progressBar_ = new ProgressBar(&fillOrigin_, progressBarWidth_, row_);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setGeometry(px(progressBarMargin_), 0, px(progressBarWidth_), px(width_));
    progressBar_->show();

    for (int i = 1; i < count_; ++i) {
        VXButton* before = makeDot(-i, QColor(), row_);
        before->move(px(progressBarMargin_ - aWholewidth_ * i), 0);
        VXButton* after = makeDot(i, QColor(), row_);
        // Measured from the bar's right end, less one dot, so the gap equals the one on the left:
        // with w = 8 the first dot starts at 59.2, which is 6.4 after the bar's end at 52.8.
        after->move(px(progressBarMargin_ + progressBarWidth_ + aWholewidth_ * i - width_), 0);
        dots_.append(before);
        dots_.append(after);
    }
}

void VXPageButtonView::loadNoAutoScrollView()
{
    for (int i = 0; i < count_; ++i) {
        VXButton* dot = makeDot(i, kBlue, this);
        dot->move(px((width_ + 0.8 * width_) * i), 0);
        dots_.append(dot);
    }
    if (!dots_.isEmpty()) {
        dots_.first()->setSelected(true);
    }
}

double VXPageButtonView::rowOffset() const
{
    return scrollView_ != nullptr ? scrollView_->visibleOrigin().x() : 0;
}

double VXPageButtonView::fillWidth() const
{
    return progressBar_ != nullptr ? std::clamp(progressBarWidth_ - fillOrigin_, 0.0, progressBarWidth_) : 0;
}

void VXPageButtonView::setFillOrigin(double origin)
{
    fillOrigin_ = origin;
    if (progressBar_ != nullptr) {
        progressBar_->update();
    }
}

// In auto-scroll the tag is an offset: on page 1, the dot tagged -1 leads to page 0.
void VXPageButtonView::buttonClicked(VXButton* dot)
{
    const int tag = dot->property("tag").toInt();
    setIndex(autoScroll_ ? index_ + tag : tag);
}

void VXPageButtonView::setIndex(int index)
{
    // An unchanged index is not reported. This ends the exchange with an owner that answers a
    // report by setting the index again.
    if (index == index_) {
        return;
    }
    if (autoScroll_ && row_ != nullptr) {
        const double x = progressBarMargin_ - index * aWholewidth_;
        // With three pages and w = 8, index 3 gives 28.8 - 43.2 = -14.4, so the row stays put
        // until the owner sends a wrapped index.
        if (x >= 0 && x < row_->width()) {
            scrollView_->setVisibleOrigin(QPointF(x, 0));
        }
    } else if (!autoScroll_) {
        if (index_ >= 0 && index_ < dots_.size()) {
            dots_.at(index_)->setSelected(false);
        }
        if (index >= 0 && index < dots_.size()) {
            dots_.at(index)->setSelected(true);
        }
    }
    // Stored before the report, because the action may call setIndex() from inside it. An owner
    // that answers 3 with 0 leaves index_ at 0, and storing afterwards would bring back the 3.
    index_ = index;
    report(index);
}

void VXPageButtonView::report(int index)
{
    if (target_ && action_) {
        action_(index);
    }
}

void VXPageButtonView::setDelay(double seconds)
{
    delay_ = seconds;
    if (timerExists_) {
        stopTimer();
        startTimer();
    }
}

void VXPageButtonView::startTimer()
{
    if (timerExists_) {
        return;
    }
    // At least one tick per page, whatever delay was given.
    totalTime_ = std::max(1, static_cast<int>(delay_ / kTickSeconds));
    currentTime_ = totalTime_;
    // The default 3 s makes 50 ticks, so a 24 px bar fills by 0.48 px a tick.
    barMoveDistance_ = progressBarWidth_ / totalTime_;
    timerExists_ = true;
    suspended_ = false;
    timer_->start(kTickMs);
}

void VXPageButtonView::stopTimer()
{
    if (!timerExists_) {
        return;
    }
    timer_->stop();
    timerExists_ = false;
    suspended_ = false;
    // Makes a first tick still queued by restartTimer() stale, since that tick compares the number
    // it was given.
    ++timerGeneration_;
}

// Keeps currentTime_ and the fill, and leaves timerExists_ set; after stopTimer(), by contrast,
// restartTimer() starts nothing.
void VXPageButtonView::suspendTimer()
{
    if (!timerExists_) {
        return;
    }
    timer_->stop();
    suspended_ = true;
    ++timerGeneration_;
}

void VXPageButtonView::restartTimer()
{
    if (progressBar_ != nullptr) {
        setFillOrigin(progressBarWidth_);
    }
    currentTime_ = totalTime_;
    if (!timerExists_) {
        return;
    }
    // Due at once, then every tick.
    suspended_ = false;
    timer_->stop();
    // Stopping, suspending or restarting again before the queued tick runs changes the number, so
    // that tick is dropped instead of counting twice or in a suspended bar.
    const std::uint64_t generation = ++timerGeneration_;
    QPointer<VXPageButtonView> self(this);
    platform::ClockTimer::singleShot(0, this, [self, generation] {
        if (self && self->timerExists_ && self->timerGeneration_ == generation) {
            self->timeout();
        }
    });
    timer_->start(kTickMs);
}

void VXPageButtonView::timeout()
{
    currentTime_ -= 1;
    if (currentTime_ <= 0) {
        // The owner may restart the countdown from inside this call; the count is set to full
        // afterwards in either case.
        setIndex(index_ + 1);
        currentTime_ = totalTime_;
        return;
    }
    if (progressBar_ != nullptr) {
        // The origin shrinks with the ticks left: at 0.48 px a tick, 25 ticks left give 12, which
        // is half of a 24 px bar.
        setFillOrigin(barMoveDistance_ * currentTime_);
    }
}

void VXPageButtonView::mousePressEvent(QMouseEvent* event)
{
    // A click between the dots selects nothing and goes no further.
    event->accept();
}

bool VXPageButtonView::event(QEvent* event)
{
    // Qt sends ParentChange after the parent has changed, so parentWidget() is already the new one
    // here.
    if (event->type() == QEvent::ParentChange && parentWidget() == nullptr) {
        stopTimer();
    }
    return QWidget::event(event);
}
