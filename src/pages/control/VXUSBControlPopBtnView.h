#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

class QLabel;
class VXPopUpButton;

// The knob's three action selectors: what turning the knob, pressing it, and turning it while
// pressed do. Each row is a caption over a pull-down; the view knows no device and sends nothing.
//
// Its owner (the control button page, the mode and room button panels) gives it the option lists,
// sets the chosen indexes and the enabled states, and hears every choice the user makes through
// the save callback. Lists start with an empty title entry that is never offered; an index counts
// the entries after it from 0.
//
// An index the owner sets moves the selector's choice without calling the save callback; a choice
// made by the user (even of the entry already shown) calls it with all three stored indexes, in
// the order turn, press, turn-and-press. Replacing a list keeps the stored index (the owner sets
// it again to show it); an index outside a list is stored and the selector keeps what it showed.
//
// Layout (points): captions and selectors 28 from the left edge, selectors 28 from the right and
// 28 high, each 8 below its caption; the next caption 20 below the selector above it; the last
// selector ends 4 above the bottom, which gives the view its height (sizeHint).
//
// Threads: main thread only.
class VXUSBControlPopBtnView : public QWidget {
    Q_OBJECT
public:
    using SaveValue =
        std::function<void(std::int64_t spinIndex, std::int64_t pressIndex, std::int64_t spinAndPressIndex)>;

    static constexpr int kSideMargin = 28;
    static constexpr int kSelectorHeight = 28;
    static constexpr int kCaptionToSelector = 8;
    static constexpr int kSelectorToCaption = 20;
    static constexpr int kBottomMargin = 4;

    explicit VXUSBControlPopBtnView(QWidget* parent = nullptr);
    ~VXUSBControlPopBtnView() override;

    const QStringList& spinTitles() const { return spinTitles_; }
    void setSpinTitles(const QStringList& titles);
    const QStringList& pressTitles() const { return pressTitles_; }
    void setPressTitles(const QStringList& titles);
    const QStringList& spinAndPressTitles() const { return spinAndPressTitles_; }
    void setSpinAndPressTitles(const QStringList& titles);

    std::int64_t spinIndex() const { return spinIndex_; }
    void setSpinIndex(std::int64_t index);
    std::int64_t pressIndex() const { return pressIndex_; }
    void setPressIndex(std::int64_t index);
    std::int64_t spinAndPressIndex() const { return spinAndPressIndex_; }
    void setSpinAndPressIndex(std::int64_t index);

    bool btnEnable() const { return btnEnable_; }
    // All three selectors at once: the turn, the press and the turn-and-press enable, in this order.
    void setBtnEnable(bool enable);
    bool spinEnable() const { return spinEnable_; }
    void setSpinEnable(bool enable);
    bool pressEnable() const { return pressEnable_; }
    void setPressEnable(bool enable);
    bool spinAndPressEnable() const { return spinAndPressEnable_; }
    void setSpinAndPressEnable(bool enable);

    void setSaveValue(SaveValue saveValue) { saveValue_ = std::move(saveValue); }

    VXPopUpButton* spinPopUpButton() const { return spinPopUpButton_; }
    VXPopUpButton* pressPopUpButton() const { return pressPopUpButton_; }
    VXPopUpButton* spinPressPopUpButton() const { return spinPressPopUpButton_; }
    QLabel* captionAt(int row) const;
    // The captions' colour (black at 0.65 unless set: the dark panels set a light one).
    void setCaptionColor(const QColor& color);

    QSize sizeHint() const override;
    // The height the three rows need.
    int contentHeight() const;

    // The selectors' actions: a choice made by the user.
    void handleSpinPop(VXPopUpButton* sender);
    void handlePressPop(VXPopUpButton* sender);
    void handleSpinPressPop(VXPopUpButton* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadButtons();
    // The pull-down ignores a click on the entry it already shows; the knob's owner still wants to
    // hear it (it writes the whole setting again), so the view watches the rows of `selector`.
    void watchRows(VXPopUpButton* selector);
    void layoutRows();
    void save();
    int captionHeight() const;

    VXPopUpButton* spinPopUpButton_ = nullptr;
    VXPopUpButton* pressPopUpButton_ = nullptr;
    VXPopUpButton* spinPressPopUpButton_ = nullptr;
    QLabel* captions_[3] = {nullptr, nullptr, nullptr};
    QStringList spinTitles_;
    QStringList pressTitles_;
    QStringList spinAndPressTitles_;
    std::int64_t spinIndex_ = 0;
    std::int64_t pressIndex_ = 0;
    std::int64_t spinAndPressIndex_ = 0;
    bool btnEnable_ = false;
    bool spinEnable_ = false;
    bool pressEnable_ = false;
    bool spinAndPressEnable_ = false;
    SaveValue saveValue_;
    std::map<QObject*, VXPopUpButton*> watchedRows_; // a row's button -> its selector
};
