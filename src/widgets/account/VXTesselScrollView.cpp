#include "widgets/account/VXTesselScrollView.h"

#include "platform/core/ClockTimer.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "widgets/account/DisableScrollView.h"
#include "widgets/account/VXOriginSlide.h"
#include "widgets/account/VXTesselButton.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QMouseEvent>

#include <cmath>

namespace {

constexpr int kRowBottom = 10;
constexpr int kRowSideInset = 20;
// A press that moves less than this is a click, not a drag.
constexpr double kDragStart = 3;

} // namespace

VXTesselScrollView::VXTesselScrollView(const QRect& frame, VXImageSource source, QWidget* parent)
    : VXTesselBaseView(parent), source_(std::move(source))
{
    setObjectName(QStringLiteral("tesselScrollView"));
    setGeometry(frame);
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, [this] { roll(); });
    initSomeAttribute();
    // The paging area keeps the size the carousel was made with.
    scrollView_ = new DisableScrollView(this);
    scrollView_->setGeometry(QRect(QPoint(0, 0), frame.size()));
    slide_ = new VXOriginSlide(scrollView_);
    connect(scrollView_, &DisableScrollView::originChanged, this, [this] { boundsDidChange(); });
}

VXTesselScrollView::~VXTesselScrollView() = default;

void VXTesselScrollView::initSomeAttribute()
{
    needPageControl_ = true;
    infiniteLoop_ = false;
    pageControlHeight_ = 10;
    pageControlPositionType_ = 1;
    pageIndicatorTintColor_ = VXColor::colorWithHex(0x2D9DFF);
    pageControlColor_ = VXColor::colorWithHex(0xFFFFFF);
    currentPage_ = 0;
    scrollThreshold_ = -1;
}

int VXTesselScrollView::imageCount() const
{
    if (!imageUrlArray_.isEmpty()) {
        return static_cast<int>(imageUrlArray_.size());
    }
    return static_cast<int>(imageArray_.size());
}

int VXTesselScrollView::pageCount() const
{
    const int n = imageCount();
    return n > 1 ? n + 1 : n;
}

void VXTesselScrollView::setImageArray(const QStringList& imageNames)
{
    imageArray_ = imageNames;
    resetViewStateAndStartAutoCarousel();
}

void VXTesselScrollView::setImageUrlArray(const QStringList& urls)
{
    imageUrlArray_ = urls;
    resetViewStateAndStartAutoCarousel();
}

void VXTesselScrollView::setTitleArray(const QStringList& titles)
{
    titleArray_ = titles;
    resetViewStateAndStartAutoCarousel();
}

void VXTesselScrollView::resetViewStateAndStartAutoCarousel()
{
    resetDocumentView();
    createPageControlView();
    startAutoCarousel();
    if (pageControlHeight_ > 0) {
        setPageControlHeight(pageControlHeight_);
    }
}

void VXTesselScrollView::resetDocumentView()
{
    const int w = scrollView_->width();
    const int h = scrollView_->height();
    const int n = imageCount();
    const int pages = pageCount();
    auto* document = new QWidget;
    document->setObjectName(QStringLiteral("carouselPages"));
    document->resize(w * pages, h);
    const bool fromUrls = !imageUrlArray_.isEmpty();
    for (int i = 0; i < pages; ++i) {
        const int k = i < n ? i : 0;
        const QPixmap image = fromUrls ? QPixmap() : VXImage::imageNamed(imageArray_.at(k));
        VXTesselImgTextButton* page = VXTesselImgTextButton::buttonWithTitle(
            QString(), QColor(), VXFont::systemFont(14), image, QPixmap(),
            [this](VXTesselImgTextButton* sender) { itemClick(sender); }, QSizeF(w, h),
            VXTesselImgTextButton::ImageAfterText, document);
        page->setProperty("tag", k);
        page->setGeometry(i * w, 0, w, h);
        page->installEventFilter(this);
        if (fromUrls) {
            if (!placeHolderImageName_.isEmpty()) {
                page->imageView()->setImage(VXImage::imageNamed(placeHolderImageName_));
            }
            QPointer<VXTesselImgTextButton> target(page);
            ImageLoader::inOrder().load(source_, imageUrlArray_.at(k), page, [target](const QImage& loaded) {
                // A picture that did not load leaves the placeholder.
                if (target && !loaded.isNull()) {
                    target->imageView()->setImage(QPixmap::fromImage(loaded));
                }
            });
        }
    }
    scrollView_->setDocumentView(document);
}

