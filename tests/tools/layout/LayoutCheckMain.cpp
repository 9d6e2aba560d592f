// The layout check: every page and window the showcase can show, in every language the program
// ships, at the window's default and minimum size, held to the layout rules (LayoutRules.h).
//
//   kestrova_layout_check --language de                 every page in German
//   kestrova_layout_check --language de --part 2/3      the shell's pages go with part 1, every
//                                                       third product from the second on
//   kestrova_layout_check --all-languages --device "Q10 Plus"
//   kestrova_layout_check --language ru --upgrades --device 4 --device 62
//                                                       the upgrade windows of these products only
//   kestrova_layout_check --language ru --shell-only     the shell's pages only
//   kestrova_layout_check --exceptions FILE             known faults that pass (default: the
//                                                       exceptions.txt beside this file)
//   kestrova_layout_check --photographs DIR             also saves the window as each view is
//                                                       checked (DIR/<view>-<language>-<size>.png;
//                                                       from the X server when it runs on one), and
//                                                       a camera page's reset question
//   kestrova_layout_check --showcase-photographs DIR    also takes the showcase's photograph of each
//                                                       product's page (DIR/<product>-<language>.png)
//                                                       with the checks the showcase makes of it
//
// The shell's pages are looked at twice: with the world's service settings, and, last, as an
// installation without any (" without services" after the page's name).
//
// An upgrade window is looked at as the showcase plays it from its product's page: at its start,
// and midway (at 40 % of its progress), its run held by a device that falls silent just then; then
// the device is pulled out, which ends the run.
//
// With --showcase-photographs each product's page is photographed as the showcase's photograph pass
// does it, in the same visit, before its layout is looked at: the photograph is held to the
// photograph rule, the page to the type its device arrived as and the class the registry names
// (ShowcasePhotographs::pageFaults()), and at the end the run's log is read for the warnings its
// pages wrote. These faults are never excepted ("photograph" in the widget's place).
//
// The world's clock moves whenever the program has nothing else to do (ShowcaseIdleClock); the
// upgrade windows' runs keep the clock pump and the steps of the showcase's upgrade runs.
//
// Each fault is printed as "page | language | size | widget | what", the form of a line of the
// exceptions file without its reason. The program exits 1 when a fault is not excepted.
#include "LayoutExceptions.h"
#include "LayoutRules.h"
#include "ShowcaseCatalogue.h"
#include "ShowcaseIdleClock.h"
#include "ShowcaseLoop.h"
#include "ShowcasePageVisit.h"
#include "ShowcasePhotographs.h"
#include "ShowcaseUpgrade.h"
#include "ShowcaseWorld.h"

#include "app/ApplicationShell.h"
#include "camera/panels/VXDeviceDetailVideoView.h"
#include "devices/core/DeviceSession.h"
#include "foundation/language/VXLanguageManager.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "platform/backends/LinkedBackends.h"
#include "platform/core/ServiceSettings.h"
#include "shell/app/AppDelegate.h"
#include "shell/help/VXHelpController.h"
#include "shell/help/VXHelpEntry.h"
#include "shell/help/VXHelpTab.h"
#include "shell/help/VXShortcutKeyController.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "shell/window/VXMainWindow.h"
#include "support/VXSupportViewController.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/alert/VXAlert.h"
#include "widgets/alert/VXAlertController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using showcase::ShowcasePageVisit;
using showcase::ShowcaseWorld;
using showcase::SimulatedProduct;

struct Language {
    const char* code; // the folder under resources/strings
    unsigned type;
};
// Every language the program ships a string table for.
constexpr Language kLanguages[] = {{"en", 3},    {"de", 5},  {"fr", 6}, {"es", 7},      {"it", 8},
                                   {"pt-BR", 9}, {"ru", 10}, {"ja", 4}, {"zh-Hans", 1}, {"zh-Hant", 2}};

bool runUntil(const std::function<bool()>& condition, int limitMs = showcase::kStuckLimitMs)
{
    return showcase::spinUntil(condition, limitMs);
}

