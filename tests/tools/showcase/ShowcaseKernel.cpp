/*
 * Puts a world's simulated HID and USB devices behind a kernel test bed, with the real backends in
 * its context. The bed lives as long as the object, the bridge only from attach() to detach().
 */
#include "ShowcaseKernel.h"

#include "ShowcaseWorld.h"
#include "platform/hid/HidManager.h"
#include "platform/hid/RawHidAccess.h"
#include "platform/usb/UsbWatcher.h"
#include "support/kernel/KernelSimBridge.h"
#include "support/kernel/KernelTestBed.h"

#include <QByteArray>
#include <QFile>

#include <vector>

#include <unistd.h>

namespace showcase {

QString ShowcaseKernel::enterBedIfAsked(const QStringList& arguments, char** argv)
{
    // Relaunched through the launcher, the program still carries --kernel; the bed being available
    // then is what stops it from launching itself again.
    if (!arguments.contains(QStringLiteral("--kernel")) || kernel::KernelTestBed::isAvailable()) {
        return {};
    }
    const QByteArray launcher = QByteArray(KESTROVA_KERNEL_RUN);
    if (!QFile::exists(QString::fromLocal8Bit(launcher))) {
        return QStringLiteral("--kernel: the launcher %1 is missing").arg(QString::fromLocal8Bit(launcher));
    }
    std::vector<char*> command;
    command.push_back(const_cast<char*>(launcher.constData()));
    // argv goes in whole, program path included: "prog --kernel" becomes "launcher prog --kernel".
    for (char** argument = argv; *argument != nullptr; ++argument) {
        command.push_back(*argument);
    }
    command.push_back(nullptr);
    ::execv(launcher.constData(), command.data());
    // Reached only when execv() failed, since on success it does not return.
    return QStringLiteral("--kernel: %1 could not be run").arg(QString::fromLocal8Bit(launcher));
}

ShowcaseKernel::ShowcaseKernel() : bed_(std::make_unique<kernel::KernelTestBed>()) {}

ShowcaseKernel::~ShowcaseKernel()
{
    detach();
}

void ShowcaseKernel::attach(ShowcaseWorld& world)
{
    sim::SimEnvironment& environment = world.environment();
    bridge_ = std::make_unique<kernel::KernelSimBridge>(*bed_, environment.hid, environment.usb);
    environment.context().set<platform::HidManager>(platform::HidManager::createReal());
    environment.context().set<platform::UsbWatcher>(platform::UsbWatcher::createReal());
    environment.context().set<platform::RawHidAccess>(platform::RawHidAccess::createReal());
}

void ShowcaseKernel::detach()
{
    // Does nothing without a bridge, so the destructor may follow an explicit detach().
    bridge_.reset();
}

} // namespace showcase