QList<VXTesselImgTextButton*> VXTesselScrollView::pages() const
{
    QWidget* document = scrollView_->documentView();
    return document != nullptr ? document->findChildren<VXTesselImgTextButton*>(QString(), Qt::FindDirectChildrenOnly)
                               : QList<VXTesselImgTextButton*>();
}

QList<VXButton*> VXTesselScrollView::dots() const
{
    return pageView_ ? pageView_->findChildren<VXButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<VXButton*>();
}

void VXTesselScrollView::createPageControlView()
{
    if (pageView_) {
        delete pageView_.data();
    }
    if (needPageControl_ && imageCount() > 1) {
        pageView_ = buildPageView();
        pageView_->show();
        pageView_->raise();
    }
}

QWidget* VXTesselScrollView::buildPageView()
{
    const int n = imageCount();
    const int h = static_cast<int>(std::lround(pageControlHeight_));
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("pageDots"));
    for (int i = 0; i < n; ++i) {
        VXButton* dot = VXTesselButton::buttonWithTitle(
            QStringLiteral(""), VXFont::systemFont(14), pageControlColor_, QColor(),
            [this](VXButton* sender) { pageItemClick(sender); }, row);
        dot->layer().backgroundColor = i == 0 ? pageIndicatorTintColor_ : pageControlColor_;
        dot->layer().cornerRadius = h / 2.0;
        dot->setProperty("tag", i);
        dot->setGeometry(2 * h * i, 0, h, h);
    }
    const int rowWidth = (2 * n - 1) * h;
    // 10 points above the bottom edge, centred.
    row->setGeometry((width() - rowWidth) / 2, height() - kRowBottom - h, rowWidth, h);
    return row;
}

void VXTesselScrollView::resetPageControlFrame()
{
    if (!pageView_) {
        return;
    }
    QRect frame = pageView_->geometry();
    switch (pageControlPositionType_) {
        case 0:
            frame.moveLeft(kRowSideInset);
            break;
        case 1:
            frame.moveLeft((width() - frame.width()) / 2);
            break;
        case 2:
            frame.moveLeft(width() - frame.width() - kRowSideInset);
            break;
        default:
            break;
    }
    pageView_->setGeometry(frame);
}

void VXTesselScrollView::setNeedPageControl(bool on)
{
    needPageControl_ = on;
    if (pageView_ && imageCount() > 1) {
        pageView_->setVisible(on);
    }
}

void VXTesselScrollView::setInfiniteLoop(bool on)
{
    infiniteLoop_ = on;
    resetAutoCarouselState();
}

void VXTesselScrollView::resetAutoCarouselState()
{
    infiniteLoop_ ? startAutoCarousel() : stopAutoCarousel();
}

void VXTesselScrollView::setPageControlPositionType(int type)
{
    pageControlPositionType_ = type;
    resetPageControlFrame();
}

void VXTesselScrollView::setPageControlHeight(double height)
{
    pageControlHeight_ = height;
    createPageControlView();
}

void VXTesselScrollView::startAutoCarousel()
{
    if (infiniteLoop_ && imageCount() >= 2) {
        startTimer();
    } else if (!infiniteLoop_) {
        stopTimer();
    }
}

void VXTesselScrollView::stopAutoCarousel()
{
    stopTimer();
}

bool VXTesselScrollView::isAutoCarouseling() const
{
    return scrollView_ != nullptr && imageCount() >= 2 && timer_->isActive();
}

void VXTesselScrollView::startTimer()
{
    if (!timer_->isActive()) {
        timer_->start(kRollMs);
    }
}

void VXTesselScrollView::stopTimer()
{
    timer_->stop();
}

void VXTesselScrollView::roll()
{
    if (scrollView_ != nullptr && !isScrolling_) {
        scrollToPage(currentPage_ + 1, true);
    }
}

void VXTesselScrollView::setCurrentPage(int page)
{
    const int n = imageCount();
    if (page > n || page < 0) {
        page = 0;
    }
    if (needPageControl_) {
        // The copy page (n) lights dot 0, before and after.
        const int oldTag = currentPage_ == n ? 0 : currentPage_;
        const int newTag = page == n ? 0 : page;
        for (VXButton* dot : dots()) {
            const int tag = dot->property("tag").toInt();
            if (tag == oldTag) {
                dot->layer().backgroundColor = pageControlColor_;
                dot->update();
            }
            if (tag == newTag) {
                dot->layer().backgroundColor = pageIndicatorTintColor_;
                dot->update();
            }
        }
    }
    currentPage_ = page;
}

