#pragma once

#include "support/VXSectionGrid.h"

#include <QStringList>
#include <QWidget>

#include <array>

class ImageLoader;

// A compatibility list built into the program, without any server: the maker's cameras,
// speakerphones, headsets and accessories in four sections, each under an icon and a localised
// title, each device a cell with the grey placeholder picture and its model name (not localised).
// It shares its cells and grid with the catalogue; selecting a device does nothing.
//
// Threads: main thread only.
class VXMirraDeviceSuitView : public QWidget, public VXSectionGridDataSource {
    Q_OBJECT
public:
    struct Section {
        const char* icon;
        const char* titleKey;
        QStringList models;
    };
    static constexpr int kHeaderFieldLeft = 22;
    static constexpr int kHeaderFieldTop = 20;
    static constexpr int kHeaderFieldWidth = 400;
    static constexpr int kHeaderFieldHeight = 20;
    static constexpr int kIconWidth = 24;
    static constexpr int kIconHeight = 18;

    // The four sections in display order.
    static const std::array<Section, 4>& sections();

    explicit VXMirraDeviceSuitView(ImageLoader* images = nullptr, QWidget* parent = nullptr);

    void setup();
    const std::array<QStringList, 4>& dataArr() const { return dataArr_; }
    VXSectionGrid* collectionView() const { return collectionView_; }

    int numberOfSections() const override;
    int numberOfItemsInSection(int section) const override;
    void configureItem(QWidget* item, int section, int index) override;
    void configureHeader(QWidget* header, int section) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageLoader* images_;
    std::array<QStringList, 4> dataArr_;
    VXSectionGrid* collectionView_ = nullptr;
};
