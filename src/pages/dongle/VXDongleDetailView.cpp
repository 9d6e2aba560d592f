/*
 * Shows an audio adapter's version, searches for Bluetooth devices and pairs with one. search()
 * empties the list and sends the request; replies reach the handlers set in bindSession(), where
 * assembler_ yields messages that become entries. A click leads to selectEntry(), which sends the
 * pairing command and by default starts polling the link state until linkStateReplied() sees
 * kConnected. btList_, selectedIndexPath_ and the rows of collectionView_ use the same row
 * numbers, so they have to change together.
 */
#include "pages/dongle/VXDongleDetailView.h"
#include "foundation/log/VXLogger.h"
#include "widgets/rowkit/RowKit.h"

#include "devices/dongle/VXDongleDevice.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/dongle/VXBTPairingItem.h"
#include "platform/core/ClockTimer.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXColumnScrollBar.h"
#include "widgets/modal/VXTipPopUpView.h"
#include "widgets/toast/VXToast.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr qreal kTitleFontSize = 16;
constexpr qreal kLineFontSize = 14;
constexpr int kLineHeight = 20;
constexpr int kVersionGap = 10;
constexpr int kSearchHeight = 36;
constexpr int kListGap = 16;

// The adapter's own commands, on whichever of the two records the page serves.
int writeSearch(VXHIDDevice& device)
{
    if (auto* adapter = dynamic_cast<VXNDongleDevice*>(&device)) return adapter->writeToGetBTDeviceList();
    if (auto* adapter = dynamic_cast<VXDongleDevice*>(&device)) return adapter->writeToGetBTDeviceList();
    // Neither record matched; search() treats this, like any other non-zero result, as a failed
    // request.
    return -1;
}

int writePairing(VXHIDDevice& device, const QByteArray& address)
{
    if (auto* adapter = dynamic_cast<VXNDongleDevice*>(&device)) return adapter->writeToPairing(address);
    if (auto* adapter = dynamic_cast<VXDongleDevice*>(&device)) {
        adapter->writeToPairing(address);
        // This record's call gives no result to pass on, so 0 says only that the command was
        // issued.
        return 0;
    }
    return -1;
}

int writeGetStates(VXHIDDevice& device)
{
    if (auto* adapter = dynamic_cast<VXNDongleDevice*>(&device)) return adapter->writeToGetStates();
    if (auto* adapter = dynamic_cast<VXDongleDevice*>(&device)) {
        adapter->writeToGetStates();
        return 0;
    }
    return -1;
}

} // namespace

VXDongleDetailView::VXDongleDetailView() = default;

VXDongleDetailView::~VXDongleDetailView()
{
    endTimer();
}

void VXDongleDetailView::loadViews()
{
    titleLabel_ = new QLabel(VXLocalized("Firmware_update"), settingView());
    titleLabel_->setFont(VXFont::boldSystemFont(kTitleFontSize));
    QPalette titlePalette = titleLabel_->palette();
    titlePalette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x000000, 0.85f));
    titleLabel_->setPalette(titlePalette);
    addTitleRowControls(titleLabel_);

    versionValueField_ =
        new QLabel(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")), settingView());
    versionValueField_->setFont(VXFont::systemFont(kLineFontSize));
    QPalette linePalette = versionValueField_->palette();
    linePalette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x000000, 0.65f));
    versionValueField_->setPalette(linePalette);

    separator_ = rowkit::separator(settingView());

    searchButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Search"), [this](VXCommitButton*) { search(); }, settingView());
    searchButton_->setFont(VXFont::systemFont(kLineFontSize));

    collectionView_ = new QListWidget(settingView());
    collectionView_->setSelectionMode(QAbstractItemView::SingleSelection);
    collectionView_->setAccessibleName(VXLocalized("FoundDevices"));
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setSpacing(0);
    // Holds because reloadData() gives each row the same size hint.
    collectionView_->setUniformItemSizes(true);
    collectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VXColumnScrollBar::applyTo(collectionView_->verticalScrollBar());
    // The chosen entry shows through its status, not through a selection look.
    collectionView_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; } QListWidget::item:selected, QListWidget::item:hover "
                       "{ background: transparent; }"));
    // The row number serves directly as the index into btList_.
    QObject::connect(collectionView_, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { selectEntry(collectionView_->row(item)); });

    // Stays stopped until startTimer(); as a child of the page it is deleted with it.
    timer_ = new platform::ClockTimer(this);
    QObject::connect(timer_, &platform::ClockTimer::timeout, this, [this] { refreshStatus(); });
    layoutParts();
}

void VXDongleDetailView::resizeEvent(QResizeEvent* event)
{
    VXFamilyDetailView::resizeEvent(event);
    layoutParts();
}

