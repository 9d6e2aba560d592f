/*
 * Builds a camera's settings column from the facts of its model and keeps it laid out. Loading
 * creates the rows in sections from top to bottom; a section returns its last view for the next
 * one to hang under and appends a placement function to a shared list. layoutRows() replays that
 * list in order, because placements read geometry set by earlier ones, so a row that changes
 * height needs only another replay. The controls call the page's handlers, or the access-point
 * section where the model has one. The preview is laid out apart from the column, whenever its
 * surrounding view resizes.
 */
#include "pages/conference/VXKJ1DetailView.h"

#include "camera/panels/preview/VXCameraView.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/common/PageFirmwareCheck.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/conference/ConferenceCheckPolicy.h"
#include "pages/conference/VXAPModeDetailView.h"
#include "pages/conference/VXKJ1ProAPSection.h"
#include "platform/core/ClockTimer.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"
#include "widgets/rowkit/RowPlacement.h"
#include "widgets/slider/VXSlider.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <cmath>

// The column's layout: every row hangs a fixed distance below a view placed before it, so the
// placements run top to bottom and the access-point panel moves everything under it. Runs of rows
// that span the column (titles on one line, pop-ups, buttons, lines, the zoom block) stack as the
// row kit's column; a text beside its control, the sliders with their value boxes and the dial are
// placed by the kit's placement rules with this column's own numbers (8 between a text and its
// control, a switch centred on its text's row).

namespace {

using Page = VXKJ1DetailView;

constexpr int kColumnWidth = VXDeviceDetailView::kSettingWidth;
constexpr int kMargin = Page::kMargin;
constexpr int kFullWidth = kColumnWidth - 2 * kMargin;
constexpr int kPopUpHeight = 28;
constexpr int kMuteHeight = 40;
constexpr QSizeF kMutePictureSize{24, 24};
// Counted from the column's right edge, margin included, to leave room for the value box: in a
// column 400 wide a slider would end at 332, whatever the margin.
constexpr int kSliderRightInset = 68;
constexpr int kDialHolderSize = 220;
constexpr int kWideButtonHeight = 32;
constexpr int kUpdateButtonHeight = 24;
constexpr int kCopyButtonSize = 20;
constexpr int kBottomSpace = 40;
// A label that shares its row with a control at the right stops this short of it.
constexpr int kBesideGap = 8;

// The placeholder of the product id, serial number and version lines.
const QString kPlaceholderVersion = QStringLiteral("0.0.0");

using rowkit::bottomOf;

// The result is in the parent's coordinates, so it can be compared only between siblings. Halves
// round down: a view at 100 that is 21 high has its centre at 110.
int centreOf(const QWidget* view)
{
    return view->geometry().y() + view->height() / 2;
}

// The top of a row `gap` below `above` (below the column's top when there is nothing above).
int below(const QWidget* above, int gap)
{
    return (above != nullptr ? bottomOf(above) : 0) + gap;
}

// The lower bottom edge of two views on one row.
const QWidget* lowerOf(const QWidget* a, const QWidget* b)
{
    // The view is returned rather than its edge, so that the result can go straight into below().
    // On a tie either view gives the same edge.
    return bottomOf(a) >= bottomOf(b) ? a : b;
}

} // namespace

QLabel* Page::title(const char* key)
{
    return rowkit::label(settingView(), VXLocalized(key), rowkit::font(rowkit::Role::Heading),
                         rowkit::color(rowkit::Role::Heading));
}

// Takes text that is ready to show, unlike title(), which looks up a key; callers can therefore
// pass composed strings such as the version line.
QLabel* Page::note(const QString& text, qreal size)
{
    return rowkit::label(settingView(), text, VXFont::systemFont(size), rowkit::color(rowkit::Role::Note));
}

QWidget* Page::separator()
{
    return rowkit::separator(settingView());
}

// Creates the three views of a slider row and hands the label and the value box back through the
// reference arguments. Nothing is placed here: the caller's placement function has to do that. The
// action is called without the new value, so a handler has to read it from the slider.
VXSlider* Page::viewAddSlider(const QString& text, QLabel*& label, QLabel*& valueBox, std::function<void()> action)
{
    label = note(text, 14);
    VXSlider* slider = rowkit::slider(settingView(), 0, 100);
    valueBox = rowkit::valueBox(settingView());
    slider->setValueTextField(valueBox);
    QObject::connect(slider, &VXSlider::userValueChanged, this, [action = std::move(action)](int) { action(); });
    return slider;
}

