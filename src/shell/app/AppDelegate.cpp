#include "shell/app/AppDelegate.h"

#include "foundation/audio/VXAudioMixer.h"
#include "foundation/audio/VXMuteWatch.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "shell/home/VXHomeController.h"
#include "shell/startup/VXFirstFrame.h"
#include "shell/status/VXStatusBarPopoverController.h"
#include "shell/status/VXStatusItem.h"
#include "shell/window/VXMainWindow.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popover/VXPopover.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <cmath>

namespace {

// The live delegate of the application, kept by its context.
struct LiveDelegate {
    AppDelegate* delegate = nullptr;
};

AppDelegate*& sharedDelegate()
{
    return platform::AppContext::current().get<LiveDelegate>([] { return std::make_shared<LiveDelegate>(); })->delegate;
}

} // namespace

AppDelegate::AppDelegate(QString shortVersion, QString buildNumber)
    : AppDelegate(std::move(shortVersion), std::move(buildNumber), Hooks{})
{
}

AppDelegate::AppDelegate(QString shortVersion, QString buildNumber, Hooks hooks)
    : AppDelegate(std::move(shortVersion), std::move(buildNumber), std::move(hooks),
                  ShellServices::fromCurrentContext())
{
}

AppDelegate::AppDelegate(QString shortVersion, QString buildNumber, Hooks hooks, ShellServices services)
    : services_(std::move(services)),
      startup_(std::move(shortVersion), std::move(buildNumber), hooks.updater, services_.platform),
      hooks_(std::move(hooks)),
      muteWatch_(services_.muteWatch.get())
{
    // The window exists before the launch steps run, as if loaded from the interface file.
    window_ = std::make_unique<VXMainWindow>();
    sharedDelegate() = this;
    VXUpgradeGuard::shared().setListener([this](VXUpgradeGuard::EndRequest request) { tellWhyTheEndWaits(request); });
}

AppDelegate::~AppDelegate()
{
    if (qApp) {
        qApp->removeEventFilter(this);
    }
    services_.language->setRebuildHook({});
    muteObserver_.reset();
    popover_.reset();
    statusItem_.reset();
    window_.reset();
    if (VXFirstFrame::isAwaiting()) {
        VXFirstFrame::firstFrameShown(); // the work's owners went with the window: nothing runs
    }
    if (sharedDelegate() == this) {
        sharedDelegate() = nullptr;
        VXUpgradeGuard::shared().setListener({});
    }
}

AppDelegate* AppDelegate::shared()
{
    return sharedDelegate();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // From here until the window's first frame is on the screen, what that frame does not need
    // waits for it (VXFirstFrame). That work belongs to the window: should the window go first
    // (the delegate goes during the start-up), none of it runs.
    VXFirstFrame::awaitFirstFrame();
    // Configuration, start line, old logs, minimum level.
    startup_.launch();

    // The tray item talks to the desktop over the session bus and asks the audio server whether
    // every input is muted (its icon): neither is part of the window's first frame.
    VXFirstFrame::afterFirstFrame(window_.get(), [this] { addStatusItem(); });

    services_.language->setRebuildHook([this](int index) { buildMainControllerAndSelectedIndex(index); });
    // The window manager's icon is drawn in several sizes as the window maps; the frame does not
    // show it.
    VXFirstFrame::afterFirstFrame(window_.get(), [this] { setWindowIcon(); });
    // The window's native side is made before its content, unshown: the devices tab waits for the
    // largest picture of the first frame, which a worker is still drawing, so making the window
    // runs in that wait instead of after it, in show(). Nothing reaches the screen any earlier.
    window_->createNativeWindow();
    // The home controller and its tabs are built now; what would keep the window from the screen
    // (the device layer's start) waits for its first frame.
    buildMainControllerAndSelectedIndex(0);

    watchFirstFrame();
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->setMinimumSize(static_cast<int>(std::ceil(kMinContentWidth)),
                            static_cast<int>(std::ceil(kMinContentHeight)));

    // The update check goes out on the network once the frame is up.
    VXFirstFrame::afterFirstFrame(window_.get(), [this] { startup_.afterWindowShown(); });
    if (hooks_.createModeManager) {
        hooks_.createModeManager();
    }
    notificationDelegate_ = true;

    if (hooks_.watchMute) {
        // Talks to the audio server: started once the window's first frame is on the screen.
        QPointer<AppDelegate> self(this);
        VXFirstFrame::afterFirstFrame(window_.get(), [self] {
            if (!self) {
                return;
            }
            self->muteObserver_ = self->muteWatch_->addObserver([self](bool allMuted) {
                if (self) {
                    self->followMuteState(allMuted);
                }
            });
            self->muteWatch_->start();
        });
    }
}

