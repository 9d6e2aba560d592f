/*
 * Builds the common frame of a device page, keeps it laid out and runs the page's session with its
 * device. Initialization stores the type, builds the frame and then lets the page add its
 * controls; the device comes afterwards and opens the session. Every geometry change goes through
 * layoutFrame(), which reads the column's in-or-out flag and the heights it tracks. A page holds
 * at most one session, which a new device replaces.
 */
#include "pages/VXDeviceDetailView.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/PageServices.h"
#include "pages/ProductPicture.h"

#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXHIDDevice.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXColumnScrollBar.h"

#include <QResizeEvent>

namespace {

// Without autoFillBackground a plain child widget would leave its background unpainted and the
// palette colour would not show.
void paintWhite(QWidget* widget, const QColor& color = Qt::white)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// The hairline down the column's left edge: as tall as the column whenever the column changes its
// height, which the pages do after the frame is laid out (a panel that grows or gives up a row).
class ColumnEdge : public QWidget {
public:
    explicit ColumnEdge(QWidget* column) : QWidget(column)
    {
        paintWhite(this, VXColor::colorWithHex(0xF4F4F4));
        // A child gets no resize event when its parent changes size, so the column's own events
        // are watched.
        column->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends the resize event after the geometry has changed, so follow() already reads the
        // new height.
        if (watched == parent() && event->type() == QEvent::Resize) {
            follow();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void follow() { setGeometry(0, 0, 1, parentWidget()->height()); }
};

} // namespace

VXDeviceDetailView::VXDeviceDetailView(QWidget* parent) : QWidget(parent) {}

VXDeviceDetailView::~VXDeviceDetailView()
{
    // Before anything of the page goes: no handler may run on a half-destroyed page.
    closeSession();
    VX_LOG_DEBUG("%s release", metaObject()->className());
}

void VXDeviceDetailView::initWithController(QWidget* controller, std::uint64_t deviceType)
{
    superVC_ = controller;
    // The type must be set before config(), which picks the large picture by it; loadViews() comes
    // last because it fills the panels config() creates.
    setDeviceType(deviceType);
    config();
    loadViews();
}

void VXDeviceDetailView::initWithController(QWidget* controller, std::uint64_t deviceType, bool deviceSpeed)
{
    // Stored before the rest so that loadViews() can already read deviceProtocol().
    setDeviceProtocol(deviceSpeed);
    initWithController(controller, deviceType);
}

void VXDeviceDetailView::config()
{
    resize(1138, 720);
    paintWhite(this);
    isHiddenSetting_ = false;

    scrollView_ = new QScrollArea(this);
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // layoutFrame() sets the column's size; a resizable widget would be sized by the scroll area
    // instead.
    scrollView_->setWidgetResizable(false);
    VXColumnScrollBar::applyOver(scrollView_->verticalScrollBar());
    paintWhite(scrollView_->viewport());

    // Created without a parent because setWidget() below takes ownership of it.
    settingView_ = new QWidget();
    settingView_->setObjectName(QStringLiteral("settingView"));
    paintWhite(settingView_);
    // Starting at the tracked height keeps the first layoutFrame() from taking this size for one
    // the page chose.
    settingView_->resize(kSettingWidth, frameSettingHeight_);
    scrollView_->setWidget(settingView_);

    separator_ = new ColumnEdge(settingView_);

    representView_ = new QWidget(this);
    representView_->setObjectName(QStringLiteral("representView"));
    paintWhite(representView_);

    stretchButton_ = VXButton::switchWithImage(
        VXImage::imageNamed(QStringLiteral("stretch"), QSizeF(16, 46)),
        VXImage::imageNamed(QStringLiteral("Stretchback"), QSizeF(16, 46)),
        [this](VXButton* sender) { stretch(sender); }, this);
    stretchButton_->setAccessibleName(VXLocalized("SettingsPanel"));

    iconImgView_ = new QLabel(representView_);
    iconImgView_->setAlignment(Qt::AlignCenter);
    const QString bigImage = pages::productPictureName(deviceType_);
    if (!bigImage.isEmpty()) {
        const QPixmap picture = VXImage::imageNamedAutoSize(bigImage, QSizeF(kPictureSize, kPictureSize));
        iconImgView_->setPixmap(picture);
    }
    layoutFrame();
}

void VXDeviceDetailView::layoutFrame()
{
    // A resize can arrive before config() has built the frame; there is nothing to place yet.
    if (scrollView_ == nullptr) {
        return;
    }
    const int pageWidth = width();
    const int pageHeight = height();
    const int columnLeft = pageWidth - kSettingWidth + (isHiddenSetting_ ? kSettingWidth : 0);
    scrollView_->setGeometry(columnLeft, 0, kSettingWidth, pageHeight);
    // The page's content decides the column's height: the height a page gave the column itself,
    // else how far its controls reach; at least the page's height, and no more when the content
    // fits (no scroll bar over an empty column).
    if (settingView_->height() != frameSettingHeight_) {
        // A height other than the one last set here must come from the page, so it is remembered.
        // If a page sets 900 in a 720 high page, the column stays 900; it grows to 1000 with a
        // page of that height and returns to 900 when the page shrinks, provided the controls
        // reach no further.
        pageSettingHeight_ = settingView_->height();
    }
    frameSettingHeight_ = std::max({pageSettingHeight_, settingContentHeight(), pageHeight});
    settingView_->resize(kSettingWidth, frameSettingHeight_);
    representView_->setGeometry(0, 0, columnLeft, std::max(0, pageHeight - kBottomBand));
    // In a page of 1138 × 720 with the column shown the panel is 850 × 660, which puts the picture
    // at 185, 90. A panel smaller than the picture gives negative offsets and crops it evenly on
    // both sides.
    iconImgView_->setGeometry((representView_->width() - kPictureSize) / 2,
                              (representView_->height() - kPictureSize) / 2, kPictureSize, kPictureSize);
    stretchButton_->setGeometry(columnLeft - 16, (pageHeight - 46) / 2, 16, 46);
    // The button overlaps the panel's right edge, so it has to stay above it.
    stretchButton_->raise();
}

int VXDeviceDetailView::settingContentHeight() const
{
    int bottom = 0;
    for (QWidget* child : settingView_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The hairline is as tall as the column, so counting it would keep the column from ever
        // shrinking. isHidden() looks at the child's own state, so controls count even while the
        // page is not yet on screen, when isVisible() is false.
        if (child != separator_ && !child->isHidden()) {
            // QRect::bottom() is the last row inside the rectangle: a control at y 100 with height
            // 40 has bottom 139 and reaches down to 140.
            bottom = std::max(bottom, child->geometry().bottom() + 1);
        }
    }
    return bottom;
}

const PageServices& VXDeviceDetailView::services() const
{
    if (!services_) {
        services_ = std::make_shared<const PageServices>(PageServices::fromCurrentContext());
    }
    return *services_;
}

void VXDeviceDetailView::keepServices(const PageServices* services)
{
    services_ = services != nullptr ? std::make_shared<const PageServices>(*services) : nullptr;
}

void VXDeviceDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFrame();
}

void VXDeviceDetailView::setDevice(const VXUSBDevicePtr& device)
{
    device_ = device;
    // The old session ends before the new device is looked at, so a null or non-HID device leaves
    // the page with no session.
    session_.reset();
    if (auto record = std::dynamic_pointer_cast<VXHIDDevice>(device)) {
        // From here `device` names the device services and hides the parameter; the record has its
        // own pointer.
        const devices::DeviceServices& device = services().devices;
        session_ = makeSession(std::move(record), sessionQueue_ ? sessionQueue_ : device.hidQueue.get(),
                               sessionClock_ ? sessionClock_ : device.platform.clock.get());
        // Handlers are bound before the burst goes out, so that no reply can arrive ahead of its
        // handler.
        bindAnySession(*session_);
        readAnyBurst(*session_);
    }
}

std::unique_ptr<devices::DeviceSession> VXDeviceDetailView::makeSession(std::shared_ptr<VXHIDDevice> record,
                                                                        std::shared_ptr<platform::DispatchQueue> queue,
                                                                        std::shared_ptr<platform::Clock> clock) const
{
    return std::make_unique<devices::DeviceSession>(std::move(record), std::move(queue), std::move(clock));
}

void VXDeviceDetailView::setSessionServices(std::shared_ptr<platform::DispatchQueue> queue,
                                            std::shared_ptr<platform::Clock> clock)
{
    // Only stored here: an open session keeps the queue and clock it was made with until the next
    // setDevice().
    sessionQueue_ = std::move(queue);
    sessionClock_ = std::move(clock);
}

void VXDeviceDetailView::reloadSettings()
{
    // Reuses the open session with the handlers already bound to it; after closeSession() this
    // does nothing.
    if (session_) {
        readAnyBurst(*session_);
    }
}

void VXDeviceDetailView::closeSession()
{
    // May run more than once, as when the page host closes the session and the destructor does so
    // again; resetting an empty pointer has no effect.
    session_.reset();
}

void VXDeviceDetailView::setIconViewIsVisible(bool visible)
{
    iconImgView_->setVisible(visible);
}

void VXDeviceDetailView::upgradeWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    // Without a device or a handler the request is dropped silently.
    if (!device_ || !upgradeHandler_) {
        return;
    }
    upgradeHandler_(device_, model);
}

void VXDeviceDetailView::stretch(VXButton* sender)
{
    // The flag flips first because layoutFrame() reads it: in a page 1138 wide the first call
    // moves the column's left edge from 850 to 1138. The notification goes last, so its observers
    // find the page already laid out.
    isHiddenSetting_ = !isHiddenSetting_;
    layoutFrame();
    if (sender != nullptr) {
        sender->setSelected(isHiddenSetting_);
    }
    services().devices.platform.notifications->post(
        QString::fromLatin1(kVXDeviceDetailViewStretchNotification),
        {{QString::fromLatin1(kVXDeviceDetailViewStretchKey), isHiddenSetting_}});
}
