/*
 * Shows a camera's settings as rows of pop-ups, switches and sliders, and carries values between
 * them and a delegate. loadView() builds only the rows whose hidden flag is off; the pointers of
 * the others stay null, and layoutView() and the setters test for that. A user's action goes out
 * through tell(), while values from the camera come in through the setters, which write the
 * controls directly. layoutView() runs from top to bottom with a moving anchor, the widget the
 * next row hangs from, so a left-out row leaves no gap.
 */
#include "camera/panels/VXWSCameraController.h"

#include "camera/panels/VXPanelSliderRow.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/DarkPanel.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QLabel>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The size suffix of the common lines-per-frame numbers.
constexpr std::array<std::pair<int, const char*>, 10> kResolutionSuffixes = {{
    {120, "(160*120)"},
    {288, "(352*288)"},
    {360, "(640*360)"},
    {480, "(640*480)"},
    {576, "(1024*576)"},
    {600, "(800*600)"},
    {720, "(1280*720)"},
    {896, "(1600*896)"},
    {960, "(1280*960)"},
    {1080, "(1920*1080)"},
}};

constexpr int kPopUpHeight = 16;
// Between a row's title and its pop-up beside it, or under it.
constexpr int kPopUpTitleGap = 16;
constexpr int kPopUpBelowGap = 8;

// Setters act on built rows only: a hidden row has no control.
void showSelected(VXButton* button, bool on)
{
    if (button != nullptr) {
        button->setSelected(on);
    }
}
void showEntry(VXPopUpButton* popUp, std::int64_t entry)
{
    if (popUp != nullptr) {
        popUp->setItemIndex(entry);
    }
}

} // namespace

VXWSCameraController::VXWSCameraController(QWidget* parent) : VXPanelController(parent) {}

// Defined here because destroying the slider rows needs the complete VXPanelSliderRow. That class
// deletes none of its controls; they go with the panel, their parent.
VXWSCameraController::~VXWSCameraController() = default;

// Creates a label and files it under its key rather than its shown text, so labelForKey() finds it
// in whatever language the panel runs.
QLabel* VXWSCameraController::addLabel(const QString& key, bool sub)
{
    // "HDR" is its own text and skips the language lookup.
    const QString text = key == QLatin1String("HDR") ? key : VXLanguageManager::manager().localStringbyKey(key);
    QLabel* label = sub ? rowkit::dark::subLabel(this, text) : rowkit::dark::mainLabel(this, text);
    labelsByKey_.emplace_back(key, label);
    return label;
}

// Returns null for a key whose row was left out, and for every key before the view is built. Were
// a key filed twice, the first label would win.
QLabel* VXWSCameraController::labelForKey(const QString& key) const
{
    for (const auto& [known, label] : labelsByKey_) {
        if (known == key) {
            return label;
        }
    }
    return nullptr;
}

// Runs `send` on the delegate, if there is one. The pointer is fetched anew for each message, so
// with no delegate the message is dropped and the control still keeps its new state.
template <typename Send>
void VXWSCameraController::tell(Send send)
{
    if (VXWSCameraControllerDelegate* delegate = delegate_.get()) {
        send(*delegate);
    }
}

// Inverts a switch, then reports the state it now shows: a click on a switch that is off turns it
// on and sends true. The button must exist, which holds because the calls come from the switches'
// own click actions.
void VXWSCameraController::flip(VXButton* button, void (VXWSCameraControllerDelegate::*message)(bool))
{
    button->setSelected(!button->selected());
    const bool on = button->selected();
    tell([&](VXWSCameraControllerDelegate& delegate) { (delegate.*message)(on); });
}

