/*
 * Wraps the platform's folder lookups and a set of POSIX and Qt file operations that report
 * failure through their return value. Operations that replace or delete first classify the path
 * with kindAt, which does not follow links, and refuse folders before touching anything. Names
 * from outside pass through validatedBasename before pathInFolder joins them to a folder. New
 * content reaches a path either by createFile, which removes the old entry first, or by
 * writeFileAtomically and moveFileIntoPlace, which rename a complete file over it.
 */
#include "foundation/files/FileTools.h"
#include "foundation/log/VXLogger.h"

#include "platform/core/PlatformLog.h"
#include "platform/core/StandardPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using platform::PlatformLogLevel;

constexpr std::size_t kDefaultChunkBytes = 8192;

// The result is a temporary at the call sites, so its constData() pointer is valid just until the
// end of the full expression that makes the system call.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What lstat() sees at the path: links are not followed.
enum class Kind { Missing, RegularFile, Directory, SymbolicLink, Other, Unknown };

// ENOTDIR counts as Missing because a parent of the path is then not a folder. Other failures,
// such as a parent that may not be searched, give Unknown, so callers do not mistake them for a
// free name. A link whose target is gone is still SymbolicLink, and an empty path is Missing.
Kind kindAt(const QString& path)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Unknown;
    }
    if (S_ISREG(info.st_mode)) {
        return Kind::RegularFile;
    }
    if (S_ISDIR(info.st_mode)) {
        return Kind::Directory;
    }
    if (S_ISLNK(info.st_mode)) {
        return Kind::SymbolicLink;
    }
    return Kind::Other;
}

// write() may accept fewer bytes than asked: if 4096 of 10000 are taken, the loop goes on at
// offset 4096 with 5904 left. A call interrupted by a signal is repeated. Empty contents succeed
// without a write.
bool writeAll(int fd, const QByteArray& contents)
{
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

QString FileTools::documentsPath()
{
    return platform::StandardPaths::documentsFolder();
}

QString FileTools::downloadPath()
{
    return platform::StandardPaths::downloadsFolder();
}

QString FileTools::cachePath()
{
    return platform::StandardPaths::cachesFolder();
}

QString FileTools::projectCachePath()
{
    const QString path = cachePath() + QLatin1Char('/') + QLatin1String(kProjectCacheFolderName);
    createDir(path);
    return path;
}

bool FileTools::createDir(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    if (isDir(path)) {
        return true;
    }
    // Something other than a folder occupies the path, since isDir has already said no.
    if (QFileInfo::exists(path)) {
        return false;
    }
    return QDir().mkpath(path) && isDir(path);
}

bool FileTools::createFile(const QString& path)
{
    return createFile(path, QByteArray());
}

bool FileTools::createFile(const QString& path, const QByteArray& contents)
{
    if (path.isEmpty()) {
        return false;
    }
    const Kind kind = kindAt(path);
    if (kind == Kind::Directory) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Refusing to replace the folder %1 by a file").arg(path));
        return false;
    }
    if (kind != Kind::Missing) {
        ::unlink(native(path).constData()); // a failure shows in the exclusive create below
    }
    // Exclusive create: never writes through a link or over something that reappeared.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, contents);
    // close() is checked as well because some file systems report a delayed write error there. The
    // old entry is already unlinked by now, so a failure leaves nothing at the path;
    // writeFileAtomically keeps the old file instead.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(native(path).constData());
        return false;
    }
    return true;
}

bool FileTools::isFileExistAtPath(const QString& path)
{
    // exists() follows links, so a link whose target is gone counts as absent here although kindAt
    // reports it as a link.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool FileTools::isDir(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Tries up to three ways in turn, with `error` holding the errno of the latest attempt and 0
// meaning success. RENAME_NOREPLACE lets the kernel refuse a taken name in the same step as the
// move, leaving no gap between check and rename.
bool FileTools::renamefilePathWithOldName(const QString& oldPath, const QString& NewName)
{
    int error = 0;
    if (oldPath.isEmpty() || NewName.isEmpty()) {
        error = ENOENT;
    } else if (::renameat2(AT_FDCWD, native(oldPath).constData(), AT_FDCWD, native(NewName).constData(),
                           RENAME_NOREPLACE) != 0) {
        // Saved at once, because the kindAt calls below can overwrite errno.
        error = errno;
        if (error == EINVAL && kindAt(NewName) == Kind::Missing) {
            // A file system without RENAME_NOREPLACE: the name was free a moment ago.
            error = ::rename(native(oldPath).constData(), native(NewName).constData()) == 0 ? 0 : errno;
        }
        // A separate test rather than an else branch, since the plain rename above can also end in
        // EXDEV. Folders are not copied: for them EXDEV stands and the move fails.
        if (error == EXDEV && kindAt(oldPath) == Kind::RegularFile && kindAt(NewName) == Kind::Missing) {
            // Another file system: copy, then remove the original.
            if (QFile::copy(oldPath, NewName)) {
                ::unlink(native(oldPath).constData());
                error = 0;
            }
        }
    }
    if (error == 0) {
        VX_LOG_INFO("%s", kRenameSucceededLine);
        return true;
    }
    // The error text is filled in before logging and the line passed through "%s", so a percent
    // sign in it is not read as a format.
    const QByteArray line =
        QString::fromUtf8(kRenameFailedLine).replace(QStringLiteral("%@"), errorText(error)).toUtf8();
    VX_LOG_ERROR("%s", line.constData());
    return false;
}

bool FileTools::deleteFileAtPath(const QString& path)
{
    const Kind kind = kindAt(path);
    if (kind == Kind::Directory) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Refusing to delete the folder %1").arg(path));
        return false;
    }
    if (kind == Kind::Missing || path.isEmpty()) {
        return false;
    }
    // unlink() removes a link itself, never what it points to.
    return ::unlink(native(path).constData()) == 0;
}

