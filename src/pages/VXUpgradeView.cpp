#include "pages/VXUpgradeView.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXImage.h"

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

VXUpgradeView::VXUpgradeView(QWidget* controller) : superVC_(controller)
{
    loadViews();
    loadNotification();
    fixErrorUpgrade_ = false;
    downloadOptions_ = VXFirmwareDownload::applicationOptions();
    keepAwake_ = VXOSSleepController::manager().hold();
}

VXUpgradeView::~VXUpgradeView()
{
    VX_LOG_INFO("%s release", metaObject()->className());
    device_.reset();
    for (const platform::NotificationCenter::Token token : observers_) {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
    releaseKeepAwake();
}

void VXUpgradeView::releaseKeepAwake()
{
    std::lock_guard lock(keepAwakeMutex_);
    keepAwake_.release();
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
    bottomTextField_->setFixedHeight(bottomTextField_->heightForWidth(tipsWidth));
    bottomTextField_->move((w - tipsWidth) / 2, trackY + kTrackHeight + kTipsGap);
}

void VXUpgradeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void VXUpgradeView::loadNotification()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        QString::fromLatin1(kDeviceMatchNotification),
        [this](const platform::Notification& notification) {
            if (!isFinished()) {
                hidMatch(notification);
            }
        },
        this));
    observers_.push_back(center.addObserver(
        QString::fromLatin1(kDeviceRemoveNotification),
        [this](const platform::Notification& notification) {
            if (!isFinished()) {
                hidRemove(notification);
            }
        },
        this));
}

void VXUpgradeView::hidMatch(const platform::Notification&) {}

void VXUpgradeView::hidRemove(const platform::Notification&) {}

void VXUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>&)
{
    // Nothing here can flash this device: end now rather than leave the overlay up for good.
    VX_LOG_ERROR("upgrade: %s has no upgrade of its own for this device", metaObject()->className());
    errorUpgrade();
}

void VXUpgradeView::exitUpgrade(int)
{
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kDismissNotification));
}

void VXUpgradeView::errorUpgrade()
{
    finish(false);
}

void VXUpgradeView::succeedUpgrade()
{
    finish(true);
}

void VXUpgradeView::finish(bool succeeded)
{
    if (finished_.exchange(true)) {
        VX_LOG_INFO("upgrade: a later %s after the end is ignored", succeeded ? "success" : "failure");
        return;
    }
    releaseKeepAwake();
    QPointer<VXUpgradeView> self(this);
    platform::DispatchQueue::main().async([self, succeeded] {
        if (!self) {
            // The window went before its end was shown: the overlay still has to go.
            platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kDismissNotification));
            return;
        }
        self->exitUpgrade(0);
        if (!self) {
            return;
        }
        const QString own = succeeded ? self->upgradeSucceedMsg_ : self->upgradeFailedMsg_;
        const QString message = !own.isEmpty() ? own : QString::fromLatin1(succeeded ? kSucceededKey : kFailedKey);
        self->showAlertViewTitle(QString::fromLatin1(kAlertTitleKey), message,
                                 QString::fromLatin1(succeeded ? kSucceededImage : kFailedImage));
    });
}

VXMirraAlertView* VXUpgradeView::showAlertViewTitle(const QString& titleKey, const QString& messageKey,
                                                    const QString& image)
{
    QWidget* root = VXMirraViewUtility::getRootViewController();
    if (!root) {
        VX_LOG_ERROR("upgrade: no root view for the alert \"%s\"", qUtf8Printable(messageKey));
        return nullptr;
    }
    for (VXMirraAlertView* earlier : root->findChildren<VXMirraAlertView*>(Qt::FindDirectChildrenOnly)) {
        earlier->hide();
        earlier->setParent(nullptr);
        earlier->deleteLater();
    }
    auto* alert =
        new VXMirraAlertView(QSizeF(size()), localized(titleKey), localized(messageKey), VXImage::imageNamed(image));
    alert->showInView(root);
    return alert;
}

void VXUpgradeView::setProgress(int progress)
{
    if (isFinished()) {
        return;
    }
    progress_.store(std::clamp(progress, 0, 100));
    QPointer<VXUpgradeView> self(this);
    platform::DispatchQueue::main().async([self] {
        if (!self) {
            return;
        }
        // The value stored last wins, whatever order the updates run in.
        const int shown = self->progress_.load();
        self->progressBar_->setValue(shown);
        self->progressTextField_->setText(QStringLiteral("%1%").arg(shown));
        self->progressTextField_->adjustSize();
    });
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
    bottomTextField_->setText(tips);
    layoutViews();
}

void VXUpgradeView::downloadFirmware(const std::vector<VXFirmwareFile>& files,
                                     std::function<void(const std::vector<QString>& paths)> ready)
{
    QPointer<VXUpgradeView> self(this);
    VXFirmwareDownload::fetchAll(
        files, downloadOptions_,
        [self, ready = std::move(ready)](const std::vector<QString>& paths, const QString& error) {
            if (!self || self->isFinished()) {
                return;
            }
            if (!error.isEmpty()) {
                self->errorUpgrade();
                return;
            }
            ready(paths);
        });
}

void VXUpgradeView::startUpgrade(firmware::Flasher flasher)
{
    if (isFinished()) {
        return;
    }
    const std::shared_ptr<firmware::UpdateEngine> engine =
        platform::AppContext::current().find<firmware::UpdateEngine>();
    if (!engine) {
        VX_LOG_ERROR("upgrade: no update engine in this application");
        errorUpgrade();
        return;
    }
    run_ = engine->start(std::move(flasher), device_,
                         {.phase = {},
                          .progress = [this](int percent) { setProgress(percent); },
                          .finished =
                              [this](const firmware::UpdateResult& result) {
                                  if (result.succeeded()) {
                                      succeedUpgrade();
                                  } else {
                                      VX_LOG_ERROR("upgrade: %s", qUtf8Printable(result.message));
                                      errorUpgrade();
                                  }
                              }});
}
