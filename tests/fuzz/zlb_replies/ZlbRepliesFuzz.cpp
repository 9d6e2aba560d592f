// The ZLB boot loader's replies as the host reads them: stream reports joined and SLIP-decoded (slip_read), and
// the response frames parsed by the command layer (check_command, the MD5 response).
//
// Input: one byte choosing the reader, then the reports the device sends, each as a length byte and its bytes.
#include "devices/tonewell/zlb/ZlbBurner.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "support/sim/tonewell/VirtualZlbServices.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace {

// Accepts every write and answers reads with the fuzzer's reports, then silence.
class ReplayHandle final : public platform::RawHidHandle {
public:
    ReplayHandle(std::deque<std::vector<std::uint8_t>> reports, std::shared_ptr<sim::VirtualZlbServices> services)
        : reports_(std::move(reports)), services_(std::move(services))
    {
    }

    int write(const std::uint8_t*, std::size_t length) override { return static_cast<int>(length); }
    int readTimeout(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        if (reports_.empty()) {
            services_->sleepMs(timeoutMs);
            return 0;
        }
        const std::vector<std::uint8_t> report = std::move(reports_.front());
        reports_.pop_front();
        if (report.empty()) {
            return kFailed; // a failed read: the reader pauses and goes on
        }
        const std::size_t length = std::min(capacity, report.size());
        std::memcpy(buffer, report.data(), length);
        return static_cast<int>(length);
    }
    bool isGone() const override { return false; }

private:
    std::deque<std::vector<std::uint8_t>> reports_;
    std::shared_ptr<sim::VirtualZlbServices> services_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t reader = input.takeByte() % 3;
    std::deque<std::vector<std::uint8_t>> reports;
    while (!input.empty() && reports.size() < 64) {
        reports.push_back(input.takeChunk(80));
    }
    auto services = std::make_shared<sim::VirtualZlbServices>();
    auto handle = std::make_shared<ReplayHandle>(std::move(reports), services);
    auto burner = zlb::zlbburn_usb_open(handle, 0, services);
    FUZZ_REQUIRE(burner != nullptr);

    switch (reader) {
        case 0: {
            std::uint8_t output[zlb::kReceiveSize] = {};
            const std::int64_t got = zlb::slip_read(*burner->channel, output, sizeof output, 2000);
            FUZZ_REQUIRE(got == zlb::kNoRoom || got == zlb::kBadEscape || got == zlb::kTimedOut ||
                         (got >= 0 && got <= static_cast<std::int64_t>(sizeof output)));
            break;
        }
        case 1: {
            std::fill_n(burner->commandParameters(), 16, 0);
            const int result = zlb::check_command(*burner, zlb::kCommandFlashBegin, 16, 0, nullptr, 200);
            FUZZ_REQUIRE(result >= 0 && result <= 0xFF);
            break;
        }
        default: {
            std::uint8_t digest[zlb::kMd5Size] = {};
            // Whatever came back, a digest is either taken whole from the response or not at all.
            if (zlb::cmd_flash_md5sum(*burner, 0, 4096, digest)) {
                FUZZ_REQUIRE(burner->responseLength >= zlb::kCommandHeaderSize + zlb::kMd5ResponseDataSize);
            }
            break;
        }
    }
    // Every read ends by the time-out at the latest: silence costs virtual time only.
    FUZZ_REQUIRE(services->nowMs() <= 64 * 2000 + 64);
    return 0;
}