std::uint64_t FileTools::lengthOfFile(const QString& path)
{
    // stat() follows links, unlike kindAt. An empty file also gives 0, so 0 alone does not tell
    // empty from absent.
    struct stat info {};
    if (path.isEmpty() || ::stat(native(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(info.st_size);
}

QString FileTools::getFileMD5WithPath(const QString& path)
{
    return FileMD5HashCreateWithPath(path, kDefaultChunkBytes);
}

QString FileMD5HashCreateWithPath(const QString& path, std::size_t chunkSize)
{
    if (path.isEmpty()) {
        return {};
    }
    // A zero-sized read returns 0, which the loop would take for the end of the file and yield the
    // MD5 of no data.
    if (chunkSize == 0) {
        chunkSize = kDefaultChunkBytes;
    }
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::vector<char> buffer(chunkSize);
    bool ok = true;
    for (;;) {
        // A read may return less than a full chunk before the end; a count of 0 is what ends the
        // file.
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A read error (a folder, an I/O error, a device gone) is a failure, not the end.
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("MD5: read of %1 failed: %2").arg(path, errorText(errno)));
            ok = false;
            break;
        }
        hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(count)));
    }
    ::close(fd);
    // The digest of the part read so far is dropped, so a caller cannot take it for the file's
    // checksum.
    if (!ok) {
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool FileTools::isValidBasename(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code == u'/' || code == u'\\' || code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
            return false;
        }
    }
    // The UTF-8 round trip refuses lone surrogates; 255 bytes is the file systems' name limit.
    const QByteArray utf8 = name.toUtf8();
    // The limit counts bytes, not characters: 100 Chinese characters of three bytes each make 300
    // and are refused.
    return utf8.size() <= 255 && QString::fromUtf8(utf8) == name;
}

QString FileTools::validatedBasename(const QString& name)
{
    if (isValidBasename(name)) {
        return name;
    }
    // The replacement depends on the name alone, so the same bad name maps to the same file each
    // time. "../fw.bin" becomes "file-", 32 hexadecimal digits and ".bin".
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    QString result = QStringLiteral("file-") + QString::fromLatin1(hash);
    // Keep a short, plain extension ("fw.bin" stays recognisable as a .bin).
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    // Without a separator slash is -1, and mid(0) keeps the whole name.
    const QString tail = name.mid(slash + 1);
    const qsizetype dot = tail.lastIndexOf(QLatin1Char('.'));
    // A leading dot does not start an extension, so a tail of ".bin" adds none.
    if (dot > 0) {
        const QString extension = tail.mid(dot + 1);
        // ASCII letters and digits, at most eight, cannot bring back a separator or control
        // character, and they keep the result at 46 characters or fewer.
        bool plain = !extension.isEmpty() && extension.size() <= 8;
        for (const QChar c : extension) {
            plain = plain && c.unicode() < 0x80 && c.isLetterOrNumber();
        }
        if (plain) {
            result += QLatin1Char('.') + extension;
        }
    }
    return result;
}

QString FileTools::pathInFolder(const QString& folder, const QString& name)
{
    QString base = folder;
    // The size check keeps the root folder "/" from being cut down to nothing.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + QLatin1Char('/') + validatedBasename(name);
}

bool FileTools::writeFileAtomically(const QString& path, const QByteArray& contents)
{
    const Kind kind = kindAt(path);
    if (path.isEmpty() || (kind != Kind::Missing && kind != Kind::RegularFile)) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Refusing to replace %1: not a regular file").arg(path));
        return false;
    }
    QSaveFile file(path);
    // With the fallback on, QSaveFile could write straight into the target when it cannot create
    // its temporary file, and readers might see a half-written file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        return false;
    }
    // The target changes at this point; until commit() succeeds the old file is still in place.
    return file.commit();
}

bool FileTools::moveFileIntoPlace(const QString& temporaryPath, const QString& path)
{
    const Kind target = kindAt(path);
    if (path.isEmpty() || kindAt(temporaryPath) != Kind::RegularFile ||
        (target != Kind::Missing && target != Kind::RegularFile)) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("Refusing to move %1 over %2").arg(temporaryPath, path));
        return false;
    }
    // rename() swaps the target in one step but works just within one file system. Across two it
    // fails, with no copy as in renamefilePathWithOldName, and the temporary file stays for the
    // caller to deal with.
    return ::rename(native(temporaryPath).constData(), native(path).constData()) == 0;
}
