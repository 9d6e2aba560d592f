#include "camera/chips/doz760o/Doz760oBootCode.h"

#include "camera/chips/doz760o/Doz760oImage.h"
#include "camera/chips/doz760o/Doz760oLibraryLock.h"
#include "camera/chips/doz760o/Doz760oLog.h"
#include "platform/core/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace doz760o {

const BootCodeImage* bootCodeImageOf(std::uint32_t chip)
{
    for (const BootCodeImage& image : kBootCodeImages) {
        if (image.chip == chip) {
            return &image;
        }
    }
    return nullptr;
}

QString bootCodeFileName(const BootCodeImage& image)
{
    return QString::fromLatin1(image.name) + QStringLiteral(".bin");
}

std::uint32_t bootCodeSectionSize(std::uint32_t length)
{
    return (length + kBootCodeAlignment - 1) / kBootCodeAlignment * kBootCodeAlignment;
}

bool bootCodeInstalled()
{
    const auto folder = platform::ServiceSettings::instance().value(QLatin1String(kBootCodeFolderSetting));
    return folder && !folder->isEmpty() && QFileInfo(*folder).isDir();
}

std::optional<std::vector<std::uint8_t>> loadBootCode(std::uint32_t chip)
{
    const BootCodeImage* image = bootCodeImageOf(chip);
    if (image == nullptr) {
        DOZ760O_ERROR("DOZ760o boot code: no boot code for chip 0x%X\n", chip);
        return std::nullopt;
    }
    const QString fileName = bootCodeFileName(*image);
    const auto folder = platform::ServiceSettings::instance().value(QLatin1String(kBootCodeFolderSetting));
    if (!folder) {
        DOZ760O_ERROR("DOZ760o boot code for chip 0x%X: %s is needed, but %s is not set in the service settings\n",
                      chip, qPrintable(fileName), kBootCodeFolderSetting);
        return std::nullopt;
    }
    const QString path = QDir(*folder).filePath(fileName);
    const QFileInfo info(path);
    // Only a regular file of the image's exact length is taken: a truncated or foreign file
    // would run in the camera's RAM.
    if (!info.exists() || !info.isFile()) {
        DOZ760O_ERROR("DOZ760o boot code for chip 0x%X: missing file %s\n", chip, qPrintable(path));
        return std::nullopt;
    }
    if (info.size() != image->length) {
        DOZ760O_ERROR("DOZ760o boot code for chip 0x%X: %s holds %lld bytes, not %u\n", chip, qPrintable(path),
                      static_cast<long long>(info.size()), image->length);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DOZ760O_ERROR("DOZ760o boot code for chip 0x%X: cannot read %s: %s\n", chip, qPrintable(path),
                      qPrintable(file.errorString()));
        return std::nullopt;
    }
    const QByteArray contents = file.read(image->length + 1);
    if (contents.size() != static_cast<qsizetype>(image->length)) {
        DOZ760O_ERROR("DOZ760o boot code for chip 0x%X: %s changed while it was read\n", chip, qPrintable(path));
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(contents.begin(), contents.end());
}

bool appendBootCodeSection(ficUpgradeInfo_t* list, std::uint32_t chip)
{
    Doz760oLibraryLock lock;
    if (list == nullptr) {
        return false;
    }
    if (list->count >= kMaxSections) {
        DOZ760O_ERROR("DOZ760o boot code: the section list is full\n");
        return false;
    }
    auto code = loadBootCode(chip);
    if (!code) {
        return false;
    }
    const auto length = static_cast<std::uint32_t>(code->size());
    code->resize(bootCodeSectionSize(length), 0x00);
    return appendSection(list, {0, std::move(*code), section::kBootCode, false});
}

int FicUsbBootCfgFileToSection(ficUpgradeInfo_t* list, std::uint32_t chip)
{
    Doz760oLibraryLock lock;
    if (list == nullptr) {
        return -1;
    }
    // Only these two chips take their boot code while they are listed.
    if (chip != kChip760M && chip != kChip760x) {
        return -1;
    }
    FicFwMemRelease(list);
    return appendBootCodeSection(list, chip) ? 0 : -1;
}

} // namespace doz760o