void VXDongleDetailView::layoutParts()
{
    // A resize can arrive before loadViews() has run; the title, created first, stands for the
    // other parts.
    if (titleLabel_ == nullptr) return;
    const int width = kSettingWidth - 2 * kMargin;
    const rowkit::Column rows({
        {versionValueField_, kVersionGap, kLineHeight},
        {separator_, separatorGap(), 1},
        {searchButton_, searchGap(), kSearchHeight},
    });
    // Each layout call returns the y below what it placed, so the title row, the rows and the list
    // follow one another.
    const int y = rows.layout(kMargin, layoutTitleRow(titleLabel_), width) + kListGap;
    // The list takes the rest of the column down to the page's bottom band.
    const int bottom = settingView()->height() - kBottomBand;
    // On a short page the list still keeps the height of one entry.
    collectionView_->setGeometry(kMargin, y, width, std::max(kItemHeight, bottom - y));
}

int VXDongleDetailView::layoutTitleRow(QLabel* title)
{
    return rowkit::Column({{title, kTitleTop, kTitleHeight}}).layout(kMargin, 0, kSettingWidth - 2 * kMargin);
}

// ---- Device exchange ----

VXDongleDetailView::Burst VXDongleDetailView::readBurst() const
{
    return Burst{{{dongle::States}}};
}

void VXDongleDetailView::setDevice(const VXUSBDevicePtr& device)
{
    // Drops a partly received message, so that it cannot be joined to reports from the next
    // device.
    assembler_.reset();
    if (device) {
        // The X20 tells its version only through its USB release number.
        const std::uint16_t release = device->release_number();
        // USB codes the release number in BCD, so printing each byte in hex gives its decimal
        // digits: 0x0125 becomes "1.25". There is no padding, so 0x0105 becomes "1.5".
        const QString version = QStringLiteral("%1.%2").arg(release >> 8, 0, 16).arg(release & 0xFF, 0, 16);
        // Set before the base class takes the device, so the version is already there when it
        // does.
        device->setVersion(version);
        setVersionText(version);
    }
    VXFamilyDetailView::setDevice(device);
}

void VXDongleDetailView::setVersionText(const QString& version)
{
    versionValueField_->setText(QStringLiteral("%1:%2").arg(VXLocalized("SoftwareVersion"), version));
}

void VXDongleDetailView::bindSession(Session& session)
{
    session.onReport([](const QByteArray& report) {
        VX_LOG_DEBUG(QStringLiteral("收到数据:%1").arg(QString::fromLatin1(report.toHex(' '))));
    });
    session.on(dongle::DeviceList, [this](const devices::DeviceValue& value) {
        const auto report = devices::valueAs<QByteArray>(value);
        if (!report) return;
        // Many reports may pass before feed() yields a message; until then nothing is added to the
        // list.
        if (const std::optional<QByteArray> message = assembler_.feed(*report)) {
            if (const std::optional<VXBTModel> entry = dongle::parseListEntry(*message)) appendEntry(*entry);
        }
    });
    session.on(dongle::States, [this](const devices::DeviceValue& value) {
        if (const auto state = devices::valueAs<std::int64_t>(value)) linkStateReplied(*state);
    });
    // The acknowledgement is only logged; the row turns to connected through the link state
    // instead.
    session.onAcknowledgement(dongle::Pairing,
                              [](const devices::Acknowledgement&) { VX_LOG_DEBUG("pairing answered"); });
}

void VXDongleDetailView::sendToDevice(std::function<int(VXHIDDevice& device)> write, std::function<void(int)> done)
{
    Session* conversation = session();
    // Without a session neither `write` nor `done` runs, so a caller that must report failure
    // checks session() first, as search() does.
    if (conversation == nullptr) return;
    conversation->send(std::move(write), std::move(done));
}

// ---- The list ----

void VXDongleDetailView::appendEntry(const VXBTModel& entry)
{
    // A copy, so that a missing name can be replaced by the placeholder text.
    VXBTModel listed = entry;
    if (listed.name().isEmpty()) listed.setName(VXLocalized("UnknownDevice"));
    btList_.push_back(listed);
    reloadData();
    // An arriving entry, not the accepted request, lets the user search again.
    searchButton_->setEnabled(true);
    listMessageCompleted();
}

void VXDongleDetailView::listMessageCompleted()
{
    endTimer();
}

void VXDongleDetailView::reloadData()
{
    // clear() deletes the rows with their cells, so a pointer from item() must not be kept across
    // a reload.
    collectionView_->clear();
    for (const VXBTModel& entry : btList_) {
        // Constructing the item with the list as parent already appends it; setItemWidget() below
        // then gives the cell to the list.
        auto* row = new QListWidgetItem(collectionView_);
        row->setSizeHint(QSize(kItemWidth, kItemHeight));
        auto* cell = new VXBTPairingItem;
        cell->resize(kItemWidth, kItemHeight);
        cell->setStatus(entry.isSelected() ? 2 : 0);
        cell->setTitle(entry.name());
        collectionView_->setItemWidget(row, cell);
    }
}

