// The video-filter preset tables of VXWSeriesDevice, one per camera model or sensor variant.
#include "devices/webcam/VXWSeriesDevice.h"

namespace {

// Returns a copy, so a caller can change the preset it gets without touching the table. For
// example, preset 2 of kGeneric has contrast 144 and saturation 152, while -1 and 4 both give its
// entry 0.
VXFilterPreset pick(const VXFilterPresetTable& table, std::int64_t preset)
{
    // Only 0 to 3 are presets; anything else gets the defaults rather than a read past the table.
    if (preset < 0 || preset >= static_cast<std::int64_t>(table.size())) return table[0];
    // The cast is valid only after the range check: a negative number would turn into a huge
    // index.
    return table[static_cast<std::size_t>(preset)];
}

// Most tables repeat the defaults as the custom filter's starting values.
constexpr VXFilterPresetTable table(VXFilterPreset defaults, VXFilterPreset first, VXFilterPreset second)
{
    // The defaults fill slots 0 and 3, so a change to them moves the custom filter's start as
    // well.
    return {defaults, first, second, defaults};
}

// The numbers are positional, in the field order of VXFilterPreset: brightness, contrast,
// sharpness, saturation, white balance, extra value, hue. The defaults here read as brightness
// 135, contrast 135, sharpness 115, saturation 115 and white balance 422. Sharpness comes before
// saturation, which is easy to swap by mistake.
constexpr VXFilterPresetTable kGeneric =
    table({135, 135, 115, 115, 422, 0, 0}, {130, 130, 91, 1, 422, 0, 0}, {135, 144, 1, 152, 422, 0, 0});
constexpr VXFilterPresetTable kW330 =
    table({133, 138, 64, 139, 417, 0, 0}, {130, 130, 91, 1, 422, 0, 0}, {135, 144, 1, 152, 422, 0, 0});
constexpr VXFilterPresetTable kW350 =
    table({130, 124, 117, 125, 417, 0, 0}, {130, 130, 91, 1, 417, 0, 0}, {135, 144, 1, 152, 417, 0, 0});
// A copy of the kW350 values: an edit there changes this model too, unless it gets a table of its
// own.
constexpr VXFilterPresetTable kW350Pro = kW350;
// The scales differ between models: brightness goes below zero here and white balance is in the
// thousands, against 417 or 422 above. Values cannot be carried over from one table to another
// unchecked.
constexpr VXFilterPresetTable kW310 =
    table({-29, 22, 3, 56, 4600, 0, 0}, {0, 32, 3, 0, 4600, 0, 0}, {-12, 12, 3, 90, 6156, 0, 0});
// Differs from kW310 in the defaults only; both named filters are the same.
constexpr VXFilterPresetTable kW310Uvc =
    table({0, 32, 3, 64, 4600, 0, 0}, {0, 32, 3, 0, 4600, 0, 0}, {-12, 12, 3, 90, 6156, 0, 0});
constexpr VXFilterPresetTable kW310SH =
    table({-10, 26, 3, 65, 4600, 0, 0}, {0, 32, 3, 0, 4600, 0, 0}, {-12, 12, 3, 90, 6156, 0, 0});
// Brightness and contrast stay at 128 throughout; the filters change only sharpness and
// saturation.
constexpr VXFilterPresetTable kW310CSH =
    table({128, 128, 2, 128, 4000, 0, 0}, {128, 128, 2, 0, 4000, 0, 0}, {128, 128, 12, 182, 4000, 0, 0});
constexpr VXFilterPresetTable kW315 =
    table({0, 32, 3, 77, 4996, 0, 0}, {64, 64, 0, 0, 4996, 0, 0}, {60, 60, 5, 120, 4996, 0, 0});
constexpr VXFilterPresetTable kW315SH = kW310SH;
// The one table whose custom filter does not start from the defaults.
constexpr VXFilterPresetTable kW325 = {
    VXFilterPreset{0, 32, 3, 64, 4600, 0, 0}, VXFilterPreset{0, 32, 3, 0, 4600, 0, 0},
    VXFilterPreset{32, 32, 3, 64, 2900, 0, 0}, VXFilterPreset{10, 32, 3, 64, 4600, 0, 0}};
// Has the defaults of kW310SH and the named filters of kW325, but its custom filter starts from
// the defaults.
constexpr VXFilterPresetTable kW325SH =
    table({-10, 26, 3, 65, 4600, 0, 0}, {0, 32, 3, 0, 4600, 0, 0}, {32, 32, 3, 64, 2900, 0, 0});
// Matches kW325 in presets 0 to 2. Only preset 3 differs, with brightness 0 instead of 10.
constexpr VXFilterPresetTable kQuasraSN =
    table({0, 32, 3, 64, 4600, 0, 0}, {0, 32, 3, 0, 4600, 0, 0}, {32, 32, 3, 64, 2900, 0, 0});
constexpr VXFilterPresetTable kY410 =
    table({0, 0, 3, 72, 4600, 0, 0}, {0, 0, 3, 0, 4600, 0, 0}, {0, 0, 3, 100, 5000, 0, 0});
// Shares the defaults and the first filter with kY410; the second filter is its own.
constexpr VXFilterPresetTable kW3202K =
    table({0, 0, 3, 72, 4600, 0, 0}, {0, 0, 3, 0, 4600, 0, 0}, {0, 40, 3, 128, 4600, 0, 0});
// This table and the next two have the same defaults and differ in their named filters.
constexpr VXFilterPresetTable kW172 =
    table({0, 0, 3, 72, 5000, 0, 0}, {128, 40, 32, 0, 5000, 0, 0}, {128, 138, 128, 255, 5000, 0, 0});
constexpr VXFilterPresetTable kY410FIC7606 =
    table({0, 0, 3, 72, 5000, 0, 0}, {0, 40, 32, 0, 5000, 0, 0}, {128, 32, 64, 255, 5000, 0, 0});
constexpr VXFilterPresetTable kW3202KFIC7606 =
    table({0, 0, 3, 72, 5000, 0, 0}, {128, 128, 64, 0, 5000, 0, 0}, {128, 128, 64, 255, 5000, 0, 0});
constexpr VXFilterPresetTable kW3202KRK =
    table({0, 0, 3, 72, 4600, 0, 0}, {55, 55, 40, 0, 4600, 0, 0}, {57, 43, 46, 100, 4600, 0, 0});
// The first filter keeps saturation at 78, where every other table drops it to 0 or 1.
constexpr VXFilterPresetTable kY410TOF =
    table({1, 1, 3, 72, 417, 0, 0}, {118, 118, 120, 78, 417, 0, 0}, {129, 138, 160, 178, 417, 0, 0});
// The three entries differ in saturation alone: 64, 0 and 255.
constexpr VXFilterPresetTable kW110 =
    table({0, 32, 128, 64, 5000, 157, 0}, {0, 32, 128, 0, 5000, 157, 0}, {0, 32, 128, 255, 5000, 157, 0});
// Hue has to be given here, since its default is 128 and not 0. As in kW110, the filters change
// only saturation.
constexpr VXFilterPresetTable kW110_2K = table({128, 128, 128, 128, 5000, 312, 128}, {128, 128, 128, 0, 5000, 312, 128},
                                               {128, 128, 128, 255, 5000, 312, 128});
constexpr VXFilterPresetTable kW110_4K = kW110_2K;

} // namespace

