/*
 * Burns an image into the chip's flash and shuts the burner handle down afterwards. A burn must
 * first win the process-wide flag and then the handle state; it reads the image, erases, writes
 * block by block and compares digests, with failures after the image check going through one
 * cleanup path. The handle state (idle, burning, closing) decides who may touch the handle, while
 * stateMutex_ guards the pointer, the poll and the delegate for short moments. Delegate calls are
 * made with the mutex released. After a burn, a repeating poll watches for an aborted transfer and
 * closes the handle.
 */
#include "devices/tonewell/zlb/ListenUpgradeControl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

using zlb::formatText;
using zlb::LogLevel;

// Set by the burn that holds the process's one pair of stream buffers.
std::atomic_bool processBurning{false};

bool sameIgnoringCase(const std::string& left, const std::string& right)
{
    // The sizes are compared first because std::equal reads as many characters from the right
    // string as the left one has. The casts keep negative char values away from std::tolower,
    // which does not accept them.
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

std::string int2String(const std::uint8_t digest[16])
{
    std::string text;
    text.reserve(32);
    for (int index = 0; index < 16; ++index) {
        // Two digits and the terminating zero that snprintf writes. The 02 in the format keeps a
        // leading zero, so byte 0x07 gives "07" and the text is 32 characters long.
        char pair[3] = {};
        std::snprintf(pair, sizeof pair, "%02x", digest[index]);
        text += pair;
    }
    return text;
}

std::shared_ptr<ListenUpgradeControl> ListenUpgradeControl::initFile(std::string filePath,
                                                                     std::shared_ptr<zlb::ZlbServices> services)
{
    // make_shared needs a public constructor; the private Passkey type keeps outside code from
    // calling it. Controls are therefore owned by a shared_ptr, which shared_from_this() and
    // weak_from_this() rely on.
    return std::make_shared<ListenUpgradeControl>(Passkey{}, std::move(filePath), std::move(services));
}

ListenUpgradeControl::ListenUpgradeControl(Passkey, std::string filePath, std::shared_ptr<zlb::ZlbServices> services)
    : filePath_(std::move(filePath)), services_(std::move(services))
{
}

ListenUpgradeControl::~ListenUpgradeControl()
{
    // No burn and no poll tick runs now: both hold the control while they do.
    isActive_.store(false);
    std::lock_guard lock(stateMutex_);
    if (stopTimer_) {
        stopTimer_->stopped.store(true);
        stopTimer_.reset();
    }
    zlb::zlbburn_usb_close(m_zlbburn_usb_dev);
}

void ListenUpgradeControl::initZLBHandle(platform::RawHidHandleRef device)
{
    if (!device) {
        return;
    }
    HandleUse expected = HandleUse::Idle;
    // Taking the state from Idle to Closing keeps a burn from starting on a handle that is being
    // swapped. The state must go back to Idle at the end, or later burns and closes would be
    // refused.
    if (!handleUse_.compare_exchange_strong(expected, HandleUse::Closing)) {
        log(LogLevel::Error, "zlb handle not replaced: a burn is using the current one");
        return;
    }
    std::unique_ptr<zlb::zlbburn_usb_device_t> previous;
    {
        std::lock_guard lock(stateMutex_);
        // The new handle is opened before the old one is closed. The old one is closed after the
        // mutex is released, so other threads don't wait for it.
        previous = std::exchange(m_zlbburn_usb_dev, zlb::zlbburn_usb_open(std::move(device), 0, services_));
    }
    zlb::zlbburn_usb_close(previous);
    handleUse_.store(HandleUse::Idle);
}

void ListenUpgradeControl::updateAiIcProcess()
{
    // Keeps the control alive to the end of this method, even if the delegate drops the last
    // outside reference during its completion call.
    const std::shared_ptr<ListenUpgradeControl> keepAlive = shared_from_this();
    auto refuse = [this](const char* reason) {
        lastEnd_.store(BurnEnd::NotStarted);
        log(LogLevel::Error, formatText("zlb burn refused: %s", reason));
        if (auto delegate = lockedDelegate()) {
            delegate->listenUpgradeControlUpdateComplete(*this, false);
        }
    };
    if (processBurning.exchange(true)) {
        refuse("another ZLB burn is running");
        return;
    }
    HandleUse expected = HandleUse::Idle;
    if (!handleUse_.compare_exchange_strong(expected, HandleUse::Burning)) {
        // The process flag was already won above, so it has to be given back here; otherwise no
        // later burn in this process could start.
        processBurning.store(false);
        refuse("this control's handle is in use");
        return;
    }
    // Set before the burn, so that an image refused by readImage leaves NotStarted standing. A
    // failure after that is recorded by failurePath.
    lastEnd_.store(BurnEnd::NotStarted);
    const bool success = burn();
    if (success) lastEnd_.store(BurnEnd::Succeeded);
    // The burn has left the library: from here on the poll may close the handle.
    handleUse_.store(HandleUse::Idle);
    processBurning.store(false);
    isActive_.store(false);
    // Handle and process flag are free by now, so the delegate may close the handle from this call
    // without being refused.
    if (auto delegate = lockedDelegate()) {
        delegate->listenUpgradeControlUpdateComplete(*this, success);
    }
    // Reached only by a burn that ran. A refused call returns earlier, since setting the abort
    // request there could stop another thread's burn on this same handle.
    upgradeStop();
}

bool ListenUpgradeControl::burn()
{
    zlb_firmware_info_s& info = m_zlb_update_firmware_infos[0];
    info = {};
    info.bin_path = filePath_;
    info.flash_addr = m_flash_addr;
    isActive_.store(true);
    std::vector<std::uint8_t> image;
    if (!readImage(image)) {
        return false; // refused before the first report: the flash is untouched
    }
    info.file_len = static_cast<std::uint32_t>(image.size());
    info.md5_value = int2String(services_->md5(image.data(), image.size()).data());
    // Rounds up for a short last block: 10000 bytes give (10000 + 4095) / 4096 = 3 blocks, the
    // last one of 1808 bytes.
    info.total_blocks = (info.file_len + m_flash_block_size - 1) / m_flash_block_size;
    std::uint8_t digest[zlb::kMd5Size] = {};

    zlb::zlbburn_usb_device_t* handle = m_zlbburn_usb_dev.get();
    // Clears the whole region whatever the image's length. With no handle open this call returns
    // false, and the burn ends as Silent.
    if (!zlb::zlbburn_usb_erase_region(handle, kEraseRegionAddress, kEraseRegionSize)) {
        log(LogLevel::Error, "zlb erase flash chip failed");
        return failurePath(handle);
    }
    services_->print(formatText("ap addr: 0x%x, block size: 0x%x\n", info.flash_addr, m_flash_block_size));
    services_->print(formatText("ap blocks: %d\n", static_cast<int>(info.total_blocks)));
    if (!zlb::zlbburn_burn_start(handle, info.flash_addr, info.file_len, info.total_blocks)) {
        log(LogLevel::Error, "ERROR: E_ZLB_AP_FIRMWARE zlbburn_burn_start err");
        return failurePath(handle);
    }

    std::uint32_t block = 0;
    std::uint32_t written = 0;
    for (std::size_t offset = 0; offset < image.size();) {
        const auto length =
            static_cast<std::uint32_t>(std::min<std::size_t>(m_flash_block_size, image.size() - offset));
        // Blocks are numbered from 0 on the wire and from 1 in the log. Retries of a block happen
        // inside this call, so a false here ends the burn.
        if (!zlb::zlbburn_usb_write_one(handle, image.data() + offset, length, block)) {
            log(LogLevel::Error, formatText("E_ZLB_AP_FIRMWARE write flash 4K block: %u failed", block + 1));
            return failurePath(handle);
        }
        ++block;
        offset += length;
        written += length;
        const int percentage =
            static_cast<int>(static_cast<float>(written) / static_cast<float>(info.file_len) * 100.0F);
        // Tells the delegate only when the whole percentage grows. An image of 10000 bytes gives
        // 40, 81 and 100; one of 1792 blocks gives many blocks with the same value, which are not
        // told again.
        if (percentage > currentProgress_.load()) {
            currentProgress_.store(percentage);
            if (auto delegate = lockedDelegate()) {
                delegate->listenUpgradeControlUpgradeProgress(*this, percentage);
            }
        }
    }
    log(LogLevel::Error, formatText("cur_block : %u", block));

    if (!zlb::zlbburn_usb_finish(handle)) {
        log(LogLevel::Error, "E_ZLB_AP_FIRMWARE flash finish failed");
        return failurePath(handle);
    }
    if (!zlb::zlbburn_usb_verify(handle, info.flash_addr, info.file_len, digest)) {
        log(LogLevel::Error, "ERROR: E_ZLB_AP_FIRMWARE verify get md5 failed");
        return failurePath(handle);
    }
    services_->print(
        formatText("E_ZLB_AP_FIRMWARE flash md5: "
                   "%02X%02X%02X%02X%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x\n",
                   digest[0], digest[1], digest[2], digest[3], digest[4], digest[5], digest[6], digest[7], digest[8],
                   digest[9], digest[10], digest[11], digest[12], digest[13], digest[14], digest[15]));
    const std::string chipMd5 = int2String(digest);
    log(LogLevel::Info, formatText("md5:%s genarate md5:%s", chipMd5.c_str(), info.md5_value.c_str()));
    // Success needs the chip's own digest of the written range to match the file's. A mismatch is
    // handled like a failed command, including the erase of the first block.
    if (!info.md5_value.empty() && sameIgnoringCase(chipMd5, info.md5_value)) {
        return true;
    }
    log(LogLevel::Error, "ERROR: E_ZLB_AP_FIRMWARE md5 verify failed");
    return failurePath(handle);
}

bool ListenUpgradeControl::readImage(std::vector<std::uint8_t>& image)
{
    std::error_code error;
    // The error_code overload reports a bad path through the return value instead of throwing.
    // Directories are refused here too.
    if (!std::filesystem::is_regular_file(filePath_, error)) {
        log(LogLevel::Error, "Error E_ZLB_AP_FIRMWARE opening file");
        log(LogLevel::Error, formatText("zlb image %s is missing or not a file", filePath_.c_str()));
        return false;
    }
    std::ifstream file(filePath_, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so the position is its size. The read below has to seek back
    // to the start first.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (!file || size < 0) {
        log(LogLevel::Error, "Error E_ZLB_AP_FIRMWARE opening file");
        log(LogLevel::Error, formatText("zlb image %s cannot be read", filePath_.c_str()));
        return false;
    }
    if (size == 0) {
        log(LogLevel::Error, formatText("E_ZLB_AP_FIRMWARE image %s is empty: nothing burned", filePath_.c_str()));
        return false;
    }
    // Checked before memory is allocated and before the flash is erased. An image of exactly
    // 0x700000 bytes still fits.
    if (size > static_cast<std::streamoff>(kEraseRegionSize)) {
        log(LogLevel::Error, formatText("E_ZLB_AP_FIRMWARE image of %lld bytes does not fit the 0x%x bytes of flash: "
                                        "nothing burned",
                                        static_cast<long long>(size), kEraseRegionSize));
        return false;
    }
    image.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(image.data()), size);
    if (file.gcount() != size) {
        log(LogLevel::Error, "Error E_ZLB_AP_FIRMWARE opening file");
        log(LogLevel::Error, formatText("zlb image %s ended after %lld of %lld bytes", filePath_.c_str(),
                                        static_cast<long long>(file.gcount()), static_cast<long long>(size)));
        return false;
    }
    return true;
}

