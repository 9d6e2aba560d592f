/*
 * Checks dominantShare() on small painted images whose shares follow from their column counts,
 * including colours just below and just across a 5-bit step.
 */
#include "ShowcasePhotographs.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using showcase::ShowcasePhotographs;

QImage filled(QColor colour, int width = 200, int height = 100)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ShowcasePhotographs, TheDominantShareCountsColoursAtFiveBitsAChannel)
{
    struct Case {
        const char* what;
        QImage image;
        double share;
    };
    QImage halves = filled(Qt::black);
    // The temporary painter ends with the statement, so the image is finished before it is copied
    // into the table.
    QPainter(&halves).fillRect(0, 0, 100, 100, Qt::white);
    QImage quarter = filled(QColor(10, 20, 30));
    QPainter(&quarter).fillRect(0, 0, 50, 100, QColor(200, 100, 50));
    // Neighbours within one step of 8 count as one colour, neighbours across it apart.
    QImage noise = filled(QColor(64, 64, 64));
    QImage steps = filled(QColor(64, 64, 64));
    for (int x = 0; x < 200; x += 2) {
        for (int y = 0; y < 100; ++y) {
            // 71, 65 and 70 shifted right by 3 all give 8, as 64 does; 72 gives 9, so every second
            // column of `steps` counts apart.
            noise.setPixel(x, y, qRgb(71, 65, 70));
            steps.setPixel(x, y, qRgb(72, 64, 64));
        }
    }
    QImage redOnly = filled(QColor(0, 0, 0));
    // 40 of 200 columns differ, which leaves 0.8; if the red bits were lost the share would be
    // 1.0.
    QPainter(&redOnly).fillRect(0, 0, 40, 100, QColor(8, 0, 0)); // a step in one channel alone
    const Case cases[] = {
        {"one colour", filled(Qt::darkBlue), 1.0},
        {"two halves", halves, 0.5},
        {"a quarter and the rest", quarter, 0.75},
        {"noise below a step", noise, 1.0},
        {"a step apart", steps, 0.5},
        {"a step in the red channel", redOnly, 0.8},
        {"an empty image", QImage(), 1.0},
    };
    // A failed case prints its name and the remaining ones still run.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ShowcasePhotographs::dominantShare(c.image), c.share) << c.what;
    }
}

} // namespace