void pass(ShowcaseWorld& world, std::int64_t ms)
{
    ShowcasePageVisit::pass(world, ms);
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Options {
    std::vector<const Language*> languages;
    std::vector<const showcase::Product*> devices; // empty: every simulated product
    bool shellPages = true;
    bool devicePages = true;
    bool upgrades = false; // the upgrade windows instead of the pages
    int partIndex = 1;
    int partCount = 1;
    QString exceptions = QStringLiteral(KESTROVA_LAYOUT_EXCEPTIONS);
    QString photographs;         // folder for a photograph of each checked view; empty: none
    QString showcasePhotographs; // folder for the showcase's photograph of each product page; empty: none
    QString error;
};

Options parse(const QStringList& arguments)
{
    Options options;
    bool onlyDevices = false;
    for (qsizetype i = 1; i < arguments.size() && options.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        const bool takesValue = argument == QLatin1String("--language") || argument == QLatin1String("--part") ||
                                argument == QLatin1String("--device") || argument == QLatin1String("--exceptions") ||
                                argument == QLatin1String("--photographs") ||
                                argument == QLatin1String("--showcase-photographs");
        if (takesValue && i + 1 >= arguments.size()) {
            options.error = argument + QStringLiteral(" needs a value");
            break;
        }
        if (argument == QLatin1String("--language")) {
            const QString code = arguments[++i];
            const auto* found = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                                             [&](const Language& l) { return code == QLatin1String(l.code); });
            if (found == std::end(kLanguages)) {
                options.error = QStringLiteral("unknown language \"%1\"").arg(code);
            } else {
                options.languages.push_back(found);
            }
        } else if (argument == QLatin1String("--all-languages")) {
            for (const Language& language : kLanguages) {
                options.languages.push_back(&language);
            }
        } else if (argument == QLatin1String("--part")) {
            const QStringList numbers = arguments[++i].split(QLatin1Char('/'));
            options.partIndex = numbers.size() == 2 ? numbers[0].toInt() : 0;
            options.partCount = numbers.size() == 2 ? numbers[1].toInt() : 0;
            if (options.partCount < 1 || options.partIndex < 1 || options.partIndex > options.partCount) {
                options.error = QStringLiteral("--part needs K/N with 1 <= K <= N");
            }
        } else if (argument == QLatin1String("--device")) {
            const showcase::Lookup lookup = showcase::lookUp(arguments[++i]);
            if (lookup.matches.empty() || !lookup.matches.front()->canSimulate()) {
                options.error = QStringLiteral("no simulated product \"%1\"").arg(arguments[i]);
            } else {
                options.devices.push_back(lookup.matches.front());
                onlyDevices = true;
            }
        } else if (argument == QLatin1String("--devices-only")) {
            onlyDevices = true;
        } else if (argument == QLatin1String("--shell-only")) {
            options.devicePages = false;
        } else if (argument == QLatin1String("--upgrades")) {
            options.upgrades = true;
        } else if (argument == QLatin1String("--exceptions")) {
            options.exceptions = arguments[++i];
        } else if (argument == QLatin1String("--photographs")) {
            options.photographs = arguments[++i];
        } else if (argument == QLatin1String("--showcase-photographs")) {
            options.showcasePhotographs = arguments[++i];
        } else {
            options.error = QStringLiteral("unknown option \"%1\"").arg(argument);
        }
    }
    if (options.languages.empty()) {
        options.languages.push_back(&kLanguages[0]);
    }
    if (options.devices.empty() && options.devicePages) {
        int index = 0;
        for (const showcase::Product& product : showcase::products()) {
            if (product.canSimulate() && (!options.upgrades || product.hasFirmware()) &&
                index++ % options.partCount == options.partIndex - 1) {
                options.devices.push_back(&product);
            }
        }
    }
    options.shellPages = !onlyDevices && !options.upgrades && options.partIndex == 1;
    if (options.upgrades && !options.devicePages) {
        options.error = QStringLiteral("--upgrades and --shell-only exclude each other");
    }
    if (options.upgrades && !options.showcasePhotographs.isEmpty()) {
        options.error = QStringLiteral("--showcase-photographs photographs product pages, not --upgrades");
    }
    return options;
}

