#include "devices/kj3/orbus/VXKJ3UpgradeModel.h"
#include "support/sim/SimEnvironment.h"
#include "support/sim/kj3/SimOrbusCamera.h"
#include "support/sim/serial/SerialEventRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace {

using sim::SimOrbusCamera;

constexpr std::uint8_t kFunction = 9;
constexpr std::uint8_t kCamera = 2;
constexpr std::int64_t kTimeoutMs = VXKJ3UpgradeModel::kResponseTimeoutMs;

const platform::SerialPortUsbDevice kIdentity{
    .serialNumber = QStringLiteral("KJ3-0001"), .locationId = 0x01230000, .vendorId = 0x328f, .productId = 0x30};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// How each request ended, in the order the completions ran.
struct Outcome {
    QString label;
    std::optional<VXLinkUpgradeResponse> response;
    std::optional<VXOrbusError> error;
    std::thread::id thread;

    int code() const { return error ? error->code : 0; }
    QString message() const { return error ? error->localizedDescription : QString(); }
};

struct Outcomes {
    std::vector<Outcome> all;

    VXKJ3UpgradeModel::Completion operator()(const QString& label, std::function<void()> then = {})
    {
        return [this, label, then](const std::optional<VXLinkUpgradeResponse>& response,
                                   const std::optional<VXOrbusError>& error) {
            all.push_back({label, response, error, std::this_thread::get_id()});
            if (then) {
                then();
            }
        };
    }
    std::vector<QString> labels() const
    {
        std::vector<QString> labels;
        for (const Outcome& outcome : all) {
            labels.push_back(outcome.label);
        }
        return labels;
    }
    const Outcome* find(const QString& label) const
    {
        for (const Outcome& outcome : all) {
            if (outcome.label == label) {
                return &outcome;
            }
        }
        return nullptr;
    }
};

// A client on a simulated CDC port with the camera as the port's peer, on the virtual clock.
struct OrbusClient : ::testing::Test {
    sim::SimEnvironment world;
    std::shared_ptr<platform::SimSerialPort> port = world.serial->plug(QStringLiteral("/dev/ttyACM0"), kIdentity);
    std::unique_ptr<SimOrbusCamera> camera = std::make_unique<SimOrbusCamera>(port);
    std::shared_ptr<VXKJ3UpgradeModel> client;
    Outcomes outcomes;

    void start()
    {
        client = VXKJ3UpgradeModel::initWithSerialPort(port);
        world.settle(); // the port opens
        ASSERT_TRUE(client->isPortReady());
    }
    void command(std::uint8_t number, const QString& label, const QByteArray& data = {})
    {
        client->sendUpgradeCommand(number, kFunction, kCamera, data, outcomes(label));
    }
    std::vector<QByteArray> written() const { return port->writes(); }
};

TEST_F(OrbusClient, ACommandIsSentAndItsStatusResponseCompletesIt)
{
    start();
    command(0, "open");
    EXPECT_EQ(written(), (std::vector<QByteArray>{hex("AABB07004900000A00CCDD")}));
    world.settle();
    ASSERT_EQ(outcomes.all.size(), 1u);
    const Outcome& opened = outcomes.all[0];
    ASSERT_TRUE(opened.response);
    EXPECT_FALSE(opened.error);
    EXPECT_EQ(opened.response->command, 0);
    EXPECT_EQ(opened.response->data, hex("20"));
    EXPECT_EQ(opened.thread, std::this_thread::get_id());
    EXPECT_FALSE(client->hasRequestInFlight());
    EXPECT_EQ(world.clock->pendingCallbacks(), 0u); // its timer went with it
    EXPECT_EQ(camera->errors(), QStringList());
}

TEST_F(OrbusClient, TheSecondCommandIsWrittenOnlyAfterTheFirstCompleted)
{
    start();
    std::size_t writtenWhenFirstCompleted = 0;
    client->sendUpgradeCommand(0, kFunction, kCamera, {},
                               outcomes("first", [&] { writtenWhenFirstCompleted = written().size(); }));
    command(1, "second", hex("01"));
    EXPECT_EQ(written().size(), 1u);
    EXPECT_EQ(client->pendingCount(), 1u);
    world.settle();
    EXPECT_EQ(writtenWhenFirstCompleted, 1u);
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(written()[1], VXKJ3UpgradeModel::frameForCommand(1, kFunction, kCamera, hex("01")));
}

