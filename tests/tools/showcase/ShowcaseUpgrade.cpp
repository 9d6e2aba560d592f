#include "ShowcaseUpgrade.h"

#include "ShowcaseLoop.h"
#include "ShowcaseSpeakerphones.h"
#include "ShowcaseUpgradeCameras.h"
#include "ShowcaseUpgradeQ13a.h"
#include "ShowcaseUpgradeTonewell.h"
#include "ShowcaseWorld.h"

#include "camera/panels/VXWSSettingController.h"
#include "devices/core/DeviceSession.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/sleep/VXUpgradeGuard.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/common/VXFirmwareCheck.h"
#include "pages/upgrade/VXDeviceUpgradeController.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "shell/app/AppDelegate.h"
#include "shell/home/VXHomeController.h"
#include "shell/window/VXMainWindow.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/alert/VXAlertController.h"
#include "widgets/bar/VXSettingTabBar.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/button/VXDeviceUpdateButton.h"
#include "widgets/modal/VXConfirmPopUpView.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>

#include <csignal>

namespace showcase {

TerminationRecord& terminationRecord()
{
    static TerminationRecord record;
    return record;
}

namespace {

// Host time any one step of a run may take: a page that opens, an offer that comes up, a window
// that ends. The flashers' own pauses pass on the world's clock, much faster.
constexpr int kStepLimitMs = kStuckLimitMs;
// The world's time an upgrade window may take: longer than any flasher's own limits.
constexpr std::int64_t kWorldLimitMs = 15 * 60 * 1000;

// A step of the run: the event loop until `condition` holds, for at most a step's real time.
bool stepUntil(const std::function<bool()>& condition, int limitMs = kStepLimitMs)
{
    return spinUntil(condition, limitMs);
}

// Every visible widget of class T in the application's windows.
template <typename T>
QList<T*> visibleWidgets()
{
    QList<T*> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) {
            continue;
        }
        if (auto* self = qobject_cast<T*>(top)) {
            found << self;
        }
        for (T* widget : top->findChildren<T*>()) {
            if (widget->isVisible()) {
                found << widget;
            }
        }
    }
    return found;
}

// A click as a person makes it: the pointer pressed and released over the middle of the button.
void click(QAbstractButton* button)
{
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

// The texts a widget shows (its labels), joined.
QString shownText(QWidget* widget)
{
    QStringList texts;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        texts << label->text();
    }
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts.join(QLatin1Char(' ')).simplified();
}

// Whether the product's page begins to read its device over HID only once its preview runs (the
// KJ3's versions and supply voltage come last); every other page has begun by the time it has been
// looked at for a moment, or reads nothing over HID (a camera in its boot ROM, a page that reads its
// camera through its video controls, a speakerphone in its boot loader).
bool readsOnceItsPreviewRuns(const Product& product)
{
    return product.page == QLatin1String("VXKJ3DeviceView");
}

VXDeviceDetailView* openPage(AppDelegate& delegate)
{
    VXHomeController* home = delegate.mainController();
    VXDeviceDetailController* host = home != nullptr ? home->findChild<VXDeviceDetailController*>() : nullptr;
    return host != nullptr ? host->detailView() : nullptr;
}

VXDeviceUpgradeController* upgradeOverlay()
{
    const QList<VXDeviceUpgradeController*> overlays = visibleWidgets<VXDeviceUpgradeController>();
    return overlays.isEmpty() ? nullptr : overlays.front();
}

// Presses what takes the offer: the confirmation pop-up's confirm button, or the "Continue" of a
// notice. True when it pressed one.
bool takeOffer(const QString& continueText)
{
    for (VXConfirmPopUpView* popUp : visibleWidgets<VXConfirmPopUpView>()) {
        if (VXButton* confirm = popUp->confirmButton(); confirm != nullptr && confirm->isVisible()) {
            click(confirm);
            return true;
        }
    }
    for (VXAlertController* alert : visibleWidgets<VXAlertController>()) {
        for (VXButton* button : alert->buttons()) {
            if (button->text() == continueText || shownText(button) == continueText) {
                click(button);
                return true;
            }
        }
    }
    return false;
}

