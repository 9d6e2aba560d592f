#pragma once

#include "cloud/image/ImageLoader.h"
#include "widgets/account/VXTesselBaseView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>

class DisableScrollView;
class VXButton;
class VXOriginSlide;
class VXTesselImgTextButton;

namespace platform {
class ClockTimer;
}

// A self-contained paging carousel: full-width pages of named pictures (or pictures loaded from
// web addresses, showing a placeholder until they arrive), a row of round page dots, optional
// endless advance every 3 s that wraps from the last picture to the first without a visible jump,
// snapping to whole pages after the user drags, and a closure told the picture of a clicked page.
//
// Pages: with n pictures there are n + 1 pages when n > 1 (the last repeats picture 0), else n.
// The carousel is made at its final size: its paging area keeps the size it had at creation.
// Dragging moves the pages with the pointer; on release the carousel goes back to its page when
// the drag was shorter than the threshold (a third of the visible width unless the owner set
// one), else to the page the drag reached. The wheel moves nothing. Every change of the visible
// area marks the carousel as scrolling; 1 s later (platform clock) it is settled again when the
// area rests on its current page; the automatic advance skips a beat while it scrolls.
//
// Threads: main thread only (pictures load from the picture source, off the main thread).
class VXTesselScrollView : public VXTesselBaseView {
    Q_OBJECT
public:
    using ClickBlock = std::function<void(int imageIndex)>;
    static constexpr std::int64_t kRollMs = 3000;
    static constexpr std::int64_t kSlideMs = 350;
    static constexpr std::int64_t kSettleMs = 1000;

    // `source` gives the pictures of setImageUrlArray(); without one, address pages keep their
    // placeholder.
    explicit VXTesselScrollView(const QRect& frame, VXImageSource source = {}, QWidget* parent = nullptr);
    ~VXTesselScrollView() override;

    // Content; each rebuilds the pages and dots and starts or stops the advance.
    void setImageArray(const QStringList& imageNames);
    void setImageUrlArray(const QStringList& urls);
    void setTitleArray(const QStringList& titles);
    QStringList imageArray() const { return imageArray_; }
    QStringList imageUrlArray() const { return imageUrlArray_; }
    QStringList titleArray() const { return titleArray_; }
    void setModelArray(const QVariantList& models) { modelArray_ = models; }
    QVariantList modelArray() const { return modelArray_; }

    void setNeedPageControl(bool on);
    bool needPageControl() const { return needPageControl_; }
    void setInfiniteLoop(bool on);
    bool infiniteLoop() const { return infiniteLoop_; }
    // 0 left, 1 centre, 2 right.
    void setPageControlPositionType(int type);
    int pageControlPositionType() const { return pageControlPositionType_; }
    void setPageControlHeight(double height);
    double pageControlHeight() const { return pageControlHeight_; }
    void setPageControlColor(const QColor& color) { pageControlColor_ = color; }
    QColor pageControlColor() const { return pageControlColor_; }
    void setPageIndicatorTintColor(const QColor& color) { pageIndicatorTintColor_ = color; }
    QColor pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPlaceHolderImageName(const QString& name) { placeHolderImageName_ = name; }
    void setScrollThreshold(double threshold) { scrollThreshold_ = threshold; }
    double scrollThreshold() const { return scrollThreshold_; }
    void setCyclePlayingClicekBlock(ClickBlock block) { cyclePlayingClicekBlock_ = std::move(block); }

    void startAutoCarousel();
    void stopAutoCarousel();
    bool isAutoCarouseling() const;
    void scrollToPage(int page, bool animated);
    void setCurrentPage(int page);
    int currentPage() const { return currentPage_; }
    int imageCount() const;
    bool isScrolling() const { return isScrolling_; }
    QPointF contentOffset() const { return contentOffset_; }

    // The pointer moved by `deltaX` while pressed; the pointer was released (the snap).
    void mouseDragged(double deltaX);
    void mouseUp();
    // What a click on a page and on a dot do.
    void itemClick(VXTesselImgTextButton* page);
    void pageItemClick(VXButton* dot);

    DisableScrollView* scrollView() const { return scrollView_; }
    QWidget* pageView() const { return pageView_.data(); }
    QList<VXTesselImgTextButton*> pages() const;
    QList<VXButton*> dots() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void initSomeAttribute();
    void resetViewStateAndStartAutoCarousel();
    void resetAutoCarouselState();
    void resetDocumentView();
    void createPageControlView();
    QWidget* buildPageView();
    void resetPageControlFrame();
    void startTimer();
    void stopTimer();
    void roll();
    void boundsDidChange();
    void snap();
    int pageCount() const;

    VXImageSource source_;
    bool needPageControl_ = true;
    bool infiniteLoop_ = false;
    bool isScrolling_ = false;
    int pageControlPositionType_ = 1;
    QStringList titleArray_;
    QStringList imageArray_;
    QStringList imageUrlArray_;
    QString placeHolderImageName_;
    QColor pageControlColor_;
    QColor pageIndicatorTintColor_;
    double pageControlHeight_ = 10;
    double scrollThreshold_ = -1;
    ClickBlock cyclePlayingClicekBlock_;
    QVariantList modelArray_;
    DisableScrollView* scrollView_ = nullptr;
    VXOriginSlide* slide_ = nullptr;
    int currentPage_ = 0;
    platform::ClockTimer* timer_ = nullptr;
    QPointer<QWidget> pageView_;
    QPointF contentOffset_;
    // Pointer tracking for drags that start on a page.
    QPointF lastPointer_;
    double dragDistance_ = 0;
    bool dragging_ = false;
};
