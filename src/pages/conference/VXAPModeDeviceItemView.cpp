#include "pages/conference/VXAPModeDeviceItemView.h"

#include "devices/conference/VXKJ1Device.h"
#include "devices/core/HidQueue.h"
#include "devices/core/ProductKinds.h"
#include "devices/core/ProductTable.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/conference/VXAPModeController.h"
#include "pages/conference/VXDeviceSubViewController.h"
#include "pages/conference/VXQLXDetailView.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int kInset = 8;
constexpr int kGap = 4;
constexpr int kPictureSize = 48;
constexpr QSize kIconSize{16, 16};
constexpr int kBottomBelowSettings = 16;
constexpr qreal kCornerRadius = 4;

// The product type whose page is the QLX camera page: the page the row's sub-window hosts.
std::uint64_t qlxType()
{
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.pageKind == devices::PageKind::VXQLXDetailView) return row.type;
    }
    return devices::kNoDeviceType;
}

QLabel* line(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(VXFont::boldSystemFont(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The one entry of a {name: value} dictionary.
std::optional<std::pair<QString, QVariant>> onlyEntry(const QVariant& dictionary)
{
    const QVariantMap map = dictionary.toMap();
    if (map.size() != 1) return std::nullopt;
    return std::make_pair(map.firstKey(), map.first());
}

} // namespace

VXAPModeDeviceItemView::VXAPModeDeviceItemView(std::shared_ptr<VXHIDDevice> masterDevice, QWidget* parent)
    : QWidget(parent), masterDevice_(std::move(masterDevice))
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Tied to the row: a row that goes stops listening with it.
    center.addObserver(
        apmode::kUpdateDeviceStatus,
        [this](const platform::Notification& notification) { updateConnectStatus(notification.userInfo); }, this);
    center.addObserver(
        apmode::kMacAddress,
        [this](const platform::Notification& notification) { receivceMacAddress(notification.userInfo); }, this);

    picture_ = new QLabel(this);
    picture_->setPixmap(VXImage::imageNamed(QStringLiteral("AP_QLX"), QSizeF(kPictureSize, kPictureSize)));
    // The status in the body grey (the light 0xBDBDBD read at 1.9:1), and "connected" in a green that
    // reads on white (5.4:1; 0x34C759 read at 2.2:1).
    connectStatusTextField_ = line(VXLocalized("notPairTip"), VXColor::colorWithHex(VXColor::kBodyTextGrey), this);
    deviceNameTextField_ = line(QStringLiteral("device name"), VXColor::colorWithHex(0x000000, 0.85f), this);
    pairingButton_ = VXButton::buttonWithTitle(
        VXLocalized("pairTip"), VXFont::systemFont(12), VXColor::colorWithHex(0x2D9DFF), Qt::transparent,
        Qt::transparent, [this](VXButton*) { startConnectAction(); }, this);
    pairingButton_->setDisableColor(VXColor::colorWithHex(0x2D9DFF, 0.5f));
    pairingButton_->setHighlightedColor(VXColor::colorWithHex(0x2D9DFF, 0.8f));
    const QPixmap disconnect = VXImage::imageNamed(QStringLiteral("deviceDisconnected"), QSizeF(kIconSize));
    disconnectedButton_ = VXButton::switchWithImage(
        disconnect, disconnect, [this](VXButton*) { deviceDisconnected(); }, this);
    disconnectedButton_->hide();
    const QPixmap setting = VXImage::imageNamed(QStringLiteral("QLX_setting"), QSizeF(kIconSize));
    settingButton_ = VXButton::switchWithImage(
        setting, setting, [this](VXButton*) { QLXDeviceSetting(); }, this);
    settingButton_->hide();
    // The QLX camera's own page in its sub-window form, set up for the row's camera at every opening.
    QLXInfoViewController_ = new VXDeviceSubViewController(qlxType(), masterDevice_, QString());
    QLXInfoViewController_->setDeviceDetailView(
        VXQLXDetailView::subViewInitWithDevice(masterDevice_, QLXInfoViewController_),
        [](VXDeviceDetailView* page, const VXUSBDevicePtr& master, const QString& mac) {
            auto* qlx = static_cast<VXQLXDetailView*>(page);
            qlx->asSubViewHideView();
            qlx->setIsMainWindows(false);
            qlx->setDevice(master);
            qlx->setMacAddr(mac);
        });
    QLXInfoViewController_->setClosed([this] { closeSubView(); });
    layoutContent();
}

VXAPModeDeviceItemView::~VXAPModeDeviceItemView()
{
    platform::NotificationCenter::defaultCenter().removeObservers(this);
    if (isShowSubView_) closeSubView();
    delete QLXInfoViewController_.data();
}

void VXAPModeDeviceItemView::updateDeviceName(const QString& name)
{
    VX_LOG_INFO("deviceName:%s ,str length:%lu", qUtf8Printable(name), static_cast<unsigned long>(name.size()));
    itemDeviceName_ = name;
    deviceNameTextField_->setText(name);
    layoutContent();
}

void VXAPModeDeviceItemView::updateConnectStatus(const QVariantMap& userInfo)
{
    const auto entry = onlyEntry(userInfo.value(apmode::kDeviceInfoKey));
    if (!entry || entry->first != itemDeviceName_) return;
    const std::int64_t status = entry->second.toLongLong();
    VX_LOG_INFO("device name:%s , receive device key:%s device status:%lld", qUtf8Printable(itemDeviceName_),
                qUtf8Printable(entry->first), static_cast<long long>(status));
    QLXStatus_ = status;
    switch (status) {
        case 0:
            VX_LOG_INFO("device disconnected!");
            connectStatusTextField_->setText(VXLocalized("notPairTip"));
            setColour(connectStatusTextField_, VXColor::colorWithHex(VXColor::kBodyTextGrey));
            setPairTitle(VXLocalized("pairTip"));
            pairingButton_->show();
            settingButton_->hide();
            disconnectedButton_->hide();
            break;
        case 1:
            VX_LOG_INFO("device connected!");
            connectStatusTextField_->setText(VXLocalized("Connected2"));
            setColour(connectStatusTextField_, VXColor::colorWithHex(0x1F7A35));
            pairingButton_->hide();
            settingButton_->show();
            disconnectedButton_->show();
            break;
        case 2:
            VX_LOG_INFO("device reconnect failed!");
            connectStatusTextField_->setText(VXLocalized("OfflineTip"));
            setColour(connectStatusTextField_, VXColor::colorWithHex(VXColor::kBodyTextGrey));
            pairingButton_->hide();
            settingButton_->hide();
            disconnectedButton_->show();
            break;
        default:
            return;
    }
    layoutContent();
}

void VXAPModeDeviceItemView::receivceMacAddress(const QVariantMap& userInfo)
{
    const auto entry = onlyEntry(userInfo.value(apmode::kMacAddrInfoKey));
    if (entry && entry->first == itemDeviceName_) itemMacAddr_ = entry->second.toString();
}

void VXAPModeDeviceItemView::startConnectAction()
{
    setPairTitle(VXLocalized("paringTip"));
    layoutContent();
    platform::NotificationCenter::defaultCenter().post(apmode::kStartConnect,
                                                       {{apmode::kDeviceNameKey, itemDeviceName_}});
}

void VXAPModeDeviceItemView::setPairTitle(const QString& title)
{
    pairingButton_->setNormalTitle(title);
    pairingButton_->setButtonTitle(title);
}

void VXAPModeDeviceItemView::deviceDisconnected()
{
    platform::NotificationCenter::defaultCenter().post(apmode::kStartDisconnect,
                                                       {{apmode::kDeviceNameKey, itemDeviceName_}});
}

void VXAPModeDeviceItemView::QLXDeviceSetting()
{
    isShowSubView_ = true;
    settingButton_->setEnabled(false);
    if (QLXInfoViewController_ != nullptr) QLXInfoViewController_->showOver(window());
    setQLXView(true);
    if (QLXInfoViewController_ != nullptr) QLXInfoViewController_->initWindowsWithMacAddr(itemMacAddr_);
    if (subWindow_) subWindow_(this, true);
}

void VXAPModeDeviceItemView::closeSubView()
{
    VX_LOG_INFO("APItem close subView!");
    isShowSubView_ = false;
    settingButton_->setEnabled(true);
    platform::NotificationCenter::defaultCenter().post(apmode::kSetPLF);
    setQLXView(false);
    if (QLXInfoViewController_ != nullptr) VXDeviceSubViewController::removeAll(QLXInfoViewController_->parentWidget());
    if (subWindow_) subWindow_(this, false);
}

void VXAPModeDeviceItemView::setQLXView(bool on)
{
    if (masterDevice_ == nullptr || itemMacAddr_.isEmpty()) {
        VX_LOG_INFO("device is null or macAddress is null!");
        return;
    }
    if (masterSession_ == nullptr) {
        masterSession_ = std::make_unique<devices::FamilySession<conference::Setting>>(
            masterDevice_, devices::hidQueue(), platform::Clock::shared());
    }
    masterSession_->send([on, address = itemMacAddr_](VXHIDDevice& device) {
        auto* master = dynamic_cast<VXKJ1Device*>(&device);
        return master != nullptr ? master->writeToSetQLXView(on, address) : -1;
    });
}

int VXAPModeDeviceItemView::preferredHeight() const
{
    const int statusBottom = kInset + kGap + connectStatusTextField_->sizeHint().height();
    const int nameCentre = statusBottom + kGap + deviceNameTextField_->sizeHint().height() / 2;
    const int settingsBottom = nameCentre + kIconSize.height() / 2;
    return std::max(settingsBottom + kBottomBelowSettings, kInset + kPictureSize + kInset);
}

void VXAPModeDeviceItemView::layoutContent()
{
    const int right = width() - kInset - kGap;
    const int textLeft = kInset + 2 + kPictureSize + kGap;
    picture_->setGeometry(kInset + 2, (preferredHeight() - kPictureSize) / 2, kPictureSize, kPictureSize);
    const QSize pairSize = pairingButton_->sizeHint();
    pairingButton_->setGeometry(right - pairSize.width(), kInset + kGap, pairSize.width(), pairSize.height());
    disconnectedButton_->setGeometry(right - kIconSize.width(), kInset + kGap, kIconSize.width(), kIconSize.height());
    // The status line ends before the control that shows at its right: the pairing button, or the
    // disconnected mark in its place.
    const bool pairing = !(pairingButton_->isHidden() && pairingButton_->testAttribute(Qt::WA_WState_ExplicitShowHide));
    const int controlWidth = pairing ? pairSize.width() : kIconSize.width();
    const int textRoom = std::max(0, right - controlWidth - kGap - textLeft);
    connectStatusTextField_->setGeometry(textLeft, kInset + kGap, textRoom,
                                         connectStatusTextField_->sizeHint().height());
    const int nameTop = connectStatusTextField_->geometry().bottom() + 1 + kGap;
    const int nameHeight = deviceNameTextField_->sizeHint().height();
    deviceNameTextField_->setGeometry(textLeft, nameTop, std::max(0, right - kIconSize.width() - kGap - textLeft),
                                      nameHeight);
    settingButton_->setGeometry(right - kIconSize.width(), nameTop + nameHeight / 2 - kIconSize.height() / 2,
                                kIconSize.width(), kIconSize.height());
}

void VXAPModeDeviceItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void VXAPModeDeviceItemView::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VXColor::colorWithHex(0xF3F5F8), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kCornerRadius, kCornerRadius);
    painter.fillPath(face, Qt::white);
}
