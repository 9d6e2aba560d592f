/*
 * Builds a strip of labels with an update button, fills it from a USB device and passes its update
 * work to a VXFirmwareCheck. The constructor makes the policy and the rows before the check, which
 * takes both the policy and the button. When a text changes, relayout measures the strip and
 * places its rows again, both through arrange. setDevice fills the rows, gives the policy the
 * version to show and may start a check; a serial number read from the camera arrives later
 * through the main queue.
 */
#include "pages/camera/VXDeviceDetailVersionView.h"

#include "devices/webcam/VXHHWDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/camera/VersionStripCheckPolicy.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/rowkit/RowKit.h"

#include <QEvent>
#include <QLabel>

#include <limits>

namespace {

constexpr char kTitleKey[] = "Firmware_update";
constexpr char kUpdateKey[] = "Update";
constexpr char kVersionKey[] = "Version";
constexpr char kPIDKey[] = "PID";
constexpr char kSnCodeKey[] = "SnCode";
constexpr char kDeviceIDKey[] = "Device_ID";
constexpr char kNoVersionKey[] = "0.0.0";

// Plain text is set because QLabel otherwise guesses the format, and a device's text that looks
// like markup would be rendered instead of shown as it stands.
QLabel* makeField(QWidget* parent, rowkit::Role role)
{
    QLabel* field = rowkit::text(parent, role, QString());
    field->setTextFormat(Qt::PlainText);
    return field;
}

QString labelled(const char* key, const QString& value)
{
    return QStringLiteral("%1:%2").arg(VXLocalized(key), value);
}

// The leading decimal digits of a text as a number (0 without any); saturates far beyond any
// version a camera reports.
qint64 leadingNumber(const QString& text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        // Stops before the next step could overflow: up to this bound, value * 10 + 9 still fits
        // in a qint64. The remaining digits are dropped.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

VXDeviceDetailVersionView::VXDeviceDetailVersionView(QWidget* parent) : QWidget(parent)
{
    // Ownership moves into the check below, so policy_ is valid only while the check lives.
    // loadViews has to run in between, as it creates checkButton_, which would still be null.
    auto policy = std::make_unique<VersionStripCheckPolicy>();
    policy_ = policy.get();
    loadViews();
    check_ = new VXFirmwareCheck(this, checkButton_, std::move(policy));
    check_->setSubjectSource([this] {
        VXFirmwareCheck::Subject subject;
        if (device_) {
            subject.type = device_->deviceType();
            subject.vendorId = device_->vendor_id();
            subject.productId = device_->product_id();
            subject.version = device_->version();
        }
        return subject;
    });
    check_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) {
        // upgrade_ is looked up at call time, so setUpgrade may come after construction. Calling
        // an empty std::function throws, so without an action the model is dropped.
        if (upgrade_) upgrade_(model);
    });
}

VXDeviceDetailVersionView::~VXDeviceDetailVersionView() = default;

void VXDeviceDetailVersionView::loadViews()
{
    setAttribute(Qt::WA_StyledBackground, false);
    hairline_ = new QWidget(this);
    hairline_->setAutoFillBackground(true);
    QPalette hairlinePalette = hairline_->palette();
    hairlinePalette.setColor(QPalette::Window, VXColor::colorWithHex(kHairlineColor));
    hairline_->setPalette(hairlinePalette);

    firmwareTextField_ = makeField(this, rowkit::Role::Heading);
    firmwareTextField_->setText(VXLocalized(kTitleKey));

    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized(kUpdateKey), [this](VXButton*) { firmwareUpgrade(); }, this);

    sVersionValueField_ = makeField(this, rowkit::Role::Value);
    sVersionValueField_->setText(labelled(kVersionKey, VXLocalized(kNoVersionKey)));
    PIDValueField_ = makeField(this, rowkit::Role::Value);
    PIDValueField_->setText(QStringLiteral("%1: %2").arg(VXLocalized(kPIDKey), QStringLiteral("0.0.0")));
    SNValueField_ = makeField(this, rowkit::Role::Value);
    SNValueField_->setText(labelled(kSnCodeKey, VXLocalized(kNoVersionKey)));
    layoutContent();
}

