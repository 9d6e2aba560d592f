#include "pages/upgrade/VXUpgradeView.h"

#include "pages/ProductPicture.h"

#include "devices/core/VXDeviceManager.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/toast/VXToast.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {

constexpr int kTitleTop = 10;
constexpr int kTitleLeft = 15;
constexpr int kSeparatorGap = 10;
constexpr int kTrackGap = 76;
constexpr int kTrackLeft = 48;
constexpr int kTrackRight = 96;
constexpr int kTrackHeight = 4;
constexpr int kBarOverhang = 2;
constexpr int kPercentGap = 20;
constexpr int kTipsGap = 20;
constexpr int kTipsMargin = 32;

QString localized(const QString& key)
{
    return VXLanguageManager::manager().localStringbyKey(key);
}

// The text of `key`, or `fallback` while the language tables have none for it.
QString localized(const char* key, const char* fallback)
{
    const QString name = QString::fromLatin1(key);
    const QString text = localized(name);
    return text == name ? QString::fromLatin1(fallback) : text;
}

// What the bottom line says while a run is in `phase`.
QString textOfPhase(firmware::Phase phase)
{
    switch (phase) {
        case firmware::Phase::Check:
            return localized("UpgradePhaseCheck", "Checking the firmware.");
        case firmware::Phase::Prepare:
            return localized("UpgradePhasePrepare", "Preparing the device.");
        case firmware::Phase::Detach:
            return localized("UpgradePhaseDetach", "Restarting the device.");
        case firmware::Phase::Write:
            return localized("UpgradePhaseWrite", "Writing the firmware.");
        case firmware::Phase::Attach:
            return localized("UpgradePhaseAttach", "Waiting for the device to come back.");
        case firmware::Phase::Reload:
            return localized("UpgradePhaseReload", "Reading the new version.");
        case firmware::Phase::Cleanup:
            return localized("UpgradePhaseCleanup", "Finishing.");
    }
    return {};
}

QLabel* textField(QWidget* parent, int pointSize, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #282D30; background: transparent;"));
    return label;
}

QWidget* plainView(QWidget* parent, const char* color, int radius)
{
    auto* view = new QWidget(parent);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(QLatin1String(color)).arg(radius));
    return view;
}

} // namespace

VXUpgradeView::VXUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : superVC_(controller), engine_(std::move(engine))
{
    loadViews();
    fixErrorUpgrade_ = false;
    downloadOptions_ = VXFirmwareDownload::applicationOptions();
    keepAwake_ = VXOSSleepController::manager().hold();
}

VXUpgradeView::~VXUpgradeView()
{
    endRemovalWatch();
    VX_LOG_INFO("%s release", metaObject()->className());
    device_.reset();
}

void VXUpgradeView::loadViews()
{
    setObjectName(QStringLiteral("VXUpgradeView"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VXUpgradeView { background: #FFFFFF; border-radius: 3px; }"));
    resize(kWidth, kHeight);

    titleTextField_ = textField(this, 14, localized(QString::fromLatin1(kTitleKey)));
    separator_ = plainView(this, "#F4F4F4", 0);
    track_ = plainView(this, "#F3F3F3", 1);
    progressBar_ = new QProgressBar(this);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: transparent; border: none; }"
                       "QProgressBar::chunk { background: #2D9DFF; border-radius: 2px; }"));
    progressTextField_ = textField(this, 12, QStringLiteral("0%"));
    bottomTextField_ = textField(this, 14, localized(QString::fromLatin1(kBottomTipsKey)));
    bottomTextField_->setWordWrap(true);
    layoutViews();
}