VXDeviceDetailController* pageHost(AppDelegate& delegate)
{
    return ShowcasePageVisit::pageHost(delegate);
}

class Run {
public:
    Run(ShowcaseWorld& world, AppDelegate& delegate, QTimer& clockPump, layoutcheck::LayoutExceptions& exceptions,
        QString photographs, QString showcasePhotographs)
        : world_(world),
          delegate_(delegate),
          clockPump_(clockPump),
          exceptions_(exceptions),
          photographs_(std::move(photographs)),
          showcasePhotographs_(std::move(showcasePhotographs))
    {
    }

    int unexcepted() const { return unexcepted_; }
    int excepted() const { return excepted_; }
    int looked() const { return looked_; }

    void setLanguage(const Language& language)
    {
        language_ = QString::fromLatin1(language.code);
        VXLanguageManager::manager().setLanguageByType(language.type);
        settle();
        runUntil([&] { return delegate_.mainController() != nullptr; });
        settle();
    }

    // Checks `root` (found anew after each resize by `find`) at both window sizes.
    void check(const QString& page, const std::function<QWidget*()>& find)
    {
        VXMainWindow* window = delegate_.window();
        const QSize sizes[] = {QSize(VXMainWindow::kContentWidth, VXMainWindow::kContentHeight), window->minimumSize()};
        const char* sizeNames[] = {"default", "minimum"};
        for (int i = 0; i < 2; ++i) {
            window->resize(sizes[i]);
            settle();
            QWidget* root = find();
            if (root == nullptr || !root->isVisible()) {
                fault({page, language_, QLatin1String(sizeNames[i]), QStringLiteral("-"),
                       root == nullptr ? QStringLiteral("the page is gone") : QStringLiteral("the page is hidden")});
                continue;
            }
            ++looked_;
            for (const layoutcheck::Fault& found : layoutcheck::checkLayout(*root)) {
                fault({page, language_, QLatin1String(sizeNames[i]), found.widget, found.what});
            }
            photograph(page, QLatin1String(sizeNames[i]));
        }
        window->resize(sizes[0]);
        settle();
    }