// The order of the steps counts. The model comes first because the builders branch on it, the
// firmware check needs the update button made by the last builder, and the rows are laid out once
// everything in the column exists.
void Page::loadViews()
{
    // Only the address is kept, so the model has to outlive the page.
    model_ = &pages::conferenceCameraModel(deviceType());
    // Null tells the video rows that they open the column, which changes the gap above them from
    // 16 to 24.
    QWidget* last = model_->accessPoint ? buildAccessPointRows() : nullptr;
    last = buildVideoRows(last);
    last = buildFramingRows(last);
    last = buildImageRows(last);
    // Nothing hangs below the firmware rows, so the view they return is not needed.
    buildFirmwareRows(last);

    setCameraView(new QWidget(representView()));
    cameraView()->setAutoFillBackground(true);
    cameraView()->setPalette(representView()->palette());
    // The camera view is sized by hand, so the page watches the surrounding view for later resizes
    // and places the camera view once now.
    representView()->installEventFilter(this);
    layoutPreview();

    firmwareCheck_ =
        pages::attachFirmwareCheck(*this, checkButton_,
                                   std::make_unique<ConferenceCheckPolicy>(ConferenceCheckPolicy::Facts{
                                       .manifest = model_->manifest, .bluetoothVersion = model_->bluetoothVersion}));
    firmwareCheck_->setHandoff([this](const std::shared_ptr<VXUpgradeModel>& model) { handOn(model); });

    // Made after the rows, since it is given the page they stand on. Until then the access-point
    // controls find section_ null and do nothing.
    if (model_->accessPoint) section_ = std::make_unique<VXKJ1ProAPSection>(*this);
    layoutRows();
}

// Runs only for a model with an access point. Code shared by all models must therefore test the
// model, or section_, before it touches these views.
QWidget* Page::buildAccessPointRows()
{
    startCameraBtn_ = VXButton::buttonWithTitle(
        VXLocalized("VideoClose"), std::nullopt, VXColor::colorWithHex(0x282D30), VXColor::colorWithHex(0xF3F3F3),
        VXColor::colorWithHex(0xF3F3F3),
        [this](VXButton*) {
            if (section_) section_->startCameraChecked();
        },
        settingView());
    startCameraBtn_->setFont(VXFont::systemFont(14));
    startCameraBtn_->setRadius(16);
    startCameraBtn_->setSelected(true);
    apModeTitle_ = title("APModeTip");
    APModeButton_ = rowkit::switchButton(settingView(), [this] {
        if (section_) section_->APModeChecked();
    });
    apModeView_ = (new VXAPModeDetailView(settingView()))->initView();
    // The switch is only the first anchor: each placement below sets the panel's top view anew.
    apModeView_->layoutWithSuperView(settingView(), APModeButton_);
    // Rows coming and going move everything under the panel.
    QObject::connect(apModeView_, &VXAPModeDetailView::heightChanged, this, [this] { layoutRows(); });
    apModeLine_ = separator();
    // The steps inside a placement depend on each other as the placements do: the heading hangs
    // below the button, the switch stands on the heading's row, and the panel and the line follow
    // them. From the column's top the heading starts at 24 + 32 + 24 = 80.
    placements_.emplace_back([this] {
        startCameraBtn_->setGeometry(kMargin, 24, kFullWidth, kWideButtonHeight);
        rowkit::placeLabel(apModeTitle_, below(startCameraBtn_, 24));
        rowkit::placeAtRight(APModeButton_, rowkit::kSwitchSize, apModeTitle_, kColumnWidth);
        // The heading is fitted to what the switch leaves free, so the switch is placed first.
        // Fitting may wrap the heading and lower its bottom edge, which the next test reads.
        rowkit::fitBeside(apModeTitle_, APModeButton_, kBesideGap, kFullWidth);
        // Below the switch; below the heading's last line when the heading wrapped onto more lines
        // than the switch's row ("Режим точки доступа").
        const bool headingLower = apModeTitle_->wordWrap() && bottomOf(apModeTitle_) > bottomOf(APModeButton_);
        apModeView_->setTopView(headingLower ? static_cast<QWidget*>(apModeTitle_) : APModeButton_);
        // The panel is placed even while it is hidden. The line below asks isHidden(), which tells
        // whether the panel itself was hidden; isVisible() would also be false while the whole
        // page is not on screen and would put the line in the wrong place.
        apModeView_->placeBelowTopView();
        // The line follows the panel while it shows, else the switch.
        rowkit::placeAcross(apModeLine_,
                            below(apModeView_->isHidden() ? static_cast<QWidget*>(APModeButton_) : apModeView_, 16), 1,
                            kColumnWidth);
    });
    return apModeLine_;
}