TEST_F(OrbusClient, CommandsWaitWithoutTimersUntilThePortOpens)
{
    port->setOpenFails(true);
    client = VXKJ3UpgradeModel::initWithSerialPort(port);
    world.settle(); // the refusal fails nothing: nothing was queued yet
    command(0, "open");
    command(1, "select", hex("01"));
    world.advanceMs(10 * kTimeoutMs);
    EXPECT_TRUE(outcomes.all.empty());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(world.clock->pendingCallbacks(), 0u);

    port->setOpenFails(false);
    ASSERT_TRUE(port->open()); // whoever opens it: the client hears "opened"
    world.settle();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"open", "select"}));
    EXPECT_FALSE(outcomes.all[0].error);
}

TEST_F(OrbusClient, ARefusedWriteFailsOnlyItsOwnRequest)
{
    start();
    port->failWrite(1);
    command(0, "refused");
    command(1, "next");
    ASSERT_EQ(outcomes.all.size(), 1u); // at once, and the next one is on its way
    EXPECT_EQ(outcomes.all[0].code(), 2);
    EXPECT_EQ(outcomes.all[0].message(),
              "Unable to send Orbus command because the serial port is closed or unavailable.");
    EXPECT_EQ(outcomes.all[0].error->domain, "com.vocta.orbus.upgrade");
    world.settle();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"refused", "next"}));
    EXPECT_FALSE(outcomes.all[1].error);

    // A port that refuses every write fails the queue one request at a time.
    port->setAllWritesFail(true);
    camera->setSilent(true);
    command(0, "a");
    command(0, "b");
    client->sendUpgradeData(hex("01"), kCamera, outcomes("c"));
    ASSERT_EQ(outcomes.all.size(), 5u);
    for (std::size_t index = 2; index < 5; ++index) {
        EXPECT_EQ(outcomes.all[index].code(), 2);
    }
}

TEST_F(OrbusClient, APortErrorFailsEverythingWithThePortsOwnError)
{
    start();
    camera->setSilent(true);
    command(0, "inFlight");
    command(1, "waiting1");
    command(2, "waiting2");
    port->raiseLineError({.domain = "posix", .code = EIO, .description = "the line failed"});
    world.settle();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"inFlight", "waiting1", "waiting2"}));
    for (const Outcome& outcome : outcomes.all) {
        EXPECT_EQ(outcome.error,
                  (VXOrbusError{.domain = "posix", .code = EIO, .localizedDescription = "the line failed"}));
    }
    EXPECT_FALSE(client->isPortReady());
    EXPECT_FALSE(client->isStopped());
    EXPECT_EQ(world.clock->pendingCallbacks(), 0u);
}

TEST_F(OrbusClient, RemovalAndCloseFailTheQueueOnceEachWithTheirCode)
{
    struct Case {
        const char* what;
        std::function<void(OrbusClient&)> happen;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"removed", [](OrbusClient& test) { test.world.serial->unplug(test.port->path()); }, 4,
         "Orbus serial port was removed from the system."},
        {"closed", [](OrbusClient& test) { test.port->close(); }, 1, "Orbus serial port was closed."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        port = world.serial->plug(QStringLiteral("/dev/ttyACM") + entry.what, kIdentity);
        camera = std::make_unique<SimOrbusCamera>(port);
        outcomes.all.clear();
        start();
        camera->setSilent(true);
        command(4, "finish"); // no timer: only the port's end ends it
        command(5, "close");
        entry.happen(*this);
        world.settle();
        ASSERT_EQ(outcomes.labels(), (std::vector<QString>{"finish", "close"}));
        for (const Outcome& outcome : outcomes.all) {
            EXPECT_EQ(outcome.code(), entry.code);
            EXPECT_EQ(outcome.message(), entry.message);
        }
        // The client stays usable: a command now waits for the port to open again.
        command(0, "later");
        world.advanceMs(kTimeoutMs * 3);
        EXPECT_EQ(outcomes.all.size(), 2u);
        EXPECT_EQ(client->pendingCount(), 1u);
    }
    // The closed port opens again and the waiting command goes out.
    camera->setSilent(false);
    ASSERT_TRUE(port->open());
    world.settle();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"finish", "close", "later"}));
    EXPECT_FALSE(outcomes.all.back().error);
}