// Measuring and placing share this one path, so the height returned matches the rows as placed.
// Example for w = 400: lineWidth is 344, and a button title 50 wide gives a 70-wide button at x =
// 302, leaving the title 274 less the trailing gap.
int VXDeviceDetailVersionView::arrange(int w, bool apply) const
{
    const int lineWidth = std::max(0, w - 2 * kInset);
    if (apply) hairline_->setGeometry(kInset, 0, lineWidth, 1);

    // The title wraps in the room the button leaves it (all of the line while the button is
    // hidden); the button stands on its first line.
    const bool button = !rowkit::isHiddenRow(checkButton_);
    const int buttonWidth = qRound(checkButton_->titleSize().width()) + kButtonPadding;
    const int titleRoom = button ? std::max(0, lineWidth - buttonWidth - rowkit::kTrailingGap) : lineWidth;
    const int firstLine = firmwareTextField_->fontMetrics().height();
    const int titleHeight = std::max(firstLine, rowkit::heightIn(firmwareTextField_, titleRoom, firstLine));
    if (apply) {
        firmwareTextField_->setGeometry(kInset, kTitleTop, titleRoom, titleHeight);
        const int firstLineCentre = kTitleTop + firstLine / 2;
        checkButton_->setGeometry(w - kInset - buttonWidth, firstLineCentre - kButtonHeight / 2, buttonWidth,
                                  kButtonHeight);
    }

    // The lines wrap within the column; the serial-number line keeps its place while hidden.
    int top = kTitleTop + titleHeight;
    // Example: below a title 20 high, three lines of 16 start at 56, 82 and 108, and the height
    // returned is 124 + 20 = 144.
    for (QLabel* line : {sVersionValueField_, PIDValueField_, SNValueField_}) {
        top += kLineGap;
        const int oneLine = line->fontMetrics().height();
        const int lineHeight = std::max(oneLine, rowkit::heightIn(line, lineWidth, oneLine));
        if (apply) line->setGeometry(kInset, top, lineWidth, lineHeight);
        top += lineHeight;
    }
    return top + kBottomGap;
}

void VXDeviceDetailVersionView::layoutContent()
{
    arrange(width(), true);
}

int VXDeviceDetailVersionView::preferredHeight() const
{
    return arrange(width(), false);
}

// Can be called again to move the strip: the filters come off the old views before the pointers to
// them are replaced. With a null superview the strip just stops following; its parent, geometry
// and visibility stay.
void VXDeviceDetailVersionView::layoutWithSuperView(QWidget* superView, QWidget* topView)
{
    if (superView_ != nullptr) superView_->removeEventFilter(this);
    if (topView_ != nullptr) topView_->removeEventFilter(this);
    superView_ = superView;
    topView_ = topView;
    if (superView == nullptr) return;
    setParent(superView);
    superView->installEventFilter(this);
    if (topView != nullptr) topView->installEventFilter(this);
    place();
    // setParent hides a widget, so the strip has to be shown again.
    show();
}

void VXDeviceDetailVersionView::place()
{
    if (superView_ == nullptr) return;
    // QRect::bottom() is y + height - 1, hence the + 1: a view at y = 0 and 200 high puts the
    // strip at 212. The geometry is in the parent's coordinates, so topView must be a direct child
    // of the superview.
    const int top = topView_ != nullptr ? topView_->geometry().bottom() + 1 + kTopGap : 0;
    const int w = superView_->width();
    // The size is set first because layoutContent reads width().
    setGeometry(0, top, w, arrange(w, false));
    layoutContent();
}

void VXDeviceDetailVersionView::relayout()
{
    if (superView_ != nullptr) {
        place();
    } else {
        // Without a superview the strip keeps its width and only its height follows the rows.
        resize(width(), arrange(width(), false));
        layoutContent();
    }
}

bool VXDeviceDetailVersionView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == superView_ || watched == topView_) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

QString VXDeviceDetailVersionView::displayVersionFor(std::uint64_t type, const QString& version)
{
    // This form takes characters, not a number, and leaves out those after the fourth: "12345"
    // reads 1.2.34. A shorter text falls through to the numeric form, where "123" is 1.2.3 and "7"
    // is 0.0.7.
    if (pages::versionStripModel(type).moduleVersion && version.size() >= 4) {
        return QStringLiteral("%1.%2.%3").arg(version.at(0)).arg(version.at(1)).arg(version.mid(2, 2));
    }
    const qint64 v = leadingNumber(version);
    return QStringLiteral("%1.%2.%3").arg(v / 100).arg((v / 10) % 10).arg(v % 10);
}