QWidget* Page::buildVideoRows(QWidget* above)
{
    videoModeTitle_ = title("VideoMode");
    videoModePopUpButton_ = new VXPopUpButton(settingView());
    videoModePopUpButton_->setFont(VXFont::systemFont(14));
    // The heading doubles as item 0, so the model's modes start at item 1: videoModes[0] is item 1
    // and videoModes[1] is item 2. Code that turns an item index into a mode has to take this
    // shift into account.
    videoModePopUpButton_->addItemWithTitle(VXLocalized("VideoMode"));
    for (const pages::ConferenceVideoMode& option : model_->videoModes) {
        videoModePopUpButton_->addItemWithTitle(VXLocalized(option.key));
    }
    videoModePopUpButton_->setItemIndex(0);
    videoModePopUpButton_->setAction([this](VXPopUpButton*) { handleModeSelected(); });
    muteMicButton_ =
        rowkit::pictureSwitch(settingView(), QStringLiteral("mute_mic_nomal"), QStringLiteral("mute_mic_selected"),
                              kMutePictureSize, [this] { muteMicCheck(); });
    muteVideoButton_ =
        rowkit::pictureSwitch(settingView(), QStringLiteral("mute_video_normal"), QStringLiteral("mute_video_selected"),
                              kMutePictureSize, [this] { muteVideoCheck(); });
    // The two buttons show only their pictures on a round field that turns pink while muted: they
    // name themselves in their tool tips.
    for (auto [button, key] :
         {std::pair{muteMicButton_, "MicMuteUnmute"}, std::pair{muteVideoButton_, "CameraOnOff"}}) {
        button->setBgNormalColor(VXColor::colorWithHex(0xF3F3F3));
        button->setBgSelectedColor(VXColor::colorWithHex(0xFFE4E4));
        // Half of kMuteHeight, which makes the ends fully round: 40 / 2 = 20. The two numbers have
        // to change together.
        button->setRadius(20);
        button->setToolTip(VXLocalized(key));
        button->setAccessibleName(VXLocalized(key));
    }
    QWidget* line = separator();
    // `above` is captured by value because this method reassigns it further down, while the
    // placement has to keep the view it started from. The row list is built inside the placement,
    // so the title's height is asked for again at each replay.
    placements_.emplace_back([this, above, line] {
        // The first title stands 24 below the column's top, on the Pro 16 below the access-point line;
        // the title (one line) and the pop-up take the column's width.
        const rowkit::Column rows({{.widget = videoModeTitle_,
                                    .gap = above == nullptr ? 24 : 16,
                                    .height = videoModeTitle_->sizeHint().height()},
                                   {.widget = videoModePopUpButton_, .gap = 16, .height = kPopUpHeight}});
        rows.layout(kMargin, above == nullptr ? 0 : bottomOf(above), kFullWidth);
        // Taking 6 off each half leaves 12 between the buttons: a full width of 300 gives two
        // buttons of 144, and 144 + 12 + 144 = 300. The second one is placed from the right edge,
        // so any rounding goes into the gap and both outer edges stay on the margins.
        const int muteWidth = kFullWidth / 2 - 6;
        const int muteTop = bottomOf(videoModePopUpButton_) + 24;
        muteMicButton_->setGeometry(kMargin, muteTop, muteWidth, kMuteHeight);
        muteVideoButton_->setGeometry(kColumnWidth - kMargin - muteWidth, muteTop, muteWidth, kMuteHeight);
        rowkit::placeAcross(line, below(muteMicButton_, 16), 1, kColumnWidth);
    });
    above = line;
    if (model_->zoom) {
        zoomView_ = new VXZoomSettingView(settingView());
        zoomView_->setHiddenAutoZoom(true);
        // The strings and the values run in opposite directions: value 0 stands for 180°, 1 for
        // 140° and 2 for 120°, so a larger value is a narrower angle. The three tick marks match
        // these three values.
        zoomView_->setMinValueStr(QStringLiteral("180°"));
        zoomView_->setMidValueStr(QStringLiteral("140°"));
        zoomView_->setMaxValueStr(QStringLiteral("120°"));
        zoomView_->setMinVal(0);
        zoomView_->setMaxVal(2);
        zoomView_->setSliderTickMarkNumber(3);
        zoomView_->setCurVal(0);
        // Set after the range and the starting value, so that none of that set-up can reach the
        // page through its delegate methods.
        zoomView_->setDelegate(this);
        QWidget* zoomLine = separator();
        placements_.emplace_back([this, above, zoomLine] {
            // The zoom block spans the whole column (it keeps the margins inside itself) and is as
            // tall as what it shows now; the line follows it.
            const rowkit::Column zoomRows(
                {{.widget = zoomView_, .gap = 16, .height = zoomView_->sizeHint().height(), .outset = kMargin},
                 {.widget = zoomLine, .gap = 16, .height = 1}});
            zoomRows.layout(kMargin, bottomOf(above), kFullWidth);
        });
        // The framing rows now hang below the zoom block; on a model without zoom they hang below
        // the line under the mute buttons.
        above = zoomLine;
    }
    return above;
}

