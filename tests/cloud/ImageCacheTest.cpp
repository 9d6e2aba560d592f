// The image disk cache against a real server: entries named by MD5, one download per address,
// concurrent callers, failures that leave nothing behind, and the time-out on the platform clock.
#include "cloud/image/ImageDiskCache.h"
#include "cloud/image/ImageLoader.h"
#include "platform/core/Clock.h"
#include "platform/core/StandardPaths.h"
#include "support/EventLoop.h"
#include "support/Sandbox.h"
#include "support/server/TestHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

namespace {

using testsupport::TestHttpServer;

// PNG is lossless, so a pixel read back after download has exactly the colour filled in here, and
// the tests can tell pictures apart by one pixel.
QByteArray png(const QColor& color)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the finished file once save
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageCache : public ::testing::Test {
protected:
    ImageCache()
    {
        EXPECT_TRUE(server.start());
        // The two routes differ only in case and serve different colours, so a mixed-up cache
        // entry shows as the wrong colour.
        server.route("GET", QStringLiteral("/red.png"), TestHttpServer::Response::with(200, png(Qt::red), "image/png"));
        server.route("GET", QStringLiteral("/RED.png"),
                     TestHttpServer::Response::with(200, png(Qt::blue), "image/png"));
    }

    // Runs the blocking load on a worker thread, as the carousel does.
    static QImage load(const QString& url)
    {
        // The address is captured by value, so the worker holds its own copy.
        auto result = std::async(std::launch::async, [url] { return cache().imageForURLString(url); });
        // A zero wait only polls the future. The main thread goes on handling events while the
        // worker is blocked, where a plain get() would stop its event loop.
        EXPECT_TRUE(testsupport::processEventsUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }
    static ImageDiskCache& cache() { return ImageDiskCache::sharedCache(); }
    QString url(const char* path) const { return server.baseUrl() + QLatin1String(path); }
    // The path is built here independently of the cache, so the tests also pin down where the
    // entries lie.
    QString folder() const { return platform::StandardPaths::cachesFolder() + QStringLiteral("/ImageDiskCache"); }

    // Declared before the server, so the sandbox is set up first and removed last.
    testsupport::Sandbox sandbox;
    TestHttpServer server;
};

TEST_F(ImageCache, DownloadsOnceAndServesTheFileAfterwards)
{
    const QString address = url("/red.png");
    const QImage first = load(address);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
    // The file name is the MD5 of the address text. Changing the hash or what goes into it would
    // orphan the entries already on disk.
    const QString entry = folder() + QLatin1Char('/') + ImageDiskCache::md5String(address);
    EXPECT_EQ(cache().cachePathForURLString(address), entry);
    EXPECT_TRUE(QFileInfo(entry).isFile());
    EXPECT_EQ(ImageDiskCache::md5String(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));

    EXPECT_EQ(load(address).pixelColor(0, 0), QColor(Qt::red));
    // The picture was given twice but requested once, so the second came from the file.
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 1);

    // Addresses that differ only in case are different entries.
    EXPECT_EQ(load(url("/RED.png")).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);

    // After clearing, the folder comes back on demand and pictures are downloaded anew.
    cache().clearCache();
    // Clearing removes the folder itself and not only its files, so code that writes an entry must
    // be ready to create it again.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // Merely asking for the directory creates it.
    EXPECT_EQ(cache().imageCacheDirectory(), folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_FALSE(load(address).isNull());
    EXPECT_EQ(server.requestCount(QStringLiteral("/red.png")), 2);
}

TEST_F(ImageCache, ConcurrentCallersForOneAddressShareOneDownload)
{
    // A gate for the handler: the reply is held back until the test sets the promise, which keeps
    // the download open while the other callers arrive.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    server.route("GET", QStringLiteral("/slow.png"), [released](const TestHttpServer::Request&) {
        released.wait();
        return TestHttpServer::Response::with(200, png(Qt::green), "image/png");
    });
    std::vector<std::future<QImage>> callers;
    for (int i = 0; i < 4; ++i) {
        callers.push_back(
            std::async(std::launch::async, [this] { return cache().imageForURLString(url("/slow.png")); }));
    }
    // One request must have reached the server before the gate opens, so the callers meet a
    // download that is really in progress.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requestCount(QStringLiteral("/slow.png")) == 1; }));
    release->set_value();
    for (auto& caller : callers) {
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] { return caller.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(caller.get().pixelColor(0, 0), QColor(Qt::green));
    }
    // The count holds whatever the timing: a caller that comes during the download shares it, and
    // one that comes after finds the file.
    EXPECT_EQ(server.requestCount(QStringLiteral("/slow.png")), 1);
}

