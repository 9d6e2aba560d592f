#include "ShowcasePhotographs.h"

#include "camera/panels/preview/VXCameraView.h"
#include "devices/core/ProductTable.h"
#include "devices/core/VXUSBDevice.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/camera/CameraPageModels.h"
#include "platform/capture/CapturePreviewSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <vector>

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

// The source files of the pages (the folder and below), by file name: the log names its lines' files.
QSet<QString> pageSourceFiles(const QString& folder)
{
    QSet<QString> names;
    QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        names.insert(QFileInfo(files.next()).fileName());
    }
    return names;
}

// Warning and error lines the pages write in a photograph run that a user would also find in the
// log of the same real devices: the only lines the run lets pass. Everything else is a fault of a
// page or of the simulated world. A W320 2K model whose firmware the application never updates
// says so at the error level ("device: vid=0x328f, pid=0x007c, not support upgrade").
const QStringList kLinesARealDeviceAlsoLogs = {QStringLiteral(", not support upgrade")};

} // namespace

double ShowcasePhotographs::dominantShare(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull() || pixels.width() == 0 || pixels.height() == 0) {
        return 1.0;
    }
    // One counter for each colour at 5 bits a channel (2^15 of them): a look at a whole window
    // counts a million pixels, and a table of counters does it many times faster than a hash.
    std::vector<int> counts(1 << 15, 0);
    int most = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = line[x];
            const unsigned coarse = ((pixel >> 9) & 0x7C00u) | ((pixel >> 6) & 0x03E0u) | ((pixel >> 3) & 0x001Fu);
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

QStringList ShowcasePhotographs::pageFaults(const Product& product, const VXUSBDevice* record, VXDeviceDetailView& page,
                                            const QImage& picture, const std::function<void()>& wait)
{
    QStringList found;
    if (record != nullptr && record->deviceType() != product.presentedAs) {
        found << QStringLiteral("arrived as type %1").arg(record->deviceType());
    }
    const QString expected = VXDevicePageRegistry::shared().hasPage(product.presentedAs)
                                 ? QString::fromLatin1(devices::productRow(product.presentedAs).page)
                                 : QStringLiteral("VXDeviceDetailView");
    const QString actual = QString::fromLatin1(page.metaObject()->className());
    if (actual != expected) {
        found << QStringLiteral("shows %1, the registry names %2").arg(actual, expected);
    }
    found << faults(product, picture, page, wait);
    return found;
}

QString ShowcasePhotographs::save(const Product& product, const QImage& picture, const QString& folder,
                                  const QString& language)
{
    const QString path = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(product.fileStem(), language));
    if (!QDir().mkpath(folder) || !picture.save(path)) {
        return QStringLiteral("not saved to ") + path;
    }
    return QString();
}

QStringList ShowcasePhotographs::pageWarnings(const QString& home, const QString& pagesSourceFolder)
{
    VXLogger::resetSharedLoggerForTesting(); // writes out what is queued
    const QSet<QString> pageFiles = pageSourceFiles(pagesSourceFolder);
    QStringList found;
    static const QRegularExpression warning(QStringLiteral(R"(\[(WARN|ERROR) ?\]\s*\[([^\]:]+):\d+\])"));
    static const QRegularExpression anyLine(QStringLiteral(R"(^\[[^\]]+\] \[(DEBUG|INFO|WARN|ERROR) ?\])"));
    int logLines = 0;
    QDirIterator files(home, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            logLines += anyLine.match(text).hasMatch() ? 1 : 0;
            const QRegularExpressionMatch match = warning.match(text);
            const bool expected = std::ranges::any_of(
                kLinesARealDeviceAlsoLogs, [&text](const QString& fragment) { return text.endsWith(fragment); });
            if (match.hasMatch() && !expected && pageFiles.contains(QFileInfo(match.captured(2)).fileName())) {
                found << text;
            }
        }
    }
    if (logLines == 0) {
        found << QStringLiteral("the run's log was not found in %1").arg(home);
    }
    return found;
}

} // namespace showcase