void VXUpgradeView::layoutViews()
{
    const int w = width();
    titleTextField_->adjustSize();
    titleTextField_->move(kTitleLeft, kTitleTop);
    const int separatorY = titleTextField_->geometry().bottom() + 1 + kSeparatorGap;
    separator_->setGeometry(0, separatorY, w, 1);
    const int trackY = separatorY + 1 + kTrackGap;
    track_->setGeometry(kTrackLeft, trackY, std::max(0, w - kTrackLeft - kTrackRight), kTrackHeight);
    progressBar_->setGeometry(track_->x() - kBarOverhang, trackY, track_->width() + 2 * kBarOverhang, kTrackHeight);
    progressTextField_->adjustSize();
    progressTextField_->move(progressBar_->geometry().right() + 1 + kPercentGap,
                             trackY + kTrackHeight / 2 - progressTextField_->height() / 2);
    const int tipsWidth = std::max(0, w - kTipsMargin);
    bottomTextField_->setFixedWidth(tipsWidth);
    bottomTextField_->setMinimumHeight(0); // a label's height for a width is at least its minimum
    bottomTextField_->setFixedHeight(bottomTextField_->heightForWidth(tipsWidth));
    bottomTextField_->move((w - tipsWidth) / 2, trackY + kTrackHeight + kTipsGap);
    // A bottom line longer than the window's room (a long translation with the phase under it)
    // makes the window taller, about its centre, rather than run out of it; back to its height
    // when the line is short again.
    const int needed = std::max(kHeight, bottomTextField_->geometry().bottom() + 1 + kTipsGap);
    if (needed != height() && (needed > height() || height() > kHeight)) {
        const int grow = needed - height();
        setGeometry(x(), y() - grow / 2, w, needed);
    }
}

void VXUpgradeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void VXUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>&)
{
    // Nothing here can flash this device: end now rather than leave the overlay up for good.
    errorUpgrade(QStringLiteral("this version of the application cannot upgrade this device"));
}

void VXUpgradeView::exitUpgrade(int)
{
    // The device the upgrade ended with (the record that came back after a restart): the devices
    // tab shows its page, not that of another unit that arrived meanwhile.
    const VXUSBDevicePtr ended = endDevice_ ? endDevice_ : device_;
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kDismissNotification),
        ended ? QVariantMap{{QString::fromLatin1(kDeviceNotificationDeviceKey), QVariant::fromValue(ended)}}
              : QVariantMap{});
}

void VXUpgradeView::errorUpgrade(const QString& reason, pages::UpgradeFailure kind)
{
    finish(false, reason, kind);
}

void VXUpgradeView::succeedUpgrade()
{
    finish(true, {}, pages::UpgradeFailure::Unexplained);
}

void VXUpgradeView::endWith(const firmware::UpdateResult& result)
{
    if (result.succeeded()) {
        succeedUpgrade();
    } else {
        errorUpgrade(result.message, pages::failureOf(result));
    }
}

void VXUpgradeView::finish(bool succeeded, const QString& reason, pages::UpgradeFailure kind)
{
    if (finished_.exchange(true)) {
        VX_LOG_INFO("upgrade: a later %s after the end is ignored", succeeded ? "success" : "failure");
        return;
    }
    QPointer<VXUpgradeView> ending(this);
    platform::DispatchQueue::main().async([ending] {
        if (ending) {
            ending->stopClimb();
            ending->endRemovalWatch();
        }
    });
    if (!succeeded) {
        VX_LOG_ERROR("upgrade: %s failed: %s", metaObject()->className(),
                     reason.isEmpty() ? "no reason given" : qUtf8Printable(reason));
    }
    QPointer<VXUpgradeView> self(this);
    platform::DispatchQueue::main().async([self, succeeded, reason, kind] {
        if (!self) {
            // The window went before its end was shown: the overlay still has to go.
            platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kDismissNotification));
            return;
        }
        self->keepAwake_.release();
        self->failureReason_ = reason;
        self->exitUpgrade(0);
        if (!self) {
            return;
        }
        // The user reads a sentence in their language; the technical reason is in the log.
        const QString own = succeeded ? self->upgradeSucceedMsg_ : self->upgradeFailedMsg_;
        QString message = localized(!own.isEmpty() ? own : QString::fromLatin1(succeeded ? kSucceededKey : kFailedKey));
        if (const char* sentence = pages::failureSentenceKey(kind); !succeeded && own.isEmpty() && sentence) {
            message += QLatin1Char('\n') + localized(QString::fromLatin1(sentence));
        }
        VXMirraAlertView* alert = self->showAlert(localized(QString::fromLatin1(kAlertTitleKey)), message,
                                                  QString::fromLatin1(succeeded ? kSucceededImage : kFailedImage));
        // Not shown: kept on the alert for tools that read it (the log has it too).
        if (alert != nullptr && !reason.isEmpty()) alert->setProperty(kFailureReasonProperty, reason);
    });
}