// Creates the rows in their order on screen, without placing them. The click actions capture the
// panel and read members such as protectionButton_ or focusRow_ when they run, not when they are
// made, so they can name a control that is still being assigned.
void VXWSCameraController::loadView()
{
    // An empty strip that gives the first visible row something to hang from. Mouse events pass
    // through it, so it takes no clicks from the panel.
    topAnchor_ = new QWidget(this);
    topAnchor_->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (!cameraModeHidden_) {
        modeTextField_ = addLabel(QStringLiteral("WebcamMode"), false);
        modePopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
            tell([&](VXWSCameraControllerDelegate& delegate) { delegate.selectedCameraMode(entry); });
        });
    }
    if (!visionHidden_) {
        visionLabel_ = addLabel(QStringLiteral("FieldView"), false);
        visionPopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
            tell([&](VXWSCameraControllerDelegate& delegate) { delegate.selectedVision(static_cast<int>(entry)); });
        });
        // The empty title takes position 0, so "96" stands at 1, "75" at 2 and "60" at 3. The
        // delegate hears the position, not the angle.
        visionPopUpButton_->addItemsWithTitles(
            {QString(), QStringLiteral("96"), QStringLiteral("75"), QStringLiteral("60")});
    }
    if (!resolutionHidden_) {
        resolutionLabel_ = addLabel(QStringLiteral("Resolution"), false);
        resolutionPopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
            tell([&](VXWSCameraControllerDelegate& delegate) { delegate.selectedResolution(static_cast<int>(entry)); });
        });
        // Holds just the empty title slot until one of the three resolution setters brings the
        // list.
        resolutionPopUpButton_->addItemWithTitle(QString());
    }
    if (!protectionHidden_) {
        protectionLabel_ = addLabel(QStringLiteral("Auto Privacy Protection"), false);
        protectionSubLabel_ = addLabel(QStringLiteral("AutoPrivacyProtectionOnOff"), true);
        protectionButton_ = rowkit::switchButton(
            this, [this] { flip(protectionButton_, &VXWSCameraControllerDelegate::checkProtection); },
            rowkit::kTallSwitchSize);
    }
    if (!flipHidden_) {
        flipLabel_ = addLabel(QStringLiteral("FlipMirror"), false);
        horizontalLabel_ = addLabel(QStringLiteral("FlipHorizontal"), true);
        verticalLabel_ = addLabel(QStringLiteral("FlipVertical"), true);
        hfButton_ = rowkit::switchButton(
            this, [this] { flip(hfButton_, &VXWSCameraControllerDelegate::checkHorizontalFlip); },
            rowkit::kTallSwitchSize);
        vfButton_ = rowkit::switchButton(
            this, [this] { flip(vfButton_, &VXWSCameraControllerDelegate::checkVerticalFlip); },
            rowkit::kTallSwitchSize);
    }
    if (!watermaskHidden_) {
        maskLabel_ = addLabel(QStringLiteral("Watermark"), false);
        // Made without addLabel() because it shares the title's key: labelForKey() for "Watermark"
        // means the title alone.
        maskSubLabel_ = rowkit::dark::subLabel(this, VXLocalized("Watermark"));
        maskButton_ = rowkit::switchButton(
            this, [this] { flip(maskButton_, &VXWSCameraControllerDelegate::checkWatermark); },
            rowkit::kTallSwitchSize);
    }
    if (!frameRateHidden_) {
        frameRateLabel_ = addLabel(QStringLiteral("FPS"), false);
        // Starts without entries, not even an empty title slot; setFrameRate() fills it.
        frameRatePopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
            tell([&](VXWSCameraControllerDelegate& delegate) { delegate.selectedFrame(static_cast<int>(entry)); });
        });
    }
    if (!priorityHidden_) {
        priorityTextField_ = addLabel(QStringLiteral("Priority"), false);
        priorityPopUpButton_ = rowkit::dark::popUpButton(this, [this](std::int64_t entry) {
            tell([&](VXWSCameraControllerDelegate& delegate) { delegate.selectedPriority(entry); });
        });
    }
    if (!hdrHidden_) {
        hdrLabel_ = addLabel(QStringLiteral("HDR"), false);
        // The HDR switch behaves as the other switches: it flips, then tells its new state.
        hdrButton_ = rowkit::switchButton(
            this, [this] { flip(hdrButton_, &VXWSCameraControllerDelegate::checkHDR); }, rowkit::kTallSwitchSize);
    }
    if (!focusHidden_) {
        focusRow_ = std::make_unique<VXPanelSliderRow>(
            this, VXLocalized("Focus"),
            // The focus percentage changes only when the camera reports the new value.
            [this](int value) { tell([&](VXWSCameraControllerDelegate& delegate) { delegate.sliderFocus(value); }); },
            [this] {
                // The button flips before the delegate hears of it. The focus slider stays enabled
                // in either state, unlike the exposure slider below.
                VXCommitButton* button = focusRow_->autoButton();
                button->setSelected(!button->selected());
                const bool on = button->selected();
                tell([&](VXWSCameraControllerDelegate& delegate) { delegate.checkAutoFocus(on); });
            });
        // The row makes its own title, so the label is filed by hand to be found like those from
        // addLabel().
        labelsByKey_.emplace_back(QStringLiteral("Focus"), focusRow_->title());
    }
    if (!exposureHidden_) {
        exposureRow_ = std::make_unique<VXPanelSliderRow>(
            this, VXLocalized("Exposure"),
            [this](int value) {
                // Here the percentage follows the knob at once, without waiting for the camera to
                // report back.
                exposureRow_->showSliderPercent();
                tell([&](VXWSCameraControllerDelegate& delegate) { delegate.sliderExposure(value); });
            },
            [this] {
                VXCommitButton* button = exposureRow_->autoButton();
                button->setSelected(!button->selected());
                const bool on = button->selected();
                // Under automatic exposure the slider is locked. This happens before the delegate
                // is told, so the panel is already consistent if the delegate calls back into a
                // setter.
                exposureRow_->slider()->setEnabled(!on);
                tell([&](VXWSCameraControllerDelegate& delegate) { delegate.checkAutoExposure(on); });
            });
        labelsByKey_.emplace_back(QStringLiteral("Exposure"), exposureRow_->title());
    }
    // Reset only sends the request. The controls keep their values until the setters bring new
    // ones.
    resetButton_ = rowkit::dark::wideButton(this, VXLocalized("Reset"), [this](VXCommitButton*) {
        tell([](VXWSCameraControllerDelegate& delegate) { delegate.cameraReset(); });
    });
}

