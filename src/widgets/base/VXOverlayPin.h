#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps a child widget covering the whole of its parent, through every resize of the parent, the
// way an overlay pinned to its host's four edges stays.
class VXOverlayPin : public QObject {
    Q_OBJECT
public:
    // Parents `overlay` to `host` (on top of its other children) and pins it there.
    static void pin(QWidget* overlay, QWidget* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VXOverlayPin(QWidget* overlay, QWidget* host);
    QPointer<QWidget> overlay_;
};
