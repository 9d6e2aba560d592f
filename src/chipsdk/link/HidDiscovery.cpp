#include "chipsdk/link/HidDiscovery.h"

#include <stdexcept>

namespace chipsdk {

bool hid_get_device_list(unsigned short vendorId, unsigned short productId, std::vector<HidDeviceInfo>& list)
{
    return hid_get_device_list(*HidBackend::defaultBackend(), vendorId, productId, list);
}

bool hid_get_device_list(HidBackend& backend, unsigned short vendorId, unsigned short productId,
                         std::vector<HidDeviceInfo>& list)
{
    list.clear();
    for (HidDeviceInfo& info : backend.enumerate(vendorId, productId)) {
        if (info.vendorId == vendorId && info.productId == productId) list.push_back(std::move(info));
    }
    return list.empty();
}

std::wstring ToWString(const std::string& text)
{
    std::wstring result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = lead & 0x07;
        } else {
            throw std::range_error("invalid UTF-8 lead byte");
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) throw std::range_error("truncated UTF-8 sequence");
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) throw std::range_error("invalid UTF-8 continuation byte");
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            throw std::range_error("invalid UTF-8 code point");
        result.push_back(static_cast<wchar_t>(codePoint));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return result;
}

std::string ToString(const std::wstring& text)
{
    std::string result;
    result.reserve(text.size());
    for (wchar_t character : text) {
        const auto codePoint = static_cast<uint32_t>(character);
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            throw std::range_error("wide character outside the Unicode range");
        if (codePoint < 0x80) {
            result.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            result.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
            result.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }
    return result;
}

} // namespace chipsdk
