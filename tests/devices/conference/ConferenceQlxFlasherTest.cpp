#include "ConferenceCamera.h"

#include "devices/conference/ConferenceQlxFlasher.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "devices/update/FlashSession.h"
#include "support/EventLoop.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using firmwaretest::Camera;
using firmwaretest::md5Of;
using sim::bytesOf;

constexpr auto kQlxCrc = conference::ecp::Crc8Kind::Poly07;

// The camera's state after the end: 5 flashed, 3 erasing first, 6 or 7 failed.
void answerEndWith(Camera& camera, std::uint8_t state)
{
    camera.world.device->scriptReplies(3, 5, {report::report7Set(3, 2, bytesOf({state}))});
}

// Four images of 1000 bytes each, written for the test, with their MD5.
struct Images {
    explicit Images(sim::FirmwareFiles& files)
    {
        for (int i = 0; i < 4; ++i) bytes.push_back(sim::patternBytes(1000, i + 1));
        images.kernelPath = files.write(bytes[0]);
        images.kernelMd5 = md5Of(bytes[0]);
        images.vendorPath = files.write(bytes[1]);
        images.vendorMd5 = md5Of(bytes[1]);
        images.mcuPath = files.write(bytes[2]);
        images.mcuMd5 = md5Of(bytes[2]);
        images.dtbPath = files.write(bytes[3]);
        images.dtbMd5 = md5Of(bytes[3]);
    }
    std::vector<QByteArray> bytes;
    firmware::QlxImages images;
};

TEST(ConferenceQlxFlasherTest, EachModelSendsItsFilesInItsOrderAndIsJudgedItsWay)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        bool restartsIntoUpgradeMode; // the W340Pro not in its upgrade mode yet
        bool erasesFirst;             // the QLX camera that erases before it flashes
        std::vector<int> files;       // which of the four images, in order (digests follow where sent)
        bool digests;
        std::vector<int> packages; // of the first file
        std::vector<int> progress;
    };
    const Case cases[] = {
        {"W320 2K", 14, false, false, {0}, false, {1000}, {30, 40, 90, 100}},
        {"W340Pro 4K in its upgrade mode",
         25,
         false,
         false,
         {0, 1},
         false,
         {450, 450, 100},
         {30, 34, 39, 40, 54, 59, 60, 90, 100}},
        {"W340Pro 4K restarting into it",
         25,
         true,
         false,
         {0, 1},
         false,
         {450, 450, 100},
         {30, 34, 39, 40, 54, 59, 60, 90, 100}},
        {"Y480", 33, false, false, {0, 1, 3}, true, {1000}, {30, 40, 50, 60, 70, 80, 90, 100}},
        {"QLX",
         34,
         false,
         false,
         {0, 1, 2},
         true,
         {450, 450, 100},
         {30, 34, 39, 40, 50, 54, 59, 60, 70, 74, 79, 80, 90, 100}},
        {"QLX erasing first",
         34,
         false,
         true,
         {0, 1, 2},
         true,
         {450, 450, 100},
         {30, 34, 39, 40, 50, 54, 59, 60, 70, 74, 79, 80, 90, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type, kQlxCrc);
        Images images(camera.files);
        answerEndWith(camera, c.erasesFirst ? 3 : 5);
        if (c.restartsIntoUpgradeMode)
            camera.world.device->scriptReplies(3, 7, {report::report7Set(3, 7, bytesOf({0}))});
        camera.start(firmware::qlxFlasher(c.type, images.images, camera.port()));
        // The W340Pro restarting into its upgrade mode, the QLX camera back from erasing: not yet the end.
        if (c.restartsIntoUpgradeMode || c.erasesFirst) {
            ASSERT_TRUE(camera.restartIn(firmware::Phase::Detach, 1)) << camera.message().toStdString();
        }
        ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
        EXPECT_EQ(camera.progress, c.progress);
        EXPECT_EQ(camera.offMainThread, 0);
        // Every model but the W340Pro already in its upgrade mode stops the preview once.
        EXPECT_EQ(camera.previewStops(), c.type == 25 && !c.restartsIntoUpgradeMode ? 0u : 1u);

        // What went over the serial port: each image under its name, its digest file after it.
        std::vector<std::pair<QString, QByteArray>> expected;
        for (int index : c.files) {
            const QString path = index == 0   ? images.images.kernelPath
                                 : index == 1 ? images.images.vendorPath
                                 : index == 2 ? images.images.mcuPath
                                              : images.images.dtbPath;
            const QString name = c.type == 14 ? QStringLiteral("boot.img") : QFileInfo(path).fileName();
            expected.emplace_back(name, images.bytes[index]);
            if (c.digests) expected.emplace_back(name + ".md5.txt", md5Of(images.bytes[index]).toLatin1());
        }
        std::vector<std::pair<QString, QByteArray>> sent;
        for (const auto& file : camera.serial.files()) sent.emplace_back(file.name, file.bytes);
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(camera.serial.files().front().packageSizes, c.packages);
        EXPECT_EQ(camera.serial.errors(), QStringList());

        // What went over HID: the begin with the kernel's length; the end with the length the
        // model announces.
        const auto told = camera.world.device->announcements();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].length, 1000u);
        const auto writes = camera.world.device->writes();
        const auto end = std::ranges::find_if(writes, [](const auto& w) {
            return w.bytes.startsWith(bytesOf({7, 3, 5}));
        });
        ASSERT_NE(end, writes.end());
        EXPECT_EQ(report::readBe32(end->bytes, 7), c.type == 14 ? 1000u : (c.type == 34 ? 32u : 0u));
        const QByteArray md5 = c.type == 14 ? QByteArray::fromHex(images.images.kernelMd5.toLatin1()) : QByteArray();
        EXPECT_EQ(camera.world.device->receivedMd5(), md5);
        EXPECT_EQ(camera.world.device->upgradeId().has_value(), c.type == 25);
    }
}