// Places all built rows for the current width. It runs again when the width or a pop-up's entries
// change, so it works out each position afresh and must not rely on an earlier pass. Within a pass
// the order matters: a row can be placed only after the one it hangs from.
void VXWSCameraController::layoutView()
{
    using namespace rowkit;
    const int width = this->width();
    // Just 1 high at the very top: when the resolution row comes first, it starts 32 below this
    // strip.
    topAnchor_->setGeometry(kMargin, 0, std::max(0, width - 2 * kMargin), 1);
    const QWidget* anchor = topAnchor_;
    // A pop-up takes its row right of its title, centred on it, and the next row hangs from the
    // title. Where its widest entry does not fit there (a long title), it goes under the title
    // from margin to margin, and the next row hangs from the pop-up.
    const auto popUpOn = [&](VXPopUpButton* popUp, const QLabel* label) -> const QWidget* {
        const int left = label->x() + label->width() + kPopUpTitleGap;
        // With a margin of 28, a title 80 wide standing on it and a panel 360 wide, `left` is 28 +
        // 80 + 16 = 124 and 360 - 28 - 124 = 208 remain. A pop-up needing 208 stays beside the
        // title; one needing 209 goes under it.
        if (popUpWidth(popUp) <= width - kMargin - left) {
            placeToRight(popUp, left, kPopUpHeight, label, width);
            return label;
        }
        placeAcross(popUp, bottomOf(label) + kPopUpBelowGap, kPopUpHeight, width);
        return popUp;
    };

    if (modeTextField_ != nullptr) {
        placeLabel(modeTextField_, 36);
        anchor = popUpOn(modePopUpButton_, modeTextField_);
    }
    if (visionLabel_ != nullptr) {
        // Hangs from the camera-mode pop-up, not from its label, or from the top edge.
        placeLabel(visionLabel_, modePopUpButton_ != nullptr ? bottomOf(modePopUpButton_) + 32 : 32);
        anchor = popUpOn(visionPopUpButton_, visionLabel_);
    }
    if (resolutionLabel_ != nullptr) {
        placeLabel(resolutionLabel_, bottomOf(anchor) + 32);
        anchor = popUpOn(resolutionPopUpButton_, resolutionLabel_);
    }
    // Places a title and its switch lines below the current anchor, then moves the anchor to the
    // last line. The anchor is captured by reference, so the order of the calls below is the order
    // on screen.
    const auto switchRow = [&](QLabel* label, std::initializer_list<std::pair<QLabel*, VXButton*>> lines) {
        // A long translation wraps within the column (the title) or left of its switch (a line
        // with a switch, which stands on the text's first line); the rows below move down.
        rowkit::placeWrapped(label, bottomOf(anchor) + 40, std::max(0, width - 2 * kMargin));
        const QWidget* above = label;
        for (const auto& [subLabel, button] : lines) {
            // The text leaves room for the switch and a gap of 8 before it, whether or not it
            // needs to wrap.
            rowkit::placeWrapped(subLabel, bottomOf(above) + 12,
                                 std::max(0, width - 2 * kMargin - kTallSwitchSize.width() - 8));
            if (subLabel->wordWrap()) {
                const int centre = subLabel->y() + rowkit::lineHeight(subLabel) / 2;
                button->setGeometry(width - kMargin - kTallSwitchSize.width(), centre - kTallSwitchSize.height() / 2,
                                    kTallSwitchSize.width(), kTallSwitchSize.height());
            } else {
                placeAtRight(button, kTallSwitchSize, subLabel, width);
            }
            above = subLabel;
        }
        // The text line, not its switch, carries the next row.
        anchor = above;
    };
    if (protectionLabel_ != nullptr) {
        switchRow(protectionLabel_, {{protectionSubLabel_, protectionButton_}});
    }
    if (flipLabel_ != nullptr) {
        switchRow(flipLabel_, {{horizontalLabel_, hfButton_}, {verticalLabel_, vfButton_}});
    }
    if (maskLabel_ != nullptr) {
        switchRow(maskLabel_, {{maskSubLabel_, maskButton_}});
    }
    if (frameRateLabel_ != nullptr) {
        placeLabel(frameRateLabel_, bottomOf(anchor) + 32);
        anchor = popUpOn(frameRatePopUpButton_, frameRateLabel_);
    }
    if (priorityTextField_ != nullptr) {
        placeLabel(priorityTextField_, bottomOf(anchor) + 32);
        anchor = popUpOn(priorityPopUpButton_, priorityTextField_);
    }
    if (hdrLabel_ != nullptr) {
        placeLabel(hdrLabel_, bottomOf(anchor) + 32);
        placeAtRight(hdrButton_, kTallSwitchSize, hdrLabel_, width);
        anchor = hdrLabel_;
    }
    if (focusRow_) {
        focusRow_->layout(bottomOf(anchor) + 32, width, false);
        anchor = focusRow_->title(); // the next row hangs from the focus title, not its slider
    }
    if (exposureRow_) {
        // The percentage hangs from the "Auto" button here, and being the lowest part of the row
        // it carries what follows.
        exposureRow_->layout(bottomOf(anchor) + 32, width, true);
        anchor = exposureRow_->percentLabel();
    }
    // Reset is built whatever the flags say, so it needs no null test. It hangs from the last row
    // present, or from the top strip when there is none.
    placeAcross(resetButton_, bottomOf(anchor) + 32, 36, width);
}

