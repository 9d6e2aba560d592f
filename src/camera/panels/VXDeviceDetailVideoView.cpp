/*
 * Builds the video-settings panel of a camera page from the device type's model and lays its rows
 * out by hand. loadViews() creates the controls once; relayout() then goes by which of the
 * optional ones exist to decide what takes space. One relayout() pass serves both measuring, for
 * heightForWidth(), and placing, so the two agree. layoutWithSuperView() hangs the panel below
 * another view and follows its geometry through an event filter. Controls report to handler
 * methods of the panel, and when the application ends revertAtQuit() cancels what was not
 * confirmed and waits for the resulting writes.
 */
#include "camera/panels/VXDeviceDetailVideoView.h"

#include "camera/uvc/UVCController.h"
#include "devices/core/HidQueue.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QThread>

#include <algorithm>

namespace {

constexpr int kInset = 28;
constexpr int kRowGap = 16;
constexpr int kSliderHeight = 20;
// Room kept to the right of a slider: the 28 px value box, the 28 px panel inset and 12 px between
// slider and box. A change to either of the other two widths has to be carried over here.
constexpr int kSliderRightInset = 68;
constexpr int kValueBoxWidth = 28;
constexpr int kValueBoxHeight = 16;
constexpr int kSwitchWidth = 32;
constexpr int kSwitchHeight = 16;
constexpr int kLockSize = 16;
constexpr int kPopUpHeight = 28;
constexpr int kSaveWidth = 72;
constexpr int kSaveHeight = 32;
constexpr int kSaveGap = 4;
constexpr int kResetHeight = 32;
constexpr int kPanelBottomGap = 40;
// The application's termination notice: an unconfirmed change is undone on it.
constexpr char kAppFinishNotification[] = "kVXAppFinishNotification";

// The panel's texts stay on one line (their natural size): the kit's plain labels.
QLabel* roleLabel(QWidget* parent, const QString& text, rowkit::Role role)
{
    return rowkit::label(parent, text, rowkit::font(role), rowkit::color(role));
}

VXButton* switchButton(QWidget* parent, std::function<void()> action)
{
    VXButton* button = rowkit::switchButton(parent, std::move(action));
    button->setRadius(2);
    return button;
}

VXButton* lockButton(QWidget* parent, VXButton::Action action)
{
    return VXButton::switchWithImage(VXImage::imageNamed(QStringLiteral("unLockImage"), QSizeF(32, 32)),
                                     VXImage::imageNamed(QStringLiteral("lockedImage"), QSizeF(32, 32)),
                                     std::move(action), parent);
}

VXTrackingAreaButton* lockTip(QWidget* parent)
{
    return VXTrackingAreaButton::buttonWithTips(VXLocalized("lockedTip"),
                                                VXImage::imageNamed(QStringLiteral("tipsIcon_nomal")),
                                                VXImage::imageNamed(QStringLiteral("tipsIcon_selected")), parent);
}

VXPopUpButton* pullDown(QWidget* parent, const QString& title, const QStringList& items, VXPopUpButton::Action action)
{
    // The title goes in as an entry of its own, ahead of the items. The action is attached after
    // the entries, so filling the list cannot invoke it.
    auto* button = new VXPopUpButton(parent);
    button->setFont(VXFont::systemFont(14));
    button->addItemWithTitle(title);
    button->addItemsWithTitles(items);
    button->setAction(std::move(action));
    return button;
}

// The y of the next row: 16 below `lastBottom`, or the top when nothing stands above.
int below(int lastBottom)
{
    // A negative value means that no row has been placed yet; 0 would not do as the marker, since
    // it is a possible bottom. So -1 gives 0, and 53 gives 69.
    return lastBottom < 0 ? 0 : lastBottom + kRowGap;
}

} // namespace

// exposureValueList_ is computed from model_, and members are initialised in the order of their
// declaration, so model_ has to be declared before it. loadViews() comes last because it reads
// model_ to choose the rows.
VXDeviceDetailVideoView::VXDeviceDetailVideoView(std::uint64_t type, QWidget* parent)
    : QWidget(parent),
      type_(type),
      model_(panels::videoPanelModel(type)),
      exposureValueList_(panels::exposureSteps(model_.exposure))
{
    customData_.FS_BrightnessValue = -1;
    customAutoWb_ = true;
    defaultPLF_ = 1;
    loadAE_ = false;
    loadViews();
}

