/*
 * Rebuilds a row of device items from the manager's list on each arrival or removal notification,
 * and decides which item is selected and when the delegate hears of it. Items and device list
 * share one index, so the arrival and removal handlers reload first and look positions up
 * afterwards. chooseItem tells the delegate at once and raises chosenSelections_; checkOnlyDevice
 * selects item 0 at once but tells the delegate later, and stays silent if that count has moved.
 * followed_ survives reloads and goes before both the kept index and the automatic item 0.
 */
#include "pages/VXDeviceListController.h"

#include "devices/core/HidQueue.h"
#include "devices/core/VXDeviceManager.h"
#include "devices/core/VXDeviceTypes.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/VXDeviceTabServices.h"
#include "pages/VXDeviceViewItem.h"
#include "pages/VXInputMuteWatch.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXScrollView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// The product table's entry for a product id that the strip names differently from its type,
// whatever the type of the record that carries it.
const devices::ProductId* stripEntry(std::uint16_t productId)
{
    // Entries without a name of their own are passed over and the search goes on; nullptr means
    // the names of the type stand.
    for (const devices::ProductRow& row : devices::productTable()) {
        for (const devices::ProductIdList* ids : {&row.hid, &row.usb}) {
            const devices::ProductId* entry = ids->find(productId);
            if (entry != nullptr && (entry->stripName != nullptr || entry->stripFullName != nullptr)) {
                return entry;
            }
        }
    }
    return nullptr;
}

} // namespace

VXDeviceListController::VXDeviceListController(VXDeviceListControllerDelegate* delegate, VXDeviceTabServices services,
                                               QWidget* parent)
    : VXBaseViewController(parent), delegate_(delegate), services_(std::move(services))
{
    // Sets the size that layoutStrip reads at the end of the constructor.
    resize(1138, 720);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    leftButton_ = VXButton::buttonWithImage(
        VXImage::imageNamed(QStringLiteral("scrollLeftArrowNormal")),
        VXImage::imageNamed(QStringLiteral("scrollLeftArrowClicked")), VXColor::colorWithHex(0xF3F3F3),
        VXColor::colorWithHex(0x2D9DFF), [this](VXButton*) { scrollLeftPressed(); }, this);
    leftButton_->setRadius(18);
    leftButton_->setRectCorners(10);
    leftButton_->setImagePosOffset(QSizeF(-3, 0));
    leftButton_->setAccessibleName(VXLocalized("PreviousDevices"));
    rightButton_ = VXButton::buttonWithImage(
        VXImage::imageNamed(QStringLiteral("scrollRightArrowNormal")),
        VXImage::imageNamed(QStringLiteral("scrollRightArrowClicked")), VXColor::colorWithHex(0xF3F3F3),
        VXColor::colorWithHex(0x2D9DFF), [this](VXButton*) { scrollRightPressed(); }, this);
    rightButton_->setRadius(18);
    rightButton_->setRectCorners(5);
    rightButton_->setImagePosOffset(QSizeF(3, 0));
    rightButton_->setAccessibleName(VXLocalized("NextDevices"));

    tableContainerView_ = new VXScrollView(this);
    tableContainerView_->setWidgetResizable(false);
    QPalette palette = tableContainerView_->viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    tableContainerView_->viewport()->setPalette(palette);
    tableContainerView_->viewport()->setAutoFillBackground(true);
    collectionView_ = new QWidget();
    collectionView_->setAutoFillBackground(true);
    collectionView_->setPalette(palette);
    collectionLayout_ = new QHBoxLayout(collectionView_);
    collectionLayout_->setContentsMargins(0, 0, 0, 0);
    collectionLayout_->setSpacing(10);
    // The layout holds the content widget at its size hint, so the row grows and shrinks with its
    // items and the scroll view scrolls it instead of squeezing it.
    collectionLayout_->setSizeConstraint(QLayout::SetFixedSize);
    tableContainerView_->setWidget(collectionView_);

    hidQueue_ = devices::hidQueue();

    auto& center = platform::NotificationCenter::defaultCenter();
    // Registered before the device layer starts, so the strip also receives the arrivals that its
    // own start announces.
    matchToken_ = center.addObserver(
        QString::fromLatin1(VXDeviceMactchNotification),
        [this](const platform::Notification& notification) { hidMatch(notification); }, this);
    removeToken_ = center.addObserver(
        QString::fromLatin1(VXDeviceRemoveNotification),
        [this](const platform::Notification& notification) { hidRemove(notification); }, this);
    dismissToken_ = center.addObserver(
        QString::fromLatin1(VXUpgradeView::kDismissNotification),
        [this](const platform::Notification& notification) { upgradeDismissed(notification); }, this);

    // Places the children and sets the mask now, without waiting for a resize event.
    layoutStrip();
    // The device layer's start spins the event loop for half a second: at launch it waits until
    // the window is on screen.
    services_.afterFirstFrame(this, [this] { startDeviceLayer(); });
}

