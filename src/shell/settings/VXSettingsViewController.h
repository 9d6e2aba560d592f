#pragma once

#include "shell/settings/VXSettingsServices.h"
#include "widgets/base/VXBaseViewController.h"

class QScrollArea;
class VXSettingsView;

// The settings tab: a white page holding the settings page view over its whole area. Each time
// the tab is about to be shown it sets the large red mode caption: empty, "当前模式：测试模式" in
// test mode, "当前模式：开发模式" in the firmware development mode (which wins when both hold).
//
// Threads: main thread only.
class VXSettingsViewController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kViewWidth = 1138;
    static constexpr int kViewHeight = 720;

    explicit VXSettingsViewController(VXSettingsServices services, QWidget* parent = nullptr);

    VXSettingsView* setView() const { return setView_; }
    QScrollArea* scrollView() const { return scrollView_; }
    // Sets the caption for the current modes (also run whenever the page is shown).
    void viewWillAppear();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<bool()> developmentMode_;
    QScrollArea* scrollView_ = nullptr; // holds setView_
    VXSettingsView* setView_ = nullptr;
};
