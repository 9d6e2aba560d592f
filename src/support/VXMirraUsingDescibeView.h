#pragma once

#include "support/VXSupportServices.h"

#include <QJsonObject>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class VXButton;

// The "UserManual" tab of the support centre: four tiles, one per product class, each opening the
// maker's download and manual page for that class in the browser.
//
// At creation the view fetches the links document once (no retry, no refresh): from the test web
// server's "Kestrova/external.json" when the environment switch selects the test servers, else from
// the production web server at the path the deployment names (HTTPS only). Its "productInfo"
// object maps a class's link key to a page address. A tile opens that address when the document
// names one that is an http or https URL with a host, else its built-in page on the web site. No
// document, an error, a reply that is not a JSON object or lacks "productInfo" change nothing and
// tell the user nothing. A tile with no page to open at all (no web site, and no address of its
// own in the document) is drawn disabled with the reason in its tool tip; when no tile has one, the
// reason ("ManualsNotAvailable") stands under the row.
//
// Threads: main thread only; the session's closures arrive there.
class VXMirraUsingDescibeView : public QWidget {
    Q_OBJECT
public:
    struct Tile {
        const char* titleKey;
        const char* image;
        const char* selectedImage;
        const char* linkKey;
        const char* builtInPath;
    };
    static constexpr int kTileSize = 183;
    static constexpr int kTileImageSize = 56;
    // Horizontal centres of the tiles relative to the view's centre.
    static constexpr std::array<int, 4> kTileCentreOffsets = {-300, -100, 100, 300};
    // The least room on each side of the row when the view is narrower than the row.
    static constexpr int kNarrowMargin = 16;
    // The reason no tile opens a page, this far under the row.
    static constexpr int kNoticeGap = 24;
    static inline constexpr char kNotAvailableKey[] = "ManualsNotAvailable";
    static const std::array<Tile, 4>& tiles();

    explicit VXMirraUsingDescibeView(VXSupportServices services, QWidget* parent = nullptr);

    void setup();
    void loadUrl();
    // The action of every tile: opens the page of the tile with that tag.
    void goOfficial(int tag);
    // The page a tile opens now.
    QString addressForTile(int tag) const { return addressForTile(urlDic_, tag, services_.settings.webSite); }
    // The page of the tile with `tag` for a link dictionary and web site: the dictionary's http or
    // https address for the tile's link key, else the built-in page (empty without a web site).
    static QString addressForTile(const std::optional<QJsonObject>& links, int tag, const QString& webSite);
    // The "productInfo" object of a links document; nullopt for anything else.
    static std::optional<QJsonObject> linksFromDocument(const QByteArray& document);

    const std::optional<QJsonObject>& urlDic() const { return urlDic_; }
    void setUrlDic(const std::optional<QJsonObject>& links) { urlDic_ = links; }
    // The links document's address for the environment; empty when the deployment names none.
    QString linksAddress() const;
    bool isRequestPending() const { return requestPending_; }
    VXButton* tile(int tag) const;
    // The line under the row that says why no tile opens a page (hidden while one does).
    QLabel* notice() const { return notice_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void updateTileStates();
    void handleLinksDocument(const QByteArray& reply);

    VXSupportServices services_;
    std::optional<QJsonObject> urlDic_;
    QLabel* notice_ = nullptr;
    bool requestPending_ = false;
};
