/*
 * Runs the adapter's page: it shows version, product id and serial number, searches for Bluetooth
 * devices, pairs a clicked one and checks firmware. Replies come in through the handlers set in
 * bindSession, which update labels, the list or the link state; requests go out through
 * sendToDevice. btList_ is the data and the list widget is rebuilt from it by reloadData. The
 * search time-out and the link poll share one timer, with timerUse_ telling which of them a tick
 * belongs to. loadViews must have built the widgets before a device is set or a reply arrives.
 */
#include "pages/tonewell/VXDongleTonewellView.h"
#include "widgets/rowkit/RowKit.h"

#include "devices/tonewell/TonewellBtList.h"
#include "devices/tonewell/TonewellUnits.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/dongle/VXBTPairingItem.h"
#include "pages/tonewell/TonewellAdapterCheckPolicy.h"
#include "platform/core/ClockTimer.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/toast/VXToast.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr qreal kLineFontSize = 14;
constexpr int kTitleTop = 26;
constexpr int kTitleHeight = 22;
constexpr int kLineHeight = 20;
constexpr int kLineGap = 10;
constexpr int kSeparatorGap = 12;
constexpr int kSearchGap = 32;
constexpr int kSearchHeight = 36;
constexpr int kListGap = 16;
constexpr int kUpdateButtonHeight = 24;
// Only the log line in pairingAcknowledged depends on this value; the poll starts for other
// statuses too.
constexpr std::uint8_t kPairingAccepted = 0x20;
constexpr int kTitleGap = 8;

QLabel* lineLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(VXFont::systemFont(kLineFontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x000000, 0.65f));
    label->setPalette(palette);
    return label;
}

} // namespace

VXDongleTonewellView::VXDongleTonewellView() = default;
VXDongleTonewellView::~VXDongleTonewellView() = default;

QString VXDongleTonewellView::versionText(std::uint8_t low, std::uint8_t high)
{
    // The two bytes form one 16-bit word with the high byte on top. Low 0x23 and high 0x12 give
    // 0x1223, so the parts are 1, 2 and 2 * 10 + 3, and the text is "1.2.23". A last nibble above
    // 9 still counts in full: a low byte of 0x0A reads as 10.
    const int word = low + 256 * high;
    return QStringLiteral("%1.%2.%3")
        .arg((word >> 12) & 15)
        .arg((word >> 8) & 15)
        .arg(((word >> 4) & 15) * 10 + (word & 15));
}

