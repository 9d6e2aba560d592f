#pragma once

#include "devices/command/CommandTable.h"
#include "devices/command/FamilyNotices.h"
#include "devices/core/DeviceEvents.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class VXHIDDevice;
namespace platform {
class Clock;
class DispatchQueue;
} // namespace platform

// A page's (or a view's) conversation with one device: the settings it reads when it opens, the
// handlers of the device's replies by setting, and the settings it sends.
//
// A session speaks one family's settings: FamilySession<speakerphone::Setting> takes only
// speakerphone settings, so a webcam setting on a speakerphone page does not compile. The page
// base (VXFamilyDetailView<E>) makes its page's session of its family:
//
//   devices::FamilySession<speakerphone::Setting> session(record, queue, clock);
//   session.on(speakerphone::StandbyTime, [this](const devices::DeviceValue& value) { ... });
//   session.read(devices::Burst<speakerphone::Setting>::paced(devices::kReadBurstPauseMs,
//                {{speakerphone::Name}, {speakerphone::Light, report::byte(0)}}));
//   session.set(speakerphone::StandbyTime, 60);
//   session.setText(speakerphone::Name, name);
//   session.action(speakerphone::Reset);
//
// Order: everything a session sends goes out on the given serial queue (the "hid_queue"), never
// on the main thread, in the order it was asked for, a burst's pauses included: a control's write
// asked for during a paced burst goes out after the burst's reads, not between them. A pause does
// not hold the queue itself (other sessions' work runs meanwhile); it runs on the session's clock.
//
// Replies reach the handlers on the main thread, decoded once by the device's command table. A
// family whose devices put a notice on their replies (FamilyNotices.h: a conference camera's
// write-error marker) has it read once per report and handed to `onNotice` before the reply's
// value reaches the handlers by setting; the notice's handler may say the reply is no value:
//
//   session.onNotice([this](const conference::WriteErrorNotice& notice) {
//       return notice.writeError ? devices::NoticedReply::Dropped : devices::NoticedReply::Read;
//   });
//
// A burst tells `onBurstFinished` when its last step was answered or timed out. Ending the session
// (destroying it, which the page base does when the page closes) drops everything not yet sent
// and ends the subscription: no handler runs afterwards. The device leaving drops them too.
// Several sessions on one device (a page and its cached twin, an upgrade view) are independent.
//
// Threads: main thread (construct, declare handlers, read, send, destroy); handlers and result
// callbacks run there.
namespace devices {

// The pause between the reads of most pages' bursts (0.05 s), and of the slower ones (0.1 s).
inline constexpr std::int64_t kReadBurstPauseMs = 50;
inline constexpr std::int64_t kSlowReadBurstPauseMs = 100;
// How long a burst waits for the answer to its last step before it counts as finished anyway.
inline constexpr std::int64_t kBurstReplyTimeoutMs = 1000;

enum class StepKind : std::uint8_t { Read, Write, Pause };

// One step of a burst: a read (the setting's get command with the data it carries: a selector,
// mostly none), a write (its set command with a number, or with `data` when given), or a pause;
// `unit` addresses a unit of a report-9 device; `pauseAfterMs` is the pause before the next step
// (after a write with `pauseOnlyIfSent`, only when the device took the write).
//   {speakerphone::Name}                       a read
//   {speakerphone::Light, report::byte(0)}     a read with a selector
//   {tonewell::Version, {}, 2, 50}             a read of unit 2, then 50 ms
//   Step::write(conference::Mode, 1)           a write
//   Step::pause(200)                           a pause (may come first)
template <class Key>
struct BasicStep {
    Key setting{};
    QByteArray data{};
    std::uint8_t unit = 0;
    std::int64_t pauseAfterMs = 0;
    StepKind kind = StepKind::Read;
    std::int64_t value = 0;
    bool pauseOnlyIfSent = false;

    static BasicStep write(Key setting, std::int64_t value, std::uint8_t unit = 0)
    {
        return {setting, {}, unit, 0, StepKind::Write, value};
    }
    static BasicStep writeData(Key setting, QByteArray data, std::uint8_t unit = 0)
    {
        return {setting, std::move(data), unit, 0, StepKind::Write, 0};
    }
    static BasicStep pause(std::int64_t pauseMs) { return {Key{}, {}, 0, pauseMs, StepKind::Pause, 0}; }
};

template <class Key>
struct BasicBurst {
    std::vector<BasicStep<Key>> steps;

