#include "Doz760oRig.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
#include "camera/chips/doz760o/Doz760oCommand.h"
#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/uvc/UVCUtil.h"
#include "platform/core/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <algorithm>

namespace doz760otest {

namespace {

void putLe32(QByteArray& bytes, int offset, std::uint32_t value)
{
    for (int index = 0; index < 4; ++index) {
        bytes[offset + index] = static_cast<char>(value >> (8 * index));
    }
}

void putBe16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(out.write(bytes), bytes.size());
}

} // namespace

QByteArray pattern(std::uint32_t size, std::uint32_t seed)
{
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (std::uint32_t index = 0; index < size; ++index) {
        state = state * 1103515245u + 12345u;
        bytes[index] = static_cast<char>((state >> 16) & 0x7F); // never 0xFF
    }
    return bytes;
}

QByteArray imagePlus(std::uint32_t chipField, std::uint32_t version, const std::vector<ImageSection>& sections)
{
    const auto tableEnd = static_cast<int>(doz760o::kImagePlusTableOffset + 12 * sections.size());
    QByteArray image(tableEnd, '\0');
    std::memcpy(image.data(), "IMAGE+", 7);
    putLe32(image, 12, chipField);
    putLe32(image, 16, version);
    putLe32(image, 20, static_cast<std::uint32_t>(sections.size()));
    for (std::size_t index = 0; index < sections.size(); ++index) {
        while (image.size() % 4 != 0) image.append('\0');
        const int row = static_cast<int>(doz760o::kImagePlusTableOffset + 12 * index);
        putLe32(image, row, sections[index].address);
        putLe32(image, row + 4, static_cast<std::uint32_t>(image.size()));
        putLe32(image, row + 8, static_cast<std::uint32_t>(sections[index].bytes.size()));
        image.append(sections[index].bytes);
    }
    doz760o::Fic_Firmware_CheckSet(reinterpret_cast<std::uint8_t*>(image.data()),
                                   static_cast<std::uint32_t>(image.size()));
    return image;
}

QByteArray rawImage(std::uint32_t size, std::uint16_t version, std::uint8_t mark, std::uint8_t second,
                    std::uint16_t value)
{
    QByteArray image = pattern(size, 761);
    const auto& signature = doz760o::kRawSignature;
    std::memcpy(image.data(), signature.data(), std::min<std::size_t>(signature.size(), size));
    if (size >= doz760o::kRawVersionBlockOffset + 6) {
        auto* block = reinterpret_cast<std::uint8_t*>(image.data()) + doz760o::kRawVersionBlockOffset;
        block[0] = mark;
        block[1] = second;
        putBe16(block + 2, value);
        putBe16(block + 4, version);
    }
    return image;
}

doz760o::_Customer_Memory_t customerMemory(std::uint16_t version, const QByteArray& data)
{
    doz760o::_Customer_Memory_t block;
    std::uint8_t* raw = block.bytes.data();
    std::memcpy(raw + 8, data.constData(), std::min<std::size_t>(data.size(), doz760o::kCustomerMemoryDataCapacity));
    const auto length = static_cast<std::uint16_t>(data.size());
    putBe16(raw + 2, version);
    putBe16(raw + 4, doz760o::Fic_CheckSum16_Calc_BigEnding(raw + 8, static_cast<std::uint16_t>(length / 2)));
    putBe16(raw + 6, length);
    putBe16(raw, doz760o::Fic_CheckSum16_Calc_BigEnding(raw + 2, 3));
    return block;
}

QByteArray syntheticBootCode(std::uint32_t chip)
{
    const doz760o::BootCodeImage* image = doz760o::bootCodeImageOf(chip);
    return image == nullptr ? QByteArray() : pattern(image->length, chip);
}

void Doz760oRig::SetUp()
{
    clock = std::make_shared<platform::VirtualClock>();
    clock->setAutoAdvance(true);
    platform::Clock::setInstance(clock);
    bus = std::make_shared<platform::SimulatedUvcBus>();
    platform::UvcBus::setInstance(bus);
    doz760o::setDoz760oLogSink([this](doz760o::Doz760oLogChannel channel, const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.emplace_back(channel, line);
    });
    ASSERT_TRUE(folder.isValid());
    bootCodeFolder = folder.filePath(QStringLiteral("boot"));
    ASSERT_TRUE(QDir().mkpath(bootCodeFolder));
    for (const doz760o::BootCodeImage& image : doz760o::kBootCodeImages) {
        writeFile(QDir(bootCodeFolder).filePath(doz760o::bootCodeFileName(image)), syntheticBootCode(image.chip));
    }
    platform::ServiceSettings::instance().setValuesForTesting(
        QJsonObject{{QLatin1String(doz760o::kBootCodeFolderSetting), bootCodeFolder}});
}

void Doz760oRig::TearDown()
{
    unplugAll();
    doz760o::setDoz760oLogSink({});
    platform::ServiceSettings::instance().setValuesForTesting({});
    platform::UvcBus::setInstance(nullptr);
    platform::Clock::setInstance(nullptr);
}

sim::SimDoz760oCamera& Doz760oRig::plug(sim::SimDoz760oCamera::Options options)
{
    cameras.push_back(std::make_unique<sim::SimDoz760oCamera>(std::move(options)));
    cameras.back()->plugInto(bus);
    return *cameras.back();
}

void Doz760oRig::unplugAll()
{
    cameras.clear();
    UVCUtilReleaseDevices();
}

QString Doz760oRig::file(const QByteArray& bytes)
{
    static int count = 0;
    const QString path = folder.filePath(QStringLiteral("firmware-%1.bin").arg(++count));
    writeFile(path, bytes);
    return path;
}

void Doz760oRig::bootCodeFolderWithout(std::uint32_t chip)
{
    const doz760o::BootCodeImage* image = doz760o::bootCodeImageOf(chip);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(QFile::remove(QDir(bootCodeFolder).filePath(doz760o::bootCodeFileName(*image))));
}

int Doz760oRig::logged(const std::string& text) const
{
    std::lock_guard lock(logMutex_);
    return static_cast<int>(std::count_if(
        log_.begin(), log_.end(), [&](const auto& entry) { return entry.second.find(text) != std::string::npos; }));
}

std::vector<std::string> Doz760oRig::linesOf(doz760o::Doz760oLogChannel channel) const
{
    std::lock_guard lock(logMutex_);
    std::vector<std::string> lines;
    for (const auto& entry : log_) {
        if (entry.first == channel) lines.push_back(entry.second);
    }
    return lines;
}

} // namespace doz760otest
