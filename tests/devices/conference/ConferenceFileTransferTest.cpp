// What the serial file transfer keeps of a camera's answers: one entry per command, however much
// the camera says.
#include "ConferenceCamera.h"

#include "devices/conference/ConferenceCameraAnswers.h"
#include "devices/conference/ConferenceFileTransfer.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "support/sim/conference/SimEcpPort.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace {

namespace ecp = conference::ecp;

QByteArray answer(std::uint8_t command, std::uint8_t type = ecp::kFileFrameType)
{
    return ecp::frame(QByteArray(1, static_cast<char>(command << 4)), type);
}

TEST(ConferenceCameraAnswers, ChatterCostsOneEntryPerCommandAndTheAnswerIsStillHeard)
{
    firmware::ConferenceCameraAnswers answers;
    QByteArray talk;
    for (int i = 0; i < 10000; ++i) talk += answer(static_cast<std::uint8_t>(std::array{0, 2, 9, 15}[i % 4]));
    talk += answer(3);
    talk += answer(7, 1); // another frame type: not a file command
    // Handed over in uneven pieces, as a port does.
    for (qsizetype at = 0, piece = 1; at < talk.size(); at += piece, piece = piece % 97 + 13)
        answers.feed(QByteArrayView(talk).sliced(at, std::min(piece, talk.size() - at)));

    EXPECT_EQ(answers.framesHeard(), 10001u);
    EXPECT_EQ(answers.held(), 5u);
    EXPECT_TRUE(answers.has(3));
    EXPECT_FALSE(answers.has(7));
    EXPECT_FALSE(answers.closed());

    answers.clear();
    EXPECT_EQ(answers.held(), 0u);
    EXPECT_FALSE(answers.has(3));
    answers.feed(answer(8));
    answers.close();
    EXPECT_TRUE(answers.has(8));
    EXPECT_TRUE(answers.closed());
}

// A camera that answers every frame with chatter for the whole transfer: the file still arrives
// whole, and what the transfer holds of the camera's answers stays within one entry per command
// while thousands of frames are heard.
TEST(ConferenceFileTransfer, AChatteringCameraCostsConstantMemory)
{
    firmwaretest::Camera camera(28);
    camera.serial.chatterAfterEveryFrame(20);
    const QByteArray image = sim::patternBytes(64 * 1024, 5);
    const QString path = camera.files.write(image);
    auto answers = std::make_shared<firmware::ConferenceCameraAnswers>();
    std::atomic<std::size_t> mostHeld{0};
    firmware::Flasher flasher;
    flasher.name = QStringLiteral("camera image");
    flasher.steps.push_back(firmware::makeStep(
        firmware::Phase::Write, "camera image", [&, port = camera.portPath](firmware::FlashSession& session) {
            firmware::ConferenceFileOptions options;
            options.packageMaxSize = 256;
            options.answers = answers;
            return firmware::sendConferenceFile(session, port, path, QStringLiteral("camera.bin"), options,
                                                [&](int percent) {
                                                    mostHeld = std::max(mostHeld.load(), answers->held());
                                                    session.progress(percent);
                                                });
        }));
    camera.start(std::move(flasher));
    ASSERT_TRUE(camera.runTo([&] { return camera.ended(); }));

    ASSERT_TRUE(camera.results[0].succeeded()) << camera.message().toStdString();
    EXPECT_EQ(camera.serial.file(), image);
    EXPECT_EQ(camera.serial.packageSizes().size(), 256u);
    EXPECT_EQ(camera.serial.errors(), QStringList());
    EXPECT_GT(answers->framesHeard(), 5000u);
    EXPECT_GT(mostHeld.load(), 0u);
    EXPECT_LE(mostHeld.load(), firmware::ConferenceCameraAnswers::kCommands);
    EXPECT_LE(answers->held(), firmware::ConferenceCameraAnswers::kCommands);
}

} // namespace
