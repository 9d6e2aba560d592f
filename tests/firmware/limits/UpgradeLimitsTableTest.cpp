// The table of our own limits on the upgrade paths (src/firmware/README.md) and the code stay
// together: every row names the constants that hold its limit and their files, its value is what
// those constants hold, and every limit of ours in the flashers' sources has its row. The test reads
// both as text, so a limit kept in a source file's own namespace is checked like one in a header.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

QString sourceRoot()
{
    return qEnvironmentVariable("KESTROVA_SOURCE_DIR");
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// A source file without its line comments (a comment may quote a value that is not the code's).
QString codeOf(const QString& relativePath)
{
    static std::map<QString, QString> cache;
    auto found = cache.find(relativePath);
    if (found != cache.end()) return found->second;
    static const QRegularExpression lineComment(QStringLiteral("//[^\n]*"));
    QString code = readText(sourceRoot() + QLatin1Char('/') + relativePath);
    code.remove(lineComment);
    return cache.emplace(relativePath, code).first->second;
}

// Every header and source file of the layers that hold the upgrade paths, relative to the root.
QStringList upgradeSources()
{
    QStringList files;
    for (const char* folder : {"src/devices", "src/camera/chips", "src/firmware"}) {
        QDirIterator it(sourceRoot() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(sourceRoot()).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

// The expression `name` is set to in `code` (a constant's definition, a member's default, an
// assignment such as "bt.idleTimeoutMs = 5000"); nullopt when it is not set there.
std::optional<QString> definitionIn(const QString& code, const QString& name)
{
    const QRegularExpression definition(
        QStringLiteral(R"((?<![\w.:>])%1\s*=(?!=)\s*([^;]+);)").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = definition.match(code);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).trimmed();
}

// The integer value of a constant expression of the sources: numbers, + - * /, parentheses, casts
// to integer types, and names of other constants (looked up in `file` first, then anywhere in the
// upgrade sources).
class ConstantEvaluator {
public:
    std::optional<long long> valueOf(const QString& file, const QString& name, int depth = 0)
    {
        if (depth > 8) return std::nullopt;
        std::optional<QString> expression = definitionIn(codeOf(file), name);
        QString where = file;
        if (!expression) {
            for (const QString& other : upgradeSources()) {
                if (std::optional<QString> found = definitionIn(codeOf(other), name)) {
                    expression = found;
                    where = other;
                    break;
                }
            }
        }
        if (!expression) return std::nullopt;
        return evaluate(where, *expression, depth);
    }

private:
    std::optional<long long> evaluate(const QString& file, QString text, int depth)
    {
        static const QRegularExpression cast(QStringLiteral(R"(static_cast<[^>]*>)"));
        static const QRegularExpression integerType(QStringLiteral(R"((?:std::)?(?:u?int\d+_t|size_t)\b)"));
        text.remove(cast);
        text.remove(integerType);
        text.replace(QLatin1Char('{'), QLatin1Char('(')).replace(QLatin1Char('}'), QLatin1Char(')'));
        static const QRegularExpression token(QStringLiteral(
            R"(\s*(0[xX][0-9a-fA-F]+[uUlL]*|\d[\d']*[uUlL]*|[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*|[-+*/()]))"));
        tokens_.clear();
        qsizetype at = 0;
        while (at < text.size()) {
            const QRegularExpressionMatch match =
                token.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!match.hasMatch()) {
                if (text.mid(at).trimmed().isEmpty()) break;
                return std::nullopt;
            }
            tokens_ << match.captured(1);
            at = match.capturedEnd(0);
        }
        file_ = file;
        depth_ = depth;
        next_ = 0;
        const std::optional<long long> value = sum();
        if (next_ != tokens_.size()) return std::nullopt;
        return value;
    }
    bool isToken(const char* text) const { return tokens_[next_] == QLatin1String(text); }
    std::optional<long long> sum()
    {
        std::optional<long long> value = product();
        while (value && next_ < tokens_.size() && (isToken("+") || isToken("-"))) {
            const bool plus = tokens_[next_++] == QLatin1String("+");
            const std::optional<long long> right = product();
            if (!right) return std::nullopt;
            value = plus ? *value + *right : *value - *right;
        }
        return value;
    }
    std::optional<long long> product()
    {
        std::optional<long long> value = factor();
        while (value && next_ < tokens_.size() && (isToken("*") || isToken("/"))) {
            const bool times = tokens_[next_++] == QLatin1String("*");
            const std::optional<long long> right = factor();
            if (!right || (!times && *right == 0)) return std::nullopt;
            value = times ? *value * *right : *value / *right;
        }
        return value;
    }
    std::optional<long long> factor()
    {
        if (next_ >= tokens_.size()) return std::nullopt;
        const QString current = tokens_[next_++];
        if (current == QLatin1String("(")) {
            const std::optional<long long> value = sum();
            if (!value || next_ >= tokens_.size() || tokens_[next_++] != QLatin1String(")")) return std::nullopt;
            return value;
        }
        if (current == QLatin1String("-")) {
            const std::optional<long long> value = factor();
            return value ? std::optional<long long>(-*value) : std::nullopt;
        }
        if (current.front().isDigit()) {
            bool ok = false;
            QString digits = current;
            digits.remove(QLatin1Char('\''));
            while (!digits.isEmpty() && QStringLiteral("uUlL").contains(digits.back())) digits.chop(1);
            const long long value = digits.toLongLong(&ok, 0);
            return ok ? std::optional<long long>(value) : std::nullopt;
        }
        // A name: another constant, evaluated where it is defined.
        const QString name = current.section(QStringLiteral("::"), -1);
        const QString file = file_;
        const QStringList tokens = tokens_;
        const qsizetype next = next_;
        const int depth = depth_;
        const std::optional<long long> value = valueOf(file, name, depth + 1);
        file_ = file;
        tokens_ = tokens;
        next_ = next;
        depth_ = depth;
        return value;
    }

    QString file_;
    QStringList tokens_;
    qsizetype next_ = 0;
    int depth_ = 0;
};

// One limit as a row of the table names it: the constant (as the code spells it where it is set)
// and its file.
struct NamedLimit {
    QString name;
    QString file;
    bool operator<(const NamedLimit& other) const { return std::pair(file, name) < std::pair(other.file, other.name); }
};

struct TableRow {
    QString limit;
    std::vector<NamedLimit> constants;
    std::optional<long long> valueMs;
};

// "120 s", "10 min (was 120 s)", "5 s (...)": the first value of the cell, in milliseconds.
std::optional<long long> millisecondsOf(const QString& cell)
{
    static const QRegularExpression value(QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*(ms|s|min)\b)"));
    const QRegularExpressionMatch match = value.match(cell.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const double number = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    const double factor = unit == QLatin1String("ms") ? 1 : unit == QLatin1String("s") ? 1000 : 60000;
    return static_cast<long long>(number * factor + 0.5);
}

// The rows of the limits table. A constant binds to the file named after it in its cell (before
// it, when none follows; the file of the row above, when the cell names none).
std::vector<TableRow> limitsTable()
{
    const QString readme = readText(sourceRoot() + QStringLiteral("/src/firmware/README.md"));
    const qsizetype section = readme.indexOf(QStringLiteral("## Limits of our own on the upgrade paths"));
    if (section < 0) return {};
    static const QRegularExpression backticked(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression constant(QStringLiteral(R"(^(?:\w+::)*(?:k[A-Z]\w*|[a-z]\w*Ms)$|^\w+\.\w+Ms$)"));
    static const QRegularExpression path(QStringLiteral(R"(^src/\S+\.(?:h|cpp)$)"));
    std::vector<TableRow> rows;
    QString lastFile;
    bool inTable = false;
    bool titles = true;
    for (const QString& line : readme.mid(section).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable) break; // the first table of the section ends here
            continue;
        }
        inTable = true;
        if (line.startsWith(QStringLiteral("|---"))) continue;
        if (titles) {
            titles = false;
            continue;
        }
        const QStringList cells = line.mid(2, line.size() - 4).split(QStringLiteral(" | "));
        if (cells.size() != 5) {
            ADD_FAILURE() << "a row without five cells: " << line.toStdString();
            continue;
        }
        TableRow row;
        row.limit = cells[0];
        row.valueMs = millisecondsOf(cells[2]);
        QStringList pending;
        QString fileInCell;
        auto matches = backticked.globalMatch(cells[1]);
        while (matches.hasNext()) {
            const QString token = matches.next().captured(1);
            if (path.match(token).hasMatch()) {
                for (const QString& name : pending) row.constants.push_back({name, token});
                pending.clear();
                fileInCell = token;
            } else if (constant.match(token).hasMatch()) {
                pending << (token.contains(QLatin1Char('.')) ? token : token.section(QStringLiteral("::"), -1));
            }
        }
        const QString fallback = fileInCell.isEmpty() ? lastFile : fileInCell;
        for (const QString& name : pending) row.constants.push_back({name, fallback});
        if (!fileInCell.isEmpty()) lastFile = fileInCell;
        rows.push_back(row);
    }
    return rows;
}

// Waits on the upgrade paths whose names read like limits but are not limits of ours: the devices'
// own protocols and their makers' clients fix them, or they are pauses.
const std::map<NamedLimit, const char*> kNotOurs = {
    {{QStringLiteral("kResponseTimeoutMs"), QStringLiteral("src/devices/kj3/orbus/VXKJ3UpgradeModel.h")},
     "the Orbus client's own response timer"},
    {{QStringLiteral("kBurstReplyTimeoutMs"), QStringLiteral("src/devices/core/DeviceSession.h")},
     "a page's read burst, not an upgrade"},
    {{QStringLiteral("kReport8EraseWaitMs"), QStringLiteral("src/devices/update/Report8Flasher.h")},
     "the webcams' erase limit, their makers' client's own"},
    {{QStringLiteral("kChipRebootLimitMs"), QStringLiteral("src/devices/update/BluetoothChipPhase.h")},
     "the BX1565 upgrade's own 70 s restart timer"},
    {{QStringLiteral("kSwitchWaitMs"), QStringLiteral("src/devices/speakerphone/SpeakerphoneBlockFlasher.cpp")},
     "the BX1565 upgrade's own 7 s switch timer"},
    {{QStringLiteral("kRavuvoStartReplyMs"), QStringLiteral("src/devices/dongle/RavuvoFlasher.h")},
     "the RAVUVO upgrade's own 3 s start timer"},
    {{QStringLiteral("kRavuvoReturnMs"), QStringLiteral("src/devices/dongle/RavuvoFlasher.h")},
     "the RAVUVO upgrade's own 30 s return timer"},
    {{QStringLiteral("kRestartWaitMs"), QStringLiteral("src/devices/conference/ConferenceFlasher.cpp")},
     "the KJ1 windows' own climb to 99 and their 360 s guard"},
    {{QStringLiteral("kReplyTryMs"), QStringLiteral("src/devices/uboot/UbootHidTransfer.h")},
     "the U-Boot exchange's own wait per try"},
    {{QStringLiteral("kIdentitySwitchWaitMs"), QStringLiteral("src/camera/chips/brimel/BrimelCamera.h")},
     "a pause of the Brimel library"},
    {{QStringLiteral("kPreResetWaitMs"), QStringLiteral("src/camera/chips/brimel/BrimelCamera.h")},
     "a pause of the Brimel library"},
    {{QStringLiteral("kEraseWaitPauseMs"), QStringLiteral("src/camera/chips/doz760o/Doz760oUpgrade.h")},
     "the pause between the DOZ760o erase's polls"},
};

TEST(UpgradeLimitsTable, EveryRowHoldsTheValueOfTheConstantsItNames)
{
    ASSERT_FALSE(sourceRoot().isEmpty());
    const std::vector<TableRow> rows = limitsTable();
    // The table is there and read: its report-8 and DOZ760o rows among the rest.
    ASSERT_GE(rows.size(), 30u);
    ConstantEvaluator evaluator;
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.limit.toStdString());
        ASSERT_TRUE(row.valueMs.has_value()) << "the value cell does not start with a time";
        ASSERT_FALSE(row.constants.empty()) << "the row names no constant";
        for (const NamedLimit& limit : row.constants) {
            SCOPED_TRACE((limit.name + QStringLiteral(" in ") + limit.file).toStdString());
            ASSERT_FALSE(limit.file.isEmpty()) << "no file for the constant";
            ASSERT_TRUE(definitionIn(codeOf(limit.file), limit.name).has_value()) << "not set in that file";
            EXPECT_EQ(evaluator.valueOf(limit.file, limit.name), row.valueMs);
        }
    }
}

TEST(UpgradeLimitsTable, EveryLimitOfOursOnAnUpgradePathHasItsRow)
{
    ASSERT_FALSE(sourceRoot().isEmpty());
    std::set<NamedLimit> listed;
    for (const TableRow& row : limitsTable())
        for (const NamedLimit& limit : row.constants) listed.insert(limit);
    ASSERT_FALSE(listed.empty());

    // Named limits (kFooWaitMs, kBarLimitMs, ...), members with a default limit, and idle limits
    // set as a number in place.
    const QRegularExpression namedLimit(QStringLiteral(
        R"(constexpr[^;={}]*\b(k\w*(?:Limit|Wait|Timeout|Idle|Silence|Reply|Return|Work)\w*Ms)\s*=(?!=))"));
    const QRegularExpression memberDefault(QStringLiteral(
        R"(std::int64_t\s+((?!k[A-Z])[a-z]\w*(?:Limit|Wait|Timeout|Idle|Silence)\w*Ms)\s*=\s*[1-9]\d*\s*;)"));
    const QRegularExpression numberInPlace(QStringLiteral(R"(\b(\w+\.idleTimeoutMs)\s*=\s*[1-9]\d*\s*;)"));
    int found = 0;
    for (const QString& file : upgradeSources()) {
        // The ZLB boot loader library's time-outs are its protocol's, not ours.
        if (file.startsWith(QStringLiteral("src/devices/tonewell/zlb/"))) continue;
        const QString code = codeOf(file);
        for (const QRegularExpression* pattern : {&namedLimit, &memberDefault, &numberInPlace}) {
            auto matches = pattern->globalMatch(code);
            while (matches.hasNext()) {
                const NamedLimit limit{matches.next().captured(1), file};
                ++found;
                if (kNotOurs.count(limit) > 0) continue;
                EXPECT_TRUE(listed.count(limit) > 0)
                    << limit.name.toStdString() << " in " << file.toStdString()
                    << " is a limit on an upgrade path without its row in src/firmware/README.md";
            }
        }
    }
    // The scan itself works: it met the table's limits.
    EXPECT_GE(found, 30);
    // Every exception still exists, so the list does not outlive what it excuses.
    for (const auto& [limit, reason] : kNotOurs) {
        SCOPED_TRACE(reason);
        EXPECT_TRUE(definitionIn(codeOf(limit.file), limit.name).has_value())
            << limit.name.toStdString() << " is no longer in " << limit.file.toStdString();
    }
}

} // namespace