// Whether an offer is shown: a confirmation pop-up, or a notice with "Continue".
bool offerShown(const QString& continueText)
{
    for (VXConfirmPopUpView* popUp : visibleWidgets<VXConfirmPopUpView>()) {
        if (VXButton* confirm = popUp->confirmButton(); confirm != nullptr && confirm->isVisible()) {
            return true;
        }
    }
    for (VXAlertController* alert : visibleWidgets<VXAlertController>()) {
        for (VXButton* button : alert->buttons()) {
            if (button->text() == continueText || shownText(button) == continueText) {
                return true;
            }
        }
    }
    return false;
}

// A notice that is not the offer (the newest-version notice, a failed check): its text.
QString otherNotice(const QString& continueText)
{
    for (VXAlertController* alert : visibleWidgets<VXAlertController>()) {
        bool offer = false;
        for (VXButton* button : alert->buttons()) {
            offer = offer || button->text() == continueText;
        }
        if (!offer) {
            return alert->content();
        }
    }
    return {};
}

// A page that keeps its update check on a tab of its own (the W310's "Check for updates", on its
// Settings tab, which also reads and shows the camera's version): the person opens the page's tabs
// one after the other until one shows it.
QAbstractButton* updateCheckOnATab(VXDeviceDetailView* page, const std::function<void(std::int64_t ms)>& pass)
{
    const auto shownCheck = [page]() -> QAbstractButton* {
        for (VXWSSettingController* panel : page->findChildren<VXWSSettingController*>()) {
            QAbstractButton* check = panel->checkButton();
            if (check != nullptr && check->isVisible() && check->isEnabled()) {
                return check;
            }
        }
        return nullptr;
    };
    for (VXSettingTabBar* bar : page->findChildren<VXSettingTabBar*>()) {
        for (int index = 0; index < 3 && shownCheck() == nullptr; ++index) {
            click(bar->button(index));
            pass(300); // the tab's reads
        }
    }
    return shownCheck();
}

bool save(QWidget* window, const QString& folder, const QString& name)
{
    return folder.isEmpty() || window->grab().toImage().save(QDir(folder).filePath(name));
}

} // namespace

