#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QUrl>

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Downloaded pictures kept as files, so that banner carousels show them at once on later visits
// and without network.
//
// One file per address in the folder "ImageDiskCache" of the user's caches folder, named by the
// MD5 of the address (32 lower-case hex digits) and holding the downloaded bytes unchanged. An
// entry stays until clearCache(); it is used as it is, also when it does not decode.
//
// imageForURLString() blocks: it reads the entry, or downloads it (http and https only, without
// the cloud session's headers, at most kMaxImageBytes, giving up after kDownloadTimeoutMs of the
// platform clock) and writes it atomically. Only a complete reply with a 2xx status is stored,
// so a failed download leaves no file and the next call tries again. Concurrent calls for one
// address download it once: the later callers wait for the first and read its file.
//
// Threads: imageForURLString() from background threads only (on the main thread it refuses and
// returns a null image); the other members from any thread.
class ImageDiskCache {
public:
    static inline constexpr char kFolderName[] = "ImageDiskCache";
    static constexpr std::int64_t kDownloadTimeoutMs = 60000;
    static constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

    static ImageDiskCache& sharedCache();

    // The picture of `URLString`, from the entry or downloaded; a null image for an empty or
    // unusable address, a failed download or bytes that are not a picture.
    QImage imageForURLString(const QString& URLString);
    // Deletes the folder with every entry; errors are ignored.
    void clearCache();
    // The folder, created with its parents when missing.
    QString imageCacheDirectory();
    QString cachePathForURLString(const QString& URLString);
    static QString md5String(const QString& text);

private:
    // The body of a 2xx reply, or nothing.
    static QByteArray download(const QUrl& url);
    static QByteArray readEntry(const QString& path);

    std::mutex mutex_;
    std::condition_variable downloaded_;
    QSet<QString> inFlight_;
};
