#include "chipsdk/link/HidapiBackend.h"

#include <hidapi.h>

#include <cerrno>
#include <mutex>

namespace chipsdk {

namespace {

int mapFailure(int result)
{
    if (result >= 0) return result;
    return (errno == ENODEV || errno == ENOENT || errno == ENXIO) ? -2 : result;
}

class HidapiConnection : public HidConnection {
public:
    explicit HidapiConnection(hid_device* device) : mDevice(device) {}
    ~HidapiConnection() override { close(); }

    int getSerialNumber(std::wstring& serialNumber) override
    {
        if (mDevice == nullptr) return -1;
        wchar_t buffer[255] = {};
        const int result = hid_get_serial_number_string(mDevice, buffer, 255);
        buffer[254] = L'\0';
        serialNumber = buffer;
        return result;
    }

    int getInputReport(uint8_t* buffer, std::size_t length) override
    {
        if (mDevice == nullptr) return -1;
        errno = 0;
        return mapFailure(hid_get_input_report(mDevice, buffer, length));
    }

    int write(const uint8_t* data, std::size_t length) override
    {
        if (mDevice == nullptr) return -1;
        errno = 0;
        return mapFailure(hid_write(mDevice, data, length));
    }

    void close() override
    {
        if (mDevice != nullptr) {
            hid_close(mDevice);
            mDevice = nullptr;
        }
    }

private:
    hid_device* mDevice;
};

} // namespace

HidapiBackend::HidapiBackend()
{
    initialiseLibrary();
}

int HidapiBackend::initialiseLibrary()
{
    static const int result = hid_init();
    return result;
}

HidapiBackend::~HidapiBackend() = default;

std::vector<HidDeviceInfo> HidapiBackend::enumerate(uint16_t vendorId, uint16_t productId)
{
    std::vector<HidDeviceInfo> list;
    hid_device_info* first = hid_enumerate(vendorId, productId);
    for (hid_device_info* info = first; info != nullptr; info = info->next) list.emplace_back(info);
    hid_free_enumeration(first);
    return list;
}

std::unique_ptr<HidConnection> HidapiBackend::open(const std::string& path)
{
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) return nullptr;
    return std::make_unique<HidapiConnection>(device);
}

} // namespace chipsdk
