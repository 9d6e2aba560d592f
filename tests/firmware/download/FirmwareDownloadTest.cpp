// Bringing firmware files into the download folder, against a real HTTP server on 127.0.0.1.
#include "firmware/download/VXFirmwareDownload.h"

#include "cloud/http/VXNetworkManager.h"
#include "firmware/download/FirmwareDownloadBody.h"
#include "foundation/files/FileTools.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "support/EventLoop.h"
#include "support/NetworkIdle.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

using testsupport::TestHttpServer;
using Response = TestHttpServer::Response;

const QByteArray kImage = QByteArray("firmware image ").repeated(4096);

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FirmwareDownload : public ::testing::Test {
protected:
    FirmwareDownload()
    {
        platform::AppContext::current().set<platform::Clock>(clock);
        EXPECT_TRUE(server.start());
        options.folder = sandbox.path(QStringLiteral("Downloads"));
        options.testEnvironment = true;
        options.session = session;
    }

    std::optional<VXFirmwareDownload::Result> fetch(const VXFirmwareFile& file)
    {
        std::optional<VXFirmwareDownload::Result> outcome;
        int calls = 0;
        VXFirmwareDownload::fetch(file, options, [&](const VXFirmwareDownload::Result& result) {
            ++calls;
            outcome = result;
        });
        testsupport::processEventsUntil([&] { return outcome.has_value(); });
        testsupport::processPendingEvents();
        EXPECT_LE(calls, 1);
        return outcome;
    }

    VXFirmwareFile served(const QString& path, Response response, const QString& md5 = md5Of(kImage))
    {
        server.route("GET", path, std::move(response));
        return {server.url(path).toString(), md5};
    }

    // What the download folder holds, hidden files included (a temporary file left behind shows).
    QStringList folderEntries() const
    {
        return QDir(options.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    testsupport::Sandbox sandbox;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    TestHttpServer server;
    std::shared_ptr<VXNetworkManager> session = std::make_shared<VXNetworkManager>(VXNetworkConfiguration{});
    VXFirmwareDownload::Options options;
};

// Nothing makes the download folder ahead of time: the first file downloaded into it does.
TEST_F(FirmwareDownload, TheFirstFileMakesTheFolder)
{
    ASSERT_TRUE(QDir(options.folder).removeRecursively());
    const auto result = fetch(served(QStringLiteral("/fw/first.bin"), Response::with(200, kImage)));
    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("first.bin")});
}

TEST_F(FirmwareDownload, FetchesIntoTheFolderUnderTheUrlsLastComponent)
{
    const VXFirmwareFile file = served(QStringLiteral("/fw/q17/main_2.3.4.bin"), Response::with(200, kImage));
    const auto result = fetch(file);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->ok()) << result->error.toStdString();
    EXPECT_EQ(result->path, options.folder + QStringLiteral("/main_2.3.4.bin"));
    EXPECT_EQ(readFile(result->path), kImage);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("main_2.3.4.bin")});
}

TEST_F(FirmwareDownload, AFileInPlaceWithTheRightMD5IsUsedWithoutARequest)
{
    const QString local = sandbox.writeFile(QStringLiteral("Downloads/main.bin"), kImage);
    for (const QString& md5 : {md5Of(kImage), md5Of(kImage).toUpper()}) {
        const VXFirmwareFile file = served(QStringLiteral("/fw/main.bin"), Response::with(200, "other bytes"), md5);
        const auto result = fetch(file);
        ASSERT_TRUE(result && result->ok()) << md5.toStdString();
        EXPECT_EQ(result->path, local);
        EXPECT_EQ(readFile(local), kImage);
    }
    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/main.bin")), 0);
}