TEST_F(OrbusClient, StopFailsTheQueueOnceAndRefusesWhatComesAfter)
{
    auto previous = std::make_shared<sim::SerialEventRecorder>();
    port->setDelegate(previous);
    start();
    camera->setSilent(true);
    command(0, "inFlight");
    // A completion that submits again during the stop is refused at once.
    client->sendUpgradeCommand(1, kFunction, kCamera, {},
                               outcomes("waiting", [&] { command(2, "submittedWhileStopping"); }));
    client->stop();
    client->stop();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"inFlight", "waiting", "submittedWhileStopping"}));
    EXPECT_EQ(outcomes.all[0].message(), "Orbus upgrade client stopped.");
    EXPECT_EQ(outcomes.all[1].message(), "Orbus upgrade client stopped.");
    EXPECT_EQ(outcomes.all[2].message(), "Orbus upgrade client has stopped.");
    for (const Outcome& outcome : outcomes.all) {
        EXPECT_EQ(outcome.code(), 1);
    }
    command(0, "afterStop");
    client->sendUpgradeData(hex("00"), kCamera, outcomes("dataAfterStop"));
    ASSERT_EQ(outcomes.all.size(), 5u);
    EXPECT_EQ(outcomes.all[3].message(), "Orbus upgrade client has stopped.");
    EXPECT_EQ(outcomes.all[4].message(), "Orbus upgrade client has stopped.");

    // The port went back to its previous delegate, which hears it close.
    EXPECT_EQ(port->delegate(), previous);
    EXPECT_FALSE(port->isOpen());
    world.settle();
    EXPECT_EQ(previous->events().back(), "closed");
    EXPECT_EQ(outcomes.all.size(), 5u);
}

TEST_F(OrbusClient, ASubmissionFromACompletionGoesOutBeforeTheCompletionReturns)
{
    start();
    std::size_t writtenInside = 0;
    client->sendUpgradeCommand(0, kFunction, kCamera, {}, outcomes("first", [&] {
                                   command(3, "fromCompletion");
                                   writtenInside = written().size();
                               }));
    world.settle();
    EXPECT_EQ(writtenInside, 2u); // the queue was empty: the new one itself went out at once
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"first", "fromCompletion"}));

    // With a request waiting, the oldest waiting one goes first; order is never changed.
    outcomes.all.clear();
    client->sendUpgradeCommand(0, kFunction, kCamera, {}, outcomes("a", [&] { command(2, "c"); }));
    command(1, "b");
    world.settle();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"a", "b", "c"}));
    const std::vector<QByteArray> all = written();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], VXKJ3UpgradeModel::frameForCommand(1, kFunction, kCamera, {}));
    EXPECT_EQ(all[4], VXKJ3UpgradeModel::frameForCommand(2, kFunction, kCamera, {}));
}

