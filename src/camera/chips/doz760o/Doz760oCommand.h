#pragma once

#include "camera/chips/doz760o/Doz760oTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The command layer of the DOZ760o library: every exchange with a camera's firmware-command
// extension unit, each one call of the UVC utility front end (uvcutil::extensionCommand) with the
// data channel pointed at the caller's buffer for that call.
//
// A camera is named by its designator: the decimal index of the camera in the utility's device
// list as the last FicFoundDevice listed it ("0"), or its identity (designatorOf(): "@" and its
// location, vendor and product id, "@01100000:328f:00a5"). An index names whoever holds that place
// in the list, which the utility rebuilds after every failed request and every listing (another
// camera's arrival being typed, another window's run): it serves only within one hold of the
// library lock. An identity names that one camera, wherever the list holds it by now, and no other:
// a request to it when it is not listed fails and nothing is sent.
//
// Functions return true on success (or the value stated) and print what failed; nothing is
// retried here.
//
// Threads: any thread; every function holds the library lock (Doz760oLibraryLock) for its length.
namespace doz760o {

// --- the command transport --------------------------------------------------------------------------

// Watches the requests the library makes on the thread that installs it, for as long as it lives:
// each request that comes back from the camera, answered or refused, is told to `cameBack`, so that
// the library's caller can tell a camera that works slowly from a request that never comes back;
// once `givenUp` holds, the library sends nothing more on this thread (every further request fails
// at once), so that a run its caller no longer waits for ends at its next request.
//
// Threads: installed and destroyed on one thread; it sees that thread's requests only. `cameBack`
// runs there after each request and `givenUp` before each one, both with the library lock held:
// neither may call the library.
class RequestWatch {
public:
    RequestWatch(std::function<void()> cameBack, std::function<bool()> givenUp);
    ~RequestWatch();
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    // Asked by the transport before a request: false once the watch of this thread has given up.
    static bool mayAsk();
    // Told by the transport after a request came back.
    static void requestCameBack();

private:
    std::function<void()> cameBack_;
    std::function<bool()> givenUp_;
    RequestWatch* previous_ = nullptr;
};

// Sets a control: `command` is "name=value" (the value is only parsed by the utility), the camera
// receives the `length` bytes of `data`. A length below 1, no data or no designator sends nothing.
bool FicExtenCmdSet(const char* designator, const char* command, std::int32_t length, const std::uint8_t* data);
// Gets `length` bytes of the control into `data`.
bool FicExtenCmdGet(const char* designator, const char* name, std::int32_t length, std::uint8_t* data);
// The control's length (GET_LEN, two bytes little-endian); `length` is written only on success.
bool FicExtenCmdGetLen(const char* designator, const char* name, std::uint16_t* length);

// --- opening and versions ---------------------------------------------------------------------------

bool Fic_XuFunStart(const char* designator);
// Already open (0x99), or the probe 0x87 answered by 0x78 and the confirmation 0xC3.
bool Fic_XuDeviceCheck(const char* designator);
// Start, check exchange and a read of version word 0.
bool Fic_XuInit(const char* designator);
// Version word 0: the camera's mode.
bool Fic_XuVerGet(const char* designator, std::uint16_t* word);
// Version word `which` (0 or 1), as a set of its two little-endian bytes under `command` and a get.
bool readVersionWord(const char* designator, const char* command, std::uint16_t which, std::uint16_t* word);

// --- chip parameters and identification -------------------------------------------------------------

bool Fic_ChipParams_GetU16(const char* designator, std::uint8_t index, std::uint16_t* value);
bool Fic_ChipParams_GetU32(const char* designator, std::uint8_t index, std::uint32_t* value);
// The chip identifier (0x176, 0x760, 0x761 or 0x763 for the known chips); `chip` is set to 0 first.
bool CheckChipId(const char* designator, std::uint32_t* chip);
bool Fic_ChipId_Check(std::uint32_t chip);

// --- flash transfers --------------------------------------------------------------------------------

// The data packet unit in bytes (length of "dat_data"); 0 on failure.
std::uint16_t Fic_Xu_Fw_GetPacketUnit(const char* designator);
bool Fic_Xu_Fw_StartTransmitFw(const char* designator);
bool Fic_Xu_Fw_SetFlashInfo1(const char* designator, std::uint8_t kind, std::uint32_t address, std::uint32_t length);
// The record's check byte: the sum of the bytes, complemented.
std::uint8_t Fic_Xu_Fw_CrcCalc(const std::uint8_t* bytes, std::uint32_t count);
// The 10-byte flash-transfer record: kind, address and length big-endian, check byte.
std::vector<std::uint8_t> flashTransferRecord(std::uint8_t kind, std::uint32_t address, std::uint32_t length);
// Reads `length` bytes of flash from `address`; the camera is asked for whole packets.
bool FIC_FlashCtrl_Read(const char* designator, std::uint8_t* destination, std::uint32_t address, std::uint32_t length);

// --- customer memory and versions -------------------------------------------------------------------

// Reads the 4096-byte block and checks both check words and the data length; the block keeps what
// was read whatever the outcome.
bool Doz760o_CustomerMemory_Get(const char* designator, _Customer_Memory_t* block, std::uint32_t address);
// The checks of a block as read (from flash at `address`, named in the log line of a refusal).
bool checkCustomerMemory(const _Customer_Memory_t& block, std::uint32_t address);
// The running firmware's version (chip parameter 7); 0 for a camera without a firmware running.
bool DOZ760o_Device_Version_Get(const char* designator, std::uint32_t* version);
// The library's own version.
std::uint32_t DOZ760o_UpgradeDll_Version_Get();

// --- the device list --------------------------------------------------------------------------------

// Lists the cameras anew: their names in the utility's order (a name's position is its
// designator). False, with an empty list, when no camera is found.
bool FicFoundDevice(std::vector<std::string>* list, std::uint32_t* count);
void FicFreeDevice(std::vector<std::string>* list, std::uint32_t* count);

// Who a designator names now: location and USB identity (a camera that left the bus and one that
// took its index differ here).
struct DeviceIdentity {
    std::uint32_t locationId = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool operator==(const DeviceIdentity&) const = default;
};
// Lists the cameras anew and answers the identity of the one the designator names (at its index;
// the named camera itself when it is listed).
std::optional<DeviceIdentity> identityOf(const char* designator);
// The designator naming `identity`'s camera by its identity.
std::string designatorOf(const DeviceIdentity& identity);

// --- checksums and memory ---------------------------------------------------------------------------

// Big-endian 16-bit words added modulo 65536, then complemented; 0xFFFF for no words.
std::uint16_t Fic_CheckSum16_Calc_BigEnding(const std::uint8_t* words, std::uint16_t count);
// Little-endian 32-bit words added modulo 2^32, then complemented.
std::uint32_t Fic_CheckSum32_Calc(const std::uint8_t* words, std::uint32_t count);
void Fic_Memory_Release(std::vector<std::uint8_t>* buffer);

// The library's version number.
inline constexpr std::uint32_t kUpgradeLibraryVersion = 289;

} // namespace doz760o
