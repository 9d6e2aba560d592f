#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The ZLB flash boot loader of a Tonewell speakerphone's USB chip, byte for byte as the host meets it on the
// speakerphone's vendor HID interface: SLIP frames in 64-byte stream reports (id 10, function 31), the six
// commands (sync, flash begin, flash block, flash finish, erase region, MD5 of a range) over an 8 MiB flash that
// reads 0xFF where erased.
//
// It checks what the host sends as it goes (channel 1, chunk indexes from 0 in every frame, at most 60 data bytes,
// zero padding in a short chunk, the block checksum over the data bytes) and lists every deviation in
// protocolErrors(); a block whose checksum is wrong is refused with error 0x07.
//
// Fault knobs shape its responses to one command code:
//   engine.setFault(zlb::kCommandFlashBlock, Fault::Busy, 2);   // the next two blocks answer error 0x0A
//
// Plain C++ (no Qt): the loopback handle runs it in the ThreadSanitizer tree; SimZlbBootLoader puts it behind a
// simulated HID interface.
//
// Threads: any thread; receive() calls the request hook on the calling thread, outside the engine's lock.
class ZlbBootLoaderEngine {
public:
    using Report = std::vector<std::uint8_t>;

    static constexpr std::uint32_t kFlashSize = 8 * 1024 * 1024;
    static constexpr std::uint8_t kErrorFailed = 0x05;
    static constexpr std::uint8_t kErrorChecksum = 0x07;
    static constexpr std::uint8_t kErrorRange = 0x08;
    static constexpr std::uint8_t kErrorNotBegun = 0x09;
    static constexpr std::uint8_t kErrorBusy = 0x0A;

    enum class Fault {
        StatusOneErrorZero,      // status 1 with error code 0; the command is carried out
        StatusOneErrorFive,      // status 1 with error code 5; nothing is done
        Busy,                    // status 1 with error code 0x0A; nothing is done
        WrongCode,               // the response names another command; the command is carried out
        WrongDirection,          // the response's direction byte is 0; the command is carried out
        Silence,                 // no response; the command is carried out
        BadEscape,               // the response frame carries 0xDB 0x41
        EmptyFrameFirst,         // a report holding an empty frame (0xC0 0xC0) comes before the response
        OtherReportsInterleaved, // a report of id 9 and a report of another function come before each response report
        GoneMidBlock,            // the device leaves having taken the request, without answering
        LengthByteAbove60,       // the response reports claim 200 data bytes
        WrongDigest,             // the MD5 response has one digest byte changed
        ShortDigest,             // the MD5 response carries status and error code only
        OddChannelAndIndex,      // the response reports use channel 7 and chunk indexes from 0x77
    };

    struct Request {
        std::uint8_t code = 0;
        std::uint32_t checksum = 0;
        std::vector<std::uint8_t> payload;
    };

    struct Output {
        std::vector<Report> reports; // what the boot loader sends back, in order
        bool leaves = false;         // the device has left the bus
    };

    // The next `count` responses to `code` get `fault`; count < 0: every one from now on.
    void setFault(std::uint8_t code, Fault fault, int count = -1);
    void clearFaults();
    // Called with every whole request before it is answered (a test that stops a burn in the middle of a block).
    void setRequestHook(std::function<void(const Request&)> hook);

    // Takes one report written to the interface.
    Output receive(const std::uint8_t* report, std::size_t length);

    std::vector<Request> requests() const;
    int requestCount(std::uint8_t code) const;
    std::vector<std::string> protocolErrors() const;
    std::vector<std::uint8_t> flash(std::uint32_t address, std::uint32_t size) const;
    // Reports written to the interface, in order.
    std::vector<Report> reportsTaken() const;

private:
    struct FaultPlan {
        Fault fault;
        int remaining;
    };

    // Under mutex_.
    void takeStreamBytes(const std::uint8_t* data, std::size_t length, bool& frameEnded);
    Output answer(const Request& request, const std::vector<std::uint8_t>& frame);
    std::vector<std::uint8_t> carryOut(const Request& request);
    bool takeFault(std::uint8_t code, Fault& fault);
    void protocolError(std::string text);

    // Flash pages that hold anything but 0xFF, by page number: a burn's 7 MiB erase costs no 7 MiB of writes.
    static constexpr std::uint32_t kPageSize = 4096;
    void writeFlash(std::uint32_t address, const std::uint8_t* bytes, std::size_t length);
    void eraseFlash(std::uint32_t address, std::uint32_t size);
    std::vector<std::uint8_t> readFlash(std::uint32_t address, std::uint32_t size) const;

    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> pages_;
    std::map<std::uint8_t, std::vector<FaultPlan>> faults_;
    std::function<void(const Request&)> hook_;
    std::vector<Request> requests_;
    std::vector<std::string> protocolErrors_;
    std::vector<Report> reportsTaken_;
    // Receiving: the SLIP decoder and the chunk index the next report must carry.
    std::vector<std::uint8_t> frame_;
    int decoderState_ = 0; // 0 before a frame, 1 inside, 2 after an escape
    bool frameBroken_ = false;
    int expectedChunkIndex_ = 0;
    std::vector<std::vector<std::uint8_t>> completedFrames_;
    // Flash begin.
    bool begun_ = false;
    std::uint32_t beginAddress_ = 0;
    std::uint32_t beginSize_ = 0;
};

} // namespace sim
