// How long the main thread of the real application stays away from its event loop, that is how
// long its window freezes, over the showcase's simulated world (kestrova_showcase --stall-probe):
// at the start, over a tour of every product's page, and in an upgrade of each transport, each
// with the desktop's services absent, slow (a keyring answering after 5 s, an audio server that
// accepts and never answers, cameras whose start takes 2 s) and present.
//
// Each case runs the showcase once and reports "longest_stall_ms", the longest stretch the probe
// saw in it, with the stage and the place it was in as the label, and the longest of each kind of
// stage: "start_ms" (to the settled start page), "page_ms" (any page of the tour) and "upgrade_ms". The goal is no
// stall above 50 ms anywhere. The showcase is built with the test tree's sanitizers, which slow every stretch down two
// to three times against a user's build: read the figures as bounds.
//
// KESTROVA_SHOWCASE names the showcase to run; KESTROVA_STALL_SERVICES (absent, slow, present)
// and KESTROVA_STALL_CASES (start, pages, upgrades) keep only some of the cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string showcase()
{
    const char* named = std::getenv("KESTROVA_SHOWCASE");
    return named != nullptr && *named != '\0' ? named : KESTROVA_TEST_TREE_SHOWCASE;
}

bool wanted(const char* variable, const std::string& value)
{
    const char* list = std::getenv(variable);
    if (list == nullptr || *list == '\0') {
        return true;
    }
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item == value) {
            return true;
        }
    }
    return false;
}

struct Outcome {
    bool ran = false;
    long longestMs = -1;
    std::string where;
    // The longest of each kind of stage: the start, a page of the tour, the upgrade run.
    long startMs = -1;
    long pageMs = -1;
    long upgradeMs = -1;
};

// Runs the showcase with `arguments` and reads its "stall:" lines: the longest stretch of any stage
// and that stage's line.
Outcome run(const std::string& arguments)
{
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen KESTROVA_LOG_LEVEL=error '" +
                                showcase() + "' " + arguments + " --stall-probe 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    Outcome outcome;
    if (!pipe) {
        return outcome;
    }
    std::array<char, 4096> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) {
        std::string text(line.data());
        if (text.rfind("stall: ", 0) != 0 || text.rfind("stall: longest", 0) == 0) {
            continue;
        }
        outcome.ran = true;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // "stall: <stage>: N ms..."
        const std::size_t stageEnd = text.find(": ", 7);
        if (stageEnd == std::string::npos) {
            continue;
        }
        const long ms = std::strtol(text.c_str() + stageEnd + 2, nullptr, 10);
        const std::string stage = text.substr(7, stageEnd - 7);
        long& ofKind = stage == "start"               ? outcome.startMs
                       : stage.rfind("page ", 0) == 0 ? outcome.pageMs
                                                      : outcome.upgradeMs;
        ofKind = std::max(ofKind, ms);
        if (ms > outcome.longestMs) {
            outcome.longestMs = ms;
            outcome.where = text.substr(7);
        }
    }
    return outcome;
}

void stallCase(benchmark::State& state, const std::string& arguments)
{
    Outcome outcome;
    for (auto _ : state) {
        outcome = run(arguments);
    }
    if (!outcome.ran) {
        state.SkipWithError(("the showcase did not run: " + showcase()).c_str());
        return;
    }
    state.counters["longest_stall_ms"] = static_cast<double>(outcome.longestMs);
    state.counters["start_ms"] = static_cast<double>(outcome.startMs);
    if (outcome.pageMs >= 0) {
        state.counters["page_ms"] = static_cast<double>(outcome.pageMs);
    }
    if (outcome.upgradeMs >= 0) {
        state.counters["upgrade_ms"] = static_cast<double>(outcome.upgradeMs);
    }
    state.SetLabel(outcome.where);
}

// One upgrade of each way firmware reaches a device.
struct Transport {
    const char* name;
    int type;
};
constexpr Transport kTransports[] = {
    {"hid_report8", 4},  {"hid_data_requests", 62}, {"chip_sdk", 77},        {"uvc_extension_unit", 31},
    {"serial_port", 34}, {"burn_tool", 69},         {"boot_loader_zlb", 74},
};

void registerCases()
{
    for (const std::string services : {"absent", "slow", "present"}) {
        if (!wanted("KESTROVA_STALL_SERVICES", services)) {
            continue;
        }
        const std::string with = " --services " + services;
        if (wanted("KESTROVA_STALL_CASES", "start")) {
            benchmark::RegisterBenchmark(("BM_Stall/start/" + services).c_str(), stallCase, "--tour" + with)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
        if (wanted("KESTROVA_STALL_CASES", "pages")) {
            benchmark::RegisterBenchmark(("BM_Stall/every_page/" + services).c_str(), stallCase, "--all --tour" + with)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
        if (wanted("KESTROVA_STALL_CASES", "upgrades")) {
            for (const Transport& transport : kTransports) {
                benchmark::RegisterBenchmark(
                    ("BM_Stall/upgrade_" + std::string(transport.name) + "/" + services).c_str(), stallCase,
                    "--upgrade " + std::to_string(transport.type) + with)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
