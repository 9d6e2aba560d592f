// The HHW camera module's answers as its flasher reads them (the write step of the W110 flasher:
// HHWCameraXUManager::upgradeFirmwareReportingHere): the erase, the status polls after the erase
// and after each chunk, the checksum and end replies. Each GET_CUR is answered with bytes the
// fuzzer shapes, in a length it chooses, or fails; every SET_CUR is taken. The image is fixed: five
// chunks, one of them held back to the end. Whatever the module says, the progress stays between
// 0 and 1 and never goes back, and a flash that reports success got through the whole image.
#include "devices/chip/hhw/HHWCameraXUManager.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/HHWFuzzCamera.h"
#include "fuzz/support/QtFuzzSupport.h"

#include <QFile>

#include <algorithm>

namespace {

QString imagePath()
{
    static const QString path = [] {
        const QString made = fuzzsupport::scratchFolder().filePath(QStringLiteral("w110.bin"));
        QByteArray image(4 * static_cast<int>(hhw::upgrade::kChunkSize) + 100, '\0');
        for (qsizetype i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
        QFile file(made);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(image) == image.size());
        return made;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::coreApplication();
    fuzzsupport::FuzzInput input(data, size);
    fuzzsupport::installFuzzedHHWCamera(input);

    {
        hhw::HHWCameraXUManager manager;
        const auto handles = manager.openAllDevicesWithVID(fuzzsupport::kHHWVendorId, fuzzsupport::kHHWProductId);
        FUZZ_REQUIRE(handles.size() == 1);
        std::vector<float> progress;
        const bool flashed = manager.upgradeFirmwareReportingHere(
            handles[0], imagePath(), [&progress](float value) { progress.push_back(value); }, {});
        for (std::size_t i = 0; i < progress.size(); ++i) {
            FUZZ_REQUIRE(progress[i] >= 0.0F && progress[i] <= 1.0F);
            if (i > 0) FUZZ_REQUIRE(progress[i] >= progress[i - 1]);
        }
        if (flashed) FUZZ_REQUIRE(!progress.empty() && progress.back() == 1.0F);
    }

    platform::UvcBus::setInstance(nullptr);
    hhw::setHHWLogSink({});
    platform::Clock::setInstance(nullptr);
    return 0;
}
