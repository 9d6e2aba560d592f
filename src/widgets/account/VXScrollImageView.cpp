/*
 * Page changes from the arrows, the bar and outside callers meet in setPageIndex(), which wraps
 * the index, brings the bar into line and slides the strip. The bar reports back into the same
 * method, so calls nest; the bar's test for an equal index and isScrolling_ end the exchange.
 * Pictures given directly or loaded from queued URL lists meet in applyImages(), which builds a
 * new strip and bar and returns to picture 0. Strip positions are pixels derived from the view's
 * width, so a resize has to set both the strip's size and its origin again.
 */
#include "widgets/account/VXScrollImageView.h"

#include "foundation/language/VXLanguageManager.h"

#include "widgets/account/DisableScrollView.h"
#include "widgets/account/VXOriginSlide.h"
#include "widgets/account/VXPageButtonView.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"

#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr int kControlSize = 40;
constexpr int kControlInset = 16;

// The strip of pages: each page one equal share of its width, the whole height.
class PageStrip : public QWidget {
public:
    using QWidget::QWidget;
    // In strip order, copies included. The pages are also child widgets of the strip, which
    // deletes them.
    QList<VXImageView*> pages;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layoutPages();
    }

public:
    void layoutPages()
    {
        const qsizetype count = pages.size();
        for (qsizetype i = 0; i < count; ++i) {
            // Both edges are computed from the full width, so neighbours share an edge and
            // rounding leaves no gap: 1000 px over 3 pages gives 0, 333, 666 and 1000.
            const int left = static_cast<int>(width() * i / count);
            const int right = static_cast<int>(width() * (i + 1) / count);
            pages.at(i)->setGeometry(left, 0, right - left, height());
        }
    }
};

} // namespace

VXScrollImageView::VXScrollImageView(bool controlButtons, VXImageSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source))
{
    setObjectName(QStringLiteral("scrollImageView"));
    loadViews(controlButtons);
}

VXScrollImageView::~VXScrollImageView() = default;

VXScrollImageView* VXScrollImageView::viewWithBlock(ClickedBlock block, VXImageSource source, QWidget* parent)
{
    auto* view = new VXScrollImageView(true, std::move(source), parent);
    view->clickedBlock_ = std::move(block);
    return view;
}

VXScrollImageView* VXScrollImageView::viewWithBlock(ClickedBlock block, bool controlButton, double pageButtonWidth,
                                                    VXImageSource source, QWidget* parent)
{
    auto* view = new VXScrollImageView(controlButton, std::move(source), parent);
    view->clickedBlock_ = std::move(block);
    // applyImages() reads this width when it builds the bar, so it is set before any pictures
    // arrive.
    view->setPageButtonWidth(pageButtonWidth);
    return view;
}

VXScrollImageView* VXScrollImageView::viewWithImages(const QList<QImage>& images, ClickedBlock block, QWidget* parent)
{
    auto* view = new VXScrollImageView(true, {}, parent);
    // autoScroll_ is still false at this point, so the bar is built in its plain layout without a
    // countdown.
    view->setImageArray(images);
    view->clickedBlock_ = std::move(block);
    return view;
}

void VXScrollImageView::loadViews(bool controlButtons)
{
    scrollView_ = new DisableScrollView(this);
    scrollView_->setObjectName(QStringLiteral("pageStripView"));
    // The slide is a child of the scroll view it moves and is deleted with it.
    slide_ = new VXOriginSlide(scrollView_);

    pageButton_ = VXButton::buttonWithTitle(
        QStringLiteral(""), std::nullopt, QColor(), VXColor::clearColor(), QColor(),
        [this](VXButton*) { buttonClicked(3); }, this);
    pageButton_->setObjectName(QStringLiteral("pageButton"));
    pageButton_->setProperty("tag", 3);
    pageButton_->setAccessibleName(VXLocalized("ShowBanner"));

    if (controlButtons) {
        const QPixmap left = VXImage::imageNamed(QStringLiteral("scrollImageLeftNormal"));
        leftButton_ = VXButton::buttonWithImage(
            left, left, [this](VXButton*) { buttonClicked(1); }, this);
        leftButton_->setProperty("tag", 1);
        leftButton_->setAccessibleName(VXLocalized("PreviousBanner"));
        // Both arrows stay hidden until applyImages() gets more than one picture.
        leftButton_->hide();
        const QPixmap right = VXImage::imageNamed(QStringLiteral("scrollImageRightNormal"));
        rightButton_ = VXButton::buttonWithImage(
            right, right, [this](VXButton*) { buttonClicked(2); }, this);
        rightButton_->setProperty("tag", 2);
        rightButton_->setAccessibleName(VXLocalized("NextBanner"));
        rightButton_->hide();
    }
    layoutControls();
}

QList<VXImageView*> VXScrollImageView::pageArray() const
{
    // Before the first pictures there is no strip, the cast gives null and the list is empty.
    auto* strip = dynamic_cast<PageStrip*>(scrollView_->documentView());
    return strip != nullptr ? strip->pages : QList<VXImageView*>();
}