bool VXUpgradeView::endWithOwnAlert(std::function<void()> showAlert)
{
    if (finished_.exchange(true)) {
        VX_LOG_INFO("upgrade: a later end after the end is ignored");
        return false;
    }
    VX_LOG_INFO("upgrade: %s ends with an alert of its own", metaObject()->className());
    QPointer<VXUpgradeView> self(this);
    platform::DispatchQueue::main().async([self, showAlert = std::move(showAlert)] {
        if (self) {
            self->stopClimb();
            self->endRemovalWatch();
            self->keepAwake_.release();
            self->exitUpgrade(0);
        } else {
            platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kDismissNotification));
        }
        if (showAlert) {
            showAlert();
        }
    });
    return true;
}

VXMirraAlertView* VXUpgradeView::showAlertViewTitle(const QString& titleKey, const QString& messageKey,
                                                    const QString& image)
{
    return showAlert(localized(titleKey), localized(messageKey), image);
}

VXMirraAlertView* VXUpgradeView::showAlert(const QString& title, const QString& message, const QString& image)
{
    QWidget* root = VXMirraViewUtility::getRootViewController();
    if (!root) {
        VX_LOG_ERROR("upgrade: no root view for the alert \"%s\"", qUtf8Printable(message));
        return nullptr;
    }
    for (VXMirraAlertView* earlier : root->findChildren<VXMirraAlertView*>(Qt::FindDirectChildrenOnly)) {
        earlier->hide();
        earlier->setParent(nullptr);
        earlier->deleteLater();
    }
    auto* alert = new VXMirraAlertView(QSizeF(size()), title, message, VXImage::imageNamed(image));
    // A notice: its one button closes it (a cancel would cancel nothing).
    alert->setConfirmOnly();
    alert->showInView(root);
    return alert;
}

void VXUpgradeView::setProgress(int progress)
{
    // Always through the main queue, also from the main thread: the values show in the order of
    // the calls, and the last call wins.
    QPointer<VXUpgradeView> self(this);
    platform::DispatchQueue::main().async([self, progress] {
        if (self) {
            self->showProgress(progress);
        }
    });
}

void VXUpgradeView::showProgress(int progress)
{
    if (isFinished()) {
        return;
    }
    progress_ = std::clamp(progress, 0, 100);
    progressBar_->setValue(progress_);
    progressTextField_->setText(QStringLiteral("%1%").arg(progress_));
    progressTextField_->adjustSize();
}

void VXUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    device_ = device;
    if (device_) {
        setTitle(pages::upgradeTitle(*device_));
    }
}

void VXUpgradeView::setTitle(const QString& title)
{
    title_ = title;
    titleTextField_->setText(title);
    layoutViews();
}

void VXUpgradeView::setBottomTips(const QString& tips)
{
    bottomTips_ = tips;
    showBottomLine();
}

void VXUpgradeView::showBottomLine()
{
    const QString tips = bottomTips_.isNull() ? localized(QString::fromLatin1(kBottomTipsKey)) : bottomTips_;
    bottomTextField_->setText(phaseText_.isEmpty() ? tips : tips + QLatin1Char('\n') + phaseText_);
    layoutViews();
}

void VXUpgradeView::showPhase(firmware::Phase phase)
{
    if (isFinished()) {
        return;
    }
    // Checking and preparing belong to the start of an upgrade: after the first write they are the
    // preparation of a further image, still part of writing to the user.
    writing_ = writing_ || phase == firmware::Phase::Write;
    const bool preparation = phase == firmware::Phase::Check || phase == firmware::Phase::Prepare;
    phaseText_ = textOfPhase(writing_ && preparation ? firmware::Phase::Write : phase);
    showBottomLine();
    stopClimb();
    if (phase == firmware::Phase::Attach && climbFrom_ >= 0) {
        climbSeconds_ = 0;
        climbTimer_ = new platform::ClockTimer(this);
        connect(climbTimer_, &platform::ClockTimer::timeout, this, [this] {
            ++climbSeconds_;
            showProgress(static_cast<int>(std::min(99.0, climbFrom_ + climbSeconds_ * climbRate_)));
        });
        climbTimer_->start(1000, true);
    }
}

