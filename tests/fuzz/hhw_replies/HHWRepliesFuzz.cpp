// The HHW camera module's replies (register values, flash read packets, status bytes) as the
// library reads them: each GET_CUR is answered with bytes the fuzzer shapes, in a length it
// chooses, or fails. The readers must keep to what they promise whatever the module says.
#include "devices/chip/hhw/HHWCameraXU.h"
#include "devices/chip/hhw/HHWCameraXUManager.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/HHWFuzzCamera.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::coreApplication();
    fuzzsupport::FuzzInput input(data, size);
    fuzzsupport::installFuzzedHHWCamera(input);

    {
        hhw::HHWCameraXUManager manager;
        const auto handles = manager.openAllDevicesWithVID(fuzzsupport::kHHWVendorId, fuzzsupport::kHHWProductId);
        FUZZ_REQUIRE(handles.size() == 1);
        const auto& handle = handles[0];

        const QByteArray serial = manager.readSNWithDevice(handle);
        FUZZ_REQUIRE(serial.isNull() || serial.size() == 12);
        const QByteArray pcba = manager.readPCBAWithDevice(handle);
        FUZZ_REQUIRE(pcba.isNull() || pcba.size() == 16);
        const auto length = static_cast<std::int32_t>(input.takeInRange(1, 300));
        const QByteArray flash = manager.readFlashWithDevice(handle, 0x7000, length);
        FUZZ_REQUIRE(flash.isNull() || (flash.size() >= 1 && flash.size() <= length));
        std::uint32_t value = 0;
        (void)manager.readRegisterWithCS(0x9A, 0x41040, &value, handle);

        hhw::g_device = handle->rawDevice();
        const int status = hhw::xu_get_status();
        FUZZ_REQUIRE(status == -1 || status == hhw::kStatusReady || status == hhw::kStatusBusy);
        (void)hhw::xu_erase_flash(3000); // its status polls end on any answer
        hhw::g_device = nullptr;
    }

    platform::UvcBus::setInstance(nullptr);
    hhw::setHHWLogSink({});
    platform::Clock::setInstance(nullptr);
    return 0;
}
