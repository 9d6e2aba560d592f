/*
 * Builds the RSS text of an update feed in memory from a list of version strings, one item per
 * version in the order given. Versions and link go into the XML unescaped, so they must hold no
 * characters that are special there.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace updatetest {

// An update feed with one item per version: "<item><title>Version v</title><link>…</link>
// <enclosure url=… sparkle:shortVersionString=v/></item>". An empty version leaves the attribute out.
inline QByteArray appcast(const QStringList& versions, const QString& link = QStringLiteral("https://example.com/k"))
{
    QString items;
    for (const QString& version : versions) {
        const QString attribute =
            version.isEmpty() ? QString() : QStringLiteral(" sparkle:shortVersionString=\"%1\"").arg(version);
        // The build number is 100 in every item, so only the short version tells items apart. All
        // placeholders are filled in one pass.
        items += QStringLiteral(
                     "<item><title>Version %1</title><link>%2/%1</link>"
                     "<enclosure url=\"%2/Kestrova-%1.deb\" sparkle:version=\"100\"%3 length=\"10\" "
                     "type=\"application/octet-stream\"/></item>")
                     .arg(version, link, attribute);
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
               "<channel><title>Kestrova</title>%1</channel></rss>")
        .arg(items)
        .toUtf8();
}

} // namespace updatetest
