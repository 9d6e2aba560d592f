/*
 * Builds and runs a zoom block whose title, slider and captions exist in both forms, while the
 * direction buttons, reset button, auto-zoom switch and slider caption are made only for the full
 * form and stay null otherwise. A user's action enters through a button handler or the slider's
 * signal and leaves through tell() to the delegate. Values from the page come in through the
 * setters, which send no message. Setters that change a caption or hide a part end in relayout(),
 * which places the children by hand for the current width and fixes the widget's height to the
 * result.
 */
#include "camera/panels/VXZoomSettingView.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXTrackingAreaButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

constexpr int kMargin = 28;
constexpr int kDirectionButtonSize = 48;
constexpr int kDirectionButtonGap = 14;
constexpr int kSliderHeight = 18;
constexpr QSize kSwitchSize = rowkit::kSwitchSize;
// Between the slider's own caption and the slider under it.
constexpr int kSliderCaptionGap = 6;

// Plain text keeps a caption that holds "<" from being read as markup, which matters because the
// page supplies the texts under the slider. The parent owns the label.
QLabel* caption(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

using rowkit::bottomOf;

// A label at its natural size with its top at `top` and its left edge at `left`.
void placeAt(QLabel* label, int left, int top)
{
    // sizeHint() depends on the font and the text, so both must be set before this runs, and a
    // later change of text needs another relayout().
    label->setGeometry(left, top, label->sizeHint().width(), label->sizeHint().height());
}

} // namespace

VXZoomSettingView::VXZoomSettingView(QWidget* parent) : VXZoomSettingView(Form::Full, parent) {}

VXZoomSettingView* VXZoomSettingView::initWithOnlySlider(QWidget* parent)
{
    // A given parent deletes the widget; with a null parent the caller owns it.
    return new VXZoomSettingView(Form::OnlySlider, parent);
}

VXZoomSettingView::VXZoomSettingView(Form form, QWidget* parent) : QWidget(parent), form_(form)
{
    title_ = caption(this, VXFont::boldSystemFont(16), VXColor::colorWithHex(0x000000, 0.85f));
    title_->setText(VXLocalized("Zoom"));
    if (form_ == Form::Full) {
        zoomTitleTextField_ = title_;
        buildButtons();
    }
    // The slider and its captions must exist before relayout(), because layoutAt() uses them
    // without a null check.
    buildSliderAndCaptions();
    relayout();
}

VXZoomSettingView::~VXZoomSettingView() = default;

// Runs for the full form only. The pointers it fills also mark the form: the setters test them for
// null before touching a control that the slider-only widget lacks.
void VXZoomSettingView::buildButtons()
{
    const QColor blue = VXColor::colorWithHex(0x2D9DFF);
    resetButton_ = VXButton::buttonWithTitle(
        VXLocalized("ResetBtn"), VXFont::systemFont(14), blue, QColor(), QColor(),
        [this](VXButton*) {
            tell([this](VXZoomSettingViewDelegate& delegate) { delegate.zoomSettingViewReset(this); });
        },
        this);
    resetButton_->setDisableColor(VXColor::colorWithHex(0x2D9DFF, 0.5f));
    resetButton_->setHighlightedColor(VXColor::colorWithHex(0x2D9DFF, 0.8f));

    struct Direction {
        VXButton** button;
        const char* name;
        const char* spokenKey; // what a screen reader says for the arrow
        void (VXZoomSettingViewDelegate::*message)(VXZoomSettingView*);
    };
    // Each row ties a member to its images, its spoken name and its message, so one loop builds
    // all four buttons and a row can't mix two directions unnoticed.
    const Direction directions[] = {
        {&upButton_, "Up", "TiltUp", &VXZoomSettingViewDelegate::zoomSettingViewMoveUp},
        {&downButton_, "Down", "TiltDown", &VXZoomSettingViewDelegate::zoomSettingViewMoveDown},
        {&leftButton_, "Left", "PanLeft", &VXZoomSettingViewDelegate::zoomSettingViewMoveLeft},
        {&rightButton_, "Right", "PanRight", &VXZoomSettingViewDelegate::zoomSettingViewMoveRight},
    };
    const QSizeF size(kDirectionButtonSize, kDirectionButtonSize);
    for (const Direction& direction : directions) {
        // For "Up" the images looked up are ZoomUpNomal, ZoomUpHighlight and ZoomUpDisable; the
        // spelling is part of the name.
        const QString stem = QStringLiteral("Zoom%1").arg(QString::fromLatin1(direction.name));
        // Copied out of the table because the click handler outlives it: the table is gone when
        // this method returns, while the handler keeps its own copy of the member pointer.
        const auto message = direction.message;
        VXButton* button = VXButton::buttonWithImage(
            VXImage::imageNamed(stem + QStringLiteral("Nomal"), size),
            VXImage::imageNamed(stem + QStringLiteral("Highlight"), size),
            [this, message](VXButton*) {
                // Capturing by reference is fine here, since tell() calls the lambda before it
                // returns.
                tell([&](VXZoomSettingViewDelegate& delegate) { (delegate.*message)(this); });
            },
            this);
        button->setDisableImage(VXImage::imageNamed(stem + QStringLiteral("Disable"), size));
        button->setAccessibleName(VXLocalized(direction.spokenKey));
        *direction.button = button;
    }

    switchButton_ = rowkit::switchButton(this, [this] { autoZoom(); });
    // The switch says what it turns on: its label stands over it.
    autoZoomLabel_ = caption(this, VXFont::systemFont(12), VXColor::colorWithHex(0x000000, 0.65f));
    autoZoomLabel_->setText(VXLocalized("AutoZoom"));
    // The title names the block above the direction buttons; the slider below them gets its own
    // caption, in the captions' style: the field of view its end captions give in degrees.
    sliderCaption_ = caption(this, VXFont::systemFont(12), VXColor::colorWithHex(0x000000, 0.65f));
    sliderCaption_->setText(VXLocalized("FieldView"));
}

