#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace chipsdk {
class HidBackend;
}

namespace platform {

class AudioSystem;
class CaptureBackend;
class HidManager;
class Keychain;
class RawHidAccess;
class UdevMonitor;
class UdevWatch;
class UsbRawAccess;

// The real backends over the heavy system libraries (Qt Multimedia, PulseAudio, the desktop keyring, hidapi,
// libudev, libusb, OpenSSL's DES), as one table of factories. The application reaches it through
// BackendModule, which loads the kestrova-backends module on first need; tests and tools link the same code in
// and install the same table (useLinkedBackends), so that both run one implementation.
//
// The module and the program must come from one build: every change to this table or to the platform headers
// the backends implement changes the build's ABI tag, and a module with another tag is refused.
//
// Threads: the factories may be called from any thread; what each object allows is written on its interface.
struct BackendTable {
    std::shared_ptr<CaptureBackend> (*createCaptureBackend)() = nullptr;
    std::shared_ptr<AudioSystem> (*createAudioSystem)() = nullptr;
    std::shared_ptr<Keychain> (*createKeychain)() = nullptr;
    std::shared_ptr<HidManager> (*createHidManager)() = nullptr;
    // The raw HID access over `enumerator` (the chip SDK's hidapi backend in the application).
    std::shared_ptr<RawHidAccess> (*createRawHidAccess)(std::shared_ptr<chipsdk::HidBackend> enumerator) = nullptr;
    // The chip SDK's hidapi backend: one for the process.
    std::shared_ptr<chipsdk::HidBackend> (*chipHidBackend)() = nullptr;
    // The libudev side of `monitor`, which hears its events.
    std::unique_ptr<UdevWatch> (*createUdevWatch)(UdevMonitor& monitor) = nullptr;
    std::unique_ptr<UsbRawAccess> (*createUsbRawAccess)() = nullptr;
    // Single DES in CBC mode with PKCS#7 padding; nullopt as Crypto's DES functions say.
    std::optional<QByteArray> (*desCbc)(bool encrypt, const QByteArray& key, const QByteArray& iv,
                                        const QByteArray& input) = nullptr;
};

// The table of this build's backend code (in the module, and in kestrova_backends_linked).
const BackendTable& backendTableOfThisBuild();

} // namespace platform
