/*
 * Builds the settings panel of one camera model and keeps its switches and pop-ups in step with
 * the camera. The model's facts decide at construction which rows exist, and relayout() both
 * measures and places them. Values travel by two routes: vendor commands go through a HID session
 * made by setHidDevice(), and standard camera controls go through a UVC session made by
 * setUvcControl(). A user action changes the widget first and writes second, while replies only
 * move widgets. The last* members hold what returnLast() restores. setHidDevice() only binds
 * handlers, so loadHIDData() has to follow it, whereas setUvcControl() starts its own read.
 */
#include "camera/panels/VXDeviceDetailCameraView.h"

#include "camera/capture/VXDeviceAVCaptureManager.h"
#include "camera/panels/preview/VXViewfinderView.h"
#include "camera/uvc/UVCController.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/HidQueue.h"
#include "devices/webcam/VXWSeriesDevice.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"

#include <QEvent>
#include <QLabel>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Left and right margin of the rows: full-width widgets are width - 56 wide, and switches end at
// width - 28.
constexpr int kInset = 28;
constexpr int kGap = 16;
constexpr int kTopGap = 24;
constexpr int kPopUpGap = 24;
constexpr int kPopUpHeight = 28;
constexpr int kTipSize = 16;
constexpr int kTipGap = 6;
// Between a row's text and the switch at its right.
constexpr int kSwitchGap = 8;
constexpr int kBottomGap = 20;
// The HDR switch stays disabled this long after the camera took a change, while the capture
// session restarts.
constexpr std::int64_t kHdrWaitMs = 1000;
// One step of "pan-tilt-abs" (arc-seconds).
constexpr std::int64_t kPanTiltStep = 129600;

// One value for the whole process, not one per panel. The constructor with the usb3 argument sets
// it and the other one leaves it as it was. It picks the resolution table, while usb3Device_ is
// what the connected conference camera itself reports.
bool g_usb3State = false;

void systemLog(const QString& line)
{
    VX_LOG_DEBUG(line);
}

// The panel's texts stay on one line until its layout fits them (rowkit::fitLabel), so they are the
// kit's plain labels, not its wrapping texts.
QLabel* heading(QWidget* parent, const char* key)
{
    using rowkit::Role;
    return rowkit::label(parent, VXLocalized(key), rowkit::font(Role::Heading), rowkit::color(Role::Heading));
}
QLabel* subHeading(QWidget* parent, const char* key)
{
    using rowkit::Role;
    return rowkit::label(parent, VXLocalized(key), rowkit::font(Role::SubHeading), rowkit::color(Role::SubHeading));
}
// A pop-up's caption: the row label's font in the headings' darker colour.
QLabel* popUpLabel(QWidget* parent, const char* key)
{
    using rowkit::Role;
    return rowkit::label(parent, VXLocalized(key), rowkit::font(Role::RowLabel), rowkit::color(Role::Heading));
}
QLabel* rowLabel(QWidget* parent, const QString& text)
{
    using rowkit::Role;
    return rowkit::label(parent, text, rowkit::font(Role::RowLabel), rowkit::color(Role::RowLabel));
}

VXTrackingAreaButton* tipIcon(QWidget* parent, const char* key)
{
    return VXTrackingAreaButton::buttonWithTips(VXLocalized(key), VXImage::imageNamed(QStringLiteral("tipsIcon_nomal")),
                                                VXImage::imageNamed(QStringLiteral("tipsIcon_selected")), parent);
}

// The title is added as an entry ahead of the options, yet the index checks elsewhere count the
// options alone: metering has four options and reply() accepts 0 to 3. The action is installed
// after the first index is set, so building the pop-up cannot run the handler.
VXPopUpButton* popUp(QWidget* parent, const char* titleKey, std::initializer_list<const char*> options,
                     std::function<void()> action)
{
    auto* button = new VXPopUpButton(parent);
    button->setFont(VXFont::systemFont(14));
    button->addItemWithTitle(VXLocalized(titleKey));
    for (const char* option : options) button->addItemWithTitle(VXLocalized(option));
    button->setItemIndex(0);
    button->setAction([action = std::move(action)](VXPopUpButton*) { action(); });
    return button;
}

} // namespace

// The position in this table is the index handleResolutionSelected() receives, so reordering the
// entries changes what a given choice means.
const std::array<VXDeviceDetailCameraView::Resolution, 2> VXDeviceDetailCameraView::kResolutionUsb2 = {{
    {1920, 1080, 30, 30},
    {1280, 720, 30, 30},
}};
// Used instead of the table above when g_usb3State is set. The 60-frame entries, indexes 1 and 3,
// also disable the HDR switch when they are chosen.
const std::array<VXDeviceDetailCameraView::Resolution, 5> VXDeviceDetailCameraView::kResolutionUsb3 = {{
    {3840, 2160, 30, 30},
    {1920, 1080, 60, 60},
    {1920, 1080, 30, 30},
    {1280, 720, 60, 60},
    {1280, 720, 30, 30},
}};

// loadViews() comes last because it reads model_ to decide which rows to make. The process-wide
// USB 3 flag keeps the value an earlier panel gave it.
VXDeviceDetailCameraView::VXDeviceDetailCameraView(std::uint64_t type, QWidget* parent)
    : QWidget(parent), type_(type), model_(panels::cameraPanelModel(type))
{
    loadViews();
}

VXDeviceDetailCameraView::VXDeviceDetailCameraView(std::uint64_t type, bool usb3, QWidget* parent)
    : QWidget(parent), type_(type), model_(panels::cameraPanelModel(type))
{
    g_usb3State = usb3;
    loadViews();
}

// Ends pending work before the widgets go: the alive token first, then the HDR timer, then the
// confirmation dialog, which has no parent that would delete it.
VXDeviceDetailCameraView::~VXDeviceDetailCameraView()
{
    VX_LOG_DEBUG("%s release", "VXDeviceDetailCameraView");
    // Queued blocks and timer callbacks hold a weak pointer to this token. Once it is reset their
    // lock() fails, and they return without touching the panel.
    alive_.reset();
    if (waitTimer_ != 0) platform::Clock::instance().cancel(waitTimer_);
    // The illustration belongs to the hover icon's popover; the dialog only borrows it.
    if (hvbContentView_ != nullptr && hvbPopUpView_ != nullptr && hvbPopUpView_->isAncestorOf(hvbContentView_)) {
        // A Qt parent deletes its children, so an illustration still inside the dialog would be
        // destroyed by the delete below while its owner still refers to it.
        hvbContentView_->setParent(nullptr);
    }
    delete hvbPopUpView_;
}

bool VXDeviceDetailCameraView::USB_3_0_state()
{
    return g_usb3State;
}

// Queues the block for a later turn of the main queue and drops it if the panel has gone by then.
// The token is tested but not held while the block runs, so the panel has to be destroyed on the
// main thread as well.
void VXDeviceDetailCameraView::onMain(std::function<void()> block)
{
    std::weak_ptr<int> alive = alive_;
    platform::DispatchQueue::main().async([alive, block = std::move(block)] {
        if (alive.lock()) block();
    });
}

// ---- construction and layout ----