void VXUpgradeView::downloadFirmware(const std::vector<VXFirmwareFile>& files,
                                     std::function<void(const std::vector<QString>& paths)> ready)
{
    downloadFirmware(files, DownloadProgress(), std::move(ready));
}

void VXUpgradeView::downloadFirmware(const std::vector<VXFirmwareFile>& files, DownloadProgress progress,
                                     std::function<void(const std::vector<QString>& paths)> ready)
{
    watchRemovalDuringDownload();
    QPointer<VXUpgradeView> self(this);
    std::function<void(std::size_t, int)> told;
    if (progress) {
        told = [self, progress = std::move(progress)](std::size_t index, int percent) {
            if (self && !self->isFinished()) {
                progress(index, percent);
            }
        };
    }
    VXFirmwareDownload::fetchAll(
        files, downloadOptions_,
        [self, ready = std::move(ready)](const std::vector<QString>& paths, const VXFirmwareDownload::Result& failure) {
            if (!self || self->isFinished()) {
                return;
            }
            self->endRemovalWatch();
            if (!failure.ok()) {
                self->downloadFailed(failure);
                return;
            }
            ready(paths);
        },
        told);
}

void VXUpgradeView::downloadFirmwareInTurn(const std::vector<VXFirmwareFile>& files, DownloadProgress progress,
                                           std::function<void(const std::vector<QString>& paths)> ready)
{
    watchRemovalDuringDownload();
    // The files so far and the rest; each completion (main thread) starts the next fetch.
    struct Turn {
        std::vector<VXFirmwareFile> files;
        std::vector<QString> paths;
        DownloadProgress progress;
        std::function<void(const std::vector<QString>& paths)> ready;
        std::function<void()> next;
    };
    auto turn = std::make_shared<Turn>();
    turn->files = files;
    turn->progress = std::move(progress);
    turn->ready = std::move(ready);
    QPointer<VXUpgradeView> self(this);
    std::weak_ptr<Turn> weakTurn = turn;
    turn->next = [self, weakTurn] {
        const std::shared_ptr<Turn> turn = weakTurn.lock();
        if (!turn || !self || self->isFinished()) {
            return;
        }
        const std::size_t index = turn->paths.size();
        if (index == turn->files.size()) {
            self->endRemovalWatch();
            // The chain lets go of itself before the view goes on.
            auto ready = std::move(turn->ready);
            auto paths = std::move(turn->paths);
            turn->next = nullptr;
            ready(paths);
            return;
        }
        VXFirmwareDownload::fetch(
            turn->files[index], self->downloadOptions_,
            [self, turn](const VXFirmwareDownload::Result& result) {
                if (!self || self->isFinished()) {
                    turn->next = nullptr;
                    return;
                }
                if (!result.ok()) {
                    self->endRemovalWatch();
                    turn->next = nullptr;
                    self->downloadFailed(result);
                    return;
                }
                turn->paths.push_back(result.path);
                turn->next();
            },
            [self, weakTurn, index](int percent) {
                const std::shared_ptr<Turn> turn = weakTurn.lock();
                if (self && !self->isFinished() && turn && turn->progress) {
                    turn->progress(index, percent);
                }
            });
    };
    // The first fetch holds the chain (its completion holds `turn`).
    platform::DispatchQueue::main().async([turn] {
        if (turn->next) {
            turn->next();
        }
    });
}