void VXDeviceListController::startDeviceLayer()
{
    // Creating the manager lists the devices that are already connected, without announcing them.
    (void)services_.manager();
    // Items must exist before checkOnlyDevice, which selects one of them.
    reloadData();
    sendDeviceMactchNotification();
    checkOnlyDevice();

    // reloadData publishes the list only when the watch exists, and it did not yet for the reload
    // above, so the list is handed over here. That happens even when listening is disabled.
    muteWatch_ = std::make_unique<VXInputMuteWatch>(services_.muteWatch);
    muteWatch_->publishDevices(services_.manager().devices());
    if (services_.muteWatchEnabled) {
        (void)muteWatch_->start(); // without an input device the audio layer has logged why
    }
}

VXDeviceListController::~VXDeviceListController()
{
    // The observer callbacks capture this, so they are taken out before the strip goes.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(matchToken_);
    center.removeObserver(removeToken_);
    center.removeObserver(dismissToken_);
}

VXDeviceListController::Names VXDeviceListController::namesForDevice(const VXUSBDevice& device)
{
    // Starts from the texts of the type, then lets a product name or a product id replace them.
    // The first branch excludes the second: a row flagged as named by product name never consults
    // stripEntry.
    const std::uint64_t type = device.deviceType();
    const devices::ProductRow& product = device.product();
    Names names;
    names.name = deviceTableText(VXUSBDeviceName, type);
    names.popName = deviceTableText(VXUSBDeviceDetailName, type);
    if (product.has(devices::ProductFlag::kNamedByProductName)) {
        // The part after the first dash becomes the suffix of the label: "A-7-B" gives the suffix
        // "7" and drops the rest, while a name without a dash is kept whole.
        const QStringList parts = device.productName().split(QLatin1Char('-'));
        names.name = parts.size() < 2 ? device.productName() : QStringLiteral("Uno-%1").arg(parts.at(1));
        names.popName = QStringLiteral("VOCTA %1").arg(names.name);
    } else if (const devices::ProductId* entry = stripEntry(device.product_id())) {
        // A few product ids are shown under a name of their own.
        if (entry->stripName != nullptr) {
            names.name = QString::fromUtf8(entry->stripName);
        }
        if (entry->stripFullName != nullptr) {
            names.popName = QString::fromUtf8(entry->stripFullName);
        }
    }
    // The icon follows the type even where the names were replaced above.
    names.iconName = deviceTableText(VXUSBDevicePreviewImage, type);
    return names;
}

VXDeviceViewItem* VXDeviceListController::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