// A file in place larger than the announced size (or the maximum for an image) is not taken, even with the
// MD5 expected: it is fetched again within its bound.
TEST_F(FirmwareDownload, AFileInPlaceBeyondItsBoundIsFetchedAgain)
{
    struct Case {
        const char* name;
        std::int64_t announced;
        std::int64_t maximum;
    } cases[] = {
        {"larger than announced", kImage.size() - 1, VXFirmwareDownload::kMaxImageBytes},
        {"larger than the maximum", 0, kImage.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.writeFile(QStringLiteral("Downloads/main.bin"), kImage);
        options.maximumBytes = c.maximum;
        const int before = server.requestCount(QStringLiteral("/fw/main.bin"));
        VXFirmwareFile file = served(QStringLiteral("/fw/main.bin"), Response::with(200, kImage));
        file.size = c.announced;
        const auto result = fetch(file);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok()); // the server's body passes the bound too
        EXPECT_EQ(server.requestCount(QStringLiteral("/fw/main.bin")), before + 1);
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

// The share in place goes up while a file arrives and ends at 100 just before the completion; a
// file already in place is 100 at once; a failure never reaches 100.
TEST_F(FirmwareDownload, ProgressRisesToOneHundredOnlyForAFileInPlace)
{
    const QByteArray large(3 * 1024 * 1024 + 17, 'k');
    struct Case {
        const char* name;
        VXFirmwareFile file;
        bool ok;
        bool steps; // values below 100 on the way
    };
    sandbox.writeFile(QStringLiteral("Downloads/cached.bin"), kImage);
    const Case cases[] = {
        {"a large file", served(QStringLiteral("/fw/large.bin"), Response::with(200, large), md5Of(large)), true, true},
        {"a file in place", served(QStringLiteral("/fw/cached.bin"), Response::with(200, "other")), true, false},
        {"not found", served(QStringLiteral("/fw/none.bin"), Response::with(404, "no")), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        std::optional<VXFirmwareDownload::Result> outcome;
        std::size_t seenAtCompletion = 0;
        VXFirmwareDownload::fetch(
            c.file, options,
            [&](const VXFirmwareDownload::Result& result) {
                outcome = result;
                seenAtCompletion = seen.size();
            },
            [&](int percent) { seen.push_back(percent); });
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return outcome.has_value(); }));
        testsupport::processPendingEvents();
        EXPECT_EQ(outcome->ok(), c.ok);
        EXPECT_EQ(seen.size(), seenAtCompletion) << "nothing after the completion";
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(!seen.empty() && seen.back() == 100, c.ok);
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](int p) { return p < 100; }) > 0, c.steps);
    }
}

TEST_F(FirmwareDownload, AFileInPlaceWithAnotherMD5IsFetchedAgain)
{
    const QString local = sandbox.writeFile(QStringLiteral("Downloads/main.bin"), "an older image");
    const auto result =
        fetch(served(QStringLiteral("/fw/main.bin"), Response::with(200, kImage), md5Of(kImage).toUpper()));
    ASSERT_TRUE(result && result->ok()) << result->error.toStdString();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fw/main.bin")), 1);
    EXPECT_EQ(readFile(local), kImage);
}

// Every failure ends with a reason and leaves no file of this download in the folder: neither a
// partial temporary file nor a file with the wrong contents under the real name. Only a file that
// arrived whole with another MD5 is told apart from the download's own failures.
TEST_F(FirmwareDownload, FailuresLeaveNothingBehind)
{
    Response dropped = Response::with(200, kImage);
    dropped.dropConnection = true;
    using Failure = VXFirmwareDownload::Failure;
    struct Case {
        const char* name;
        Response response;
        QString md5;
        int requests;
        Failure failure;
    };
    constexpr int kOnceOrTwice = -1;
    const Case cases[] = {
        {"not found", Response::with(404, "missing", "text/plain"), md5Of(kImage), 1, Failure::Download},
        {"server error", Response::with(500, "boom", "text/plain"), md5Of(kImage), 1, Failure::Download},
        // Qt's HTTP layer may send an idempotent GET once more when the connection closes early.
        {"dropped mid-body", dropped, md5Of(kImage), kOnceOrTwice, Failure::Download},
        {"wrong MD5", Response::with(200, kImage), md5Of("another image"), 1, Failure::Checksum},
        {"MD5 not hexadecimal", Response::with(200, kImage), QStringLiteral("z").repeated(32), 0, Failure::Download},
        {"MD5 too short", Response::with(200, kImage), QStringLiteral("abc"), 0, Failure::Download},
        {"empty MD5", Response::with(200, kImage), QString(), 0, Failure::Download},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const auto result = fetch(served(QStringLiteral("/fw/main.bin"), c.response, c.md5));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok());
        EXPECT_EQ(result->failure, c.failure);
        EXPECT_TRUE(result->path.isEmpty());
        const int requests = server.requestCount(QStringLiteral("/fw/main.bin"));
        if (c.requests == kOnceOrTwice) {
            EXPECT_TRUE(requests == 1 || requests == 2) << requests;
        } else {
            EXPECT_EQ(requests, c.requests);
        }
        EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(QLatin1Char(' ')).toStdString();
    }
}

