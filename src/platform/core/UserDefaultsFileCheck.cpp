#include "platform/core/UserDefaultsFileCheck.h"

#include "platform/core/VariantStreamCheck.h"

#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace platform {

namespace {

// One logical line: where it starts, how long it is without its end, and where its '=' is (if any).
struct IniLine {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

bool isLineSpace(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\r';
}

// The next logical line from `position` on, or none at the end. A line ends at a line end outside quotes, or
// before a ';' outside quotes (a comment follows); a backslash keeps the character after it (a line end too) in
// the line; a ';' that starts a line makes it a comment up to the line end.
std::optional<IniLine> nextLine(const QByteArray& data, qsizetype& position)
{
    const qsizetype size = data.size();
    IniLine line;
    line.start = position;
    while (line.start < size && isLineSpace(data.at(line.start))) ++line.start;
    bool inQuotes = false;
    qsizetype index = line.start;
    while (index < size) {
        const char character = data.at(index++);
        if (character == '=') {
            if (!inQuotes && line.equals == -1) line.equals = index - 1;
        } else if (character == '\n' || character == '\r') {
            if (index == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --index;
                break;
            }
        } else if (character == '\\') {
            if (index < size) {
                const char escaped = data.at(index++);
                if (index < size) {
                    const char next = data.at(index);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) ++index;
                }
            }
        } else if (character == '"') {
            inQuotes = !inQuotes;
        } else if (character == ';') {
            if (index == line.start + 1) {
                while (index < size && data.at(index) != '\n' && data.at(index) != '\r') ++index;
                while (index < size && isLineSpace(data.at(index))) ++index;
                line.start = index;
                line.equals = -1;
            } else if (!inQuotes) {
                --index;
                break;
            }
        }
    }
    if (line.start >= size) {
        position = size;
        return std::nullopt;
    }
    line.length = index - line.start;
    position = index;
    return line;
}

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') ||
           (character >= 'A' && character <= 'F');
}

// A value's text as the reader unescapes it: the items of a comma-separated list, or the one value.
QStringList unescapedItems(QByteArrayView value)
{
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                       {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList items;
    QString current;
    bool inQuotes = false;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const qsizetype size = value.size();
    qsizetype index = 0;
    const auto skipSpaces = [&] {
        while (index < size && (value.at(index) == ' ' || value.at(index) == '\t')) ++index;
    };
    skipSpaces();
    while (index < size) {
        const char character = value.at(index);
        if (character == '\\') {
            ++index;
            if (index >= size) break;
            const char escaped = value.at(index++);
            bool known = false;
            for (const auto& escape : kEscapes) {
                if (escaped == escape[0]) {
                    current += QLatin1Char(escape[1]);
                    known = true;
                    break;
                }
            }
            if (known) continue;
            if (escaped == 'x' || (escaped >= '0' && escaped <= '7')) {
                // A character by number: hexadecimal digits after 'x', octal ones otherwise, as many as follow
                // (kept to 16 bits, as the reader keeps them).
                const bool hexadecimal = escaped == 'x';
                char16_t number = hexadecimal ? 0 : static_cast<char16_t>(escaped - '0');
                if (hexadecimal && (index >= size || !isHexDigit(value.at(index)))) {
                    continue; // "\x" without a digit stands for nothing
                }
                while (index < size) {
                    const char digit = value.at(index);
                    int digitValue = -1;
                    if (digit >= '0' && digit <= (hexadecimal ? '9' : '7')) {
                        digitValue = digit - '0';
                    } else if (hexadecimal && digit >= 'a' && digit <= 'f') {
                        digitValue = digit - 'a' + 10;
                    } else if (hexadecimal && digit >= 'A' && digit <= 'F') {
                        digitValue = digit - 'A' + 10;
                    }
                    if (digitValue < 0) break;
                    number = static_cast<char16_t>((number << (hexadecimal ? 4 : 3)) + digitValue);
                    ++index;
                }
                current += QChar(number);
            } else if ((escaped == '\n' || escaped == '\r') && index < size) {
                const char next = value.at(index);
                if ((next == '\n' || next == '\r') && next != escaped) ++index;
            }
            // Any other escaped character stands for nothing.
        } else if (character == '"') {
            ++index;
            inQuotes = !inQuotes;
            if (!inQuotes) skipSpaces();
        } else if (character == ',' && !inQuotes) {
            items.append(current);
            current.clear();
            ++index;
            skipSpaces();
        } else {
            qsizetype end = index + 1;
            while (end < size && value.at(end) != '\\' && value.at(end) != '"' && value.at(end) != ',') ++end;
            current += fromUtf8(value.sliced(index, end - index));
            index = end;
        }
    }
    items.append(current);
    return items;
}

// What is wrong with a value the reader would rebuild from the data stream, or nothing (also for every other value).
QString streamProblem(const QString& item)
{
    // Doubled at the start, the sign stands for itself and the value is a text.
    if (item.startsWith(QLatin1String("@@"))) return {};
    const struct {
        QLatin1String prefix;
        VariantStreamCheck::Form form;
    } forms[] = {{QLatin1String("@Variant("), VariantStreamCheck::Form::Variant},
                 {QLatin1String("@DateTime("), VariantStreamCheck::Form::DateTime}};
    for (const auto& each : forms) {
        if (item.startsWith(each.prefix)) {
            const QByteArray stream = item.mid(each.prefix.size()).toLatin1();
            return VariantStreamCheck::problem(stream, each.form);
        }
    }
    return {};
}

QString printable(QByteArrayView raw)
{
    constexpr qsizetype kMaxShown = 80;
    QString text = QString::fromUtf8(raw.first(std::min(raw.size(), kMaxShown))).trimmed();
    for (QChar& character : text)
        if (!character.isPrint()) character = QLatin1Char('?');
    return raw.size() > kMaxShown ? text + QStringLiteral("...") : text;
}

} // namespace

UserDefaultsFileCheck::Result UserDefaultsFileCheck::check(const QByteArray& contents)
{
    Result result;
    struct Cut {
        qsizetype start;
        qsizetype length;
    };
    std::vector<Cut> cuts;
    QString section;
    qsizetype position = contents.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (const std::optional<IniLine> line = nextLine(contents, position)) {
        const QByteArrayView text = QByteArrayView(contents).sliced(line->start, line->length);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            section = printable(text.sliced(1, (close < 0 ? text.size() : close) - 1));
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) section.clear();
            // A section line is never read as a value, but one whose close is missing may hold an '=': it is
            // checked all the same, which costs nothing where the reader would not hand it to the stream.
        }
        if (line->equals < 0) continue;
        const QByteArrayView value =
            QByteArrayView(contents).sliced(line->equals + 1, line->start + line->length - line->equals - 1);
        for (const QString& item : unescapedItems(value)) {
            const QString problem = streamProblem(item);
            if (problem.isEmpty()) continue;
            const QString key = printable(QByteArrayView(contents).sliced(line->start, line->equals - line->start));
            result.damaged.push_back({section.isEmpty() ? key : section + QLatin1Char('/') + key, problem});
            cuts.push_back({line->start, line->length});
            break;
        }
    }
    if (cuts.empty()) {
        result.contents = contents;
        return result;
    }
    qsizetype kept = 0;
    for (const Cut& cut : cuts) {
        result.contents += QByteArrayView(contents).sliced(kept, cut.start - kept);
        kept = cut.start + cut.length;
    }
    result.contents += QByteArrayView(contents).sliced(kept);
    return result;
}

} // namespace platform
