// The Q13A upgrade window end to end: its three images from the loopback server, the burn-mode
// instruction, and a stand-in for the maker's burn tool run as a real child process (its argument
// list recorded, its output scripted), with what the user sees and what becomes of the process.
#include "../upgrade/FirmwareServer.h"
#include "../upgrade/UpgradeFixture.h"

#include "devices/speakerphone/Q13aFlasher.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/update/FlasherWorld.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/speakerphone/VXQ13aUpgradeView.h"
#include "pages/upgrade/UpgradeTexts.h"
#include "platform/core/ServiceSettings.h"
#include "support/EventLoop.h"
#include "support/LogOfRun.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"
#include "widgets/Screenshot.h"

#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

using upgradetest::FirmwareServer;
using upgradetest::UpgradeFixture;

constexpr std::uint64_t kQ13a = 69;
const QString kBurning = QStringLiteral("正在烧录");
const QString kPartition = QStringLiteral("正在烧录分区");

// The tool's output pieces and a partition that takes the progress from 0 to 100 %.
QString partitionScript(int partition, int pauseMs = 5)
{
    // Each line reaches the flasher as a piece of its own: the tool waits until the pipe is read.
    QString script = QStringLiteral("out %1 %2\\n\ndrain\nsleep %3\n").arg(kPartition).arg(partition).arg(pauseMs);
    for (const int percent : {10, 45, 100})
        script += QStringLiteral("out (%1%)\ndrain\nsleep %2\n").arg(percent).arg(pauseMs);
    return script;
}

// A Q13A in a simulated world, its images on the loopback server (under names that say nothing
// of what they are), the stand-in tool configured, and the window.
class Rig {
public:
    explicit Rig(testsupport::Sandbox& sandbox) : world(kQ13a), sandbox(sandbox)
    {
        model->flashboot_url = files.serve(QStringLiteral("a.bin"), flashboot);
        model->flashboot_md5 = FirmwareServer::md5(flashboot);
        model->master_url = files.serve(QStringLiteral("b.bin"), master);
        model->master_md5 = FirmwareServer::md5(master);
        model->respak_url = files.serve(QStringLiteral("c.bin"), respak);
        model->respak_md5 = FirmwareServer::md5(respak);
        record = sandbox.path(QStringLiteral("tool-record.txt"));
        // An earlier case's record would say this case's tool has started before it has: a test that moves the clock
        // once the tool runs could then end it before it has written its own (its record stays empty for good).
        QFile::remove(record);
        scriptPath = sandbox.path(QStringLiteral("tool-script.txt"));
        qputenv("KESTROVA_BURN_TOOL_RECORD", record.toLocal8Bit());
        qputenv("KESTROVA_BURN_TOOL_SCRIPT", scriptPath.toLocal8Bit());
        configureTool(QStringLiteral(KESTROVA_BURN_TOOL_STANDIN));
    }
    ~Rig()
    {
        view.reset();
        platform::ServiceSettings::instance().setValuesForTesting({});
        qunsetenv("KESTROVA_BURN_TOOL_RECORD");
        qunsetenv("KESTROVA_BURN_TOOL_SCRIPT");
    }
    static void configureTool(const QString& path)
    {
        QJsonObject values;
        if (!path.isNull()) values.insert(QString::fromLatin1(firmware::kQ13aBurnToolKey), path);
        platform::ServiceSettings::instance().setValuesForTesting(values);
    }
    void script(const QString& text) { sandbox.writeFile(QStringLiteral("tool-script.txt"), text.toUtf8()); }
    // Lets the tool go on past its "hold <name>".
    void release(const QString& name) { sandbox.writeFile(name, {}); }

