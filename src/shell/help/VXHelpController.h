#pragma once

#include "shell/help/VXHelpServices.h"
#include "shell/help/VXHelpTab.h"
#include "widgets/bar/VXTitleBar.h"
#include "widgets/base/VXBaseViewController.h"

class QStackedWidget;

// The help page (1138 × 720, grey #F4F5F7): a title bar ("back" on the left, "personal" on the
// right, the title "Help"), the row of four tab buttons, and below it the four sub-pages: user
// manual, questions, about and contact. It opens on the user manual.
//
// "back" returns to the home tab it came from (fromTabIndex, 0 by default) and resets that to 0;
// "personal" leads to the account tab.
//
// Threads: main thread only.
class VXHelpController : public VXBaseViewController, public VXHelpTabDelegate, public VXTitleBarDelegate {
    Q_OBJECT
public:
    static constexpr int kViewWidth = 1138;
    static constexpr int kViewHeight = 720;
    static constexpr int kTitleBarHeight = 80;
    static constexpr int kTabRowHeight = 46;
    static constexpr int kTabRowSideMargin = 120;
    // The least side margin of the tab row when its titles need the room.
    static constexpr int kTabRowNarrowMargin = 16;
    static constexpr int kAccountTab = 4;

    explicit VXHelpController(VXHelpServices services, QWidget* parent = nullptr);

    int fromTabIndex() const { return fromTabIndex_; }
    void setFromTabIndex(int index) { fromTabIndex_ = index; }
    QStackedWidget* tabView() const { return tabView_; }
    VXHelpTab* helpTab() const { return helpTab_; }
    VXTitleBar* titleBar() const { return titleBar_; }

    void helpTabSelectedIndex(int index) override;
    void leftPressed() override;
    void rightPressed() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadView();
    void layoutParts();

    VXHelpServices services_;
    int fromTabIndex_ = 0;
    VXTitleBar* titleBar_ = nullptr;
    VXHelpTab* helpTab_ = nullptr;
    QStackedWidget* tabView_ = nullptr;
};