bool ListenUpgradeControl::failurePath(zlb::zlbburn_usb_device_t* handle)
{
    // What the command that failed heard back, before the erase below asks anything more.
    lastEnd_.store(handle != nullptr && handle->lastAnswered ? BurnEnd::Refused : BurnEnd::Silent);
    // A chip whose first block is erased stays in its boot loader instead of starting a half-written image.
    if (!zlb::zlbburn_usb_erase_region(handle, kEraseRegionAddress, m_flash_block_size)) {
        log(LogLevel::Error, "zlb eraseall flash chip failed");
    }
    return false;
}

void ListenUpgradeControl::upgradeStop()
{
    auto poll = std::make_shared<StopPoll>();
    {
        std::lock_guard lock(stateMutex_);
        // The mutex keeps the handle from being closed or swapped while its channel is used here.
        // Without a handle there is nothing to abort, and just the poll is started.
        if (m_zlbburn_usb_dev && m_zlbburn_usb_dev->channel) {
            m_zlbburn_usb_dev->channel->abortRequest.store(true);
        }
        if (stopTimer_) {
            // The earlier poll's tick may already be scheduled and can't be recalled, so it is
            // marked and will return without rearming. This leaves one live poll per control.
            stopTimer_->stopped.store(true);
        }
        stopTimer_ = poll;
    }
    armStopPoll(poll);
}