    VXQ13aUpgradeView& make()
    {
        view = std::make_unique<VXQ13aUpgradeView>(nullptr, world.engine);
        view->setDevice(world.record);
        VXFirmwareDownload::Options options = FirmwareServer::options(sandbox.path(QStringLiteral("Downloads")));
        options.idleTimeoutMs = 3600000; // the test moves the clock through the rests while files arrive
        view->setDownloadOptions(options);
        QObject::connect(view->progressBar(), &QProgressBar::valueChanged,
                         [this](int value) { shown.push_back(value); });
        return *view;
    }
    void start()
    {
        std::thread([this] { view->downloadWithModel(model); }).join();
    }
    // Lets the three 1 s rests and downloads pass until the instruction is up (or the window ended).
    bool fetchAll()
    {
        return world.runUntil([&] {
            if (view->instruction() || view->isFinished()) return true;
            if (world.pausing() || world.world.clock->pendingCallbacks() > 0) world.world.clock->advanceMs(100);
            return false;
        });
    }
    // The tool's process id and arguments, as it recorded them; empty while it has not run.
    QStringList recorded() const
    {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The tool no longer runs: its process is gone, or only its exit status waits to be collected.
    bool toolGone() const
    {
        const QStringList lines = recorded();
        if (lines.isEmpty()) return false;
        QFile stat(QStringLiteral("/proc/") + lines.first() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        // "pid (name) state ...": the state follows the name's closing parenthesis.
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close >= 0 && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
    }
    void screenshot(const QString& name, QWidget* what)
    {
        widgettest::saveScreenshot(what->grab().toImage(), QStringLiteral("speakerphone/") + name);
    }

    firmwaretest::FlasherWorld<sim::SimSpeakerphone> world;
    testsupport::Sandbox& sandbox;
    FirmwareServer files;
    const QByteArray flashboot = sim::patternBytes(300, 1);
    const QByteArray master = sim::patternBytes(500, 2);
    const QByteArray respak = sim::patternBytes(700, 3);
    std::shared_ptr<VXUpgradeModel> model = std::make_shared<VXUpgradeModel>();
    QString record;
    QString scriptPath;
    std::unique_ptr<VXQ13aUpgradeView> view;
    std::vector<int> shown;
};

class Q13aUpgradeViewTest : public ::testing::Test, public UpgradeFixture {
protected:
    VXMirraAlertView* finalAlert()
    {
        settle();
        // The final alert replaces whatever alert was up (the instruction).
        return alerts().size() == 1 ? alerts().first() : nullptr;
    }
    void clearAlerts()
    {
        dismissals = 0;
        qDeleteAll(alerts());
    }
};

// The tool's output, piece by piece: the two markers, the percentage between the first "(" and the
// first "%)", partitions counted from the second marker; the bar never reaches 100 before the end.
TEST(Q13aOutput, PiecesGiveTheBurnsProgress)
{
    struct Case {
        const char* name;
        QStringList pieces;
        std::optional<int> progress; // after the last piece
        int partition;
        bool burning;
    };
    const Case cases[] = {
        {"burning begins", {kBurning}, std::nullopt, -1, true},
        {"a partition and its percentage in one piece",
         {kPartition + QStringLiteral(" 1"), kPartition + QStringLiteral(" (45%)")},
         48,
         1,
         true},
        {"the last partition's 100 %", {kPartition, kPartition, kPartition + QStringLiteral("(100%)")}, 99, 2, true},
        {"\"%)\" without \"(\"", {kPartition, QStringLiteral("45%)")}, std::nullopt, 0, true},
        {"\"(\" only after \"%)\"", {kPartition, QStringLiteral("45%) (50")}, std::nullopt, 0, true},
        {"no number", {kPartition, QStringLiteral("(abc%)")}, 0, 0, true},
        {"a long number", {kPartition, QStringLiteral("(99999999999999%)")}, 333, 0, true},
        {"before any partition", {QStringLiteral("(30%)")}, -23, -1, false},
        {"nothing of the markers", {QStringLiteral("\uFFFD\uFFFD")}, std::nullopt, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmware::Q13aOutput output;
        std::optional<int> progress;
        for (const QString& piece : c.pieces) progress = output.take(piece).progress;
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(output.partition, c.partition);
        EXPECT_EQ(output.burning, c.burning);
    }
}

// A whole run: the images fetched (each after its rest) and filed by their entries, the
// instruction shown while the tool waits, taken away when the tool says it burns, the tool run with
// its argument list, its progress (from pieces split in the middle of a character, joined and
// without line ends) in the bar, and the success alert.
TEST_F(Q13aUpgradeViewTest, AWholeRunBurnsTheThreeImagesWithTheTool)
{
    Rig rig(sandbox);
    testsupport::LogOfRun log; // in the simulated world's home
    // The burning marker cut in the middle of its second character: the piece keeps the bytes for
    // the next one.
    const QByteArray marker = kBurning.toUtf8();
    QString escapedHead;
    for (const char byte : marker.left(4))
        escapedHead += QStringLiteral("\\x%1").arg(static_cast<std::uint8_t>(byte), 2, 16, QLatin1Char('0'));
    QString escapedTail;
    for (const char byte : marker.mid(4))
        escapedTail += QStringLiteral("\\x%1").arg(static_cast<std::uint8_t>(byte), 2, 16, QLatin1Char('0'));
    rig.script(QStringLiteral("hold photographed\nout start\\n\nerr a line for the log\\n\nout %1\ndrain\nsleep "
                              "50\nout %2\\n\ndrain\nsleep "
                              "50\n")
                   .arg(escapedHead, escapedTail) +
               partitionScript(1) + partitionScript(2, 150) + partitionScript(3) + QStringLiteral("exit 0\n"));
    VXQ13aUpgradeView& view = rig.make();
    // The model's name (its short name while the record has none), then "VersionUpgrade".
    EXPECT_EQ(view.title(), pages::upgradeTitle(*rig.world.record));
    EXPECT_EQ(view.bottomTips(), pages::upgradeTimeTips(6));
    rig.start();
    ASSERT_TRUE(rig.fetchAll());
    ASSERT_NE(view.instruction(), nullptr);
    EXPECT_TRUE(view.instruction()->findChild<QLabel*>(QString::fromLatin1(VXQ13aUpgradeView::kPhoneButtonImage)));
    rig.screenshot(QStringLiteral("q13a-instruction"), root);
    rig.release(QStringLiteral("photographed"));
    ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 40 || view.isFinished(); }));
    EXPECT_EQ(view.instruction(), nullptr);
    rig.screenshot(QStringLiteral("q13a-second-partition"), &view);
    ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));

    const QString downloads = sandbox.path(QStringLiteral("Downloads"));
    // Its process id and its own path come first.
    EXPECT_EQ(rig.recorded().mid(2).join(QLatin1Char('|')).toStdString(),
              (QStringList{QStringLiteral("./zlbburn"), QStringLiteral("-w"), QStringLiteral("0x0"),
                           downloads + QStringLiteral("/a.bin"), QStringLiteral("0x10000"),
                           downloads + QStringLiteral("/b.bin"), QStringLiteral("0x100000"),
                           downloads + QStringLiteral("/c.bin")})
                  .join(QLatin1Char('|'))
                  .toStdString());
    // Pieces the pipe joins would be read as one (only their first "(" counts); the tool waits for
    // each to be read, so the bar climbs through each partition's share and stops at 99 until the end.
    EXPECT_TRUE(std::ranges::is_sorted(rig.shown));
    ASSERT_FALSE(rig.shown.empty());
    EXPECT_EQ(rig.shown.back(), 99);
    for (const int share : {0, 1, 2})
        EXPECT_TRUE(std::ranges::any_of(rig.shown, [share](int p) { return p > share * 33 && p < share * 33 + 33; }));
    EXPECT_EQ(view.failureReason(), QString());
    VXMirraAlertView* alert = finalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertHeadline(alert), QStringLiteral("Update completed, Unplug the device and plug it in again."));
    EXPECT_EQ(dismissals, 1);

    // The tool's lines are in the log as its texts, one entry each, without their line ends.
    QStringList toolLines;
    for (const testsupport::LogOfRun::Entry& entry : log.entries()) {
        if (entry.message.startsWith(QStringLiteral("Q13A烧录:"))) {
            EXPECT_EQ(entry.level, QStringLiteral("INFO"));
            EXPECT_FALSE(entry.message.contains(QLatin1String("\\n")) || entry.message.contains(QLatin1String("\\r")))
                << entry.message.toStdString();
            toolLines << entry.message.mid(7);
        }
    }
    EXPECT_TRUE(toolLines.contains(QStringLiteral("start")));
    for (const int partition : {1, 2, 3}) {
        EXPECT_TRUE(toolLines.contains(QStringLiteral("%1 %2").arg(kPartition).arg(partition))) << partition;
    }
    EXPECT_TRUE(toolLines.contains(QStringLiteral("(45%)")));
}

