#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <cstdint>
#include <memory>

namespace brimel {

// The library's one extension-unit record.
extern XuDevice core_def;

// --- control requests on the chip's extension unit ----------------------------------------------
//
// Each sends one class request to the record's interface, addressed with the record's request
// index, and returns 0 or a negative status. A GET succeeds only when the camera answered every
// byte asked for. Requests the kernel driver cannot carry (a GET_LEN of selector 0, three bytes of
// a 4096-byte control) go out raw, with the driver taken off the interface until the library
// call ends.
//
// Threads: the caller holds the library lock (every entry point does).

int XU_SET_CUR(XuDevice* record, std::uint16_t value, std::uint16_t length, const std::uint8_t* data);
int XU_GET_CUR(XuDevice* record, std::uint16_t value, std::uint16_t length, std::uint8_t* buffer);
// On success the out length receives the two answered bytes as a little-endian number.
int XU_GET_LEN(XuDevice* record, std::uint16_t value, std::uint16_t* length);

// --- registers ------------------------------------------------------------------------------------
//
// Each first names the address, then moves the data. A failed address request ends the access with
// its status (the data would go to whatever address the chip held before). Reads write their out
// value only on success.

int Register_Write(XuDevice* record, std::uint16_t address, std::uint8_t value);
int Register_Read(XuDevice* record, std::uint16_t address, std::uint8_t* value);
int Sensor_Register_Write(XuDevice* record, std::uint16_t address, std::uint16_t value);
int Sensor_Register_Read(XuDevice* record, std::uint16_t address, std::uint16_t* value);
// Four bytes at a 32-bit address of the chip's address space (bit 23: the flash, mapped); the
// bytes travel in the order given and received.
int Register_Write_Leng4(XuDevice* record, std::uint32_t address, const std::uint8_t* bytes);
int Register_Read_Leng4(XuDevice* record, std::uint32_t address, std::uint8_t* bytes);

// --- the record -----------------------------------------------------------------------------------

int XU_SET_WINDEX(XuDevice* record, std::uint32_t index);
int XU_SET_DEV(XuDevice* record, std::shared_ptr<platform::UvcTransport> interface);
void XU_CLEAN(XuDevice* record);
void XU_INIT(XuDevice* record);
// Stores the request index and asks the length of the control `value`: true when the camera
// answers with the expected length.
bool FindXU_ByID(XuDevice* record, std::uint32_t index, std::uint16_t value, std::uint16_t expectedLength);

// Gives every interface that went raw during a call back to the kernel driver.
void giveBackInterfaces();

} // namespace brimel