    // `condition` follows each page's name (" without services" for the installation that names
    // none).
    void checkShellPages(const QString& condition = QString())
    {
        VXHomeController* home = delegate_.mainController();
        const char* tabNames[] = {"devices tab (no device)", "settings", "message centre", "support", "account"};
        for (int tab = 0; tab < VXHomePages::kTabCount; ++tab) {
            home = delegate_.mainController();
            home->setSelectedIndex(tab);
            settle();
            if (tab == VXHomePages::Support) {
                auto* support = home->findChild<VXSupportViewController*>();
                const int count = support != nullptr ? static_cast<int>(support->titleBar()->tabs().size()) : 0;
                for (int sub = 0; sub < count; ++sub) {
                    support->titleBar()->setSelectIndex(sub);
                    settle();
                    check(QStringLiteral("support page %1").arg(sub + 1) + condition,
                          [this] { return delegate_.mainController(); });
                }
                continue;
            }
            check(QLatin1String(tabNames[tab]) + condition, [this] { return delegate_.mainController(); });
        }
        home->setSelectedIndex(VXHomePages::Devices);
        settle();
        // A question over the home view, as the pages ask it (every alert's card is drawn alike):
        // answered with its first button once it is looked at.
        VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("RestoreFactorySettingsTips"),
                               {VXLocalized("Cancel"), VXLocalized("OK")}, nullptr);
        settle();
        check(QStringLiteral("an alert") + condition, [this] {
            VXHomeController* shown = delegate_.mainController();
            return shown != nullptr ? shown->findChild<VXAlertController*>() : nullptr;
        });
        if (auto* question = delegate_.mainController()->findChild<VXAlertController*>();
            question != nullptr && !question->buttons().empty()) {
            question->buttonPressed(question->buttons().front());
            settle();
        }
        // The help page, laid over the home view, with each of its tabs.
        if (auto* entry = delegate_.window()->findChild<VXHelpEntry*>()) {
            entry->showHelp();
            settle();
            if (VXHelpController* help = entry->helpPage()) {
                const int tabs = help->tabView()->count();
                for (int tab = 0; tab < tabs; ++tab) {
                    // As a person does: the tab's button, which marks it and shows its page.
                    help->helpTab()->buttonPressed(help->helpTab()->buttons()[tab]);
                    settle();
                    check(QStringLiteral("help page %1").arg(tab + 1) + condition,
                          [entry] { return entry->helpPage(); });
                }
                help->hide();
                help->deleteLater();
                settle();
            }
        } else {
            fault({QStringLiteral("help") + condition, language_, QStringLiteral("-"), QStringLiteral("-"),
                   QStringLiteral("the help entry was not found")});
        }
        // The shortcut table, a window of its own with a fixed size.
        VXShortcutKeyController shortcuts;
        shortcuts.setFixedSize(VXShortcutKeyController::kViewWidth, VXShortcutKeyController::kViewHeight);
        shortcuts.show();
        settle();
        ++looked_;
        for (const layoutcheck::Fault& found : layoutcheck::checkLayout(shortcuts)) {
            fault({QStringLiteral("shortcuts") + condition, language_, QStringLiteral("fixed"), found.widget,
                   found.what});
        }
    }

    // The shell's pages once more as an installation without any service settings shows them (no
    // account, feedback, catalogue, contact or update service): their pages are built anew.
    void checkShellPagesWithoutServices()
    {
        platform::ServiceSettings::instance().setValuesForTesting({});
        delegate_.buildMainControllerAndSelectedIndex(VXHomePages::Devices);
        settle();
        runUntil([&] { return delegate_.mainController() != nullptr; });
        pass(world_, 1500);
        checkShellPages(QStringLiteral(" without services"));
    }

    void checkProduct(SimulatedProduct& product)
    {
        delegate_.mainController()->setSelectedIndex(VXHomePages::Devices);
        settle();
        ShowcasePageVisit visit(world_, delegate_, product);
        const QString& who = visit.who();
        if (visit.page() == nullptr) {
            fault({who, language_, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("its page did not open")});
        } else {
            if (!showcasePhotographs_.isEmpty()) {
                for (const QString& found : visit.photograph(showcasePhotographs_, language_)) {
                    unexceptedFault({who, language_, QStringLiteral("default"), QStringLiteral("photograph"), found});
                }
            }
            check(who, [this] {
                VXDeviceDetailController* host = pageHost(delegate_);
                return host != nullptr ? static_cast<QWidget*>(host->detailView()) : nullptr;
            });
            if (!photographs_.isEmpty()) {
                photographResetQuestion(who, *visit.page());
            }
        }
        if (!visit.leave() && !showcasePhotographs_.isEmpty()) {
            unexceptedFault({who, language_, QStringLiteral("-"), QStringLiteral("photograph"),
                             QStringLiteral("its page stayed after the removal")});
        }
    }

    // The warnings the pages wrote to the run's log (ShowcasePhotographs::pageWarnings()), once the
    // products' pages have been photographed.
    void checkPageWarnings()
    {
        for (const QString& warning : showcase::ShowcasePhotographs::pageWarnings(
                 world_.environment().sandbox.home(), QStringLiteral(KESTROVA_PAGES_SOURCE_DIR))) {
            unexceptedFault({QStringLiteral("the run's log"), language_, QStringLiteral("-"),
                             QStringLiteral("photograph"), QStringLiteral("page warning: ") + warning});
        }
    }

    // Plays the product's upgrade as the showcase does and checks its window at the run's start
    // and midway, in both window sizes. The device falls silent at 40 % of the transfer (as the
    // window shows 40 %, when it is looked at midway), which holds the window at its progress while
    // it is looked at; after the midway look it is pulled out,
    // which ends the run. The world's clock moves as in the showcase's upgrade runs (its pump and
    // the run's own steps, these at most ten times as fast as the host's: the download and the
    // engine's workers run on host time); it stands still while the window is looked at.
    void checkUpgrade(SimulatedProduct& product)
    {
        const showcase::Product& row = *product.product;
        const QString who = QStringLiteral("%1 (type %2) upgrade").arg(row.name).arg(row.type);
        delegate_.mainController()->setSelectedIndex(VXHomePages::Devices);
        settle();
        constexpr std::int64_t kWorldPace = 10;
        const auto passing = [this](std::int64_t ms) {
            world_.environment().advanceMs(ms);
            QElapsedTimer step;
            step.start();
            (void)showcase::runPendingEvents(); // what fell due runs even when no host time is owed
            runUntil([&] { return step.elapsed() * kWorldPace >= ms; });
        };
        QStringList seen;
        const auto look = [&](const QString& moment) {
            seen << moment;
            clockPump_.stop();
            check(who + QLatin1Char(' ') + moment, [this] {
                VXHomeController* home = delegate_.mainController();
                return home != nullptr ? home->upgradeVC() : nullptr;
            });
            clockPump_.start(1);
            if (moment == QLatin1String("midway")) {
                world_.unplug(product);
            }
        };
        const showcase::UpgradeOutcome outcome =
            showcase::runUpgrade(world_, delegate_, product, kHoldingFault, QString(), passing, look);
        for (const char* moment : {"start", "midway"}) {
            if (!seen.contains(QLatin1String(moment))) {
                fault({who + QLatin1Char(' ') + QLatin1String(moment), language_, QStringLiteral("-"),
                       QStringLiteral("-"),
                       QStringLiteral("the window was not seen: %1").arg(outcome.line(row).simplified())});
            }
        }
        world_.clearFaults();
        world_.unplugTwins();
        world_.unplug(product);
        pass(world_, 500);
    }

