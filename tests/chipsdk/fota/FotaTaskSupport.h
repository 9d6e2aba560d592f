#pragma once

#include "chipsdk/records/registry/DeviceRegistry.h"
#include "chipsdk/records/registry/InMemoryDeviceRegistry.h"
#include "chipsdk/task/MarloBaseTask.h"
#include "chipsdk_packets/PacketTestSupport.h"
#include "support/sim/chip/SimulatedFotaDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fotatest {

using packettest::Bytes;

// Runs a task's packets against a simulated device without the engine: every packet's frame goes to the device,
// its answer to the packet's parser and, when accepted, into the task, as the engine hands them over.
inline void answerAll(chipsdk::MarloBaseTask& task, chipsim::SimulatedFotaDevice& device)
{
    for (const auto& packet : task.getTaskCmdList()) {
        for (Bytes answer : device.handle(packet->getRaw())) {
            if (packet->respParser(answer) && packet->isStatusPass())
                task.setResults(packet->mTag, packet->getResult());
        }
    }
}

// The raw frames of a task's packets, in order.
inline std::vector<Bytes> framesOf(chipsdk::MarloBaseTask& task)
{
    std::vector<Bytes> frames;
    for (const auto& packet : task.getTaskCmdList()) frames.push_back(packet->getRaw());
    return frames;
}

inline std::vector<std::string> tagsOf(chipsdk::MarloBaseTask& task)
{
    std::vector<std::string> tags;
    for (const auto& packet : task.getTaskCmdList()) tags.push_back(packet->mTag);
    return tags;
}

// `size` bytes of a firmware image whose 4 KB blocks differ from each other and from an erased block.
inline Bytes firmwareImage(std::size_t size, uint8_t seed = 1)
{
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>((i * 7 + i / 4096 * 13 + seed) % 251);
    return image;
}

// This test program's own folder for firmware files, removed when the program ends. The temporary folder is shared
// with every other test program on the machine, and these file names are the same in each of them: a second run
// of the suite at the same time would otherwise rewrite an image under a running update.
inline std::filesystem::path firmwareFolder()
{
    struct Folder {
        std::filesystem::path path =
            std::filesystem::path(::testing::TempDir()) / ("kestrova-fota-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes `bytes` to a file of this program's own firmware folder and returns its path.
inline std::string writeFirmwareFile(const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path path = firmwareFolder() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// A handle with a fresh update record and a registered device (route 1 takes its recipient byte 0x80).
class FotaHandleTest : public ::testing::Test {
protected:
    static constexpr uint16_t kHandle = 0x0100;

    void SetUp() override
    {
        data = packettest::freshFotaData(kHandle);
        device = registry->addDevice(kHandle);
    }

    // Makes a task of the handle, runs its packets against `simulated` (answerAll) and, when it sent any, reads
    // its results, as the engine does.
    template <typename Task>
    std::shared_ptr<Task> run()
    {
        auto task = std::make_shared<Task>(kHandle);
        task->genTaskCmdList();
        answerAll(*task, *simulated);
        if (!task->getTaskCmdList().empty()) task->getResults();
        return task;
    }

    std::shared_ptr<chipsdk::InMemoryDeviceRegistry> registry = std::make_shared<chipsdk::InMemoryDeviceRegistry>();
    chipsdk::ScopedDeviceRegistry installed{registry};
    std::shared_ptr<chipsdk::InMemoryDeviceRegistry::Device> device;
    std::shared_ptr<chipsdk::FotaData> data;
    std::unique_ptr<chipsim::SimulatedFotaDevice> simulated;
};

// A flash image of `blocks` 4 KB blocks: `image`'s bytes where it has them, 0x00 after them, the `erased` blocks
// all 0xFF.
inline Bytes flashWith(const Bytes& image, std::size_t blocks, std::initializer_list<std::size_t> erased)
{
    constexpr std::size_t kBlock = 4096;
    Bytes flash(blocks * kBlock, 0x00);
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), flash.size())),
              flash.begin());
    for (std::size_t block : erased)
        std::fill_n(flash.begin() + static_cast<std::ptrdiff_t>(block * kBlock), kBlock, 0xFF);
    return flash;
}

} // namespace fotatest
