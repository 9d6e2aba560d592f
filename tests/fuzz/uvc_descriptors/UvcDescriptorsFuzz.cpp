// A camera's descriptors: the raw USB descriptors the kernel shows in sysfs, cut down to the video-control
// interface's class-specific block, and that block walked for the camera terminal, processing unit and
// firmware-command extension unit, as a controller is made for the camera.
//
// Input: one mode byte, then the descriptors. An odd mode byte means the bytes are a device's whole USB
// descriptors (device and configuration descriptors); an even one, the class-specific block itself.
#include "camera/uvc/UVCController.h"
#include "fuzz/support/FuzzCheck.h"
#include "platform/core/PlatformLog.h"
#include "platform/uvc/LinuxUvcBus.h"
#include "support/sim/uvc/SimulatedCameras.h"

#include <vector>

namespace {

constexpr std::uint32_t kLocationId = 0x01230000;

// The bytes in a heap block of exactly their size, so that a read past their end is caught: a QByteArray of its
// own would keep a terminating zero behind them.
QByteArray exactly(const std::vector<char>& storage)
{
    return QByteArray::fromRawData(storage.data(), static_cast<qsizetype>(storage.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::setPlatformLogSink([](platform::PlatformLogLevel, const char*, int, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool wholeDevice = (data[0] & 1) != 0;
    const std::vector<char> input(data + 1, data + size);
    std::vector<char> block = input;
    if (wholeDevice) {
        const auto found = platform::LinuxUvcBus::findVideoControlInterface(exactly(input));
        if (!found) return 0;
        FUZZ_REQUIRE(found->classSpecificDescriptors.size() <= static_cast<qsizetype>(input.size()));
        block.assign(found->classSpecificDescriptors.begin(), found->classSpecificDescriptors.end());
    }

    auto bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
    auto camera = uvctest::makeCommandCamera();
    camera->setDescriptors(exactly(block));
    bus->addDevice(uvctest::deviceInfo("Fuzz Cam", kLocationId, 0x0BAD, 0x0001), camera);
    {
        auto controller = UVCController::uvcControllerWithLocationId(kLocationId);
        FUZZ_REQUIRE(controller != nullptr); // a broken block costs the bitmaps, never the camera
        for (const char* unit : {UVC_INPUT_TERMINAL_ID, UVC_PROCESSING_UNIT_ID, UVC_EXTENSION_Cmd_ID}) {
            const int id = controller->unitId(unit);
            FUZZ_REQUIRE(id >= 0 && id <= 0xFF);
        }
        for (const std::string& name : UVCController::controlStrings()) {
            const bool missing = controller->controlIsNotAvailable(name);
            UVCControl* control = controller->controlWithName(name);
            FUZZ_REQUIRE(!missing || control == nullptr);
        }
        for (const auto& [name, bit] : UVCController::extensionCmdControlEnableMapping()) {
            if (!controller->extensionUnitFound()) FUZZ_REQUIRE(controller->controlIsNotAvailable(name));
        }
        FUZZ_REQUIRE(!controller->description().empty());
    }
    platform::UvcBus::setInstance(nullptr);
    return 0;
}
