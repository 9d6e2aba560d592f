#include "platform/modules/BackendModule.h"

#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/link/HidBackend.h"
#include "platform/core/PlatformLog.h"
#include "platform/modules/BackendAbi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>

#include <dlfcn.h>

namespace platform {

namespace {

using AbiTagFunction = const char* (*)();
using TableFunction = const BackendTable* (*)();

std::atomic<const BackendTable*> gLinkedTable{nullptr};

struct ModuleState {
    std::once_flag once;
    const BackendTable* table = nullptr;
    QString error;
};

ModuleState& state()
{
    // Never destroyed: backends made from the table may outlive static destruction.
    static ModuleState* moduleState = new ModuleState;
    return *moduleState;
}

QString dlErrorText()
{
    const char* text = ::dlerror();
    return text != nullptr ? QString::fromLocal8Bit(text) : QStringLiteral("unknown reason");
}

const BackendTable* loadFirstCandidate(QString* error)
{
    const QByteArray expected = BackendModule::abiTag();
    QStringList reasons;
    for (const QString& path : BackendModule::candidatePaths()) {
        if (!QFileInfo::exists(path)) {
            reasons << QStringLiteral("%1: not there").arg(path);
            continue;
        }
        const BackendModule::Loaded loaded = BackendModule::load(path, expected);
        if (loaded.table != nullptr) {
            PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("backend module loaded from %1").arg(path));
            return loaded.table;
        }
        reasons << loaded.error;
    }
    *error = QStringLiteral(
                 "backend module %1 unavailable (%2): audio, capture, the keyring, HID and USB devices "
                 "and the payload cipher are unavailable")
                 .arg(QLatin1String(BackendModule::kFileName), reasons.join(QStringLiteral("; ")));
    PLATFORM_LOG(PlatformLogLevel::Error, *error);
    return nullptr;
}

// The chip SDK's backend when the backends are unavailable: no device is ever found or opened.
class UnavailableChipHidBackend : public chipsdk::HidBackend {
public:
    std::vector<chipsdk::HidDeviceInfo> enumerate(uint16_t, uint16_t) override { return {}; }
    std::unique_ptr<chipsdk::HidConnection> open(const std::string&) override { return nullptr; }
};

} // namespace

const BackendTable* BackendModule::table()
{
    if (const BackendTable* linked = gLinkedTable.load()) {
        return linked;
    }
    ModuleState& module = state();
    std::call_once(module.once, [&module] { module.table = loadFirstCandidate(&module.error); });
    return module.table;
}

QString BackendModule::error()
{
    if (gLinkedTable.load() != nullptr) {
        return {};
    }
    return state().error;
}

void BackendModule::useLinkedTable(const BackendTable* table)
{
    if (table != nullptr) {
        gLinkedTable.store(table);
    }
}

QByteArray BackendModule::abiTag()
{
    return QByteArrayLiteral(KESTROVA_BACKEND_ABI_TAG);
}

QStringList BackendModule::candidatePaths()
{
    // The binary itself, links resolved: a symbolic link to it elsewhere does not move where its module is.
    const QString binary = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (binary.isEmpty()) {
        return {};
    }
    const QDir folder = QFileInfo(binary).absoluteDir();
    const QString fileName = QLatin1String(kFileName);
    return {folder.absoluteFilePath(fileName),
            QDir::cleanPath(folder.absoluteFilePath(QLatin1String(kInstallFolder) + QLatin1Char('/') + fileName))};
}

BackendModule::Loaded BackendModule::load(const QString& path, const QByteArray& expectedTag)
{
    Loaded result;
    const QFileInfo file(path);
    if (!file.isFile()) {
        result.error = QStringLiteral("%1: not a file").arg(path);
        return result;
    }
    // Code anyone may replace is not run.
    if (file.permissions().testFlag(QFileDevice::WriteOther) ||
        QFileInfo(file.absolutePath()).permissions().testFlag(QFileDevice::WriteOther)) {
        result.error = QStringLiteral("%1: refused, it or its folder is writable by anyone").arg(path);
        return result;
    }
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        result.error = QStringLiteral("%1: cannot be loaded: %2").arg(path, dlErrorText());
        return result;
    }
    const auto abiTagOf = reinterpret_cast<AbiTagFunction>(::dlsym(handle, kAbiTagSymbol));
    const auto tableOf = reinterpret_cast<TableFunction>(::dlsym(handle, kTableSymbol));
    const char* tag = abiTagOf != nullptr ? abiTagOf() : nullptr;
    if (tag == nullptr || tableOf == nullptr) {
        result.error = QStringLiteral("%1: refused, it is not a Kestrova backend module").arg(path);
    } else if (QByteArray(tag) != expectedTag) {
        result.error = QStringLiteral("%1: refused, built for %2, this program is %3")
                           .arg(path, QString::fromUtf8(tag), QString::fromUtf8(expectedTag));
    } else if ((result.table = tableOf()) == nullptr) {
        result.error = QStringLiteral("%1: refused, it offers no backends").arg(path);
    }
    if (result.table == nullptr) {
        ::dlclose(handle);
    }
    // An accepted module stays: the objects it makes live as long as the process.
    return result;
}

std::shared_ptr<chipsdk::HidBackend> systemChipHidBackend()
{
    if (const BackendTable* backends = BackendModule::table()) {
        return backends->chipHidBackend();
    }
    static const std::shared_ptr<chipsdk::HidBackend> unavailable = std::make_shared<UnavailableChipHidBackend>();
    return unavailable;
}

void handChipSdkItsHidBackend()
{
    chipsdk::HidBackend::setSystemBackendProvider([] { return systemChipHidBackend(); });
    // The SDK's faults (a reader thread stopped by an exception) reach the log, not the console.
    chipsdk::MarloLogger::setFaultSink([](const std::string& text) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("chip SDK: %1").arg(QString::fromStdString(text)));
    });
}

} // namespace platform