TEST_F(ImageCache, FailuresLeaveNoFileAndRefusedAddressesSendNothing)
{
    auto dropped = TestHttpServer::Response::with(200, png(Qt::red), "image/png");
    // The reply starts out as a good picture with status 200, so it is the broken connection alone
    // that makes this load fail.
    dropped.dropConnection = true;
    server.route("GET", QStringLiteral("/dropped.png"), dropped);
    server.route("GET", QStringLiteral("/missing.png"), TestHttpServer::Response::with(404, "<html>", "text/html"));
    for (const char* path : {"/missing.png", "/dropped.png"}) {
        EXPECT_TRUE(load(url(path)).isNull()) << path;
        EXPECT_FALSE(QFileInfo::exists(cache().cachePathForURLString(url(path)))) << path;
        // Nothing about a failure is remembered, so the second load sends a second request, which
        // the count of 2 confirms.
        EXPECT_TRUE(load(url(path)).isNull());
        EXPECT_EQ(server.requestCount(QLatin1String(path)), 2) << "the next call tries again";
    }
    // Earlier requests are wiped so that an empty list below proves the refused addresses never
    // reached the server.
    server.clearRequests();
    for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/x.png", "not a url"}) {
        EXPECT_TRUE(load(QLatin1String(address)).isNull()) << address;
    }
    EXPECT_TRUE(server.requests().empty());
    // The main thread never blocks on a download.
    EXPECT_TRUE(cache().imageForURLString(url("/red.png")).isNull());
    // The refusal on the main thread comes before any network use: the route for /red.png exists
    // and would have answered.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ImageCache, BytesThatAreNoPictureAreKeptButGiveNoImage)
{
    // A status of 200 is enough for the body to be stored; whether it is a picture only shows when
    // the file is decoded.
    server.route("GET", QStringLiteral("/page.png"), TestHttpServer::Response::with(200, "<html>", "text/html"));
    EXPECT_TRUE(load(url("/page.png")).isNull());
    QFile entry(cache().cachePathForURLString(url("/page.png")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), QByteArray("<html>"));
    EXPECT_TRUE(load(url("/page.png")).isNull());
    // The stored file answers the second call as well, so there is no new request although both
    // calls gave a null image.
    EXPECT_EQ(server.requestCount(QStringLiteral("/page.png")), 1);
}

TEST_F(ImageCache, GivesUpAfterItsTimeOutOnThePlatformClock)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    // The virtual clock must be in place before the load starts, or the time-out would be set on
    // the real one and advanceMs would not reach it.
    platform::Clock::setInstance(clock);
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    server.route("GET", QStringLiteral("/stuck.png"), [released](const TestHttpServer::Request&) {
        released.wait();
        return TestHttpServer::Response::with(200, png(Qt::red), "image/png");
    });
    auto result = std::async(std::launch::async, [this] { return cache().imageForURLString(url("/stuck.png")); });
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return server.requestCount(QStringLiteral("/stuck.png")) == 1; }));
    // The load sets its time-out from another thread. Advancing the clock before that callback is
    // registered would pass it by, and the load would hang.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return clock->pendingCallbacks() == 1; }));
    // Exactly the time-out and not a millisecond more, so the limit itself already counts as
    // expired.
    clock->advanceMs(ImageDiskCache::kDownloadTimeoutMs);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(result.get().isNull());
    EXPECT_FALSE(QFileInfo::exists(cache().cachePathForURLString(url("/stuck.png"))));
    // The handler is still waiting on the gate although the client has given up. It has to be let
    // go so that the server can finish.
    release->set_value();
    platform::Clock::setInstance(nullptr);
}

// The loader in front of the disk cache: pictures come on the main thread, a second request for
// one address is answered from memory at once, and a cancelled or orphaned load delivers nothing.
TEST_F(ImageCache, LoaderRemembersPicturesAndDropsCancelledLoads)
{
    ImageLoader loader;
    std::vector<QColor> delivered;
    auto record = [&delivered](const QImage& image) {
        // A null picture is recorded as an invalid colour, which keeps a failed delivery distinct
        // from no delivery.
        delivered.push_back(image.isNull() ? QColor() : image.pixelColor(0, 0));
    };
    const ImageLoader::Ticket first = loader.load(url("/red.png"), nullptr, record);
    ASSERT_NE(first, ImageLoader::kNoTicket);
    // Pictures are delivered on the main thread, which has not handled events since load returned,
    // so the ticket must still be pending here.
    EXPECT_TRUE(loader.isPending(first));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, std::vector<QColor>{QColor(Qt::red)});
    EXPECT_FALSE(loader.isPending(first));
    // No ticket does not mean refused: the picture was handed over during the call, so nothing is
    // left to cancel.
    EXPECT_EQ(loader.load(url("/red.png"), nullptr, record), ImageLoader::kNoTicket) << "from memory";
    EXPECT_EQ(delivered.size(), 2u) << "at once";
    EXPECT_EQ(loader.cachedImage(url("/red.png")).pixelColor(0, 0), QColor(Qt::red));

    // Not an address to load: no ticket, no call.
    for (const char* address : {"", "ftp://127.0.0.1/red.png", "file:///etc/hostname", "red.png", "http://"}) {
        EXPECT_EQ(loader.load(QLatin1String(address), nullptr, record), ImageLoader::kNoTicket) << address;
    }
    // A failed load reaches its caller as a null picture and is not remembered.
    delivered.clear();
    // No route is set for this path, so the download fails.
    loader.load(url("/nothing.png"), nullptr, record);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !delivered.empty(); }));
    EXPECT_FALSE(delivered.front().isValid());
    EXPECT_TRUE(loader.cachedImage(url("/nothing.png")).isNull());

    // Cancelled, or its context gone: the picture still arrives in the disk cache, but nobody is
    // called.
    delivered.clear();
    // This picture is not in memory yet, so the load really starts. The cancel comes before any
    // events are handled, so the delivery cannot have slipped in first.
    const ImageLoader::Ticket cancelled = loader.load(url("/RED.png"), nullptr, record);
    loader.cancel(cancelled);
    auto context = std::make_unique<QObject>();
    // The red picture is still remembered from above. Without clearing it the next load would call
    // back at once, before its context could go away.
    loader.clearMemory();
    loader.load(url("/red.png"), context.get(), record);
    context.reset();
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return QFileInfo::exists(cache().cachePathForURLString(url("/RED.png"))); }));
    // Both sources have returned and their pictures reached the main thread, where nobody was called.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return loader.loadsInFlight() == 0; }));
    // Checked only after both loads have ended, since an empty list before that would prove
    // nothing.
    EXPECT_TRUE(delivered.empty());
}

