// The loader of the kestrova-backends module: it loads this build's module, refuses every other file, looks only
// where the binary lives, and without the module every seam it serves says its feature is unavailable.
#include "chipsdk/link/HidBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/capture/CaptureBackend.h"
#include "platform/core/AppContext.h"
#include "platform/crypto/Crypto.h"
#include "platform/hid/HidManager.h"
#include "platform/hid/RawHidAccess.h"
#include "platform/keychain/Keychain.h"
#include "platform/modules/BackendModule.h"
#include "platform/modules/BackendTable.h"
#include "platform/sysfs/UdevMonitor.h"
#include "platform/uvc/UsbRawAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

namespace {

using platform::BackendModule;
using platform::BackendTable;

// DES of the block "Now is t" under the key 0123456789ABCDEF (the classic known answer); with a zero IV the
// first block of the CBC cipher text is that block, the second is the padding's.
const QByteArray kDesKey = QByteArray::fromHex("0123456789abcdef");
const QByteArray kZeroIv(8, '\0');
// Exactly one DES block of eight bytes, which is why the first cipher block can be compared with a
// known answer on its own.
const QByteArray kDesPlain("Now is t");
const QByteArray kDesFirstBlock = QByteArray::fromHex("3fa40e8a984d4815");

// QFile::copy does not overwrite an existing file, so an older target is removed first. A failed
// copy is recorded as a test failure, but the path is returned all the same and the caller carries
// on.
QString copyInto(const QTemporaryDir& folder, const QString& source, const QString& name)
{
    const QString target = folder.filePath(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    return target;
}

TEST(BackendModule, LoadsTheModuleOfThisBuildAndItsBackendsWork)
{
    const BackendModule::Loaded loaded =
        BackendModule::load(QStringLiteral(KESTROVA_BACKEND_MODULE), BackendModule::abiTag());
    // Fatal on purpose: the table is dereferenced right below, and the loader's own error text is
    // the most useful thing to print.
    ASSERT_NE(loaded.table, nullptr) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.isEmpty());
    const BackendTable& table = *loaded.table;
    // The table is a set of plain function pointers, so an entry left out would be null. This runs
    // before desCbc and chipHidBackend are called through it further down.
    for (const bool present :
         {table.createCaptureBackend != nullptr, table.createAudioSystem != nullptr, table.createKeychain != nullptr,
          table.createHidManager != nullptr, table.createRawHidAccess != nullptr, table.chipHidBackend != nullptr,
          table.createUdevWatch != nullptr, table.createUsbRawAccess != nullptr, table.desCbc != nullptr}) {
        EXPECT_TRUE(present);
    }
    // The module's own code answers: its table lies in the module's file.
    Dl_info where{};
    // dladdr finds the loaded file that contains an address and returns 0 when there is none. Both
    // paths are made canonical before the comparison, so a symbolic link or a relative part in
    // either does not matter.
    ASSERT_NE(dladdr(loaded.table, &where), 0);
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(where.dli_fname)).canonicalFilePath(),
              QFileInfo(QStringLiteral(KESTROVA_BACKEND_MODULE)).canonicalFilePath());
    const std::optional<QByteArray> cipher = table.desCbc(true, kDesKey, kZeroIv, kDesPlain);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(cipher->left(8), kDesFirstBlock);
    // The plain text already fills a block, so the padding adds a whole second one: 8 + 8 = 16
    // bytes. Decrypting must take that padding off again and give back the eight bytes alone.
    EXPECT_EQ(cipher->size(), 16);
    EXPECT_EQ(table.desCbc(false, kDesKey, kZeroIv, *cipher), kDesPlain);
    EXPECT_EQ(table.chipHidBackend(), table.chipHidBackend()) << "one hidapi backend for the process";
}

TEST(BackendModule, RefusesEveryFileThatIsNotThisBuildsModule)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = folder.filePath(QStringLiteral("kestrova-backends.so"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho not a module\n");
    }
    // A folder of its own, because the text file above already uses the name kestrova-backends.so
    // in the first one and copyInto would replace it.
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    const QString writable =
        copyInto(open, QStringLiteral(KESTROVA_BACKEND_MODULE), QStringLiteral("kestrova-backends.so"));
    // The copy has this build's content and is loaded with this build's tag, so the added write
    // permission is what is left to refuse it for. The existing permissions are kept, so it stays
    // readable.
    ASSERT_TRUE(QFile::setPermissions(writable, QFile::permissions(writable) | QFileDevice::WriteOther));

    // The refusal is the part of the error text that tells one cause from another. Without it a
    // case could pass for the wrong reason, such as a mistyped path reported as not a file.
    struct Case {
        const char* what;
        QString path;
        QByteArray expectedTag;
        QString refusal;
    };
    // The first two cases are real modules whose tag differs from the expected one, once because
    // of the file and once because of the caller. The second compares only the fixed start of the
    // message, since the tag after it is the one of the current build.
    const Case cases[] = {
        {"another build's tag", QStringLiteral(KESTROVA_WRONG_TAG_MODULE), BackendModule::abiTag(),
         QStringLiteral("refused, built for kestrova-backends/0.0.0/another-build")},
        {"this module, another program", QStringLiteral(KESTROVA_BACKEND_MODULE), QByteArrayLiteral("another program"),
         QStringLiteral("refused, built for ")},
        {"a text file", text, BackendModule::abiTag(), QStringLiteral("cannot be loaded")},
        {"nothing there", folder.filePath(QStringLiteral("missing.so")), BackendModule::abiTag(),
         QStringLiteral("not a file")},
        {"a folder", folder.path(), BackendModule::abiTag(), QStringLiteral("not a file")},
        {"writable by anyone", writable, BackendModule::abiTag(), QStringLiteral("writable by anyone")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const BackendModule::Loaded loaded = BackendModule::load(each.path, each.expectedTag);
        EXPECT_EQ(loaded.table, nullptr);
        // The message has to begin with the path that was tried, so that a reader can tell which
        // candidate was refused.
        EXPECT_TRUE(loaded.error.startsWith(each.path)) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.error.contains(each.refusal)) << loaded.error.toStdString();
    }
}