QWidget* Page::buildFramingRows(QWidget* above)
{
    QLabel* panoramicTitle = title("PanoramicFrame");
    panoramicFrameButton_ = rowkit::switchButton(
        settingView(), [this] { panoramicFrameChecked(); }, rowkit::kTallSwitchSize);
    QWidget* panoramicLine = separator();
    QLabel* sensitivityTitle = title("SensitivityModulation");
    sensitivitySlider_ = rowkit::slider(settingView(), 0, 2);
    // Three marks over the range 0 to 2 give one stop for each of the notes Low, Medium and High,
    // and the slider cannot rest between them.
    sensitivitySlider_->setNumberOfTickMarks(3);
    sensitivitySlider_->setAllowsTickMarkValuesOnly(true);
    QObject::connect(sensitivitySlider_, &VXSlider::userValueChanged, this, [this](int) { sensitivitySliderValue(); });
    const char* steps[] = {"Low", "Medium", "High"};
    for (int index = 0; index < 3; ++index) sensitivityNotes_[index] = note(VXLocalized(steps[index]), 12);
    QWidget* sensitivityLine = separator();

    QLabel* angleTitle = title("AngleInitialPosTip");
    resetAngleButton_ = VXButton::buttonWithTitle(
        VXLocalized("ResetBtn"), VXFont::systemFont(14), VXColor::colorWithHex(0x2D9DFF), Qt::transparent,
        Qt::transparent, [this](VXButton*) { resetAngleAction(); }, settingView());
    resetAngleButton_->setDisableColor(VXColor::colorWithHex(0x2D9DFF, 0.5f));
    resetAngleButton_->setHighlightedColor(VXColor::colorWithHex(0x2D9DFF, 0.8f));
    // The dial and its marks get a holder of their own, so they are placed within a 220 square and
    // the column only has to move that square.
    dialHolder_ = new QWidget(settingView());
    angleView_ = new VXAngleSettingView(dialHolder_);
    angleView_->setDelegate(this);
    // The order is clockwise from the top, and the placement relies on it: index 0 is above the
    // dial, 1 to its right, 2 below it and 3 to its left.
    const char* marks[] = {"0°", "90°", "180°", "270°"};
    for (int index = 0; index < 4; ++index) {
        dialMarks_[index] = rowkit::label(dialHolder_, QString::fromUtf8(marks[index]), VXFont::systemFont(10),
                                          rowkit::color(rowkit::Role::Note));
    }
    QWidget* angleLine = separator();

    QLabel* flickerTitle = title("AntiFlicker");
    plfPopUpButton_ = new VXPopUpButton(settingView());
    plfPopUpButton_->setFont(VXFont::systemFont(14));
    // As in the video pop-up, the heading takes item 0, which makes 50Hz item 1 and 60Hz item 2.
    plfPopUpButton_->addItemWithTitle(VXLocalized("AntiFlicker"));
    // The frequencies read the same in every language.
    plfPopUpButton_->addItemsWithTitles({QStringLiteral("50Hz"), QStringLiteral("60Hz")});
    plfPopUpButton_->setAction([this](VXPopUpButton*) { handlePLFSelected(); });
    QWidget* flickerLine = separator();
    // The pop-up and the line under it stack as the kit's column does, from the title's bottom.
    const rowkit::Column flickerRows({{.widget = plfPopUpButton_, .gap = 16, .height = kPopUpHeight},
                                      {.widget = flickerLine, .gap = 24, .height = 1}});

    // Copying the locals keeps the title and line pointers, and flickerRows, usable after this
    // method has returned; members are read through `this` at each run. flickerRows can be built
    // once because its heights are constants.
    placements_.emplace_back([=, this] {
        rowkit::placeLabel(panoramicTitle, below(above, 24));
        rowkit::placeAtRight(panoramicFrameButton_, rowkit::kTallSwitchSize, panoramicTitle, kColumnWidth);
        rowkit::fitBeside(panoramicTitle, panoramicFrameButton_, kBesideGap, kFullWidth);
        // A long title may wrap and end below the switch, so the line hangs under whichever
        // reaches lower.
        rowkit::placeAcross(panoramicLine, below(lowerOf(panoramicTitle, panoramicFrameButton_), 24), 1, kColumnWidth);
        rowkit::placeLabel(sensitivityTitle, below(panoramicLine, 24));
        sensitivityTitle->resize(rowkit::fitLabel(sensitivityTitle, kFullWidth));
        rowkit::placeAcross(sensitivitySlider_, below(sensitivityTitle, 16), rowkit::SliderBlock::kSliderHeight,
                            kColumnWidth);
        const int notesTop = bottomOf(sensitivitySlider_) + 8;
        // The labels need their final widths before they are moved, since the middle and right
        // ones are placed by width.
        for (QLabel* label : sensitivityNotes_) label->adjustSize();
        // The outer notes reach 2 beyond the margins, towards the column's edges, and the middle
        // one is centred on the column: a note 40 wide in a column 400 wide would start at 200 -
        // 20 = 180.
        sensitivityNotes_[0]->move(kMargin - 2, notesTop);
        sensitivityNotes_[1]->move(kColumnWidth / 2 - sensitivityNotes_[1]->width() / 2, notesTop);
        sensitivityNotes_[2]->move(kColumnWidth - kMargin + 2 - sensitivityNotes_[2]->width(), notesTop);
        rowkit::placeAcross(sensitivityLine, below(sensitivityNotes_[2], 24), 1, kColumnWidth);

        rowkit::placeLabel(angleTitle, below(sensitivityLine, 24));
        // The button is exactly as large as its caption, without padding, and so follows the
        // language. The font here has to match the one the button was created with, or the caption
        // would not fit.
        const QSize resetSize = QFontMetrics(VXFont::systemFont(14)).size(0, VXLocalized("ResetBtn"));
        rowkit::placeAtRight(resetAngleButton_, resetSize, angleTitle, kColumnWidth);
        rowkit::fitBeside(angleTitle, resetAngleButton_, kBesideGap, kFullWidth);
        dialHolder_->setGeometry((kColumnWidth - kDialHolderSize) / 2,
                                 bottomOf(lowerOf(angleTitle, resetAngleButton_)) + 20, kDialHolderSize,
                                 kDialHolderSize);
        // The dial is centred in the holder, and the marks stand in the ring left around it. A
        // dial of 180, for instance, would leave an inset of (220 - 180) / 2 = 20 and end at 200,
        // where the right and bottom marks begin.
        const int dialInset = (kDialHolderSize - VXAngleSettingView::kDialSize) / 2;
        angleView_->setGeometry(dialInset, dialInset, VXAngleSettingView::kDialSize, VXAngleSettingView::kDialSize);
        for (QLabel* mark : dialMarks_) mark->adjustSize();
        const int dialEnd = dialInset + VXAngleSettingView::kDialSize;
        dialMarks_[0]->move((kDialHolderSize - dialMarks_[0]->width()) / 2, dialInset - dialMarks_[0]->height());
        dialMarks_[1]->move(dialEnd, (kDialHolderSize - dialMarks_[1]->height()) / 2);
        dialMarks_[2]->move((kDialHolderSize - dialMarks_[2]->width()) / 2, dialEnd);
        dialMarks_[3]->move(dialInset - dialMarks_[3]->width(), (kDialHolderSize - dialMarks_[3]->height()) / 2);
        // The line hangs below the 180° mark, not below the holder's bottom edge. The mark's
        // position is relative to the holder, so the holder's own y has to be added.
        angleLine->setGeometry(kMargin, dialHolder_->y() + dialMarks_[2]->y() + dialMarks_[2]->height() + 24,
                               kFullWidth, 1);

        rowkit::placeLabel(flickerTitle, below(angleLine, 24));
        flickerRows.layout(kMargin, bottomOf(flickerTitle), kFullWidth);
    });
    return flickerLine;
}

