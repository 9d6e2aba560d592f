#pragma once

#include "devices/conference/ConferenceQlxFlasher.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <cstdint>
#include <memory>
#include <vector>

// The upgrade window of the W320 2K (type 14), the W340Pro 4K (25), the Y480 (33) and the QLX
// camera (34). Every image of the type's list is written, whatever version the camera has:
//
//   14  kernel          25  kernel, vendor
//   33  kernel, vendor, DTB          34  kernel, vendor, MCU
//
// The images are fetched one after the other, each moving the bar by the images handed on
// before it (n): min(99, max(n - 1, 0) x 10 + v / 10) for its own share v, so the downloads fill
// 0 to 30. The run (firmware::qlxFlasher) goes on from 30; while the camera restarts the bar
// climbs a tenth of a point a second from 90.
//
// Development mode takes the model's URLs as local files, in this order: a type-25 camera with
// its kernel and vendor files; kernel, vendor and MCU files (DTB on type 33); a type-14 camera
// with its kernel file. Anything else fails after 1 s.
class VXQLXUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

    // The images of a type, in the order they are fetched and written (empty for another type).
    enum class Image { Kernel, Vendor, Dtb, Mcu };
    static std::vector<Image> imagesOf(std::uint64_t deviceType);

private:
    void flash(std::uint64_t deviceType, const firmware::QlxImages& images);
};
