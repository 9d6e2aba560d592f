/*
 * Raises a modal alert and carries its single answer back to the caller's closure. A type factory
 * hands back the presenter at once and queues present(), which builds the view, clears out an
 * alert already on the host and pins the new one there. Ownership runs one way: the view holds the
 * presenter as its keeper, while the presenter sees the view only through the guarded pointer
 * popVC_. A button press, a close or the owner's end sets answered_ and finishes in dismiss().
 */
#include "widgets/alert/VXAlert.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXOverlayPin.h"
#include "widgets/extensions/VXImage.h"

VXAlert::~VXAlert()
{
    PLATFORM_LOG(platform::PlatformLogLevel::Debug, QStringLiteral("VXAlert release"));
}

qint64 VXAlert::layoutTypeForKind(qint64 kind, qint64 requested)
{
    // Only layout 1 builds an icon view, so the two kinds with an icon override the request: kind
    // 2 with 0 requested gives 1, while kind 0 with 2 requested stays 2.
    return (kind == 1 || kind == 2) ? 1 : requested;
}

QString VXAlert::iconNameForKind(qint64 kind)
{
    if (kind == 1) {
        return QStringLiteral("tip_succeed");
    }
    if (kind == 2) {
        return QStringLiteral("tip_fail");
    }
    return {};
}

std::shared_ptr<VXAlert> VXAlert::alertWithType(qint64 kind, const QString& title, const QString& content,
                                                const QStringList& buttonTitles, SelectedBlock block)
{
    return alertWithType(kind, 0, title, content, buttonTitles, std::move(block));
}

std::shared_ptr<VXAlert> VXAlert::alertWithType(qint64 kind, qint64 layoutType, const QString& title,
                                                const QString& content, const QStringList& buttonTitles,
                                                SelectedBlock block)
{
    // The constructor is private, which rules out std::make_shared; a shared_ptr must own the
    // object before present() can call shared_from_this().
    std::shared_ptr<VXAlert> alert(new VXAlert);
    const qint64 type = layoutTypeForKind(kind, layoutType);
    const QString iconName = iconNameForKind(kind);
    // The queued step holds the presenter until the alert view takes it over.
    platform::DispatchQueue::main().async(
        [alert, type, title, content, iconName, buttonTitles, block = std::move(block)]() mutable {
            alert->present(type, title, content, iconName, buttonTitles, std::move(block));
        });
    return alert;
}

std::shared_ptr<VXAlert> VXAlert::alertMsgWithController(QWidget* controller)
{
    std::shared_ptr<VXAlert> alert(new VXAlert);
    if (platform::DispatchQueue::main().isCurrent()) {
        alert->attach(controller);
        return alert;
    }
    // Widgets belong to the main thread: from any other thread the view work is queued there.
    QPointer<QWidget> guard(controller);
    platform::DispatchQueue::main().async([alert, guard]() {
        if (guard) {
            alert->attach(guard.data());
        }
    });
    return alert;
}

void VXAlert::present(qint64 layoutType, const QString& title, const QString& content, const QString& iconName,
                      const QStringList& buttonTitles, SelectedBlock block)
{
    // owner_ is null both when no owner was named and when the named one is destroyed; owned_
    // tells the two apart.
    if (owned_ && !owner_) {
        PLATFORM_LOG(platform::PlatformLogLevel::Info,
                     QStringLiteral("alert \"%1\" not shown: what it belongs to is gone").arg(title.left(60)));
        return;
    }
    QWidget* host = VXHostWindow::mainContentView();
    if (!host) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                     QStringLiteral("alert \"%1\" not shown: no main window").arg(title.left(60)));
        return;
    }
    const QPixmap icon = iconName.isEmpty() ? QPixmap() : VXImage::imageNamed(iconName);
    auto* controller = new VXAlertController(layoutType, title, content, icon, buttonTitles);
    // This link is weak; the keeper set next is what holds the presenter once the queued step has
    // let go of it.
    controller->setDelegate(weak_from_this());
    controller->setKeeper(shared_from_this());
    block_ = std::move(block);

    // At most one alert on screen: a new one replaces the one shown (and releases its presenter).
    for (VXAlertController* shown : host->findChildren<VXAlertController*>(Qt::FindDirectChildrenOnly)) {
        // findChildren() returns a list of its own, so views can be detached inside the loop. The
        // new controller has no parent yet and cannot be in it.
        shown->hide();
        shown->setParent(nullptr);
        shown->deleteLater();
    }
    popVC_ = controller;
    VXOverlayPin::pin(controller, host);
}

void VXAlert::attach(QWidget* controller)
{
    QWidget* host = VXHostWindow::mainContentView();
    if (!host) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn, QStringLiteral("alert controller not shown: no main window"));
        return;
    }
    popVC_ = controller;
    // setParent() hides a widget, so show() has to follow it.
    controller->setParent(host);
    controller->show();
    controller->raise();
}

std::shared_ptr<VXAlert> VXAlert::closesWith(QObject* owner)
{
    if (owner == nullptr) {
        return shared_from_this();
    }
    owned_ = true;
    owner_ = owner;
    // The connection holds the presenter weakly: an alert answered before its owner goes is gone too.
    QObject::connect(owner, &QObject::destroyed, [alert = weak_from_this()] {
        if (const auto self = alert.lock()) {
            self->ownerGone();
        }
    });
    return shared_from_this();
}

void VXAlert::ownerGone()
{
    if (answered_) {
        return;
    }
    answered_ = true;
    if (popVC_) {
        PLATFORM_LOG(platform::PlatformLogLevel::Info, QStringLiteral("alert closed: what it belongs to is gone"));
    }
    const auto self = shared_from_this();
    // The closure is dropped without being run, which frees its captures now rather than with the
    // view.
    block_ = nullptr;
    dismiss();
}

void VXAlert::dismiss()
{
    if (!popVC_) {
        return;
    }
    QWidget* view = popVC_.data();
    // Cleared ahead of the deferred deletion, so popVC() reports null at once and a second
    // dismiss() returns early.
    popVC_ = nullptr;
    view->hide();
    // Later: the press that dismisses comes from a button inside this view.
    view->deleteLater();
}

void VXAlert::alertButtonsPressed(qint64 index)
{
    if (answered_) {
        return;
    }
    // Set before the closure runs: if that destroys the owner, ownerGone() returns early instead
    // of clearing block_ while it executes.
    answered_ = true;
    // The view (and with it this presenter's keeper) goes only after this call returns.
    const auto self = shared_from_this();
    selectedIndex_ = index;
    if (block_) {
        block_(index);
    }
    dismiss();
}

void VXAlert::alertClosePressed()
{
    // block_ is not called here, and selectedIndex_ stays at -1 if no button was pressed.
    answered_ = true;
    const auto self = shared_from_this();
    dismiss();
}