void VXZoomSettingView::buildSliderAndCaptions()
{
    zoomSlider_ = new VXSlider(QSizeF(14, 14), QSizeF(20, 4), VXColor::colorWithHex(0x2D9DFF), QSizeF(20, 4),
                               VXColor::colorWithHex(0xE5E5E5), this);
    // Range and value start at 0 like minVal_, maxVal_ and curVal_, so slider and members agree
    // until the page sets the camera's range.
    zoomSlider_->setRange(0, 0);
    zoomSlider_->setValue(0);
    zoomSlider_->setAccessibleName(VXLocalized("Zoom"));
    connect(zoomSlider_, &VXSlider::userValueChanged, this, &VXZoomSettingView::zoomSliderValue);
    const QFont font = VXFont::systemFont(12);
    const QColor color = VXColor::colorWithHex(0x000000, 0.65f);
    minGainTextField_ = caption(this, font, color);
    midGainTextField_ = caption(this, font, color);
    maxGainTextField_ = caption(this, font, color);
}

// Fetches the delegate at the moment of the call, so setDelegate() also takes effect for handlers
// that were built earlier. Without a delegate the message is dropped.
template <typename Send>
void VXZoomSettingView::tell(Send send)
{
    if (VXZoomSettingViewDelegate* delegate = delegate_.get()) {
        send(*delegate);
    }
}

bool VXZoomSettingView::hasDirectionButtons() const
{
    return upButton_ != nullptr && downButton_ != nullptr && leftButton_ != nullptr && rightButton_ != nullptr;
}

// ---- actions -------------------------------------------------------------------------------------

void VXZoomSettingView::zoomSliderValue(int value)
{
    if (zoomValueTextField_) {
        zoomValueTextField_->setText(QString::number(value));
    }
    if (delegate_.get() != nullptr) {
        // Stored before the message goes out, so a delegate that asks for curVal() in its handler
        // gets the new value.
        setCurVal(value);
        tell([this, value](VXZoomSettingViewDelegate& delegate) { delegate.zoomSettingViewSlider(this, value); });
    }
    // At the widest zoom there is nothing to pan or tilt.
    HVButtonEnable(curVal_ != minVal_);
}

// Toggles the switch first and derives the rest from its new state. The controls change before the
// message is sent, so whatever the page sets in its handler comes last and wins.
void VXZoomSettingView::autoZoom()
{
    switchButton_->setSelected(!switchButton_->selected());
    const bool on = switchButton_->selected();
    ZoomWidgetEnable(!on);
    tell([this, on](VXZoomSettingViewDelegate& delegate) { delegate.zoomSettingViewAutoZoom(this, on); });
}

// ---- setters -------------------------------------------------------------------------------------

void VXZoomSettingView::setMinVal(std::int32_t value)
{
    minVal_ = value;
    zoomSlider_->setMinimum(value);
}

