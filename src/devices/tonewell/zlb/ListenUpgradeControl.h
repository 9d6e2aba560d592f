#pragma once

#include "devices/tonewell/zlb/ZlbBurner.h"
#include "devices/tonewell/zlb/ZlbServices.h"
#include "platform/hid/RawHidHandle.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One firmware part to burn: the image file, its MD5 (32 lower-case hexadecimal digits), where it goes, and its
// length in bytes and in 4096-byte blocks.
struct zlb_firmware_info_s {
    std::string bin_path;
    std::string md5_value;
    std::uint32_t flash_addr = 0;
    std::uint32_t total_blocks = 0;
    std::uint32_t file_len = 0;
};

// 16 bytes as 32 lower-case hexadecimal digits, two per byte in order.
std::string int2String(const std::uint8_t digest[16]);

class ListenUpgradeControl;

// Hears how a burn goes; every method is optional.
class ListenUpgradeControlDelegate {
public:
    virtual ~ListenUpgradeControlDelegate() = default;

    // Once at the end of every burn, on the burn's thread.
    virtual void listenUpgradeControlUpdateComplete(ListenUpgradeControl& control, bool success)
    {
        (void)control;
        (void)success;
    }
    // After a block, when the percentage (0 to 100) has grown; on the burn's thread.
    virtual void listenUpgradeControlUpgradeProgress(ListenUpgradeControl& control, int percentage)
    {
        (void)control;
        (void)percentage;
    }
    // When the stop poll has found the transfer aborted and closed the handle; on the poll's background queue.
    virtual void listenUpgradeControlTimeout(ListenUpgradeControl& control) { (void)control; }
};

// Burns one firmware image into the flash of a Tonewell speakerphone's ZLB chip over the burner handle: erase
// 7 MiB from address 0, flash begin, the image in 4096-byte blocks (the last one short), flash finish, then the
// chip's MD5 of the written range compared with the file's. Any failure erases the first 4096 bytes, so the chip
// does not start a half-written image, and reports false.
//
// The image is read and checked before anything is sent: a missing, unreadable or empty image, or one larger
// than the 7 MiB region, fails without a single report on the wire.
//
//   auto control = ListenUpgradeControl::initFile(imagePath, services);
//   control->setDelegate(view);                 // weak
//   control->initZLBHandle(rawHandle);          // the opened ZLB interface (usage page 0x84, usage 0x84)
//   queue.async([control] { control->updateAiIcProcess(); });   // blocks for minutes
//   ...
//   control->upgradeStop();                     // from any thread: the device left, the user cancelled
//
// Each burn ends with upgradeStop(): the abort request of the handle's channel is set and a stop poll looks every
// second; when it finds that a transfer gave up on the abort request (a burn stopped from outside), it closes the
// handle and tells the delegate listenUpgradeControlTimeout. After a burn that ended by itself no transfer is
// there to notice the request, so the poll changes nothing until the control goes. The handle cannot burn again
// after that: a new burn needs initZLBHandle() first.
//
// One burn per process: the boot loader's stream buffers exist once, so a burn started while another one runs
// (on this control or another) is refused: it reports false at once and sends nothing.
//
// Threads: updateAiIcProcess() blocks its caller (run it on a background queue); its delegate calls come from
// that thread. upgradeStop() may be called from any thread at any moment; it only sets the abort request and
// starts the poll. The handle belongs to the burn while it runs: the poll, zlbHandleClose() and initZLBHandle()
// leave it alone until the burn has left its last library call. Controls are shared (initFile() makes one) so
// that a running burn and a pending poll keep theirs alive.
class ListenUpgradeControl : public std::enable_shared_from_this<ListenUpgradeControl> {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr std::uint32_t kEraseRegionAddress = 0;
    static constexpr std::uint32_t kEraseRegionSize = 0x700000;
    static constexpr std::uint32_t kFlashBlockSize = zlb::kFlashBlockSize;
    static constexpr std::int64_t kStopPollIntervalMs = 1000;

    // `services` must not be null.
    static std::shared_ptr<ListenUpgradeControl> initFile(std::string filePath,
                                                          std::shared_ptr<zlb::ZlbServices> services);
    ListenUpgradeControl(Passkey, std::string filePath, std::shared_ptr<zlb::ZlbServices> services);
    ~ListenUpgradeControl();
    ListenUpgradeControl(const ListenUpgradeControl&) = delete;
    ListenUpgradeControl& operator=(const ListenUpgradeControl&) = delete;

    // Opens a burner handle on the interface (nothing for null), in place of an earlier one.
    void initZLBHandle(platform::RawHidHandleRef device);
    // Runs one whole burn on the calling thread and returns when it has ended.
    void updateAiIcProcess();
    // Asks a running transfer to give up and (re)starts the stop poll.
    void upgradeStop();
    // One look of the stop poll.
    void stopTimerTimeout();
    // Closes the burner handle (not the interface); refused while a burn uses it.
    void zlbHandleClose();
    bool selfIsActive() const { return isActive_.load(); }

    std::weak_ptr<ListenUpgradeControlDelegate> delegate() const;
    void setDelegate(std::weak_ptr<ListenUpgradeControlDelegate> delegate);

    const std::string& filePath() const { return filePath_; }
    // The last percentage told to the delegate; -1 before the first.
    int currentProgress() const { return currentProgress_.load(); }
    bool hasHandle() const;
    bool isStopPollRunning() const;
    // The record of the last burn (entry 0, the only one a burn uses); read it after the burn has ended.
    zlb_firmware_info_s firmwareInfo() const;
    // How the last burn ended: done, refused before the first report (the image, another burn), the
    // boot loader silent to the command that failed, or answering it with a refusal (a status, a
    // digest that differs). Read it after the burn has ended.
    enum class BurnEnd { Succeeded, NotStarted, Silent, Refused };
    BurnEnd lastEnd() const { return lastEnd_.load(); }

private:
    // Who has the burner handle: a burn, or a close or replacement of it.
    enum class HandleUse { Idle, Burning, Closing };
    // One stop poll; a replaced or stopped poll's pending tick does nothing.
    struct StopPoll {
        std::atomic_bool stopped{false};
    };

    bool burn();
    bool readImage(std::vector<std::uint8_t>& image);
    bool failurePath(zlb::zlbburn_usb_device_t* handle);
    void armStopPoll(const std::shared_ptr<StopPoll>& poll);
    void log(zlb::LogLevel level, const std::string& message);
    std::shared_ptr<ListenUpgradeControlDelegate> lockedDelegate() const;

    std::array<zlb_firmware_info_s, 3> m_zlb_update_firmware_infos{};
    const std::uint32_t m_flash_block_size = kFlashBlockSize;
    const std::uint32_t m_flash_addr = 0;
    // Written only under stateMutex_ while handleUse_ is Closing; the burn reads it while it is Burning.
    std::unique_ptr<zlb::zlbburn_usb_device_t> m_zlbburn_usb_dev;
    std::atomic_int currentProgress_{-1};
    std::atomic<BurnEnd> lastEnd_{BurnEnd::NotStarted};
    std::atomic_bool isActive_{false};
    std::atomic<HandleUse> handleUse_{HandleUse::Idle};
    const std::string filePath_;
    const std::shared_ptr<zlb::ZlbServices> services_;

    mutable std::mutex stateMutex_; // the handle pointer, the poll and the delegate
    std::shared_ptr<StopPoll> stopTimer_;
    std::weak_ptr<ListenUpgradeControlDelegate> delegate_;
};