void VXScrollImageView::setImageArray(const QList<QImage>& images)
{
    applyImages(images, QList<int>(images.size(), -1));
}

void VXScrollImageView::applyImages(const QList<QImage>& images, const QList<int>& sourceIndexes)
{
    // Returns before anything changes, so the page index, the bar and the source indexes stay as
    // well.
    if (images.isEmpty()) {
        return;
    }
    images_ = images;
    sourceIndexes_ = sourceIndexes;
    const int count = static_cast<int>(images_.size());
    const int pages = count == 1 ? 1 : count + 2;
    if (pageButtonView_) {
        // Leaving the carousel ends the old bar's countdown.
        pageButtonView_->setParent(nullptr);
        pageButtonView_->deleteLater();
        // deleteLater() leaves the old bar alive for now, so the QPointer would not be null by
        // itself, and a single new picture would seem to have a bar.
        pageButtonView_ = nullptr;
    }
    const int w = scrollView_->width();
    const int h = scrollView_->height();
    auto* strip = new PageStrip;
    strip->setObjectName(QStringLiteral("pageStrip"));
    for (int i = 0; i < pages; ++i) {
        // For three pictures, i = 0 to 4 gives 2, 0, 1, 2, 0, which puts the copies at both ends;
        // for one picture it gives 0.
        const QImage& image = images_.at((i + count - 1) % count);
        auto* page = new VXImageView(QPixmap::fromImage(image), strip);
        strip->pages.append(page);
    }
    strip->resize(w * pages, h);
    // Qt holds back the resize event of a widget not yet shown, so the pages are placed directly
    // here.
    strip->layoutPages();
    scrollView_->setDocumentView(strip);

    if (count <= 1) {
        for (VXButton* button : {leftButton_, rightButton_}) {
            if (button != nullptr) {
                button->hide();
            }
        }
    } else {
        QPointer<VXScrollImageView> self(this);
        pageButtonView_ = VXPageButtonView::pageViewWithCount(
            count, pageButtonWidth_, autoScroll_, this,
            [self](int index) {
                if (self) {
                    self->setPageIndex(index);
                }
            },
            this);
        pageButtonView_->show();
        pageButtonView_->raise();
        for (VXButton* button : {leftButton_, rightButton_}) {
            if (button != nullptr) {
                button->show();
                button->raise();
            }
        }
        if (autoScroll_) {
            pageButtonView_->startTimer();
        }
    }
    // A new set of pictures starts at its first one (the new bar starts there too).
    pageIndex_ = 0;
    scrollView_->setVisibleOrigin(QPointF(w, 0));
    layoutControls();
    update();
}

void VXScrollImageView::setImgUrlArray(const QStringList& urls)
{
    imgUrlArray_ = urls;
    // imgUrlArray() returns the new list at once, while the shown pictures change only when this
    // job's turn comes.
    jobs_.push_back(Job{urls, {}, {}, 0});
    if (!downloading_) {
        runNextDownload();
    }
}

// Handles one address per call, and each load's callback calls it again. When the front job has no
// address left, its pictures are applied and the next job begins; with no job left, downloading_
// falls back to false.
void VXScrollImageView::runNextDownload()
{
    if (jobs_.empty()) {
        downloading_ = false;
        return;
    }
    downloading_ = true;
    Job& job = jobs_.front();
    if (job.next >= job.urls.size()) {
        // Copied because pop_front() destroys the job that the reference names.
        const QList<QImage> images = job.images;
        const QList<int> indexes = job.indexes;
        jobs_.pop_front();
        applyImages(images, indexes);
        // downloading_ is still true here, so a slot that calls setImgUrlArray() only queues its
        // list, and the call below picks it up.
        emit urlImagesApplied();
        runNextDownload();
        return;
    }
    // Advanced before the load and kept as the list position, since failures make the picture list
    // shorter. If the second of three addresses fails, two pictures remain with indexes 0 and 2.
    const int position = job.next++;
    QPointer<VXScrollImageView> self(this);
    ImageLoader::inOrder().load(source_, job.urls.at(position), this, [self, position](const QImage& image) {
        if (!self || self->jobs_.empty()) {
            return;
        }
        if (!image.isNull()) {
            self->jobs_.front().images.append(image);
            self->jobs_.front().indexes.append(position);
        }
        self->runNextDownload();
    });
}