// The success alert says the upgrade is done and what to do next, one sentence after the other,
// in every language: the comma between them as the language writes it.
TEST_F(Q13aUpgradeViewTest, TheSuccessAlertReadsAsOneSentenceInEveryLanguage)
{
    struct Case {
        unsigned language;
        const char* alert;
    };
    const Case cases[] = {
        {1, "更新完成，请拔下设备并重新插入。"},
        {2, "更新完成，請拔下裝置並重新插入。"},
        {3, "Update completed, Unplug the device and plug it in again."},
        {4, "更新が完了しました、デバイスを取り外して、もう一度接続してください。"},
        {5, "Aktualisierung abgeschlossen, Trennen Sie das Gerät und schließen Sie es wieder an."},
        {6, "Mise à jour terminée, Débranchez l'appareil et rebranchez-le."},
        {7, "Actualización completada, Desconecte el dispositivo y vuelva a conectarlo."},
        {8, "Aggiornamento completato, Scollega il dispositivo e ricollegalo."},
        {9, "Atualização concluída, Desconecte o dispositivo e conecte-o novamente."},
        {10, "Обновление завершено, Отключите устройство и подключите его снова."},
    };
    VXLanguageManager& languages = VXLanguageManager::manager();
    const unsigned before = languages.getCurrentLanguageType();
    Rig rig(sandbox);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        languages.setLanguageByType(c.language);
        VXQ13aUpgradeView view(nullptr, rig.world.engine);
        view.setDevice(rig.world.record);
        EXPECT_EQ(view.upgradeSucceedMsg(), QString::fromUtf8(c.alert));
    }
    languages.setLanguageByType(before);
}

