#pragma once

#include "widgets/base/VXWeakDelegate.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

class VXButton;

// Told of each tab the user presses (also when it is already selected).
class VXSettingTabBarDelegate {
public:
    virtual ~VXSettingTabBarDelegate() = default;
    virtual void settingTabBarSelectedIndex(int index) { (void)index; }
};

// Three equal tabs, "Camera", "Video" and "Settings", with a thin white underline under the
// selected one. The first tab is selected at construction without telling the delegate. The bar
// draws no background of its own.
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

    // Tab `index` in a bar of `barSize`: a third of the width less 0.1 % (the last 0.1 % stays free).
    static QRectF tabFrame(int index, QSizeF barSize);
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