// Nothing here checks which camera is attached: the caller has to choose the accessor that fits
// its model, because the wrong one returns plausible numbers on another scale.
VXFilterPreset VXWSeriesDevice::getFilterData(std::int64_t preset)
{
    return pick(kGeneric, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW330Data(std::int64_t preset)
{
    return pick(kW330, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW350Data(std::int64_t preset)
{
    return pick(kW350, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW350ProData(std::int64_t preset)
{
    return pick(kW350Pro, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW310Data(std::int64_t preset)
{
    return pick(kW310, preset);
}
// Kept apart from getFilterW310Data() because preset 0, and with it preset 3, differs: brightness
// 0 here against -29 there.
VXFilterPreset VXWSeriesDevice::getFilterW310_UVCData(std::int64_t preset)
{
    return pick(kW310Uvc, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW310SHData(std::int64_t preset)
{
    return pick(kW310SH, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW310CSHData(std::int64_t preset)
{
    return pick(kW310CSH, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW315Data(std::int64_t preset)
{
    return pick(kW315, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW315SHData(std::int64_t preset)
{
    return pick(kW315SH, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW325Data(std::int64_t preset)
{
    return pick(kW325, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW325SHData(std::int64_t preset)
{
    return pick(kW325SH, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterQuasraSNData(std::int64_t preset)
{
    return pick(kQuasraSN, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterY410Data(std::int64_t preset)
{
    return pick(kY410, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW3202KData(std::int64_t preset)
{
    return pick(kW3202K, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW172Data(std::int64_t preset)
{
    return pick(kW172, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterY410FIC7606Data(std::int64_t preset)
{
    return pick(kY410FIC7606, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW3202KFIC7606Data(std::int64_t preset)
{
    return pick(kW3202KFIC7606, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW3202KRKData(std::int64_t preset)
{
    return pick(kW3202KRK, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterY410TOFData(std::int64_t preset)
{
    return pick(kY410TOF, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW110Data(std::int64_t preset)
{
    return pick(kW110, preset);
}
VXFilterPreset VXWSeriesDevice::getFilterW110_2KData(std::int64_t preset)
{
    return pick(kW110_2K, preset);
}
// Gives the same values as getFilterW110_2KData() for any preset number, as its table is a copy.
VXFilterPreset VXWSeriesDevice::getFilterW110_4KData(std::int64_t preset)
{
    return pick(kW110_4K, preset);
}
