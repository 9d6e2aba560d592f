#pragma once

#include <cstdint>
#include <string_view>

// Which product a DOZ760o camera in USB boot mode is. A camera in its boot ROM shows only the
// chip's boot identity; the product is named in its customer memory (flash 0x55000), whose text
// carries the maker's vendor id "328f" and a product code.
//
// Threads: any thread but the main one: it talks to the camera and waits for the library lock,
// which an upgrade run holds for its whole length.
namespace doz760o {

inline constexpr std::uint32_t kCustomerMemoryAddress = 0x55000;

// The device type of the one listed camera (the listing holds at most two; with more than one
// camera nothing is typed); 0 when it cannot be told.
std::uint64_t doz760oBootDeviceType(std::uint16_t vendorId, std::uint16_t productId);
// The type a customer-memory text names (its first four characters, the vendor id, are dropped
// and the product table's boot-mode ids are looked for in the rest); 0 for a text without "328f",
// without a known code, or with the codes of two products.
std::uint64_t bootTypeOfCustomerText(std::string_view text);

} // namespace doz760o
