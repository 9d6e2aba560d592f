#pragma once

#include "pages/banner/VXBannerFile.h"
#include "widgets/base/VXBaseViewController.h"

#include <QStringList>

#include <optional>

class QLabel;
class VXInsertDeviceAnimation;
class VXScrollImageView;

// Settings keys (services.json) of the maker's web site used by the devices tab.
inline constexpr auto& kBannerBaseUrlSetting = VXBannerFile::kBaseUrlSetting; // host of the banner file
inline constexpr char kHomePageUrlSetting[] = "homePageURL";                  // default click target

// The page shown while no device is connected: a banner carousel across the top (0.36 of its
// width high) and, below it, the insert-a-device animation (800 × 140, playing while the page is
// shown) with the hint "InsertDevice2" 20 below it.
//
// When the page loads it requests the banner file once (bannerBaseURL + "/banner/home_banner.json")
// and, when it is usable, shows its pictures in the carousel with automatic advance and keeps
// the click target of each. A click on a banner page opens its own entry's target in the browser
// (http and https only). The advance pauses while the page is hidden.
//
// Threads: main thread only.
class VXNoDeviceController : public VXBaseViewController {
    Q_OBJECT
public:
    explicit VXNoDeviceController(QWidget* parent = nullptr);
    ~VXNoDeviceController() override;

    // The page's large bundle picture, kept in the cache folder from the start before (read, not
    // drawn, when the page is built).
    static inline constexpr char kBundlePicture[] = "homePreviewRotatePicture";

    // At a first start (nothing kept yet), starts drawing the bundle picture on a worker thread, so
    // that it may be ready when the first window is built (the application calls it first thing);
    // the page draws it itself if not.
    static void drawPicturesAhead();

    VXScrollImageView* scrollImagesView() const { return scrollImagesView_; }
    // nullopt until a banner file has been applied.
    std::optional<QStringList> imgClickedUrl() const { return imgClickedUrl_; }

    void findVXBanner();
    // What a click on carousel page `pageIndex` does.
    void bannerClicked(int pageIndex);
    QLabel* hintLabel() const { return hint_; }
    VXInsertDeviceAnimation* insertPicture() const { return insertPicture_; }

signals:
    // The banner request has finished (applied or ignored).
    void bannerRequestFinished(bool applied);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyBanner(const QByteArray& body);
    void layoutPage();

    VXScrollImageView* scrollImagesView_ = nullptr;
    QWidget* contentArea_ = nullptr;
    VXInsertDeviceAnimation* insertPicture_ = nullptr;
    QLabel* hint_ = nullptr;
    std::optional<QStringList> imgClickedUrl_;
};

// The static insert-a-device illustration (computer, cable and device with the same hint) that
// the instructions help page embeds.
class VXNoDeviceView : public QWidget {
    Q_OBJECT
public:
    explicit VXNoDeviceView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setup();
    QWidget* holder_ = nullptr;
    QLabel* cable_ = nullptr;
    QLabel* device_ = nullptr;
    QLabel* computer_ = nullptr;
    QLabel* hint_ = nullptr;
};
