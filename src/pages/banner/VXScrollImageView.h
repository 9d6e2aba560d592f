#pragma once

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>

class VXButton;
namespace platform {
class ClockTimer;
}

// The banner carousel: shows one picture at a time, proportionally scaled and centred, with
// previous/next buttons (when made with them) and a row of page dots while it holds two or more
// pictures; moves on by itself every 3 s while automatic advance is on and not suspended; wraps
// around at both ends; a click on the picture calls the click block with the shown page's index.
//
// setImgUrlArray() loads the pictures in list order through the image disk cache (one list after
// the other, in call order), leaves out those that fail to load and then shows the rest; imageSourceIndexes() tells
// for each shown page which entry of that list it came from, so that an owner pairs each page
// with data of its own entry even when earlier pictures failed.
//
// Threads: main thread only (pictures load on the carousels' serial queue and come back to the
// main thread).
class VXScrollImageView : public QWidget {
    Q_OBJECT
public:
    using ClickedBlock = std::function<void(int pageIndex)>;
    static constexpr std::int64_t kAutoScrollDelayMs = 3000;

    explicit VXScrollImageView(bool controlButtons, QWidget* parent = nullptr);
    ~VXScrollImageView() override;

    // A carousel with the previous/next buttons and the default dot size of 8.
    static VXScrollImageView* viewWithBlock(ClickedBlock block, QWidget* parent = nullptr);

    // Replaces the pages; an empty list keeps the shown ones.
    void setImageArray(const QList<QImage>& images);
    void setImgUrlArray(const QStringList& urls);
    QStringList imgUrlArray() const { return imgUrlArray_; }
    // Per shown page, the position of its picture in the URL list it was loaded from; -1 for
    // pictures given directly with setImageArray().
    QList<int> imageSourceIndexes() const { return sourceIndexes_; }

    void setPageIndex(int index);
    int pageIndex() const { return pageIndex_; }
    int count() const { return images_.size(); }
    QList<QImage> imageArray() const { return images_; }

    void setAutoScroll(bool on);
    bool autoScroll() const { return autoScroll_; }
    // Pauses (true) or resumes (false) the automatic advance; the same value again does nothing.
    void setSuspendState(bool suspended);
    bool suspendState() const { return suspendState_; }
    // Whether the automatic advance is counting down now.
    bool isAdvancing() const;

    void setPageButtonWidth(double width) { pageButtonWidth_ = width; }
    VXButton* leftButton() const { return leftButton_; }
    VXButton* rightButton() const { return rightButton_; }
    // Tag 1 previous, 2 next, 3 the picture itself.
    void buttonClicked(int tag);

signals:
    // A URL list has been loaded and applied (also when none of its pictures loaded).
    void urlImagesApplied();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Job {
        QStringList urls;
        QList<QImage> images;
        QList<int> indexes;
        int next = 0;
    };
    void applyImages(const QList<QImage>& images, const QList<int>& sourceIndexes);
    void runNextDownload();
    void updateTimer();
    void layoutButtons();

    ClickedBlock clickedBlock_;
    bool autoScroll_ = false;
    bool suspendState_ = false;
    QList<QImage> images_;
    QList<int> sourceIndexes_;
    QStringList imgUrlArray_;
    int pageIndex_ = 0;
    double pageButtonWidth_ = 8.0;
    VXButton* leftButton_ = nullptr;
    VXButton* rightButton_ = nullptr;
    platform::ClockTimer* timer_ = nullptr;
    std::deque<Job> jobs_;
    bool downloading_ = false;
};