// pageIndex_ takes the wrapped index at once, while the slide heads for the page asked for. With
// three pictures 400 px wide, moving on from the last asks for index 3: pageIndex_ becomes 0, the
// slide runs to the copy at 1600, and the completion jumps to the real page at 400.
void VXScrollImageView::setPageIndex(int index)
{
    if (isScrolling_) {
        return;
    }
    const double w = scrollView_->width();
    const int count = this->count();
    if (index >= count) {
        pageIndex_ = 0;
    } else if (index < 0) {
        pageIndex_ = count - 1;
    } else {
        pageIndex_ = index;
    }
    if (pageButtonView_) {
        // Reports back here when the bar's index differed, which starts the slide to pageIndex.
        pageButtonView_->setIndex(pageIndex_);
    }
    // If the bar's index differed, a nested call has already started a slide to the real page.
    // This call goes on and its start() replaces that slide, so a wrap still runs to the copy, and
    // only the later completion clears isScrolling_.
    QWidget* strip = scrollView_->documentView();
    double x = w * (index + 1); // the requested page: the copy at either end
    // A single picture ends here: its strip is one page wide, and x equals that width.
    if (strip == nullptr || x < 0 || x >= strip->width() || strip->height() <= 0) {
        return;
    }
    x = std::max(0.0, std::min(x, static_cast<double>(strip->width()) - w));
    if (pageButtonView_) {
        pageButtonView_->suspendTimer();
    }
    isScrolling_ = true;
    // Judged by the requested index, because pageIndex_ has already been wrapped. The completion
    // reads the width afresh, so the jump fits a view resized during the slide.
    const bool wrapped = index < 0 || index >= count;
    QPointer<VXScrollImageView> self(this);
    slide_->start(QPointF(x, 0), kSlideMs, [self, wrapped] {
        if (!self) {
            return;
        }
        self->isScrolling_ = false;
        if (wrapped) {
            // From the copy to the real page, unseen.
            self->scrollView_->setVisibleOrigin(QPointF(self->scrollView_->width() * (self->pageIndex_ + 1), 0));
        }
    });
    // The new count starts together with the slide, so the slide's 0.35 s is part of the page's
    // delay. Without a countdown this starts none.
    if (pageButtonView_) {
        pageButtonView_->restartTimer();
    }
}

void VXScrollImageView::setAutoScroll(bool on)
{
    autoScroll_ = on;
    if (pageButtonView_) {
        pageButtonView_->setAutoScroll(on);
        // The two layouts differ in width, so the bar has to be centred again.
        layoutControls();
    }
}

void VXScrollImageView::setSuspendState(bool suspended)
{
    if (suspended == suspendState_) {
        return;
    }
    suspendState_ = suspended;
    if (pageButtonView_) {
        // Resuming empties the bar and gives the page a full delay, not the rest of the old one.
        suspended ? pageButtonView_->suspendTimer() : pageButtonView_->restartTimer();
    }
}

bool VXScrollImageView::isAdvancing() const
{
    return pageButtonView_ && pageButtonView_->isCounting();
}

void VXScrollImageView::buttonClicked(int tag)
{
    switch (tag) {
        case 1:
            setPageIndex(pageIndex_ - 1);
            break;
        case 2:
            setPageIndex(pageIndex_ + 1);
            break;
        case 3:
            if (clickedBlock_) {
                // Gives the picture's index, not the strip page. During a slide this is already
                // the picture being moved to.
                clickedBlock_(pageIndex_);
            }
            break;
        default:
            break;
    }
}

// The picture button covers the whole view, so the stacking order decides who gets a click: the
// arrows are raised above it and the bar above them. This must run again after a new bar or a
// change of size.
void VXScrollImageView::layoutControls()
{
    scrollView_->setGeometry(rect());
    pageButton_->setGeometry(rect());
    pageButton_->raise();
    for (VXButton* button : {leftButton_, rightButton_}) {
        if (button == nullptr) {
            continue;
        }
        const int x = button == leftButton_ ? kControlInset : width() - kControlInset - kControlSize;
        button->setGeometry(x, (height() - kControlSize) / 2, kControlSize, kControlSize);
        button->raise();
    }
    if (pageButtonView_) {
        const QSize bar = pageButtonView_->sizeHint();
        // Centred, with one dot size left free below: in a view 200 px high with 8 px dots the
        // bar's top is at 200 - 8 - 8 = 184.
        pageButtonView_->setGeometry((width() - bar.width()) / 2,
                                     height() - static_cast<int>(pageButtonWidth_) - bar.height(), bar.width(),
                                     bar.height());
        pageButtonView_->raise();
    }
}

void VXScrollImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    const int count = this->count();
    if (count > 0 && size() != previousSize_) {
        // Pages built before the carousel had its size get their real width here. A single
        // picture stays one page, shown whole.
        if (QWidget* strip = scrollView_->documentView()) {
            strip->resize(width() * (count == 1 ? 1 : count + 2), height());
        }
        // The old origin would show parts of two pages after a change of width. At picture 1,
        // going from 300 to 400 px wide moves it from 600 to 800.
        scrollView_->setVisibleOrigin(QPointF(static_cast<double>(width()) * (pageIndex_ + 1), 0));
        previousSize_ = size();
    }
}

void VXScrollImageView::paintEvent(QPaintEvent*)
{
    // Seen only where no page covers it.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF, 0x3B, 0x30));
}

void VXScrollImageView::wheelEvent(QWheelEvent* event)
{
    // Pages move only under program control, and an enclosing scroll view must not move either.
    event->accept();
}