void VXDeviceDetailCameraView::loadViews()
{
    // A row the model lacks leaves its pointers null, and the other methods test for that. The
    // camera title, the flip rows and the bottom line are made for each model, so those pointers
    // are used without a test.
    if (model_.noiseReduction) {
        noiseTitle_ = heading(this, "NoiseReductionTip");
        noiseReductionBtn_ = rowkit::switchButton(this, [this] { noiseRedutionChecked(); });
        btnLine_ = rowkit::separator(this);
    }
    cameraTitle_ = heading(this, "Camera");
    if (!model_.noPrivacy) {
        protectLabel_ = rowLabel(this, VXLocalized("AutoPrivacyProtection"));
        protectBtn_ = rowkit::switchButton(this, [this] { protectionFlipChecked(); });
    }
    if (model_.backlight) {
        backlightLabel_ = rowLabel(this, VXLocalized("backlightCompensationTip"));
        backlightCompensationBtn_ = rowkit::switchButton(this, [this] { backlightCompensationChecked(); });
    }
    flipTitle_ = subHeading(this, "FlipMirror");
    hfLabel_ = rowLabel(this, VXLocalized("FlipHorizontal"));
    hfButton_ = rowkit::switchButton(this, [this] { horizontalFlipChecked(); });
    vfLabel_ = rowLabel(this, VXLocalized("FlipVertical"));
    vfButton_ = rowkit::switchButton(this, [this] { verticalFlipChecked(); });
    if (model_.hdrAndCustomMode) {
        hdrLabel_ = rowLabel(this, QStringLiteral("HDR"));
        HDRBtn_ = rowkit::switchButton(this, [this] { HDRChecked(); });
        HDRTipBtn_ = tipIcon(this, "HDRNoticeTip");
        customModeTextField_ = rowLabel(this, VXLocalized("CustomMode"));
        customModeBtn_ = rowkit::switchButton(this, [this] { customModeChecked(); });
        customModeTipBtn_ = tipIcon(this, "customModeTip");
        // Custom mode counts as available until a firmware version reply says otherwise. reset()
        // looks at this flag before it touches the switch.
        isCustomModeOn_ = true;
    }
    if (model_.viewfinder) {
        viewfinderLabel_ = popUpLabel(this, "viewfinderTip");
        viewfinderPopUpButton_ = popUp(
            this, "viewfinderTip", {"Close", "tripartiteCompositionTip", "goldenRatioTip", "crossLineTip", "squareTip"},
            [this] { handleViewfinderSelected(); });
    }
    if (model_.meteringAndFocusArea) {
        meteringLabel_ = popUpLabel(this, "meteringTip");
        meteringPopUpButton_ =
            popUp(this, "meteringTip", {"centerMeteringTip", "globalMeteringTip", "pointTip", "faceTip"},
                  [this] { handleMeteringSelected(); });
        focusAreaLabel_ = popUpLabel(this, "focusAreaTip");
        focusAreaPopUpButton_ =
            popUp(this, "focusAreaTip", {"centerFocusTip", "faceFocusTip"}, [this] { handleFocusAreaSelected(); });
    }
    if (model_.orientation) {
        hvbLabel_ = rowLabel(this, VXLocalized("HVBTip"));
        hvbPopUpView_ = new VXConfirmPopUpView();
        // Shown again at each choice and deleted with the panel (so it also closes with it): it
        // must outlive its closing.
        hvbPopUpView_->setAttribute(Qt::WA_DeleteOnClose, false);
        // The illustration has to exist before the hover icon, which receives it as its content.
        // The confirmation dialog shows the same widget later.
        buildOrientationIllustration();
        // The orientation row keeps its hover icon in HDRTipBtn_, the member the HDR row uses too,
        // so it refers to one icon at a time. relayout() places it beside hvbLabel_.
        HDRTipBtn_ =
            VXTrackingAreaButton::buttonWithView(hvbContentView_, VXImage::imageNamed(QStringLiteral("tipsIcon_nomal")),
                                                 VXImage::imageNamed(QStringLiteral("tipsIcon_selected")), this);
        hvbPopUpButton_ = popUp(this, "LandscapeScreenTip", {"LandscapeScreenTip", "VerticalScreenTip"},
                                [this] { handleHVBSelected(); });
    }
    bottomLine_ = rowkit::separator(this);
    bottomView_ = bottomLine_;
    // Runs once the rows exist, because relayout() uses null pointers to tell which rows to leave
    // out.
    relayout(width(), true);
}

// Lays the illustration out from top to bottom with fixed positions: a text, a row of pictures,
// two texts, and a second row of pictures. Each piece starts from the bottom of the one before, so
// a longer translation pushes the rest down inside the fixed 440-point height.
void VXDeviceDetailCameraView::buildOrientationIllustration()
{
    // Not placed in the panel: the hover icon and the confirmation show it.
    hvbContentView_ = new QWidget();
    hvbContentView_->setGeometry(0, 0, 500, 440);
    // A plain child widget paints no background by itself, so the white palette colour set below
    // shows only with this on.
    hvbContentView_->setAutoFillBackground(true);
    QPalette palette = hvbContentView_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    hvbContentView_->setPalette(palette);
    auto text = [this](const char* key, int top) {
        QLabel* label = rowLabel(hvbContentView_, VXLocalized(key));
        label->setWordWrap(true);
        // heightForWidth() gives -1 for a label that has no width-dependent height, in which case
        // the size hint's height is used.
        const int height = label->heightForWidth(460) > 0 ? label->heightForWidth(460) : label->sizeHint().height();
        label->setGeometry(16, top, 460, height);
        // Returns the y just below the text, from which the caller places the next piece.
        return top + height;
    };
    auto image = [this](const char* name, int left, int top) {
        auto* view = new QLabel(hvbContentView_);
        const QPixmap pixmap = VXImage::imageNamed(QString::fromLatin1(name));
        view->setPixmap(pixmap);
        view->setGeometry(left, top, pixmap.width(), pixmap.height());
        return view;
    };
    const int resetBottom = text("HVBResetTip", 16);
    QLabel* avatar = image("horizontalAvatar", 120, resetBottom + kGap);
    // QRect::right() is the last column inside the rectangle, hence the + 1. For a picture at 120
    // that is 100 wide, right() is 219 and the arrow starts at 219 + 1 + 16 = 236.
    QLabel* arrow = image("doubleArrow", avatar->geometry().right() + 1 + kGap, resetBottom + 50);
    QLabel* portrait = image("verticalAvatar", arrow->geometry().right() + 1 + kGap, resetBottom + kGap);
    const int firstBottom = text("HVBIllustrateTip1", portrait->geometry().bottom() + 1 + kGap);
    const int secondBottom = text("HVBIllustrateTip2", firstBottom + kGap);
    QLabel* camera = image("horizontalCamera", 180, secondBottom + kGap);
    QLabel* secondArrow = image("doubleArrow", camera->geometry().right() + 1 + kGap, secondBottom + 30);
    image("verticalCamera", secondArrow->geometry().right() + 1 + kGap, secondBottom + kGap);
}