void AppDelegate::watchFirstFrame()
{
    // The work goes once the window has painted (the frame reaches the screen when the painting
    // ends, so the release is queued behind it), or after a while should it never paint.
    class FirstPaint : public QObject {
    public:
        FirstPaint(QWidget* window, platform::Lazy<platform::DispatchQueue> mainQueue)
            : QObject(window), window_(window), mainQueue_(std::move(mainQueue))
        {
            sinceLaunch_.start();
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window_) {
                qApp->removeEventFilter(this);
                const qint64 elapsedMs = sinceLaunch_.elapsed();
                mainQueue_->async([elapsedMs] {
                    if (VXFirstFrame::isAwaiting()) {
                        // A slow start shows in the log: how long the window took to reach the
                        // screen, and where the rest of the start-up begins.
                        VX_LOG_INFO(kFirstFrameLineFormat, static_cast<long long>(elapsedMs));
                        VXFirstFrame::firstFrameShown();
                    }
                });
            }
            return false;
        }

    private:
        QWidget* window_;
        platform::Lazy<platform::DispatchQueue> mainQueue_;
        QElapsedTimer sinceLaunch_;
    };
    QPointer<FirstPaint> watch = new FirstPaint(window_.get(), services_.platform.mainQueue);
    qApp->installEventFilter(watch);
    services_.platform.clock->schedule(kFirstFrameFallbackMs, [watch] {
        if (!watch) {
            return; // its window has gone, and with it this start-up: another one may be waiting now
        }
        delete watch.data(); // every event of the application passes the filter while it is there
        if (VXFirstFrame::isAwaiting()) {
            VX_LOG_INFO(kFirstFrameFallbackLineFormat, static_cast<long long>(kFirstFrameFallbackMs));
            VXFirstFrame::firstFrameShown();
        }
    });
}

void AppDelegate::setWindowIcon()
{
    const QString logo = VXImage::pathForName(QStringLiteral("logo_n"));
    if (!logo.isEmpty()) {
        window_->setWindowIcon(QIcon(logo));
    }
}

void AppDelegate::buildMainControllerAndSelectedIndex(int index)
{
    auto* controller = new VXHomeController(services_);
    window_->setContentViewController(controller);
    mainController_ = controller;
    controller->setSelectedIndex(index);
}

bool AppDelegate::applicationShouldHandleReopen(bool)
{
    if (window_->isMinimized()) {
        window_->showNormal();
    } else {
        window_->show();
    }
    window_->raise();
    window_->activateWindow();
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    if (terminated_) {
        return;
    }
    terminated_ = true;
    startup_.applicationWillTerminate();
}

void AppDelegate::tellWhyTheEndWaits(VXUpgradeGuard::EndRequest request)
{
    const char* key = kSystemEndsDuringUpgradeKey;
    if (request == VXUpgradeGuard::EndRequest::Signal) {
        key = kQuitWaitsForUpgradeKey;
    } else if (request == VXUpgradeGuard::EndRequest::Logout) {
        key = kLogoutWaitsForUpgradeKey;
    }
    applicationShouldHandleReopen(true);
    (void)VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized(key), {VXLocalized("OK")}, {});
}

bool AppDelegate::userNotificationCenterShouldPresentNotification() const
{
    return AppStartup::shouldPresentNotification();
}