// A server that sends more than the file can be, or never stops, is cut off at the limit: the
// announced size, or the maximum for an image when none is announced. The failure says which, and
// nothing of the download stays on disk.
// A body of another length than the server announced is not the file, even when its bytes hash
// right: the halves of this image are alike, so the first half twice (a request the network layer
// sent again after a connection closed mid-body) has the whole image's MD5.
TEST(FirmwareDownloadBody, ABodyOfAnotherLengthThanAnnouncedIsNotTheFile)
{
    const QByteArray half = kImage.left(kImage.size() / 2);
    ASSERT_EQ(half + half, kImage);
    const struct {
        const char* name;
        std::int64_t announced; // the server's length, -1 for none
        QByteArray body;
        QString reason; // empty: the file
    } cases[] = {
        {"the announced length", kImage.size(), kImage, QString()},
        {"no length announced", -1, kImage, QString()},
        {"the first half twice, more announced", kImage.size() + 16, half + half,
         QStringLiteral("the server announced 61456 bytes and 61440 came")},
        {"longer than announced", half.size(), kImage,
         QStringLiteral("the server announced 30720 bytes and 61440 came")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer sink;
        ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
        FirmwareDownloadBody body(sink, md5Of(kImage), 1 << 20, 0);
        if (c.announced >= 0) {
            ASSERT_TRUE(body.expectLength(c.announced));
        }
        EXPECT_TRUE(body.add(c.body));
        EXPECT_EQ(body.endOfBody(), c.reason.isEmpty());
        EXPECT_EQ(body.finish(), c.reason);
    }
}

TEST_F(FirmwareDownload, ADownloadEndsAtItsLimitAndLeavesNothingBehind)
{
    Response endless = Response::with(200, kImage);
    endless.endless = true;
    const std::int64_t imageBytes = kImage.size();
    struct Case {
        const char* name;
        Response response;
        std::int64_t announced;
        const char* reason;
    };
    const Case cases[] = {
        {"streams past the announced size", endless, 3 * imageBytes, "past the announced size of 184320 bytes"},
        {"announces a longer body than the announced size", Response::with(200, kImage + "x"), imageBytes,
         "the server announces 61441 bytes, more than the announced size of 61440 bytes"},
        {"announces nothing and never stops", endless, 0, "past the limit of 1048576 bytes for a firmware image"},
    };
    options.maximumBytes = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        VXFirmwareFile file = served(QStringLiteral("/fw/main.bin"), c.response);
        file.size = c.announced;
        const auto result = fetch(file);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok());
        EXPECT_TRUE(result->error.contains(QString::fromLatin1(c.reason))) << result->error.toStdString();
        EXPECT_EQ(server.requestCount(QStringLiteral("/fw/main.bin")), 1);
        EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(QLatin1Char(' ')).toStdString();
    }
}

// The announced size bounds the body; the MD5 still decides whether it is the file.
TEST_F(FirmwareDownload, AFileWithinItsAnnouncedSizeIsTaken)
{
    for (const std::int64_t announced : {std::int64_t{kImage.size()}, std::int64_t{2 * kImage.size()}}) {
        SCOPED_TRACE(announced);
        FileTools::deleteFileAtPath(options.folder + QStringLiteral("/main.bin"));
        VXFirmwareFile file = served(QStringLiteral("/fw/main.bin"), Response::with(200, kImage));
        file.size = announced;
        const auto result = fetch(file);
        ASSERT_TRUE(result && result->ok()) << result->error.toStdString();
        EXPECT_EQ(readFile(result->path), kImage);
    }
}