VXDeviceDetailVideoView::~VXDeviceDetailVideoView()
{
    VX_LOG_DEBUG("%s release", "VXDeviceDetailVideoView");
    // The teardown starts with the life token, so a weak reference to it is already expired while
    // the rest goes. The timer and the observer are removed before the sessions, because the
    // observer's block calls revertAtQuit() on this object and that method uses both sessions.
    alive_.reset();
    if (reloadTimer_ != 0) {
        platform::Clock::instance().cancel(reloadTimer_);
        reloadTimer_ = 0;
    }
    platform::NotificationCenter::defaultCenter().removeObservers(this);
    session_.reset();
    uvcSession_.reset();
}

void VXDeviceDetailVideoView::revertAtQuit()
{
    // The cancel has to come before the count below, since it is what queues the writes to wait
    // for.
    cancelAction();
    // Cancel writes on the panel's camera session and its HID session (both on the "hid_queue"),
    // and restores the camera-functions panel, whose UVC writes go out on its own session.
    camera::CameraSession* functions = cameraControlV_ != nullptr ? cameraControlV_->uvcSession() : nullptr;
    if (session_ == nullptr && uvcSession_ == nullptr && functions == nullptr) return;
    auto unsent = [this, functions] {
        return (session_ != nullptr ? session_->pending() : 0) + (uvcSession_ != nullptr ? uvcSession_->pending() : 0) +
               (functions != nullptr ? functions->pending() : 0);
    };
    // The process ends after this notice: the writes of the revert must have left before it
    // returns. Waiting is bounded, as a paused read burst ahead of them may hold them back.
    const QDeadlineTimer deadline(kQuitWriteWaitMs);
    // The body runs at least once, so the queue is flushed before the first count. The empty block
    // returns only after the blocks queued ahead of it on the serial HID queue have run, which
    // covers the panel's own two sessions. The camera-functions session works on another queue and
    // can only be polled, hence the 5 ms sleep between counts.
    do {
        if (session_ != nullptr || uvcSession_ != nullptr) devices::hidQueue()->sync([] {});
        if (unsent() == 0) return;
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    VX_LOG_ERROR("VXDeviceDetailVideoView: %d writes of the revert not sent at quit", unsent());
}

QLabel* VXDeviceDetailVideoView::valueTextField(const VXSlider* slider)
{
    // Gives nullptr for a null slider, and also when the slider's value field is not a QLabel.
    return slider != nullptr ? qobject_cast<QLabel*>(slider->valueTextField()) : nullptr;
}

// Creates a title, a slider and a value box as siblings in `parent`, or in the panel itself when
// `parent` is null. They are not put in a layout: placeSlider() positions the three together.
// `moved` is called with false for each user change of the value and with true when the handle is
// released.
VXSlider* VXDeviceDetailVideoView::viewAddSlider(const QString& title, QWidget* parent,
                                                 void (VXDeviceDetailVideoView::*moved)(bool))
{
    QWidget* container = parent != nullptr ? parent : this;
    QLabel* titleLabel = roleLabel(container, title, rowkit::Role::RowLabel);
    VXSlider* slider = rowkit::slider(container, 0, 100);
    // The digit is the same in every language; no string table needs to carry it.
    auto* valueBox = new QLabel(QStringLiteral("0"), container);
    valueBox->setFont(VXFont::systemFont(10));
    valueBox->setAlignment(Qt::AlignCenter);
    valueBox->setStyleSheet(
        QStringLiteral("QLabel { color: rgba(0, 0, 0, 166); background: transparent; "
                       "border: 1px solid #D8D8D8; border-radius: 2px; }"));
    slider->setValueTextField(valueBox);
    // The title is kept on the slider as a dynamic property, so no separate member is needed for
    // it. It is stored as QObject* and partsOf() must read it back as that same type, or it gets
    // null.
    slider->setProperty("titleLabel", QVariant::fromValue<QObject*>(titleLabel));
    connect(slider, &VXSlider::userValueChanged, this, [this, moved](int) { (this->*moved)(false); });
    // The end of a drag: the handler runs once more, and only this call may re-send a lock.
    connect(slider, &QSlider::sliderReleased, this, [this, moved] { (this->*moved)(true); });
    return slider;
}

void VXDeviceDetailVideoView::loadViews()
{
    // Registered with this object as the observer, which is the key the destructor uses to remove
    // it.
    platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kAppFinishNotification), [this](const auto&) { revertAtQuit(); }, this);
    isShowAutoFocus_ = false;

    if (model_.focus) {
        isShowAutoFocus_ = true;
        autoFocusSlider_ = viewAddSlider(VXLocalized("AutoFocus"), nullptr, &VXDeviceDetailVideoView::sliderAutoFocus);
        autoFocusBtn_ = switchButton(this, [this] { checkAutoFocus(); });
        focusLine_ = rowkit::separator(this);
    }
    // Serves both places where a zoom row can stand, above the heading or below it. The row's
    // separator records which one was chosen: relayout() tests upperZoomLine_ and zoomLine_, not
    // the model. Only the upper place can carry the notice tip.
    auto makeZoom = [this](bool notice) {
        zoomView_ = new VXZoomSettingView(this);
        zoomView_->setHiddenResetButton(true);
        zoomView_->setHiddenAutoZoom(true);
        zoomView_->setHiddenZoomButton(true);
        zoomView_->setMinValueStr(QString::fromUtf8(model_.angleMin));
        zoomView_->setMidValueStr(QString::fromUtf8(model_.angleMid));
        zoomView_->setMaxValueStr(QString::fromUtf8(model_.angleMax));
        zoomView_->setDelegate(this);
        if (notice) {
            zoomView_->addNoticeTip(QStringLiteral("ZoomNoticeTip"));
        }
    };
    if (model_.upperZoom) {
        makeZoom(model_.zoomNotice);
        upperZoomLine_ = rowkit::separator(this);
    }
    videoTitleTextField_ = roleLabel(this, VXLocalized("Video"), rowkit::Role::Heading);
    if (model_.lowerZoom) {
        makeZoom(false);
        zoomLine_ = rowkit::separator(this);
    }
    plfTextField_ = roleLabel(this, VXLocalized("AntiFlicker"), rowkit::Role::RowLabel);
    plfPopUpButton_ = pullDown(this, VXLocalized("AntiFlicker"), {QStringLiteral("50Hz"), QStringLiteral("60Hz")},
                               [this](VXPopUpButton*) { handlePLFSelected(); });
    if (model_.filterRow) {
        filterTextField_ = roleLabel(this, VXLocalized("Filters"), rowkit::Role::RowLabel);
        QStringList items;
        const char* const* keys = nullptr;
        static const char* const kLooks[] = {"BlackWhite", "Cartoons", "Custom"};
        static const char* const kStyles[] = {"Custom",    "standardTip", "portraitTip",
                                              "objectTip", "colorfulTip", "sprightlyTip"};
        // The two lists differ in order as well as length: "Custom" is the last of the three looks
        // but the first of the six camera styles. A position in this pull-down therefore has a
        // meaning only together with model_.filterItems.
        std::size_t count = 0;
        if (model_.filterItems == panels::FilterItems::CameraStyles) {
            keys = kStyles;
            count = std::size(kStyles);
        } else {
            keys = kLooks;
            count = std::size(kLooks);
        }
        for (std::size_t index = 0; index < count; ++index) {
            items << VXLocalized(keys[index]);
        }
        filterPopUpButton_ =
            pullDown(this, VXLocalized("Filters"), items, [this](VXPopUpButton*) { handleFilterSelected(); });
        filterPopUpButton_->setItemIndex(0);
    } else {
        filter_ = 3;
    }
    using Self = VXDeviceDetailVideoView;
    brightnessSlider_ = viewAddSlider(VXLocalized("Brightness"), nullptr, &Self::sliderBrightness);
    if (model_.exposure != panels::ExposureSteps::None) {
        // The exposure row has a container of its own, so hideEVLock() can hide title, slider,
        // switch and lock by hiding one widget. Its children are placed in the container's
        // coordinates, starting at 0, not in the panel's.
        EVContentView_ = new QWidget(this);
        EVSlider_ = viewAddSlider(VXLocalized("EV"), EVContentView_, &Self::sliderEV);
        EVBtn_ = switchButton(EVContentView_, [this] { checkEV(); });
        if (model_.locks) {
            // The tip and the lock are created as a pair here and again for white balance, so
            // relayout() tests just the tip before it places both. Both locks call the same
            // handler, which is why the pressed button is passed on.
            EVLockTipBtn_ = lockTip(EVContentView_);
            EVLockBtn_ = lockButton(EVContentView_, [this](VXButton* sender) { sliderLocked(sender); });
        }
    }
    contrastSlider_ = viewAddSlider(VXLocalized("Contrast"), nullptr, &Self::sliderContrast);
    if (!model_.noSharpness) {
        sharpenSlider_ = viewAddSlider(VXLocalized("Sharpness"), nullptr, &Self::sliderSharpen);
    }
    saturationSlider_ = viewAddSlider(VXLocalized("Saturation"), nullptr, &Self::sliderSaturation);
    if (model_.hue) {
        hueSlider_ = viewAddSlider(VXLocalized("hue"), nullptr, &Self::sliderHue);
    }
    wbSlider_ = viewAddSlider(VXLocalized("WhiteBalance"), nullptr, &Self::sliderWB);
    wbBtn_ = switchButton(this, [this] { checkWB(); });
    if (model_.locks) {
        wbLockTipBtn_ = lockTip(this);
        wbLockBtn_ = lockButton(this, [this](VXButton* sender) { sliderLocked(sender); });
    }
    if (model_.saveCancel) {
        // Save and Cancel also exist only together; relayout() tests saveBtn_ alone and then uses
        // both.
        saveBtn_ = VXButton::buttonWithTitle(
            VXLocalized("Save"), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
            VXColor::colorWithHex(0x2D9DFF, 0.8f), [this](VXButton*) { confirmAction(); }, this);
        saveBtn_->setRadius(2);
        cancleBtn_ = VXButton::buttonWithTitle(
            VXLocalized("Cancel"), VXFont::systemFont(14), VXColor::colorWithHex(VXColor::kBodyTextGrey),
            VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0xF3F3F3), [this](VXButton*) { cancelAction(); },
            this);
        cancleBtn_->setRadius(2);
        cancleBtn_->setStyleSheet(QStringLiteral("border: 1px solid #F3F3F3;"));
    }
    bottomLine_ = rowkit::separator(this);
    bottomView_ = VXCommitButton::buttonWithText(
        VXLocalized("Reset"), [this](VXCommitButton*) { reset(); }, this);
    bottomView_->setFont(VXFont::systemFont(14));
    // Has to stay at the end: relayout() uses the heading, the anti-flicker row, the basic sliders
    // and the reset button without a null check.
    relayout(width(), true);
}