// The tool's end decides: a status other than 0 (also at 99 %), a crash, or silence fail the window.
TEST_F(Q13aUpgradeViewTest, TheToolsEndDecides)
{
    struct Case {
        const char* name;
        QString script;
        bool silent;
        const char* reason;
        const char* sentence; // what the alert tells under the failure message
    };
    // Only 0 is a success, and no other status has a meaning of its own (a deployment's tool is the
    // maker's): a cause is told only where the tool's words state it, else the plain failure (no
    // sentence under it). The tool's own silence is a time-out.
    const Case cases[] = {
        {"exit 1 at 99 %", partitionScript(1) + partitionScript(2) + partitionScript(3) + QStringLiteral("exit 1\n"),
         false, "write (burn): the tool ended with status 1 (it said last: \"(100%)\")", nullptr},
        {"exit 2 with a reason",
         QStringLiteral("out waiting\\n\ndrain\nout error: no device in burn mode\\n\nexit 2\n"), false,
         "write (burn): the tool ended with status 2 (it said last: \"error: no device in burn mode\")",
         "UpgradeFailedDeviceGone"},
        {"a crash", partitionScript(1) + QStringLiteral("crash\n"), false, "write (burn): the tool crashed", nullptr},
        {"status 3 with nothing said", QStringLiteral("out \\xff\\xfe(50%)\nexit 3\n"), false,
         "write (burn): the tool ended with status 3", nullptr},
        {"status 4 with nothing said", partitionScript(1) + QStringLiteral("out (40%)\\n\nexit 4\n"), false,
         "write (burn): the tool ended with status 4 (it said last: \"(40%)\")", nullptr},
        {"the device gone", partitionScript(1) + QStringLiteral("out error: the device is gone\\n\nexit 3\n"), false,
         "write (burn): the tool ended with status 3 (it said last: \"error: the device is gone\")",
         "UpgradeFailedDeviceGone"},
        {"the device silent",
         partitionScript(1) + QStringLiteral("out error: the device did not answer within 3000 ms\\n\nexit 1\n"), false,
         "write (burn): the tool ended with status 1 (it said last: \"error: the device did not answer within 3000 "
         "ms\")",
         "UpgradeFailedNoAnswer"},
        {"silence", QStringLiteral("hang\n"), true, "write (burn): the tool said nothing for 600000 ms",
         "UpgradeFailedNoAnswer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        Rig rig(sandbox);
        rig.script(c.script);
        VXQ13aUpgradeView& view = rig.make();
        rig.start();
        ASSERT_TRUE(rig.fetchAll());
        ASSERT_TRUE(rig.world.runUntil([&] {
            // Time passes (for the silent tool) until the run gives up on it.
            if (c.silent && !rig.recorded().isEmpty()) rig.world.world.clock->advanceMs(10000);
            return dismissals > 0;
        }));
        EXPECT_EQ(view.failureReason(), QString::fromLatin1(c.reason));
        ASSERT_NE(finalAlert(), nullptr);
        EXPECT_EQ(alertHeadline(finalAlert()), text(VXUpgradeView::kFailedKey));
        EXPECT_EQ(alertSentence(finalAlert()), c.sentence != nullptr ? text(c.sentence) : QString());
        EXPECT_EQ(dismissals, 1);
        EXPECT_LT(view.progress(), 100);
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return rig.toolGone(); }));
    }
}

