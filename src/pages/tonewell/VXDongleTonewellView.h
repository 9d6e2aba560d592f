#pragma once

#include "devices/dongle/DongleListAssembler.h"
#include "devices/dongle/VXBTModel.h"
#include "devices/tonewell/TonewellCommands.h"
#include "pages/VXDeviceDetailView.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class VXBTPairingItem;
class VXButton;
class VXFirmwareCheck;
class VXDeviceUpdateButton;
class VXHIDDevice;
namespace platform {
class ClockTimer;
}

// The page of the Tonewell-edition X30 adapter: its version, product id and serial number, the
// Search button and the list of the Bluetooth devices it found, pairing, the link-state poll after
// a pairing, and the firmware check against the firmware-configuration service.
//
// Device exchange (unit 0): the serial number, the version and the link state, 0.1 s apart. The
// version word (bytes 8-9, low byte first) reads as "%d.%d.%d" of its top nibble, its second
// nibble and its low byte's nibbles as tens and ones; each version reply runs the firmware check
// with {"ble": version}.
//
// Search empties the list, asks the adapter to search and starts the 20 s time-out ("DeviceNotFound"
// alert). The adapter answers with one list in fragments (joined by dongle::DongleListAssembler;
// a first fragment starts a new list, so a list that never completed does not spoil the next);
// a complete list adds its entries (only Search empties the list), brings Search back and stops
// whatever timer runs.
//
// Pairing: clicking an entry shows it pairing and sends its address. The adapter's acknowledgement
// starts the 1 s link-state poll (and restarts its count); the poll gives up at its eleventh tick,
// after that tick's request, with the "OperationFailed" alert. State 3 stops the poll, shows
// "Connected" and marks the clicked entry connected; 0 or 1 show "WaitForConnection", 2
// "Connecting".
//
// The page has one timer slot: the search time-out or the poll, never both.
//
// Threads: main thread only (replies arrive there, decoded by the family's command table).
class VXDongleTonewellView : public VXFamilyDetailView<tonewell::Setting> {
    Q_OBJECT
public:
    // The device-information labels (the same abbreviations in every language).
    static inline constexpr char kPidKey[] = "PID";
    static inline constexpr char kSerialKey[] = "SN";
    static constexpr int kMargin = 28;
    static constexpr std::int64_t kSearchTimeoutMs = 20000;
    static constexpr std::int64_t kPollMs = 1000;
    static constexpr int kPollLimit = 10;
    static constexpr int kItemWidth = 244;
    static constexpr int kItemHeight = 30;
    static constexpr int kConnected = 3;

    enum class TimerUse { None, SearchTimeout, Poll };

    VXDongleTonewellView();
    ~VXDongleTonewellView() override;

    void setDevice(const VXUSBDevicePtr& device) override;

    void search();
    void searchTimeout();
    void refreshConnectStatus();
    // The user clicked the list entry at `row`.
    void selectEntry(int row);
    void firmwareUpgrade();

    QLabel* verTextField() const { return verTextField_; }
    QLabel* pidTextField() const { return pidTextField_; }
    QLabel* snTextField() const { return snTextField_; }
    VXButton* searchButton() const { return searchButton_; }
    VXDeviceUpdateButton* checkButton() const { return checkButton_; }
    QListWidget* collectionView() const { return collectionView_; }
    VXFirmwareCheck* firmwareCheck() const { return firmwareCheck_; }
    const std::vector<VXBTModel>& btList() const { return btList_; }
    VXBTPairingItem* item(int row) const;
    TimerUse timerUse() const;
    int connectTimes() const { return connectTimes_; }
    bool isConnected() const { return isConnected_; }
    // The version the adapter last reported ("" before it did).
    QString version() const { return version_; }

    // The version text of the version word's two bytes.
    static QString versionText(std::uint8_t low, std::uint8_t high);

protected:
    void loadViews() override;
    void resizeEvent(QResizeEvent* event) override;
    Burst readBurst() const override;
    void bindSession(Session& session) override;

private:
    void layoutParts();
    void reloadData();
    void stopTimer();
    void startTimer(TimerUse use);
    void showToast(const char* key);
    void listFragment(const QByteArray& report);
    void linkStateReplied(const QByteArray& fields);
    void pairingAcknowledged(std::uint8_t status);
    void versionReplied(const QString& version);
    void sendToDevice(std::function<int(VXHIDDevice& device)> write);

    bool isConnected_ = false;
    // The link state the adapter reported last (none yet: -1): only a link that was there can be lost.
    int lastLinkState_ = -1;
    int connectTimes_ = 0;
    QLabel* titleLabel_ = nullptr;
    QLabel* verTextField_ = nullptr;
    QLabel* pidTextField_ = nullptr;
    QLabel* snTextField_ = nullptr;
    QWidget* separator_ = nullptr;
    QListWidget* collectionView_ = nullptr;
    VXButton* searchButton_ = nullptr;
    VXDeviceUpdateButton* checkButton_ = nullptr;
    VXFirmwareCheck* firmwareCheck_ = nullptr;
    platform::ClockTimer* timer_ = nullptr;
    TimerUse timerUse_ = TimerUse::None;
    dongle::DongleListAssembler assembler_{dongle::DongleListAssembler::kReport9Frame};
    std::vector<VXBTModel> btList_;
    std::optional<int> clicked_;
    QString version_;
};