// Creates the widgets first, then the timer and the firmware check, and places everything last.
// The firmware check takes checkButton_ in its constructor, so the button has to exist by then.
void VXDongleTonewellView::loadViews()
{
    titleLabel_ = rowkit::heading(settingView(), VXLocalized("Firmware_update"));

    checkButton_ =
        VXDeviceUpdateButton::buttonWithText(VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); });
    checkButton_->setParent(settingView());
    // The title's width is rounded up before the 20 points of padding are added, so a fractional
    // width cannot cut the text: 61.2 becomes 62 + 20 = 82.
    checkButton_->resize(static_cast<int>(std::ceil(checkButton_->titleSize().width())) + 20, kUpdateButtonHeight);

    verTextField_ =
        lineLabel(QStringLiteral("%1: V%2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")), settingView());
    pidTextField_ = lineLabel(QStringLiteral("%1: ").arg(VXLocalized(kPidKey)), settingView());
    snTextField_ = lineLabel(QStringLiteral("%1: ").arg(VXLocalized(kSerialKey)), settingView());

    separator_ = rowkit::separator(settingView());

    searchButton_ = VXButton::buttonWithfont(
        VXFont::systemFont(kLineFontSize), VXLocalized("Search"), VXLocalized("Searching"),
        VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0xFFFFFF, 0.5f), VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF, 0.5f), [this](VXButton*) { search(); }, settingView());
    // Round at every corner, as the other adapters' search buttons (the drawn button reads its own
    // radius, not the layer's).
    searchButton_->setRadius(16);
    searchButton_->setRectCorners(-1);

    collectionView_ = new QListWidget(settingView());
    collectionView_->setSelectionMode(QAbstractItemView::SingleSelection);
    collectionView_->setFrameShape(QFrame::NoFrame);
    collectionView_->setSpacing(0);
    collectionView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collectionView_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; } QListWidget::item:selected, QListWidget::item:hover "
                       "{ background: transparent; }"));
    QObject::connect(collectionView_, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { selectEntry(collectionView_->row(item)); });

    timer_ = new platform::ClockTimer(this);
    // One connection serves both uses. The tick looks at timerUse_ when it fires, so startTimer
    // has to set it for each run.
    QObject::connect(timer_, &platform::ClockTimer::timeout, this, [this] {
        if (timerUse_ == TimerUse::SearchTimeout)
            searchTimeout();
        else if (timerUse_ == TimerUse::Poll)
            refreshConnectStatus();
    });

    // The facts are collected when the policy asks for them, not now, so a check sees the version
    // and serial number known at that moment. Without a device the serial number stays empty.
    firmwareCheck_ = new VXFirmwareCheck(this, checkButton_, std::make_unique<TonewellAdapterCheckPolicy>([this] {
                                             TonewellAdapterCheckPolicy::Facts facts;
                                             facts.bleVersion = version_;
                                             if (const VXUSBDevicePtr& record = device())
                                                 facts.serialNumber = record->serial_number();
                                             return facts;
                                         }));
    // Type and version are filled in even without a device record; the vendor and product ids then
    // keep the Subject's defaults.
    firmwareCheck_->setSubjectSource([this] {
        FirmwareCheckPolicy::Subject subject;
        subject.type = deviceType();
        if (const VXUSBDevicePtr& record = device()) {
            subject.vendorId = record->vendor_id();
            subject.productId = record->product_id();
        }
        subject.version = version_;
        return subject;
    });
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) {
        // The search time-out or the poll ends before the upgrade window takes the adapter.
        stopTimer();
        upgradeWithModel(model);
    });
    layoutParts();
}

void VXDongleTonewellView::resizeEvent(QResizeEvent* event)
{
    VXFamilyDetailView::resizeEvent(event);
    layoutParts();
}

void VXDongleTonewellView::layoutParts()
{
    // A resize can arrive before loadViews has made any widget; titleLabel_ is the first one made
    // and stands for all of them.
    if (titleLabel_ == nullptr) return;
    const int width = kSettingWidth - 2 * kMargin;
    // A long translation wraps left of the update button, which stays on its first line; the lines
    // below move down by the title's further lines.
    const int titleRoom = width - checkButton_->width() - kTitleGap;
    const int titleBottom = rowkit::placeBesideFirstLine(titleLabel_, checkButton_, kMargin, kTitleTop, titleRoom,
                                                         kSettingWidth - kMargin, kTitleHeight);
    const rowkit::Column rows({
        {verTextField_, kLineGap, kLineHeight},
        {pidTextField_, kLineGap, kLineHeight},
        {snTextField_, kLineGap, kLineHeight},
        {separator_, kSeparatorGap, 1},
        {searchButton_, kSearchGap, kSearchHeight},
    });
    // The rows are stacked from the title's real bottom, so a wrapped title pushes down the list
    // too.
    const int y = rows.layout(kMargin, titleBottom, width) + kListGap;
    // The list takes the rest of the column down to the page's bottom band.
    const int bottom = settingView()->height() - kBottomBand;
    // On a short page the space left can be less than one entry or even negative, so the list
    // keeps at least kItemHeight: with y at 500 and bottom at 510 it is 30 high, not 10.
    collectionView_->setGeometry(kMargin, y, width, std::max(kItemHeight, bottom - y));
}

// ---- Device exchange ----

VXDongleTonewellView::Burst VXDongleTonewellView::readBurst() const
{
    using namespace tonewell;
    // Every read goes to the adapter's own unit, with the same pause between them.
    return Burst::paced(devices::kSlowReadBurstPauseMs,
                        {{SerialNumber, {}, kAdapterUnit}, {Version, {}, kAdapterUnit}, {BtStatus, {}, kAdapterUnit}});
}

