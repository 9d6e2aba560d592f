/*
 * Runs the upgrade of root, bluetooth and kernel images on the update engine against a simulated
 * headset. TwoFileScript answers in the headset's place: a worker thread brings it the packets,
 * while the main thread sets its behaviour, watches its counters and opens its gate, so its state
 * is shared under a mutex. The fixture supplies the images, the flasher and the log of phases,
 * progress and results. A test builds the headset, then the script, sets the script's fields, and
 * only then starts the run; it then drives the world until a result is logged.
 */
#include "devices/update/FlasherWorld.h"

#include "devices/headset/HeadsetTwoFileFlasher.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

using firmware::Outcome;

namespace {

using firmwaretest::RunLog;
using firmwaretest::StepTrace;
using Headset = firmwaretest::FlasherWorld<sim::SimHeadset>;

constexpr std::uint64_t kEs25 = 87;
constexpr int kRoot = 4; // the images' commands
constexpr int kBluetooth = 5;
constexpr int kKernel = 0;
// Image bytes in one packet. The script's moment to answer, the packet counts and the expected
// progress are all worked out from it.
constexpr int kPiece = 53;

// The headset's side of the three-image upgrade, on top of what the simulated headset collects:
// it accepts each begin and answers each image once all of it is in. A test sets what it answers
// and where it falls silent; `gate` holds the writing thread inside one packet.
class TwoFileScript {
public:
    // The handlers keep a pointer to this script, so it must outlive the requests. The tests
    // declare the run after the script, so the run is destroyed first.
    TwoFileScript(sim::SimHeadset& device, std::map<int, int> imageBytes)
        : device_(device), imageBytes_(std::move(imageBytes))
    {
        device.respond(7, 3, 1, [this](const sim::SimRequest& request) {
            // The simulated headset handles the request first, so it still collects the data that
            // the tests compare, even where the script stays silent.
            sim::Replies replies = device_.handle(request);
            std::lock_guard lock(mutex_);
            // The first begin opens the upgrade and the second is the kernel's. With begins_ at 1
            // one begin has been taken, so this request is the kernel's.
            if (silentAt == "begin" || (silentAt == "kernel begin" && begins_ == 1)) {
                ++begins_;
                return replies;
            }
            ++begins_;
            // The stray status comes before the real one, so the flasher has to pass over it and
            // keep waiting for 0x20.
            if (noise) replies.push_back(report::report7Set(3, 1, sim::bytesOf({0x21})));
            replies.push_back(report::report7Set(3, 1, sim::bytesOf({0x20})));
            return replies;
        });
        for (int command : {kRoot, kBluetooth, kKernel})
            device.respond(8, 3, command,
                           [this, command](const sim::SimRequest& request) { return takePacket(command, request); });
    }