QWidget* Page::buildImageRows(QWidget* above)
{
    wbSlider_ = viewAddSlider(VXLocalized("AutoWhiteBalance"), wbLabel_, wbValueBox_, [this] { sliderWB(); });
    wbBtn_ = rowkit::switchButton(settingView(), [this] { whiteBalanceAuto(); });
    QWidget* wbLine = separator();
    imageTitle_ = title("Image");
    autoImageButton_ = VXButton::buttonWithTitle(
        VXLocalized("ResetBtn"), VXFont::systemFont(14), VXColor::colorWithHex(0x2D9DFF), Qt::transparent,
        Qt::transparent, [this](VXButton*) { imageSetDefaultValue(); }, settingView());
    // The keys, sliders, actions, labels and value boxes share one order, so an index picks the
    // parts of a single row. A new row needs an entry in each of them and a higher limit in both
    // loops, here and in the placement.
    const char* keys[] = {"Brightness", "Contrast", "Sharpness", "Saturation"};
    // These are addresses of the page's members, because the loop below fills the members through
    // them. The placement keeps a copy of this array and reads the sliders through it at each run.
    VXSlider** sliders[] = {&brightnessSlider_, &contrastSlider_, &sharpenSlider_, &saturationSlider_};
    const std::function<void()> actions[] = {[this] { sliderBrightness(); }, [this] { sliderContrast(); },
                                             [this] { sliderSharpen(); }, [this] { sliderSaturation(); }};
    for (int index = 0; index < 4; ++index) {
        *sliders[index] =
            viewAddSlider(VXLocalized(keys[index]), imageLabels_[index], imageValueBoxes_[index], actions[index]);
    }
    QWidget* imageLine = separator();
    QLabel* flipTitle = title("FlipMirror");
    QLabel* horizontalNote = note(VXLocalized("FlipHorizontal"), 14);
    hfButton_ = rowkit::switchButton(settingView(), [this] { horizontalFlipChecked(); });
    QLabel* verticalNote = note(VXLocalized("FlipVertical"), 14);
    vfButton_ = rowkit::switchButton(settingView(), [this] { verticalFlipChecked(); });
    QWidget* flipLine = separator();
    resetButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Reset"), [this](VXCommitButton*) { reset(); }, settingView());
    resetButton_->setFont(VXFont::systemFont(14));
    QWidget* resetLine = separator();
    // Under the flip switches, the line, the reset button and the line under it stack as the kit's
    // column does.
    const rowkit::Column resetRows({{.widget = flipLine, .gap = 24, .height = 1},
                                    {.widget = resetButton_, .gap = 24, .height = kWideButtonHeight},
                                    {.widget = resetLine, .gap = 24, .height = 1}});

    // A slider row: its label 16 below the view above (wrapping within the column), the slider 16
    // below the label, the value box at the right margin centred on the slider.
    const auto placeSliderUnder = [](QLabel* label, VXSlider* slider, QLabel* valueBox) {
        slider->setGeometry(kMargin, bottomOf(label) + 16, kColumnWidth - kMargin - kSliderRightInset,
                            rowkit::SliderBlock::kSliderHeight);
        // The slider has to be in place by now, because the box is centred on it. A slider with
        // its centre at 110 and a box 24 high would put the box at 110 - 12 = 98.
        const int boxHeight = valueBox->sizeHint().height();
        valueBox->setGeometry(kColumnWidth - kMargin - rowkit::SliderBlock::kValueBoxWidth,
                              centreOf(slider) - boxHeight / 2, rowkit::SliderBlock::kValueBoxWidth, boxHeight);
    };
    // The white-balance row uses only placeSliderUnder, because its label shares the line with a
    // switch and is fitted beside that instead of to the full width.
    const auto placeSliderRow = [placeSliderUnder](QLabel* label, VXSlider* slider, QLabel* valueBox,
                                                   const QWidget* rowAbove) {
        rowkit::placeLabel(label, below(rowAbove, 16));
        label->resize(rowkit::fitLabel(label, kFullWidth));
        placeSliderUnder(label, slider, valueBox);
    };
    placements_.emplace_back([=, this] {
        // The white-balance switch stands at the right end of the label's (first) line.
        rowkit::placeLabel(wbLabel_, below(above, 16));
        wbBtn_->setGeometry(kColumnWidth - kMargin - rowkit::kSwitchSize.width(),
                            bottomOf(wbLabel_) - rowkit::kSwitchSize.height(), rowkit::kSwitchSize.width(),
                            rowkit::kSwitchSize.height());
        // The label may wrap only after the switch is placed: the switch takes its position from
        // the label's bottom edge, which further lines would move down. The slider comes after
        // both, so it clears all the lines.
        rowkit::fitBeside(wbLabel_, wbBtn_, kBesideGap, kFullWidth);
        placeSliderUnder(wbLabel_, wbSlider_, wbValueBox_);
        rowkit::placeAcross(wbLine, below(wbSlider_, 24), 1, kColumnWidth);
        rowkit::placeLabel(imageTitle_, below(wbLine, 24));
        autoImageButton_->resize(autoImageButton_->sizeHint());
        rowkit::placeAtRight(autoImageButton_, autoImageButton_->sizeHint(), imageTitle_, kColumnWidth);
        rowkit::fitBeside(imageTitle_, autoImageButton_, kBesideGap, kFullWidth);
        // The heading may wrap past the reset button, so the first slider row starts below the
        // lower of the two.
        const QWidget* rowAbove = lowerOf(imageTitle_, autoImageButton_);
        for (int index = 0; index < 4; ++index) {
            placeSliderRow(imageLabels_[index], *sliders[index], imageValueBoxes_[index], rowAbove);
            // Hanging each row on the slider before it lets a label that wraps push all later rows
            // down.
            rowAbove = *sliders[index];
        }
        // This names the slider that the loop places last, so it has to change if the order of the
        // rows does.
        rowkit::placeAcross(imageLine, below(saturationSlider_, 24), 1, kColumnWidth);
        rowkit::placeLabel(flipTitle, below(imageLine, 16));
        rowkit::placeLabel(horizontalNote, below(flipTitle, 16));
        rowkit::placeAtRight(hfButton_, rowkit::kSwitchSize, horizontalNote, kColumnWidth);
        rowkit::fitBeside(horizontalNote, hfButton_, kBesideGap, kFullWidth);
        rowkit::placeLabel(verticalNote, below(horizontalNote, 16));
        rowkit::placeAtRight(vfButton_, rowkit::kSwitchSize, verticalNote, kColumnWidth);
        rowkit::fitBeside(verticalNote, vfButton_, kBesideGap, kFullWidth);
        // Either the wrapped note or its switch may reach lower; the reset rows have to clear
        // both.
        resetRows.layout(kMargin, bottomOf(lowerOf(verticalNote, vfButton_)), kFullWidth);
    });
    return resetLine;
}

