/*
 * Produces plain text paired with a list of format ranges, and turns such a pair back into HTML.
 * The highlighting builders all go through withFormatOnFirst(), which finds the substring and
 * appends one range; they differ in the format they pass. HTML input is parsed by a QTextDocument
 * subclass that refuses resources, and its blocks and fragments are flattened into the same text
 * and ranges. Ranges may overlap, and their order in the list decides which one wins.
 */
#include "widgets/account/VXTesselTools.h"

#include "widgets/extensions/VXFont.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// A document that loads nothing it refers to: HTML from a server or a translation must never make
// the application read files or reach other hosts.
class InertTextDocument : public QTextDocument {
public:
    int loadRequests = 0;

protected:
    // The base version can read local files, so it is deliberately not called. The invalid
    // QVariant returned here tells the document that the resource is unavailable.
    QVariant loadResource(int type, const QUrl& name) override
    {
        (void)type;
        (void)name;
        ++loadRequests;
        return {};
    }
};

// Searches `text` but adds the range to `attributed`, so both must hold the same characters for
// the positions to fit. For "Agree to Terms" and "Terms" the range starts at 9 with length 5. The
// match is case-sensitive.
VXAttributedText withFormatOnFirst(VXAttributedText attributed, const QString& text, const QString& containStr,
                                   const QTextCharFormat& format)
{
    // indexOf() finds an empty string at 0, which would add a range of length 0.
    if (containStr.isEmpty()) {
        return attributed;
    }
    const qsizetype at = text.indexOf(containStr);
    if (at < 0) {
        return attributed;
    }
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(at);
    range.length = static_cast<int>(containStr.size());
    range.format = format;
    attributed.formats.append(range);
    return attributed;
}

QTextCharFormat colorFormat(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    return format;
}

QTextCharFormat fontFormat(const QFont& font)
{
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

} // namespace

QTextCharFormat VXAttributedText::formatAt(int position) const
{
    QTextCharFormat merged;
    for (const QTextLayout::FormatRange& range : formats) {
        // The end is exclusive: start 9 and length 5 cover positions 9 to 13. In merge() the later
        // range wins for a property both set, while differing properties add up, so a colour and a
        // font can overlap.
        if (position >= range.start && position < range.start + range.length) {
            merged.merge(range.format);
        }
    }
    return merged;
}

QString VXAttributedText::toHtml() const
{
    QString html;
    // Each pass takes the longest run of characters with an equal format. With only the last
    // letter of "a<b" red, the result is "a&lt;" followed by a span with color:#ff0000 around "b".
    // Colour and pixel size are the only properties written out.
    for (int i = 0; i < text.size();) {
        const QTextCharFormat format = formatAt(i);
        int end = i + 1;
        while (end < text.size() && formatAt(end) == format) {
            ++end;
        }
        QString style;
        if (format.hasProperty(QTextFormat::ForegroundBrush)) {
            style += QStringLiteral("color:%1;").arg(format.foreground().color().name(QColor::HexRgb));
        }
        if (format.hasProperty(QTextFormat::FontPixelSize)) {
            style += QStringLiteral("font-size:%1px;").arg(format.font().pixelSize());
        }
        // Escaping comes after the cut, because the range positions count raw characters, not
        // entities.
        const QString escaped = text.mid(i, end - i).toHtmlEscaped();
        // The two-argument arg() fills both places in one pass, so a percent sign followed by a
        // digit in the text stays as it is.
        html += style.isEmpty() ? escaped : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped);
        i = end;
    }
    return html;
}

VXAttributedText VXTesselTools::getDifferentColorWithString(const QString& text, const QString& containStr,
                                                            const QColor& color)
{
    return withFormatOnFirst(VXAttributedText{text, {}}, text, containStr, colorFormat(color));
}

// Adds a further highlight to an existing result. The new range goes last, so its colour wins
// where it overlaps earlier ones.
VXAttributedText VXTesselTools::getDifferentColorWithAttStri(const VXAttributedText& attributed, const QString& text,
                                                             const QString& containStr, const QColor& color)
{
    return withFormatOnFirst(attributed, text, containStr, colorFormat(color));
}

VXAttributedText VXTesselTools::getDifferentFontWithString(const QString& text, const QString& containStr, qreal size)
{
    return getDifferentFontWithString(text, containStr, VXFont::systemFont(size * 2));
}

VXAttributedText VXTesselTools::getDifferentFontWithString(const QString& text, const QString& containStr,
                                                           const QFont& textFont)
{
    return withFormatOnFirst(VXAttributedText{text, {}}, text, containStr, fontFormat(textFont));
}

VXAttributedText VXTesselTools::getDifferentFontAndColorWithString(const QString& text, const QString& containStr,
                                                                   qreal size, const QColor& color)
{
    // Font and colour share one format and therefore one range; a size of 7 gives a font size of
    // 14.
    QTextCharFormat format = fontFormat(VXFont::systemFont(size * 2));
    format.setForeground(color);
    return withFormatOnFirst(VXAttributedText{text, {}}, text, containStr, format);
}

std::optional<VXAttributedText> VXTesselTools::getAttWithHtmlStr(const QString& html)
{
    // Only null yields nullopt; an empty string yields an attributed text that is empty.
    if (html.isNull()) {
        return std::nullopt;
    }
    InertTextDocument document;
    document.setHtml(html);
    // Laying the document out is what asks for images; it must get nothing.
    document.setTextWidth(400);
    (void)document.size();

    VXAttributedText attributed;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Blocks are joined by a newline that belongs to no range. Two paragraphs "a" and "b"
        // become "a\nb", with ranges starting at 0 and 2.
        if (block != document.begin()) {
            attributed.text += QLatin1Char('\n');
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.isValid()) {
                continue;
            }
            QTextLayout::FormatRange range;
            // Must be read before the fragment is appended below, since the current length is
            // where the fragment will start.
            range.start = static_cast<int>(attributed.text.size());
            range.length = static_cast<int>(part.text().size());
            range.format = part.charFormat();
            attributed.text += part.text();
            attributed.formats.append(range);
        }
    }
    return attributed;
}