TEST_F(OrbusClient, SubmissionsAndStopFromOtherThreadsRunOnTheMainThread)
{
    start();
    std::thread worker([&] {
        command(0, "fromWorker");
        client->sendUpgradeData(hex("0102"), kCamera, outcomes("dataFromWorker"));
    });
    worker.join();
    EXPECT_TRUE(written().empty()); // not yet: they re-issue themselves on the main queue
    world.settle();
    ASSERT_EQ(outcomes.labels(), (std::vector<QString>{"fromWorker", "dataFromWorker"}));
    for (const Outcome& outcome : outcomes.all) {
        EXPECT_EQ(outcome.thread, std::this_thread::get_id());
        EXPECT_FALSE(outcome.error);
    }

    camera->setSilent(true);
    command(0, "pending");
    std::thread stopper([&] { client->stop(); });
    stopper.join();
    EXPECT_FALSE(client->isStopped());
    world.settle();
    EXPECT_TRUE(client->isStopped());
    EXPECT_EQ(outcomes.all.back().message(), "Orbus upgrade client stopped.");

    // A client gone before the main queue runs a re-issued call drops it, completion and all.
    auto other = world.serial->plug(QStringLiteral("/dev/ttyACM9"), kIdentity);
    auto gone = VXKJ3UpgradeModel::initWithSerialPort(other);
    std::thread late([&] { gone->sendUpgradeCommand(0, kFunction, kCamera, {}, outcomes("never")); });
    late.join();
    gone.reset();
    world.settle();
    EXPECT_EQ(outcomes.find("never"), nullptr);
}

TEST_F(OrbusClient, TimeoutsAndLateResponses)
{
    start();
    camera->answerCommandWith(1, std::nullopt);
    command(1, "unanswered", hex("01"));
    command(2, "next");
    world.advanceMs(kTimeoutMs - 1);
    EXPECT_TRUE(outcomes.all.empty());
    camera->answerCommandWith(2, std::nullopt);
    world.advanceMs(1);
    ASSERT_EQ(outcomes.labels(), (std::vector<QString>{"unanswered"}));
    EXPECT_EQ(outcomes.all[0].code(), 3);
    EXPECT_EQ(outcomes.all[0].message(), "Orbus command timed out waiting for a response.");
    ASSERT_TRUE(client->hasRequestInFlight()); // command 2, sent after the time-out

    // The late answer to command 1 finds command 2 in flight: dropped, command 2 waits on.
    camera->sendRaw(SimOrbusCamera::commandResponse(kFunction, 1, hex("20")));
    world.settle();
    EXPECT_EQ(outcomes.all.size(), 1u);
    world.advanceMs(kTimeoutMs);
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"unanswered", "next"}));
    EXPECT_EQ(outcomes.all[1].code(), 3);

    // A late answer with nothing in flight is dropped too.
    camera->sendRaw(SimOrbusCamera::commandResponse(kFunction, 2, hex("20")));
    world.settle();
    EXPECT_EQ(outcomes.all.size(), 2u);
}

TEST_F(OrbusClient, OnlyAResponseOfTheSameFunctionSubtype0AndCommandCompletesACommand)
{
    start();
    camera->setSilent(true);
    command(3, "digest");
    for (const QByteArray& wrong : {SimOrbusCamera::commandResponse(kFunction, 3, hex("20"), 1), // subtype 1
                                    SimOrbusCamera::commandResponse(8, 3, hex("20")),            // function 8
                                    SimOrbusCamera::commandResponse(kFunction, 2, hex("20")),    // command 2
                                    SimOrbusCamera::dataStreamResponse(hex("20")),
                                    SimOrbusCamera::commandResponse(kFunction, 3, hex("20"), 0, 0)}) { // a request
        camera->sendRaw(wrong);
    }
    world.settle();
    EXPECT_TRUE(outcomes.all.empty());
    world.advanceMs(kTimeoutMs); // the timer ran on through all of them
    ASSERT_EQ(outcomes.all.size(), 1u);
    EXPECT_EQ(outcomes.all[0].code(), 3);
}

