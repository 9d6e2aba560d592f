/*
 * Reads an update feed in one streaming pass and picks the release to offer. parse() keeps one
 * open item and the name of the element last started, files text and enclosures by them, and moves
 * the item to the list at its end tag; a refused document yields nullopt, not the items read so
 * far. newestItemNewerThan() then compares only the versions that displayVersion() gives.
 */
#include "platform/update/Appcast.h"

#include "platform/update/VersionComparator.h"

#include <QXmlStreamReader>

namespace platform {

namespace {

constexpr char kShortVersionAttribute[] = "sparkle:shortVersionString";
constexpr char kVersionAttribute[] = "sparkle:version";

void setError(QString* error, const QString& text)
{
    if (error != nullptr) {
        *error = text;
    }
}

AppcastEnclosure readEnclosure(const QXmlStreamAttributes& attributes)
{
    AppcastEnclosure enclosure;
    enclosure.url = attributes.value(QLatin1String("url")).toString();
    enclosure.version = attributes.value(QLatin1String(kVersionAttribute)).toString();
    enclosure.shortVersionString = attributes.value(QLatin1String(kShortVersionAttribute)).toString();
    return enclosure;
}

} // namespace

// Only the first enclosure counts: if its short version is empty, the item's own is used, even
// when a later enclosure has one.
QString AppcastItem::displayVersion() const
{
    // Build numbers ("sparkle:version") count differently from the version people see and are
    // never compared with it.
    if (!enclosures.isEmpty() && !enclosures.first().shortVersionString.isEmpty()) {
        return enclosures.first().shortVersionString;
    }
    return shortVersionString;
}

std::optional<Appcast> Appcast::parse(const QByteArray& document, QString* error)
{
    // Checked before the reader is built, so an oversized document is not parsed at all; exactly
    // kMaxBytes is still accepted.
    if (document.size() > kMaxBytes) {
        setError(error, QStringLiteral("the feed is larger than %1 bytes").arg(kMaxBytes));
        return std::nullopt;
    }
    QXmlStreamReader reader(document);
    // Names keep their prefix as written, so "sparkle:" elements match the constants above whether
    // or not the feed declares that prefix.
    reader.setNamespaceProcessing(false);
    Appcast appcast;
    std::optional<AppcastItem> item;
    QString currentElement;
    bool sawElement = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
            case QXmlStreamReader::DTD:
                // Entity declarations could expand without bound or name outside files.
                setError(error, QStringLiteral("the feed declares a document type, which is not accepted"));
                return std::nullopt;
            case QXmlStreamReader::EntityReference:
                setError(error, QStringLiteral("the feed refers to an undeclared entity"));
                return std::nullopt;
            case QXmlStreamReader::StartElement: {
                sawElement = true;
                const QString name = reader.qualifiedName().toString();
                currentElement = name;
                if (name == QLatin1String("item")) {
                    item = AppcastItem{};
                } else if (name == QLatin1String("enclosure")) {
                    const AppcastEnclosure enclosure = readEnclosure(reader.attributes());
                    appcast.enclosures.append(enclosure);
                    if (item) {
                        item->enclosures.append(enclosure);
                    }
                }
                break;
            }
            case QXmlStreamReader::Characters:
                // Text outside an item, such as the channel's own title, is skipped and cannot end
                // up in a release.
                if (item && !reader.isWhitespace()) {
                    // One element's text can arrive in several tokens, for example around a CDATA
                    // section, hence the appending below.
                    const QString text = reader.text().toString().trimmed();
                    if (currentElement == QLatin1String("title")) {
                        item->title += text;
                    } else if (currentElement == QLatin1String("link")) {
                        item->link += text;
                    } else if (currentElement == QLatin1String(kVersionAttribute)) {
                        item->version += text;
                    } else if (currentElement == QLatin1String(kShortVersionAttribute)) {
                        item->shortVersionString += text;
                    }
                }
                break;
            case QXmlStreamReader::EndElement:
                if (reader.qualifiedName() == QLatin1String("item") && item) {
                    appcast.items.append(*item);
                    item.reset();
                }
                // Cleared at each end tag, so text that follows a nested element is not stored for
                // the element around it.
                currentElement.clear();
                break;
            default:
                break;
        }
    }
    // The loop also ends when the reader meets an error, so items collected up to then are dropped
    // here.
    if (reader.hasError()) {
        setError(error, QStringLiteral("the feed is not well-formed XML: %1 (line %2)")
                            .arg(reader.errorString())
                            .arg(reader.lineNumber()));
        return std::nullopt;
    }
    if (!sawElement) {
        setError(error, QStringLiteral("the feed is empty"));
        return std::nullopt;
    }
    return appcast;
}

std::optional<AppcastItem> Appcast::newestItemNewerThan(const QString& installedVersion) const
{
    std::optional<AppcastItem> newest;
    for (const AppcastItem& candidate : items) {
        const QString offered = candidate.displayVersion();
        // An item without a version is passed over before it reaches the comparator.
        if (offered.isEmpty() || !VersionComparator::isNewer(offered, installedVersion)) {
            continue;
        }
        // The strict comparison keeps the earlier of two items whose versions compare equal.
        if (!newest || VersionComparator::compareVersion(offered, newest->displayVersion()) > 0) {
            newest = candidate;
        }
    }
    return newest;
}

} // namespace platform