void VXTesselScrollView::scrollToPage(int page, bool animated)
{
    setCurrentPage(page);
    QWidget* document = scrollView_->documentView();
    const double visible = scrollView_->width();
    double x = visible * currentPage_;
    if (document == nullptr || x >= document->width() || x < 0) {
        return;
    }
    x = std::max(0.0, std::min(x, document->width() - visible));
    contentOffset_ = QPointF(x, 0);
    if (!animated) {
        scrollView_->setVisibleOrigin(contentOffset_);
        return;
    }
    QPointer<VXTesselScrollView> self(this);
    slide_->start(contentOffset_, kSlideMs, [self] {
        if (self && self->currentPage_ == self->imageCount()) {
            // The copy of the first picture: continue from the real one, unseen.
            self->scrollView_->setVisibleOrigin(QPointF(0, 0));
            self->setCurrentPage(0);
        }
    });
}

void VXTesselScrollView::boundsDidChange()
{
    update();
    isScrolling_ = true;
    QPointer<VXTesselScrollView> self(this);
    platform::DispatchQueue::main().after(kSettleMs, [self] {
        if (!self) {
            return;
        }
        const double visible = self->scrollView_->width();
        if (visible > 0 && self->scrollView_->visibleOrigin().x() / visible == self->currentPage_) {
            self->isScrolling_ = false;
        }
    });
}

void VXTesselScrollView::mouseDragged(double deltaX)
{
    if (deltaX == 0) {
        return;
    }
    const QPointF origin = scrollView_->visibleOrigin();
    scrollView_->setVisibleOrigin(QPointF(origin.x() - deltaX, origin.y()));
}

void VXTesselScrollView::mouseUp()
{
    snap();
}

void VXTesselScrollView::snap()
{
    const double visible = scrollView_->width();
    if (visible <= 0) {
        return;
    }
    const QRectF shown = scrollView_->documentVisibleRect();
    const double distance = shown.x() - visible * currentPage_;
    if (scrollThreshold_ == -1) {
        scrollThreshold_ = visible / 3;
    }
    if (scrollThreshold_ >= std::abs(distance)) {
        scrollToPage(currentPage_, true);
        return;
    }
    const int page = distance > 0 ? static_cast<int>((shown.x() + shown.width()) / visible)
                                  : std::max(0, static_cast<int>(shown.x() / visible));
    scrollToPage(page, true);
}

void VXTesselScrollView::itemClick(VXTesselImgTextButton* page)
{
    const int tag = page->property("tag").toInt();
    PLATFORM_LOG(platform::PlatformLogLevel::Debug, QStringLiteral("carousel page clicked: picture %1").arg(tag));
    if (cyclePlayingClicekBlock_) {
        cyclePlayingClicekBlock_(tag);
    }
}

void VXTesselScrollView::pageItemClick(VXButton* dot)
{
    const int tag = dot->property("tag").toInt();
    PLATFORM_LOG(platform::PlatformLogLevel::Debug, QStringLiteral("carousel dot clicked: page %1").arg(tag));
    scrollToPage(tag, true);
}

bool VXTesselScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // Drags that start on a page move the pages; a release after a drag is not a click.
    auto* page = qobject_cast<VXTesselImgTextButton*>(watched);
    if (page == nullptr) {
        return VXTesselBaseView::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            lastPointer_ = static_cast<QMouseEvent*>(event)->globalPosition();
            dragDistance_ = 0;
            dragging_ = false;
            break;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            if (!(move->buttons() & Qt::LeftButton)) {
                break;
            }
            const double delta = move->globalPosition().x() - lastPointer_.x();
            lastPointer_ = move->globalPosition();
            dragDistance_ += std::abs(delta);
            if (dragging_ || dragDistance_ >= kDragStart) {
                dragging_ = true;
                page->setDown(false);
                mouseDragged(delta);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                page->setDown(false);
                mouseUp();
                return true;
            }
            break;
        default:
            break;
    }
    return VXTesselBaseView::eventFilter(watched, event);
}

bool VXTesselScrollView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange && parentWidget() == nullptr) {
        stopTimer(); // leaving its superview ends the advance
    }
    if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return VXTesselBaseView::event(event);
}