void ListenUpgradeControl::armStopPoll(const std::shared_ptr<StopPoll>& poll)
{
    // A weak reference, so a waiting tick does not keep the control alive. The tick takes a strong
    // one while it runs, and ends the poll if the control has gone.
    std::weak_ptr<ListenUpgradeControl> weakSelf = weak_from_this();
    services_->after(kStopPollIntervalMs, [weakSelf, poll] {
        if (poll->stopped.load()) {
            return;
        }
        const std::shared_ptr<ListenUpgradeControl> self = weakSelf.lock();
        if (!self) {
            return;
        }
        self->stopTimerTimeout();
        // Each tick schedules the next one. The flag is looked at again because stopTimerTimeout()
        // sets it when it closes the handle, and the delegate may have replaced the poll
        // meanwhile.
        if (!poll->stopped.load()) {
            self->armStopPoll(poll);
        }
    });
}

void ListenUpgradeControl::stopTimerTimeout()
{
    HandleUse expected = HandleUse::Idle;
    if (!handleUse_.compare_exchange_strong(expected, HandleUse::Closing)) {
        return; // a burn is still inside the library; once it has given up, the next look closes the handle
    }
    bool closed = false;
    {
        std::lock_guard lock(stateMutex_);
        // The request alone is not enough: the channel must report that a transfer really gave up.
        // Until then the handle stays open and the poll goes on.
        if (m_zlbburn_usb_dev && m_zlbburn_usb_dev->channel && m_zlbburn_usb_dev->channel->aborted.load()) {
            if (stopTimer_) {
                stopTimer_->stopped.store(true);
                stopTimer_.reset();
            }
            zlb::zlbburn_usb_close(m_zlbburn_usb_dev);
            closed = true;
        }
    }
    handleUse_.store(HandleUse::Idle);
    if (!closed) {
        return;
    }
    // Called after the mutex is released and the state is Idle again, so the delegate can open a
    // new handle from here. Under the lock, even hasHandle() would deadlock.
    if (auto delegate = lockedDelegate()) {
        delegate->listenUpgradeControlTimeout(*this);
    }
}

