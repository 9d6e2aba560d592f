// What a later start (or anyone of the same user) sends to the running program over its local
// socket: the bytes in the pieces the fuzzer chooses, on a real socket to the listening
// VXSingleInstance. Only the one message "reopen\n" brings the window forward, at most once per
// connection; the running program never waits on a sender that says too much or too little.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/QtFuzzSupport.h"
#include "shell/app/VXSingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

namespace {

VXSingleInstance& runningProgram(int& reopened)
{
    static VXSingleInstance* program = [&reopened] {
        auto* made = new VXSingleInstance(fuzzsupport::scratchFolder().filePath(QStringLiteral("kestrova.socket")));
        FUZZ_REQUIRE(!made->handOverToRunningInstance());
        FUZZ_REQUIRE(made->isListening());
        made->setReopenHandler([&reopened] { ++reopened; });
        return made;
    }();
    return *program;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::coreApplication();
    static int reopened = 0;
    VXSingleInstance& program = runningProgram(reopened);
    reopened = 0;
    fuzzsupport::FuzzInput input(data, size);

    QLocalSocket sender;
    sender.connectToServer(program.socketPath());
    FUZZ_REQUIRE(sender.waitForConnected(1000));
    QByteArray sent;
    while (!input.empty() && sender.state() == QLocalSocket::ConnectedState) {
        const QByteArray piece = fuzzsupport::toByteArray(input.takeChunk());
        sent += piece;
        sender.write(piece);
        sender.flush();
        QCoreApplication::processEvents();
    }
    // The sender hangs up; the program has read what came by the time its end of the connection
    // is gone. A bound on real time only keeps a broken program from hanging the run.
    sender.disconnectFromServer();
    QElapsedTimer waited;
    waited.start();
    while (sender.state() != QLocalSocket::UnconnectedState && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (sender.state() != QLocalSocket::UnconnectedState) sender.waitForDisconnected(1);
    }
    for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();

    FUZZ_REQUIRE(reopened <= 1);
    if (reopened == 1) FUZZ_REQUIRE(sent.startsWith(VXSingleInstance::kReopenMessage));
    // The message alone, or with a little more behind it, is always heard.
    if (sent.startsWith(VXSingleInstance::kReopenMessage) && sent.size() <= 64) FUZZ_REQUIRE(reopened == 1);
    return 0;
}
