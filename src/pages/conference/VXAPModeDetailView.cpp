#include "pages/conference/VXAPModeDetailView.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kTipGap = 8;
constexpr int kTipsTop = 24;
constexpr int kTipsBottom = 24;
constexpr qreal kCornerRadius = 4;

QLabel* tipLabel(const char* key, std::uint32_t colour, QWidget* parent)
{
    auto* label = new QLabel(VXLocalized(key), parent);
    label->setFont(VXFont::boldSystemFont(12));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(colour));
    label->setPalette(palette);
    return label;
}

} // namespace

VXAPModeDetailView::VXAPModeDetailView(QWidget* parent) : QWidget(parent) {}

VXAPModeDetailView::~VXAPModeDetailView() = default;

VXAPModeDetailView* VXAPModeDetailView::initView()
{
    if (notDetectedTip_ != nullptr) return this;
    notDetectedTip_ = tipLabel("NotDetectedTip", 0xBDBDBD, this);
    usbConnectTip_ = tipLabel("USBConnectTip", 0xE93E3E, this);
    mask_ = new QWidget(this);
    mask_->setAutoFillBackground(true);
    QPalette palette = mask_->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0xFFFFFF, 0.4f));
    mask_->setPalette(palette);
    mask_->raise();
    layoutContent();
    return this;
}

void VXAPModeDetailView::layoutWithSuperView(QWidget* superView, QWidget* topView)
{
    if (superView != nullptr && parentWidget() != superView) setParent(superView);
    superView_ = superView;
    topView_ = topView;
    placeBelowTopView();
    show();
}

void VXAPModeDetailView::placeBelowTopView()
{
    if (superView_ == nullptr) return;
    const int top = topView_ != nullptr ? topView_->geometry().bottom() + 1 + kGapBelowTop : 20;
    const int width = std::max(0, superView_->width() - 2 * kInset);
    // The tips wrap at the panel's width, which decides its height.
    resize(width, height());
    setGeometry(kInset, top, width, preferredHeight());
}

void VXAPModeDetailView::controlMaskView(bool shown)
{
    if (mask_ == nullptr) return;
    mask_->setVisible(shown);
    mask_->raise();
}

bool VXAPModeDetailView::isMaskShown() const
{
    return mask_ != nullptr && !mask_->isHidden();
}

int VXAPModeDetailView::preferredHeight() const
{
    if (notDetectedTip_ == nullptr) return kTipsTop + kTipsBottom;
    const int width = std::max(1, this->width() - 2 * kInset);
    return kTipsTop + notDetectedTip_->heightForWidth(width) + kTipGap + usbConnectTip_->heightForWidth(width) +
           kTipsBottom;
}

void VXAPModeDetailView::layoutContent()
{
    if (notDetectedTip_ == nullptr) return;
    const int width = std::max(1, this->width() - 2 * kInset);
    const int first = notDetectedTip_->heightForWidth(width);
    const int second = usbConnectTip_->heightForWidth(width);
    notDetectedTip_->setGeometry(kInset, kTipsTop, width, first);
    usbConnectTip_->setGeometry(kInset, kTipsTop + first + kTipGap, width, second);
    mask_->setGeometry(rect());
}

void VXAPModeDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void VXAPModeDetailView::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The panel stands out from the column by a soft shadow under its white face.
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    painter.setPen(QPen(VXColor::colorWithHex(0xF3F5F8), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.fillPath(face, Qt::white);
}