// A preview still opening holds the capture queue: on both ways a model stops its preview (with the
// begin, or back in its upgrade mode) nothing goes over the serial port until the stop has run.
TEST(ConferenceQlxFlasherTest, NoFileGoesBeforeThePreviewHasStopped)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        bool restartsIntoUpgradeMode;
    };
    const Case cases[] = {{"QLX, with its begin", 34, false}, {"W340Pro 4K, back in its upgrade mode", 25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type, kQlxCrc);
        Images images(camera.files);
        answerEndWith(camera, 5);
        if (c.restartsIntoUpgradeMode)
            camera.world.device->scriptReplies(3, 7, {report::report7Set(3, 7, bytesOf({0}))});
        camera.preview.hold();
        camera.start(firmware::qlxFlasher(c.type, images.images, camera.port()));
        if (c.restartsIntoUpgradeMode) {
            ASSERT_TRUE(camera.restartIn(firmware::Phase::Detach, 1)) << camera.message().toStdString();
        }
        ASSERT_TRUE(camera.runTo([&] { return camera.preview.stopsAsked() == 1 || camera.ended(); }));
        camera.world.advance(firmware::FlashSession::kPreviewStopWaitMs - 100, 700);
        EXPECT_FALSE(
            testsupport::processEventsUntil([&] { return camera.serial.requests() > 0 || camera.ended(); }, 500))
            << "nothing goes while the preview may stream";
        camera.preview.release();
        ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
        EXPECT_FALSE(camera.serial.files().empty());
    }
}

TEST(ConferenceQlxFlasherTest, FailuresEndTheRunWithTheirReason)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        std::function<void(Camera&, firmware::QlxImages&)> setup;
        const char* message;
    };
    auto reply = [](std::uint8_t command, std::uint8_t replyCommand, std::uint8_t status) {
        return [=](Camera& camera, firmware::QlxImages&) {
            camera.world.device->scriptReplies(3, command, {report::report7Set(3, replyCommand, bytesOf({status}))});
        };
    };
    const Case cases[] = {
        {"not of the family", 28, nullptr, "check (model): device type 28 is not flashed this way"},
        {"an image missing", 34, [](Camera&, firmware::QlxImages& images) { images.vendorPath.clear(); },
         "check (files): the vendor image is missing"},
        {"the flash failed", 33, reply(5, 2, 6), "write (flashing): the camera could not flash the images (state 6)"},
        {"the camera refuses the kernel", 33, [](Camera& c, firmware::QlxImages&) { c.serial.answerFinishWith(8); },
         "write (files): kernel image: finish: the camera reported an error"},
        {"the upgrade id refused", 25, reply(10, 10, 0x21), "prepare (begin): set upgrade id: refused (status 0x21)"},
        {"not complete after flashing", 25, reply(3, 3, 0x21),
         "reload (completion): upgrade complete: refused (status 0x21)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type == 28 ? 34 : c.type, kQlxCrc);
        Images images(camera.files);
        answerEndWith(camera, 5);
        if (c.setup) c.setup(camera, images.images);
        camera.start(firmware::qlxFlasher(c.type, images.images, camera.port()));
        ASSERT_TRUE(camera.runTo([&] { return camera.restarting() || camera.ended(); }));
        if (!camera.ended()) {
            camera.restart(camera.world.device->identity());
            ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        }
        EXPECT_EQ(camera.message(), QString::fromLatin1(c.message));
    }
}

