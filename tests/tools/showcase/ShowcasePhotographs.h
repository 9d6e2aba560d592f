#pragma once

#include "ShowcaseCatalogue.h"

#include <QImage>
#include <QStringList>

#include <functional>

class QWidget;
class VXDeviceDetailView;
class VXUSBDevice;

namespace showcase {

// The rule every photograph of a page must pass, and what it says when one does not:
// - the page is not (nearly) of one colour: no colour covers 98 % of it or more;
// - a camera that streams shows its picture: the page holds a visible preview, the preview is not
//   (nearly) of one colour (no colour covers 90 % of it) and its picture moves (two looks at it
//   some frames apart differ).
// A camera in its boot ROM streams nothing, as on real hardware, and one page shows only its
// camera's firmware strip; those are held to the first rule only.
//
// A product's page, when it is photographed, is also held to what the showcase knows of it (the
// type it arrived as, the page class the registry names), and a run that photographed pages reads
// its log for the warnings its pages wrote (pageWarnings()). The showcase's photograph pass and the
// layout check's runs do all of it on every page they photograph.
//
// Threads: main thread.
class ShowcasePhotographs {
public:
    static constexpr double kPageColourLimit = 0.98;
    static constexpr double kPreviewColourLimit = 0.90;

    // The share of the image's pixels that have its most common colour (colours compared at
    // 5 bits a channel, so that a gradient's neighbours count apart but noise does not).
    static double dominantShare(const QImage& image);

    // Whether a product whose camera streams shows its picture yet (a visible preview with a
    // frame); true for every other product.
    static bool pictureShown(const Product& product, QWidget& pageWidget);

    // The faults of the photograph `page` of `product`'s page (empty: it passes). `wait` lets the
    // world run on for the second look at the preview.
    static QStringList faults(const Product& product, const QImage& page, QWidget& pageWidget,
                              const std::function<void()>& wait);

    // The faults of the page of `product` (empty: none), photographed as `picture`: the device's
    // `record` arrived as the type the product presents, the page is of the class the registry
    // names for it, and the picture passes the photograph rule (faults()).
    static QStringList pageFaults(const Product& product, const VXUSBDevice* record, VXDeviceDetailView& page,
                                  const QImage& picture, const std::function<void()>& wait);
    // Saves the photograph of `product`'s page in `folder` ("<product>-<language>.png"); the fault
    // when it could not.
    static QString save(const Product& product, const QImage& picture, const QString& folder, const QString& language);
    // The warning and error lines the pages (the files under `pagesSourceFolder`) wrote to the logs
    // under `home`, but for those a user would also find with the same real devices; a line
    // saying so when there was no log to read.
    static QStringList pageWarnings(const QString& home, const QString& pagesSourceFolder);
};

} // namespace showcase
