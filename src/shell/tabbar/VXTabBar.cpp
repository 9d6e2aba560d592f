#include "shell/tabbar/VXTabBar.h"

#include "platform/browser/UrlOpener.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/ServiceSettings.h"
#include "shell/tabbar/VXTabButton.h"
#include "widgets/base/VXKeyboardFocus.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"

#include <QDesktopServices>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

#include <array>

namespace {

struct TabEntry {
    const char* normal;
    const char* selected;
    const char* tip;
};

constexpr std::array<TabEntry, VXTabBar::kTabCount> kTabs = {{
    {"tab_device_normal", "tab_device_highlighted", "Device_"},
    {"tab_setting_normal", "tab_setting_highlighted", "Settings"},
    {"tab_notice_normal", "tab_notice_highlighted", "Notify_"},
    {"tab_support_normal", "tab_support_highlighted", "Service_"},
    {"tab_personal_normal", "tab_personal_highlighted", "Personal_"},
}};

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return platform::UrlOpener::openURL(url); };
    return opener;
}

std::optional<QUrl> officialSite(const platform::ServiceSettings& settings)
{
    const std::optional<QString> address = settings.value(QLatin1String(VXTabBar::kOfficialSiteSetting));
    if (!address) {
        return std::nullopt;
    }
    const QUrl url(*address);
    return platform::UrlOpener::isOpenable(url) ? std::optional<QUrl>(url) : std::nullopt;
}

} // namespace

VXTabBar::VXTabBar(QWidget* parent) : VXTabBar(platform::Services::fromCurrentContext(), parent) {}

VXTabBar::VXTabBar(platform::Services platform, QWidget* parent) : QWidget(parent), platform_(std::move(platform))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    config();
    // Tied to the tab bar: delivered on its (the main) thread, whoever posts.
    observer_ = platform_.notifications->addObserver(
        QLatin1String(WillChangeTabbarNotification),
        [this](const platform::Notification& notification) { changeTabbar(notification); }, this);
}

VXTabBar::~VXTabBar()
{
    platform_.notifications->removeObserver(observer_);
}

const char* VXTabBar::normalImageName(int tab)
{
    return tab >= 0 && tab < kTabCount ? kTabs[static_cast<std::size_t>(tab)].normal : "";
}

const char* VXTabBar::selectedImageName(int tab)
{
    return tab >= 0 && tab < kTabCount ? kTabs[static_cast<std::size_t>(tab)].selected : "";
}

const char* VXTabBar::toolTipKey(int tab)
{
    return tab >= 0 && tab < kTabCount ? kTabs[static_cast<std::size_t>(tab)].tip : "";
}

void VXTabBar::config()
{
    const QPixmap logo = VXImage::imageNamed(QStringLiteral("logo_n"));
    logo_ = VXButton::switchWithImage(
        logo, logo, [this](VXButton*) { goOfficial(); }, this);
    logo_->setAccessibleName(VXLocalized("OfficialWebsite"));
    // Without a web site the logo is drawn disabled (dimmed), with the reason as its tooltip.
    logo_->setUseDisalbeStyle(true);
    refreshOfficialLink();

    // The tooltip texts are looked up now: a language change builds a new bar.
    const QStringList tips = {VXLocalized("Device_"), VXLocalized("Settings"), VXLocalized("Notify_"),
                              VXLocalized("Service_"), VXLocalized("Personal_")};
    const QColor clear = VXColor::clearColor();
    const QColor selected = VXColor::colorWithHex(kSelectedColor);
    for (int tag = 0; tag < kTabCount; ++tag) {
        const QPixmap normal = VXImage::imageNamed(QLatin1String(normalImageName(tag)));
        const QPixmap highlighted = VXImage::imageNamed(QLatin1String(selectedImageName(tag)));
        VXTabButton* button = VXTabButton::buttonWithNormalImage(
            normal, clear, highlighted, selected, highlighted, clear, tips.at(tag),
            [this](VXTabButton* sender) { tabButtonPressed(sender); }, this);
        button->setProperty("tag", tag);
        button->setAccessibleName(tips.at(tag));
        btns_.append(button);
    }
    layoutButtons();

    // Ctrl+Tab and Ctrl+Page Down select the next tab, Ctrl+Shift+Tab and Ctrl+Page Up the one
    // before, round and round, wherever the focus is in the window.
    // As a click would: not while a card or an upgrade covers the bar.
    const auto step = [this](int by) {
        const int next = (index_ + by + kTabCount) % kTabCount;
        VXTabButton* button = btns_.value(next);
        if (!VXKeyboardFocus::reachable(button)) return;
        setIndex(next);
        VXKeyboardFocus::setFocus(button, Qt::ShortcutFocusReason, true);
    };
    const QList<std::pair<QKeySequence, int>> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [sequence, by] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [step, by = by] { step(by); });
    }
}

void VXTabBar::refreshOfficialLink()
{
    const bool linked = officialSite(*platform_.settings).has_value();
    if (linked == logo_->isEnabled() && logo_->property("kestrovaLinkKnown").toBool()) return;
    logo_->setProperty("kestrovaLinkKnown", true);
    logo_->setEnabled(linked);
    logo_->setCursor(linked ? Qt::PointingHandCursor : Qt::ArrowCursor);
    logo_->setToolTip(linked ? QString() : VXLocalized("ServiceNotConfigured"));
    logo_->setAccessibleDescription(linked ? QString() : VXLocalized("ServiceNotConfigured"));
    if (!linked) {
        VX_LOG_INFO("web site: no openable address configured (%s), the logo is shown disabled", kOfficialSiteSetting);
    }
}

void VXTabBar::layoutButtons()
{
    logo_->setGeometry(0, kLogoTop, width(), kRowHeight);
    int top = kLogoTop + kRowHeight;
    for (VXTabButton* button : std::as_const(btns_)) {
        button->setGeometry(0, top, width(), kRowHeight);
        top += kRowHeight;
    }
}

void VXTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void VXTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), VXColor::colorWithHex(kBackgroundColor));
}

void VXTabBar::tabButtonPressed(VXTabButton* button)
{
    if (!button || button->selected()) {
        return;
    }
    setIndex(button->property("tag").toInt());
}

void VXTabBar::setIndex(int index)
{
    if (index < 0 || index >= kTabCount) {
        VX_LOG_ERROR("tab bar: no tab %d, the selection stays on tab %d", index, index_);
        return;
    }
    index_ = index;
    for (VXTabButton* button : std::as_const(btns_)) {
        button->setSelected(button->property("tag").toInt() == index);
    }
    if (VXTabBarDelegate* delegate = delegate_.get()) {
        delegate->tabBarSelected(index);
    }
}

void VXTabBar::changeTabbar(const platform::Notification& notification)
{
    // A missing or non-numeric entry reads as 0, the devices tab.
    setIndex(notification.userInfo.value(QLatin1String(kIndexKey)).toInt());
}

void VXTabBar::goOfficial()
{
    const std::optional<QString> address = platform_.settings->value(QLatin1String(kOfficialSiteSetting));
    if (!address) {
        VX_LOG_INFO("web site: no address configured");
        return;
    }
    const QUrl url(*address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty()) {
        VX_LOG_ERROR("web site: the configured address is not an http or https address, not opened");
        return;
    }
    if (!urlOpener()(url)) {
        VX_LOG_ERROR("web site: the desktop could not open the browser");
    }
}

void VXTabBar::setUrlOpenerForTesting(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return platform::UrlOpener::openURL(url); };
}
