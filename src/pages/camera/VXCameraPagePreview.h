#pragma once

#include "platform/core/Lazy.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class VXCameraView;
class VXDeviceDetailView;
class VXViewfinderView;
namespace platform {
class DispatchQueue;
} // namespace platform
struct VXUpgradeModel;

// The live preview of a camera page, in the page's picture panel: a container (the page's
// cameraView()) that fills the panel in the panel's own colour; later the camera view on the shared
// capture session and, on some pages, the viewfinder overlay over it. Both are first kept a tenth
// of a point inside the container and pinned flush once the camera is open (repinFlush).
//
// The page owns it (a QObject child); everything it schedules does nothing once it is gone.
//
// Threads: main thread only.
class VXCameraPagePreview : public QObject {
    Q_OBJECT
public:
    // The delay between the page getting its device and the preview set-up.
    static constexpr std::int64_t kStartDelayMs = 541;
    // The inset of the preview until the camera is open.
    static constexpr double kOpeningInset = 0.1;
    // The pause between the page stopping the capture and asking for the upgrade overlay.
    static constexpr std::int64_t kUpgradeDelayMs = 500;

    // Builds the container in the page's picture panel and makes it the page's camera view.
    explicit VXCameraPagePreview(VXDeviceDetailView* page);
    ~VXCameraPagePreview() override;

    QWidget* container() const { return container_; }
    // nullptr until build().
    VXCameraView* cameraView() const { return cameraView_; }
    VXViewfinderView* viewfinderView() const { return viewfinderView_; }
    // The preview's inset in its container: the opening inset after build(), 0 once pinned flush.
    double inset() const { return inset_; }

    // Puts the camera view (and, when asked, the overlay over it) into the container, inset.
    void build(bool withViewfinder);
    // Pins the preview flush with its container `delayMs` from now.
    void repinFlush(std::int64_t delayMs);

    // Runs `setup` on the page `kStartDelayMs` from now, unless the page is gone by then.
    static void scheduleStart(VXDeviceDetailView* page, std::function<void()> setup);
    // The camera pages' upgrade action: logs, stops the shared capture session, and asks for the
    // upgrade overlay `kUpgradeDelayMs` later if the page still exists.
    static void stopCaptureThenUpgrade(VXDeviceDetailView* page, const std::shared_ptr<VXUpgradeModel>& model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> panel_;
    // The page's main queue (its services'), for the flush after the preview opens.
    platform::Lazy<platform::DispatchQueue> mainQueue_;
    QWidget* container_ = nullptr;
    VXCameraView* cameraView_ = nullptr;
    VXViewfinderView* viewfinderView_ = nullptr;
    double inset_ = kOpeningInset;
};

// Keeps a page's settings column ending `gap` below a view's bottom, through the view's moves and
// resizes; pinning again replaces the earlier anchor.
class VXColumnEnd : public QObject {
    Q_OBJECT
public:
    explicit VXColumnEnd(VXDeviceDetailView* page);

    void pin(QWidget* anchor, int gap);
    QWidget* anchor() const { return anchor_; }
    // Where the column ends (0 before the first pin).
    int bottom() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QPointer<VXDeviceDetailView> page_;
    QPointer<QWidget> anchor_;
    int gap_ = 0;
};
