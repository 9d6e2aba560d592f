#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Media subtypes of capture formats as four-character codes (first character in the most
// significant byte), the way the capture manager ranks and logs them.
namespace capturesubtype {
inline constexpr std::uint32_t kJpeg = 0x6A706567; // 'jpeg': motion JPEG
inline constexpr std::uint32_t k420v = 0x34323076; // '420v': bi-planar 4:2:0, video range (NV12)
inline constexpr std::uint32_t kYuvs = 0x79757673; // 'yuvs': packed 4:2:2, Y first (YUYV)
inline constexpr std::uint32_t k2vuy = 0x32767579; // '2vuy': packed 4:2:2, U first (UYVY)
} // namespace capturesubtype

// One range of frame rates a format offers, in frames per second.
struct CaptureFrameRateRange {
    double minFrameRate = 0;
    double maxFrameRate = 0;

    friend bool operator==(const CaptureFrameRateRange&, const CaptureFrameRateRange&) = default;
};

// One video format of a camera: its size in pixels, its media subtype and its frame-rate ranges.
struct CaptureFormat {
    int width = 0;
    int height = 0;
    std::uint32_t mediaSubtype = 0;
    std::vector<CaptureFrameRateRange> frameRateRanges;

    friend bool operator==(const CaptureFormat&, const CaptureFormat&) = default;
};

// A span of time as a rational number of seconds: value / timescale. A timescale of 0 marks a
// time that was never set.
struct CaptureTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? static_cast<double>(value) / timescale : 0.0; }

    friend bool operator==(const CaptureTime&, const CaptureTime&) = default;
};

// The picture size a session asks of its camera before any format is chosen explicitly.
enum class CapturePreset {
    High,            // the camera's largest picture
    Low,             // the camera's smallest picture
    Preset1280x720,  // 1280 × 720
    Preset1920x1080, // 1920 × 1080
};

// The preset's name in log lines ("1920x1080", "high"…).
QString capturePresetName(CapturePreset preset);

// An error the platform itself reported (opening the camera, locking it), passed on unchanged.
struct CaptureSystemError {
    QString domain;
    int code = 0;
    QString description;

    friend bool operator==(const CaptureSystemError&, const CaptureSystemError&) = default;
};

// The four subtype characters, most significant byte first ("jpeg", "420v").
QString captureSubtypeText(std::uint32_t mediaSubtype);

} // namespace platform