TEST_F(OrbusClient, ADataStreamRequestIsCompletedByAnyDataStreamResponse)
{
    start();
    camera->setSilent(true);
    client->sendUpgradeData(hex("AABBCCDD"), kCamera, outcomes("data"));
    EXPECT_EQ(written().back(), VXKJ3UpgradeModel::dataFrameForData(hex("AABBCCDD"), kCamera));
    camera->sendRaw(SimOrbusCamera::commandResponse(kFunction, 0, hex("20"))); // not a data-stream frame
    // From an address the request never named, to another than the host's: addresses are not compared.
    QByteArray fromElsewhere = SimOrbusCamera::dataStreamResponse(hex("20"));
    fromElsewhere[4] = static_cast<char>(orbus_make_dst_func(5, kOrbusDataStreamFunction));
    fromElsewhere[5] = static_cast<char>(orbus_make_src_type_xor4(6, 1, 0));
    fromElsewhere[5] = static_cast<char>(orbus_make_src_type_xor4(
        6, 1, orbus_data_calculate_xor4(reinterpret_cast<const std::uint8_t*>(fromElsewhere.constData()))));
    camera->sendRaw(fromElsewhere);
    world.settle();
    ASSERT_EQ(outcomes.all.size(), 1u);
    ASSERT_TRUE(outcomes.all[0].response);
    EXPECT_TRUE(outcomes.all[0].response->isDataStreamFrame());
    EXPECT_EQ(outcomes.all[0].response->sourceAddress, 6);
    EXPECT_EQ(outcomes.all[0].response->destinationAddress, 5);
}

TEST_F(OrbusClient, TheUnsolicitedResultReachesTheHandlerOnlyWithNothingInFlight)
{
    start();
    std::vector<QByteArray> results;
    client->setUnsolicitedResponseHandler(
        [&](const VXLinkUpgradeResponse& response) { results.push_back(response.data); });

    camera->sendControllerResult(1, SimOrbusCamera::kSuccess);
    world.settle();
    EXPECT_EQ(results, (std::vector<QByteArray>{hex("0120")}));

    // The same frame as a request (packet type 0) is no response at all.
    camera->sendRaw(SimOrbusCamera::commandResponse(9, 6, hex("0120"), 0, 0));
    // Another frame with nothing in flight is dropped.
    camera->sendRaw(SimOrbusCamera::commandResponse(9, 7, hex("0120")));
    world.settle();
    EXPECT_EQ(results.size(), 1u);

    // Command 4 in flight (no timer, whatever the function): the result is unmatched, not
    // unsolicited, and command 4 waits on.
    camera->answerCommandWith(4, std::nullopt);
    client->sendUpgradeCommand(4, 3, kCamera, hex("02"), outcomes("finish"));
    EXPECT_EQ(world.clock->pendingCallbacks(), 0u);
    camera->sendControllerResult(2, SimOrbusCamera::kSuccess);
    world.advanceMs(kTimeoutMs * 30);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(outcomes.all.empty());
    camera->sendRaw(SimOrbusCamera::commandResponse(3, 4, hex("20")));
    world.settle();
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"finish"}));

    // Without a handler the result is dropped.
    client->setUnsolicitedResponseHandler({});
    camera->sendControllerResult(2, SimOrbusCamera::kSuccess);
    world.settle();
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(OrbusClient, AnswersInPiecesBehindNoiseAreHeardAndSpoiledOnesAreNot)
{
    start();
    camera->splitAnswers(true);
    camera->sendNoiseBeforeAnswers(hex("00AA11AABB0100")); // a false head with a short length
    command(0, "pieces");
    client->sendUpgradeData(hex("0102"), kCamera, outcomes("dataPieces"));
    world.settle();
    ASSERT_EQ(outcomes.labels(), (std::vector<QString>{"pieces", "dataPieces"}));
    EXPECT_FALSE(outcomes.all[0].error);
    EXPECT_FALSE(outcomes.all[1].error);

    camera->corruptAnswers(true);
    command(1, "spoiled", hex("01"));
    world.settle();
    EXPECT_EQ(outcomes.all.size(), 2u);
    world.advanceMs(kTimeoutMs);
    ASSERT_EQ(outcomes.all.size(), 3u);
    EXPECT_EQ(outcomes.all[2].code(), 3);
}

