#include "pages/VXNoDeviceController.h"

#include "cloud/http/VXNetworkManager.h"
#include "cloud/image/ImageDiskCache.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXInsertDeviceAnimation.h"
#include "pages/banner/VXBannerFile.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/ServiceSettings.h"
#include "widgets/account/VXScrollImageView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>

namespace {

QLabel* makeHintLabel(QWidget* parent, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(VXLocalized("InsertDevice2"));
    label->setFont(VXFont::systemFont(16));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The hint's natural size: one line when it fits `maxWidth`, else wrapped to that width.
QSize hintSize(const QLabel* label, int maxWidth)
{
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text()) + 4;
    const int width = std::max(1, std::min(textWidth, maxWidth));
    return {width, label->heightForWidth(width)};
}

} // namespace

VXNoDeviceController::VXNoDeviceController(QWidget* parent) : VXBaseViewController(parent)
{
    resize(1138, 720);
    QPointer<VXNoDeviceController> self(this);
    // The banner pictures come through the image cache, which blocks: the carousel calls it off the
    // main thread.
    scrollImagesView_ = VXScrollImageView::viewWithBlock(
        [self](int pageIndex) {
            if (self) {
                self->bannerClicked(pageIndex);
            }
        },
        [](const QString& url) { return ImageDiskCache::sharedCache().imageForURLString(url); }, this);
    const QPixmap bundlePicture = VXImage::keptImageNamed(QLatin1String(kBundlePicture));
    if (!bundlePicture.isNull()) {
        scrollImagesView_->setImageArray({bundlePicture.toImage()});
    }
    contentArea_ = new QWidget(this);
    insertPicture_ = new VXInsertDeviceAnimation(contentArea_);
    hint_ = makeHintLabel(contentArea_, QColor(0, 0, 0, static_cast<int>(0.65 * 255)));
    layoutPage();
    findVXBanner();
}

VXNoDeviceController::~VXNoDeviceController() = default;

void VXNoDeviceController::drawPicturesAhead()
{
    // Kept from an earlier start, it is read when the page is built; only a first start draws it.
    if (!VXImage::isKept(QLatin1String(kBundlePicture))) {
        VXImage::drawAhead(QLatin1String(kBundlePicture));
    }
}

void VXNoDeviceController::findVXBanner()
{
    VXBannerFile::fetch(
        VXBannerFile::kPath, this, [this](const QByteArray& body) { applyBanner(body); },
        [this] { emit bannerRequestFinished(false); });
}

void VXNoDeviceController::applyBanner(const QByteArray& body)
{
    const QString homePage = platform::ServiceSettings::instance().value(kHomePageUrlSetting).value_or(QString());
    const std::optional<VXBannerFile> banner = VXBannerFile::parse(body, homePage);
    if (!banner) {
        VX_LOG_INFO("banner file ignored: not a usable banner file (%lld bytes)", static_cast<long long>(body.size()));
        emit bannerRequestFinished(false);
        return;
    }
    scrollImagesView_->setImgUrlArray(banner->pictures);
    scrollImagesView_->setAutoScroll(true);
    imgClickedUrl_ = banner->clickTargets;
    emit bannerRequestFinished(true);
}

void VXNoDeviceController::bannerClicked(int pageIndex)
{
    if (!imgClickedUrl_) {
        return;
    }
    const QList<int> sources = scrollImagesView_->imageSourceIndexes();
    if (pageIndex < 0 || pageIndex >= sources.size()) {
        return;
    }
    const int entry = sources.at(pageIndex);
    if (entry < 0 || entry >= imgClickedUrl_->size() || imgClickedUrl_->at(entry).isEmpty()) {
        return;
    }
    (void)platform::UrlOpener::openURL(imgClickedUrl_->at(entry)); // refusals are logged there
}

void VXNoDeviceController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    scrollImagesView_->setSuspendState(false);
}

void VXNoDeviceController::hideEvent(QHideEvent* event)
{
    VXBaseViewController::hideEvent(event);
    scrollImagesView_->setSuspendState(true);
}

void VXNoDeviceController::layoutPage()
{
    const int bannerHeight = static_cast<int>(0.36 * width());
    scrollImagesView_->setGeometry(0, 0, width(), bannerHeight);
    contentArea_->setGeometry(0, bannerHeight, width(), std::max(0, height() - bannerHeight));
    // Below the design width the picture keeps its height and is drawn smaller within its box
    // (it scales proportionally); below the design height the picture rises from the middle so
    // that the hint under it stays in the page.
    const QSize size = hintSize(hint_, std::max(1, contentArea_->width() - 40));
    const int pictureWidth = std::min(800, contentArea_->width());
    const int pictureLeft = (contentArea_->width() - pictureWidth) / 2;
    const int pictureTop =
        std::max(0, std::min((contentArea_->height() - 140) / 2, contentArea_->height() - 140 - 20 - size.height()));
    insertPicture_->setGeometry(pictureLeft, pictureTop, pictureWidth, 140);
    hint_->setGeometry((contentArea_->width() - size.width()) / 2, pictureTop + 140 + 20, size.width(), size.height());
}

void VXNoDeviceController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutPage();
}

VXNoDeviceView::VXNoDeviceView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setup();
}

void VXNoDeviceView::setup()
{
    holder_ = new QWidget(this);
    auto picture = [this](const char* name, QSize size) {
        auto* label = new QLabel(holder_);
        label->setPixmap(VXImage::imageNamed(QString::fromLatin1(name), QSizeF(size)));
        label->resize(size);
        return label;
    };
    cable_ = picture("data_line", QSize(164, 12));
    device_ = picture("general_device", QSize(122, 122));
    computer_ = picture("pc", QSize(260, 150));
    // The no-device page's hint, black at 65 % (0x848A8E read at 3.5:1 on white).
    hint_ = makeHintLabel(this, QColor(0, 0, 0, static_cast<int>(0.65 * 255)));
}

void VXNoDeviceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The holder is 800 × 360, 50 below the top and centred; its pictures are placed against the
    // view's centre, which the holder's own coordinates express here.
    // Below its design size (the window at its smallest) the holder narrows to the view and rises
    // so that it stays whole; the pictures keep their places about the view's centre.
    const int holderWidth = std::min(800, width());
    holder_->setGeometry((width() - holderWidth) / 2, std::max(0, std::min(50, height() - 360)), holderWidth, 360);
    const QPoint centre = holder_->mapFromParent(QPoint(width() / 2, height() / 2));
    cable_->move(centre.x() - 60 - 82, centre.y() - 6);
    device_->move(cable_->x() - 28 - 122, centre.y() - 61);
    computer_->move(cable_->x() + 164 + 8, centre.y() - 75);
    const QSize size = hintSize(hint_, std::max(1, width() - 40));
    const QPoint cableTop = holder_->mapToParent(cable_->pos());
    hint_->setGeometry(width() / 2 - 20 - size.width() / 2, cableTop.y() + 116, size.width(), size.height());
}
