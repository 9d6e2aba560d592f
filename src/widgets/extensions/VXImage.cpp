#include "widgets/extensions/VXImage.h"

#include "foundation/files/FileTools.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {
qreal renderRatio()
{
    return qApp ? std::max<qreal>(1.0, qApp->devicePixelRatio()) : 1.0;
}

// One resolved image file: a vector image is parsed once however often it is measured and drawn.
class ImageSource {
public:
    explicit ImageSource(const QString& path) : path_(path)
    {
        if (path_.endsWith(QLatin1String(".svg"))) {
            renderer_ = std::make_unique<QSvgRenderer>(path_);
        }
    }

    QSizeF size() const
    {
        if (path_.isEmpty()) {
            return {};
        }
        if (renderer_) {
            return renderer_->isValid() ? QSizeF(renderer_->defaultSize()) : QSizeF();
        }
        QImageReader reader(path_);
        return QSizeF(reader.size());
    }

    QPixmap draw(QSizeF size) const
    {
        const QImage image = render(size, renderRatio());
        return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    }

    // Any thread.
    QImage render(QSizeF size, qreal ratio) const
    {
        if (path_.isEmpty() || size.width() <= 0 || size.height() <= 0) {
            return {};
        }
        const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                           std::max(1, static_cast<int>(std::ceil(size.height() * ratio))));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (renderer_) {
            if (!renderer_->isValid()) {
                return {};
            }
            QPainter painter(&image);
            renderer_->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        } else {
            QImage source(path_);
            if (source.isNull()) {
                return {};
            }
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), source);
        }
        image.setDevicePixelRatio(ratio);
        return image;
    }

private:
    QString path_;
    std::unique_ptr<QSvgRenderer> renderer_;
};
// Images drawn ahead on a worker thread, each waiting for its one taker. The key holds the path,
// the size asked for (empty: the image's own) and the pixel ratio.
std::mutex aheadMutex;
std::map<QString, std::future<QImage>>& drawnAhead()
{
    static std::map<QString, std::future<QImage>> images;
    return images;
}

// Runs on the worker before each drawing (tests hold a worker with it).
std::function<void()>& drawAheadHook()
{
    static std::function<void()> hook;
    return hook;
}

// Drawings that were not done when their taker came (it drew the image itself): their workers end
// before the application object goes, and their results are dropped.
std::vector<std::future<QImage>>& givenUp()
{
    static std::vector<std::future<QImage>> drawings = [] {
        if (QCoreApplication::instance() != nullptr) {
            qAddPostRoutine([] {
                std::vector<std::future<QImage>> ending;
                {
                    std::lock_guard lock(aheadMutex);
                    ending.swap(givenUp());
                }
                ending.clear(); // each waits for its worker
            });
        }
        return std::vector<std::future<QImage>>();
    }();
    return drawings;
}

QString aheadKey(const QString& path, QSizeF size, qreal ratio)
{
    return QStringLiteral("%1|%2x%3@%4").arg(path).arg(size.width()).arg(size.height()).arg(ratio);
}

// The image drawn ahead for this path and size, or a null pixmap when none was asked for.
QPixmap takeDrawnAhead(const QString& path, QSizeF size)
{
    std::future<QImage> drawn;
    {
        std::lock_guard lock(aheadMutex);
        auto& images = drawnAhead();
        const auto found = images.find(aheadKey(path, size, renderRatio()));
        if (found == images.end()) {
            return {};
        }
        drawn = std::move(found->second);
        images.erase(found);
        // The window's thread never waits for another: a picture that is not ready yet is drawn
        // here, as if none had been drawn ahead (on a loaded machine the worker may not have had
        // its turn).
        if (drawn.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            givenUp().push_back(std::move(drawn));
            return {};
        }
    }
    // The image is this taker's alone, so the pixmap takes its pixels over instead of copying them
    // (the largest picture of the first window).
    QImage image = drawn.get();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
}

// A kept picture: "KVPX", then its width, height and pixel ratio (in thousandths) as little-endian
// 32-bit numbers, then its premultiplied ARGB pixels, row after row without padding.
constexpr char kKeptMagic[4] = {'K', 'V', 'P', 'X'};
constexpr qsizetype kKeptHeaderSize = 16;

QString keptPath(const QString& path, qreal ratio)
{
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(resource.readAll());
    hash.addData(QByteArray::number(ratio, 'f', 3));
    const QString name = QFileInfo(path).completeBaseName() + QLatin1Char('-') +
                         QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".pixels");
    return FileTools::cachePath() + QStringLiteral("/pictures/") + name;
}

std::uint32_t readNumber(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    }
    return value;
}

void appendNumber(QByteArray& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The kept picture at `file`, or a null image when there is none or it is not what it should be.
QImage readKept(const QString& file, QSize pixels, qreal ratio)
{
    QFile kept(file);
    if (pixels.isEmpty() || !kept.open(QIODevice::ReadOnly)) {
        return {};
    }
    const qsizetype length = static_cast<qsizetype>(pixels.width()) * pixels.height() * 4;
    char header[kKeptHeaderSize];
    if (kept.size() != kKeptHeaderSize + length || kept.read(header, kKeptHeaderSize) != kKeptHeaderSize ||
        std::memcmp(header, kKeptMagic, 4) != 0 ||
        readNumber(header + 4) != static_cast<std::uint32_t>(pixels.width()) ||
        readNumber(header + 8) != static_cast<std::uint32_t>(pixels.height()) ||
        readNumber(header + 12) != static_cast<std::uint32_t>(std::lround(ratio * 1000))) {
        return {};
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != pixels.width() * 4 ||
        kept.read(reinterpret_cast<char*>(image.bits()), length) != length) {
        return {};
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

void writeKept(const QString& file, const QImage& drawn, qreal ratio)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || !QDir().mkpath(QFileInfo(file).path())) {
        return;
    }
    QByteArray bytes(kKeptMagic, 4);
    appendNumber(bytes, static_cast<std::uint32_t>(image.width()));
    appendNumber(bytes, static_cast<std::uint32_t>(image.height()));
    appendNumber(bytes, static_cast<std::uint32_t>(std::lround(ratio * 1000)));
    bytes.reserve(kKeptHeaderSize + static_cast<qsizetype>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<qsizetype>(image.width()) * 4);
    }
    // A failure leaves the picture to be drawn at the next start; the file tools log it.
    (void)FileTools::writeFileAtomically(file, bytes);
}