// The version reply carries triplets at bytes 7, 10 and 13: the conference cameras' second part is
// the one at 10, the QLX family's the one at 13. The run reads it before and after the restart and
// ends with the version read back; a reply too short for the part the camera keeps is not its
// version.
TEST(ConferenceQlxFlasherTest, EachCameraReadsTheSecondPartOfItsVersionWhereItKeepsIt)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        int replyBytes;      // of the version reply; 32 is a whole report
        const char* version; // read back at the end; empty: the run fails with `message`
        const char* message;
    };
    const Case cases[] = {
        {"conference camera", 28, 32, "2.0.0/9.9.9", ""},
        {"conference camera, reply up to its second part", 28, 13, "2.0.0/9.9.9", ""},
        {"Y480", 33, 32, "2.0.0/4.5.6", ""},
        {"QLX", 34, 32, "2.0.0/4.5.6", ""},
        {"Y480, reply without bytes 13-15", 33, 15, "", "check (version): version: no reply within 10000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type, c.type == 28 ? conference::ecp::Crc8Kind::Maxim : kQlxCrc);
        const auto versionReply = [&c](std::uint8_t major, std::uint8_t last) {
            const QByteArray whole = bytesOf({7, 2, 9, 0, 0, 9, 9, major, 0, 0, 9, 9, 9, 4, 5, last}, 32);
            return sim::Replies{whole.first(c.replyBytes)};
        };
        camera.world.device->scriptReplies(2, 9, versionReply(1, 3));
        Images images(camera.files);
        if (c.type != 28) answerEndWith(camera, 5); // the conference camera answers its end itself
        firmware::ConferenceImages conferenceImages;
        conferenceImages.cameraPath = images.images.kernelPath;
        conferenceImages.cameraMd5 = images.images.kernelMd5;
        camera.start(c.type == 28 ? firmware::conferenceFlasher(conferenceImages, camera.port())
                                  : firmware::qlxFlasher(c.type, images.images, camera.port()));
        if (!*c.version) {
            ASSERT_TRUE(camera.waitOut());
            EXPECT_EQ(camera.message(), QString::fromLatin1(c.message));
            EXPECT_FALSE(camera.wrote(bytesOf({7, 3, 1}))); // nothing begun
            continue;
        }
        ASSERT_TRUE(camera.runTo([&] { return camera.restarting() || camera.ended(); }));
        ASSERT_FALSE(camera.ended()) << camera.message().toStdString();
        camera.world.device->scriptReplies(2, 9, versionReply(2, 6));
        camera.restart(camera.world.device->identity());
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
        EXPECT_EQ(camera.results[0].version, QString::fromLatin1(c.version));
    }
}

// A camera restarts the moment it has said what its restart follows (the W340Pro's answer to the begin,
// outside its upgrade mode; every model's "flashed" state), and the main thread hears that report and the
// removal before the step looks at the report: the report still counts, and the camera is taken back.
TEST(ConferenceQlxFlasherTest, TheReportBeforeARestartCountsWhenTheRemovalIsHeardFirst)
{
    struct Case {
        const char* name;
        std::uint64_t type;
        QByteArray leavesAfter; // the head of the report the camera restarts after
    };
    const QByteArray flashed = bytesOf({7, 3, 2, 0, 0, 1, 1, 5});
    const Case cases[] = {
        {"W340Pro 4K, its answer to the begin", 25, bytesOf({7, 3, 1})},
        {"W340Pro 4K, flashed", 25, flashed},
        {"W320 2K, flashed", 14, flashed},
        {"Y480, flashed", 33, flashed},
        {"QLX, flashed", 34, flashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera camera(c.type, kQlxCrc);
        Images images(camera.files);
        answerEndWith(camera, 5);
        const bool restartsAtTheBegin = c.leavesAfter != flashed;
        // Not in its upgrade mode yet: it restarts into it once it has answered the begin.
        if (restartsAtTheBegin) camera.world.device->scriptReplies(3, 7, {report::report7Set(3, 7, bytesOf({0}))});
        const QByteArray head = c.leavesAfter;
        camera.world.device->leaveAfterReply([head](const QByteArray& reply) { return reply.startsWith(head); });
        camera.start(firmware::qlxFlasher(c.type, images.images, camera.port()));
        if (restartsAtTheBegin) {
            ASSERT_TRUE(camera.restartIn(firmware::Phase::Detach, 1)) << camera.message().toStdString();
        }
        ASSERT_TRUE(camera.restartIn(firmware::Phase::Attach)) << camera.message().toStdString();
        ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));
        EXPECT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
    }
}

} // namespace