void VXZoomSettingView::setMaxVal(std::int32_t value)
{
    maxVal_ = value;
    zoomSlider_->setMaximum(value);
}

// Leaves the direction buttons as they are, even when the value equals minVal_. A page that loads
// the camera's values sets the range and the value first and then calls ZoomWidgetEnable() or
// setEnableAutoZoom(), which compare the two.
void VXZoomSettingView::setCurVal(std::int32_t value)
{
    curVal_ = value;
    zoomSlider_->setValue(value);
    if (zoomValueTextField_) {
        zoomValueTextField_->setText(QString::number(value));
    }
}

// The new text needs a new layout because this caption is sized to it, and its bottom edge sets
// the height of the whole widget.
void VXZoomSettingView::setMinValueStr(const QString& text)
{
    minValueStr_ = text;
    minGainTextField_->setText(text);
    relayout();
}

void VXZoomSettingView::setMidValueStr(const QString& text)
{
    midValueStr_ = text;
    midGainTextField_->setText(text);
    relayout();
}

void VXZoomSettingView::setMaxValueStr(const QString& text)
{
    maxValueStr_ = text;
    maxGainTextField_->setText(text);
    relayout();
}

void VXZoomSettingView::setSliderTickMarkNumber(std::int64_t number)
{
    sliderTickMarkNumber_ = number;
    if (number > 0) {
        // Capped at 1048576 before the cast, so that a huge 64-bit count can't wrap: 4294967301
        // would otherwise turn into 5.
        zoomSlider_->setNumberOfTickMarks(static_cast<int>(std::min<std::int64_t>(number, 1 << 20)));
        zoomSlider_->setAllowsTickMarkValuesOnly(true);
    }
}

// The switch and its label are built together, so the one null check covers both.
void VXZoomSettingView::setHiddenAutoZoom(bool hidden)
{
    hiddenAutoZoom_ = hidden;
    if (switchButton_ != nullptr) {
        switchButton_->setHidden(hidden);
        autoZoomLabel_->setHidden(hidden);
        relayout();
    }
}

void VXZoomSettingView::setHiddenResetButton(bool hidden)
{
    hiddenResetButton_ = hidden;
    if (resetButton_ != nullptr) {
        // The flag has to be stored before relayout(), because the place of the auto-zoom switch
        // depends on whether the reset button is shown.
        resetButton_->setHidden(hidden);
        relayout();
    }
}

void VXZoomSettingView::setHiddenZoomButton(bool hidden)
{
    hiddenZoomButton_ = hidden;
    if (!hasDirectionButtons()) {
        return;
    }
    for (VXButton* button : {upButton_, rightButton_, leftButton_, downButton_}) {
        button->setHidden(hidden);
    }
    // Under the title the slider is named by it.
    sliderCaption_->setHidden(hidden || hiddenZoomView_);
    relayout();
}

void VXZoomSettingView::setHiddenZoomView(bool hidden)
{
    hiddenZoomView_ = hidden;
    for (QWidget* part : std::initializer_list<QWidget*>{title_, zoomSlider_, minGainTextField_, midGainTextField_,
                                                         maxGainTextField_}) {
        part->setHidden(hidden);
    }
    if (sliderCaption_ != nullptr) {
        sliderCaption_->setHidden(hidden || hiddenZoomButton_);
    }
    relayout();
}

// Does what a click on the switch does, but without a message, so a page can pass on the camera's
// state without hearing it back as a user action.
void VXZoomSettingView::setEnableAutoZoom(bool on)
{
    enableAutoZoom_ = on;
    if (switchButton_ != nullptr) {
        switchButton_->setSelected(on);
    }
    ZoomWidgetEnable(!on);
}

void VXZoomSettingView::setEnableSlider(bool enabled)
{
    enableSlider_ = enabled;
    zoomSlider_->setEnabled(enabled);
}

void VXZoomSettingView::setSliderEnable(bool enabled)
{
    zoomSlider_->setEnabled(enabled);
}

void VXZoomSettingView::setEnableResetButton(bool enabled)
{
    enableResetButton_ = enabled;
    if (resetButton_ != nullptr) {
        resetButton_->setEnabled(enabled);
    }
}

