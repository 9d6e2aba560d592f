#include "pages/conference/VXAPModeDetailView.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/conference/VXAPModeController.h"
#include "platform/core/NotificationCenter.h"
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

VXAPModeDetailView::~VXAPModeDetailView()
{
    platform::NotificationCenter::defaultCenter().removeObservers(this);
    clearAllItemView();
}

VXAPModeDetailView* VXAPModeDetailView::initView()
{
    if (notDetectedTip_ != nullptr) return this;
    platform::NotificationCenter::defaultCenter().addObserver(
        apmode::kUsbQLXRemove,
        [this](const platform::Notification& notification) {
            removeDeviceItem(notification.userInfo.value(apmode::kDeviceNameKey).toString());
        },
        this);
    notDetectedTip_ = tipLabel("NotDetectedTip", VXColor::kBodyTextGrey, this); // 0xBDBDBD read at 1.9:1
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

void VXAPModeDetailView::addDeviceItem(const QString& name, std::shared_ptr<VXHIDDevice> masterDevice)
{
    if (name.isEmpty()) return;
    auto* row = new VXAPModeDeviceItemView(std::move(masterDevice), this);
    row->updateDeviceName(name);
    row->setSubWindow([this](VXAPModeDeviceItemView* item, bool open) {
        if (subWindow_) subWindow_(item, open);
    });
    row->show();
    deviceViewList_.push_back(row);
    layoutContent();
    emit heightChanged();
}

void VXAPModeDetailView::removeDeviceItem(const QString& name)
{
    const auto found =
        std::find_if(deviceViewList_.begin(), deviceViewList_.end(),
                     [&name](const VXAPModeDeviceItemView* row) { return row->itemDeviceName() == name; });
    if (found == deviceViewList_.end()) return;
    // A camera that works through the master keeps its row when it is unplugged.
    if ((*found)->QLXStatus() == 1) return;
    VXAPModeDeviceItemView* row = *found;
    deviceViewList_.erase(found);
    delete row;
    layoutContent();
    emit heightChanged();
}

void VXAPModeDetailView::clearAllItemView()
{
    if (deviceViewList_.empty()) return;
    const std::vector<VXAPModeDeviceItemView*> rows = std::move(deviceViewList_);
    deviceViewList_.clear();
    for (VXAPModeDeviceItemView* row : rows) {
        if (row->isShowSubView()) row->closeSubView();
        delete row;
    }
    layoutContent();
    emit heightChanged();
}

int VXAPModeDetailView::preferredHeight() const
{
    if (!deviceViewList_.empty()) {
        int height = kRowGap;
        for (const VXAPModeDeviceItemView* row : deviceViewList_) height += row->preferredHeight() + kRowGap;
        return height - kRowGap + kBelowLastRow;
    }
    if (notDetectedTip_ == nullptr) return kTipsTop + kTipsBottom;
    const int width = std::max(1, this->width() - 2 * kInset);
    return kTipsTop + notDetectedTip_->heightForWidth(width) + kTipGap + usbConnectTip_->heightForWidth(width) +
           kTipsBottom;
}

void VXAPModeDetailView::layoutContent()
{
    if (notDetectedTip_ == nullptr) return;
    const bool empty = deviceViewList_.empty();
    notDetectedTip_->setVisible(empty);
    usbConnectTip_->setVisible(empty);
    int top = kRowGap;
    for (VXAPModeDeviceItemView* row : deviceViewList_) {
        row->setGeometry(0, top, width(), row->preferredHeight());
        top += row->height() + kRowGap;
    }
    if (height() != preferredHeight()) resize(width(), preferredHeight());
    mask_->setGeometry(rect());
    mask_->raise();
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
