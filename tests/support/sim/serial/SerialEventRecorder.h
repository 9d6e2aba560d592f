#pragma once

#include "platform/serial/SerialPort.h"

#include <QByteArray>
#include <QStringList>

#include <mutex>
#include <thread>

namespace sim {

// A port delegate that writes down what it hears: "opened", "closed", "removed", "error <code>" and
// "received", with the bytes and the threads they came on.
class SerialEventRecorder : public platform::SerialPortDelegate {
public:
    void serialPortWasOpened(platform::SerialPort&) override { note(QStringLiteral("opened")); }
    void serialPortWasClosed(platform::SerialPort&) override { note(QStringLiteral("closed")); }
    void serialPortWasRemovedFromSystem(platform::SerialPort&) override { note(QStringLiteral("removed")); }
    void serialPortDidEncounterError(platform::SerialPort&, const platform::SerialPortError& error) override
    {
        note(QStringLiteral("error %1").arg(error.code));
    }
    void serialPortDidReceiveData(platform::SerialPort&, const QByteArray& data) override
    {
        std::lock_guard lock(mutex_);
        received_ += data;
        threads_.push_back(std::this_thread::get_id());
        if (events_.isEmpty() || events_.back() != QLatin1String("received")) {
            events_ << QStringLiteral("received"); // one entry for a run of received data
        }
    }

    QStringList events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    QByteArray received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void note(const QString& event)
    {
        std::lock_guard lock(mutex_);
        events_ << event;
        threads_.push_back(std::this_thread::get_id());
    }

    mutable std::mutex mutex_;
    QStringList events_;
    QByteArray received_;
    std::vector<std::thread::id> threads_;
};

} // namespace sim