TEST(BackendModule, LooksOnlyBesideTheRunningBinaryAndInTheInstallsLibraryFolder)
{
    // /proc/self/exe is a link to the running binary; resolving it gives the real folder, whatever
    // way the program was started.
    const QString binaryFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    // The order matters as well as the content: the file beside the binary comes first. For a
    // binary in /opt/app/bin the second path is /opt/app/lib/kestrova/kestrova-backends.so, with
    // the ".." already folded away.
    const QStringList expected = {
        binaryFolder + QStringLiteral("/kestrova-backends.so"),
        QDir::cleanPath(binaryFolder + QStringLiteral("/../lib/kestrova/kestrova-backends.so"))};
    EXPECT_EQ(BackendModule::candidatePaths(), expected);

    // Neither the current folder nor the environment moves them.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    qputenv("LD_LIBRARY_PATH", elsewhere.path().toUtf8());
    const QStringList fromElsewhere = BackendModule::candidatePaths();
    qunsetenv("LD_LIBRARY_PATH");
    // The current folder belongs to the whole process, so it is put back before the result is
    // compared; later tests would otherwise run inside a temporary folder that is about to be
    // deleted.
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(fromElsewhere, expected);
}

// This test binary has no module beside it: every feature the module serves says it is unavailable, and nothing
// simulated takes its place.
TEST(BackendModule, WithoutTheModuleEveryFeatureItServesIsUnavailable)
{
    // The scope refers to the context and so is declared after it: locals are destroyed in reverse
    // order, and the scope ends first.
    platform::AppContext context;
    platform::AppContext::Scope scope(context);

    EXPECT_EQ(BackendModule::table(), nullptr);
    EXPECT_TRUE(BackendModule::error().contains(QStringLiteral("kestrova-backends.so unavailable")))
        << BackendModule::error().toStdString();
    EXPECT_TRUE(
        BackendModule::error().contains(BackendModule::candidatePaths().first() + QStringLiteral(": not there")))
        << BackendModule::error().toStdString();

    // Starts as Ok so that the Unreachable expected below can only have been written by the call
    // itself.
    platform::AudioStatus status = platform::AudioStatus::Ok;
    EXPECT_FALSE(platform::AudioSystem::shared()->devices(platform::AudioDeviceKind{}, &status).has_value());
    EXPECT_EQ(status, platform::AudioStatus::Unreachable);
    EXPECT_EQ(platform::AudioSystem::shared()->setMute(platform::AudioDeviceKind{}, 0, true),
              platform::AudioStatus::Unreachable);

    const std::shared_ptr<platform::Keychain> keychain = platform::Keychain::shared();
    EXPECT_FALSE(keychain->writePassword(QStringLiteral("account"), QStringLiteral("secret")));
    EXPECT_FALSE(keychain->readPassword(QStringLiteral("account")).has_value());

    EXPECT_FALSE(platform::HidManager::createReal()->open({{0x328F, 0x2015}}, {}));
    const std::shared_ptr<platform::RawHidAccess> rawHid = platform::RawHidAccess::createReal();
    EXPECT_TRUE(rawHid->interfaces(0x328F, 0x0040).empty());
    EXPECT_EQ(rawHid->open(QStringLiteral("/dev/hidraw0")), nullptr);
    EXPECT_TRUE(chipsdk::HidBackend::system()->enumerate(0, 0).empty());
    EXPECT_TRUE(platform::systemChipHidBackend()->enumerate(0, 0).empty());
    EXPECT_EQ(platform::systemChipHidBackend()->open("/dev/hidraw0"), nullptr);

    const std::shared_ptr<platform::CaptureBackend> capture = platform::CaptureBackend::createReal();
    EXPECT_EQ(capture->deviceWithUniqueID(QStringLiteral("0x01230000328f0040")), nullptr);
    const std::shared_ptr<platform::CaptureSession> session = capture->createSession();
    // Starting gives no result to check, so the refusal shows only in the session still not
    // running. The session object itself must exist even without the module, because it is used
    // without a null check.
    session->startRunning();
    EXPECT_FALSE(session->isRunning());

    QString error;
    const std::unique_ptr<platform::UsbRawAccess> usb = platform::createUsbRawAccess();
    EXPECT_FALSE(usb->open({.busNumber = 1, .deviceAddress = 2}, 0, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("raw USB access is unavailable: backend module")))
        << error.toStdString();

    platform::UdevMonitor monitor(QStringLiteral("usb"), QStringLiteral("usb_device"));
    // Starts as true for the same reason as the audio status: start has to clear it. An empty
    // device list alone could also mean that nothing is plugged in.
    bool ok = true;
    EXPECT_TRUE(monitor.start(&ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(monitor.isMonitoring());

    // The same key, IV and text that the loaded module encrypts in the first test, so the input is
    // no reason for this call to fail.
    EXPECT_FALSE(platform::Crypto::desCbcEncrypt(kDesKey, kZeroIv, kDesPlain).has_value());
    EXPECT_FALSE(platform::Crypto::desCbcDecrypt(kDesKey, kZeroIv, QByteArray(16, 'x')).has_value());
}

} // namespace
