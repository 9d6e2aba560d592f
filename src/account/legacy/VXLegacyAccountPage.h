#pragma once

#include "account/legacy/VXLegacyAccountServices.h"
#include "cloud/account/VXBusiness.h"
#include "widgets/bar/VXTitleBar.h"
#include "widgets/base/VXBaseViewController.h"

#include <QJsonDocument>
#include <QPointer>

#include <cstdint>
#include <functional>

class QLabel;
class TesselTextField;

// A page that remembers the home tab its back button returns to (the container hands it over when
// it shows the page).
class VXFromTabIndexTaking {
public:
    virtual ~VXFromTabIndexTaking() = default;
    virtual std::int64_t fromTabIndex() const = 0;
    virtual void setFromTabIndex(std::int64_t index) = 0;
};

// What the earlier account pages share: the fixed 1138 × 720 white page with its title bar (back
// and, on the form pages, help), the grey welcome line and the dark panel holding underlined
// entries; the page moves of the container (by page index, through the home controller's current
// page); the request overlay; and the reading of the account service's replies.
//
// Page indexes of the container: 0 login, 1 registration, 2 password reset, 3 personal page.
//
// Threads: main thread only; the service closures arrive on the main thread.
class VXLegacyAccountPage : public VXBaseViewController, public VXTitleBarDelegate {
    Q_OBJECT
public:
    enum PageIndex : int { LoginPage = 0, RegistrationPage = 1, ResetPage = 2, PersonalPage = 3 };
    static constexpr int kViewWidth = 1138;
    static constexpr int kViewHeight = 720;
    static constexpr int kTitleBarHeight = 80;
    static constexpr int kPanelWidth = 324;
    static constexpr int kPanelInset = 40;
    static constexpr int kEntryHeight = 20;
    static constexpr int kButtonHeight = 36;
    static constexpr int kHelpTab = 1;
    static constexpr int kHelpOriginTab = 2;
    static constexpr std::uint32_t kPanelColor = 0x333333;
    static constexpr std::uint32_t kEntryColor = 0xB6B6B6;
    static constexpr std::uint32_t kGreyTextColor = 0x9D9D9D;
    // The smallest size a text of the panel shrinks to (fittingFont).
    static constexpr qreal kSmallestTextSize = 8.5;
    // What an entry keeps of its width around a placeholder.
    static constexpr int kPlaceholderMargins = 8;

    VXTitleBar* titleBar() const { return titleBar_; }
    QLabel* welcomeLabel() const { return welcomeLabel_; }
    QWidget* panel() const { return panel_; }
    // The request overlay while a request runs; nullptr otherwise.
    QWidget* progressOverlay() const;

protected:
    explicit VXLegacyAccountPage(VXLegacyAccountServices services, QWidget* parent = nullptr);

    const VXLegacyAccountServices& services() const { return services_; }

    // The title bar with the title of `titleKey`, the back image and, when asked, the help image.
    void buildTitleBar(const char* titleKey, bool withHelp);
    // The welcome line (grey, centred, 28 inside the page's sides, 54 below the title bar) and
    // under it, 80 lower, the dark panel of `panelHeight`.
    void buildWelcomeAndPanel(const char* welcomeKey, int panelHeight);
    // An entry on the panel with its underline (0.5 high and 1 below, or 1 high and 2 below).
    // The entry's placeholder is drawn smaller when its translation is longer than the entry.
    TesselTextField* addEntry(const char* placeholderKey, bool secure, const QRect& frame, bool thickUnderline = false);
    // `font` made smaller, a step at a time down to kSmallestTextSize, until `text` fits in
    // `width`. The panel's places are fixed (244 points for an entry) and some translations (French,
    // Russian) are longer than the English they were laid out for: they shrink rather than be cut.
    static QFont fittingFont(QFont font, const QString& text, int width);

    void addUnderline(const QRect& frame);

    // Shows container page `index` through the home controller's current page.
    void showContainerPage(int index) const;
    // Home tab 1; the page there, if it takes an origin, gets tab 2.
    void showHelp() const;
    // Home tab `fromTabIndex`; returns 0, the origin for the next back.
    static std::int64_t returnToTab(const VXLegacyAccountServices& services, std::int64_t fromTabIndex);

    void showProgressOverlay();
    void hideProgressOverlay(bool animated = false);

    // A service call's outcome, delivered only while the page still exists: the reply's code and
    // body, or no reply.
    struct Reply {
        int code = 0;
        QJsonObject body;
    };
    VXBusiness::Success whenReplied(std::function<void(const Reply& reply)> handler);
    VXBusiness::Failure whenNoReply(std::function<void()> handler);
    // The same, handing over the key of the toast that tells why no reply came: an installation
    // without the account service says so rather than blaming the network.
    VXBusiness::Failure whenNoReply(std::function<void(const char* toastKey)> handler);

    // A text field of a reply: texts as they are, numbers as their digits, anything else null.
    static QString replyText(const QJsonObject& object, const char* key);

private:
    VXLegacyAccountServices services_;
    VXTitleBar* titleBar_ = nullptr;
    QLabel* welcomeLabel_ = nullptr;
    QWidget* panel_ = nullptr;
};