void VXDongleTonewellView::setDevice(const VXUSBDevicePtr& device)
{
    // Fragments of a list begun by the previous device must not be joined with those of the next
    // one.
    assembler_.reset();
    if (device) {
        device->setVersion(QStringLiteral("0.0.0"));
        snTextField_->setText(QStringLiteral("%1: ").arg(VXLocalized(kSerialKey)));
        // The id is padded to four digits and put in upper case before the prefix is added: 0x5a
        // shows as "0X005A".
        const QString productId = QStringLiteral("%1").arg(device->product_id(), 4, 16, QLatin1Char('0')).toUpper();
        pidTextField_->setText(QStringLiteral("%1: 0X%2").arg(VXLocalized(kPidKey), productId));
    }
    VXFamilyDetailView::setDevice(device);
}

void VXDongleTonewellView::bindSession(Session& session)
{
    using namespace tonewell;
    session.on(Version, [this](const devices::DeviceValue& value) {
        const auto version = devices::valueAs<devices::FirmwareVersion>(value);
        // versionText needs both bytes of the word, so a shorter reply is dropped and the label
        // keeps its text.
        if (!version || version->bytes.size() < 2) return;
        versionReplied(
            versionText(static_cast<std::uint8_t>(version->bytes[0]), static_cast<std::uint8_t>(version->bytes[1])));
    });
    session.on(SerialNumber, [this](const devices::DeviceValue& value) {
        // A value that is not a string becomes an empty one, which leaves the label with its
        // caption alone.
        const QString serial = devices::valueAs<QString>(value).value_or(QString());
        VX_LOG_DEBUG(QStringLiteral("sn: %1").arg(serial));
        snTextField_->setText(QStringLiteral("%1: %2").arg(VXLocalized(kSerialKey), serial));
    });
    session.on(BtStatus, [this](const devices::DeviceValue& value) {
        if (const auto fields = devices::valueAs<QByteArray>(value)) linkStateReplied(*fields);
    });
    // The whole report is passed on, because the assembler needs more than the entry data to join
    // the fragments.
    session.on(BtSearch, [this](const devices::DeviceValue& value) {
        if (const auto report = devices::valueAs<QByteArray>(value)) listFragment(*report);
    });
    // The status is passed on without being judged here; an acknowledgement alone does not mean
    // that the link is up.
    session.onAcknowledgement(PairBtAddress,
                              [this](const devices::Acknowledgement& answer) { pairingAcknowledged(answer.status); });
}

void VXDongleTonewellView::sendToDevice(std::function<int(VXHIDDevice& device)> write)
{
    // Without a session the write is dropped silently, so callers must not count on an answer.
    if (Session* conversation = session()) conversation->send(std::move(write));
}

void VXDongleTonewellView::versionReplied(const QString& version)
{
    VX_LOG_DEBUG(QStringLiteral("version: %1").arg(version));
    // Both sources given to the firmware check read version_, so it has to be stored before
    // requestNewUpgrade is called.
    version_ = version;
    if (const VXUSBDevicePtr& record = device()) record->setVersion(version);
    firmwareCheck_->requestNewUpgrade();
    verTextField_->setText(QStringLiteral("%1: %2").arg(VXLocalized("Version"), version));
}

