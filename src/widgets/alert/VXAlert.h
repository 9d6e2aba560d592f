#pragma once

#include "widgets/alert/VXAlertController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

// The modal message box: a dimmed backdrop over the main controller's view with a card, and a
// closure told which button was pressed (the index of its title, 0 = leftmost).
//
// The factories may be called from any thread and return at once; the alert appears shortly after,
// on the main thread. A new alert replaces the one shown. The presenter stays alive by ownership:
// the shown alert view holds it until the alert is answered or replaced (no thread waits for it),
// so callers may drop what the factories return. The closure runs at most once, on the main thread.
//
// Kinds: 1 success icon ("tip_succeed"), 2 failure icon ("tip_fail"), both with layout type 1;
// any other kind has no icon.
//
// An alert that belongs to something (the page of a device: a question about the device) closes
// with it, unanswered: closesWith(page). One whose owner is gone before it appears is not shown.
// The keyboard answers it as the desktop's dialogs (VXAlertController).
//
// Threads: the factories from any thread; closesWith() and the rest on the main thread.
class VXAlert : public VXAlertControllerDelegate, public std::enable_shared_from_this<VXAlert> {
public:
    using SelectedBlock = std::function<void(qint64 index)>;

    ~VXAlert() override;

    static std::shared_ptr<VXAlert> alertWithType(qint64 kind, const QString& title, const QString& content,
                                                  const QStringList& buttonTitles, SelectedBlock block);
    static std::shared_ptr<VXAlert> alertWithType(qint64 kind, qint64 layoutType, const QString& title,
                                                  const QString& content, const QStringList& buttonTitles,
                                                  SelectedBlock block);
    // Shows a caller's controller over the main controller's view (on the main thread).
    static std::shared_ptr<VXAlert> alertMsgWithController(QWidget* controller);

    // Removes the alert, unanswered, when `owner` goes; returns this alert.
    std::shared_ptr<VXAlert> closesWith(QObject* owner);
    // Removes the shown view.
    void dismiss();
    qint64 selectedIndex() const { return selectedIndex_; }
    QWidget* popVC() const { return popVC_.data(); }

    void alertButtonsPressed(qint64 index) override;
    void alertClosePressed() override;

    // The layout type a kind gives (1 for kinds 1 and 2, else `requested`) and its icon name.
    static qint64 layoutTypeForKind(qint64 kind, qint64 requested);
    static QString iconNameForKind(qint64 kind);

private:
    VXAlert() = default;
    void present(qint64 layoutType, const QString& title, const QString& content, const QString& iconName,
                 const QStringList& buttonTitles, SelectedBlock block);
    void attach(QWidget* controller);

    void ownerGone();

    SelectedBlock block_;
    bool owned_ = false;
    QPointer<QObject> owner_;
    qint64 selectedIndex_ = -1;
    bool answered_ = false;
    QPointer<QWidget> popVC_;
};
