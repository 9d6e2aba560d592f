#include "camera/uvc/UVCUtilCommand.h"

#include "camera/uvc/UVCController.h"
#include "camera/uvc/UVCUtil.h"

#include <cerrno>
#include <limits>
#include <mutex>

namespace uvcutil {

namespace {

constexpr const char* kProgramName = "start";

std::mutex& frontEndMutex()
{
    static std::mutex mutex;
    return mutex;
}

int runLocked(const std::vector<std::string>& options)
{
    std::vector<std::string> arguments;
    arguments.reserve(options.size() + 1);
    arguments.emplace_back(kProgramName);
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        vector.push_back(argument.data());
    }
    vector.push_back(nullptr);
    return main_objective(static_cast<int>(arguments.size()), vector.data());
}

// Points the data channel at a caller's buffer for one call and puts the previous one back.
class DataChannel {
public:
    explicit DataChannel(std::span<std::uint8_t> data) : previousData_(_pEc_Data), previousLength_(_Ec_Data_Length)
    {
        _pEc_Data = data.empty() ? nullptr : data.data();
        _Ec_Data_Length = static_cast<std::int32_t>(data.size());
    }
    ~DataChannel()
    {
        _pEc_Data = previousData_;
        _Ec_Data_Length = previousLength_;
    }
    DataChannel(const DataChannel&) = delete;
    DataChannel& operator=(const DataChannel&) = delete;

private:
    std::uint8_t* previousData_;
    std::int32_t previousLength_;
};

} // namespace

int run(const std::vector<std::string>& options)
{
    std::lock_guard lock(frontEndMutex());
    return runLocked(options);
}

int listDevices(std::vector<Device>* devices)
{
    if (devices == nullptr) {
        return EINVAL;
    }
    devices->clear();
    std::lock_guard lock(frontEndMutex());
    const int code = runLocked({"-d"});
    if (code == 0 && uvcDevices) {
        for (const std::unique_ptr<UVCController>& controller : *uvcDevices) {
            devices->push_back(Device{controller->deviceName(), controller->locationId(), controller->vendorId(),
                                      controller->productId()});
        }
    }
    return code;
}

namespace {

// The options of an extension-command call on camera `deviceIndex`; empty when the call is refused.
std::vector<std::string> extensionOptions(std::size_t deviceIndex, Action action, const std::string& control,
                                          std::span<std::uint8_t> data, const std::string& valueText)
{
    // The channel's length is a signed 32-bit number and a control transfer carries at most 64 KiB.
    // A name with "=" would move the split between name and value of a write.
    if (data.size() > 0xFFFF || control.empty() || control.find('=') != std::string::npos) {
        return {};
    }
    std::vector<std::string> options{"-I", std::to_string(deviceIndex)};
    switch (action) {
        case Action::Write:
            options.insert(options.end(), {"-s", control + "=" + valueText});
            break;
        case Action::Read:
            options.insert(options.end(), {"-o", control});
            break;
        case Action::Length:
            options.insert(options.end(), {"-l", control});
            break;
    }
    return options;
}

} // namespace

int extensionCommand(std::size_t deviceIndex, Action action, const std::string& control, std::span<std::uint8_t> data,
                     const std::string& valueText)
{
    const std::vector<std::string> options = extensionOptions(deviceIndex, action, control, data, valueText);
    if (options.empty()) {
        return EINVAL;
    }
    std::lock_guard lock(frontEndMutex());
    const DataChannel channel(data);
    return runLocked(options);
}

int extensionCommand(const Device& camera, Action action, const std::string& control, std::span<std::uint8_t> data,
                     const std::string& valueText)
{
    if (extensionOptions(0, action, control, data, valueText).empty()) {
        return EINVAL;
    }
    // Looked up and used under one hold of the front end: nothing rebuilds the list in between.
    std::lock_guard lock(frontEndMutex());
    const long index = UVCUtilIndexOfCamera(camera.locationId, camera.vendorId, camera.productId);
    if (index < 0) {
        return ENODEV;
    }
    const DataChannel channel(data);
    return runLocked(extensionOptions(static_cast<std::size_t>(index), action, control, data, valueText));
}

} // namespace uvcutil
