// The UVC command front end that the camera flasher drives with argument vectors: device selection, control
// names and the value syntax of -s ("{pan=-3600, tilt=maximum}", fractions, keywords), against two flashable
// simulated cameras and a plain webcam.
//
// Input: the arguments after the program name, separated by newlines; the extension-command data channel gets
// a buffer of the length the first byte gives.
#include "camera/uvc/UVCUtil.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "support/sim/uvc/SimulatedCameras.h"

#include <cerrno>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    std::vector<std::uint8_t> channel(input.takeByte());
    const std::string text = input.takeRestAsText();

    auto bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
    bus->addDevice(uvctest::deviceInfo("Plain Webcam", 0x01100000, 0x0BAD, 0x0100), uvctest::makeWebcam());
    bus->addDevice(uvctest::deviceInfo("Conference Cam", 0x01230000, 0x0BAD, 0x0760), uvctest::makeCommandCamera());
    bus->addDevice(uvctest::deviceInfo("Desk Cam", 0x02100000, 0x0BAD, 0x0761), uvctest::makeCommandCamera(2));
    _pEc_Data = channel.empty() ? nullptr : channel.data();
    _Ec_Data_Length = static_cast<std::int32_t>(channel.size());

    std::vector<std::string> arguments{"start"};
    std::size_t start = 0;
    while (start <= text.size() && arguments.size() < 24) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> vector;
    for (std::string& argument : arguments) vector.push_back(argument.data());
    vector.push_back(nullptr);
    const int result = main_objective(static_cast<int>(arguments.size()), vector.data());
    FUZZ_REQUIRE(result == 0 || result == ENOENT || result == EACCES || result == ENODEV || result == EINVAL);
    // The flasher's buffer is only ever borrowed.
    FUZZ_REQUIRE(_pEc_Data == (channel.empty() ? nullptr : channel.data()));

    UVCUtilReleaseDevices();
    _pEc_Data = nullptr;
    _Ec_Data_Length = 0;
    platform::UvcBus::setInstance(nullptr);
    return 0;
}