    // The steps with `pauseMs` between each two of them (each read's or write's own pause is
    // replaced; a pause step keeps its length and is not followed by another).
    static BasicBurst paced(std::int64_t pauseMs, std::initializer_list<BasicStep<Key>> steps)
    {
        BasicBurst burst{std::vector<BasicStep<Key>>(steps)};
        for (std::size_t index = 0; index < burst.steps.size(); ++index) {
            BasicStep<Key>& step = burst.steps[index];
            if (step.kind == StepKind::Pause) continue;
            const bool last = index + 1 == burst.steps.size();
            const bool pauseNext = !last && burst.steps[index + 1].kind == StepKind::Pause;
            step.pauseAfterMs = last || pauseNext ? 0 : pauseMs;
        }
        return burst;
    }
    bool empty() const { return steps.empty(); }
};

// A burst of one family's settings, and the untyped form the session sends.
template <SettingEnum E>
using Step = BasicStep<E>;
template <SettingEnum E>
using Burst = BasicBurst<E>;
using AnyStep = BasicStep<SettingKey>;
using AnyBurst = BasicBurst<SettingKey>;

template <SettingEnum E>
class FamilySession;

// The machinery every family's session shares; settings enter through FamilySession<E> only.
class DeviceSession {
public:
    using ValueHandler = std::function<void(const DeviceValue& value)>;
    using UnitValueHandler = std::function<void(const DeviceValue& value, std::uint8_t unit)>;
    using AcknowledgementHandler = std::function<void(const Acknowledgement& answer)>;
    using WriteResult = std::function<void(int result)>;
    // The reply asked for, or std::nullopt when none came in time.
    using ReplyResult = std::function<void(const std::optional<DecodedReply>& reply)>;

    // `clock` times the bursts' pauses and the time-outs; nullptr: the current context's clock.
    DeviceSession(std::shared_ptr<VXHIDDevice> device, std::shared_ptr<platform::DispatchQueue> queue,
                  std::shared_ptr<platform::Clock> clock = nullptr);
    virtual ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    VXHIDDevice& device() const { return *device_; }

    // Every decoded reply, after the handlers by setting; every report, decoded or not.
    void onReply(std::function<void(const DecodedReply& reply)> handler);
    void onReport(std::function<void(const QByteArray& report)> handler);
    // The device left (pending reads and writes are dropped first).
    void onClosed(std::function<void()> handler);
    // A burst is over: its last step was answered, or not within kBurstReplyTimeoutMs (a burst
    // ending with a pause is over after the pause). Once per burst, in the order of the bursts.
    void onBurstFinished(std::function<void()> handler);

    // Runs `write` with the device on the queue, in turn; `done` gets its result on the main
    // thread (not when the session ended first).
    void send(std::function<int(VXHIDDevice& device)> write, WriteResult done = {});
    // `done(true)` on the main thread once everything asked for before went out; `done(false)`
    // when that has not happened within `timeoutMs` (a paused burst, a dropped line, a busy
    // queue). Never blocks; called once, and not after the session ended.
    void whenSent(std::function<void(bool sent)> done, std::int64_t timeoutMs);

    // Drops every read, write and pause not yet done; the handlers stay.
    void cancelPending();
    // Reads and writes asked for and not yet sent or dropped.
    int pending() const;

protected:
    void sendBurst(const AnyBurst& burst);
    void setHandler(SettingKey setting, std::function<void(const DecodedReply&)> handler);
    void setAcknowledgementHandler(SettingKey setting, AcknowledgementHandler handler);
    void sendNumber(SettingKey setting, std::int64_t value, std::uint8_t unit, WriteResult done);
    void sendText(SettingKey setting, QString text, std::uint8_t unit, WriteResult done);
    void sendData(SettingKey setting, QByteArray data, std::uint8_t unit, WriteResult done);
    void awaitReply(SettingKey setting, std::int64_t timeoutMs, ReplyResult done);
    // Reads each report before its reply is delivered; NoticedReply::Dropped keeps the reply's
    // value from the handlers by setting.
    void setNoticeReader(std::function<NoticedReply(const QByteArray& report)> reader);

private:
    struct Line;
    struct Awaiter;
    std::uint64_t await(SettingKey setting, std::optional<ReplyKind> kind, std::int64_t timeoutMs, ReplyResult done);
    void finishAwaiter(std::uint64_t id, const std::optional<DecodedReply>& reply);
    void deliver(const DecodedReply& reply);

