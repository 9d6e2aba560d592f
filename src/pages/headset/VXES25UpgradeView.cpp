/*
 * Collects three firmware images one at a time, sorts them by file name and hands them to the
 * flasher together. downloadWithModel() queues the list, fetchAfterDelay() waits, downloads one
 * file, has file() store its path and calls itself for the next, and flash() starts the run after
 * the last. In development mode the paths come straight from the model, and the download and the
 * sorting are skipped. delayTimer_ holds the one pending wait and is 0 when none is pending.
 */
#include "pages/headset/VXES25UpgradeView.h"

#include "devices/headset/HeadsetTwoFileFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"
#include "pages/upgrade/UpgradeTexts.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <QFileInfo>
#include <QPointer>

VXES25UpgradeView::~VXES25UpgradeView()
{
    // A wait still pending is cancelled here; the callbacks also hold the window through a
    // QPointer, which turns null when it is destroyed.
    if (delayTimer_ != 0) {
        platform::Clock::instance().cancel(delayTimer_);
    }
}

void VXES25UpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    if (!device) {
        return;
    }
    setTitle(pages::upgradeTitle(*device));
    setVersion(pages::upgradeVersion(*device));
    setBottomTips(pages::upgradeTimeTips(kUpgradeMinutes));
}

void VXES25UpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    // The place in this list is the index that fetchAfterDelay() counts up, so it sets the
    // download order.
    std::vector<VXFirmwareFile> files = {{model->kernel_url, model->kernel_md5, 0},
                                         {model->bt_url, model->bt_md5, 0},
                                         {model->root_url, model->root_md5, 0}};
    QPointer<VXES25UpgradeView> self(this);
    if (downloadOptions().developmentMode) {
        // The URL texts are the paths themselves, whatever their names.
        const QString root = model->root_url;
        const QString bluetooth = model->bt_url;
        const QString kernel = model->kernel_url;
        // Checked at once in the calling thread; only the result and the paths go to the main
        // queue, where the members are written. An empty path or a folder counts as not present.
        const bool present = QFileInfo(root).isFile() && QFileInfo(kernel).isFile() && QFileInfo(bluetooth).isFile();
        platform::DispatchQueue::main().async([self, present, root, bluetooth, kernel] {
            if (!self) {
                return;
            }
            if (!present) {
                self->delayTimer_ = platform::Clock::instance().schedule(kFileDelayMs, [self] {
                    if (self) {
                        // Cleared first, so the destructor does not cancel a timer that has
                        // already fired.
                        self->delayTimer_ = 0;
                        self->errorUpgrade(QStringLiteral("the three firmware files are not all in place"));
                    }
                });
                return;
            }
            self->rootPath_ = root;
            self->bluetoothPath_ = bluetooth;
            self->kernelPath_ = kernel;
            self->flash();
        });
        return;
    }
    platform::DispatchQueue::main().async([self, files = std::move(files)]() mutable {
        if (self) {
            self->files_ = std::move(files);
            self->fetchAfterDelay(0);
        }
    });
}

// Runs as a chain, not a loop: index 0, 1 and 2 each wait 1000 ms and download one file, and index
// 3 equals the list's size and starts the flash.
void VXES25UpgradeView::fetchAfterDelay(std::size_t index)
{
    // The upgrade can end while a file is on its way; this stops the chain before another wait or
    // the flash.
    if (isFinished()) {
        return;
    }
    if (index == files_.size()) {
        flash();
        return;
    }
    QPointer<VXES25UpgradeView> self(this);
    delayTimer_ = platform::Clock::instance().schedule(kFileDelayMs, [self, index] {
        if (!self) {
            return;
        }
        self->delayTimer_ = 0;
        self->downloadFirmware({self->files_[index]}, [self, index](const std::vector<QString>& paths) {
            // file() has already ended the upgrade when it returns false, so the chain just stops.
            if (self && self->file(paths.front())) {
                self->fetchAfterDelay(index + 1);
            }
        });
    });
}

bool VXES25UpgradeView::file(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QString* slot = nullptr;
    const char* image = "";
    // The match is case-sensitive, and the first marker found wins: a name holding both the root
    // and the Bluetooth marker is filed as root.
    if (name.contains(QLatin1String(kRootMarker))) {
        slot = &rootPath_;
        image = "root";
    } else if (name.contains(QLatin1String(kBluetoothMarker))) {
        slot = &bluetoothPath_;
        image = "Bluetooth";
    } else if (name.contains(QLatin1String(kKernelMarker))) {
        slot = &kernelPath_;
        image = "kernel";
    }
    if (!slot) {
        VX_LOG_ERROR("ES25 upgrade: the firmware file %s names none of the three images", qUtf8Printable(name));
        errorUpgrade(QStringLiteral("the firmware file %1 is none of the headset's three images").arg(name));
        return false;
    }
    // A filled slot means an earlier file had the same marker; overwriting it would leave another
    // image without a file.
    if (!slot->isEmpty()) {
        VX_LOG_ERROR("ES25 upgrade: %s and %s are both the %s image", qUtf8Printable(QFileInfo(*slot).fileName()),
                     qUtf8Printable(name), image);
        errorUpgrade(QStringLiteral("two firmware files are the %1 image").arg(QLatin1String(image)));
        return false;
    }
    *slot = path;
    return true;
}

void VXES25UpgradeView::flash()
{
    if (rootPath_.isEmpty() || bluetoothPath_.isEmpty() || kernelPath_.isEmpty()) {
        // Three files, each filed once: none can be missing here, but the exchange must never
        // start without an image.
        errorUpgrade(QStringLiteral("an image of the headset is missing"));
        return;
    }
    // The flasher takes root, Bluetooth, kernel, which is not the download order. All three are
    // QStrings, so the compiler would not notice a swap.
    startUpgrade(firmware::headsetTwoFileFlasher(rootPath_, bluetoothPath_, kernelPath_));
}