void VXZoomSettingView::setEnableHorizonButton(bool enabled)
{
    enableHorizonButton_ = enabled;
    for (VXButton* button : {leftButton_, rightButton_}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

void VXZoomSettingView::setEnableVerticalButton(bool enabled)
{
    enableVerticalButton_ = enabled;
    for (VXButton* button : {upButton_, downButton_}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

// Goes through the two setters, so the stored flags change as well. A direction the page disabled
// earlier is enabled again by the next slider move that ends off the minimum.
void VXZoomSettingView::HVButtonEnable(bool enabled)
{
    setEnableHorizonButton(enabled);
    setEnableVerticalButton(enabled);
}

void VXZoomSettingView::ZoomWidgetEnable(bool enabled)
{
    zoomSlider_->setEnabled(enabled);
    // Compares the slider's own value, not curVal_. With a minimum of 100 and the slider at 100,
    // enabling turns on the slider alone; at 150 it turns on the buttons too. Disabling takes the
    // other branch and turns off everything.
    if (enabled && zoomSlider_->value() == minVal_) {
        HVButtonEnable(false);
    } else {
        HVButtonEnable(enabled);
    }
}

void VXZoomSettingView::addNoticeTip(const QString& key)
{
    if (zoomTitleTextField_ == nullptr) {
        return; // the tip hangs from the title property, which only the full widget has
    }
    // A second call replaces the first tip; deleting a null pointer does nothing.
    delete zoomNoticeTipBtn_;
    zoomNoticeTipBtn_ = VXTrackingAreaButton::buttonWithTips(
        VXLanguageManager::manager().localStringbyKey(key),
        VXImage::imageNamed(QStringLiteral("tipsIcon_nomal"), QSizeF(16, 16)),
        VXImage::imageNamed(QStringLiteral("tipsIcon_selected"), QSizeF(16, 16)), this);
    // Qt keeps a child hidden when it is added to a parent that is already visible, so it must be
    // shown explicitly.
    zoomNoticeTipBtn_->show();
    relayout();
}

// ---- layout --------------------------------------------------------------------------------------

QSize VXZoomSettingView::sizeHint() const
{
    // The height is the one relayout() has fixed; only the width is a free preference.
    return {360, height()};
}

void VXZoomSettingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void VXZoomSettingView::relayout()
{
    // setFixedHeight() below can deliver a resize event at once, which leads back here. Returning
    // is enough, since layoutAt() depends on the width and not on the height.
    if (layingOut_) {
        return;
    }
    layingOut_ = true;
    const int contentHeight = layoutAt(width());
    // The widget is as high as its content: its bottom is the left caption's bottom.
    setFixedHeight(contentHeight);
    layingOut_ = false;
}

// Works from top to bottom: the title row, the direction buttons, the slider, its captions, and
// last the switch, which needs the places of the others. Hidden parts get a geometry too; what
// moves the slider up is the test of hiddenZoomButton_.
int VXZoomSettingView::layoutAt(int width)
{
    placeAt(title_, kMargin, form_ == Form::Full ? 0 : 12);
    const int titleCentre = title_->y() + title_->height() / 2;
    if (zoomNoticeTipBtn_ != nullptr) {
        const QSize tip(16, 16);
        zoomNoticeTipBtn_->setGeometry(title_->x() + title_->width() + 6, titleCentre - tip.height() / 2, tip.width(),
                                       tip.height());
    }
    if (resetButton_ != nullptr) {
        // Measured with the same font that buildButtons() gives the button; the two must change
        // together or the title no longer fits. Rounding up keeps a fraction of a pixel from being
        // cut off.
        const QRectF box = QFontMetricsF(VXFont::systemFont(14))
                               .boundingRect(QRectF(0, 0, 569, 360), Qt::TextWordWrap, resetButton_->normalTitle());
        const QSize size(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())));
        resetButton_->setGeometry(width - kMargin - size.width(), titleCentre - size.height() / 2, size.width(),
                                  size.height());
    }
    int sliderTop = bottomOf(title_) + 20;
    if (hasDirectionButtons()) {
        // At a width of 360 the up and down buttons start at x = 156, the left one at 94 and the
        // right one at 218. With the gaps, the cross is 3 * 48 + 2 * 14 = 172 pixels high.
        const int upLeft = (width - kDirectionButtonSize) / 2;
        const int upTop = bottomOf(title_) + 16;
        upButton_->setGeometry(upLeft, upTop, kDirectionButtonSize, kDirectionButtonSize);
        const int sideTop = upTop + kDirectionButtonSize + kDirectionButtonGap;
        leftButton_->setGeometry(upLeft - kDirectionButtonGap - kDirectionButtonSize, sideTop, kDirectionButtonSize,
                                 kDirectionButtonSize);
        rightButton_->setGeometry(upLeft + kDirectionButtonSize + kDirectionButtonGap, sideTop, kDirectionButtonSize,
                                  kDirectionButtonSize);
        downButton_->setGeometry(upLeft, sideTop + kDirectionButtonSize + kDirectionButtonGap, kDirectionButtonSize,
                                 kDirectionButtonSize);
        if (!hiddenZoomButton_) {
            sliderTop = bottomOf(downButton_) + 20;
        }
    }
    // At a width of 360 the slider runs from 28 to 332. Below 56 the margins alone exceed the
    // width, and the lower bound keeps the size from going negative.
    zoomSlider_->setGeometry(kMargin, sliderTop, std::max(0, width - 2 * kMargin), kSliderHeight);
    if (sliderCaption_ != nullptr && hasDirectionButtons()) {
        // Over the slider's left end, in the room left of the down button; a long translation
        // wraps there, growing upwards.
        const QSize size = rowkit::fitLabel(sliderCaption_, std::max(0, downButton_->x() - 8 - kMargin));
        sliderCaption_->setGeometry(kMargin, sliderTop - kSliderCaptionGap - size.height(), size.width(),
                                    size.height());
    }
    const int captionTop = bottomOf(zoomSlider_) + 6;
    // The end captions reach 4 pixels beyond the slider on either side, and the middle one is
    // centred on it: at a width of 360 their outer edges are 24 and 336, and the centre is 180.
    placeAt(minGainTextField_, zoomSlider_->x() - 4, captionTop);
    const int middleWidth = midGainTextField_->sizeHint().width();
    placeAt(midGainTextField_, zoomSlider_->x() + zoomSlider_->width() / 2 - middleWidth / 2, captionTop);
    placeAt(maxGainTextField_, zoomSlider_->x() + zoomSlider_->width() + 4 - maxGainTextField_->sizeHint().width(),
            captionTop);
    if (switchButton_ != nullptr) {
        switchButton_->setGeometry(width - kMargin - kSwitchSize.width(), sliderTop - 10 - kSwitchSize.height(),
                                   kSwitchSize.width(), kSwitchSize.height());
        // Its label stands over it, right-aligned to it, in the room right of the direction
        // buttons (where a label beside the switch would run under them). Where that room is too
        // narrow for the label and the reset button is hidden, switch and label move up to the
        // title's row, the label left of the switch.
        const int labelLeft =
            hasDirectionButtons() && !hiddenZoomButton_ ? rightButton_->x() + rightButton_->width() + 8 : kMargin;
        const int labelRight = switchButton_->x() + switchButton_->width();
        const int natural = QFontMetrics(autoZoomLabel_->font()).horizontalAdvance(autoZoomLabel_->text()) + 1;
        const int labelHeight = autoZoomLabel_->sizeHint().height();
        autoZoomLabel_->setWordWrap(false);
        // At a width of 360 with the direction buttons shown, the room runs from 274 to 332, so a
        // label of up to 58 pixels stands over the switch. A wider one is cut to that room if the
        // reset button is visible, because that button occupies the right end of the title's row.
        if (natural <= labelRight - labelLeft || (resetButton_ != nullptr && !hiddenResetButton_)) {
            const int labelWidth = std::min(natural, std::max(0, labelRight - labelLeft));
            autoZoomLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            autoZoomLabel_->setGeometry(labelRight - labelWidth, switchButton_->y() - 4 - labelHeight, labelWidth,
                                        labelHeight);
        } else {
            switchButton_->move(switchButton_->x(), titleCentre - kSwitchSize.height() / 2);
            const int room = std::max(0, switchButton_->x() - 8 - (title_->x() + title_->width() + 16));
            const int labelWidth = std::min(natural, room);
            autoZoomLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            autoZoomLabel_->setGeometry(switchButton_->x() - 8 - labelWidth, titleCentre - labelHeight / 2, labelWidth,
                                        labelHeight);
        }
    }
    // Read before keepNoPlace() is handed this label, so nothing that call does to it can alter
    // the returned height.
    const int bottom = bottomOf(minGainTextField_);
    rowkit::keepNoPlace({resetButton_, switchButton_, autoZoomLabel_, sliderCaption_, upButton_, downButton_,
                         leftButton_, rightButton_, title_, zoomSlider_, minGainTextField_, midGainTextField_,
                         maxGainTextField_});
    return bottom;
}
