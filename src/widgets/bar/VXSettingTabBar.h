#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class VXButton;

// Told of each tab the user presses (also when it is already selected).
class VXSettingTabBarDelegate {
public:
    virtual ~VXSettingTabBarDelegate() = default;
    virtual void settingTabBarSelectedIndex(int index) { (void)index; }
};

// Three tabs, "Camera", "Video" and "Settings", with a thin white underline under the selected
// one. The first tab is selected at construction without telling the delegate. The bar draws no
// background of its own: it lies on the camera panels' dark ground (#333333), where the titles
// read in light grey, the selected one in white.
//
// Every title has one size, kTitlePixelSize, in every language. The tabs are equal thirds of the
// bar while each title fits its third; where one does not ("Einstellungen", "Configurações"),
// each tab takes its title's width and the three share the rest equally. Only a bar too narrow
// even for that shrinks the three titles alike.
class VXSettingTabBar : public QWidget {
    Q_OBJECT
public:
    explicit VXSettingTabBar(QWidget* parent = nullptr);

    void setDelegate(VXSettingTabBarDelegate* delegate) { delegate_.set(delegate); }
    VXSettingTabBarDelegate* delegate() const { return delegate_.get(); }
    VXButton* button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    QWidget* sliderView() const { return sliderView_; }
    int selectedIndex() const { return selectedIndex_; }

    // The action of the three tabs.
    void buttonPressed(VXButton* sender);

    static constexpr int kTitlePixelSize = 16;
    // Room a title keeps on each side inside its tab.
    static constexpr int kTitleInset = 4;
    static constexpr int kSmallestTitlePixelSize = 12;
    static constexpr std::uint32_t kTitleColor = 0xB6B6B6;
    static constexpr std::uint32_t kSelectedTitleColor = 0xFFFFFF;

    // Tab `index` in a bar of `barSize`: a third of the width less 0.1 % (the last 0.1 % stays free).
    static QRectF tabFrame(int index, QSizeF barSize);
    // The three tabs for titles `titleWidths` wide: the thirds of tabFrame() while each title fits
    // its third (within kTitleInset on each side), else each its title's width plus an equal share
    // of the rest of the bar's 99.9 %. Empty when not even that holds them.
    static std::array<QRectF, 3> tabFrames(const std::array<qreal, 3>& titleWidths, QSizeF barSize);
    // The underline under a tab: 1 high and 1 above its bottom until the first press, then 2 and 2.
    static QRectF underlineFrame(const QRectF& tab, bool pressed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    std::array<VXButton*, 3> buttons_{};
    std::array<QString, 3> titles_;
    QWidget* sliderView_ = nullptr;
    VXWeakDelegate<VXSettingTabBarDelegate> delegate_;
    int selectedIndex_ = 0;
    bool pressedOnce_ = false;
};
