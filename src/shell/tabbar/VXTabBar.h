#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Services.h"
#include "widgets/base/VXWeakDelegate.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class VXButton;
class VXTabButton;

// Told which tab the user (or a caller) selected.
class VXTabBarDelegate {
public:
    virtual ~VXTabBarDelegate() = default;
    virtual void tabBarSelected(int index) = 0;
};

// The dark vertical strip at the left of the main window: the maker's logo at the top (it opens the
// maker's web site) and below it the five tab buttons (devices, settings, message centre, support,
// account), each 60 high across the bar's width.
//
// The selected tab changes by a click on another tab, by setIndex(), and by the notification
// "WillChangeTabbarNotification" with the user-info entry "index" (a missing entry means 0). The
// notification may arrive on any thread; the bar acts on the main thread.
//
// Threads: main thread only, except for the notification.
class VXTabBar : public QWidget {
    Q_OBJECT
public:
    static inline constexpr char WillChangeTabbarNotification[] = "WillChangeTabbarNotification";
    static inline constexpr char kIndexKey[] = "index";
    // The service setting holding the address of the maker's web site.
    static inline constexpr char kOfficialSiteSetting[] = "officialSiteURL";
    static constexpr int kTabCount = 5;
    static constexpr int kWidth = 68;
    static constexpr int kLogoTop = 40;
    static constexpr int kRowHeight = 60;
    static constexpr unsigned kBackgroundColor = 0x282D30;
    static constexpr unsigned kSelectedColor = 0x2D9DFF;

    // With the current context's settings and notification centre.
    explicit VXTabBar(QWidget* parent = nullptr);
    explicit VXTabBar(platform::Services platform, QWidget* parent = nullptr);
    ~VXTabBar() override;

    VXTabBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(VXTabBarDelegate* delegate) { delegate_.set(delegate); }

    int index() const { return index_; }
    // Stores the index, marks the matching button selected, then tells the delegate. An index that
    // names no tab is refused with a log line.
    void setIndex(int index);
    const QList<VXTabButton*>& btns() const { return btns_; }
    VXButton* logoButton() const { return logo_; }

    // A click on a tab: nothing when it is the selected one, else setIndex() with its tag.
    void tabButtonPressed(VXTabButton* button);
    // Opens the maker's web site in the default browser (only an http or https address).
    void goOfficial();
    // Makes the logo a link when the deployment names an openable web site, else only a picture.
    void refreshOfficialLink();

    // Where goOfficial() sends the address (the desktop's browser by default); for tests.
    static void setUrlOpenerForTesting(std::function<bool(const QUrl&)> opener);

    // Image names and tooltip keys of the five tabs, in tab order.
    static const char* normalImageName(int tab);
    static const char* selectedImageName(int tab);
    static const char* toolTipKey(int tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void config();
    void changeTabbar(const platform::Notification& notification);
    void layoutButtons();

    platform::Services platform_;
    VXWeakDelegate<VXTabBarDelegate> delegate_;
    int index_ = 0;
    QList<VXTabButton*> btns_;
    VXButton* logo_ = nullptr;
    platform::NotificationCenter::Token observer_ = 0;
};