void ListenUpgradeControl::zlbHandleClose()
{
    HandleUse expected = HandleUse::Idle;
    if (!handleUse_.compare_exchange_strong(expected, HandleUse::Closing)) {
        log(LogLevel::Error, "zlb handle not closed: a burn is using it");
        return;
    }
    std::unique_ptr<zlb::zlbburn_usb_device_t> closing;
    {
        std::lock_guard lock(stateMutex_);
        // Detaches the pointer under the mutex and closes it afterwards. A poll that is still
        // running then finds no handle and does nothing.
        closing = std::move(m_zlbburn_usb_dev);
    }
    zlb::zlbburn_usb_close(closing);
    handleUse_.store(HandleUse::Idle);
}

std::weak_ptr<ListenUpgradeControlDelegate> ListenUpgradeControl::delegate() const
{
    std::lock_guard lock(stateMutex_);
    return delegate_;
}

void ListenUpgradeControl::setDelegate(std::weak_ptr<ListenUpgradeControlDelegate> delegate)
{
    std::lock_guard lock(stateMutex_);
    delegate_ = std::move(delegate);
}

bool ListenUpgradeControl::hasHandle() const
{
    std::lock_guard lock(stateMutex_);
    return m_zlbburn_usb_dev != nullptr;
}

bool ListenUpgradeControl::isStopPollRunning() const
{
    std::lock_guard lock(stateMutex_);
    return stopTimer_ != nullptr;
}

zlb_firmware_info_s ListenUpgradeControl::firmwareInfo() const
{
    return m_zlb_update_firmware_infos[0];
}

std::shared_ptr<ListenUpgradeControlDelegate> ListenUpgradeControl::lockedDelegate() const
{
    std::lock_guard lock(stateMutex_);
    // Returns a strong reference, so the delegate lives through the call made on it, and the mutex
    // is free again before that call starts.
    return delegate_.lock();
}

void ListenUpgradeControl::log(zlb::LogLevel level, const std::string& message)
{
    services_->log(level, message);
}