namespace {

struct SliderParts {
    QLabel* title = nullptr;
    QLabel* value = nullptr;
};

// Both parts are set for a slider made by viewAddSlider(). placeSlider() uses them unchecked, so a
// slider created in another way must not be passed to it.
SliderParts partsOf(const VXSlider* slider)
{
    return {qobject_cast<QLabel*>(slider->property("titleLabel").value<QObject*>()),
            VXDeviceDetailVideoView::valueTextField(slider)};
}

// Places a slider row in its container (`width` wide) with its title's top at `top`; returns the
// slider's bottom.
int placeSlider(VXSlider* slider, int top, int width, bool apply)
{
    const SliderParts parts = partsOf(slider);
    const int titleHeight = parts.title->sizeHint().height();
    // With a title 17 px high at top 0, the slider starts at 33 and the row ends at 53. In a panel
    // 400 wide the slider runs from 28 to 332 and the value box from 344 to 372, with its top at
    // 35 so that it is centred on the slider.
    const int sliderTop = top + titleHeight + kRowGap;
    if (apply) {
        parts.title->setGeometry(kInset, top, parts.title->sizeHint().width(), titleHeight);
        slider->setGeometry(kInset, sliderTop, std::max(0, width - kInset - kSliderRightInset), kSliderHeight);
        parts.value->setGeometry(width - kInset - kValueBoxWidth, sliderTop + (kSliderHeight - kValueBoxHeight) / 2,
                                 kValueBoxWidth, kValueBoxHeight);
    }
    return sliderTop + kSliderHeight;
}

// A control of `size` whose right edge is `right` and whose vertical centre is `centre`.
void placeRightCentred(QWidget* widget, int right, int centre, QSize size)
{
    widget->setGeometry(right - size.width(), centre - size.height() / 2, size.width(), size.height());
}

} // namespace