QWidget* Page::buildFirmwareRows(QWidget* above)
{
    // Stays null on a model without an access point. The placement tests it to decide whether the
    // information rows, created in the same branch, exist.
    QLabel* infoTitle = nullptr;
    if (model_->accessPoint) {
        infoTitle = title("DeviceInformation");
        const QPixmap copy = VXImage::imageNamed(QStringLiteral("btn_copy"), QSizeF(kCopyButtonSize, kCopyButtonSize));
        btnCopy_ = VXButton::switchWithImage(
            copy, copy,
            [this](VXButton*) {
                if (section_) section_->btnCopyAction();
                btnCopy_->setAccessibleName(VXLocalized("CopyToClipboard"));
            },
            settingView());
        // The product id's placeholder reads the same in every language.
        PIDValueField_ = note(QStringLiteral("%1: %2").arg(VXLocalized("PID"), kPlaceholderVersion), 14);
        SNValueField_ = note(QStringLiteral("%1: %2").arg(VXLocalized("SN"), QStringLiteral("0.0.0")), 14);
    }
    QLabel* firmwareTitle = title("Firmware_update");
    sVersionValueField_ = note(QStringLiteral("%1: V %2").arg(VXLocalized("Version"), QStringLiteral("0.0.0")), 14);
    checkButton_ = VXDeviceUpdateButton::buttonWithText(
        VXLocalized("Update"), [this](VXButton*) { firmwareUpgrade(); }, settingView());
    placements_.emplace_back([=, this] {
        // Without the information rows the firmware title hangs directly below the section above;
        // with them it moves below the serial number. The gap is 16 in both cases.
        const QWidget* firmwareAbove = above;
        int firmwareGap = 16;
        if (infoTitle != nullptr) {
            rowkit::placeLabel(infoTitle, below(above, 20));
            rowkit::placeAtRight(btnCopy_, QSize(kCopyButtonSize, kCopyButtonSize), infoTitle, kColumnWidth);
            rowkit::fitBeside(infoTitle, btnCopy_, kBesideGap, kFullWidth);
            rowkit::placeLabel(PIDValueField_, below(infoTitle, 16));
            rowkit::placeLabel(SNValueField_, below(PIDValueField_, 16));
            firmwareAbove = SNValueField_;
        }
        rowkit::placeLabel(firmwareTitle, below(firmwareAbove, firmwareGap));
        rowkit::placeLabel(sVersionValueField_, below(firmwareTitle, 16));
        // Rounded up so that the caption is not cut, plus 20 for padding: a caption 47.3 wide
        // gives 48 + 20 = 68. It is measured at each replay, so a changed caption gets its width
        // at the next one.
        const int buttonWidth = static_cast<int>(std::ceil(checkButton_->titleSize().width())) + 20;
        rowkit::placeAtRight(checkButton_, QSize(buttonWidth, kUpdateButtonHeight), sVersionValueField_, kColumnWidth);
        rowkit::fitBeside(sVersionValueField_, checkButton_, kBesideGap, kFullWidth);
    });
    return checkButton_;
}