// The picture's size in pixels at `ratio`, as ImageSource::render() draws it.
QSize pixelSize(QSizeF size, qreal ratio)
{
    return QSize(std::max(1, static_cast<int>(std::ceil(size.width() * ratio))),
                 std::max(1, static_cast<int>(std::ceil(size.height() * ratio))));
}

} // namespace

QPixmap VXImage::keptImageNamed(const QString& name)
{
    const QString path = pathForName(name);
    if (path.isEmpty()) {
        return {};
    }
    const qreal ratio = renderRatio();
    const QString file = keptPath(path, ratio);
    const ImageSource source(path);
    if (!file.isEmpty()) {
        QImage kept = readKept(file, pixelSize(source.size(), ratio), ratio);
        if (!kept.isNull()) {
            return QPixmap::fromImage(std::move(kept));
        }
    }
    QPixmap drawn = takeDrawnAhead(path, QSizeF());
    if (drawn.isNull()) {
        drawn = source.draw(source.size());
    }
    if (!drawn.isNull() && !file.isEmpty()) {
        writeKept(file, drawn.toImage(), ratio);
    }
    return drawn;
}

bool VXImage::isKept(const QString& name)
{
    const QString path = pathForName(name);
    const qreal ratio = renderRatio();
    const QString file = keptPath(path, ratio);
    const QSize pixels = pixelSize(ImageSource(path).size(), ratio);
    return !file.isEmpty() &&
           QFileInfo(file).size() == kKeptHeaderSize + static_cast<qsizetype>(pixels.width()) * pixels.height() * 4;
}

void VXImage::drawAhead(const QString& name, QSizeF size)
{
    const QString path = pathForName(name);
    if (path.isEmpty()) {
        return;
    }
    const qreal ratio = renderRatio();
    std::function<void()> hook;
    {
        std::lock_guard lock(aheadMutex);
        hook = drawAheadHook();
    }
    std::future<QImage> drawn = std::async(std::launch::async, [path, size, ratio, hook] {
        if (hook) {
            hook();
        }
        const ImageSource source(path);
        return source.render(size.isEmpty() ? source.size() : size, ratio);
    });
    std::lock_guard lock(aheadMutex);
    drawnAhead()[aheadKey(path, size, ratio)] = std::move(drawn);
}

void VXImage::setDrawAheadHookForTesting(std::function<void()> hook)
{
    std::lock_guard lock(aheadMutex);
    drawAheadHook() = std::move(hook);
}

QString VXImage::pathForName(const QString& name)
{
    if (name.isEmpty()) {
        return {};
    }
    if (name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1Char('/'))) {
        return QFile::exists(name) ? name : QString();
    }
    for (const char* suffix : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(suffix);
        if (QFile::exists(path)) {
            return path;
        }
    }
    return {};
}

QSizeF VXImage::imageSize(const QString& name)
{
    return ImageSource(pathForName(name)).size();
}

QPixmap VXImage::imageNamed(const QString& name)
{
    const QString path = pathForName(name);
    if (QPixmap drawn = takeDrawnAhead(path, QSizeF()); !drawn.isNull()) {
        return drawn;
    }
    const ImageSource source(path);
    return source.draw(source.size());
}

QPixmap VXImage::imageNamed(const QString& name, QSizeF size)
{
    const QString path = pathForName(name);
    if (QPixmap drawn = takeDrawnAhead(path, size); !drawn.isNull()) {
        return drawn;
    }
    return ImageSource(path).draw(size);
}

QSizeF VXImage::autoSize(QSizeF imageSize, QSizeF box)
{
    if (imageSize.isEmpty() || box.isEmpty()) {
        return {};
    }
    const qreal ratio = std::max(imageSize.width() / box.width(), imageSize.height() / box.height());
    return {imageSize.width() / ratio, imageSize.height() / ratio};
}

QSizeF VXImage::sizeForHeight(QSizeF imageSize, qreal height)
{
    if (imageSize.isEmpty()) {
        return {};
    }
    return {imageSize.width() * height / imageSize.height(), height};
}

QSizeF VXImage::sizeForWidth(QSizeF imageSize, qreal width)
{
    if (imageSize.isEmpty()) {
        return {};
    }
    return {width, imageSize.height() * width / imageSize.width()};
}

QPixmap VXImage::imageNamedAutoSize(const QString& name, QSizeF box)
{
    const ImageSource source(pathForName(name));
    return source.draw(autoSize(source.size(), box));
}

QPixmap VXImage::imageNamedHeight(const QString& name, qreal height)
{
    const ImageSource source(pathForName(name));
    return source.draw(sizeForHeight(source.size(), height));
}

QPixmap VXImage::imageNamedWidth(const QString& name, qreal width)
{
    const ImageSource source(pathForName(name));
    return source.draw(sizeForWidth(source.size(), width));
}

QSizeF VXImage::logicalSize(const QPixmap& pixmap)
{
    if (pixmap.isNull()) {
        return {};
    }
    return pixmap.deviceIndependentSize();
}