// Walks the rows from top to bottom, with `last` holding the bottom of the latest row that takes
// space, and returns the panel's full height. With `apply` false it moves nothing and only adds
// up. Width affects only horizontal geometry here; the heights come from constants and size hints.
// A new row must advance `last` in both modes, or the measured height and the placed rows drift
// apart.
int VXDeviceDetailVideoView::relayout(int width, bool apply)
{
    auto across = [&](QWidget* widget, int top, int height) {
        if (apply) widget->setGeometry(kInset, top, std::max(0, width - 2 * kInset), height);
        return top + height;
    };
    auto label = [&](QLabel* widget, int top) {
        if (apply) widget->setGeometry(kInset, top, widget->sizeHint().width(), widget->sizeHint().height());
        return top + widget->sizeHint().height();
    };
    // Stays at -1 for a model with neither a focus nor an upper zoom row, so the heading then
    // starts at 0 with no gap above it.
    int last = -1;
    if (autoFocusSlider_ != nullptr) {
        if (apply) autoFocusBtn_->setGeometry(width - kInset - kSwitchWidth, 0, kSwitchWidth, kSwitchHeight);
        const int sliderBottom = placeSlider(autoFocusSlider_, 0, width, apply);
        last = across(focusLine_, sliderBottom + kRowGap, 1);
    }
    const auto zoomHeight = [&] { return zoomView_->sizeHint().height(); };
    if (upperZoomLine_ != nullptr) {
        const int top = below(last);
        const int height = zoomHeight();
        if (apply) zoomView_->setGeometry(0, top, width, height);
        last = across(upperZoomLine_, top + height + kRowGap, 1);
    }
    const int titleBottom = label(videoTitleTextField_, below(last));
    last = titleBottom;
    int plfTop = titleBottom + kRowGap;
    // The zoom row is given its geometry even when hidden, but then the next row does not move
    // down for it. With the heading ending at 20 and a zoom view 60 high, the anti-flicker label
    // starts at 129 when the row shows and at 36 when it is hidden.
    if (zoomLine_ != nullptr) {
        const int top = titleBottom + kRowGap;
        const int height = zoomHeight();
        if (apply) zoomView_->setGeometry(0, top, width, height);
        const int lineBottom = across(zoomLine_, top + height + kRowGap, 1);
        if (!zoomHidden_) plfTop = lineBottom + kRowGap;
    }
    const int plfBottom = label(plfTextField_, plfTop);
    last = across(plfPopUpButton_, plfBottom + 10, kPopUpHeight);
    if (filterPopUpButton_ != nullptr) {
        const int labelBottom = label(filterTextField_, last + 24);
        last = across(filterPopUpButton_, labelBottom + kRowGap, kPopUpHeight);
    }
    last = placeSlider(brightnessSlider_, last + kRowGap, width, apply);
    // A collapsed row leaves `last` alone, so contrast follows brightness directly. When shown,
    // the container ends 8 px below its slider, which puts the contrast title 24 px below that
    // slider.
    if (EVContentView_ != nullptr && !EVCollapsed_) {
        const int top = last + kRowGap;
        const int sliderBottom = placeSlider(EVSlider_, 0, width, apply);
        const int height = EVCollapsed_ ? 0 : sliderBottom + 8;
        if (apply) {
            EVContentView_->setGeometry(0, top, width, height);
            // Reads the position placeSlider() has just set, so it is valid only when applying.
            // The slider lies 16 px below its title and the switch is 16 px high, so the switch
            // ends level with the bottom of the title: for a 17 px title it covers 1 to 17.
            const int switchTop = EVSlider_->y() - kRowGap - kSwitchHeight;
            EVBtn_->setGeometry(width - kInset - kSwitchWidth, switchTop, kSwitchWidth, kSwitchHeight);
            const int centre = switchTop + kSwitchHeight / 2;
            if (EVLockTipBtn_ != nullptr) {
                // The chain runs from right to left, each control placed from the left edge of the
                // one before, so the order matters. At width 400 the switch starts at 340, the tip
                // at 308 and the lock at 276.
                placeRightCentred(EVLockTipBtn_, EVBtn_->x() - kRowGap, centre, QSize(kLockSize, kLockSize));
                placeRightCentred(EVLockBtn_, EVLockTipBtn_->x() - kRowGap, centre, QSize(kLockSize, kLockSize));
            }
        }
        last = top + height;
    }
    last = placeSlider(contrastSlider_, last + kRowGap, width, apply);
    if (sharpenSlider_ != nullptr) last = placeSlider(sharpenSlider_, last + kRowGap, width, apply);
    last = placeSlider(saturationSlider_, last + kRowGap, width, apply);
    if (hueSlider_ != nullptr) last = placeSlider(hueSlider_, last + kRowGap, width, apply);
    last = placeSlider(wbSlider_, last + kRowGap, width, apply);
    // As in the exposure row, the switch position is taken from the slider just placed, which
    // holds no current value in a measuring pass. Here the slider is a direct child of the panel,
    // so these are panel coordinates.
    if (apply) {
        const int switchTop = wbSlider_->y() - kRowGap - kSwitchHeight;
        wbBtn_->setGeometry(width - kInset - kSwitchWidth, switchTop, kSwitchWidth, kSwitchHeight);
        const int centre = switchTop + kSwitchHeight / 2;
        if (wbLockTipBtn_ != nullptr) {
            placeRightCentred(wbLockTipBtn_, wbBtn_->x() - kRowGap, centre, QSize(kLockSize, kLockSize));
            placeRightCentred(wbLockBtn_, wbLockTipBtn_->x() - kRowGap, centre, QSize(kLockSize, kLockSize));
        }
    }
    if (saveBtn_ != nullptr) {
        const int top = last + 24;
        if (apply) {
            // Each button grows to its title (never below its design width), and the two share
            // the column with their gap kept.
            const int widest = std::max(0, (width - 2 * kInset - kSaveGap) / 2);
            const QFont font = VXFont::systemFont(14);
            const int saveWidth = rowkit::widthForTitle(saveBtn_->text(), font, kSaveWidth, widest);
            const int cancelWidth = rowkit::widthForTitle(cancleBtn_->text(), font, kSaveWidth, widest);
            saveBtn_->setGeometry(kInset, top, saveWidth, kSaveHeight);
            cancleBtn_->setGeometry(kInset + saveWidth + kSaveGap, top, cancelWidth, kSaveHeight);
        }
        last = top + kSaveHeight;
    }
    const int lineBottom = across(bottomLine_, last + 28, 1);
    const int resetBottom = across(bottomView_, lineBottom + 24, kResetHeight);
    // A collapsed exposure row, a hidden lock or the line of a hidden zoom row keeps no place.
    if (apply) {
        // Comes after the placing above, which has just given these widgets geometry whether they
        // are hidden or not. Entries are null on models without the row concerned.
        rowkit::keepNoPlace({EVContentView_, EVLockBtn_, EVLockTipBtn_, wbLockBtn_, wbLockTipBtn_, zoomLine_});
    }
    return resetBottom + kPanelBottomGap;
}

