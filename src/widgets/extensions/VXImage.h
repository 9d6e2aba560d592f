#pragma once

#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <functional>

// Named images of the application's resources (":/images/<name>.svg" or ".png"), drawn at a
// requested size. Each call returns its own pixmap; nothing shared is resized.
//
// Threads: main thread (pixmaps are GUI objects); drawAhead() draws on a worker thread.
class VXImage {
public:
    // The image at its own size; a null pixmap when no image has the name.
    static QPixmap imageNamed(const QString& name);
    // Starts drawing the image at `size` (its own size when empty) on a worker thread, so that the
    // next imageNamed() of that name and size takes it from there when it is done; one that is not
    // done yet is drawn by the caller instead (the window's thread waits for no other). For a large
    // picture of the first window, drawn while the start-up does other work.
    static void drawAhead(const QString& name, QSizeF size = {});
    // Runs `hook` on the worker before each drawing ahead (empty: nothing), so that a test can hold
    // a worker as a loaded machine does.
    static void setDrawAheadHookForTesting(std::function<void()> hook);
    // The image at its own size as an earlier start drew it: its pixels are kept in the cache
    // folder, named by the image's contents and the screen's pixel ratio, and read back without
    // drawing (a fraction of a large picture's drawing time, and no other thread involved). The
    // first time it is drawn here and kept; a kept file that does not match what it should hold is
    // drawn again.
    static QPixmap keptImageNamed(const QString& name);
    // Whether keptImageNamed() would read the image rather than draw it.
    static bool isKept(const QString& name);
    // The image's own size; an empty size when no image has the name.
    static QSizeF imageSize(const QString& name);
    // Exactly `size`.
    static QPixmap imageNamed(const QString& name, QSizeF size);
    // The largest size with the image's aspect ratio that fits `box` (smaller images grow).
    static QPixmap imageNamedAutoSize(const QString& name, QSizeF box);
    static QPixmap imageNamedHeight(const QString& name, qreal height);
    static QPixmap imageNamedWidth(const QString& name, qreal width);

    // The size maths behind the three fitting calls.
    static QSizeF autoSize(QSizeF imageSize, QSizeF box);
    static QSizeF sizeForHeight(QSizeF imageSize, qreal height);
    static QSizeF sizeForWidth(QSizeF imageSize, qreal width);

    // The logical size of a pixmap (its pixel size divided by its device pixel ratio).
    static QSizeF logicalSize(const QPixmap& pixmap);
    // The resource path of a named image, or an empty string when none exists.
    static QString pathForName(const QString& name);
};