private:
    // A camera page's image-settings Reset asks first: its question is photographed as it
    // appears (the keyboard's focus on its default button), then answered with Escape.
    void photographResetQuestion(const QString& who, VXDeviceDetailView& page)
    {
        auto* panel = page.findChild<VXDeviceDetailVideoView*>();
        if (panel == nullptr || !panel->isVisible()) {
            return;
        }
        panel->reset();
        settle();
        auto* question = delegate_.window()->findChild<VXAlertController*>();
        if (question == nullptr || !question->isVisible()) {
            return;
        }
        photograph(who + QStringLiteral(" reset question"), QStringLiteral("default"));
        if (QWidget* focused = QApplication::focusWidget()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(focused, &escape);
        }
        settle();
    }

    static inline const showcase::UpgradeFault kHoldingFault = {showcase::UpgradeFault::Kind::Silence, 40};

    void photograph(const QString& page, const QString& size)
    {
        if (photographs_.isEmpty()) {
            return;
        }
        QString stem = page.toLower();
        stem.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        stem.remove(QRegularExpression(QStringLiteral("^-|-$")));
        const QString path = QDir(photographs_).filePath(QStringLiteral("%1-%2-%3.png").arg(stem, language_, size));
        if (!QDir().mkpath(photographs_) || !windowPicture().save(path)) {
            fault({page, language_, size, QStringLiteral("-"),
                   QStringLiteral("the photograph was not saved to ") + path});
        }
    }

    // The window as the display shows it: taken from the X server where there is one (what a person
    // sees there, a background nothing paints included), else as the window paints itself.
    QImage windowPicture() const
    {
        VXMainWindow* window = delegate_.window();
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            window->repaint();
            settle();
            if (QScreen* screen = window->screen()) {
                const QPixmap shot = screen->grabWindow(window->winId());
                if (!shot.isNull()) {
                    return shot.toImage();
                }
            }
        }
        return window->grab().toImage();
    }

    void fault(const QStringList& line)
    {
        if (const auto* entry = exceptions_.match(line)) {
            ++excepted_;
            showcase::printLine(
                stdout,
                QStringLiteral("excepted (line %1): %2").arg(entry->line).arg(line.join(QStringLiteral(" | "))));
            return;
        }
        unexceptedFault(line);
    }

    // A fault no line of the exceptions file can pass (the showcase's photograph checks).
    void unexceptedFault(const QStringList& line)
    {
        ++unexcepted_;
        showcase::printLine(stderr, line.join(QStringLiteral(" | ")));
    }

    ShowcaseWorld& world_;
    AppDelegate& delegate_;
    QTimer& clockPump_;
    layoutcheck::LayoutExceptions& exceptions_;
    QString photographs_;
    QString showcasePhotographs_;
    QString language_;
    int unexcepted_ = 0;
    int excepted_ = 0;
    int looked_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const Options options = parse(arguments);
    if (!options.error.isEmpty()) {
        showcase::printLine(stderr, QStringLiteral("kestrova_layout_check: ") + options.error);
        return 2;
    }
    layoutcheck::LayoutExceptions exceptions = layoutcheck::LayoutExceptions::read(options.exceptions);
    if (!exceptions.errors().isEmpty()) {
        for (const QString& error : exceptions.errors()) {
            showcase::printLine(stderr, options.exceptions + QStringLiteral(": ") + error);
        }
        return 2;
    }

    QApplication application(argc, argv);
    QElapsedTimer hostTime;
    hostTime.start();
    app::ApplicationShell::nameApplication(QStringLiteral(KESTROVA_VERSION));
    platform::useLinkedBackends();

    ShowcaseWorld world(sim::SimEnvironment::Time::Virtual);
    // The pages' world moves whenever the program has nothing else to do; the upgrade windows' runs
    // keep the clock pump of the showcase's upgrade runs (stopped while a window is looked at).
    std::optional<showcase::ShowcaseIdleClock> idleClock;
    QTimer clockPump;
    QObject::connect(&clockPump, &QTimer::timeout, &clockPump, [&world] { world.environment().clock->advanceMs(20); });
    if (options.upgrades) {
        clockPump.start(1);
    } else {
        idleClock.emplace(world.environment().clock);
    }
    for (const showcase::Product* product : options.devices) {
        world.add(*product);
    }
    if (!world.startFirmwareServer()) {
        showcase::printLine(stderr, QStringLiteral("the loopback firmware server did not start"));
        return 2;
    }
    if (options.upgrades) {
        // The firmware services of the test environment are the loopback server's, as in the
        // showcase's upgrade runs.
        world.becomeTheDeployment();
    }

    int unexcepted = 0;
    {
        app::ApplicationShell shell(world.environment().context(),
                                    {QStringLiteral(KESTROVA_VERSION), QStringLiteral("1"), nullptr, false});
        shell.start();
        runUntil([&] { return pageHost(shell.delegate()) != nullptr; });
        pass(world, 1500);
        Run run(world, shell.delegate(), clockPump, exceptions, options.photographs, options.showcasePhotographs);
        // The products added above (an upgrade run adds a twin of its device to the world).
        std::vector<SimulatedProduct*> products;
        for (const auto& product : world.simulated()) {
            products.push_back(product.get());
        }
        for (const Language* language : options.languages) {
            run.setLanguage(*language);
            if (options.shellPages) {
                run.checkShellPages();
            }
            for (SimulatedProduct* product : products) {
                if (options.upgrades) {
                    run.checkUpgrade(*product);
                } else if (options.devicePages) {
                    run.checkProduct(*product);
                }
            }
        }
        if (!options.showcasePhotographs.isEmpty()) {
            run.checkPageWarnings();
        }
        // Last, as nothing after it may need the world's settings.
        if (options.shellPages) {
            for (const Language* language : options.languages) {
                run.setLanguage(*language);
                run.checkShellPagesWithoutServices();
            }
        }
        unexcepted = run.unexcepted();
        showcase::printLine(stdout, QStringLiteral("%1 views checked, %2 faults, %3 of them excepted")
                                        .arg(run.looked())
                                        .arg(run.unexcepted() + run.excepted())
                                        .arg(run.excepted()));
        if (idleClock) {
            showcase::printLine(stdout,
                                QStringLiteral("(the world's clock moved %1 s in %2 steps, %3 of them past a busy "
                                               "thread; %4 s of host time)")
                                    .arg(static_cast<double>(idleClock->movedMs()) / 1000.0, 0, 'f', 1)
                                    .arg(idleClock->steps())
                                    .arg(idleClock->stepsPastBusyThreads())
                                    .arg(static_cast<double>(hostTime.elapsed()) / 1000.0, 0, 'f', 1));
        }
    }
    return unexcepted == 0 ? 0 : 1;
}
