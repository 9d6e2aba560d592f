#pragma once

#include "cloud/image/ImageLoader.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class VXImageView;
class VXSectionGrid;
class VXTesselTextField;

// One product cell of the catalogue and of the compatible-device list (112 × 96): the picture
// (72 × 50, at the top, centred across) and the name under it, in plain text.
//
// setDevice() starts a new product: it drops the picture address, cancels a picture load still
// running for the cell and shows the grey placeholder with the name. setImageURL() then loads the
// picture through the image loader (memory, disk, network) with the placeholder shown until it
// arrives; an empty or unusable address (not http or https), or a load that fails, keeps the
// placeholder. A cell reused for another product therefore never shows the former one's picture.
//
// Threads: main thread only.
class VXDeviceSuitItem : public QWidget {
    Q_OBJECT
public:
    static inline constexpr char kIdentifier[] = "VXDeviceSuitItem";
    static constexpr int kWidth = 112;
    static constexpr int kHeight = 96;
    static constexpr int kImageWidth = 72;
    static constexpr int kImageHeight = 50;
    static constexpr unsigned kPlaceholderColor = 0xEDF0F3;
    static constexpr unsigned kTitleColor = 0x414548;

    // `images` null: the shared loader.
    explicit VXDeviceSuitItem(ImageLoader* images = nullptr, QWidget* parent = nullptr);
    ~VXDeviceSuitItem() override;

    static constexpr int kLineSpacing = 48;
    static constexpr int kInteritemSpacing = 8;
    static constexpr int kHeaderHeight = 56;

    // The white grid of these cells that the catalogue and the compatible-device list share:
    // cells 112 × 96, rows 48 apart, at least 8 between cells, headers 56 high (plain views).
    static VXSectionGrid* makeGrid(ImageLoader* images, QWidget* parent);

    // The grey picture shown while there is no other, made once.
    static const QPixmap& placeholderImage();

    QString device() const { return device_; }
    void setDevice(const QString& name);
    QString imageURL() const { return imageURL_; }
    void setImageURL(const QString& address);

    VXImageView* imgV() const { return imgV_; }
    VXTesselTextField* titleL() const { return titleL_; }
    // Whether a picture is being loaded for the cell now.
    bool isLoadingImage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cancelImageLoad();
    void layoutParts();

    ImageLoader* images_;
    QString device_;
    QString imageURL_;
    VXImageView* imgV_ = nullptr;
    VXTesselTextField* titleL_ = nullptr;
    ImageLoader::Ticket ticket_ = ImageLoader::kNoTicket;
};
