#include "pages/banner/VXScrollImageView.h"

#include "cloud/image/ImageDiskCache.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// One queue for every carousel, kept for the life of the process: a carousel that goes away
// while a picture loads never waits for that download.
platform::DispatchQueue& loadingQueue()
{
    static auto* queue = new std::shared_ptr<platform::DispatchQueue>(
        platform::DispatchQueue::createSerial(QStringLiteral("VXScrollImageView")));
    return **queue;
}

} // namespace

VXScrollImageView::VXScrollImageView(bool controlButtons, QWidget* parent) : QWidget(parent)
{
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, [this] { setPageIndex(pageIndex_ + 1); });
    if (controlButtons) {
        const QPixmap left = VXImage::imageNamed(QStringLiteral("scrollImageLeftNormal"));
        leftButton_ = VXButton::buttonWithImage(
            left, left, [this](VXButton*) { buttonClicked(1); }, this);
        leftButton_->hide();
        const QPixmap right = VXImage::imageNamed(QStringLiteral("scrollImageRightNormal"));
        rightButton_ = VXButton::buttonWithImage(
            right, right, [this](VXButton*) { buttonClicked(2); }, this);
        rightButton_->hide();
    }
}

VXScrollImageView::~VXScrollImageView() = default;

VXScrollImageView* VXScrollImageView::viewWithBlock(ClickedBlock block, QWidget* parent)
{
    auto* view = new VXScrollImageView(true, parent);
    view->clickedBlock_ = std::move(block);
    return view;
}

void VXScrollImageView::setImageArray(const QList<QImage>& images)
{
    applyImages(images, QList<int>(images.size(), -1));
}

void VXScrollImageView::applyImages(const QList<QImage>& images, const QList<int>& sourceIndexes)
{
    if (images.isEmpty()) {
        return;
    }
    images_ = images;
    sourceIndexes_ = sourceIndexes;
    // A new set of pages starts at its first picture.
    pageIndex_ = 0;
    const bool several = images_.size() > 1;
    if (leftButton_ != nullptr) {
        leftButton_->setVisible(several);
        rightButton_->setVisible(several);
    }
    if (timer_->isActive()) {
        timer_->stop();
    }
    updateTimer();
    update();
}

void VXScrollImageView::setImgUrlArray(const QStringList& urls)
{
    imgUrlArray_ = urls;
    jobs_.push_back(Job{urls, {}, {}, 0});
    if (!downloading_) {
        runNextDownload();
    }
}

void VXScrollImageView::runNextDownload()
{
    if (jobs_.empty()) {
        downloading_ = false;
        return;
    }
    downloading_ = true;
    Job& job = jobs_.front();
    if (job.next >= job.urls.size()) {
        const QList<QImage> images = job.images;
        const QList<int> indexes = job.indexes;
        jobs_.pop_front();
        applyImages(images, indexes);
        emit urlImagesApplied();
        runNextDownload();
        return;
    }
    const int position = job.next++;
    const QString url = job.urls.at(position);
    QPointer<VXScrollImageView> self(this);
    // The image cache blocks for its download, so it runs on the carousels' own serial queue; the
    // picture comes back to the main thread.
    loadingQueue().async([self, position, url] {
        const QImage image = ImageDiskCache::sharedCache().imageForURLString(url);
        platform::DispatchQueue::main().async([self, position, image] {
            if (!self) {
                return;
            }
            if (!image.isNull() && !self->jobs_.empty()) {
                self->jobs_.front().images.append(image);
                self->jobs_.front().indexes.append(position);
            }
            self->runNextDownload();
        });
    });
}

void VXScrollImageView::setPageIndex(int index)
{
    if (images_.isEmpty()) {
        return;
    }
    if (index >= images_.size()) {
        pageIndex_ = 0;
    } else if (index < 0) {
        pageIndex_ = static_cast<int>(images_.size()) - 1;
    } else {
        pageIndex_ = index;
    }
    // Any page change restarts the countdown from the full delay.
    if (timer_->isActive()) {
        timer_->stop();
        updateTimer();
    }
    update();
}

void VXScrollImageView::setAutoScroll(bool on)
{
    autoScroll_ = on;
    updateTimer();
}

void VXScrollImageView::setSuspendState(bool suspended)
{
    if (suspended == suspendState_) {
        return;
    }
    suspendState_ = suspended;
    if (suspended) {
        timer_->stop();
    } else {
        updateTimer();
    }
}

bool VXScrollImageView::isAdvancing() const
{
    return timer_->isActive();
}

void VXScrollImageView::updateTimer()
{
    const bool run = autoScroll_ && !suspendState_ && images_.size() > 1;
    if (run && !timer_->isActive()) {
        timer_->start(kAutoScrollDelayMs);
    } else if (!run && timer_->isActive()) {
        timer_->stop();
    }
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
                clickedBlock_(pageIndex_);
            }
            break;
        default:
            break;
    }
}

void VXScrollImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        buttonClicked(3);
    }
}

void VXScrollImageView::layoutButtons()
{
    if (leftButton_ == nullptr) {
        return;
    }
    leftButton_->setGeometry(16, (height() - 40) / 2, 40, 40);
    rightButton_->setGeometry(width() - 16 - 40, (height() - 40) / 2, 40, 40);
}

void VXScrollImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void VXScrollImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    if (images_.isEmpty()) {
        return;
    }
    const QImage& image = images_.at(pageIndex_);
    QSizeF shown = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), image);
    if (images_.size() < 2) {
        return;
    }
    // The page dots: one per picture, the shown one filled blue.
    const double dot = pageButtonWidth_;
    const double spacing = dot;
    const double rowWidth = images_.size() * dot + (images_.size() - 1) * spacing;
    double x = (width() - rowWidth) / 2;
    const double y = height() - pageButtonWidth_ - dot;
    for (int page = 0; page < images_.size(); ++page) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(page == pageIndex_ ? VXColor::colorWithHex(0x2D9DFF) : QColor(255, 255, 255, 200));
        painter.drawEllipse(QRectF(x, y, dot, dot));
        x += dot + spacing;
    }
}