UpgradeOutcome runUpgrade(ShowcaseWorld& world, AppDelegate& delegate, SimulatedProduct& product,
                          const UpgradeFault& fault, const QString& photographFolder,
                          const std::function<void(std::int64_t ms)>& pass,
                          const std::function<void(const QString& moment)>& look)
{
    UpgradeOutcome outcome;
    const auto failed = [&outcome](const QString& reason) {
        outcome.succeeded = false;
        outcome.reason = reason;
        return outcome;
    };
    QWidget* window = delegate.window();
    const QString suffix = fault.kind == UpgradeFault::Kind::None ? QString() : QLatin1Char('-') + fault.text();
    const QString stem = product.product->fileStem() + QStringLiteral("-upgrade-");
    if (!photographFolder.isEmpty() && !QDir().mkpath(photographFolder)) {
        return failed(QStringLiteral("cannot make %1").arg(photographFolder));
    }

    // The alert an earlier run left is answered first, as a person would.
    for (VXMirraAlertView* old : visibleWidgets<VXMirraAlertView>()) {
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : old->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                ok = button;
            }
        }
        if (ok != nullptr) {
            click(ok);
        } else {
            old->hide();
        }
    }
    pass(100);
    for (VXMirraAlertView* old : visibleWidgets<VXMirraAlertView>()) {
        old->hide(); // one whose button did not close it
    }

    // The page of the device, its burst read.
    const std::size_t writesBeforePage = product.device->writes().size();
    world.plug(product);
    VXDeviceDetailView* page = nullptr;
    VXUSBDevicePtr record;
    if (!stepUntil([&] {
            record = world.recordFor(product);
            page = openPage(delegate);
            return record && page != nullptr && page->device() == record &&
                   (page->session() == nullptr || page->session()->pending() == 0);
        })) {
        return failed(QStringLiteral("its page did not open"));
    }
    pass(1500); // the page's first reads and its own firmware check
    const QString oldVersion = record->version();

    // The manifest where the page looks for it; a check that found nothing yet asks again.
    // (A page may keep its controls in a side panel of the window rather than below itself.)
    QList<VXFirmwareCheck*> found = page->findChildren<VXFirmwareCheck*>();
    if (found.isEmpty()) {
        found = window->findChildren<VXFirmwareCheck*>();
    }
    const QList<QPointer<VXFirmwareCheck>> checks(found.begin(), found.end());
    for (VXFirmwareCheck* check : found) {
        const QUrl address(check->manifestAddress());
        if (address.isValid() && address.port() == world.server().port()) {
            world.serveManifestAt(product, address.path());
        }
        if (!check->isShowRedPoint() && !check->policy().usesConfigurationService()) {
            check->requestUpload();
        }
    }
    pass(1000);
    // A page may begin to read its device only once its preview runs, and a machine may take its
    // time over it: a person looks at the page until it has read its device before anything is asked
    // again (a check asked again before the page knows the versions it judges answers on none).
    const bool readsLate = readsOnceItsPreviewRuns(*product.product);
    stepUntil(
        [&] {
            pass(50);
            return (!readsLate || product.device->writes().size() > writesBeforePage) &&
                   (page->session() == nullptr || page->session()->pending() == 0);
        },
        kStepLimitMs / 10);
    pass(500);
    // A check that asks the firmware-configuration service answers before the click (its answer
    // lights the red point the click decides on); a few seconds at most.
    constexpr int kCheckAnswerLimitMs = 10000;
    const auto serviceAnswered = [&] {
        pass(50);
        return std::all_of(checks.begin(), checks.end(), [](const QPointer<VXFirmwareCheck>& check) {
            return check == nullptr || !check->policy().usesConfigurationService() || check->pending() == 0;
        });
    };
    stepUntil(serviceAnswered, kCheckAnswerLimitMs);
    // The loopback server answers on host time, the request's limit runs on the world's clock: under
    // load a check of the service may time out before its answer. Such a check asks again (as the
    // page does at its device's next version reply), twice at most.
    for (int again = 0; again < 2; ++again) {
        bool asked = false;
        for (const QPointer<VXFirmwareCheck>& check : checks) {
            if (check != nullptr && check->policy().usesConfigurationService() && !check->isShowRedPoint()) {
                check->requestNewUpgrade();
                asked = true;
            }
        }
        if (!asked) {
            break;
        }
        stepUntil(serviceAnswered, kCheckAnswerLimitMs);
    }
    // A check of the world's manifest has lit its red point (the page's own check may answer
    // late under load; a click whose check then fails decides on the red point it finds). A page
    // whose check has no update button to light (the W310's) decides at the click.
    const quint16 port = world.server().port();
    const auto shown = [](const QList<VXDeviceUpdateButton*>& buttons) {
        return std::any_of(buttons.begin(), buttons.end(), [](QWidget* button) { return button->isVisible(); });
    };
    if (shown(page->findChildren<VXDeviceUpdateButton*>()) || shown(window->findChildren<VXDeviceUpdateButton*>())) {
        stepUntil(
            [&] {
                pass(50);
                return std::all_of(checks.begin(), checks.end(), [port](const QPointer<VXFirmwareCheck>& check) {
                    return check == nullptr || check->isShowRedPoint() || QUrl(check->manifestAddress()).port() != port;
                });
            },
            kCheckAnswerLimitMs);
    }

    // Its check may light the red point before the page's reads are over (the KJ3's supply voltage
    // comes last, and the click is refused at 0 V until then): the person waits for them.
    stepUntil([&] {
        pass(50);
        return page->session() == nullptr || page->session()->pending() == 0;
    });
    pass(500);

    QList<QAbstractButton*> buttons;
    for (VXDeviceUpdateButton* button : page->findChildren<VXDeviceUpdateButton*>()) {
        if (button->isVisible() && button->isEnabled()) {
            buttons << button;
        }
    }
    if (buttons.isEmpty()) {
        for (VXDeviceUpdateButton* button : window->findChildren<VXDeviceUpdateButton*>()) {
            if (button->isVisible() && button->isEnabled()) {
                buttons << button;
            }
        }
    }
    bool checkOnATab = false;
    if (buttons.isEmpty()) {
        if (QAbstractButton* check = updateCheckOnATab(page, pass)) {
            buttons << check;
            checkOnATab = true;
        }
    }
    // A page whose device has not told its version in time offers its firmware by itself, holding
    // its update button meanwhile (the Q13A's): the person takes that offer instead of clicking.
    const QString continueText = VXLocalized(VXFirmwareCheck::kContinueKey);
    const bool offeredByPage = buttons.isEmpty() && offerShown(continueText);
    if (buttons.isEmpty() && !offeredByPage) {
        return failed(QStringLiteral("its page shows no update button"));
    }
    // Another device of the same model, which must never be written: present from the start, or,
    // as the stranger, arriving while the device restarts.
    SimulatedProduct* other = world.addTwin(product);
    if (other != nullptr && fault.kind == UpgradeFault::Kind::Stranger) {
        world.arriveDuringRestart(other);
    }
    const auto otherWritten = [&other] { return other != nullptr && ShowcaseWorld::wasWritten(*other); };
    if (fault.kind == UpgradeFault::Kind::Server) {
        world.failDownloads();
    } else if (fault.kind == UpgradeFault::Kind::Image) {
        world.corruptImages();
    }
    // A camera chip plays the fault itself, at its share of the image; else the window's progress
    // tells when (and the ES25 leaves by itself when it holds its share).
    const bool faultInChip = fault.atPercent() && (playFaultInCamera(product, fault.kind, fault.percent) ||
                                                   playFaultInBluetoothChip(world, product, fault.kind, fault.percent));
    // A fault the chip plays is its alone: the device's own answers stay as they are (at the chip's
    // first share they would also garble the device's last answer before it).
    if (fault.kind == UpgradeFault::Kind::Unplug && !faultInChip) {
        world.unplugMidTransfer(fault.percent);
    } else if (fault.atPercent() && !faultInChip) {
        world.answerMidTransfer(fault.kind == UpgradeFault::Kind::Silence ? sim::SimDevice::Answers::Silent
                                                                          : sim::SimDevice::Answers::Garbage,
                                fault.percent);
    }

    QElapsedTimer wall;
    wall.start();
    const std::int64_t worldStart = world.environment().clock->nowMs();
    const auto stopWatch = [&] {
        outcome.wallSeconds = static_cast<double>(wall.elapsed()) / 1000.0;
        outcome.worldSeconds = static_cast<double>(world.environment().clock->nowMs() - worldStart) / 1000.0;
    };

    if (offeredByPage) {
        takeOffer(continueText);
    } else {
        click(buttons.front());
    }
    QString notice;
    // A window that fails at once (its download refused) may have come and gone between two looks:
    // its final alert tells.
    const auto finalAlert = [] {
        const QList<VXMirraAlertView*> alerts = visibleWidgets<VXMirraAlertView>();
        return alerts.isEmpty() ? nullptr : alerts.back();
    };
    if (!stepUntil([&] {
            pass(50);
            if (upgradeOverlay() != nullptr || finalAlert() != nullptr) {
                return true;
            }
            takeOffer(continueText);
            notice = otherNotice(continueText);
            return !notice.isEmpty();
        })) {
        return failed(QStringLiteral("the update button offered nothing"));
    }
    if (!notice.isEmpty() && upgradeOverlay() == nullptr && finalAlert() == nullptr) {
        save(window, photographFolder, stem + QStringLiteral("offer") + suffix + QStringLiteral(".png"));
        return failed(QStringLiteral("the update button offered no upgrade: \"%1\"").arg(notice));
    }

    // The window, from its start to its end.
    QPointer<VXUpgradeView> view = upgradeOverlay() != nullptr ? upgradeOverlay()->upgradeView() : nullptr;
    if (view == nullptr && finalAlert() == nullptr) {
        return failed(QStringLiteral("the upgrade overlay has no window"));
    }
    save(window, photographFolder, stem + QStringLiteral("start") + suffix + QStringLiteral(".png"));
    if (look) {
        look(QStringLiteral("start"));
    }
    // The window's word on why the program's end waits, as it appears.
    class WhyWatch : public QObject {
    public:
        WhyWatch(QWidget* window, QString folder, QString name)
            : window_(window), folder_(std::move(folder)), name_(std::move(name))
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* alert = qobject_cast<VXAlertController*>(watched);
            if (event->type() == QEvent::Show && alert != nullptr && !terminationRecord().toldWhy &&
                shownText(alert).contains(VXLocalized(AppDelegate::kQuitWaitsForUpgradeKey))) {
                terminationRecord().toldWhy = true;
                QTimer::singleShot(0, alert, [this] { save(window_, folder_, name_); });
            }
            return false;
        }

    private:
        QWidget* window_;
        QString folder_;
        QString name_;
    } whyWatch(window, photographFolder, stem + QStringLiteral("signalled") + suffix + QStringLiteral(".png"));
    if (fault.kind == UpgradeFault::Kind::Signal) {
        qApp->installEventFilter(&whyWatch);
    }
    if (fault.kind == UpgradeFault::Kind::Signal && view != nullptr) {
        // At the first share of P % or more the window shows while the run writes, as the session
        // sends it at a log-out or a shutdown: from the progress bar's own change, so that the run
        // has moved no further.
        QObject::connect(view->progressBar(), &QProgressBar::valueChanged, view, [percent = fault.percent](int value) {
            if (!terminationRecord().sent && value >= percent && VXUpgradeGuard::shared().upgrading()) {
                terminationRecord().sent = true;
                ::raise(SIGTERM);
            }
        });
    }
    bool midwayTaken = false;
    bool faultPlayed = !fault.atPercent() || faultInChip;
    QString reason;
    const std::int64_t windowStart = world.environment().clock->nowMs();
    if (!stepUntil([&] {
            if (world.environment().clock->nowMs() - windowStart > kWorldLimitMs) {
                return true; // checked below
            }
            if (view == nullptr || view->isFinished()) {
                return true;
            }
            if (other != nullptr && fault.kind == UpgradeFault::Kind::Stranger && !product.device->isPlugged() &&
                !other->device->isPlugged()) {
                world.plug(*other); // the device restarts during the run: the stranger comes first
            }
            world.takeRestarts();                  // devices that restart during the run come back
            followBurnInstruction(world, product); // the Q13A is put into its burn mode when asked
            if (view == nullptr) {
                return true; // the window ended (and went) while a device restarted
            }
            const int progress = view->progress();
            if (!faultPlayed && progress >= fault.percent && progress > 0) {
                faultPlayed = true;
                if (fault.kind == UpgradeFault::Kind::Unplug) {
                    world.unplug(product);
                } else {
                    product.device->setAnswers(fault.kind == UpgradeFault::Kind::Silence
                                                   ? sim::SimDevice::Answers::Silent
                                                   : sim::SimDevice::Answers::Garbage);
                }
            }
            if (!midwayTaken && progress >= 40) {
                midwayTaken = true;
                save(window, photographFolder, stem + QStringLiteral("midway") + suffix + QStringLiteral(".png"));
                if (look) {
                    look(QStringLiteral("midway"));
                }
            }
            pass(50);
            return false;
        }) ||
        (view != nullptr && !view->isFinished())) {
        save(window, photographFolder, stem + QStringLiteral("end") + suffix + QStringLiteral(".png"));
        stopWatch();
        return failed(QStringLiteral("the window did not end within %1 s of the world's time (%2 s of host time)")
                          .arg(kWorldLimitMs / 1000)
                          .arg(kStepLimitMs / 1000));
    }
    stopWatch();
    if (view != nullptr) {
        reason = view->failureReason();
    }
    // The final alert over the window.
    VXMirraAlertView* alert = nullptr;
    stepUntil(
        [&] {
            pass(20);
            const QList<VXMirraAlertView*> alerts = visibleWidgets<VXMirraAlertView>();
            alert = alerts.isEmpty() ? nullptr : alerts.back();
            return alert != nullptr;
        },
        5000);
    const QString alertText = alert != nullptr ? shownText(alert) : QString();
    if (alert != nullptr && reason.isEmpty()) {
        reason = alert->property(VXUpgradeView::kFailureReasonProperty).toString();
    }
    const QString failedText = VXLocalized(VXUpgradeView::kFailedKey);
    const bool windowSucceeded = alert != nullptr && reason.isEmpty() && !alertText.contains(failedText);
    if (otherWritten()) {
        return failed(QStringLiteral("the other device was written"));
    }
    if (!windowSucceeded) {
        // The sentence the person reads, for a survey of the ends over many runs.
        const auto* message =
            alert != nullptr ? alert->findChild<VXTesselTextField*>(QStringLiteral("message")) : nullptr;
        printLine(stdout,
                  QStringLiteral("told: ") + (message != nullptr ? message->stringValue().simplified() : alertText));
        save(window, photographFolder, stem + QStringLiteral("end") + suffix + QStringLiteral(".png"));
        return failed(!reason.isEmpty() ? reason : alertText.isEmpty() ? QStringLiteral("no final alert") : alertText);
    }
    // The device restarts into its new firmware; the page shows the new version.
    const QString newVersion = ShowcaseWorld::newVersionText(*product.product);
    QPointer<VXDeviceDetailView> tabsLookedAt; // (a page that reads its version on its update check's tab)
    const bool back = stepUntil([&] {
        pass(50);
        world.takeNewFirmware();
        VXUSBDevicePtr now = world.recordFor(product);
        VXDeviceDetailView* shown = openPage(delegate);
        if (!now || now == record || shown == nullptr) {
            return false;
        }
        if (checkOnATab && tabsLookedAt != shown && shown->device() == now) {
            tabsLookedAt = shown;
            updateCheckOnATab(shown, pass);
        }
        // With the stranger about too, the page shown is the upgraded device's.
        // A version of several parts ("1.0.1/1.0.1") has every part new; a camera known by its USB
        // release number reports it as its digits ("101"); one whose record holds no version text
        // (its page asks for the release number itself) has that release number. (A page may keep
        // its versions to itself: what it shows tells.)
        const QStringList parts = now->version().split(QLatin1Char('/'));
        const QString digits = QString(newVersion).remove(QLatin1Char('.'));
        const auto [major, minor, patch] = ShowcaseWorld::newVersion(*product.product);
        const bool recordNew =
            !recordKeepsVersion(*product.product) ||
            (now->version().isEmpty() ? now->release_number() == ((major << 8) | (minor << 4) | patch)
                                      : std::all_of(parts.begin(), parts.end(), [&](const QString& part) {
                                            return part == newVersion || part == digits;
                                        }));
        return recordNew && shown->device() == now &&
               shownText(shown).contains(shownNewVersion(*product.product, newVersion));
    });
    stopWatch();
    if (back) {
        pass(1500); // the page that opened again reads the device's settings before its photograph
    }
    save(window, photographFolder, stem + QStringLiteral("end") + suffix + QStringLiteral(".png"));
    if (!back) {
        VXUSBDevicePtr now = world.recordFor(product);
        return failed(QStringLiteral("the window said \"%1\", but the device did not come back with %2 (it reports %3)")
                          .arg(alertText, newVersion, now ? now->version() : QStringLiteral("nothing")));
    }
    if (otherWritten()) {
        return failed(QStringLiteral("the other device was written"));
    }
    outcome.succeeded = true;
    Q_UNUSED(oldVersion);
    return outcome;
}

} // namespace showcase
