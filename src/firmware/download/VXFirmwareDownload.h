#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class VXNetworkManager;

// One firmware file an upgrade view flashes: where it is downloaded from, its expected MD5
// (32 hexadecimal digits, either case) and the size its model announces in bytes (0: none).
struct VXFirmwareFile {
    QString url;
    QString md5;
    std::int64_t size = 0;
};

// Brings firmware files into place for the upgrade views.
//
// Normal mode: the file's local path is the download folder joined with the last component of
// its URL, made a plain file name (FileTools::validatedBasename: "", ".", ".." or a name with "/"
// become a hash-derived name, so the path never names the folder itself or anything outside it).
// A regular file already there whose MD5 matches is used as it is, without any request. Otherwise
// the file is fetched (HTTPS only outside the test environment) into a temporary file in the same
// folder, its MD5 checked while it arrives, and only a matching file is renamed into place; a
// stale file with the wrong MD5 is deleted first. A transport error, a status outside 200 to 299,
// a connection dropped mid-body, nothing received for the idle time-out (platform clock), a wrong
// MD5, or a URL or MD5 missing all fail with a reason and leave no partial file behind.
//
// A download is bounded: it fails (its partial file removed) as soon as it brings more than the
// file's announced size, or more than Options::maximumBytes when none is announced, and at once
// when the server announces a longer body. An announced size beyond the maximum is refused before
// any request, and so is one the download folder has no free space for.
//
// Development mode: the URL text is a local path; a file there is the result, anything else fails
// after 1.0 s of the platform clock.
//
// Threads: fetch() and fetchAll() may be called from any thread (the file checks run there); the
// transfer runs on the main thread, and the completion always runs on the main thread, once.
class VXFirmwareDownload {
public:
    struct Options {
        // Where files land; the user's Downloads folder unless a caller names another.
        QString folder;
        bool developmentMode = false;
        // Plain HTTP is accepted only in the test environment.
        bool testEnvironment = false;
        // The session whose access manager runs the transfer; the shared one when null.
        std::shared_ptr<VXNetworkManager> session;
        std::int64_t idleTimeoutMs = kIdleTimeoutMs;
        // The most a download brings when its file announces no size.
        std::int64_t maximumBytes = kMaxImageBytes;
    };
    // What kind of failure a failed Result is.
    enum class Failure : std::uint8_t {
        // The download itself failed: transport, status, limits, time-out, a URL or MD5 missing.
        Download,
        // The file arrived whole but is not the file expected: its MD5 differs.
        Checksum,
        // Development mode: no local file at the path (told after the 1.0 s wait).
        NoLocalFile,
    };
    struct Result {
        QString path;                        // the file in place; empty on failure
        QString error;                       // why it failed; empty on success
        Failure failure = Failure::Download; // of a failed result
        bool ok() const { return error.isEmpty(); }
    };
    using Completion = std::function<void(const Result& result)>;
    // `failure` is the first failure (ok() when every file is in place).
    using AllCompletion = std::function<void(const std::vector<QString>& paths, const Result& failure)>;
    // How much of a file is in place, 0 to 100, on the main thread: while it arrives (when its length
    // is known, from the announced size or the server's), and 100 once it is in place (also when it
    // was there already). Never after the completion.
    using Progress = std::function<void(int percent)>;

    static constexpr std::int64_t kIdleTimeoutMs = 30000;
    static constexpr std::int64_t kDevelopmentFailureDelayMs = 1000;
    // Far above the firmware image of any product: only a server that does not stop reaches it.
    static constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 30;

    // The application's settings: the Downloads folder, the mode switch, the shared session's
    // environment.
    static Options applicationOptions();
    // The local path of `url` in `folder` (normal mode).
    static QString localPathFor(const QString& url, const QString& folder);

    static void fetch(const VXFirmwareFile& file, const Options& options, Completion completion,
                      Progress progress = {});
    // Every file at once; the paths in the order of `files` when all are in place, else the first
    // failure.
    static void fetchAll(const std::vector<VXFirmwareFile>& files, const Options& options, AllCompletion completion,
                         std::function<void(std::size_t index, int percent)> progress = {});
};