// Walks the rows from top to bottom and returns the height the panel needs at this width, moving
// widgets only when apply is true. Measuring and placing share this one path so that the height
// given to the container matches the rows. A measuring pass still runs rowkit::fitLabel on the
// switch rows' labels, so their wrapping follows the width last asked about.
int VXDeviceDetailCameraView::relayout(int width, bool apply)
{
    auto label = [&](QLabel* widget, int top) {
        if (apply) widget->setGeometry(kInset, top, widget->sizeHint().width(), widget->sizeHint().height());
        return top + widget->sizeHint().height();
    };
    // A text with a switch at the right margin: the text gets the room left of the switch (and of
    // its tip icon) and wraps there, the row growing by its lines; the switch and the tip stand on
    // its first line. A text that fits keeps its natural size and the switch its centre.
    auto switchRow = [&](QLabel* row, QWidget* control, QWidget* tip, int top, bool lowCentre = false) {
        // The 32 is the switch's width. At a panel width of 400 the text gets 400 - 56 - 32 - 8 =
        // 304, and a tip icon takes another 6 + 16 + 8 = 30, leaving 274.
        int room = width - 2 * kInset - 32 - kSwitchGap;
        if (tip != nullptr) room -= kTipGap + kTipSize + kSwitchGap;
        // A very narrow panel would give a negative room, so it is cut to 0. The wrap state is
        // read after this call because fitting decides it.
        const QSize size = rowkit::fitLabel(row, std::max(0, room));
        const bool wrapped = row->wordWrap();
        // Wrapped text is centred on its first line, not on its whole height. With a line height
        // of 17 the centre is top + 8, or top + 9 with lowCentre.
        const int firstLine = wrapped ? rowkit::lineHeight(row) : size.height();
        // An odd line height puts the centre's spare point above, or below with `lowCentre`.
        const int centre = top + (lowCentre ? firstLine - firstLine / 2 : firstLine / 2);
        if (apply) {
            row->setGeometry(kInset, top, size.width(), size.height());
            // The switch is 32 by 16, so its top lies 8 above the centre and its right edge meets
            // the right margin.
            control->setGeometry(width - kInset - 32, centre - 8, 32, 16);
            if (tip != nullptr) {
                // Wrapped text takes the fitted width, so the icon stands right of the text block.
                // Unwrapped text uses its natural width.
                const int textWidth = wrapped ? size.width() : row->sizeHint().width();
                tip->setGeometry(kInset + textWidth + kTipGap, centre - kTipSize / 2, kTipSize, kTipSize);
            }
        }
        // With lowCentre the next row hangs from the switch's bottom edge. At top 100 a text 20
        // high has its centre at 110, so the row ends at 118 and not at 120. A wrapped text ends
        // the row at whichever is lower, its last line or the switch.
        if (!lowCentre) return top + size.height();
        return wrapped ? std::max(top + size.height(), centre + 8) : centre + 8;
    };
    // Reads the row's current y, so the row has to be placed earlier in the same pass. A measuring
    // pass places nothing, which is why it returns at once there.
    auto tipOn = [&](QWidget* tip, QLabel* row) {
        if (!apply) return;
        const int centre = row->y() + row->sizeHint().height() / 2;
        tip->setGeometry(kInset + row->sizeHint().width() + kTipGap, centre - kTipSize / 2, kTipSize, kTipSize);
    };
    // Stretches a widget between the two margins. A panel narrower than both margins gives width
    // 0, never a negative one.
    auto across = [&](QWidget* widget, int top, int height) {
        if (apply) widget->setGeometry(kInset, top, std::max(0, width - 2 * kInset), height);
        return top + height;
    };
    // Stays -1 when there is no noise reduction row. The camera title then starts at the top gap
    // of 24 instead of 16 below the separator.
    int anchor = -1;
    if (noiseTitle_ != nullptr) {
        const int titleBottom = switchRow(noiseTitle_, noiseReductionBtn_, nullptr, kTopGap);
        anchor = across(btnLine_, titleBottom + kGap, 1);
    }
    anchor = label(cameraTitle_, anchor < 0 ? kTopGap : anchor + kGap);
    if (protectLabel_ != nullptr) {
        anchor = switchRow(protectLabel_, protectBtn_, nullptr, anchor + kGap);
    }
    if (backlightLabel_ != nullptr) {
        // The switch, not the label, is the anchor of the flip rows here (a wrapped label: its
        // last line).
        anchor = switchRow(backlightLabel_, backlightCompensationBtn_, nullptr, anchor + kGap, true);
    }
    // From here on, bottom carries the lower edge of the last placed row, and each row that is
    // present moves it down.
    int bottom = label(flipTitle_, anchor + kGap);
    bottom = switchRow(hfLabel_, hfButton_, nullptr, bottom + kGap);
    bottom = switchRow(vfLabel_, vfButton_, nullptr, bottom + kGap);
    if (hdrLabel_ != nullptr) {
        bottom = switchRow(hdrLabel_, HDRBtn_, HDRTipBtn_, bottom + kGap);
        // A row the panel hid (an older firmware without custom mode) takes no space.
        if (!rowkit::isHiddenRow(customModeTextField_)) {
            bottom = switchRow(customModeTextField_, customModeBtn_, customModeTipBtn_, bottom + kGap);
        }
    }
    // Captures bottom by reference and reads it at each call, so its result has to be assigned
    // back before the next pop-up row is placed. The given gap goes above the caption, and the gap
    // between caption and pop-up is fixed at 16.
    auto popUpRow = [&](QLabel* title, VXPopUpButton* button, int gap) {
        const int titleBottom = label(title, bottom + gap);
        return across(button, titleBottom + kGap, kPopUpHeight);
    };
    if (viewfinderLabel_ != nullptr) bottom = popUpRow(viewfinderLabel_, viewfinderPopUpButton_, kPopUpGap);
    if (meteringLabel_ != nullptr) {
        bottom = popUpRow(meteringLabel_, meteringPopUpButton_, kPopUpGap);
        bottom = popUpRow(focusAreaLabel_, focusAreaPopUpButton_, kPopUpGap);
    }
    if (hvbLabel_ != nullptr) {
        const int titleBottom = label(hvbLabel_, bottom + kGap);
        // Follows the label's placement because tipOn() takes its position from the label.
        tipOn(HDRTipBtn_, hvbLabel_);
        bottom = across(hvbPopUpButton_, titleBottom + kGap, kPopUpHeight);
    }
    bottom = across(bottomLine_, bottom + kGap, 1);
    if (apply) rowkit::keepNoPlace({customModeTextField_, customModeBtn_, customModeTipBtn_});
    return bottom + kBottomGap;
}

// The const_cast is there because one method serves both measuring and placing. With apply false
// no geometry is set, though label wrapping can still change.
int VXDeviceDetailCameraView::heightForWidth(int width) const
{
    return const_cast<VXDeviceDetailCameraView*>(this)->relayout(width, false);
}

// Places the rows for the new width and leaves the panel's own height alone. The height comes from
// layoutWithSuperView(), the event filter and the version reply.
void VXDeviceDetailCameraView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(width(), true);
}

// Attaches the panel below topView, or at the top of the container when topView is null, and
// follows both from then on. The container must not be null. It can be called again with other
// widgets, as the filters on the earlier ones are removed first.
void VXDeviceDetailCameraView::layoutWithSuperView(QWidget* container, QWidget* topView)
{
    if (container_ != nullptr) container_->removeEventFilter(this);
    if (topView_ != nullptr) topView_->removeEventFilter(this);
    container_ = container;
    topView_ = topView;
    setParent(container);
    container->installEventFilter(this);
    if (topView != nullptr) topView->installEventFilter(this);
    const int top = topView != nullptr ? topView->y() + topView->height() : 0;
    setGeometry(0, top, container->width(), heightForWidth(container->width()));
    // setGeometry() may bring no immediate resize event, for instance when the size is unchanged
    // or the widget is hidden, so the rows are placed explicitly.
    relayout(width(), true);
    // setParent() hides a widget, even one that was visible before, so it has to be shown again.
    show();
}