void AppDelegate::addStatusItem()
{
    statusItem_ = std::make_unique<VXStatusItem>([this] { statusButtonOnClick(); });
    // The icon that matches whether every input is muted. The audio server may be slow to answer, or
    // accept and never answer: the item shows at once with the unmuted icon, and the state is read on
    // the mute watch's queue, so that a change the watch reports afterwards comes after it. No popover
    // at start-up, even when everything is muted.
    statusItem_->setImageName(QLatin1String(VXStatusItem::kStatusBarIcon));
    QPointer<AppDelegate> self(this);
    const platform::Lazy<platform::DispatchQueue> mainQueue = services_.platform.mainQueue;
    const std::shared_ptr<platform::DispatchQueue> queue =
        muteWatch_ ? muteWatch_->queue() : std::shared_ptr<platform::DispatchQueue>();
    const auto read = [self, mainQueue, watch = muteWatch_] {
        const bool allMuted = watch ? watch->allMuted() : VXAudioMixer::getAllInputDeviceIsMute();
        mainQueue->async([self, allMuted] {
            if (self && self->statusItem_ && !self->muteStateFollowed_) {
                self->statusItem_->setImageName(
                    QLatin1String(allMuted ? VXStatusItem::kMuteBarIcon : VXStatusItem::kStatusBarIcon));
            }
        });
    };
    if (queue) {
        queue->async(read);
    } else {
        platform::DispatchQueue::global().async(read);
    }
}

void AppDelegate::statusButtonOnClick()
{
    applicationShouldHandleReopen(true);
}

QPointF AppDelegate::popoverAnchor(int* position) const
{
    const QRect icon = statusItem_ ? statusItem_->iconGeometry() : QRect();
    if (icon.isValid() && !icon.isEmpty()) {
        const QScreen* screen = QGuiApplication::screenAt(icon.center());
        const QRect area = screen ? screen->geometry() : QRect();
        // A panel at the bottom of the screen opens the popover upwards.
        const bool bottomPanel = area.isValid() && icon.center().y() > area.center().y();
        *position = bottomPanel ? VXPopover::Above : VXPopover::Below;
        return bottomPanel ? QPointF(icon.center().x(), icon.top()) : QPointF(icon.center().x(), icon.bottom() + 1);
    }
    // The desktop does not say where the icon is: near the top right of the screen.
    *position = VXPopover::Below;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return QPointF(area.right() - 40, area.top() + 4);
}

QRect AppDelegate::popoverArea() const
{
    const QRect icon = statusItem_ ? statusItem_->iconGeometry() : QRect();
    if (icon.isValid() && !icon.isEmpty()) {
        // A tray in a corner: the box would otherwise reach past the screen's edge (or onto the
        // next screen) by half its width.
        if (const QScreen* screen = QGuiApplication::screenAt(icon.center())) {
            return screen->geometry();
        }
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void AppDelegate::showPopOver(QWidget* controller)
{
    popover_ = std::make_unique<VXPopover>(controller);
    popover_->setBackgroundColor(Qt::white);
    popover_->setArrowHeight(8);
    popover_->setArrowWidth(16);
    int position = VXPopover::Below;
    const QPointF anchor = popoverAnchor(&position);
    popover_->setPosition(position);
    const QPointF origin = window_->mapToGlobal(QPoint(0, 0));
    popover_->showAtPoint(anchor - origin, window_.get(), popoverArea());
    isPopUp_ = true;
    qApp->installEventFilter(this);
}

void AppDelegate::closePopOver()
{
    if (popover_) {
        popover_->closePopover();
    }
    if (qApp) {
        qApp->removeEventFilter(this);
    }
    isPopUp_ = false;
}

void AppDelegate::followMuteState(bool allMuted)
{
    if (!statusItem_) {
        return;
    }
    muteStateFollowed_ = true;
    if (allMuted) {
        if (!isPopUp_) {
            closePopOver();
            auto* imageView = new QLabel;
            imageView->setFixedSize(kMuteLogoSize, kMuteLogoSize);
            imageView->setPixmap(VXImage::imageNamed(QLatin1String(kMuteLogo), QSizeF(kMuteLogoSize, kMuteLogoSize)));
            imageView->setObjectName(QLatin1String(kMuteLogo));
            showPopOver(new VXStatusBarPopoverController(imageView));
        }
        statusItem_->setImageName(QLatin1String(VXStatusItem::kMuteBarIcon));
    } else {
        closePopOver();
        statusItem_->setImageName(QLatin1String(VXStatusItem::kStatusBarIcon));
    }
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The popover is transient: a click anywhere else closes it. isPopUp stays set, so it shows at
    // most once per muted period.
    if (event->type() == QEvent::MouseButtonPress && popover_ && popover_->isShown()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() != popover_.get()) {
            popover_->closePopover();
            qApp->removeEventFilter(this);
        }
    }
    return QObject::eventFilter(watched, event);
}