void VXDeviceDetailVersionView::setDevice(const VXUSBDevicePtr& device)
{
    device_ = device;
    // Raised before the null test, so clearing the device also drops a serial read still under
    // way.
    ++readGeneration_;
    displayVersion_.clear();
    if (!device) return;
    const std::uint64_t type = device->deviceType();
    const pages::VersionStripModel& model = pages::versionStripModel(type);
    displayVersion_ = displayVersionFor(type, device->version());
    policy_->setDisplayVersion(displayVersion_);
    sVersionValueField_->setText(labelled(kVersionKey, displayVersion_));

    // The table and the object's real type must both fit, as readModuleSerial uses the cast device
    // without testing it. The line has an empty value until the read returns.
    if (model.moduleSerial && std::dynamic_pointer_cast<VXHHWDevice>(device) != nullptr) {
        SNValueField_->setText(labelled(kDeviceIDKey, QString()));
        readModuleSerial();
    } else {
        SNValueField_->setText(labelled(kDeviceIDKey, device->serial_number()));
    }
    // Padded to four hex digits: product id 0xAB becomes "00ab" here and "0X00AB" on the line.
    const QString productId = QStringLiteral("%1").arg(unsigned(device->product_id()), 4, 16, QLatin1Char('0'));
    PIDValueField_->setText(QStringLiteral("%1: 0X%2").arg(VXLocalized(kPIDKey), productId.toUpper()));
    relayout();
    VX_LOG_INFO("Device version:%s", qUtf8Printable(displayVersion_));
    VX_LOG_INFO("Device pid:0x%.4x", unsigned(device->product_id()));

    if (model.automaticCheck) {
        requestUpload();
    }
}

// The reads run on the global queue and the result goes to the main queue, where widgets may be
// touched. The shared pointer keeps the device alive during the read even if the strip lets go of
// it; self is tested only on the main queue, where the widget lives.
void VXDeviceDetailVersionView::readModuleSerial()
{
    auto record = std::dynamic_pointer_cast<VXHHWDevice>(device_);
    QPointer<VXDeviceDetailVersionView> self(this);
    const std::uint64_t generation = readGeneration_;
    platform::DispatchQueue::global().async([self, record, generation] {
        if (record->handler() == nullptr) {
            record->findHandler();
        }
        const QString serial = record->readSN();
        const QString pcba = record->readPCBA();
        platform::DispatchQueue::main().async([self, generation, serial, pcba] {
            // Example: the first device's read carries 1; if another setDevice raises the counter
            // to 2 before it returns, its serial cannot overwrite the new device's line.
            if (self == nullptr || self->readGeneration_ != generation) return;
            VX_LOG_DEBUG("Device sn:%s", qUtf8Printable(serial));
            VX_LOG_DEBUG("Device pcba:%s", qUtf8Printable(pcba));
            self->SNValueField_->setText(labelled(kDeviceIDKey, serial));
            self->relayout();
        });
    });
}

void VXDeviceDetailVersionView::setUpdateApi(pages::ManifestPaths paths)
{
    // setDevice may start a check at once, so that check uses these paths only if they are set
    // before it.
    policy_->setManifest(paths);
}

QString VXDeviceDetailVersionView::updateApi() const
{
    return check_->manifestAddress();
}

std::shared_ptr<VXUpgradeModel> VXDeviceDetailVersionView::upgradeInfo() const
{
    return check_->upgradeInfo();
}

void VXDeviceDetailVersionView::requestUpload(VXFirmwareCheck::Completion completion)
{
    check_->requestUpload(std::move(completion));
}

void VXDeviceDetailVersionView::firmwareUpgrade()
{
    check_->firmwareUpgrade();
}

void VXDeviceDetailVersionView::showNewestVersion()
{
    check_->showNewestVersion();
}

void VXDeviceDetailVersionView::hideButton(bool hidden)
{
    checkButton_->setHidden(hidden);
    // The title gains or loses the button's room, so it may wrap differently and change the
    // strip's height.
    relayout();
}

void VXDeviceDetailVersionView::hideSNCode(bool hidden)
{
    // A hidden widget keeps its geometry, so the strip's height stays.
    SNValueField_->setHidden(hidden);
}

void VXDeviceDetailVersionView::laterVersion()
{
    checkButton_->setIsShowRedPoint(false);
}

void VXDeviceDetailVersionView::changefirmwareText(const QString& key)
{
    firmwareTextField_->setText(VXLanguageManager::manager().localStringbyKey(key));
    relayout();
}

void VXDeviceDetailVersionView::setDeviceVersion(const QString& version)
{
    // The text is shown as passed, without displayVersionFor, and displayVersion_ keeps its value
    // from setDevice.
    sVersionValueField_->setText(QStringLiteral("%1: V %2").arg(VXLocalized(kVersionKey), version));
    relayout();
    if (device_) device_->setVersion(version);
}