void VXUpgradeView::watchRemovalDuringDownload()
{
    if (!platform::DispatchQueue::main().isCurrent()) {
        QPointer<VXUpgradeView> self(this);
        platform::DispatchQueue::main().async([self] {
            if (self) {
                self->watchRemovalDuringDownload();
            }
        });
        return;
    }
    if (watchingRemoval_ || !device_ || isFinished()) {
        return;
    }
    watchingRemoval_ = true;
    removalObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDeviceRemoveNotification),
        [this](const platform::Notification& notification) {
            const VXUSBDevicePtr removed =
                notification.userInfo.value(QString::fromLatin1(kDeviceNotificationDeviceKey)).value<VXUSBDevicePtr>();
            if (watchingRemoval_ && removed && removed.get() == device_.get()) {
                endRemovalWatch();
                errorUpgrade(QStringLiteral("the device was removed while its firmware was downloading"),
                             pages::UpgradeFailure::DeviceGone);
            }
        },
        this);
}

void VXUpgradeView::endRemovalWatch()
{
    if (!watchingRemoval_) {
        return;
    }
    watchingRemoval_ = false;
    platform::NotificationCenter::defaultCenter().removeObserver(removalObserver_);
}

void VXUpgradeView::setRestartClimb(double from, double pointsPerSecond)
{
    climbFrom_ = from;
    climbRate_ = pointsPerSecond;
}

void VXUpgradeView::stopClimb()
{
    if (climbTimer_) {
        climbTimer_->stop();
        climbTimer_->deleteLater();
        climbTimer_ = nullptr;
    }
}

void VXUpgradeView::startUpgrade(firmware::Flasher flasher, RunEnded ended)
{
    if (!platform::DispatchQueue::main().isCurrent()) {
        QPointer<VXUpgradeView> self(this);
        platform::DispatchQueue::main().async([self, flasher = std::move(flasher), ended = std::move(ended)]() mutable {
            if (self) {
                self->startUpgrade(std::move(flasher), std::move(ended));
            }
        });
        return;
    }
    if (isFinished()) {
        return;
    }
    if (!engine_) {
        errorUpgrade(QStringLiteral("there is no update engine"));
        return;
    }
    // The listener goes with run_, a member: nothing of the run reaches a window that has gone.
    run_ = engine_->start(std::move(flasher), device_,
                          {.phase = [this](firmware::Phase phase, const QString&) { showPhase(phase); },
                           .progress = [this](int percent) { showProgress(percent); },
                           .finished =
                               [this, ended = std::move(ended)](const firmware::UpdateResult& result) {
                                   if (result.device) endDevice_ = result.device;
                                   if (ended) {
                                       ended(result);
                                   } else {
                                       endWith(result);
                                   }
                               },
                           .notice =
                               [this](const QString& key) {
                                   if (!isFinished()) {
                                       upgradeNotice(key);
                                   }
                               }});
}

void VXUpgradeView::setImageNamed(const QString& name)
{
    imageName_ = device_ ? pages::pictureOrFamily(name, device_->deviceType()) : name;
    setImage(VXImage::imageNamed(imageName_, QSizeF(kImageSide, kImageSide)));
}

void VXUpgradeView::upgradeNotice(const QString& key)
{
    VX_LOG_INFO("upgrade: the device says %s", qUtf8Printable(key));
    if (showsNotices_) {
        VXToast::sheetWithTitle(localized(key));
    }
}

void VXUpgradeView::endUpToDate()
{
    VX_LOG_INFO("%s: the device has the firmware offered already", metaObject()->className());
    setUpgradeSucceedMsg(QStringLiteral("LatestVersion"));
    succeedUpgrade();
}

void VXUpgradeView::downloadFailed(const VXFirmwareDownload::Result& failure)
{
    errorUpgrade(failure.error, pages::failureOf(failure));
}

void VXUpgradeView::errorUpgradeAfter(std::int64_t delayMs, const QString& reason)
{
    QPointer<VXUpgradeView> self(this);
    platform::DispatchQueue::main().async([self, delayMs, reason] {
        if (self) {
            platform::ClockTimer::singleShot(delayMs, self, [self, reason] {
                if (self) {
                    self->errorUpgrade(reason, pages::UpgradeFailure::Download);
                }
            });
        }
    });
}