// A size that no image has, or that the download folder has no room for, is refused before any
// request.
TEST_F(FirmwareDownload, AnAnnouncedSizeWithoutRoomIsRefusedBeforeAnyRequest)
{
    ASSERT_TRUE(QDir().mkpath(options.folder));
    const std::int64_t free = QStorageInfo(options.folder).bytesAvailable();
    ASSERT_GT(free, 0);
    struct Case {
        const char* name;
        std::int64_t maximum;
        std::int64_t announced;
        const char* reason;
    };
    const Case cases[] = {
        {"beyond the maximum for an image", VXFirmwareDownload::kMaxImageBytes, VXFirmwareDownload::kMaxImageBytes + 1,
         "beyond the limit of 1073741824 bytes"},
        {"more than the folder has free", std::numeric_limits<std::int64_t>::max(), free + (std::int64_t{1} << 40),
         "not enough free space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.maximumBytes = c.maximum;
        VXFirmwareFile file = served(QStringLiteral("/fw/main.bin"), Response::with(200, kImage));
        file.size = c.announced;
        const auto result = fetch(file);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok());
        EXPECT_TRUE(result->error.contains(QString::fromLatin1(c.reason))) << result->error.toStdString();
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(FirmwareDownload, RefusesUrlsItMustNotFetch)
{
    server.route("GET", QStringLiteral("/fw/main.bin"), Response::with(200, kImage));
    struct Case {
        const char* name;
        QString url;
        bool testEnvironment;
    };
    const Case cases[] = {
        {"empty URL", QString(), true},
        {"plain HTTP in production", server.url(QStringLiteral("/fw/main.bin")).toString(), false},
        {"not a web address", QStringLiteral("file:///etc/passwd"), true},
        {"no host", QStringLiteral("http:///fw/main.bin"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.testEnvironment = c.testEnvironment;
        const auto result = fetch({c.url, md5Of(kImage)});
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok());
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

// The local name never addresses the folder itself, its parent or anything outside it.
TEST_F(FirmwareDownload, HostileNamesStayInsideTheFolder)
{
    const QString folder = options.folder;
    const char* urls[] = {"https://fw.example/a/..",
                          "https://fw.example/a/.",
                          "https://fw.example/a/",
                          "https://fw.example",
                          "https://fw.example/a/..%2F..%2Fx.bin",
                          "https://fw.example/a/%2E%2E",
                          "https://fw.example/a/b%00c.bin",
                          "https://fw.example/a/x%0Ay.bin"};
    QStringList names;
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        const QFileInfo local(VXFirmwareDownload::localPathFor(QString::fromLatin1(url), folder));
        EXPECT_EQ(local.absolutePath(), folder);
        EXPECT_FALSE(local.fileName().isEmpty());
        EXPECT_NE(local.fileName(), QStringLiteral("."));
        EXPECT_NE(local.fileName(), QStringLiteral(".."));
        names.append(local.fileName());
    }
    EXPECT_EQ(VXFirmwareDownload::localPathFor(QStringLiteral("https://fw.example/a/main.bin?v=2"), folder),
              folder + QStringLiteral("/main.bin"));

    // End to end: a URL ending in "/" downloads into a file of the folder and the folder stays.
    const auto result = fetch(served(QStringLiteral("/fw/"), Response::with(200, kImage)));
    ASSERT_TRUE(result && result->ok()) << result->error.toStdString();
    EXPECT_EQ(QFileInfo(result->path).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readFile(result->path), kImage);
}

TEST_F(FirmwareDownload, AFolderAtTheLocalPathIsNeverReplaced)
{
    ASSERT_TRUE(QDir(options.folder).mkpath(QStringLiteral("main.bin/inner")));
    const auto result = fetch(served(QStringLiteral("/fw/main.bin"), Response::with(200, kImage)));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok());
    EXPECT_TRUE(QFileInfo(options.folder + QStringLiteral("/main.bin/inner")).isDir());
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("main.bin")});
}

TEST_F(FirmwareDownload, ASilentServerTimesOutOnThePlatformClock)
{
    Response slow = Response::with(200, kImage);
    slow.delayMs = 1500;
    const VXFirmwareFile file = served(QStringLiteral("/fw/slow.bin"), slow);
    std::optional<VXFirmwareDownload::Result> outcome;
    VXFirmwareDownload::fetch(file, options, [&](const VXFirmwareDownload::Result& result) { outcome = result; });
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return server.requestCount(QStringLiteral("/fw/slow.bin")) == 1; }));
    clock->advanceMs(VXFirmwareDownload::kIdleTimeoutMs - 1);
    testsupport::processPendingEvents();
    EXPECT_FALSE(outcome);
    clock->advanceMs(1);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->ok());
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(FirmwareDownload, DevelopmentModeTakesLocalPaths)
{
    options.developmentMode = true;
    const QString local = sandbox.writeFile(QStringLiteral("Desktop/DEVELOPMENTMODE/main.bin"), kImage);
    const auto found = fetch({local, QStringLiteral("not checked in development mode")});
    ASSERT_TRUE(found && found->ok());
    EXPECT_EQ(found->path, local);

    // A missing file fails after one second of the platform clock, not before.
    std::optional<VXFirmwareDownload::Result> missing;
    VXFirmwareDownload::fetch({sandbox.path(QStringLiteral("Desktop/none.bin")), md5Of(kImage)}, options,
                              [&](const VXFirmwareDownload::Result& result) { missing = result; });
    testsupport::processPendingEvents();
    clock->advanceMs(VXFirmwareDownload::kDevelopmentFailureDelayMs - 1);
    testsupport::processPendingEvents();
    EXPECT_FALSE(missing);
    clock->advanceMs(1);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return missing.has_value(); }));
    EXPECT_FALSE(missing->ok());
    EXPECT_EQ(missing->failure, VXFirmwareDownload::Failure::NoLocalFile);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FirmwareDownload, SeveralFilesEndOnceWithAllPathsOrTheFirstFailure)
{
    const QByteArray second("second image");
    const VXFirmwareFile one = served(QStringLiteral("/fw/one.bin"), Response::with(200, kImage));
    const VXFirmwareFile two = served(QStringLiteral("/fw/two.bin"), Response::with(200, second), md5Of(second));
    const VXFirmwareFile broken = served(QStringLiteral("/fw/three.bin"), Response::with(404, "", "text/plain"));

    struct Outcome {
        int calls = 0;
        std::vector<QString> paths;
        QString error;
    };
    const auto run = [&](const std::vector<VXFirmwareFile>& files) {
        auto outcome = std::make_shared<Outcome>();
        VXFirmwareDownload::fetchAll(
            files, options, [outcome](const std::vector<QString>& paths, const VXFirmwareDownload::Result& failure) {
                ++outcome->calls;
                outcome->paths = paths;
                outcome->error = failure.error;
            });
        testsupport::processEventsUntil([&] { return outcome->calls > 0; });
        // Every transfer of the round has ended and been dealt with: a second end would have come by then.
        EXPECT_TRUE(testsupport::waitForIdleNetwork(session->httpSession()));
        return outcome;
    };
    const auto good = run({two, one});
    EXPECT_EQ(good->calls, 1);
    EXPECT_TRUE(good->error.isEmpty());
    EXPECT_EQ(good->paths, (std::vector<QString>{options.folder + QStringLiteral("/two.bin"),
                                                 options.folder + QStringLiteral("/one.bin")}));

    const auto bad = run({one, broken, two});
    EXPECT_EQ(bad->calls, 1);
    EXPECT_FALSE(bad->error.isEmpty());
    EXPECT_TRUE(bad->paths.empty());
}

