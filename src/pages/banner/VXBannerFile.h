#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The banner file of the no-device page: {"images": [{"path": picture URL, "click": target}, …]}
// plus other members. It is applied only when its top level is an object with more than three
// members and "images" is an array. Entries that are not objects or have no non-empty string
// "path" are skipped with their targets; a missing (or non-string) "click" becomes the maker's
// home page address.
struct VXBannerFile {
    static inline constexpr char kPath[] = "/banner/home_banner.json";

    QStringList pictures;
    QStringList clickTargets; // one per picture

    // nullopt when the body is to be ignored.
    static std::optional<VXBannerFile> parse(const QByteArray& body, const QString& homePageUrl);
};