// ---- values from the camera ----------------------------------------------------------------------

void VXWSCameraController::setMode(std::int64_t entry)
{
    // Without a camera-mode row the value is dropped, not kept for later. The other setters treat
    // a missing row the same way, so values have to arrive after the view is built.
    showEntry(modePopUpButton_, entry);
}

void VXWSCameraController::setVisionIndex(int entry)
{
    showEntry(visionPopUpButton_, entry);
}

void VXWSCameraController::setPriority(std::int64_t entry)
{
    showEntry(priorityPopUpButton_, entry);
}

// Makes an entry such as "720P(1280*720)" from 720. A number that is not in the table gets no
// suffix: 1440 becomes "1440P". The size is looked up by the line count alone, so it does not
// reflect the width the camera really uses.
QString VXWSCameraController::supportResolutionTitle(int lines)
{
    QString suffix;
    for (const auto& [known, text] : kResolutionSuffixes) {
        if (known == lines) {
            suffix = QString::fromLatin1(text);
        }
    }
    return QStringLiteral("%1P%2").arg(lines).arg(suffix);
}

// Replaces a pop-up's entries and selects one. `selectedIndex` counts the empty slot as 0: with
// two titles, 1 selects the first and 2 the second. The pop-up must not be null; the callers test
// that.
void VXWSCameraController::fillPopUp(VXPopUpButton* popUp, const QStringList& titles, int selectedIndex)
{
    // The panel's own empty title slot stays; the entries are replaced, never added to.
    popUp->removeAllItems();
    popUp->addItemWithTitle(QString());
    popUp->addItemsWithTitles(titles);
    popUp->setItemIndex(selectedIndex);
    // Its widest entry decides whether it stays beside its title.
    if (isViewLoaded()) {
        layoutView();
    }
}

// This setter and the two after it fill the same pop-up, each replacing the whole list, so the
// latest call decides which wording is shown.
void VXWSCameraController::setSupportResolution(const QList<int>& lines, int selectedIndex)
{
    if (resolutionPopUpButton_ == nullptr) {
        return;
    }
    QStringList titles;
    for (int value : lines) {
        titles << supportResolutionTitle(value);
    }
    fillPopUp(resolutionPopUpButton_, titles, selectedIndex);
}