int VXDeviceDetailVideoView::heightForWidth(int width) const
{
    // The cast is needed because relayout() is not const; passing false skips each setGeometry()
    // call, so measuring changes no widget.
    return const_cast<VXDeviceDetailVideoView*>(this)->relayout(width, false);
}

void VXDeviceDetailVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(width(), true);
}

// Attaches the panel to `container`, which must not be null, directly below `topView` or at
// topGap_ when there is none. It can be called again: the filters on the earlier views are removed
// first, so they no longer move the panel.
void VXDeviceDetailVideoView::layoutWithSuperView(QWidget* container, QWidget* topView)
{
    if (container_ != nullptr) container_->removeEventFilter(this);
    if (topView_ != nullptr) topView_->removeEventFilter(this);
    container_ = container;
    topView_ = topView;
    setParent(container);
    container->installEventFilter(this);
    if (topView != nullptr) topView->installEventFilter(this);
    const int top = topView != nullptr ? topView->y() + topView->height() : topGap_;
    setGeometry(0, top, container->width(), heightForWidth(container->width()));
    // A hidden widget hears of its new size only when shown: place the rows now.
    relayout(width(), true);
    // Needed even if the panel was visible before, because QWidget::setParent() hides the widget.
    show();
}

bool VXDeviceDetailVideoView::eventFilter(QObject* watched, QEvent* event)
{
    const bool geometry = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    // Either view can change where the panel belongs: topView_ sets its top, and the container its
    // width. The event is only observed and goes on to its own receiver through the base class.
    if (geometry && container_ != nullptr && (watched == container_ || watched == topView_)) {
        const int top = topView_ != nullptr ? topView_->y() + topView_->height() : topGap_;
        setGeometry(0, top, container_->width(), heightForWidth(container_->width()));
        relayout(width(), true);
    }
    return QWidget::eventFilter(watched, event);
}

