#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// One downloadable file of an update feed.
struct AppcastEnclosure {
    QString url;
    QString version;            // "sparkle:version": the build
    QString shortVersionString; // "sparkle:shortVersionString": the version people see
};

// One release of an update feed.
struct AppcastItem {
    QString title;
    QString link; // the release's web page
    QString version;
    QString shortVersionString;
    QList<AppcastEnclosure> enclosures;

    // The version the release offers: its first enclosure's short version, else the item's; empty
    // when it names none (such a release is never offered: build numbers count differently).
    QString displayVersion() const;
};

// An update feed ("appcast"): an RSS document whose items carry the releases.
//
// The document is outside input. It is refused when it is larger than kMaxBytes, when it is not
// well-formed XML, or when it carries a document type declaration (no DTD is read and no entity
// is ever expanded). Attributes and elements are matched by their qualified names as feeds write
// them ("sparkle:shortVersionString"), without namespace processing.
//
// Threads: any.
struct Appcast {
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    QList<AppcastItem> items;
    // Every enclosure tag of the document, in document order (also those outside an item).
    QList<AppcastEnclosure> enclosures;

    // nullopt and `error` set when the document is refused.
    static std::optional<Appcast> parse(const QByteArray& document, QString* error = nullptr);
    // The item with the highest version above `installedVersion`, if any.
    std::optional<AppcastItem> newestItemNewerThan(const QString& installedVersion) const;
};

} // namespace platform