// Needs all builders to have run, since it reads the update button and the version line after the
// replay. It can be called again at any time after that, as it does when the access-point panel
// changes height.
void Page::layoutRows()
{
    for (const std::function<void()>& place : placements_) place();
    // The column ends 40 below the update button, and never closer than 16 under the version line
    // (which may wrap onto more lines beside the button).
    const int height = std::max(bottomOf(checkButton_) + kBottomSpace, bottomOf(sVersionValueField_) + 16);
    // The minimum is set before the resize because Qt holds resize() to it: when rows go away, the
    // old minimum would keep the column tall. As an example of the height, a button ending at 1000
    // beside a version line ending at 1030 gives max(1040, 1046) = 1046.
    settingView()->setMinimumHeight(height);
    settingView()->resize(kColumnWidth, height);
}

void Page::layoutPreview()
{
    if (cameraView() == nullptr) return;
    // The camera view is sized first, because the preview then takes its size from it. The preview
    // may not exist yet, hence the test for null.
    cameraView()->setGeometry(representView()->rect());
    if (previewView_ != nullptr) previewView_->setGeometry(cameraView()->rect());
}

bool Page::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: the event still goes on to the base class, whose result decides
    // whether it is filtered out.
    if (watched == representView() && event->type() == QEvent::Resize) layoutPreview();
    return VXFamilyDetailView::eventFilter(watched, event);
}
