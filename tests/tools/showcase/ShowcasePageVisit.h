#pragma once

#include <QImage>
#include <QStringList>

#include <cstdint>

class AppDelegate;
class VXDeviceDetailController;
class VXDeviceDetailView;

namespace showcase {

class ShowcaseWorld;
struct SimulatedProduct;

// A visit to a product's page in a world of virtual time, as a person makes it and as the showcase's
// photographs and the layout check look at it: the product is plugged in; the visit waits until its
// page shows it and has sent what it reads on opening, lets the late replies come in (300 ms of the
// world's clock) and, on a camera's page, waits for the picture, then for the camera's control reads
// (1500 ms). leave() unplugs it and waits until the page has let it go.
//
// The cameras' pictures move with the visit: it hands the running previews a frame every 100 ms of
// the world's clock while it waits for the picture, and a few more before the photograph rule's
// second look (the wait ShowcasePhotographs::faults() is given), beside the world's own frames on
// real time.
//
// Threads: main thread.
class ShowcasePageVisit {
public:
    ShowcasePageVisit(ShowcaseWorld& world, AppDelegate& delegate, SimulatedProduct& product);

    // The page showing the product; nullptr when it did not open.
    VXDeviceDetailView* page() const { return page_; }
    // "<name> (type <type>)", as faults name the product.
    const QString& who() const { return who_; }

    // The showcase's photograph of the page (the window as it paints itself), held to what the
    // showcase knows of it (ShowcasePhotographs::pageFaults()) and saved in `folder` unless empty;
    // the faults found.
    QStringList photograph(const QString& folder, const QString& language);

    // Unplugs the product; false when its page stayed.
    bool leave();

    // Lets `ms` of the world's time pass.
    static void pass(ShowcaseWorld& world, std::int64_t ms);
    // The home view's host of the product pages; nullptr before the home view is built.
    static VXDeviceDetailController* pageHost(AppDelegate& delegate);

private:
    // Hands every running preview its next frame, `frames` times, 100 ms of the world's clock apart.
    void deliverFrames(int frames);

    ShowcaseWorld& world_;
    AppDelegate& delegate_;
    SimulatedProduct& product_;
    QString who_;
    VXDeviceDetailView* page_ = nullptr;
};

} // namespace showcase