    // Packets of each image taken so far.
    int packets(int command) const
    {
        std::lock_guard lock(mutex_);
        return packets_.contains(command) ? packets_.at(command) : 0;
    }
    // Lets a packet held by the gate go on.
    void open()
    {
        {
            // The flag changes under the mutex, so the waiting thread cannot miss it between its
            // check and its sleep. It is never cleared: once open, the gate holds no later packet.
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        changed_.notify_all();
    }
    // True only while the writing thread stands at the gate. Tests wait for this before they act,
    // so that the action falls inside a known packet.
    bool holding() const
    {
        std::lock_guard lock(mutex_);
        return holding_;
    }

    // Set before the run starts.
    std::map<int, int> status = {{kRoot, 0x20}, {kBluetooth, 0x20}, {kKernel, 0x20}};
    std::string silentAt;               // "begin", "root", "bluetooth", "kernel begin", "kernel"
    bool noise = false;                 // garbage next to every answer
    // Packets are counted from 1, so -1 matches none and leaves both the gate and the pull
    // switched off.
    std::pair<int, int> gate{-1, -1};   // (image, packet): held until open()
    std::pair<int, int> pullAt{-1, -1}; // (image, packet): the headset is pulled out as it takes it

private:
    // Runs on the writing thread for each image packet: lets the simulated headset collect it,
    // counts it, holds it or pulls the headset out if asked, and adds the image's answer to the
    // last one.
    sim::Replies takePacket(int command, const sim::SimRequest& request)
    {
        sim::Replies replies = device_.handle(request);
        std::unique_lock lock(mutex_);
        const int packet = ++packets_[command];
        if (gate == std::pair{command, packet}) {
            holding_ = true;
            // Waiting gives up the mutex, so the main thread can still call holding(), packets()
            // and open() while the packet is held.
            changed_.wait(lock, [this] { return gateOpen_; });
            holding_ = false;
        }
        if (pullAt == std::pair{command, packet}) {
            // The mutex is released first, so the unplugging runs without the script's lock held.
            // The packet counts as taken, but it gets no image answer.
            lock.unlock();
            device_.unplug(); // on the writing thread: its removal reaches the main thread later
            return replies;
        }
        // The 300-byte kernel ends with its sixth packet: 5 x 53 is 265, 6 x 53 is 318.
        const bool last = packet * kPiece >= imageBytes_.at(command);
        const char* name = command == kRoot ? "root" : command == kBluetooth ? "bluetooth" : "kernel";
        if (!last || silentAt == name) return replies;
        // Neither report may pass for the answer: the first breaks off after three bytes, and the
        // second has a 2 where the answer has a 3, with a status that would mean refusal.
        if (noise) {
            replies.push_back(QByteArray("\x07\x03\x04", 3));
            replies.push_back(report::report7Set(2, command, sim::bytesOf({0, 0, 0x21})));
        }
        // The status is the third byte of the payload, after two zeros; 0x20 accepts the image.
        replies.push_back(report::report7Set(3, command, sim::bytesOf({0, 0, status.at(command)})));
        return replies;
    }

    sim::SimHeadset& device_;
    std::map<int, int> imageBytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, int> packets_;
    int begins_ = 0;
    bool holding_ = false;
    bool gateOpen_ = false;
};

// One fixture object serves a whole test, so tests that run several cases clear the log before
// each one.
class HeadsetTwoFileFlasherTest : public ::testing::Test {
protected:
    firmware::UpdateRun start(Headset& headset, const firmware::Flasher& flasher)
    {
        return headset.engine->start(flasher, headset.record, log.listener());
    }
    // Writes the images to new files at each call, with the contents the members have at that
    // moment.
    firmware::Flasher flasher()
    {
        return firmware::headsetTwoFileFlasher(files.write(root), files.write(bluetooth), files.write(kernel));
    }
    std::map<int, int> sizes() const
    {
        return {{kRoot, static_cast<int>(root.size())},
                {kBluetooth, static_cast<int>(bluetooth.size())},
                {kKernel, static_cast<int>(kernel.size())}};
    }
    bool ended() const { return !log.results.empty(); }
    // Empty until a result is in, so an assertion can print it even when the run has not ended.
    QString message() const { return log.results.empty() ? QString() : log.results[0].message; }
    // Lists the first three bytes of the writes, with neighbours that are alike joined: the many
    // packets of one image show as a single "8.3.4".
    static QStringList headers(Headset& headset)
    {
        QStringList out;
        for (const auto& write : headset.device->writes()) {
            // The cast makes arg() print a number; a plain char would be inserted as a character.
            const QString header = QStringLiteral("%1.%2.%3")
                                       .arg(static_cast<std::uint8_t>(write.bytes[0]))
                                       .arg(static_cast<std::uint8_t>(write.bytes[1]))
                                       .arg(static_cast<std::uint8_t>(write.bytes[2]));
            if (out.isEmpty() || out.back() != header) out << header; // a run of packets as one
        }
        return out;
    }

