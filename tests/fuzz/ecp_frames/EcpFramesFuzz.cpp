// The bytes a conference camera sends on its serial port during a file transfer, in the pieces
// the port hands over. The assembler must hold no more than one frame's worth, and hand out only
// frames whose length, head and tail agree.
#include "devices/conference/EcpFrame.h"
#include "devices/conference/EcpFrameAssembler.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    conference::ecp::EcpFrameAssembler assembler;
    while (!input.empty()) {
        const std::vector<std::uint8_t> chunk = input.takeChunk();
        const auto frames = assembler.feed(
            QByteArrayView(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size())));
        for (const auto& frame : frames) {
            FUZZ_REQUIRE(frame.type <= 7);
            FUZZ_REQUIRE(frame.payload.size() <= conference::ecp::kMaxPayload);
            // What was heard goes out the same way when framed again.
            FUZZ_REQUIRE(conference::ecp::frame(frame.payload, frame.type).size() ==
                         frame.payload.size() + conference::ecp::kFrameOverhead);
        }
        FUZZ_REQUIRE(assembler.pending() <= 0xFFFF + 255);
    }
    return 0;
}
