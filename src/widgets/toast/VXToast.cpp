#include "widgets/toast/VXToast.h"

#include "platform/core/Clock.h"
#include "platform/core/ClockTimer.h"
#include "platform/core/PlatformLog.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXYUpGeometry.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <cmath>

namespace {
constexpr std::int64_t kFrameIntervalMs = 16;
constexpr int kWindowMargin = 20; // the least room between the sheet and its window's sides
} // namespace

QRectF VXToast::sheetFrame(QSizeF parentSize, QSizeF sheetSize)
{
    // Centred across, its top edge 20 below the parent's top edge (y-up: y = H − h − 20).
    const QRectF yUp((parentSize.width() - sheetSize.width()) / 2, parentSize.height() - sheetSize.height() - 20,
                     sheetSize.width(), sheetSize.height());
    return VXYUpGeometry::rectToQt(yUp, parentSize.height());
}

qreal VXToast::opacityAt(std::int64_t elapsedMs)
{
    if (elapsedMs <= 0) {
        return 0;
    }
    if (elapsedMs < kFadeInMs) {
        return static_cast<qreal>(elapsedMs) / kFadeInMs;
    }
    if (elapsedMs < kShownUntilMs) {
        return 1.0;
    }
    if (elapsedMs < kLifetimeMs) {
        return 1.0 - static_cast<qreal>(elapsedMs - kShownUntilMs) / kFadeOutMs;
    }
    return 0;
}

VXSheetLabel* VXToast::sheetWithTitle(const QString& text)
{
    QWidget* parent = VXHostWindow::keyWindowContentView();
    if (!parent) {
        PLATFORM_LOG(platform::PlatformLogLevel::Info, QStringLiteral("toast not shown: no active window"));
        return nullptr;
    }
    // A new message replaces the one still fading: two sheets at one place would draw one text
    // over the other. The earlier one is only hidden; it goes at the end of its own life.
    for (VXSheetLabel* earlier : parent->findChildren<VXSheetLabel*>(Qt::FindDirectChildrenOnly)) {
        earlier->hide();
    }
    auto* sheet = new VXSheetLabel(text, parent);
    // Whole inside its window, however narrow: the text wraps rather than the sheet being cut.
    if (sheet->width() > parent->width() - 2 * kWindowMargin) {
        sheet->config(text, parent->width() - 2 * kWindowMargin);
    }
    const QRectF frame = sheetFrame(QSizeF(parent->size()), QSizeF(sheet->size()));
    sheet->move(static_cast<int>(std::lround(frame.x())), static_cast<int>(std::lround(frame.y())));
    auto* effect = new QGraphicsOpacityEffect(sheet);
    effect->setOpacity(0);
    sheet->setGraphicsEffect(effect);
    sheet->show();
    sheet->raise();

    // The sheet owns its timer, so a sheet destroyed with its window stops the fade too.
    const std::int64_t startMs = platform::Clock::instance().nowMs();
    auto* timer = new platform::ClockTimer(sheet);
    QPointer<VXSheetLabel> guard(sheet);
    QObject::connect(timer, &platform::ClockTimer::timeout, sheet, [guard, effect, startMs]() {
        if (!guard) {
            return;
        }
        // A view the page raises while the toast shows (a column, a preview) must not cover it.
        if (QWidget* parent = guard->parentWidget(); parent != nullptr && parent->children().last() != guard.data()) {
            guard->raise();
        }
        const std::int64_t elapsed = platform::Clock::instance().nowMs() - startMs;
        // The removal below deletes the sheet with this timer; here the fade only follows the clock.
        effect->setOpacity(opacityAt(elapsed));
    });
    timer->start(kFrameIntervalMs);
    platform::ClockTimer::singleShot(kLifetimeMs, sheet, [guard]() {
        // Not called from inside the sheet's own timer, so deleting here is safe.
        delete guard.data();
    });
    return sheet;
}
