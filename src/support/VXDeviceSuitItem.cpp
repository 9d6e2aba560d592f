/*
 * A catalogue cell that stacks a picture above a wrapped name, and the white grid that creates
 * such cells. setDevice() and setImageURL() both cancel the running load and return to the
 * placeholder before anything new is shown, so a cell has at most one live ticket. The loader's
 * callback gives the ticket up and swaps in the picture if there is one. layoutParts() runs again
 * when the name or the size changes, because the title's height depends on both.
 */
#include "support/VXDeviceSuitItem.h"

#include "support/VXSectionGrid.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"
#include "widgets/extensions/VXColor.h"

#include <QFontMetrics>

#include <algorithm>

namespace {
// The name's font parameter: the account kit draws it at twice this, 14 points.
constexpr qreal kTitleFont = 7;
} // namespace

VXDeviceSuitItem::VXDeviceSuitItem(ImageLoader* images, QWidget* parent)
    : QWidget(parent), images_(images != nullptr ? images : &ImageLoader::shared())
{
    setObjectName(QLatin1String(kIdentifier));
    resize(kWidth, kHeight);
    imgV_ = new VXImageView(placeholderImage(), this);
    imgV_->setObjectName(QStringLiteral("imgV"));
    titleL_ = VXTesselTextField::labelWithText(QString(), kTitleFont, VXColor::colorWithHex(kTitleColor), this);
    titleL_->setObjectName(QStringLiteral("titleL"));
    titleL_->setAlignment(Qt::AlignHCenter);
    // A long model name wraps onto a second line instead of being cut at the cell's edge.
    titleL_->textField()->setUsesSingleLineMode(false);
    // The grid selects the cell on a click; the label must not take it for text selection.
    titleL_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : titleL_->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A hidden widget gets its resize event only when it is first shown, so the parts are placed
    // here to have their geometry before that.
    layoutParts();
}

VXDeviceSuitItem::~VXDeviceSuitItem()
{
    // The load's callback captures this cell, so a load still running is cancelled before the cell
    // goes away.
    cancelImageLoad();
}

VXSectionGrid* VXDeviceSuitItem::makeGrid(ImageLoader* images, QWidget* parent)
{
    auto* grid = new VXSectionGrid(
        VXSectionGrid::Metrics{QSize(kWidth, kHeight), kLineSpacing, kInteritemSpacing, kHeaderHeight},
        [images](QWidget* owner) { return new VXDeviceSuitItem(images, owner); },
        [](QWidget* owner) {
            auto* header = new QWidget(owner);
            header->setObjectName(QStringLiteral("header"));
            return header;
        },
        parent);
    grid->setObjectName(QStringLiteral("collectionView"));
    // Both Window and Base are white, so the grid, its viewport and its content widget fill with
    // white whichever of the two roles they paint.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    grid->setPalette(palette);
    grid->setAutoFillBackground(true);
    grid->viewport()->setAutoFillBackground(true);
    grid->widget()->setAutoFillBackground(true);
    grid->widget()->setPalette(palette);
    return grid;
}

const QPixmap& VXDeviceSuitItem::placeholderImage()
{
    // Built on the first call, not at program start, because a QPixmap needs the application
    // object to exist.
    static const QPixmap placeholder = [] {
        QPixmap image(kImageWidth, kImageHeight);
        image.fill(VXColor::colorWithHex(kPlaceholderColor));
        return image;
    }();
    return placeholder;
}

void VXDeviceSuitItem::cancelImageLoad()
{
    if (ticket_ != ImageLoader::kNoTicket) {
        images_->cancel(ticket_);
        ticket_ = ImageLoader::kNoTicket;
    }
}

bool VXDeviceSuitItem::isLoadingImage() const
{
    return ticket_ != ImageLoader::kNoTicket && images_->isPending(ticket_);
}

void VXDeviceSuitItem::setDevice(const QString& name)
{
    device_ = name;
    imageURL_.clear();
    // Must come before the new name is shown: a late reply for the former product would otherwise
    // replace the placeholder.
    cancelImageLoad();
    imgV_->setImage(placeholderImage());
    titleL_->setStringValue(name);
    layoutParts();
}

void VXDeviceSuitItem::setImageURL(const QString& address)
{
    imageURL_ = address;
    cancelImageLoad();
    imgV_->setImage(placeholderImage());
    // On a refused address imageURL() still returns it, but no ticket is held and the placeholder
    // stays.
    if (!ImageLoader::isLoadableAddress(address)) {
        return;
    }
    ticket_ = images_->load(address, this, [this](const QImage& image) {
        // Given up even when the image is null, so a failed load no longer counts as running and
        // is not cancelled later.
        ticket_ = ImageLoader::kNoTicket;
        if (!image.isNull()) {
            imgV_->setImage(QPixmap::fromImage(image));
        }
    });
}

void VXDeviceSuitItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXDeviceSuitItem::layoutParts()
{
    imgV_->setGeometry((width() - kImageWidth) / 2, 0, kImageWidth, kImageHeight);
    const QFontMetrics metrics(titleL_->textField()->font());
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width(), height()), Qt::AlignHCenter | Qt::TextWordWrap,
                                               titleL_->stringValue());
    // At 112 × 96 the title gets at most 96 − 50 = 46. A text 17 high gets 19; an empty name still
    // gets one line's height.
    const int titleHeight = std::min(height() - kImageHeight, std::max(metrics.height(), wrapped.height()) + 2);
    titleL_->setGeometry(0, kImageHeight, width(), titleHeight);
}
