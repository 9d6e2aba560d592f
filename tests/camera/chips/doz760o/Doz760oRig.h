#pragma once

#include "camera/chips/doz760o/Doz760oLog.h"
#include "camera/chips/doz760o/Doz760oTypes.h"
#include "platform/core/Clock.h"
#include "platform/uvc/SimulatedUvcCamera.h"
#include "support/sim/doz760o/SimDoz760oCamera.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace doz760otest {

// One section of an "IMAGE+" image a test builds.
struct ImageSection {
    std::uint32_t address = 0;
    QByteArray bytes;
};

// Bytes that differ from one position and seed to the next and are never all 0xFF.
QByteArray pattern(std::uint32_t size, std::uint32_t seed);
// An "IMAGE+" image: header, table from 60, then the sections' bytes in order; check word set.
QByteArray imagePlus(std::uint32_t chipField, std::uint32_t version, const std::vector<ImageSection>& sections);
// A raw 761x image of `size` bytes with the version block's four leading bytes and the version.
QByteArray rawImage(std::uint32_t size, std::uint16_t version, std::uint8_t mark = 0x01, std::uint8_t second = 0x99,
                    std::uint16_t value = 0x0400);
// A big-endian customer-memory block with matching check words.
doz760o::_Customer_Memory_t customerMemory(std::uint16_t version, const QByteArray& data);
// The synthetic stand-in for a chip's boot code: the image's exact length.
QByteArray syntheticBootCode(std::uint32_t chip);

// DOZ760o cameras on a simulated UVC bus, the virtual clock running on its own, the library's
// lines collected, and a folder of synthetic boot-code files named in the service settings.
class Doz760oRig : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    sim::SimDoz760oCamera& plug(sim::SimDoz760oCamera::Options options);
    // Takes every camera off the bus and makes the utility list the cameras afresh.
    void unplugAll();
    QString file(const QByteArray& bytes);
    // Removes the chip's file from the boot-code folder.
    void bootCodeFolderWithout(std::uint32_t chip);

    int logged(const std::string& text) const;
    std::vector<std::string> linesOf(doz760o::Doz760oLogChannel channel) const;

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::SimulatedUvcBus> bus;
    std::vector<std::unique_ptr<sim::SimDoz760oCamera>> cameras;
    QTemporaryDir folder;
    QString bootCodeFolder;

private:
    mutable std::mutex logMutex_;
    std::vector<std::pair<doz760o::Doz760oLogChannel, std::string>> log_;
};

} // namespace doz760otest
