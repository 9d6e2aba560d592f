// What a conference camera says on its serial port during a file transfer, as the transfer's
// steps read it (ConferenceCameraAnswers): the bytes in the pieces the port hands over, and now
// and then the step taking what it waited for. Whatever the camera sends, what is held stays one
// entry per command, and it is exactly the file commands heard since the step last took them.
#include "devices/conference/ConferenceCameraAnswers.h"
#include "devices/conference/EcpFrame.h"
#include "devices/conference/EcpFrameAssembler.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <bitset>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace ecp = conference::ecp;
    using Answers = firmware::ConferenceCameraAnswers;
    fuzzsupport::FuzzInput input(data, size);
    Answers answers;
    // The same bytes cut by an assembler of the check's own: what must have been heard.
    ecp::EcpFrameAssembler reference;
    std::bitset<Answers::kCommands> expected;
    std::uint64_t expectedFrames = 0;
    while (!input.empty()) {
        const std::vector<std::uint8_t> chunk = input.takeChunk();
        if (chunk.empty()) {
            // An empty piece stands for the step taking what it waited for.
            answers.clear();
            expected.reset();
            FUZZ_REQUIRE(answers.held() == 0);
            continue;
        }
        const QByteArrayView bytes(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size()));
        answers.feed(bytes);
        for (const auto& frame : reference.feed(bytes)) {
            const std::optional<std::uint8_t> command = ecp::commandOf(frame.payload);
            if (frame.type != ecp::kFileFrameType || !command) continue;
            FUZZ_REQUIRE(*command < Answers::kCommands);
            expected.set(*command);
            ++expectedFrames;
        }
        FUZZ_REQUIRE(answers.framesHeard() == expectedFrames);
        FUZZ_REQUIRE(answers.held() == expected.count());
        FUZZ_REQUIRE(answers.held() <= Answers::kCommands);
        for (std::uint8_t command = 0; command < Answers::kCommands; ++command)
            FUZZ_REQUIRE(answers.has(command) == expected.test(command));
        FUZZ_REQUIRE(!answers.has(Answers::kCommands));
        FUZZ_REQUIRE(!answers.closed());
    }
    answers.close();
    FUZZ_REQUIRE(answers.closed());
    return 0;
}