// Keeps the panel as wide as the container and directly under topView when either one moves or
// changes size. With topView at y 40 and 60 high the panel starts at 100. The event is passed on
// to the base class and is not consumed here.
bool VXDeviceDetailCameraView::eventFilter(QObject* watched, QEvent* event)
{
    const bool geometry = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (geometry && container_ != nullptr && (watched == container_ || watched == topView_)) {
        const int top = topView_ != nullptr ? topView_->y() + topView_->height() : 0;
        setGeometry(0, top, container_->width(), heightForWidth(container_->width()));
        relayout(width(), true);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the device ----

bool VXDeviceDetailCameraView::hasCommands() const
{
    // True once setHidDevice() has accepted a camera. returnLast() uses it to choose between
    // sending vendor commands and replaying the flip handlers.
    return webcamSession_ != nullptr || conferenceSession_ != nullptr;
}

namespace {

// Translates the panel's setting into the webcam family's own. An empty result means the family
// has no such command, and bindReplies(), send() and read() then skip the setting. There is no
// default label, so a compiler that checks enum switches can point out a setting added later.
std::optional<webcam::Setting> webcamSetting(VXDeviceDetailCameraView::CameraSetting setting)
{
    using S = VXDeviceDetailCameraView::CameraSetting;
    switch (setting) {
        case S::NoiseReduction:
            return webcam::NoiseReduction;
        case S::HorizontalFlip:
            return webcam::HorizontalFlip;
        case S::VerticalFlip:
            return webcam::VerticalFlip;
        case S::Orientation:
            return webcam::Hvb;
        case S::Hdr:
            return webcam::Hdr;
        case S::Version:
            return webcam::Version;
        case S::Metering:
        case S::FocusArea:
        case S::CustomMode:
            break;
    }
    return std::nullopt;
}

// The same translation for conference cameras, which have metering, focus area and custom mode but
// no orientation command.
std::optional<conference::Setting> conferenceSetting(VXDeviceDetailCameraView::CameraSetting setting)
{
    using S = VXDeviceDetailCameraView::CameraSetting;
    switch (setting) {
        case S::NoiseReduction:
            // The video noise reduction (group 6), not the microphones' (group 2).
            return conference::VideoNoiseReduction;
        case S::HorizontalFlip:
            return conference::HorizontalFlip;
        case S::VerticalFlip:
            return conference::VerticalFlip;
        case S::Metering:
            return conference::Metering;
        case S::FocusArea:
            return conference::FocusArea;
        case S::CustomMode:
            return conference::CustomMode;
        case S::Hdr:
            return conference::Hdr;
        case S::Version:
            return conference::Version;
        case S::Orientation:
            break;
    }
    return std::nullopt;
}

// bindReplies() walks this list, so a setting left out of it would get no reply handler and its
// answers would never reach the widgets.
constexpr VXDeviceDetailCameraView::CameraSetting kAllSettings[] = {
    VXDeviceDetailCameraView::CameraSetting::NoiseReduction, VXDeviceDetailCameraView::CameraSetting::HorizontalFlip,
    VXDeviceDetailCameraView::CameraSetting::VerticalFlip,   VXDeviceDetailCameraView::CameraSetting::Orientation,
    VXDeviceDetailCameraView::CameraSetting::Metering,       VXDeviceDetailCameraView::CameraSetting::FocusArea,
    VXDeviceDetailCameraView::CameraSetting::CustomMode,     VXDeviceDetailCameraView::CameraSetting::Hdr,
    VXDeviceDetailCameraView::CameraSetting::Version,
};

} // namespace

// A template because the two session types are keyed by different enums. The map turns each panel
// setting into the family's key, and the handlers hand the panel's setting back, so reply() and
// acknowledged() need not know the family. The handlers capture the panel directly, and the panel
// owns the session.
template <class Session, class Map>
void VXDeviceDetailCameraView::bindReplies(Session& session, Map map)
{
    session.onReport([this](const QByteArray& report) {
        // Any report counts, whatever it contains. returnLast() sends nothing to a conference
        // camera until this is set.
        heardReport_ = true;
        systemLog(QStringLiteral("wSeriesDevice data== %1").arg(QString::fromLatin1(report.toHex(' '))));
    });
    for (CameraSetting setting : kAllSettings) {
        const auto familySetting = map(setting);
        if (!familySetting) continue;
        session.on(*familySetting, [this, setting](const devices::DeviceValue& value) { reply(setting, value); });
        // These two settings act on the camera's answer to a write: a refusal is read back, and an
        // accepted HDR change restarts the capture session. Answers to writes of the other
        // settings get no handler here.
        if (setting == CameraSetting::Hdr || setting == CameraSetting::CustomMode) {
            session.onAcknowledgement(*familySetting, [this, setting](const devices::Acknowledgement& answer) {
                acknowledged(setting, answer);
            });
        }
    }
}

// Makes the command session for the family the model names and binds its replies. A device of
// another type, or a null one, is ignored, and the session and device set before stay in place.
// Models without vendor commands do nothing here. No value is read yet.
void VXDeviceDetailCameraView::setHidDevice(const std::shared_ptr<VXUSBDevice>& device)
{
    switch (model_.commands) {
        case panels::CameraCommands::Webcam: {
            auto camera = std::dynamic_pointer_cast<VXWSeriesDevice>(device);
            if (camera == nullptr) return;
            device_ = device;
            // Assigning the new session destroys the one from an earlier device, together with the
            // handlers bound to it.
            webcamSession_ = std::make_unique<devices::FamilySession<webcam::Setting>>(camera, devices::hidQueue());
            bindReplies(*webcamSession_, webcamSetting);
            break;
        }
        case panels::CameraCommands::Conference: {
            auto camera = std::dynamic_pointer_cast<VXKJ1Device>(device);
            if (camera == nullptr) return;
            device_ = device;
            // Asked of the camera itself, independently of g_usb3State. Without USB 3 the HDR
            // switch is disabled below, and loadHIDData() does not ask for the HDR state.
            usb3Device_ = camera->usb_3_0_state();
            conferenceSession_ =
                std::make_unique<devices::FamilySession<conference::Setting>>(camera, devices::hidQueue());
            bindReplies(*conferenceSession_, conferenceSetting);
            if (!usb3Device_ && HDRBtn_ != nullptr) HDRBtn_->setEnabled(false);
            break;
        }
        case panels::CameraCommands::None:
            break;
    }
}

// Writes through whichever session exists. Without a session, or when the family lacks the
// setting, the call does nothing, so callers may pass any setting: Orientation is dropped for a
// conference camera, for instance.
void VXDeviceDetailCameraView::send(CameraSetting setting, std::int64_t value)
{
    if (webcamSession_ != nullptr) {
        if (auto family = webcamSetting(setting)) webcamSession_->set(*family, value);
    } else if (conferenceSession_ != nullptr) {
        if (auto family = conferenceSetting(setting)) conferenceSession_->set(*family, value);
    }
}

// Collects the settings the family knows into one burst, in the order given, and hands it over in
// a single call. An empty burst is not sent.
void VXDeviceDetailCameraView::read(std::initializer_list<CameraSetting> settings)
{
    if (webcamSession_ != nullptr) {
        devices::Burst<webcam::Setting> burst;
        for (CameraSetting setting : settings) {
            if (auto family = webcamSetting(setting)) burst.steps.push_back({*family});
        }
        if (!burst.empty()) webcamSession_->read(burst);
    } else if (conferenceSession_ != nullptr) {
        devices::Burst<conference::Setting> burst;
        for (CameraSetting setting : settings) {
            if (auto family = conferenceSetting(setting)) burst.steps.push_back({*family});
        }
        if (!burst.empty()) conferenceSession_->read(burst);
    }
}

void VXDeviceDetailCameraView::loadHIDData()
{
    // Back to back, no pause: the camera answers each in turn.
    if (webcamSession_ != nullptr) {
        // Goes by the connected device's own type and not by the type the panel was built with.
        if (device_ != nullptr && panels::cameraPanelModel(device_->deviceType()).orientation) {
            read({CameraSetting::NoiseReduction, CameraSetting::HorizontalFlip, CameraSetting::VerticalFlip,
                  CameraSetting::Orientation});
        } else {
            read({CameraSetting::NoiseReduction, CameraSetting::HorizontalFlip, CameraSetting::VerticalFlip});
        }
    } else if (conferenceSession_ != nullptr) {
        read({CameraSetting::NoiseReduction, CameraSetting::HorizontalFlip, CameraSetting::VerticalFlip,
              CameraSetting::Metering, CameraSetting::FocusArea, CameraSetting::CustomMode});
        // HDR is asked separately, and only of a camera that reported USB 3.
        if (usb3Device_) read({CameraSetting::Hdr});
    }
}

// Brings a camera value to its widget. The widget is set directly and no action handler is called,
// so a reply does not cause a write. Replies for rows the model lacks change no widget.
void VXDeviceDetailCameraView::reply(CameraSetting setting, const devices::DeviceValue& value)
{
    // Each family's command table has read the reply in its own layout: a webcam answers a flip
    // query in byte 8 (byte 7 is a byte of its own), a conference camera in byte 7.
    const bool on = devices::valueAs<bool>(value).value_or(false);
    // The fallback -1 lies outside each pop-up's range, so a reply that holds no number leaves the
    // choice as it is. A reply that holds no boolean shows as off.
    const std::int64_t number = devices::valueAs<std::int64_t>(value).value_or(-1);
    auto pick = [](VXPopUpButton* button, std::int64_t index, std::int64_t count) {
        // A value outside the items leaves the choice alone.
        if (button != nullptr && index >= 0 && index < count) button->setItemIndex(index);
    };
    switch (setting) {
        case CameraSetting::NoiseReduction:
            if (noiseReductionBtn_ != nullptr) noiseReductionBtn_->setSelected(on);
            // What the camera reports also becomes the value returnLast() goes back to. The flips
            // do the same below.
            lastNoiseRedution_ = on;
            break;
        case CameraSetting::HorizontalFlip:
            hfButton_->setSelected(on);
            lastHf_ = on;
            break;
        case CameraSetting::VerticalFlip:
            vfButton_->setSelected(on);
            lastVf_ = on;
            break;
        case CameraSetting::Orientation:
            pick(hvbPopUpButton_, number, 2);
            break;
        case CameraSetting::Metering:
            // The camera counts metering modes from 1 and the pop-up from 0. A reply of 4 selects
            // index 3, and a reply of 0 becomes -1 and is ignored. handleMeteringSelected() adds
            // the 1 back when writing.
            pick(meteringPopUpButton_, number - 1, 4);
            break;
        case CameraSetting::FocusArea:
            pick(focusAreaPopUpButton_, number, 2);
            break;
        case CameraSetting::Hdr:
            if (HDRBtn_ != nullptr) HDRBtn_->setSelected(on);
            break;
        case CameraSetting::CustomMode:
            if (customModeBtn_ != nullptr) customModeBtn_->setSelected(on);
            break;
        case CameraSetting::Version: {
            if (customModeBtn_ == nullptr) break;
            const auto version = devices::valueAs<devices::FirmwareVersion>(value);
            // Without a readable version the custom mode row stays as it is.
            if (!version) break;
            // Plain character order, as the firmware's own tools compare them ("2.1.10" < "2.1.3").
            if (version->part(0).compare(QLatin1String(kCustomModeFirmware)) < 0) {
                // relayout() sees the hidden label and gives the row no space. Nothing in this
                // class shows these three widgets again.
                customModeBtn_->hide();
                customModeTipBtn_->hide();
                customModeTextField_->hide();
                isCustomModeOn_ = false;
                // The rows below close up.
                relayout(width(), true);
                // The height is adjusted only for a panel already attached to a container. Before
                // that, layoutWithSuperView() will ask for the height itself.
                if (container_ != nullptr) resize(width(), heightForWidth(width()));
            }
            break;
        }
    }
}

// Handles the camera's answer to a write of custom mode or HDR. The switch has already moved by
// then, so success needs no change to its state.
void VXDeviceDetailCameraView::acknowledged(CameraSetting setting, const devices::Acknowledgement& answer)
{
    if (setting == CameraSetting::CustomMode) {
        if (answer.accepted()) {
            systemLog(QStringLiteral("set custom mode succeed!"));
        } else {
            systemLog(QStringLiteral("set custom mode error!"));
            // The switch shows the refused value, and reading the setting back returns it to what
            // the camera really holds.
            read({CameraSetting::CustomMode});
        }
        return;
    }
    if (setting != CameraSetting::Hdr || HDRBtn_ == nullptr) return;
    if (!answer.accepted()) {
        systemLog(QStringLiteral("set HDR error!"));
        read({CameraSetting::Hdr});
        return;
    }
    systemLog(QStringLiteral("set HDR succeed!"));
    // Keeps the user from toggling HDR again while the capture session restarts. waitTimeout()
    // enables the switch when the wait is over.
    HDRBtn_->setEnabled(false);
    // A second accepted change starts the full wait anew. An older timer left running would enable
    // the switch too early.
    if (waitTimer_ != 0) platform::Clock::instance().cancel(waitTimer_);
    std::weak_ptr<int> alive = alive_;
    waitTimer_ = platform::Clock::instance().schedule(kHdrWaitMs, [this, alive] {
        if (alive.lock()) waitTimeout();
    });
    // The new HDR mode takes effect when the capture session restarts.
    VXDeviceAVCaptureManager::restartSessionRuningWithCompletion({});
}

void VXDeviceDetailCameraView::waitTimeout()
{
    // Ends the wait by enabling the switch. Setting waitTimer_ back to 0 then tells acknowledged()
    // and the destructor that no timer is pending.
    if (HDRBtn_ != nullptr) HDRBtn_->setEnabled(true);
    if (waitTimer_ != 0 && HDRBtn_ != nullptr && HDRBtn_->isEnabled()) {
        platform::Clock::instance().cancel(waitTimer_);
        waitTimer_ = 0;
    }
}

// Connects the panel to the camera's standard controls and reads them. The same controller and
// queue passed again keep the session and only repeat the read, so it can also serve as a refresh.
void VXDeviceDetailCameraView::setUvcControl(std::shared_ptr<UVCController> controller,
                                             std::shared_ptr<platform::DispatchQueue> queue)
{
    // A null argument leaves an existing session and its values in place.
    if (controller == nullptr || queue == nullptr) return;
    if (uvcSession_ == nullptr || controller != uvcControl_ || queue != uvcSession_->queue()) {
        // The page hands the same camera to the image panel as well. A controller is used by one
        // thread at a time, so the session talks to the camera through a controller of its own.
        std::shared_ptr<UVCController> own = controller->controllerForSameDevice();
        if (own == nullptr) VX_LOG_ERROR("camera functions panel: the camera's UVC interface cannot be opened again");
        // The page's controller is kept to recognise the same camera at the next call. The session
        // itself works with the separate one opened above.
        uvcControl_ = std::move(controller);
        uvcSession_ =
            std::make_unique<camera::CameraSession>(std::move(own), std::move(queue), platform::Clock::shared());
        // The handlers are bound before the read below, so its answers find them in place.
        bindUvcSession();
    }
    loadUVCData();
}

// Connects each control's answer to its widget. The control that carries the flips depends on the
// model and has to be the same one loadUVCData() reads and flipChanged() writes.
void VXDeviceDetailCameraView::bindUvcSession()
{
    // Every value read ends in a save, so that Cancel returns to what the camera showed last.
    auto saving = [this](std::function<void(const camera::ControlValue&)> show) {
        // The widget is updated first and the save follows, because saveLastValue() copies what
        // the switches show. An empty function stands for a control without a widget, and its
        // answer then only triggers the save.
        return [this, show = std::move(show)](const camera::ControlValue& value) {
            if (show) show(value);
            saveLastValue();
        };
    };
    using camera::Control;
    // The privacy switch works through the focus control on these panels: 0 shows as off and any
    // other value as on.
    uvcSession_->on(Control::Focus, saving([this](const camera::ControlValue& value) {
                        if (protectBtn_ != nullptr) protectBtn_->setSelected(value.current != 0);
                    }));
    uvcSession_->on(Control::BacklightCompensation, saving([this](const camera::ControlValue& value) {
                        // Both ends are kept because the switch writes one of them: the maximum
                        // for on, the minimum for off.
                        minBacklightCompensation_ = value.minimum;
                        maxBacklightCompensation_ = value.maximum;
                        if (backlightCompensationBtn_ != nullptr) {
                            // On means exactly the maximum. With a range of 0 to 2, a current
                            // value of 1 shows as off, and so does a camera that gives no maximum.
                            backlightCompensationBtn_->setSelected(value.maximum && value.current == *value.maximum);
                        }
                    }));
    auto showFlips = [this](bool horizontal, bool vertical) {
        hfButton_->setSelected(horizontal);
        vfButton_->setSelected(vertical);
    };
    switch (model_.flips) {
        case panels::FlipEncoding::IrisBits:
            // 1 is horizontal, 2 is vertical and 3 is both. Any other value shows both switches
            // off, unlike the RollBits case, which leaves them alone.
            uvcSession_->on(Control::Iris, saving([showFlips](const camera::ControlValue& value) {
                                showFlips(value.current == 1 || value.current == 3,
                                          value.current == 2 || value.current == 3);
                            }));
            break;
        case panels::FlipEncoding::RollSwapped:
            // Here 2 means both and 3 means vertical alone, the reverse of the bit encodings.
            // Decoding a 3 as bits would wrongly turn the horizontal switch on.
            uvcSession_->on(Control::Roll, saving([showFlips](const camera::ControlValue& value) {
                                showFlips(value.current == 1 || value.current == 2,
                                          value.current == 2 || value.current == 3);
                            }));
            break;
        case panels::FlipEncoding::VendorCommand:
            // The flips of these cameras come from their HID replies.
            break;
        case panels::FlipEncoding::RollBits:
            uvcSession_->on(Control::Roll, saving([showFlips](const camera::ControlValue& value) {
                                // A value outside 0 to 3 is no flip combination and leaves the
                                // switches alone. Its low bits could mislead: 5 would read as
                                // horizontal.
                                if (value.current >= 0 && value.current <= 3) {
                                    showFlips((value.current & 1) != 0, (value.current & 2) != 0);
                                }
                            }));
            break;
    }
    // The panel has no exposure or zoom controls of its own; the reads still end in a save. The
    // zoom's range is kept for the reset.
    for (Control control : {Control::AutoExposureMode, Control::ExposureTime}) {
        uvcSession_->on(control, saving({}));
    }
    uvcSession_->on(Control::Zoom, saving([this](const camera::ControlValue& value) {
                        // Falls back to the current zoom when no minimum is given, so a reset then
                        // writes the value already in use. Until the zoom has answered, minZoom_
                        // stays empty and reset() skips the zoom.
                        minZoom_ = value.minimum.value_or(value.current);
                    }));
}

// Takes an optional so that callers can pass a limit that may not be known yet. An empty value, or
// a missing session, writes nothing.
void VXDeviceDetailCameraView::setUvcControllerWithName(camera::Control control, std::optional<std::int64_t> value)
{
    // A refused write shows at the next read.
    if (uvcSession_ != nullptr && value) uvcSession_->set(control, *value);
}

// Asks for the panel's controls in one burst, and the answers arrive at the handlers of
// bindUvcSession(). It does nothing before setUvcControl() has made a session.
void VXDeviceDetailCameraView::loadUVCData()
{
    if (uvcSession_ == nullptr) return;
    using camera::Control;
    using camera::Step;
    // Backlight compensation is read with its range because the switch needs the limits. The zoom
    // is added the same way below for the reset.
    camera::Burst burst{{Step::read(Control::Focus), Step::readWithRange(Control::BacklightCompensation)}};
    switch (model_.flips) {
        case panels::FlipEncoding::IrisBits:
            burst.steps.push_back(Step::read(Control::Iris));
            break;
        case panels::FlipEncoding::RollSwapped:
        case panels::FlipEncoding::RollBits:
            burst.steps.push_back(Step::read(Control::Roll));
            break;
        case panels::FlipEncoding::VendorCommand:
            systemLog(QStringLiteral("Ignore!"));
            break;
    }
    for (Control control : {Control::AutoExposureMode, Control::ExposureTime}) {
        burst.steps.push_back(Step::read(control));
    }
    burst.steps.push_back(Step::readWithRange(Control::Zoom));
    uvcSession_->read(burst);
}

// ---- actions ----

void VXDeviceDetailCameraView::protectionFlipChecked()
{
    if (protectBtn_ == nullptr) return;
    // The switch does not turn itself over: the handler takes the state shown and inverts it.
    // reset() and returnLast() rely on this and set the opposite of the wanted state before
    // calling a handler.
    const bool on = !protectBtn_->selected();
    protectBtn_->setSelected(on);
    setUvcControllerWithName(camera::Control::Focus, on ? 1 : 0);
}

// Writes one end of the range the camera reported: with 0 to 2, on writes 2 and off writes 0. The
// switch moves even when nothing can be written yet.
void VXDeviceDetailCameraView::backlightCompensationChecked()
{
    if (backlightCompensationBtn_ == nullptr) return;
    const bool on = !backlightCompensationBtn_->selected();
    backlightCompensationBtn_->setSelected(on);
    // Before the first read neither end is known and nothing is written.
    setUvcControllerWithName(camera::Control::BacklightCompensation,
                             on ? maxBacklightCompensation_ : minBacklightCompensation_);
}

void VXDeviceDetailCameraView::noiseRedutionChecked()
{
    if (noiseReductionBtn_ == nullptr) return;
    const bool on = !noiseReductionBtn_->selected();
    noiseReductionBtn_->setSelected(on);
    send(CameraSetting::NoiseReduction, on ? 1 : 0);
}

// Turns the switch over before flipChanged(), which reads the new state of both switches.
void VXDeviceDetailCameraView::horizontalFlipChecked()
{
    hfButton_->setSelected(!hfButton_->selected());
    flipChanged(true);
}

void VXDeviceDetailCameraView::verticalFlipChecked()
{
    vfButton_->setSelected(!vfButton_->selected());
    flipChanged(false);
}

// Writes the flips as the switches now show them. The roll and iris encodings hold both flips in
// one value, so each write carries the untouched flip along. The argument matters only for vendor
// commands, which have one command per switch.
void VXDeviceDetailCameraView::flipChanged(bool horizontal)
{
    const bool h = hfButton_->selected();
    const bool v = vfButton_->selected();
    switch (model_.flips) {
        case panels::FlipEncoding::VendorCommand:
            send(horizontal ? CameraSetting::HorizontalFlip : CameraSetting::VerticalFlip,
                 (horizontal ? h : v) ? 1 : 0);
            return;
        case panels::FlipEncoding::RollSwapped: {
            // The case of both has to come first. Turning vertical on while horizontal is on
            // writes 2, vertical alone writes 3, horizontal alone 1 and neither 0.
            const int value = h && v ? 2 : v ? 3 : h ? 1 : 0;
            setUvcControllerWithName(camera::Control::Roll, value);
            return;
        }
        case panels::FlipEncoding::IrisBits:
            // The two bits add up, so horizontal and vertical together give 1 | 2 = 3.
            setUvcControllerWithName(camera::Control::Iris, (h ? 1 : 0) | (v ? 2 : 0));
            return;
        case panels::FlipEncoding::RollBits:
            setUvcControllerWithName(camera::Control::Roll, (h ? 1 : 0) | (v ? 2 : 0));
            return;
    }
}

// Ignored while the switch is disabled, for example during the wait after an accepted change, and
// that also holds when reset() calls it. The capture session restarts from acknowledged(), once
// the camera has taken the value.
void VXDeviceDetailCameraView::HDRChecked()
{
    if (HDRBtn_ == nullptr || !HDRBtn_->isEnabled()) return;
    const bool on = !HDRBtn_->selected();
    HDRBtn_->setSelected(on);
    if (conferenceSession_ != nullptr) conferenceSession_->set(conference::Hdr, on ? 1 : 0);
}

void VXDeviceDetailCameraView::customModeChecked()
{
    if (customModeBtn_ == nullptr || !customModeBtn_->isEnabled()) return;
    const bool on = !customModeBtn_->selected();
    customModeBtn_->setSelected(on);
    if (conferenceSession_ != nullptr) conferenceSession_->set(conference::CustomMode, on ? 1 : 0);
}

// Asks for confirmation before the orientation is written. Until then the choice lives only in the
// captured index, and cancelling sends nothing.
void VXDeviceDetailCameraView::handleHVBSelected()
{
    if (hvbPopUpButton_ == nullptr) return;
    // Taken now because the read at the end of this method can move the pop-up back to the
    // camera's present orientation before the user confirms.
    const qint64 index = hvbPopUpButton_->itemIndex();
    std::weak_ptr<int> alive = alive_;
    hvbPopUpView_->setConfirmBlock([this, alive, index] {
        if (!alive.lock()) return;
        send(CameraSetting::Orientation, index);
        hvbPopUpView_->close();
    });
    hvbPopUpView_->setCancelBlock([this, alive] {
        if (alive.lock()) hvbPopUpView_->close();
    });
    // The size matches the fixed geometry of the illustration.
    hvbPopUpView_->showWithContentView(hvbContentView_, QSizeF(500, 440));
    // The reply puts the pop-up back on the camera's orientation until the change is confirmed.
    loadHIDData();
}

// The pop-up index is used directly as the viewfinder type, so the order of the options in
// loadViews() has to match those types. No camera command is involved.
void VXDeviceDetailCameraView::handleViewfinderSelected()
{
    if (viewfinder_ == nullptr || viewfinderPopUpButton_ == nullptr) return;
    viewfinder_->setViewfinderType(static_cast<std::int32_t>(viewfinderPopUpButton_->itemIndex()));
    viewfinder_->update();
}

void VXDeviceDetailCameraView::handleMeteringSelected()
{
    if (conferenceSession_ == nullptr || meteringPopUpButton_ == nullptr) return;
    // The camera's metering modes start at 1, so index 0 is written as 1 and index 3 as 4.
    conferenceSession_->set(conference::Metering, meteringPopUpButton_->itemIndex() + 1);
}

void VXDeviceDetailCameraView::handleFocusAreaSelected()
{
    if (conferenceSession_ == nullptr || focusAreaPopUpButton_ == nullptr) return;
    // The focus area counts from 0 on both sides and needs no shift.
    conferenceSession_->set(conference::FocusArea, focusAreaPopUpButton_->itemIndex());
}

// Turns an index into a table entry and passes it to the delegate. An index outside the table in
// use is ignored, and the HDR switch then keeps its state.
void VXDeviceDetailCameraView::handleResolutionSelected(int index)
{
    std::optional<Resolution> entry;
    if (g_usb3State) {
        if (index < 0 || index >= static_cast<int>(kResolutionUsb3.size())) return;
        entry = kResolutionUsb3[static_cast<std::size_t>(index)];
        if (HDRBtn_ != nullptr) {
            // HDR runs at 30 frames a second at most.
            if (entry->maxRate == 60) {
                HDRBtn_->setEnabled(false);
            } else if (!HDRBtn_->isEnabled()) {
                // Index 1 is 1920 by 1080 at 60 and disables HDR, and index 2, the same size at
                // 30, enables it again. The USB 2 branch does not touch the switch.
                HDRBtn_->setEnabled(true);
            }
        }
    } else {
        if (index < 0 || index >= static_cast<int>(kResolutionUsb2.size())) return;
        entry = kResolutionUsb2[static_cast<std::size_t>(index)];
    }
    if (resolutionDelegate_ != nullptr) {
        resolutionDelegate_->deviceSetResolutionWithWidth(entry->width, entry->height, entry->maxRate, entry->minRate);
    }
}

// ---- zoom, pan and tilt ----

void VXDeviceDetailCameraView::zoomSettingViewSlider(VXZoomSettingView*, std::int32_t value)
{
    setUvcControllerWithName(camera::Control::Zoom, value);
}

void VXDeviceDetailCameraView::zoomSettingViewReset(VXZoomSettingView* view)
{
    if (view == nullptr) return;
    view->setCurVal(view->minVal());
    // Calls the slider's handler directly, so the camera receives the minimum as well as the
    // widget.
    zoomSettingViewSlider(view, view->minVal());
}

void VXDeviceDetailCameraView::zoomSettingViewMoveUp(VXZoomSettingView*)
{
    // The four move handlers pass a direction code: 0 up, 1 down, 2 left, 3 right. One step of
    // 129600 arc-seconds is 36 degrees.
    setPanValue(0, kPanTiltStep);
}
void VXDeviceDetailCameraView::zoomSettingViewMoveDown(VXZoomSettingView*)
{
    setPanValue(1, kPanTiltStep);
}
void VXDeviceDetailCameraView::zoomSettingViewMoveLeft(VXZoomSettingView*)
{
    setPanValue(2, kPanTiltStep);
}
void VXDeviceDetailCameraView::zoomSettingViewMoveRight(VXZoomSettingView*)
{
    setPanValue(3, kPanTiltStep);
}

// Moves relative to the camera's present position, with pan as the first argument and tilt as the
// second. Up is a negative tilt and left a negative pan, so up calls movePanTilt(0, -129600). A
// code other than 0, 1 or 2 moves right.
void VXDeviceDetailCameraView::setPanValue(int direction, std::int64_t step)
{
    if (uvcSession_ == nullptr) return;
    // Up and down move the tilt, left and right the pan; read and written in one turn on the queue.
    switch (direction) {
        case 0:
            uvcSession_->movePanTilt(0, -step);
            return;
        case 1:
            uvcSession_->movePanTilt(0, step);
            return;
        case 2:
            uvcSession_->movePanTilt(-step, 0);
            return;
        default:
            uvcSession_->movePanTilt(step, 0);
            return;
    }
}

// ---- setting memory ----

void VXDeviceDetailCameraView::saveLastValue()
{
    // Copies what the switches show at this moment, whatever last moved them. A row the model does
    // not have is saved as off.
    lastHf_ = hfButton_->selected();
    lastVf_ = vfButton_->selected();
    lastProtect_ = protectBtn_ != nullptr && protectBtn_->selected();
    lastAutoExposure_ = false; // the panel has no exposure controls
    lastExposurValue_ = 0;
    lastHDR_ = HDRBtn_ != nullptr && HDRBtn_->selected();
    lastNoiseRedution_ = noiseReductionBtn_ != nullptr && noiseReductionBtn_->selected();
}

// Puts the camera back to the last saved values, which is what Cancel needs. Cameras with a HID
// session get their flips as commands, and the others get them through the flip handlers.
void VXDeviceDetailCameraView::returnLast()
{
    // Without a privacy switch there is nothing to restore: "focus-abs" may be the real focus there.
    if (protectBtn_ != nullptr) {
        // Set to the opposite because the handler inverts it: for a saved on, the switch goes off,
        // the handler turns it on and writes 1. The value is written even when nothing had
        // changed.
        protectBtn_->setSelected(!lastProtect_);
        protectionFlipChecked();
    }
    if (!hasCommands()) {
        // Only flips that differ are written. With RollBits, both flips on and neither saved, this
        // step writes 1, still carrying the horizontal flip, and the next step writes 0.
        if (vfButton_->selected() != lastVf_) {
            vfButton_->setSelected(!lastVf_);
            verticalFlipChecked();
        }
        if (hfButton_->selected() != lastHf_) {
            hfButton_->setSelected(!lastHf_);
            horizontalFlipChecked();
        }
        return;
    }
    // The switches take the saved values directly here, without the handlers, because the commands
    // are sent one by one below.
    vfButton_->setSelected(lastVf_);
    hfButton_->setSelected(lastHf_);
    if (noiseReductionBtn_ != nullptr) noiseReductionBtn_->setSelected(lastNoiseRedution_);
    if (HDRBtn_ != nullptr) HDRBtn_->setSelected(lastHDR_);
    // A conference camera takes the restore only once it has reported.
    if (conferenceSession_ != nullptr && !heardReport_) return;
    send(CameraSetting::VerticalFlip, lastVf_ ? 1 : 0);
    send(CameraSetting::HorizontalFlip, lastHf_ ? 1 : 0);
    send(CameraSetting::NoiseReduction, lastNoiseRedution_ ? 1 : 0);
    // send() drops this for a family without the setting. A conference camera that accepts it goes
    // through acknowledged(), including the capture restart.
    send(CameraSetting::Hdr, lastHDR_ ? 1 : 0);
}

// Brings the panel and the camera to their default state. The action handlers do most of the
// writing, so a setting whose session is missing changes on the panel only.
void VXDeviceDetailCameraView::reset()
{
    // Each step sets the opposite of the end state and runs the action, which toggles and writes.
    if (protectBtn_ != nullptr) {
        // Ends with privacy protection on and writes 1.
        protectBtn_->setSelected(false);
        protectionFlipChecked();
    }
    // Ends with the horizontal flip off. The vertical flip is cleared further down, so a combined
    // value may still carry it here: with RollSwapped and vertical on, this writes 3 and the later
    // step writes 0.
    hfButton_->setSelected(true);
    horizontalFlipChecked();
    // Custom mode is switched off only if it is on and the firmware has it. Calling the handler
    // while it is off would turn it on.
    if (isCustomModeOn_ && customModeBtn_ != nullptr && customModeBtn_->selected()) customModeChecked();
    if (model_.resetBacklight && backlightCompensationBtn_ != nullptr) {
        backlightCompensationBtn_->setSelected(true);
        backlightCompensationChecked();
    }
    if (noiseReductionBtn_ != nullptr) {
        // The handler inverts this: false ends with noise reduction on, and true, for the models
        // that ask for it, ends with it off.
        noiseReductionBtn_->setSelected(model_.resetNoiseReductionOff);
        noiseRedutionChecked();
    }
    if (model_.resetViewfinder && viewfinderPopUpButton_ != nullptr && viewfinderPopUpButton_->itemIndex() != 0) {
        viewfinderPopUpButton_->setItemIndex(0);
        handleViewfinderSelected();
    }
    // The zoom goes back to the widest field of view, as the reset of a zoom widget does. The panel
    // shows no zoom widget of its own, so the value is the camera's minimum (which the zoom widget's
    // empty minimum of 0 comes to on the camera), and only a camera with a zoom control is written.
    if (minZoom_) setUvcControllerWithName(camera::Control::Zoom, *minZoom_);
    vfButton_->setSelected(true);
    verticalFlipChecked();
    if (hvbPopUpButton_ != nullptr && hvbPopUpButton_->itemIndex() != 0) {
        hvbPopUpButton_->setItemIndex(0);
        // Sent directly, because handleHVBSelected() would open the confirmation dialog instead of
        // writing at once.
        send(CameraSetting::Orientation, 0);
    }
    // The two pop-ups are used without a null test because loadViews() builds them under this same
    // flag.
    if (model_.meteringAndFocusArea) {
        if (meteringPopUpButton_->itemIndex() != 3) {
            // Index 3 is face metering, which goes to the camera as 4. The focus area likewise
            // goes to its face option, index 1, written as 1.
            meteringPopUpButton_->setItemIndex(3);
            handleMeteringSelected();
        }
        if (focusAreaPopUpButton_->itemIndex() != 1) {
            focusAreaPopUpButton_->setItemIndex(1);
            handleFocusAreaSelected();
        }
        // The resolution pop-up is not part of this panel: nothing to reset there.
        if (HDRBtn_ != nullptr && HDRBtn_->selected()) HDRChecked();
    }
}
