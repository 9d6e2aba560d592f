#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The user's standard folders, the application's cache folder, and small file operations.
//
// Every operation reports failure through its result only (false, 0 or a null QString) and never
// shows anything. Replacing and deleting act on regular files (or on a symbolic link itself),
// never on a folder and never on what a link points to.
//
// Threads: stateless; every operation may be called from any thread.
class FileTools {
public:
    static inline constexpr char kProjectCacheFolderName[] = "KESTROVA";
    static inline constexpr char kRenameSucceededLine[] = "文件名更改成功";
    static inline constexpr char kRenameFailedLine[] = "文件名更改失败：%@";

    static QString documentsPath();
    static QString downloadPath();
    static QString cachePath();
    // The caches folder joined with "KESTROVA"; created first, returned even if that failed.
    static QString projectCachePath();

    // True at once when a directory exists; otherwise creates it with all missing parents.
    // A plain file at the path is left alone and the result is false.
    static bool createDir(const QString& path);
    static bool createFile(const QString& path);
    // Replaces a regular file (or a link itself) at the path with a new file holding `contents`.
    // A folder at the path is never removed: the result is then false.
    static bool createFile(const QString& path, const QByteArray& contents);
    // Anything (file, folder, or a link to one) at the path.
    static bool isFileExistAtPath(const QString& path);
    static bool isDir(const QString& path);
    // Moves old to new; false when the new path is already taken. Logs one line (the success line at INFO, a failure at
    // ERROR).
    static bool renamefilePathWithOldName(const QString& oldPath, const QString& NewName);
    // Deletes a regular file or a symbolic link (not its target). Refuses folders.
    static bool deleteFileAtPath(const QString& path);
    // Size in bytes of the regular file at the path (following links); 0 when unknown.
    static std::uint64_t lengthOfFile(const QString& path);
    // 32 lower-case hexadecimal digits, or a null QString when the file cannot be opened or read.
    static QString getFileMD5WithPath(const QString& path);

    // A file name taken from a URL or a server reply, made safe to join to a folder: the name
    // itself when it is a plain basename (not empty, not "." or "..", no '/', '\\', NUL or
    // control characters, at most 255 UTF-8 bytes); otherwise a name derived from its hash,
    // keeping a short plain extension when there is one.
    static QString validatedBasename(const QString& name);
    static bool isValidBasename(const QString& name);
    // folder + '/' + validatedBasename(name): always a direct child of `folder`.
    static QString pathInFolder(const QString& folder, const QString& name);

    // Writes `contents` to a temporary file next to `path` and renames it into place, so readers
    // see either the old or the new file. Refuses when a folder or a symbolic link is at `path`.
    static bool writeFileAtomically(const QString& path, const QByteArray& contents);
    // Renames a finished temporary file over `path` (a download after its checksum matched).
    // Refuses when a folder or a symbolic link is at `path`, or when `temporaryPath` is not a
    // regular file.
    static bool moveFileIntoPlace(const QString& temporaryPath, const QString& path);
};

// MD5 of a file in constant memory, `chunkSize` bytes at a time (0 means 8192).
// A null QString when the file cannot be opened or a read fails.
QString FileMD5HashCreateWithPath(const QString& path, std::size_t chunkSize);