    std::shared_ptr<VXHIDDevice> device_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<Line> line_;
    // Expires with the session: main-thread work queued for it checks it first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::map<SettingKey, std::function<void(const DecodedReply&)>> valueHandlers_;
    std::map<SettingKey, AcknowledgementHandler> acknowledgementHandlers_;
    std::map<std::uint64_t, Awaiter> awaiters_;
    std::uint64_t nextAwaiter_ = 1;
    std::function<void(const DecodedReply&)> replyHandler_;
    std::function<void(const QByteArray&)> reportHandler_;
    std::function<NoticedReply(const QByteArray&)> noticeReader_;
    // Set by the notice of the report being delivered, for its reply.
    bool replyDropped_ = false;
    std::function<void()> closedHandler_;
    std::function<void()> burstFinishedHandler_;
    DeviceSubscription subscription_;
};

// A session that speaks the settings of the family `E` only.
template <SettingEnum E>
class FamilySession : public DeviceSession {
public:
    using Setting = E;
    using DeviceSession::DeviceSession;

    // Handlers, by setting; a later handler for the same setting replaces the earlier one. The
    // second form also gets the unit that replied (report-9 devices: audio or image version).
    void on(E setting, ValueHandler handler)
    {
        setHandler(setting, [handler = std::move(handler)](const DecodedReply& reply) {
            if (handler) handler(reply.value);
        });
    }
    void on(E setting, UnitValueHandler handler)
    {
        setHandler(setting, [handler = std::move(handler)](const DecodedReply& reply) {
            if (handler) handler(reply.value, reply.unit);
        });
    }
    void onAcknowledgement(E setting, AcknowledgementHandler handler)
    {
        setAcknowledgementHandler(setting, std::move(handler));
    }
    // The family's notice of each reply that carries one, before the reply's value reaches the
    // handlers by setting; the handler's answer says whether that value is still read. Only a
    // family with notices (FamilyNotices.h) has this; a later handler replaces the earlier one.
    template <class Family = E>
    requires std::same_as<Family, E> && HasNotices<Family>
    void onNotice(std::function<NoticedReply(const typename FamilyNotices<Family>::Notice& notice)> handler)
    {
        setNoticeReader([handler = std::move(handler)](const QByteArray& report) {
            const auto notice = FamilyNotices<Family>::read(report);
            return notice && handler ? handler(*notice) : NoticedReply::Read;
        });
    }

    // Sends the burst's steps, after whatever the session has asked for already.
    void read(const Burst<E>& burst)
    {
        AnyBurst any;
        any.steps.reserve(burst.steps.size());
        for (const Step<E>& step : burst.steps) {
            any.steps.push_back(
                {step.setting, step.data, step.unit, step.pauseAfterMs, step.kind, step.value, step.pauseOnlyIfSent});
        }
        sendBurst(any);
    }
    // A setting's set command with a number or a switch (1 on), as the device's table encodes it.
    void set(E setting, std::int64_t value, std::uint8_t unit = 0, WriteResult done = {})
    {
        sendNumber(setting, value, unit, std::move(done));
    }
    // With a text (UTF-8), with fields the caller composed, or without data (an action).
    void setText(E setting, const QString& text, std::uint8_t unit = 0, WriteResult done = {})
    {
        sendText(setting, text, unit, std::move(done));
    }
    void setData(E setting, const QByteArray& data, std::uint8_t unit = 0, WriteResult done = {})
    {
        sendData(setting, data, unit, std::move(done));
    }
    void action(E setting, std::uint8_t unit = 0, WriteResult done = {})
    {
        sendData(setting, {}, unit, std::move(done));
    }
    // The next value reply of `setting` (from any unit), or std::nullopt after `timeoutMs`; the
    // handlers by setting run as well. Never blocks.
    void waitForReply(E setting, std::int64_t timeoutMs, ReplyResult done)
    {
        awaitReply(setting, timeoutMs, std::move(done));
    }
};

} // namespace devices