void VXDongleTonewellView::linkStateReplied(const QByteArray& fields)
{
    // The first byte is read without a size test, so the reply must hold at least one byte; the
    // rest only goes to the log.
    const auto state = static_cast<std::uint8_t>(fields.at(0));
    VX_LOG_DEBUG(QStringLiteral("pairing status: %1, %2").arg(state).arg(QString::fromLatin1(fields.mid(1).toHex())));
    // The new state is stored while the old one is kept for comparison. Going from 3 to 0 reports
    // a lost link; going from -1 or 2 to 0 says nothing.
    const int previous = std::exchange(lastLinkState_, state);
    switch (state) {
        case 0:
        case 1:
            // "Connection lost": said only when the adapter had a link, not for one that never had.
            if (previous == kConnected) showToast("WaitForConnection");
            break;
        case 2:
            showToast("Connecting");
            break;
        case kConnected:
            // Set so that a poll tick still to come cannot reach the give-up branch of
            // refreshConnectStatus.
            isConnected_ = true;
            stopTimer();
            showToast("Connected");
            // The entry the user clicked is the one the adapter is linked to now.
            if (clicked_ && *clicked_ < static_cast<int>(btList_.size())) {
                btList_[static_cast<std::size_t>(*clicked_)].setIsSelected(true);
                reloadData();
            }
            break;
        default:
            break;
    }
}

void VXDongleTonewellView::pairingAcknowledged(std::uint8_t status)
{
    VX_LOG_DEBUG(QStringLiteral("connnected status: %1").arg(status == kPairingAccepted ? 1 : 0));
    // Both values are cleared before the poll starts. A count left from an earlier pairing would
    // end this one too soon, and isConnected_ left true would keep the poll from ever giving up.
    connectTimes_ = 0;
    isConnected_ = false;
    startTimer(TimerUse::Poll);
}

// ---- Search and list ----

void VXDongleTonewellView::search()
{
    // The button's selected state means that a search is running. It is disabled meanwhile, and
    // listFragment or searchTimeout turns both back.
    searchButton_->setSelected(!searchButton_->selected());
    btList_.clear();
    // The index refers to the list just emptied; if it were kept, a later "connected" reply could
    // mark an unrelated entry of the new list.
    clicked_.reset();
    reloadData();
    sendToDevice([](VXHIDDevice& device) {
        auto* adapter = dynamic_cast<VXTonewellDevice*>(&device);
        return adapter != nullptr ? adapter->hidBtSearch(tonewell::kAdapterUnit) : -1;
    });
    if (searchButton_->selected()) {
        searchButton_->setEnabled(false);
        showToast("Searching");
    }
    // Started even if the request could not be sent, so the disabled button still comes back after
    // the time-out. It also replaces a link poll that is still running.
    startTimer(TimerUse::SearchTimeout);
}

void VXDongleTonewellView::searchTimeout()
{
    // The timer is stopped before the alert is raised, which also sets timerUse_ back to None.
    stopTimer();
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("DeviceNotFound"), {VXLocalized("OK")}, nullptr)
        ->closesWith(this);
    searchButton_->setEnabled(true);
    searchButton_->setSelected(false);
}

void VXDongleTonewellView::listFragment(const QByteArray& report)
{
    if (report.size() > 7) VX_LOG_DEBUG(QStringLiteral("cur len: %1").arg(static_cast<std::uint8_t>(report[7])));
    // The assembler gives a buffer only when the list is complete; until then the fragment stays
    // inside it and the page does not change.
    const std::optional<QByteArray> buffer = assembler_.feed(report);
    if (!buffer) return;
    VX_LOG_DEBUG(QStringLiteral("found all packages"));
    const tonewell::BtList list = tonewell::parseBtList(*buffer);
    const std::uint16_t productId = device() ? device()->product_id() : 0;
    VX_LOG_INFO(QStringLiteral("dongle 0X%1 found %2 devices")
                    .arg(QString::number(productId, 16).rightJustified(4, QLatin1Char('0')).toUpper())
                    .arg(list.count));
    // Each entry is taken as a copy because the parsed list is const and a nameless device needs a
    // substitute name before it is stored.
    for (VXBTModel entry : list.entries) {
        if (entry.name().isEmpty()) entry.setName(VXLocalized("UnknownDevice"));
        btList_.push_back(entry);
    }
    reloadData();
    searchButton_->setEnabled(true);
    searchButton_->setSelected(false);
    stopTimer();
}