void VXDeviceListController::reloadData()
{
    // Hidden at once but deleted from the event loop, so an item whose own event handler is still
    // running is not destroyed under it.
    for (VXDeviceViewItem* item : std::as_const(items_)) {
        collectionLayout_->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    items_.clear();
    // The selection is lost here; a caller that wants to keep it must save the index beforehand,
    // as hidMatch does.
    selectedIndex_ = -1;
    const QList<VXUSBDevicePtr>& devices = services_.manager().devices();
    for (qsizetype index = 0; index < devices.size(); ++index) {
        auto* item = new VXDeviceViewItem(collectionView_);
        const VXUSBDevicePtr& device = devices.at(index);
        // A null record still gets an item, with empty names, so that item n goes on standing for
        // device n.
        const Names names = device ? namesForDevice(*device) : Names{};
        item->setName(names.name);
        item->setPopName(names.popName);
        // Set after the names, because setIcon builds the popover from them.
        item->setIcon(names.iconName.isEmpty() ? QPixmap() : VXImage::imageNamed(names.iconName));
        // The index is looked up at the click, not captured; an item no longer in the row gives
        // -1, which didSelectItem ignores.
        item->setClickHandler([this](VXDeviceViewItem* clicked) { didSelectItem(items_.indexOf(clicked)); });
        collectionLayout_->addWidget(item);
        items_.append(item);
    }
    collectionView_->resize(collectionLayout_->sizeHint());
    if (muteWatch_) {
        muteWatch_->publishDevices(devices);
    }
}

// Changes the look and selectedIndex_ only; telling the delegate is left to the callers. An index
// outside the row deselects all items and scrolls nowhere.
void VXDeviceListController::selectItem(int index)
{
    selectedIndex_ = index;
    for (int position = 0; position < items_.size(); ++position) {
        items_.at(position)->setSelected(position == index);
    }
    if (VXDeviceViewItem* item = itemAt(index)) {
        // Scrolled to the horizontal centre.
        collectionView_->adjustSize();
        // The margin of half the viewport asks for as much room on each side of the item: 520
        // pixels for a viewport 1040 wide. Near the ends of the row the scroll range limits it.
        tableContainerView_->ensureWidgetVisible(item, tableContainerView_->viewport()->width() / 2, 0);
    }
}

// Each delayed call captures the record and not the strip, so it is posted even if the strip has
// gone by then. The strip observes this notification itself: three listed devices mean three runs
// of hidMatch, each reloading the row.
void VXDeviceListController::sendDeviceMactchNotification()
{
    for (const VXUSBDevicePtr& device : services_.manager().devices()) {
        if (!device) {
            continue;
        }
        platform::DispatchQueue::main().after(kAnnouncementDelayMs, [device] {
            platform::NotificationCenter::defaultCenter().post(
                QString::fromLatin1(VXDeviceMactchNotification),
                {{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(device)}});
        });
    }
}

// Acts on a list of any length, not just one device. With an empty list nothing is selected and
// the delegate is not told.
void VXDeviceListController::checkOnlyDevice()
{
    if (services_.manager().devices().isEmpty()) {
        return;
    }
    selectItem(0);
    if (delegate_ == nullptr) {
        return;
    }
    QPointer<VXDeviceListController> self(this);
    // The count is compared with its value at scheduling: captured as 3 and raised to 4 by a
    // click, it silences this call. Automatic selections do not raise it, so two in quick
    // succession each tell the delegate. The QPointer covers a strip destroyed in between.
    platform::DispatchQueue::main().after(kSelectionDelayMs, [self, chosen = chosenSelections_] {
        if (self && self->delegate_ != nullptr && !self->services_.manager().devices().isEmpty() &&
            self->chosenSelections_ == chosen) {
            self->delegate_->deviceListDidSelected(0);
        }
    });
}

void VXDeviceListController::hidMatch(const platform::Notification&)
{
    // Read before reloadData resets it to -1.
    const int selected = selectedIndex_;
    reloadData();
    // The upgraded unit back (from its restart): its page, not that of a unit that came meanwhile.
    if (showFollowed()) {
        return;
    }
    // Only the highlight is restored here and the delegate is not told, so the page stays. With
    // nothing selected before, as when the first device arrives in an empty strip, the automatic
    // selection runs.
    if (selected >= 0 && selected < items_.size()) {
        selectItem(selected);
    } else {
        checkOnlyDevice();
    }
}

void VXDeviceListController::hidRemove(const platform::Notification&)
{
    // No index is saved as in hidMatch, since a removal can shift the positions behind it.
    reloadData();
    if (showFollowed()) {
        return;
    }
    checkOnlyDevice();
}

void VXDeviceListController::didSelectItem(int index)
{
    // A rejected index leaves the followed unit followed.
    if (index < 0 || index >= items_.size()) {
        return;
    }
    followed_.reset(); // the user's choice from here on
    chooseItem(index);
}

void VXDeviceListController::chooseItem(int index)
{
    // Raised before the delegate is told, so an automatic selection still pending is already
    // outdated by then.
    ++chosenSelections_;
    selectItem(index);
    if (delegate_ != nullptr) {
        delegate_->deviceListDidSelected(index);
    }
}

int VXDeviceListController::followedIndex() const
{
    if (!followed_) {
        return -1;
    }
    const QList<VXUSBDevicePtr>& devices = services_.manager().devices();
    // Bounded by both lists, because the manager's list may have changed since the row was last
    // built.
    for (qsizetype index = 0; index < devices.size() && index < items_.size(); ++index) {
        const VXUSBDevicePtr& device = devices.at(index);
        if (!device) {
            continue;
        }
        // The same port, or the same serial number elsewhere: a unit of the same model plugged in
        // beside it has neither.
        const bool samePort = followed_->locationId != 0 && device->locationID() == followed_->locationId;
        // An empty serial number matches nothing, and neither does location 0; otherwise two units
        // that report neither would pass for the same one.
        const bool sameSerial =
            !followed_->serialNumber.isEmpty() && device->serial_number() == followed_->serialNumber;
        if (samePort || sameSerial) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

bool VXDeviceListController::showFollowed()
{
    const int index = followedIndex();
    if (index < 0) {
        return false;
    }
    // After a reload selectedIndex_ is -1, so a listed unit is chosen anew and the delegate told
    // even if its position is unchanged. The check matters for upgradeDismissed, which does not
    // reload.
    if (index != selectedIndex_) {
        chooseItem(index);
    }
    return true;
}

void VXDeviceListController::upgradeDismissed(const platform::Notification& notification)
{
    // A missing key yields a null record, which the next check handles.
    const VXUSBDevicePtr ended =
        notification.userInfo.value(QString::fromLatin1(kDeviceNotificationDeviceKey)).value<VXUSBDevicePtr>();
    if (!ended) {
        return; // a window that names no device: the selection stands
    }
    // Followed from now on: it may restart into its new firmware after the window, or be away still.
    followed_ = Followed{ended->locationID(), ended->serial_number()};
    // Looks for the very record in the notification; a unit listed again under a new record is not
    // found here, but by location or serial number in showFollowed.
    const int index = static_cast<int>(services_.manager().devices().indexOf(ended));
    if (index < 0 || index >= items_.size()) {
        // The record has gone: the unit's return (under a new record) shows it; until then the
        // selection its removal made stands, unless the unit is listed under a newer record.
        (void)showFollowed();
        return;
    }
    if (index == selectedIndex_) {
        return; // its page is shown, or is the one the pending automatic selection shows
    }
    // Counts as a choice, so a pending automatic call for item 0 is dropped and cannot replace
    // this page.
    chooseItem(index);
}

void VXDeviceListController::scrollLeftPressed()
{
    // The scroll bar clamps the value to its range, so neither button needs a check at the ends.
    QScrollBar* bar = tableContainerView_->horizontalScrollBar();
    bar->setValue(bar->value() - 20);
}

void VXDeviceListController::scrollRightPressed()
{
    QScrollBar* bar = tableContainerView_->horizontalScrollBar();
    bar->setValue(bar->value() + 20);
}

void VXDeviceListController::layoutStrip()
{
    const int stripWidth = width();
    const int stripHeight = height();
    // The row is 36 high and ends 12 above the bottom edge: at a height of 720 it starts at 672.
    const int rowTop = stripHeight - 12 - 36;
    leftButton_->setGeometry(0, rowTop, 32, 36);
    rightButton_->setGeometry(stripWidth - 32, rowTop, 32, 36);
    const int scrollLeft = 32 + 17;
    // At a width of 1138 the view starts at 49 and is 1040 wide, leaving 17 between it and each
    // button. Below a width of 98 the difference is negative and is held at 0.
    tableContainerView_->setGeometry(scrollLeft, rowTop, std::max(0, stripWidth - 32 - 17 - scrollLeft), 36);
    // Only the row of buttons takes the mouse; the rest of the strip lets the page below it work.
    setMask(QRegion(0, rowTop, stripWidth, 36));
}

void VXDeviceListController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutStrip();
}
