/*
 * Keeps the name of the current status image and mirrors it onto a system tray icon if one was
 * created. The constructor decides once whether that object exists, and the other methods check
 * for it. The icon first becomes visible when an image name is set, not at construction. The test
 * override and the logged flag are shared by all items in the process.
 */
#include "shell/status/VXStatusItem.h"

#include "foundation/log/VXLogger.h"
#include "widgets/extensions/VXImage.h"

#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

#include <atomic>

namespace {

std::optional<bool>& trayOverride()
{
    static std::optional<bool> value;
    return value;
}

std::atomic_bool& loggedNoTray()
{
    static std::atomic_bool logged{false};
    return logged;
}

QIcon iconNamed(const QString& name)
{
    QIcon icon;
    const QString path = VXImage::pathForName(name);
    if (!path.isEmpty()) {
        icon.addFile(path);
    }
    return icon;
}

} // namespace

VXStatusItem::VXStatusItem(std::function<void()> clickAction, QObject* parent)
    : QObject(parent), clickAction_(std::move(clickAction))
{
    const bool available = trayOverride().value_or(QSystemTrayIcon::isSystemTrayAvailable());
    // exchange() returns the old value, so only the first item to find no tray logs it.
    if (!available && !loggedNoTray().exchange(true)) {
        VX_LOG_INFO("status item: the desktop offers no system tray, running without one");
    }
    // A panel that starts after the program still gets the icon: Qt adds a visible tray icon as
    // soon as a tray appears. Only platforms without any desktop (offscreen, minimal) and tests
    // that say so go without the object.
    const QString platform = QGuiApplication::platformName();
    const bool headless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    // An override decides alone: true builds the object even offscreen, false leaves it out.
    // Without one, only the platform name counts.
    if (trayOverride().has_value() ? !*trayOverride() : headless) {
        return;
    }
    tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setToolTip(QStringLiteral("Kestrova"));
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context) {
            return;
        }
        if (clickAction_) {
            clickAction_();
        }
    });
}

// Defined here because the header only forward-declares QSystemTrayIcon, which unique_ptr must see
// complete to delete.
VXStatusItem::~VXStatusItem() = default;

void VXStatusItem::setImageName(const QString& name)
{
    // The name starts empty, so setting an empty name first does nothing and the icon stays
    // hidden.
    if (name == imageName_) {
        return;
    }
    imageName_ = name;
    if (tray_) {
        tray_->setIcon(iconNamed(name));
        if (!tray_->isVisible()) {
            tray_->show();
        }
    }
}

QRect VXStatusItem::iconGeometry() const
{
    if (geometryForTesting_) {
        return *geometryForTesting_;
    }
    return tray_ ? tray_->geometry() : QRect();
}

void VXStatusItem::setTrayAvailableForTesting(std::optional<bool> available)
{
    // Only the constructor reads this, so items that already exist are not affected.
    trayOverride() = available;
}
