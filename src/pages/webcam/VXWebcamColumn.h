#pragma once

#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/rowkit/RowKit.h"

#include <QLabel>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class VXSlider;

// The white settings column of the self-contained webcam pages (the W350 and the Borealis, W330
// and W330L pages): its controls, made by the row kit in its look, and their slider rows.
//   section title   bold 16, black at alpha 0.85
//   sub-title       bold 14, black at alpha 0.85
//   row label       system 14, black at alpha 0.65
//   separator       1 high, 0xF4F4F4
//   switch          "switch_off" / "switch_on", 32 × 16 (with frame: radius 2, system font 14)
//   pop-up          system font 14; the first item is the title the closed button shows
//   slider row      label; 16 below it the slider (left margin to 68 from the right edge, 15 high,
//                   knob 14 × 14, 0x2D9DFF filled and 0xE5E5E5 empty track, 0 to 100) and, on its
//                   centre at the right margin, a 28-wide value box (system 10, 0xD8D8D8 border)
// Margins: 28 points on both sides of the column; rows 16 apart unless a page says otherwise. Texts
// wrap in their room (the kit's rule), never shrink.
//
// Threads: main thread only.
namespace webcamcolumn {

inline constexpr int kMargin = 28;
inline constexpr int kSwitchWidth = 32;
inline constexpr int kSwitchHeight = 16;
inline constexpr int kPopUpHeight = 28;
inline constexpr int kSliderHeight = 15;
inline constexpr int kSliderRightInset = 68;
inline constexpr int kValueBoxWidth = 28;
inline constexpr int kValueBoxHeight = 16;
inline constexpr int kResetHeight = 32;
inline constexpr int kUpdateHeight = 24;
inline constexpr int kBottomSpace = 40;

QLabel* sectionTitle(QWidget* parent, const QString& text);
QLabel* subTitle(QWidget* parent, const QString& text);
QLabel* rowLabel(QWidget* parent, const QString& text);
QWidget* separator(QWidget* parent);
VXButton* switchButton(QWidget* parent, VXButton::Action action, bool framed = false);
VXPopUpButton* popUp(QWidget* parent, const QString& title, const QStringList& items, VXPopUpButton::Action action);

// One slider row; the slider's valueTextField() is the value box.
struct SliderRow {
    QLabel* label = nullptr;
    VXSlider* slider = nullptr;
    QLabel* valueField = nullptr;
};
SliderRow makeSliderRow(QWidget* parent, const QString& title);

// (value − minimum) / (maximum − minimum) × 100 truncated toward zero, as "%d"; a range without
// width shows 0 (the division would be undefined).
QString percentText(std::int64_t value, std::int64_t minimum, std::int64_t maximum);
// Writes the percentage of the slider's own value and range into its value box.
void showSliderPercent(VXSlider* slider);

// Adds a slider row to `column`: its label `gap` below the row above (with `labelTrailing`, a
// switch, at the right end of the label's line), the slider 16 below the label and the value box
// at the right margin, centred on the slider.
void addSliderRow(rowkit::Column& column, const SliderRow& row, int gap, QWidget* labelTrailing = nullptr);

// Keeps `child` on its parent's edges, `insets` inside them, as the parent resizes.
class EdgePin : public QObject {
public:
    EdgePin(QWidget* child, QMargins insets);
    void setInsets(QMargins insets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    QPointer<QWidget> child_;
    QMargins insets_;
};

} // namespace webcamcolumn

namespace webcampreview {

// Puts a live preview of the shared capture session into `container` (on its edges) and asks the
// capture manager for the camera `uniqueID`; `running` runs on the main thread once the camera
// streams, unless `owner` has gone by then. A camera that never opens leaves the container empty.
void start(QWidget* container, const QString& uniqueID, QObject* owner, std::function<void()> running = {});

} // namespace webcampreview
