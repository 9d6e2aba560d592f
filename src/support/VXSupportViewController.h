#pragma once

#include "shell/home/VXHomePages.h"
#include "support/VXSupportServices.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXTesselImgTextButton.h" // the bar's inline selectedBtn() needs the whole class
#include "widgets/base/VXBaseViewController.h"

#include <array>
#include <cstdint>

class VXButton;
class VXMirraContactUsView;
class VXMirraFeedBackView;
class VXMirraUsingDescibeView;
class VXNormalQuestionView;
class VXProductView;

// The page of the support tab: a title tab bar with five tabs over the product catalogue, the
// feedback form, the frequently asked questions, the manuals and the contact view, and at the bar's
// right end a button that opens the download page of the maker's other desktop application.
//
// The five views are built once and live as long as the page; a tab switch only hides and shows
// them, so typed text, scroll positions and loaded data survive it. setSelectedIndex() stores the
// index and selects that tab as a click would; a click selects the tab but leaves the stored index.
// The home controller's way to the compatibility list selects tab 0 through it.
//
// The download button is as wide as its localised title needs, and the last tab title keeps 24
// points clear of it: when the titles run long the tabs move closer together (down to 20 points
// apart), and only beyond that does the button give up width on its left.
//
// Threads: main thread only.
class VXSupportViewController : public VXBaseViewController,
                                public VXMirraTitleTabbarDelegate,
                                public VXSubPageSelectable {
    Q_OBJECT
public:
    static constexpr int kWidth = 1138;
    static constexpr int kHeight = 720;
    static constexpr int kTitleBarHeight = 60;
    static constexpr qreal kTitleFont = 8;
    static constexpr int kTabCount = 5;
    static constexpr int kDownloadHeight = 32;
    static constexpr int kDownloadRightMargin = 28;
    static constexpr int kLastTabClearance = 24;
    static constexpr qreal kMinimumTabSpacing = 20;
    // The smallest title size the tabs shrink to in a narrow page.
    static constexpr qreal kSmallestTitleFont = 11;
    static constexpr int kDownloadImageLeft = 10;
    static constexpr int kDownloadImageTitleGap = 4;
    static constexpr int kDownloadTitleRightPadding = 13;
    static constexpr qreal kDownloadFontSize = 14;
    // The tab titles, in tab order.
    static const std::array<const char*, kTabCount>& titleKeys();

    explicit VXSupportViewController(VXSupportServices services, QWidget* parent = nullptr);

    void loadView();
    std::int64_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) override;
    void titleTabBarSelectedIndex(int index) override;
    void downloadPressed();
    // The address the download button opens for a button title.
    static QString downloadAddress(const QString& title);

    VXMirraTitleTabbar* titleBar() const { return titleBar_; }
    VXProductView* deviceView() const { return deviceView_; }
    VXMirraFeedBackView* feedbackView() const { return feedbackView_; }
    VXNormalQuestionView* questionView() const { return questionView_; }
    VXMirraUsingDescibeView* usingView() const { return usingView_; }
    VXMirraContactUsView* contactView() const { return contactView_; }
    VXButton* downloadButton() const { return downloadButton_; }
    // The view of a tab index; nullptr outside 0 to 4.
    QWidget* viewForIndex(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void fitTabTitles(int rightLimit);
    // The width the download button's title asks for.
    int downloadButtonWidth() const;

    VXSupportServices services_;
    std::int64_t selectedIndex_ = 0;
    VXMirraTitleTabbar* titleBar_ = nullptr;
    VXProductView* deviceView_ = nullptr;
    VXMirraFeedBackView* feedbackView_ = nullptr;
    VXNormalQuestionView* questionView_ = nullptr;
    VXMirraUsingDescibeView* usingView_ = nullptr;
    VXMirraContactUsView* contactView_ = nullptr;
    VXButton* downloadButton_ = nullptr;
};
