#pragma once

#include "devices/core/GuardedValue.h"
#include "devices/core/VXHIDDevice.h"

#include <QString>

#include <atomic>
#include <cstdint>

// The device object of the older compact speakerphones: the group-2 settings of the full
// speakerphones, each in one 21-byte feature report 7 (14 data bytes at most). No operation
// reports an outcome; the pages learn the state from the replies.
//
// The eight properties are the page's memory of the last known state.
//
// Threads: commands run on the caller's thread; the properties may be read and written from any
// thread.
class VXQSeriesDevice : public VXHIDDevice {
public:
    static constexpr std::uint8_t kSettingsGroup = 2;
    static constexpr int kNameCapacity = 14;

    VXQSeriesDevice();
    ~VXQSeriesDevice() override;

    QString dVersion() const { return dVersion_.get(); }
    void setDVersion(const QString& version) { dVersion_.set(version); }
    QString btName() const { return btName_.get(); }
    void setBtName(const QString& name) { btName_.set(name); }
    bool onLight() const { return onLight_.load(); }
    void setOnLight(bool on) { onLight_.store(on); }
    bool onButtonSound() const { return onButtonSound_.load(); }
    void setOnButtonSound(bool on) { onButtonSound_.store(on); }
    bool onNoiseReduction() const { return onNoiseReduction_.load(); }
    void setOnNoiseReduction(bool on) { onNoiseReduction_.store(on); }
    bool onHDCall() const { return onHDCall_.load(); }
    void setOnHDCall(bool on) { onHDCall_.store(on); }
    std::int64_t gainLevel() const { return gainLevel_.load(); }
    void setGainLevel(std::int64_t level) { gainLevel_.store(level); }
    std::int64_t standbyTime() const { return standbyTime_.load(); }
    void setStandbyTime(std::int64_t time) { standbyTime_.store(time); }

    void writeToGetVersion();
    void writeToGetName();
    // A name of more than 14 bytes of UTF-8 does not fit the report: it is not sent (logged).
    void writeToSetName(const QString& name);
    void writeToGetLight();
    void writeToSetLight(bool on);
    void writeToGetSound(std::uint64_t sound);
    void writeToSetSound(bool on, std::uint64_t sound);
    void writeToGetNoiseReduction();
    void writeToSetNoiseReduction(bool on);
    void writeToGetHDCall();
    void writeToSetHDCall(bool on);
    void writeToGetGainLevel();
    void writeToSetGainLevel(std::int64_t level);
    void writeToGetStandbyTime();
    void writeToSetStandbyTime(std::int64_t time);

    const devices::CommandTable* commandTable() const override;

private:
    GuardedValue<QString> dVersion_;
    GuardedValue<QString> btName_;
    std::atomic_bool onLight_{false};
    std::atomic_bool onButtonSound_{false};
    std::atomic_bool onNoiseReduction_{false};
    std::atomic_bool onHDCall_{false};
    std::atomic<std::int64_t> gainLevel_{0};
    std::atomic<std::int64_t> standbyTime_{0};
};
