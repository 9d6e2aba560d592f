#include "ShowcasePageVisit.h"

#include "ShowcaseLoop.h"
#include "ShowcasePhotographs.h"
#include "ShowcaseWorld.h"

#include "devices/core/DeviceSession.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "shell/app/AppDelegate.h"
#include "shell/home/VXHomeController.h"
#include "shell/window/VXMainWindow.h"

#include <QPointer>

namespace showcase {

namespace {

// Late replies reach a page that has sent its reads.
constexpr std::int64_t kLateRepliesMs = 300;
// World time a camera page takes to read its controls once its preview runs.
constexpr std::int64_t kControlReadsMs = 1500;
// The world's time between two frames the visit hands the previews, and how many it hands them
// between the photograph rule's two looks at a preview.
constexpr std::int64_t kFrameMs = 100;
constexpr int kFramesBetweenLooks = 3;

} // namespace

ShowcasePageVisit::ShowcasePageVisit(ShowcaseWorld& world, AppDelegate& delegate, SimulatedProduct& product)
    : world_(world),
      delegate_(delegate),
      product_(product),
      who_(QStringLiteral("%1 (type %2)").arg(product.product->name).arg(product.product->type))
{
    world_.plug(product_);
    VXDeviceDetailView* shown = nullptr;
    // Found once, not on every look: a walk over the window's widgets costs more than the look.
    QPointer<VXDeviceDetailController> host;
    const bool opened = spinUntil([&] {
        if (host == nullptr) {
            host = pageHost(delegate_);
        }
        VXUSBDevicePtr record = world_.recordFor(product_);
        shown = host != nullptr ? host->detailView() : nullptr;
        return record && shown != nullptr && shown->device() == record &&
               (shown->session() == nullptr || shown->session()->pending() == 0);
    });
    if (!opened) {
        return;
    }
    page_ = shown;
    pass(world_, kLateRepliesMs);
    // A camera page starts its preview a moment after it opened, then reads the camera's controls:
    // the visit waits for the picture and the reads.
    if (spinUntil(
            [&] {
                deliverFrames(1);
                return ShowcasePhotographs::pictureShown(*product_.product, *page_);
            },
            kFirstPictureLimitMs)) {
        pass(world_, kControlReadsMs);
    }
}

QStringList ShowcasePageVisit::photograph(const QString& folder, const QString& language)
{
    if (page_ == nullptr) {
        return {QStringLiteral("its page did not open")};
    }
    const QImage picture = delegate_.window()->grab().toImage();
    const VXUSBDevicePtr record = world_.recordFor(product_);
    QStringList faults = ShowcasePhotographs::pageFaults(*product_.product, record.get(), *page_, picture,
                                                         [this] { deliverFrames(kFramesBetweenLooks); });
    if (!folder.isEmpty()) {
        if (const QString notSaved = ShowcasePhotographs::save(*product_.product, picture, folder, language);
            !notSaved.isEmpty()) {
            faults << notSaved;
        }
    }
    return faults;
}

bool ShowcasePageVisit::leave()
{
    world_.unplug(product_);
    QPointer<VXDeviceDetailController> host = pageHost(delegate_);
    const bool gone = spinUntil([&] {
        return host == nullptr || host->detailView() == nullptr || host->detailView()->device() == nullptr ||
               !world_.recordFor(product_);
    });
    pass(world_, 100);
    page_ = nullptr;
    return gone;
}

void ShowcasePageVisit::pass(ShowcaseWorld& world, std::int64_t ms)
{
    const std::int64_t until = world.environment().clock->nowMs() + ms;
    spinUntil([&] { return world.environment().clock->nowMs() >= until; });
}

VXDeviceDetailController* ShowcasePageVisit::pageHost(AppDelegate& delegate)
{
    VXHomeController* home = delegate.mainController();
    return home != nullptr ? home->findChild<VXDeviceDetailController*>() : nullptr;
}

void ShowcasePageVisit::deliverFrames(int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        pass(world_, kFrameMs);
        (void)world_.capture()->deliverFrames(); // how many previews took one is told by their pictures
    }
}

} // namespace showcase