// Nothing is started that is not there, not executable, not configured, or given images that
// are not what their MD5 says. An installation without its tool says so before it fetches anything.
TEST_F(Q13aUpgradeViewTest, TheToolStartsOnlyWhenEverythingIsInPlace)
{
    const QString notExecutable = sandbox.writeFile(QStringLiteral("plain-file"), "#!/bin/sh\n");
    struct Case {
        const char* name;
        QString tool;
        bool wrongImage;
        const char* reason; // the start of it
    };
    const Case cases[] = {
        {"not configured", QString(), false, "the burn tool is not configured"},
        {"missing", sandbox.path(QStringLiteral("no-such-tool")), false, "the burn tool "},
        {"not executable", notExecutable, false, "the burn tool "},
        {"a relative path", QStringLiteral("zlbburn"), false, "the burn tool path zlbburn is not absolute"},
        {"an image with another MD5", QStringLiteral(KESTROVA_BURN_TOOL_STANDIN), true, "MD5 of the downloaded file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        Rig rig(sandbox);
        QFile::remove(rig.record);
        Rig::configureTool(c.tool);
        if (c.wrongImage) rig.model->master_md5 = FirmwareServer::md5("another master");
        rig.script(QStringLiteral("exit 0\n"));
        VXQ13aUpgradeView& view = rig.make();
        rig.start();
        ASSERT_TRUE(rig.fetchAll());
        ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
        EXPECT_TRUE(view.failureReason().startsWith(QString::fromLatin1(c.reason)))
            << view.failureReason().toStdString();
        EXPECT_TRUE(rig.recorded().isEmpty()); // the tool never ran
        EXPECT_EQ(dismissals, 1);
        ASSERT_NE(finalAlert(), nullptr);
        if (!c.wrongImage) {
            EXPECT_EQ(rig.files.requests(QStringLiteral("a.bin")), 0) << "nothing is fetched";
            EXPECT_EQ(alertSentence(finalAlert()), text("UpgradeFailedNotAvailable"));
        }
    }
}

// Closing the instruction gives up; closing the window mid-burn ends the tool; removals count by
// where the upgrade is.
TEST_F(Q13aUpgradeViewTest, TheUserAndTheDeviceCanEndTheBurn)
{
    enum class Event {
        CloseInstruction,
        CloseWindow,
        RemovedWhileInstructed,
        RemovedWhileFetching,
        RemovedAfterOnePercent
    };
    struct Case {
        const char* name;
        Event event;
        const char* reason;   // empty: the upgrade goes on
        const char* sentence; // what the alert tells under the failure message
    };
    const Case cases[] = {
        {"the instruction closed", Event::CloseInstruction, "the burn-mode instruction was closed",
         "UpgradeFailedCancelled"},
        {"the window closed mid-burn", Event::CloseWindow, nullptr, nullptr},
        {"removed while the instruction shows", Event::RemovedWhileInstructed, "", nullptr},
        {"removed while the images are fetched", Event::RemovedWhileFetching,
         "a device was removed while the images were fetched", "UpgradeFailedDeviceGone"},
        {"removed after 1 %", Event::RemovedAfterOnePercent, "a device was removed during the burn",
         "UpgradeFailedDeviceGone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearAlerts();
        Rig rig(sandbox);
        QFile::remove(rig.record);
        QFile::remove(sandbox.path(QStringLiteral("event")));
        // The tool's first progress waits until the case's event has happened.
        rig.script(QStringLiteral("out waiting\\n\nhold event\nout %1 1 (6%)\nhang\n").arg(kPartition));
        VXQ13aUpgradeView& view = rig.make();
        rig.start();
        if (c.event == Event::RemovedWhileFetching) {
            rig.world.unplug();
            ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
            EXPECT_EQ(view.failureReason(), QString::fromLatin1(c.reason));
            settle();
            ASSERT_NE(finalAlert(), nullptr);
            EXPECT_EQ(alertSentence(finalAlert()), text(c.sentence));
            EXPECT_TRUE(rig.recorded().isEmpty());
            continue;
        }
        ASSERT_TRUE(rig.fetchAll());
        ASSERT_TRUE(rig.world.runUntil([&] { return !rig.recorded().isEmpty(); }));
        switch (c.event) {
            case Event::CloseInstruction:
                ASSERT_NE(view.instruction(), nullptr);
                view.instruction()->cancleAction();
                rig.release(QStringLiteral("event"));
                break;
            case Event::RemovedWhileInstructed:
                rig.world.unplug(); // it leaves for its burn mode
                settle();
                EXPECT_FALSE(view.isFinished());
                rig.release(QStringLiteral("event"));
                ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 1; }));
                rig.view.reset(); // then the window goes
                break;
            case Event::RemovedAfterOnePercent:
                rig.release(QStringLiteral("event"));
                ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 1; }));
                rig.world.unplug();
                break;
            case Event::CloseWindow:
                rig.release(QStringLiteral("event"));
                ASSERT_TRUE(rig.world.runUntil([&] { return view.progress() >= 1; }));
                rig.view.reset();
                break;
            case Event::RemovedWhileFetching:
                break;
        }
        if (c.reason && *c.reason) {
            ASSERT_TRUE(rig.world.runUntil([&] { return dismissals > 0; }));
            EXPECT_EQ(view.failureReason(), QString::fromLatin1(c.reason));
            ASSERT_NE(finalAlert(), nullptr);
            EXPECT_EQ(alertSentence(finalAlert()), text(c.sentence));
            EXPECT_EQ(dismissals, 1);
            rig.view.reset(); // the overlay goes with its window
        }
        // Whatever ended it, the tool does not outlive the window.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return rig.toolGone(); }));
    }
}

} // namespace
