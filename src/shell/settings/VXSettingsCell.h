#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QAbstractButton;
class VXButton;
class VXDeviceUpdateButton;
class VXImageView;
class VXTesselImgTextButton;
class VXTesselTextField;

// One row of the settings page: an optional 18 × 18 icon, a title, an optional separator line
// along the bottom, and one control on the right chosen by its type: 0 a text label, 1 the
// language chooser, 2 the check-for-updates button (with its red new-version point), 3 an on/off
// switch, 4 (or more) nothing. Only the control of the row's type exists; the accessors of the
// others return nullptr.
//
// The row keeps an on/off state of its own (rightBtnSelected); every click on its control flips
// it (the switch and the chooser flip their own selected state first) and then calls the row's
// click closure with the control (the chooser passes none). Setting the state from code calls
// nothing.
//
// Threads: main thread only.
class VXSettingsCell : public QWidget {
    Q_OBJECT
public:
    enum RightType : unsigned { Label = 0, LanguageChooser = 1, CheckForUpdates = 2, Switch = 3, None = 4 };
    using ClickBlock = std::function<void(QAbstractButton* control)>;

    static constexpr int kRowHeight = 56;
    static constexpr int kTitleWidth = 400;
    static constexpr int kIconSize = 18;
    static constexpr int kChooserWidth = 160;
    static constexpr int kChooserHeight = 28;
    static constexpr int kCheckButtonHeight = 28;
    static constexpr int kSwitchWidth = 32;
    static constexpr int kSwitchHeight = 16;

    // `title` is a localisation key (a finished text shows as it is).
    static VXSettingsCell* cellWithImage(const QPixmap& image, const QString& title, const QFont& font, int lineWidth,
                                         unsigned rightType, QWidget* parent = nullptr);

    unsigned rightType() const { return rightType_; }
    qreal lineWidth() const { return lineWidth_; }
    QWidget* line() const { return line_; }
    VXImageView* leftView() const { return leftView_; }
    VXTesselTextField* titleL() const { return titleL_; }
    VXTesselTextField* rightLabel() const { return rightLabel_; }
    VXTesselImgTextButton* rightChooseLanBtn() const { return rightChooseLanBtn_; }
    VXDeviceUpdateButton* rightCheckVerBtn() const { return rightCheckVerBtn_; }
    VXButton* rightSwitch() const { return rightSwitch_; }

    QString rightText() const { return rightText_; }
    // Shown in the right label, else in the chooser, else nowhere (but stored).
    void setRightText(const QString& text);
    bool rightBtnSelected() const { return rightBtnSelected_; }
    // Also sets the switch and the chooser, where they exist; calls nothing.
    void setRightBtnSelected(bool selected);
    void setRightClickBlock(ClickBlock block) { rightClickBlock_ = std::move(block); }

    // The control actions (the page also calls chooseLanBtnClick() to close the language list).
    void rightSwitchClick();
    void chooseLanBtnClick();
    void rightCheckVerBtnAction();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit VXSettingsCell(QWidget* parent = nullptr);
    void createRightControl();
    void layoutParts();

    unsigned rightType_ = None;
    qreal lineWidth_ = 0;
    QWidget* line_ = nullptr;
    VXImageView* leftView_ = nullptr;
    VXTesselTextField* titleL_ = nullptr;
    VXTesselTextField* rightLabel_ = nullptr;
    VXTesselImgTextButton* rightChooseLanBtn_ = nullptr;
    VXDeviceUpdateButton* rightCheckVerBtn_ = nullptr;
    VXButton* rightSwitch_ = nullptr;
    QString rightText_;
    bool rightBtnSelected_ = false;
    ClickBlock rightClickBlock_;
};
