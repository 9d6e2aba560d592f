#pragma once

#include "chipsdk/peq/EqPayload.h"
#include "chipsdk/records/key_action/GestureSettings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace chipsdk {

// The records callers of the flat interface pass by value, and that the device object copies into its queued
// calls. Their sizes, offsets and padding are part of that interface: the asserts below pin each of them, so a
// field added or moved fails the build instead of shifting what a caller's bytes mean.

// Noise-control settings.
struct AncSettings {
    std::int32_t filter = 0; // ANC filter number
    std::int32_t anc_mode = 0;
    double anc_gain = 0;
    double passthru_gain = 0;
};

// Sidetone on/off and level.
struct SidetoneSettings {
    std::uint8_t sidetone_onoff = 0;
    std::int32_t sidetone_level = 0;
};

// The LE Audio scan parameter (the SDK's own default is 10).
struct ScanParam {
    std::uint16_t value = 0;
};

// A remote LE Audio device: its seven address bytes as the chip reports them, and the link type the connect and
// disconnect operations use.
struct ConnParam {
    static constexpr std::size_t kAddressBytes = 7;
    std::uint8_t address[kAddressBytes] = {};
    std::uint8_t link_type = 0;
};

// A custom NV read or write. `data` is read only by a write; a `length` above 512 counts as 512.
struct NvSettings {
    static constexpr std::size_t kDataBytes = 512;
    std::uint8_t recipient = 0; // MarloCmdRecipient
    std::uint16_t nv_key = 0;
    std::uint16_t length = 0;
    std::uint8_t data[kDataBytes] = {};
};

// A custom RCP command. `data` is a complete command whose bytes 4 and 5 hold the id the answer carries; a
// `length` above 512 counts as 512.
struct CmdSettings {
    static constexpr std::size_t kDataBytes = 512;
    std::uint8_t recipient = 0; // 0/2 the local chip, 1/3 the partner or remote device, others none
    std::uint16_t length = 0;
    std::uint8_t data[kDataBytes] = {};
    std::uint8_t resp_type = 0; // RCP type byte of the expected answer
};

// A device name as the rename call carries it: at most 511 characters and always terminated.
struct DeviceNameRecord {
    static constexpr std::size_t kCapacity = 512;
    char name[kCapacity] = {};

    static DeviceNameRecord fromText(std::string_view text);
    std::string_view text() const;
};

template <typename T>
constexpr bool kFlatRecord = std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T>;

static_assert(kFlatRecord<EqPayload> && kFlatRecord<EqPayload::Band>);
static_assert(sizeof(EqPayload::Band) == 32);
static_assert(offsetof(EqPayload::Band, band_type) == 0 && offsetof(EqPayload::Band, gain_value) == 8 &&
              offsetof(EqPayload::Band, frequency) == 16 && offsetof(EqPayload::Band, q_value) == 24);
static_assert(sizeof(EqPayload) == 360);
static_assert(offsetof(EqPayload, index) == 0 && offsetof(EqPayload, band_count) == 4 &&
              offsetof(EqPayload, sample_rate) == 8 && offsetof(EqPayload, calibration) == 16 &&
              offsetof(EqPayload, left_gain) == 24 && offsetof(EqPayload, right_gain) == 32 &&
              offsetof(EqPayload, bands) == 40);

static_assert(kFlatRecord<AncSettings>);
static_assert(sizeof(AncSettings) == 24);
static_assert(offsetof(AncSettings, filter) == 0 && offsetof(AncSettings, anc_mode) == 4 &&
              offsetof(AncSettings, anc_gain) == 8 && offsetof(AncSettings, passthru_gain) == 16);

static_assert(kFlatRecord<GestureSettings>);
static_assert(sizeof(GestureSettings) == 44);
static_assert(offsetof(GestureSettings, side_select) == 0 && offsetof(GestureSettings, odd_gesture_actions) == 4 &&
              offsetof(GestureSettings, even_gesture_actions) == 24);

static_assert(kFlatRecord<SidetoneSettings>);
static_assert(sizeof(SidetoneSettings) == 8);
static_assert(offsetof(SidetoneSettings, sidetone_onoff) == 0 && offsetof(SidetoneSettings, sidetone_level) == 4);

static_assert(kFlatRecord<ScanParam>);
static_assert(sizeof(ScanParam) == 2);

static_assert(kFlatRecord<ConnParam>);
static_assert(sizeof(ConnParam) == 8);
static_assert(offsetof(ConnParam, address) == 0 && offsetof(ConnParam, link_type) == 7);

static_assert(kFlatRecord<NvSettings>);
static_assert(sizeof(NvSettings) == 518);
static_assert(offsetof(NvSettings, recipient) == 0 && offsetof(NvSettings, nv_key) == 2 &&
              offsetof(NvSettings, length) == 4 && offsetof(NvSettings, data) == 6);

static_assert(kFlatRecord<CmdSettings>);
static_assert(sizeof(CmdSettings) == 518);
static_assert(offsetof(CmdSettings, recipient) == 0 && offsetof(CmdSettings, length) == 2 &&
              offsetof(CmdSettings, data) == 4 && offsetof(CmdSettings, resp_type) == 516);

static_assert(kFlatRecord<DeviceNameRecord>);
static_assert(sizeof(DeviceNameRecord) == 512);

} // namespace chipsdk
