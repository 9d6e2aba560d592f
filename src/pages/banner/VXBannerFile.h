#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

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

    static inline constexpr char kBaseUrlSetting[] = "bannerBaseURL"; // host of the banner documents

    // Fetches the banner document at `path` under the "bannerBaseURL" setting on the shared session: `apply`
    // gets the body, `failed` runs when the request fails; neither runs once `owner` is gone. Without the
    // setting nothing is sent (logged) and neither runs.
    static void fetch(const char* path, QObject* owner, std::function<void(const QByteArray& body)> apply,
                      std::function<void()> failed);
};