void VXWSCameraController::setResolution(const QList<QSize>& sizes, int selectedIndex)
{
    if (resolutionPopUpButton_ == nullptr) {
        return;
    }
    QStringList titles;
    for (const QSize& size : sizes) {
        // A size of 1920 by 1080 reads "1920 * 1080".
        titles << QStringLiteral("%1 * %2").arg(size.width()).arg(size.height());
    }
    fillPopUp(resolutionPopUpButton_, titles, selectedIndex);
}

void VXWSCameraController::setResolutionProgressive(const QList<QSize>& sizes, int selectedIndex)
{
    if (resolutionPopUpButton_ == nullptr) {
        return;
    }
    QStringList titles;
    for (const QSize& size : sizes) {
        // Only the height is shown, so 1280 by 720 and 960 by 720 both read "720P" and differ by
        // position alone.
        titles << QStringLiteral("%1P").arg(size.height());
    }
    fillPopUp(resolutionPopUpButton_, titles, selectedIndex);
}

// Replaces the three angles put in by loadView(); the empty slot in front of them is kept.
void VXWSCameraController::setVision(const QStringList& titles, int selectedIndex)
{
    if (visionPopUpButton_ != nullptr) {
        fillPopUp(visionPopUpButton_, titles, selectedIndex);
    }
}

void VXWSCameraController::setFrameRate(const QStringList& titles, int selectedIndex)
{
    if (frameRatePopUpButton_ == nullptr) {
        return;
    }
    // Does not use fillPopUp(), because this pop-up has no empty slot: `selectedIndex` 0 is the
    // first title here. With "30" and "60", 1 selects "60".
    frameRatePopUpButton_->removeAllItems();
    frameRatePopUpButton_->addItemsWithTitles(titles);
    frameRatePopUpButton_->setItemIndex(selectedIndex);
    // New titles can change the width the pop-up needs, and with it whether it fits beside its
    // title.
    if (isViewLoaded()) {
        layoutView();
    }
}

// Sets the switch directly rather than through flip(), which would invert it and report the change
// to the delegate as if the user had clicked.
void VXWSCameraController::setHdrCheck(bool on)
{
    showSelected(hdrButton_, on);
}

void VXWSCameraController::setWatermaskCheck(bool on)
{
    showSelected(maskButton_, on);
}

void VXWSCameraController::setProtectionCheck(bool on)
{
    showSelected(protectionButton_, on);
}

void VXWSCameraController::setHorizontalFlip(bool on)
{
    showSelected(hfButton_, on);
}

void VXWSCameraController::setVerticalFlip(bool on)
{
    showSelected(vfButton_, on);
}

void VXWSCameraController::setAutoFocus(bool on)
{
    if (focusRow_) {
        focusRow_->autoButton()->setSelected(on);
    }
}

// Leaves the button and slider as a click on "Auto" would, but tells the delegate nothing.
void VXWSCameraController::setAutoExposure(bool on)
{
    if (exposureRow_) {
        exposureRow_->autoButton()->setSelected(on);
        exposureRow_->slider()->setEnabled(!on);
    }
}

// Moves the focus slider and rewrites its percentage. After a user's move this is what brings the
// text up to date, so the camera's value has to be passed in even when it matches the knob.
void VXWSCameraController::setFocusValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    if (focusRow_) {
        focusRow_->setValue(value, minVal, maxVal);
    }
}

void VXWSCameraController::setExposureValue(std::int32_t value, std::int32_t minVal, std::int32_t maxVal)
{
    if (exposureRow_) {
        exposureRow_->setValue(value, minVal, maxVal);
    }
}

// Gives null when the focus row was left out or the view is not built yet, as do the accessors
// below for their rows. The controls stay the panel's; callers must not delete them.
VXCommitButton* VXWSCameraController::focusBtn() const
{
    return focusRow_ ? focusRow_->autoButton() : nullptr;
}

VXCommitButton* VXWSCameraController::exposureBtn() const
{
    return exposureRow_ ? exposureRow_->autoButton() : nullptr;
}

QLabel* VXWSCameraController::focusValueTextField() const
{
    return focusRow_ ? focusRow_->percentLabel() : nullptr;
}

QLabel* VXWSCameraController::exposureValueTextField() const
{
    return exposureRow_ ? exposureRow_->percentLabel() : nullptr;
}

VXSlider* VXWSCameraController::focusSlider() const
{
    return focusRow_ ? focusRow_->slider() : nullptr;
}

// The slider's numbers are in the range last given to setExposureValue(), not in percent.
VXSlider* VXWSCameraController::exposureSlider() const
{
    return exposureRow_ ? exposureRow_->slider() : nullptr;
}