// Downloads run on their session's access manager. A session that its owner lets go while downloads are in flight
// (at any point of them) must not leave a download holding a reply of an access manager that is gone: each download
// still ends once, and under AddressSanitizer nothing reaches freed memory.
TEST_F(FirmwareDownload, DownloadsOutliveTheSessionTheyStartedOn)
{
    constexpr int kRounds = 60;
    Response slow = Response::with(200, kImage);
    slow.delayMs = 2;
    const VXFirmwareFile quick = served(QStringLiteral("/fw/quick.bin"), Response::with(200, kImage));
    const VXFirmwareFile late = served(QStringLiteral("/fw/late.bin"), slow);
    Response cut = Response::with(200, kImage);
    cut.dropConnection = true;
    const VXFirmwareFile dropped = served(QStringLiteral("/fw/dropped.bin"), cut);
    const std::vector<VXFirmwareFile> files = {quick, late, dropped};
    std::mt19937 random(20261217);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QDir(options.folder).removeRecursively();
        auto roundSession = std::make_shared<VXNetworkManager>(VXNetworkConfiguration{});
        VXFirmwareDownload::Options roundOptions = options;
        roundOptions.session = roundSession;
        auto calls = std::make_shared<std::vector<int>>(files.size(), 0);
        for (std::size_t index = 0; index < files.size(); ++index) {
            VXFirmwareDownload::fetch(files[index], roundOptions,
                                      [calls, index](const VXFirmwareDownload::Result&) { ++(*calls)[index]; });
        }
        // The session goes with the last of its owners, at a random point of the downloads.
        roundOptions.session.reset();
        for (int turn = static_cast<int>(random() % 30); turn > 0; --turn) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        roundSession.reset();
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] { return std::all_of(calls->begin(), calls->end(), [](int count) { return count > 0; }); }));
        testsupport::processPendingEvents();
        for (int count : *calls) EXPECT_EQ(count, 1);
    }
}

} // namespace
