#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>

class VXSheetLabel;

// A short message near the top of the active window: it appears within a quarter of a second,
// stays fully shown until 2 s, fades out over the next 1 s and removes itself, on the platform
// clock. (A sheet that took its first 2 s to fade in was half transparent for most of its life:
// white text over a light page behind it could not be read.) Toasts are not queued: a new one hides the
// one still showing (drawn at the same place they would be unreadable); each is removed on its own
// schedule. The toast never takes focus or clicks.
//
// Threads: call on the main thread.
class VXToast {
public:
    static constexpr std::int64_t kFadeInMs = 250;
    static constexpr std::int64_t kShownUntilMs = 2000;
    static constexpr std::int64_t kFadeOutMs = 1000;
    static constexpr std::int64_t kLifetimeMs = kShownUntilMs + kFadeOutMs;

    // Shows `text` in the content view of the active window; returns the sheet, or nullptr (with
    // a log line) when there is no active window to show it in.
    static VXSheetLabel* sheetWithTitle(const QString& text);

    // The sheet's frame in its parent (Qt coordinates): centred across, 20 below the top edge.
    static QRectF sheetFrame(QSizeF parentSize, QSizeF sheetSize);
    // The sheet's opacity `elapsedMs` after it was shown.
    static qreal opacityAt(std::int64_t elapsedMs);
};
