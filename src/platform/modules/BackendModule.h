#pragma once

#include "platform/modules/BackendTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace chipsdk {
class HidBackend;
}

namespace platform {

// Loads the kestrova-backends module, the one place where the application loads code at run time.
//
// The real backends pull in large libraries (Qt Multimedia with PulseAudio and its codecs, libcrypto, the
// keyring, hidapi, libudev, libusb) that the first window needs none of. They live in a module of our own that
// the first service needing one of them loads, once, after the first frame; the seams they sit behind (HidManager,
// AudioSystem, CaptureBackend, Keychain, ...) make them on first use and code above cannot tell.
//
// The module is looked for only beside the running binary (the build tree) and in the install's library folder
// (<prefix>/lib/kestrova beside <prefix>/bin), both resolved from /proc/self/exe: never the current folder, a
// search path or the environment. It must carry this build's ABI tag; a module that is missing, cannot be
// loaded, is writable by anyone or carries another tag is refused with a log line, and every feature it serves
// then says it is unavailable (nothing is silently simulated).
//
// Programs that link the backends in (tests, the showcase) install their table instead, through
// useLinkedBackends() from kestrova_backends_linked; no module is loaded then.
//
// Threads: every function may be called from any thread; the module is loaded at most once.
class BackendModule {
public:
    static inline constexpr char kFileName[] = "kestrova-backends.so";
    // The install's library folder, relative to the folder of the binary.
    static inline constexpr char kInstallFolder[] = "../lib/kestrova";
    // The module's two entry points: `const char* kestrova_backends_abi_tag()` and
    // `const platform::BackendTable* kestrova_backends_table()`.
    static inline constexpr char kAbiTagSymbol[] = "kestrova_backends_abi_tag";
    static inline constexpr char kTableSymbol[] = "kestrova_backends_table";

    // The backends in force, loading the module on the first call; nullptr when they are unavailable (the reason
    // is logged once and kept in error()).
    static const BackendTable* table();
    // Why table() gave nullptr; empty otherwise.
    static QString error();
    // Installs a linked-in table; must come before the first table() to take effect. Null is ignored.
    static void useLinkedTable(const BackendTable* table);

    // This build's ABI tag, which the module must carry.
    static QByteArray abiTag();
    // The files the module is looked for at, in order.
    static QStringList candidatePaths();

    struct Loaded {
        const BackendTable* table = nullptr; // null when refused
        QString error;                       // why it was refused
    };
    // Loads the module at `path` and checks its ABI tag against `expectedTag`. An accepted module stays loaded for
    // the life of the process; a refused one is unloaded again.
    static Loaded load(const QString& path, const QByteArray& expectedTag);
};

// The chip SDK's HID backend of the process: hidapi from the backends, or one that finds and opens nothing when
// they are unavailable. Loads the module on first call.
std::shared_ptr<chipsdk::HidBackend> systemChipHidBackend();
// Hands the chip SDK systemChipHidBackend() as its system backend, to be asked for on the SDK's first use (this
// loads nothing itself). The application calls it at start; useLinkedBackends() does too.
void handChipSdkItsHidBackend();

} // namespace platform
