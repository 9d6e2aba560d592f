#include "ShowcasePhotographs.h"

#include "camera/panels/preview/VXCameraView.h"
#include "pages/webcam/CameraPageModels.h"
#include "platform/capture/CapturePreviewSource.h"

#include <QHash>
#include <QWidget>

#include <algorithm>

namespace showcase {

namespace {

// The visible previews of the page, largest first.
std::vector<VXCameraView*> previewsOf(QWidget& page)
{
    std::vector<VXCameraView*> previews;
    for (VXCameraView* view : page.findChildren<VXCameraView*>()) {
        if (view->isVisibleTo(&page) && view->width() > 0 && view->height() > 0) {
            previews.push_back(view);
        }
    }
    std::sort(previews.begin(), previews.end(), [](const VXCameraView* a, const VXCameraView* b) {
        return a->width() * a->height() > b->width() * b->height();
    });
    return previews;
}

QString percent(double share)
{
    return QString::number(share * 100, 'f', 1) + QLatin1Char('%');
}

// Whether the product's page shows the camera's picture: every camera page does, but for the one
// that shows only the firmware strip of its camera.
bool pageShowsPicture(const Product& product)
{
    return product.camera && product.simulator != SimulatorKind::BootCamera &&
           !pages::cameraPageModel(product.presentedAs).stripOnly;
}

} // namespace

double ShowcasePhotographs::dominantShare(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull() || pixels.width() == 0 || pixels.height() == 0) {
        return 1.0;
    }
    QHash<QRgb, int> counts;
    int most = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb coarse = line[x] & 0xF8F8F8u;
            most = std::max(most, ++counts[coarse]);
        }
    }
    return static_cast<double>(most) / (static_cast<double>(pixels.width()) * pixels.height());
}

bool ShowcasePhotographs::pictureShown(const Product& product, QWidget& pageWidget)
{
    if (!pageShowsPicture(product)) {
        return true;
    }
    for (VXCameraView* view : previewsOf(pageWidget)) {
        const VXCaptureVideoPreviewLayer* layer = view->captureVideoPreviewLayer();
        if (layer != nullptr && layer->session() != nullptr && layer->session()->isRunning() &&
            !layer->session()->previewSource().lastFrame().isNull()) {
            return true;
        }
    }
    return false;
}

QStringList ShowcasePhotographs::faults(const Product& product, const QImage& page, QWidget& pageWidget,
                                        const std::function<void()>& wait)
{
    QStringList found;
    const double pageShare = dominantShare(page);
    if (pageShare >= kPageColourLimit) {
        found << QStringLiteral("the page is of one colour (%1 of it)").arg(percent(pageShare));
    }
    if (!pageShowsPicture(product)) {
        return found;
    }
    const std::vector<VXCameraView*> previews = previewsOf(pageWidget);
    if (previews.empty()) {
        found << QStringLiteral("the camera page shows no preview");
        return found;
    }
    VXCameraView* preview = previews.front();
    const QImage first = preview->grab().toImage();
    const double share = dominantShare(first);
    if (share >= kPreviewColourLimit) {
        found << QStringLiteral("the preview is empty: one colour covers %1 of it").arg(percent(share));
        return found;
    }
    wait();
    const QImage second = preview->grab().toImage();
    if (second.convertToFormat(QImage::Format_RGB32) == first.convertToFormat(QImage::Format_RGB32)) {
        found << QStringLiteral("the preview's picture does not move");
    }
    return found;
}

} // namespace showcase