void VXDongleTonewellView::reloadData()
{
    VX_LOG_DEBUG(QStringLiteral("reload bt list"));
    // Clearing deletes the rows with their cells, so a VXBTPairingItem pointer taken earlier is no
    // longer valid after this call.
    collectionView_->clear();
    for (const VXBTModel& entry : btList_) {
        auto* row = new QListWidgetItem(collectionView_);
        row->setSizeHint(QSize(kItemWidth, kItemHeight));
        auto* cell = new VXBTPairingItem;
        cell->resize(kItemWidth, kItemHeight);
        // Only status 2 can be rebuilt from the data. The pairing mark, status 1, lives in the
        // cell alone and is lost at each reload.
        cell->setStatus(entry.isSelected() ? 2 : 0);
        cell->setTitle(entry.name());
        collectionView_->setItemWidget(row, cell);
    }
}

VXBTPairingItem* VXDongleTonewellView::item(int row) const
{
    // QListWidget gives nullptr for a row outside the list, so a bad index yields nullptr here as
    // well.
    QListWidgetItem* listed = collectionView_->item(row);
    return listed != nullptr ? qobject_cast<VXBTPairingItem*>(collectionView_->itemWidget(listed)) : nullptr;
}

void VXDongleTonewellView::selectEntry(int row)
{
    if (row < 0 || row >= static_cast<int>(btList_.size())) return;
    VX_LOG_DEBUG("item clicked!");
    // One entry is linked at a time: the clicked one only once the adapter says so.
    for (VXBTModel& entry : btList_) entry.setIsSelected(false);
    // The rebuild must come before setStatus(1), which would otherwise be set on a cell about to
    // be deleted.
    reloadData();
    if (VXBTPairingItem* chosen = item(row)) chosen->setStatus(1);
    clicked_ = row;
    // The address is copied into the request, which therefore does not depend on btList_, a list
    // that the next search empties.
    const QByteArray address = btList_[static_cast<std::size_t>(row)].mac();
    sendToDevice([address](VXHIDDevice& device) {
        auto* adapter = dynamic_cast<VXTonewellDevice*>(&device);
        return adapter != nullptr ? adapter->hidPairBtAddress(address, tonewell::kAdapterUnit) : -1;
    });
}

void VXDongleTonewellView::refreshConnectStatus()
{
    sendToDevice([](VXHIDDevice& device) {
        auto* adapter = dynamic_cast<VXTonewellDevice*>(&device);
        return adapter != nullptr ? adapter->hidGetBtStatus(tonewell::kAdapterUnit) : -1;
    });
    ++connectTimes_;
    // The count has already been raised: ticks 1 to 10 return here, and tick 11 goes on to the
    // alert unless the link came up.
    if (isConnected_ || connectTimes_ <= kPollLimit) return;
    stopTimer();
    VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("OperationFailed"), {VXLocalized("OK")}, nullptr)
        ->closesWith(this);
    VX_LOG_INFO(QStringLiteral("vc-dongle refresh status timeout"));
    // Rebuilding the rows takes the pairing mark off the clicked entry.
    reloadData();
}

// ---- Timer slot ----

void VXDongleTonewellView::startTimer(TimerUse use)
{
    // stopTimer resets timerUse_, so the new use has to be set after it. The second argument of
    // start makes the poll repeat while the search time-out fires once.
    stopTimer();
    timerUse_ = use;
    timer_->start(use == TimerUse::Poll ? kPollMs : kSearchTimeoutMs, use == TimerUse::Poll);
}

void VXDongleTonewellView::stopTimer()
{
    if (timer_ != nullptr) timer_->stop();
    timerUse_ = TimerUse::None;
}

VXDongleTonewellView::TimerUse VXDongleTonewellView::timerUse() const
{
    // The stored use counts only while the timer is active, so a timer that has run out is
    // reported as None.
    return timer_ != nullptr && timer_->isActive() ? timerUse_ : TimerUse::None;
}

void VXDongleTonewellView::showToast(const char* key)
{
    VXToast::sheetWithTitle(VXLocalized(key));
}

// ---- Firmware ----

void VXDongleTonewellView::firmwareUpgrade()
{
    firmwareCheck_->firmwareUpgrade();
}
