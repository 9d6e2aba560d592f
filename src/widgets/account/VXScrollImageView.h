#pragma once

#include "cloud/image/ImageLoader.h"
#include "widgets/account/VXPageButtonView.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class DisableScrollView;
class VXButton;
class VXImageView;
class VXOriginSlide;

// The banner carousel: a strip of pictures shown one at a time, sliding sideways (0.35 s) from one
// to the next and wrapping at both ends, advanced by its page-button bar while auto scroll is on,
// with optional previous/next buttons, and a click on the picture reported with its index.
//
// Page model: with n pictures the strip holds n + 2 pages, a copy of the last picture before the
// first and a copy of the first after the last ([A, B, C] gives C A B C A); picture k lies on page
// k + 1. Moving on from the last picture slides to the copy of the first and then jumps, unseen,
// to the real one; moving back from the first does the same through the copy of the last. A
// single picture is one page, shown whole, without bar or buttons. A page change asked for while
// a slide runs is ignored.
//
// setImgUrlArray() loads the pictures from the picture source (off the main thread), in list
// order, one list after the other in call order; pictures that fail are left out and the rest
// keep their order; imageSourceIndexes() tells which list entry each shown page came from, so an
// owner pairs pages with its own data. An empty result keeps the pages shown.
//
// Auto-advance belongs to the bar (its countdown ticks on the platform clock); the bar's timer
// starts when pictures arrive with auto scroll on. setSuspendState() pauses and resumes it.
//
// Threads: main thread only.
class VXScrollImageView : public QWidget {
    Q_OBJECT
public:
    using ClickedBlock = std::function<void(int pageIndex)>;
    static constexpr std::int64_t kAutoScrollDelayMs = 3000;
    static constexpr std::int64_t kSlideMs = 350;
    static constexpr double kDefaultPageButtonWidth = 8.0;

    // `source` gives the pictures of setImgUrlArray(); without one, address lists load nothing.
    explicit VXScrollImageView(bool controlButtons, VXImageSource source = {}, QWidget* parent = nullptr);
    ~VXScrollImageView() override;

    // With the previous/next buttons and the dot size 8.
    static VXScrollImageView* viewWithBlock(ClickedBlock block, VXImageSource source = {}, QWidget* parent = nullptr);
    static VXScrollImageView* viewWithBlock(ClickedBlock block, bool controlButton, double pageButtonWidth,
                                            VXImageSource source = {}, QWidget* parent = nullptr);
    static VXScrollImageView* viewWithImages(const QList<QImage>& images, ClickedBlock block,
                                             QWidget* parent = nullptr);

    // Replaces the pages; an empty list keeps the shown ones.
    void setImageArray(const QList<QImage>& images);
    QList<QImage> imageArray() const { return images_; }
    int count() const { return static_cast<int>(images_.size()); }
    void setImgUrlArray(const QStringList& urls);
    QStringList imgUrlArray() const { return imgUrlArray_; }
    // Per shown page, the position of its picture in the URL list it came from; -1 for pictures
    // given directly.
    QList<int> imageSourceIndexes() const { return sourceIndexes_; }

    // Moves to picture `index` with a slide, wrapping at the ends (also the bar's action).
    void setPageIndex(int index);
    int pageIndex() const { return pageIndex_; }
    bool isScrolling() const { return isScrolling_; }

    bool autoScroll() const { return autoScroll_; }
    void setAutoScroll(bool on);
    bool suspendState() const { return suspendState_; }
    // Pauses (true) or resumes (false) the advance; the same value again does nothing.
    void setSuspendState(bool suspended);
    // Whether the advance is counting down now.
    bool isAdvancing() const;
    double delay() const { return delay_; }
    void setDelay(double seconds) { delay_ = seconds; }
    double pageButtonWidth() const { return pageButtonWidth_; }
    void setPageButtonWidth(double width) { pageButtonWidth_ = width; }

    // Tag 1 previous, 2 next, 3 the picture itself.
    void buttonClicked(int tag);

    VXButton* leftButton() const { return leftButton_; }
    VXButton* rightButton() const { return rightButton_; }
    VXButton* pageButton() const { return pageButton_; }
    VXPageButtonView* pageButtonView() const { return pageButtonView_.data(); }
    DisableScrollView* scrollView() const { return scrollView_; }
    // The page views in strip order.
    QList<VXImageView*> pageArray() const;

signals:
    // A URL list has been loaded and applied (also when none of its pictures loaded).
    void urlImagesApplied();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Job {
        QStringList urls;
        QList<QImage> images;
        QList<int> indexes;
        int next = 0;
    };
    void loadViews(bool controlButtons);
    void applyImages(const QList<QImage>& images, const QList<int>& sourceIndexes);
    void runNextDownload();
    void layoutControls();

    VXImageSource source_;
    ClickedBlock clickedBlock_;
    bool autoScroll_ = false;
    bool suspendState_ = false;
    bool isScrolling_ = false;
    QList<QImage> images_;
    QList<int> sourceIndexes_;
    QStringList imgUrlArray_;
    double delay_ = 3.0;
    DisableScrollView* scrollView_ = nullptr;
    VXOriginSlide* slide_ = nullptr;
    VXButton* leftButton_ = nullptr;
    VXButton* rightButton_ = nullptr;
    VXButton* pageButton_ = nullptr;
    QPointer<VXPageButtonView> pageButtonView_;
    int pageIndex_ = 0;
    double pageButtonWidth_ = kDefaultPageButtonWidth;
    QSize previousSize_;
    std::deque<Job> jobs_;
    bool downloading_ = false;
};
