#include "devices/speakerphone/Q13aFlasher.h"

#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace firmware {

namespace {

const QString kBurningMarker = QStringLiteral("正在烧录");
const QString kPartitionMarker = QStringLiteral("正在烧录分区");
// A percentage has at most three digits; more are not read (and cannot overflow).
constexpr int kMaxPercentDigits = 3;
constexpr int kPartitionShare = 33;

StepResult checkImages(const Q13aImages& images)
{
    const struct {
        const char* name;
        const QString& path;
        const QString& md5;
    } entries[] = {{"flashboot", images.flashbootPath, images.flashbootMd5},
                   {"master", images.masterPath, images.masterMd5},
                   {"respak", images.respakPath, images.respakMd5}};
    for (const auto& entry : entries) {
        // An unset path would cut the tool's argument list short: it would burn with a partition missing.
        if (entry.path.isEmpty())
            return StepResult::failed(QStringLiteral("the %1 image is missing").arg(QLatin1String(entry.name)));
        ImageRequirements requirements;
        requirements.md5 = entry.md5;
        if (StepResult checked = checkImage(entry.path, requirements); !checked.ok()) return checked;
    }
    return StepResult::done();
}

// The tool's output arrives in whatever pieces the pipe delivers, line ends included ("正在烧录分区
// 2 (45%)\r\n"): the log takes its lines, each on its own, without their ends.
void logToolOutput(const QString& piece)
{
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    for (const QString& line : piece.split(lineEnds, Qt::SkipEmptyParts)) {
        VX_LOG_INFO("Q13A烧录:%s", qUtf8Printable(line));
    }
}

} // namespace

QStringList q13aToolArguments(const Q13aImages& images)
{
    return {QStringLiteral("./zlbburn"), QStringLiteral("-w"), QStringLiteral("0x0"),      images.flashbootPath,
            QStringLiteral("0x10000"),   images.masterPath,    QStringLiteral("0x100000"), images.respakPath};
}

Q13aOutput::Piece Q13aOutput::take(const QString& piece)
{
    Piece read;
    if (piece.contains(kBurningMarker) && !burning) {
        burning = true;
        read.burningBegins = true;
    }
    if (piece.contains(kPartitionMarker)) ++partition;
    const qsizetype end = piece.indexOf(QStringLiteral("%)"));
    const qsizetype open = piece.indexOf(QLatin1Char('('));
    if (end < 0 || open < 0 || open > end) return read;
    int percent = 0;
    int digits = 0;
    for (qsizetype at = open + 1; at < end && digits < kMaxPercentDigits && piece[at].isDigit(); ++at, ++digits)
        percent = percent * 10 + piece[at].digitValue();
    read.progress = partition * kPartitionShare + percent / 3;
    return read;
}

StepResult q13aToolCheck(const QString& toolPath)
{
    if (toolPath.isEmpty()) {
        VX_LOG_ERROR("Q13A: no burn tool configured (service setting %s)", kQ13aBurnToolKey);
        return StepResult::failed(
            QStringLiteral("the burn tool is not configured (service setting %1)").arg(QLatin1String(kQ13aBurnToolKey)),
            FailureCause::Unavailable);
    }
    const QFileInfo tool(toolPath);
    if (!tool.isAbsolute()) {
        VX_LOG_ERROR("Q13A: the burn tool path %s is not absolute", qUtf8Printable(toolPath));
        return StepResult::failed(QStringLiteral("the burn tool path %1 is not absolute").arg(toolPath),
                                  FailureCause::Unavailable);
    }
    if (!tool.isFile() || !tool.isExecutable()) {
        VX_LOG_ERROR("Q13A: the burn tool %s is missing or not an executable file", qUtf8Printable(toolPath));
        return StepResult::failed(QStringLiteral("the burn tool %1 is missing or not executable").arg(toolPath),
                                  FailureCause::Unavailable);
    }
    return StepResult::done();
}

std::optional<FailureCause> q13aStatedCause(const QString& lastWords)
{
    // What a burn tool says when it loses the device or waits for it in vain, in the two languages
    // such tools print.
    static const QRegularExpression gone(
        QStringLiteral("device (is |was )?(gone|disconnected|removed|not found)|no device|disconnected|"
                       "设备(已)?(断开|移除|拔出)|未(找到|发现)设备|找不到设备"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression silent(
        QStringLiteral("did not answer|no answer|no response|not respond|timed? ?out|超时|无响应|没有响应"),
        QRegularExpression::CaseInsensitiveOption);
    if (gone.match(lastWords).hasMatch()) return FailureCause::Removed;
    if (silent.match(lastWords).hasMatch()) return FailureCause::NoAnswer;
    return std::nullopt;
}

Flasher q13aFlasher(Q13aBurn burn)
{
    Flasher flasher;
    flasher.name = QStringLiteral("Q13A");
    Step check = makeStep(Phase::Check, "burn", [burn](FlashSession&) {
        if (StepResult images = checkImages(burn.images); !images.ok()) return images;
        return q13aToolCheck(burn.toolPath);
    });
    check.deviceMayLeave = true;
    Step write = makeStep(Phase::Write, "burn", [burn](FlashSession& session) {
        Q13aOutput output;
        VX_LOG_INFO("Q13A: burning with %s", qUtf8Printable(burn.toolPath));
        const StepResult burned = session.runToolPieces(
            burn.toolPath, q13aToolArguments(burn.images),
            [&](const QString& piece) {
                logToolOutput(piece);
                const Q13aOutput::Piece read = output.take(piece);
                if (read.burningBegins && burn.burningBegun) burn.burningBegun();
                if (read.progress) session.progress(*read.progress);
            },
            kQ13aToolSilenceMs);
        if (burned.ok() || burned.cause() != FailureCause::Unstated) return burned;
        // The tool ended with a failure (a status, a crash): its last words tell why, or nothing does.
        const QString said = QStringLiteral("(it said last: \"");
        const qsizetype at = burned.context().indexOf(said);
        const QString lastWords = at < 0 ? QString() : burned.context().mid(at + said.size());
        return burned.because(q13aStatedCause(lastWords).value_or(FailureCause::Untold));
    });
    write.cancellable = true;
    write.deviceMayLeave = true;
    flasher.steps = {check, write};
    return flasher;
}

} // namespace firmware
