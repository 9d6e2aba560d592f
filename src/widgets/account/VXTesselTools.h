#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <optional>

// A text with formats over ranges of it (colour, font): what the account forms show where one
// part of a sentence stands out.
struct VXAttributedText {
    QString text;
    QList<QTextLayout::FormatRange> formats;

    // The format in force at `position` (merged over every range that covers it).
    QTextCharFormat formatAt(int position) const;
    // Rich text for a label: the characters escaped, each range in a span of its own style.
    QString toHtml() const;
};

// Builders of attributed texts. The "first occurrence" is the first match of the substring.
// A substring that does not occur (or is empty) leaves the text without the extra format.
class VXTesselTools {
public:
    static VXAttributedText getDifferentColorWithString(const QString& text, const QString& containStr,
                                                        const QColor& color);
    static VXAttributedText getDifferentColorWithAttStri(const VXAttributedText& attributed, const QString& text,
                                                         const QString& containStr, const QColor& color);
    // The system font of twice `size`.
    static VXAttributedText getDifferentFontWithString(const QString& text, const QString& containStr, qreal size);
    static VXAttributedText getDifferentFontWithString(const QString& text, const QString& containStr,
                                                       const QFont& textFont);
    static VXAttributedText getDifferentFontAndColorWithString(const QString& text, const QString& containStr,
                                                               qreal size, const QColor& color);
    // Reads HTML into an attributed text. Nothing the HTML refers to is fetched: images, style
    // sheets and other resources, remote or local, stay unloaded. nullopt for a null text.
    static std::optional<VXAttributedText> getAttWithHtmlStr(const QString& html);
};
