#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSystemTrayIcon;

// The application's square item in the desktop's system tray (a StatusNotifierItem on KDE and on
// GNOME with the usual extension). Its icon says whether every microphone is muted:
// "StatusBarIcon" while at least one input has a volume above zero, "muteBarIcon" while all are
// silent. Activating it runs the click action.
//
// Where the desktop has no tray (offscreen, a bare X server) the item still keeps its state, so the
// rest of the program works the same; the missing tray is logged once per process. On a real display
// the icon is kept ready and appears when a tray starts later.
//
// Threads: main thread only.
class VXStatusItem : public QObject {
    Q_OBJECT
public:
    static inline constexpr char kStatusBarIcon[] = "StatusBarIcon";
    static inline constexpr char kMuteBarIcon[] = "muteBarIcon";

    explicit VXStatusItem(std::function<void()> clickAction, QObject* parent = nullptr);
    ~VXStatusItem() override;

    // The name of the image shown now.
    QString imageName() const { return imageName_; }
    void setImageName(const QString& name);

    // Whether the tray icon object exists (it shows once the desktop has a tray).
    bool hasTray() const { return tray_ != nullptr; }
    QSystemTrayIcon* trayIcon() const { return tray_.get(); }
    // The icon's place on the screen, when the desktop tells it; an empty rectangle otherwise.
    QRect iconGeometry() const;

    // Tests: pretend the desktop does (or does not) offer a tray; nullopt asks the desktop.
    static void setTrayAvailableForTesting(std::optional<bool> available);
    // Tests: the icon's place as the desktop would report it.
    void setIconGeometryForTesting(const QRect& geometry) { geometryForTesting_ = geometry; }

private:
    std::function<void()> clickAction_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    QString imageName_;
    std::optional<QRect> geometryForTesting_;
};