TEST_F(OrbusClient, DataLimits)
{
    start();
    struct Case {
        bool dataStream;
        int size;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {false, 65528, true, nullptr},
        {false, 65529, false, "Orbus command data exceeds the protocol length limit."},
        {true, 65530, true, nullptr},
        {true, 65531, false, "Orbus data-stream payload exceeds the protocol length limit."},
    };
    for (const Case& entry : cases) {
        outcomes.all.clear();
        const QByteArray data(entry.size, '\x01');
        if (entry.dataStream) {
            client->sendUpgradeData(data, kCamera, outcomes("data"));
        } else {
            command(7, "command", data);
        }
        if (entry.accepted) {
            EXPECT_TRUE(outcomes.all.empty()) << entry.size; // sent, not refused
            EXPECT_EQ(written().back().size(), entry.size + (entry.dataStream ? 9 : 11));
            world.settle();
            ASSERT_EQ(outcomes.all.size(), 1u);
            EXPECT_FALSE(outcomes.all[0].error) << entry.size;
        } else {
            ASSERT_EQ(outcomes.all.size(), 1u) << entry.size; // synchronously
            EXPECT_EQ(outcomes.all[0].code(), 5);
            EXPECT_EQ(outcomes.all[0].message(), entry.message);
        }
    }
}

// A clock whose cancels come too late: every timer fires, as one racing its cancel would.
class LateCancelClock final : public platform::Clock {
public:
    explicit LateCancelClock(std::shared_ptr<platform::VirtualClock> clock) : clock_(std::move(clock)) {}
    std::int64_t nowMs() override { return clock_->nowMs(); }
    QDateTime currentDateTime() override { return clock_->currentDateTime(); }
    void sleepMs(std::int64_t delayMs) override { clock_->sleepMs(delayMs); }
    TimerId schedule(std::int64_t delayMs, std::function<void()> callback) override
    {
        return clock_->schedule(delayMs, std::move(callback));
    }
    void cancel(TimerId) override {}

private:
    std::shared_ptr<platform::VirtualClock> clock_;
};

TEST_F(OrbusClient, AStaleTimerDoesNothing)
{
    client = VXKJ3UpgradeModel::initWithSerialPort(port, std::make_shared<LateCancelClock>(world.clock));
    world.settle();
    camera->setSilent(true);
    command(0, "answeredLate");
    world.advanceMs(kTimeoutMs / 2);
    camera->sendRaw(SimOrbusCamera::commandResponse(kFunction, 0, hex("20")));
    command(1, "next");
    world.settle();                  // "answeredLate" completes; "next" goes out with a timer of its own
    world.advanceMs(kTimeoutMs / 2); // the first timer fires: nothing happens to "next"
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"answeredLate"}));
    world.advanceMs(kTimeoutMs / 2);
    EXPECT_EQ(outcomes.labels(), (std::vector<QString>{"answeredLate", "next"}));
    EXPECT_EQ(outcomes.all[1].code(), 3);
}

TEST_F(OrbusClient, PortEventsKeepTheBufferAndOtherPortsAreNotHeard)
{
    start();
    std::vector<QByteArray> results;
    client->setUnsolicitedResponseHandler(
        [&](const VXLinkUpgradeResponse& response) { results.push_back(response.data); });
    const QByteArray result = SimOrbusCamera::commandResponse(9, 6, hex("0220"));
    camera->sendRaw(result.left(5));
    port->raiseLineError({.domain = "posix", .code = EIO, .description = "glitch"});
    world.settle();
    camera->sendRaw(result.mid(5));
    world.settle();
    EXPECT_EQ(results, (std::vector<QByteArray>{hex("0220")}));
    EXPECT_FALSE(client->isStopped());

    // Another port's events reach the client only if someone hands them over; it ignores them.
    auto other = world.serial->plug(QStringLiteral("/dev/ttyACM7"), kIdentity);
    client->serialPortDidReceiveData(*other, result);
    client->serialPortWasClosed(*other);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(OrbusClient, DestructionHandsThePortBackClosedWithoutCallingWhatWasQueued)
{
    auto previous = std::make_shared<sim::SerialEventRecorder>();
    port->setDelegate(previous);
    start();
    camera->setSilent(true);
    command(0, "inFlight");
    command(1, "waiting");
    client.reset();
    EXPECT_EQ(port->delegate(), previous);
    EXPECT_FALSE(port->isOpen());
    world.advanceMs(kTimeoutMs * 2);
    EXPECT_TRUE(outcomes.all.empty());
    EXPECT_EQ(previous->events().back(), "closed");
}

} // namespace