VXBTPairingItem* VXDongleDetailView::item(int row) const
{
    QListWidgetItem* listed = collectionView_->item(row);
    // Null for a row outside the list, so callers test the result before using it.
    return listed != nullptr ? qobject_cast<VXBTPairingItem*>(collectionView_->itemWidget(listed)) : nullptr;
}

void VXDongleDetailView::refreshDongleSearchList()
{
    btList_.clear();
    // The index would otherwise point into the emptied btList_.
    selectedIndexPath_.reset();
    reloadData();
}

void VXDongleDetailView::search()
{
    // A failed request leaves the list as it was.
    std::vector<VXBTModel> listBefore = btList_;
    // Saved with the list because the index has meaning only for those entries; both are restored
    // together.
    const std::optional<int> chosenBefore = selectedIndexPath_;
    searchWillStart();
    searchButton_->setEnabled(false);
    // The remains of an earlier search must not be joined to the new replies.
    assembler_.reset();
    refreshDongleSearchList();
    if (session() == nullptr) {
        searchFailed();
        return;
    }
    // The answer may come after the page is gone; the QPointer is then null and the callback
    // leaves the members alone.
    QPointer<VXDongleDetailView> self(this);
    sendToDevice(writeSearch, [self, listBefore = std::move(listBefore), chosenBefore](int result) {
        if (self == nullptr) return;
        if (result != 0) {
            self->btList_ = listBefore;
            self->selectedIndexPath_ = chosenBefore;
            self->reloadData();
            self->searchButton_->setEnabled(true);
            self->searchFailed();
            return;
        }
        // Success means only that the request went out; the entries follow through the DeviceList
        // handler.
        self->searchStarted();
    });
}

void VXDongleDetailView::searchFailed()
{
    VXTipPopUpView::showTip(VXLocalized("Search failed"));
}

void VXDongleDetailView::searchStarted()
{
    showToast("Searching");
}

void VXDongleDetailView::selectEntry(int row)
{
    // An empty selectedIndexPath_ never equals a row, so the first choice passes, while a second
    // click on the chosen row sends nothing.
    if (row < 0 || row >= static_cast<int>(btList_.size()) || selectedIndexPath_ == row) return;
    if (selectedIndexPath_) {
        // Cell and entry are both reset, since reloadData() rebuilds the cells from the entries.
        if (VXBTPairingItem* old = item(*selectedIndexPath_)) old->setStatus(0);
        btList_[static_cast<std::size_t>(*selectedIndexPath_)].setIsSelected(false);
    }
    // Connecting is shown in the cell alone; the entry is marked selected once the link is
    // reported.
    if (VXBTPairingItem* chosen = item(row)) chosen->setStatus(1);
    selectedIndexPath_ = row;
    // Copied into the lambda, so the write does not depend on btList_, which a new search may
    // empty.
    const QByteArray address = btList_[static_cast<std::size_t>(row)].mac();
    sendToDevice([address](VXHIDDevice& device) { return writePairing(device, address); });
    pairingStarted();
}

void VXDongleDetailView::pairingStarted()
{
    startTimer();
}

// ---- Link state ----

void VXDongleDetailView::linkStateReplied(std::int64_t state)
{
    // Other states are ignored and the poll goes on.
    if (state != kConnected) return;
    // The adapter can report a link when no row has been chosen; then only the toast appears.
    if (selectedIndexPath_) {
        btList_[static_cast<std::size_t>(*selectedIndexPath_)].setIsSelected(true);
        if (VXBTPairingItem* chosen = item(*selectedIndexPath_)) chosen->setStatus(2);
    }
    showToast("Connected");
    // Further polls would bring the same state and show the toast again.
    endTimer();
}

void VXDongleDetailView::showToast(const char* key)
{
    VXToast::sheetWithTitle(VXLocalized(key));
}

void VXDongleDetailView::startTimer()
{
    // Stopping first gives a new pairing a full kPollMs before its first poll.
    timer_->stop();
    timer_->start(kPollMs);
}

void VXDongleDetailView::endTimer()
{
    // The destructor comes here too, and without loadViews() there is no timer.
    if (timer_ != nullptr) timer_->stop();
}

bool VXDongleDetailView::isPolling() const
{
    return timer_ != nullptr && timer_->isActive();
}

void VXDongleDetailView::refreshStatus()
{
    // No completion is passed: a failed poll is simply followed by the next tick.
    sendToDevice(writeGetStates);
}