// With a camera session present this hides the row only if the camera has no "zoom-abs" control,
// and the answer arrives later, after the method has returned. Without a controller or session
// there is nothing to ask, so the row is hidden at once.
void VXDeviceDetailVideoView::hideZoomView()
{
    if (zoomView_ == nullptr) return;
    if (uvcControl_ != nullptr && uvcSession_ != nullptr) {
        // The session looks on its own controller, in its turn.
        auto found = std::make_shared<bool>(false);
        uvcSession_->read(camera::Burst{{camera::Step::onQueue([controller = uvcSession_->controller(), found] {
                                             *found = controller != nullptr &&
                                                      controller->controlWithName("zoom-abs") != nullptr;
                                         }),
                                         camera::Step::onMain([this, found] {
                                             if (!*found) hideZoomRow();
                                         })}});
        return;
    }
    hideZoomRow();
}

void VXDeviceDetailVideoView::hideZoomRow()
{
    if (zoomView_ == nullptr) return;
    zoomView_->setHiddenZoomView(true);
    // Only the lower zoom row has this line and sets zoomHidden_, which lets relayout() close the
    // gap. For an upper row relayout() still counts its separator and whatever height the zoom
    // view's size hint gives.
    if (zoomLine_ != nullptr) {
        zoomLine_->hide();
        zoomHidden_ = true;
    }
    relayout(width(), true);
}

