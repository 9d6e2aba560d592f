#pragma once

#include "devices/update/Flasher.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace firmware {

// The Q13A's USB chip is burned by the maker's command-line tool "zlbburn", with the speakerphone
// in burn mode (the user holds two of its buttons while plugging it in, and it leaves the bus as it
// enters that mode). The tool is not shipped with the application: a deployment that has it names
// its absolute path in the service settings under this key.
inline constexpr char kQ13aBurnToolKey[] = "q13aBurnToolPath";

// The three images the tool burns, each with its MD5, and where each goes.
struct Q13aImages {
    QString flashbootPath, flashbootMd5; // at 0x0
    QString masterPath, masterMd5;       // at 0x10000
    QString respakPath, respakMd5;       // at 0x100000
};

// The tool's argument list, in the order it expects it, its own leading "./zlbburn" included.
QStringList q13aToolArguments(const Q13aImages& images);

// What the tool's output has said so far, read piece by piece as the pipe delivers it:
//   - a piece containing "正在烧录" (burning) says the burn has begun;
//   - one containing "正在烧录分区" (burning partition) says the next partition has begun
//     (`partition` counts them from -1, the first one being 0);
//   - one containing "%)" carries the current partition's percentage: the leading integer of the
//     text after the first "(" up to the first "%)" (0 when it has none); none without a "(" before
//     the "%)".
// Progress: partition x 33 + percent / 3, so the three partitions cover 0 to 99 and 100 is only
// shown at the end.
struct Q13aOutput {
    int partition = -1;
    bool burning = false;

    struct Piece {
        bool burningBegins = false;  // this piece said it first
        std::optional<int> progress; // of the whole burn
    };
    Piece take(const QString& piece);
};

struct Q13aBurn {
    // The tool's absolute path (empty: not configured).
    QString toolPath;
    Q13aImages images;
    // The tool has said the burn has begun (the worker's thread; once).
    std::function<void()> burningBegun;
};

// The Q13A's upgrade:
//   Check  "burn": the three image paths set and the images what their MD5 says; the tool an
//          executable regular file at an absolute path (q13aToolCheck())
//   Write  "burn": the tool run with q13aToolArguments() (no shell, nothing looked up in PATH),
//          its output read as Q13aOutput; its exit status 0 is success, any other a failure whose
//          cause only the tool's words tell (q13aStatedCause()). It says nothing for
//          kQ13aToolSilenceMs: failure. Cancelling (the window closes) ends the tool.
// The speakerphone leaves the bus as it enters burn mode: both steps let it.
// The tool burns through the same ZLB boot loader as the Tonewell speakerphones, and may keep as
// quiet as that loader's own bounds let it: before a partition's first percentage it erases the
// partition, which the boot loader is given 4 s a MiB for and which may be tried up to 10 times,
// each try about a second longer while a report read waits (for the 7 MiB of flash, about 290 s),
// then the flash begin (up to about 12 s) and the first block (up to 22.5 s); between two
// percentages of a 7 MiB image lie up to 18 blocks (about 405 s at their slowest). The limit lies
// above all of that, so that only a tool that would never end is cut short.
inline constexpr std::int64_t kQ13aToolSilenceMs = 600000;
Flasher q13aFlasher(Q13aBurn burn);

// The tool's installation: an executable regular file at an absolute path (the service setting).
// Not done when none is configured, or the file is not there or not executable, with the cause
// Unavailable: the window says so before it fetches anything.
StepResult q13aToolCheck(const QString& toolPath);

// What a failed burn came from, as the tool's last words state it: the device gone or not found,
// or the device not answering; nullopt where they state neither. Only 0 is a success; no other
// exit status has a meaning of its own (a deployment's tool is the maker's, whose statuses are its
// own), so a failure whose words state no cause is told as the plain failure (FailureCause::Untold).
std::optional<FailureCause> q13aStatedCause(const QString& lastWords);

} // namespace firmware
