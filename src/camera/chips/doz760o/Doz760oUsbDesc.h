#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The USB descriptors a DOZ760o camera presents to the host, as its serial flash keeps them: one
// block at 0x22000 (760M) or 0x20000 (the other chips) with the device descriptor, up to fifteen
// string descriptors and the configuration descriptor set, each guarded by a 16-bit check word
// (Fic_CheckSum16_Calc_BigEnding). Check words and the block header are big-endian; the USB
// descriptors keep USB's little-endian layout.
//
//   offset 0      block check word: over (block length / 2 - 1) words from offset 2
//   offset 2      layout version, 0x0100 to 0x0999
//   offset 4      block length in bytes, 15 to 32768
//   offset 64     USB device descriptor (18 bytes); its check word at 82 over the 9 words at 64
//   offset 3072   string slot i at 3072 + 64 x i (i = 1 to 15): length L, type 3, UTF-16LE text,
//                 the slot's check word at 62 over L / 2 words
//   offset 4096   configuration area: (0x10000 - total) and total as big-endian words, then per
//                 64 bytes of the configuration descriptor set a chunk and its check word
//
// The functions work on a block in memory and never write flash. Every field is read only where
// the block has it: a block too short for a field reads as having none, and a length in a block or
// an image that would reach past the memory holding it is refused.
//
// Threads: the functions on memory may be called from any thread on blocks they are given;
// Fic_UsbDescFlash_Get holds the library lock.
namespace doz760o {

inline constexpr std::uint32_t kUsbDescFlashAddress = 0x20000;
inline constexpr std::uint32_t kUsbDescFlashAddress760M = 0x22000;
inline constexpr std::uint32_t kUsbDescFirstRead = 8192;
inline constexpr std::uint32_t kUsbDescReadRounding = 4096;
inline constexpr std::uint16_t kUsbDescMinVersion = 0x0100;
inline constexpr std::uint16_t kUsbDescMaxVersion = 0x0999;
inline constexpr std::uint32_t kUsbDescMinLength = 15;
inline constexpr std::uint32_t kUsbDescMaxLength = 32768;
inline constexpr std::uint32_t kUsbDescDeviceDescriptor = 64;
inline constexpr std::uint32_t kUsbDescDeviceCheckWord = 82;
inline constexpr std::uint32_t kUsbDescVendorId = 72;
inline constexpr std::uint32_t kUsbDescProductId = 74;
inline constexpr std::uint32_t kUsbDescManufacturerIndex = 78;
inline constexpr std::uint32_t kUsbDescProductIndex = 79;
inline constexpr std::uint32_t kUsbDescSerialNumberIndex = 80;
inline constexpr std::uint32_t kUsbDescStringSlots = 3072;
inline constexpr std::uint32_t kUsbDescSlotSize = 64;
inline constexpr int kUsbDescLastSlot = 15;
inline constexpr int kUsbDescMaxStringUnits = 30;
inline constexpr std::uint32_t kUsbDescConfigurationArea = 4096;
inline constexpr std::uint32_t kUsbDescChunkData = 64;
inline constexpr std::uint32_t kUsbDescChunkSize = 66;
inline constexpr std::uint8_t kInterfaceAssociationType = 11;
inline constexpr std::uint8_t kFunctionClassVideo = 14;
inline constexpr std::uint8_t kFunctionClassAudio = 1;

// Where a chip keeps its block.
std::uint32_t usbDescFlashAddress(std::uint32_t chip);
// Whether `block` is a whole block: version and length in range, the length within the memory,
// the block check word right.
bool usbDescBlockValid(std::span<const std::uint8_t> block);

// Reads the block of the camera (8192 bytes, and the rest of a longer block rounded up to 4096);
// true with the block in `block`, whose size is the size read.
bool Fic_UsbDescFlash_Get(const char* designator, std::vector<std::uint8_t>* block);
// The block inside an "IMAGE+" image: 0 with its offset in the image, -1 when none is found. A
// candidate counts only when its length lies in range and inside both its section and the image.
int Fic_Firmware_ToFlashUsbDesc(std::span<const std::uint8_t> image, std::uint32_t* offset);
// Rewrites the block check word; 0, or -1 when the block's length is out of range or longer than
// the memory.
int Fic_UsbDescFlash_CheckSet(std::span<std::uint8_t> block);

bool Fic_UsbDescFlash_GetVid(std::span<const std::uint8_t> block, std::uint16_t* vendorId);
bool Fic_UsbDescFlash_GetPid(std::span<const std::uint8_t> block, std::uint16_t* productId);
// Store the id and rewrite the device descriptor's check word.
bool Fic_UsbDescFlash_SetVid(std::span<std::uint8_t> block, std::uint16_t vendorId);
bool Fic_UsbDescFlash_SetPid(std::span<std::uint8_t> block, std::uint16_t productId);

// The string into `out` (cleared first, always ending with a zero): at most capacity - 1 code
// units. Empty when the descriptor names no string or its slot is idle. False without a block.
bool Fic_UsbDescFlash_GetMfgStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity);
bool Fic_UsbDescFlash_GetProductStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity);
bool Fic_UsbDescFlash_GetUsbSnStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity);
// Stores (the first 30 code units of) a NUL-terminated text in the string's slot, taking the
// lowest idle slot when the descriptor names none; an empty text clears the string. The block
// check word is left to Fic_UsbDescFlash_CheckSet.
bool Fic_UsbDescFlash_SetMfgStr(std::span<std::uint8_t> block, const char16_t* text);
bool Fic_UsbDescFlash_SetProductStr(std::span<std::uint8_t> block, const char16_t* text);
bool Fic_UsbDescFlash_SetUsbSnStr(std::span<std::uint8_t> block, const char16_t* text);

// The names of the video and audio functions (the first interface association of that class).
bool Fic_UsbDescFlash_GetUsbVideoIadStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity);
bool Fic_UsbDescFlash_GetUsbAudioIadStr(std::span<const std::uint8_t> block, char16_t* out, std::uint32_t capacity);
bool Fic_UsbDescFlash_SetUsbVideoIadStr(std::span<std::uint8_t> block, const char16_t* text);
bool Fic_UsbDescFlash_SetUsbAudioIadStr(std::span<std::uint8_t> block, const char16_t* text);

// The lowest idle string slot from 1 to 15, or -1.
int Fic_UsbDescFlash_FindIdleStringId(std::span<const std::uint8_t> block);
// The plain configuration descriptor set of the block's area, 4 bytes longer than the set and
// zero-filled past it; false when the area is missing or its set is longer than the block holds.
bool FlashUsbDescToUsbConfigureDescTotal(std::span<const std::uint8_t> block, std::vector<std::uint8_t>* set);
// The flash form of a configuration descriptor set: its length ((total + 63) / 64 x 66 + 4), or -1
// when the set's own total length is shorter than 4 or longer than `set`.
int ConfigDescToFlashType(std::span<const std::uint8_t> set, std::vector<std::uint8_t>* area);
// Code units before the terminating zero.
std::uint32_t char16_strlen(const char16_t* text);

} // namespace doz760o