// True means hide. The two lock flags work both ways, so false shows a lock again, but `evSlider`
// only collapses: passing false leaves an already collapsed exposure row as it is.
void VXDeviceDetailVideoView::hideEVLock(bool evLock, bool evSlider, bool wbLock, bool /*wbSlider*/)
{
    // The white-balance slider flag has no effect: the one caller passes false.
    if (evSlider && EVContentView_ != nullptr) {
        EVCollapsed_ = true;
        EVContentView_->hide();
    }
    if (EVLockBtn_ != nullptr && EVLockTipBtn_ != nullptr) {
        EVLockBtn_->setHidden(evLock);
        EVLockTipBtn_->setHidden(evLock);
    }
    if (wbLockBtn_ != nullptr && wbLockTipBtn_ != nullptr) {
        wbLockBtn_->setHidden(wbLock);
        wbLockTipBtn_->setHidden(wbLock);
    }
    relayout(width(), true);
    // relayout() moves the rows but not the panel's own bottom edge, so the height is set again
    // once the panel has been attached to a container.
    if (container_ != nullptr) resize(width(), heightForWidth(width()));
}

// `values` must be in ascending order. The search finds the first value not below the target, or
// the last one if all are below, and then compares it with its left neighbour. With {10, 20, 40},
// a target of 31 gives 40, 100 gives 40 and 5 gives 10. An empty list gives nullopt.
std::optional<std::int32_t> VXDeviceDetailVideoView::nearestValueBinarySearch(std::int32_t target,
                                                                              std::span<const std::int32_t> values)
{
    if (values.empty()) return std::nullopt;
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(values.size()) - 1;
    while (lo < hi) {
        // Rounds down, so `mid` is always below `hi` and `hi = mid` still shrinks the range;
        // rounding up could loop forever.
        const std::ptrdiff_t mid = (lo + hi) / 2;
        if (values[mid] < target) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // The first value has no left neighbour to compare with, and reading lo - 1 would leave the
    // span. A list of one value also ends here.
    if (lo == 0) return values.front();
    // Widened to 64 bits before subtracting, as the distance between two 32-bit values may not fit
    // in 32 bits.
    const std::int64_t here = std::abs(static_cast<std::int64_t>(values[lo]) - target);
    const std::int64_t before = std::abs(static_cast<std::int64_t>(values[lo - 1]) - target);
    // A tie goes to the lower value: for target 30 between 20 and 40 both distances are 10, and 20
    // is returned.
    return here < before ? values[lo] : values[lo - 1];
}

void VXDeviceDetailVideoView::setTopGap(int gap)
{
    topGap_ = gap;
    // The gap counts only when no view stands above the panel. Otherwise it is just stored, and
    // layoutWithSuperView() uses it if it is later called without a top view.
    if (container_ != nullptr && topView_ == nullptr) {
        setGeometry(0, topGap_, container_->width(), heightForWidth(container_->width()));
        relayout(width(), true);
    }
}