// A loader that runs one load at a time, with a source of each call's own (the carousels' use):
// every address goes to that source, whatever its kind; pictures come back in call order, null
// ones included; nothing is remembered; a cancelled load is left out and the rest go on.
TEST_F(ImageCache, InOrderLoaderHandsOnEveryPictureOfTheCallsSourceInCallOrder)
{
    // The empty first argument leaves the loader its own source, which the last check shows was
    // not used. A single thread is what makes loads start and finish in call order.
    ImageLoader loader({},
                       ImageLoader::Options{.label = QStringLiteral("test-in-order"), .threads = 1, .remember = false});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic_int running{0};
    std::atomic_int mostAtOnce{0};
    std::vector<QString> asked;
    std::mutex askedMutex;
    const ImageLoader::Source source = [&](const QString& address) {
        // The call counts itself in before the maximum is taken, so two overlapping calls would be
        // seen as 2.
        mostAtOnce = std::max(mostAtOnce.load(), ++running);
        {
            // The source runs on the loader's thread, so the list it fills is guarded.
            std::lock_guard lock(askedMutex);
            asked.push_back(address);
        }
        // The first address holds the only thread until the gate opens, so the later loads are
        // still queued when one of them is cancelled.
        if (address.endsWith(QLatin1String("/slow.png"))) {
            released.wait();
        }
        QImage image;
        // A file address reaches the source like the rest and gets a null picture, which tells
        // "asked and empty" from "filtered out".
        if (address.startsWith(QLatin1String("http"))) {
            image = QImage(2, 2, QImage::Format_RGB32);
            image.fill(address.endsWith(QLatin1String("/slow.png")) ? Qt::red : Qt::blue);
        }
        --running;
        return image;
    };
    std::vector<QString> delivered;
    // Builds a callback that labels its picture, so the list shows both whose load was delivered
    // and in which order.
    auto record = [&delivered](const char* name) {
        return [&delivered, name](const QImage& image) {
            delivered.push_back(QLatin1String(name) + (image.isNull()
                                                           ? QStringLiteral(":null")
                                                           : QLatin1Char(':') + image.pixelColor(0, 0).name()));
        };
    };
    EXPECT_NE(loader.load(source, url("/slow.png"), nullptr, record("slow")), ImageLoader::kNoTicket);
    loader.load(source, QStringLiteral("file:///etc/hostname"), nullptr, record("file"));
    const ImageLoader::Ticket dropped = loader.load(source, url("/dropped.png"), nullptr, record("dropped"));
    loader.load(source, url("/fast.png"), nullptr, record("fast"));
    // An empty source is not an error at the call: it gives a null picture, delivered when its
    // turn comes.
    loader.load(ImageLoader::Source(), url("/fast.png"), nullptr, record("nosource"));
    loader.cancel(dropped);
    release.set_value();
    // Five loads were started and one was cancelled, which leaves four deliveries.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return delivered.size() == 4; }));
    EXPECT_EQ(delivered, (std::vector<QString>{QStringLiteral("slow:#ff0000"), QStringLiteral("file:null"),
                                               QStringLiteral("fast:#0000ff"), QStringLiteral("nosource:null")}));
    EXPECT_EQ(mostAtOnce.load(), 1) << "one load at a time";
    // The four are slow, file, dropped and fast. The load with an empty source has nothing to ask.
    EXPECT_EQ(asked.size(), 4u) << "the cancelled load may still run, but is handed to nobody";
    EXPECT_TRUE(loader.cachedImage(url("/slow.png")).isNull()) << "a call's own source is not remembered";
    EXPECT_EQ(server.requestCount(QStringLiteral("/slow.png")), 0) << "the loader's own source was not asked";
}

} // namespace