    sim::FirmwareFiles files;
    QByteArray root = sim::patternBytes(1052 + 200 + 4, 1);
    QByteArray bluetooth = sim::patternBytes(4096 * 5 + 4, 2); // five table pieces, two tables
    QByteArray kernel = sim::patternBytes(300, 3);
    RunLog log;
};

TEST_F(HeadsetTwoFileFlasherTest, TheThreeImagesGoInOrderEachOnTheHeadsetsAnswer)
{
    Headset headset(kEs25);
    TwoFileScript script(*headset.device, sizes());
    script.noise = true;
    headset.autoAdvance();
    firmware::UpdateRun run = start(headset, flasher());
    ASSERT_TRUE(headset.runUntil([&] { return ended(); }));
    ASSERT_TRUE(log.results[0].succeeded()) << message().toStdString();

    // The order is begin, information, tables, root, bluetooth, the kernel's own begin, kernel.
    // The two tables share one entry because their packets follow each other.
    EXPECT_EQ(headers(headset), (QStringList{"7.3.1", "8.3.2", "8.3.3", "8.3.4", "8.3.5", "7.3.1", "8.3.0"}));
    EXPECT_EQ(headset.device->dataStream(kRoot).bytes(), root);
    EXPECT_EQ(headset.device->dataStream(kBluetooth).bytes(), bluetooth);
    EXPECT_EQ(headset.device->dataStream(kKernel).bytes(), kernel);
    const auto information = headset.device->information();
    ASSERT_TRUE(information.has_value());
    EXPECT_EQ(information->length1, static_cast<std::uint32_t>(root.size()));
    // 20484 bytes are five pieces of 4096 and a tail of 4, which the information carries
    // separately.
    EXPECT_EQ(information->pieces2, 5u);
    EXPECT_EQ(information->tail2, bluetooth.right(4));
    EXPECT_EQ(headset.device->tables().size(), 2u);
    // Type 2, then the kernel's length with the high byte first: 300 gives 0, 0, 0x01, 0x2C. What
    // follows these five bytes is not compared here.
    EXPECT_EQ(headset.device->lastUpgradeBegin().left(5),
              QByteArray(1, 2) + report::be32(static_cast<std::uint32_t>(kernel.size())));
    EXPECT_TRUE(headset.device->errors().isEmpty()) << headset.device->errors().join("; ").toStdString();
    EXPECT_EQ(headset.world.clock->sleptMs(), 2000); // 1 s after the information, 1 s after the tables

    // Each image a third of the bar, only forward, on the main thread, ending at 99.
    EXPECT_TRUE(std::ranges::is_sorted(log.progress));
    // The last image starts at 66 and adds 100 / 3 = 33, so the bar stops at 99.
    EXPECT_EQ(log.progress.back(), 99);
    EXPECT_NE(std::ranges::find(log.progress, 33), log.progress.end());
    EXPECT_NE(std::ranges::find(log.progress, 66), log.progress.end());
    // Exactly as the window counts: each packet's percentage of its image (bytes sent so far x 100 /
    // length, truncated), divided by 3 in whole numbers, after 0, 33 or 66.
    std::vector<int> counted;
    int from = 0;
    for (const QByteArray* image : {&root, &bluetooth, &kernel}) {
        // The first kernel packet shows 71: 53 x 100 / 300 is 17, a third of it is 5, and 66 is
        // added. For the last packet min() cuts the count to the image's size, which gives 100
        // percent.
        for (qsizetype sent = kPiece;; sent += kPiece) {
            const int percent = static_cast<int>(std::min(sent, image->size()) * 100 / image->size());
            const int shown = from + percent / 3;
            // A repeated value counts once. The 387 bluetooth packets yield no more than 34
            // values, and the first of them, 33, was already reached by the root image.
            if (counted.empty() || counted.back() != shown) counted.push_back(shown);
            if (sent >= image->size()) break;
        }
        from += 33;
    }
    EXPECT_EQ(log.progress, counted);
    EXPECT_EQ(log.callsOffMain, 0);
    EXPECT_FALSE(std::dynamic_pointer_cast<VXESHeadsDevice>(headset.record)->upgrading());
    // A removal after the end must not add a second result.
    headset.unplug();
    testsupport::processPendingEvents();
    EXPECT_EQ(log.results.size(), 1u);
}

TEST_F(HeadsetTwoFileFlasherTest, TheHeadsetsAnswersDecideTheEnd)
{
    struct Case {
        const char* name;
        std::map<int, int> status;
        int verdictDuring;   // the kernel's packet in flight when the headset tells its verdict
        const char* message; // empty: success
        int kernelPackets;
    };
    // A refused root or bluetooth image stops the run before any kernel packet. A refused kernel
    // has all six of its packets sent, since the verdict follows the last one.
    const Case cases[] = {
        {"root refused",
         {{kRoot, 0x21}, {kBluetooth, 0x20}, {kKernel, 0x20}},
         -1,
         "write (root answer): the headset refused the root image (status 0x21)",
         0},
        {"bluetooth refused",
         {{kRoot, 0x20}, {kBluetooth, 0x22}, {kKernel, 0x20}},
         -1,
         "write (bluetooth answer): the headset refused the bluetooth image (status 0x22)",
         0},
        {"kernel refused",
         {{kRoot, 0x20}, {kBluetooth, 0x20}, {kKernel, 0x23}},
         -1,
         "write (finish): the headset refused the kernel image (status 0x23)",
         6},
        // Its verdict while the kernel still streams ends the stream after the packet in flight.
        {"kernel's verdict comes early", {{kRoot, 0x20}, {kBluetooth, 0x20}, {kKernel, 0x20}}, 3, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        Headset headset(kEs25);
        TwoFileScript script(*headset.device, sizes());
        script.status = c.status;
        headset.autoAdvance();
        auto record = std::dynamic_pointer_cast<VXESHeadsDevice>(headset.record);
        // Set before the start, because the writing thread reads it as soon as packets flow.
        if (c.verdictDuring > 0) script.gate = {kKernel, c.verdictDuring};
        firmware::UpdateRun run = start(headset, flasher());
        if (c.verdictDuring > 0) {
            // The verdict arrives while the packet is held on its way: sent with the packet before, it
            // could be read before the worker sent the next one, and the stream then ended a packet early.
            ASSERT_TRUE(headset.runUntil([&] { return script.holding(); }));
            headset.device->sendInputReport(report::report7Set(3, kKernel, sim::bytesOf({0, 0, 0x20})));
            // The record leaves its upgrading state once it has taken the verdict. Opening the
            // gate earlier would let the worker send a fourth packet before it knew.
            ASSERT_TRUE(headset.runUntil([&] { return !record->upgrading(); }));
            script.open();
        }
        ASSERT_TRUE(headset.runUntil([&] { return ended(); }));
        if (c.message[0] == '\0')
            EXPECT_TRUE(log.results[0].succeeded()) << message().toStdString();
        else
            EXPECT_EQ(message(), QString::fromLatin1(c.message));
        // With the early verdict the count stays at 3 of 6, so the script never reaches its own
        // kernel answer.
        EXPECT_EQ(script.packets(kKernel), c.kernelPackets);
        EXPECT_FALSE(record->upgrading());
    }
}

TEST_F(HeadsetTwoFileFlasherTest, ASilentOrUnpluggedHeadsetEndsTheRunWhereItStopped)
{
    struct Case {
        const char* silentAt;
        bool unplug;
        // Tells when the run has come to the point where the headset is to be silent or leave.
        std::function<bool(Headset&, const TwoFileScript&, const StepTrace&)> reached;
        const char* message;
    };
    // The first write is the begin and the second the information, so the count names the point
    // reached.
    auto writes = [](std::size_t n) {
        return [n](Headset& h, const TwoFileScript&, const StepTrace&) { return h.device->writes().size() == n; };
    };
    // The begin of the whole upgrade does not count here: only the kernel's begin starts with type
    // 2.
    auto kernelBegun = [](Headset& h, const TwoFileScript&, const StepTrace&) {
        return h.device->lastUpgradeBegin().startsWith(2);
    };
    // The whole image is in and the run waits for its answer: the last packet taken alone leaves
    // the worker still in the image's step for a moment.
    auto imageDone = [this](int command, const char* answerStep) {
        // Rounds up to whole packets: for the kernel (300 + 52) / 53 is 6.
        const int packets = static_cast<int>((sizes().at(command) + kPiece - 1) / kPiece);
        return [command, packets, answerStep](Headset&, const TwoFileScript& s, const StepTrace& trace) {
            return s.packets(command) == packets && trace.begun(QString::fromLatin1(answerStep));
        };
    };
    // The silent rows run into the step's time limit. Most removal rows keep the headset silent at
    // the same place, so that no answer can carry the run past it before the unplugging. The row
    // with an empty name needs no silence, as the run is pausing there anyway.
    const Case cases[] = {
        {"begin", false, writes(1), "prepare (begin): no reply within 10000 ms"},
        {"root", false, imageDone(kRoot, "root answer"), "write (root answer): no reply within 600000 ms"},
        {"bluetooth", false, imageDone(kBluetooth, "bluetooth answer"),
         "write (bluetooth answer): no reply within 600000 ms"},
        {"kernel begin", false, kernelBegun, "prepare (kernel begin): no reply within 10000 ms"},
        {"kernel", false, imageDone(kKernel, "finish"), "write (finish): no reply within 600000 ms"},
        {"begin", true, writes(1), "prepare (begin): the device was removed"},
        {"", true, writes(2), "prepare (describe): the device was removed"}, // in the pause after the information
        {"root", true, imageDone(kRoot, "root answer"), "write (root answer): the device was removed"},
        {"kernel begin", true, kernelBegun, "prepare (kernel begin): the device was removed"},
        {"kernel", true, imageDone(kKernel, "finish"), "write (finish): the device was removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.silentAt) + (c.unplug ? ", unplugged" : ", silent"));
        log = {};
        Headset headset(kEs25);
        TwoFileScript script(*headset.device, sizes());
        script.silentAt = c.silentAt;
        StepTrace trace;
        // The flasher has to be started through the trace, which is how imageDone learns that the
        // answer's step has begun.
        firmware::UpdateRun run = start(headset, trace.follow(flasher()));
        // An early end also stops the wait, so a run that fails too soon shows up in the message
        // comparison below.
        ASSERT_TRUE(headset.runTo([&] { return ended() || c.reached(headset, script, trace); }, 100));
        if (c.unplug) headset.unplug();
        ASSERT_TRUE(headset.runTo([&] { return ended(); }, 1000));
        EXPECT_EQ(message(), QString::fromLatin1(c.message));
        EXPECT_EQ(log.results.size(), 1u);
    }
}

// The headset may take most of its announced six minutes before it answers an image: an answer
// seven minutes late still carries the run on.
TEST_F(HeadsetTwoFileFlasherTest, AnAnswerMinutesLateStillCounts)
{
    // Waits for the answer's step as well as the last packet, so the minutes counted below fall
    // within the wait for the answer.
    auto imageDone = [this](int command, const char* answerStep) {
        const int packets = static_cast<int>((sizes().at(command) + kPiece - 1) / kPiece);
        return [command, packets, answerStep](const TwoFileScript& s, const StepTrace& trace) {
            return s.packets(command) == packets && trace.begun(QString::fromLatin1(answerStep));
        };
    };
    struct Case {
        const char* silentAt;
        int command;
        const char* answerStep;
    };
    for (const Case& c : {Case{"root", kRoot, "root answer"}, Case{"bluetooth", kBluetooth, "bluetooth answer"},
                          Case{"kernel", kKernel, "finish"}}) {
        SCOPED_TRACE(c.silentAt);
        log = {};
        Headset headset(kEs25);
        TwoFileScript script(*headset.device, sizes());
        script.silentAt = c.silentAt;
        StepTrace trace;
        firmware::UpdateRun run = start(headset, trace.follow(flasher()));
        const auto reached = imageDone(c.command, c.answerStep);
        ASSERT_TRUE(headset.runTo([&] { return ended() || reached(script, trace); }, 100));
        // 420 steps of one second are 420000 ms, well inside the 600000 ms an image's answer may
        // take.
        for (int second = 0; second < 7 * 60 && !ended(); ++second) headset.world.clock->advanceMs(1000);
        ASSERT_FALSE(ended()) << message().toStdString();
        // The script stays silent for this image, so the test sends the accepting status itself.
        ASSERT_TRUE(headset.device->sendInputReport(report::report7Set(3, c.command, sim::bytesOf({0, 0, 0x20}))));
        // Switched on only after the answer is sent; in the loop above the clock moves by the
        // counted seconds.
        headset.autoAdvance();
        ASSERT_TRUE(headset.runUntil([&] { return ended(); }));
        EXPECT_TRUE(log.results[0].succeeded()) << message().toStdString();
    }
}

TEST_F(HeadsetTwoFileFlasherTest, UnpluggedOrCancelledInTheMiddleOfAnImage)
{
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "unplugged");
        log = {};
        Headset headset(kEs25);
        TwoFileScript script(*headset.device, sizes());
        // Holds the third of 387 bluetooth packets, far from either end of the image.
        script.gate = {kBluetooth, 3};
        headset.autoAdvance();
        firmware::UpdateRun run = start(headset, flasher());
        // The cancel or removal must come while the packet is held, and the gate opens only
        // afterwards; otherwise further packets could go out and the count of 3 would not hold.
        ASSERT_TRUE(headset.runUntil([&] { return script.holding(); }));
        if (cancel)
            EXPECT_TRUE(run.cancel());
        else
            headset.unplug();
        script.open();
        ASSERT_TRUE(headset.runUntil([&] { return ended(); }));
        EXPECT_EQ(log.results[0].outcome, cancel ? Outcome::Cancelled : Outcome::Failed);
        EXPECT_TRUE(message().startsWith("write (bluetooth image): ")) << message().toStdString();
        EXPECT_EQ(script.packets(kBluetooth), 3); // nothing after the packet in flight
        EXPECT_EQ(script.packets(kKernel), 0);
        EXPECT_FALSE(std::dynamic_pointer_cast<VXESHeadsDevice>(headset.record)->upgrading());
    }
}

// Pulled out as it takes a packet, the headset fails the next write before its removal is heard;
// the run's end still tells the removal, so the user reads that the device left, not that it
// refused the firmware.
TEST_F(HeadsetTwoFileFlasherTest, PulledOutMidImageEndsAsRemoved)
{
    Headset headset(kEs25);
    TwoFileScript script(*headset.device, sizes());
    // Unlike the gate, this unplugs from the writing thread itself, so the worker can go on to its
    // next write before the main thread hears of the removal.
    script.pullAt = {kBluetooth, 3};
    headset.autoAdvance();
    firmware::UpdateRun run = start(headset, flasher());
    ASSERT_TRUE(headset.runUntil([&] { return ended(); }));
    EXPECT_EQ(log.results[0].outcome, Outcome::Failed);
    EXPECT_TRUE(message().startsWith("write (bluetooth image): ")) << message().toStdString();
    // The ending is what matters here: a failed write alone would also begin with the image's
    // step.
    EXPECT_TRUE(message().endsWith("the device was removed")) << message().toStdString();
    EXPECT_EQ(script.packets(kBluetooth), 3);
    EXPECT_EQ(script.packets(kKernel), 0);
}

TEST_F(HeadsetTwoFileFlasherTest, FilesThatCannotBeFlashedAreRefusedBeforeAnyWrite)
{
    // Requirements that set nothing but the MD5 digest, as hexadecimal text.
    auto md5 = [](const QByteArray& bytes) {
        firmware::ImageRequirements image;
        image.md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        return image;
    };
    struct Case {
        const char* name;
        QString root, bluetooth, kernel;
        firmware::ImageRequirements kernelImage;
    };
    const QString goodRoot = files.write(root);
    const QString goodBluetooth = files.write(bluetooth);
    const QString goodKernel = files.write(kernel);
    // Each row spoils one thing and keeps the rest good. The root of 1055 bytes is one short of
    // 1052 + 4, and the bluetooth file has its 4 tail bytes and no piece. The cut kernel is held
    // against the digest of the full one, while in the last row the file is whole and the digest
    // belongs to other contents.
    const Case cases[] = {
        {"root without its head and tail", files.write(root.left(1055)), goodBluetooth, goodKernel, {}},
        {"bluetooth only a tail", goodRoot, files.write("TAIL"), goodKernel, {}},
        {"kernel missing", goodRoot, goodBluetooth, files.missing(), {}},
        {"kernel cut short", goodRoot, goodBluetooth, files.write(kernel.left(100)), md5(kernel)},
        {"kernel of another model", goodRoot, goodBluetooth, goodKernel, md5("another model")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        Headset headset(kEs25);
        headset.autoAdvance();
        firmware::UpdateRun run =
            start(headset, firmware::headsetTwoFileFlasher(c.root, c.bluetooth, c.kernel, {}, {}, c.kernelImage));
        ASSERT_TRUE(headset.runUntil([&] { return ended(); }));
        EXPECT_TRUE(message().startsWith("check (files): ")) << message().toStdString();
        // The check comes before the begin command, so a refused set of files leaves the headset
        // without a single report.
        EXPECT_TRUE(headset.device->writes().empty());
    }
}

} // namespace
