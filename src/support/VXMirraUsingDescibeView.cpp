#include "support/VXMirraUsingDescibeView.h"

#include <algorithm>
#include <cmath>

#include "cloud/http/VXNetworkManager.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/UserDefaults.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

const std::array<VXMirraUsingDescibeView::Tile, 4>& VXMirraUsingDescibeView::tiles()
{
    // The paths are the web site's own: singular "download" for headsets and accessories.
    static const std::array<Tile, 4> table = {{
        {"Microphone_Type", "describ_mic", "describ_mic_sel", "speakerphone", "/pages/speakerphone-downloads"},
        {"Camera_Type", "describ_camera", "describ_camera_sel", "webcam", "/pages/webcam-downloads"},
        {"Earphone_Type", "describ_audio", "describ_audio_sel", "headset", "/pages/headset-download"},
        {"Fittings_Type", "describ_usb", "describ_usb_sel", "accessories", "/pages/accessories-download"},
    }};
    return table;
}

VXMirraUsingDescibeView::VXMirraUsingDescibeView(VXSupportServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("usingView"));
    setup();
    loadUrl();
}

void VXMirraUsingDescibeView::setup()
{
    const QSizeF imageSize(kTileImageSize, kTileImageSize);
    for (std::size_t index = 0; index < tiles().size(); ++index) {
        const Tile& tile = tiles()[index];
        const int tag = static_cast<int>(index);
        const QPixmap image = VXImage::imageNamed(QLatin1String(tile.image), imageSize);
        const QPixmap selected = VXImage::imageNamed(QLatin1String(tile.selectedImage), imageSize);
        VXButton* button = VXButton::buttonWithImage(
            image, selected, VXFont::systemFont(14, QFont::Medium), VXLocalized(tile.titleKey),
            VXColor::colorWithHex(0x000000, 0.85f), VXColor::colorWithHex(0x2D9DFF), VXColor::colorWithHex(0xF3F3F3),
            VXColor::colorWithHex(0xE9F4FF), [this, tag](VXButton*) { goOfficial(tag); }, this);
        button->setObjectName(QStringLiteral("tile%1").arg(tag));
        button->setProperty("tag", tag);
        // The mouse over a tile shows its pressed look.
        button->setHovorImage(selected);
        button->setHovorColor(VXColor::colorWithHex(0x2D9DFF));
        button->setBgHovorColor(VXColor::colorWithHex(0xE9F4FF));
        button->setRadius(4);
        button->setRectCorners(-1);
        button->setImagePosOffset(QSizeF(0, -18));
        button->setTitlePosOffset(QSizeF(0, 33));
        button->setWrapsTitle(true); // a long class name takes two lines within its tile
        // A tile that has no page to open is drawn faded, as a control that cannot act.
        button->setUseDisalbeStyle(true);
    }
    // Said under the row when no tile has a page to open.
    notice_ = new VXPlainLabel(VXLocalized(kNotAvailableKey), VXFont::systemFont(14),
                               VXColor::colorWithHex(0x000000, 0.65f), this);
    notice_->setObjectName(QStringLiteral("manualsNotice"));
    notice_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    notice_->setWordWrap(true);
    updateTileStates();
    layoutParts();
}

VXButton* VXMirraUsingDescibeView::tile(int tag) const
{
    return findChild<VXButton*>(QStringLiteral("tile%1").arg(tag), Qt::FindDirectChildrenOnly);
}

QString VXMirraUsingDescibeView::linksAddress() const
{
    const bool test =
        platform::UserDefaults::standard().boolForKey(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault));
    const VXSupportSettings& settings = services_.settings;
    const QString base = test ? settings.linksTestBase : settings.linksProductionBase;
    const QString path = test ? QLatin1String(VXSupportSettings::kLinksTestPath) : settings.linksProductionPath;
    if (base.isEmpty() || path.isEmpty()) {
        return {};
    }
    const QUrl url(base + path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Production documents come over HTTPS only; the test server may speak plain HTTP.
    if (!url.isValid() || url.host().isEmpty() ||
        !(scheme == QLatin1String("https") || (test && scheme == QLatin1String("http")))) {
        VX_LOG_ERROR("support links document address ignored: not an %s address", test ? "http(s)" : "https");
        return {};
    }
    return url.toString();
}

void VXMirraUsingDescibeView::loadUrl()
{
    const QString address = linksAddress();
    if (address.isEmpty()) {
        if (services_.settings.webSite.isEmpty()) {
            VX_LOG_INFO(
                "support links document not configured, nor the web site of the built-in pages: the manual "
                "tiles have no page to open and are shown disabled");
        } else {
            VX_LOG_INFO("support links document not configured: the tiles open their built-in pages");
        }
        return;
    }
    std::shared_ptr<VXNetworkManager> session =
        services_.session ? services_.session : VXNetworkManager::sessionManager();
    QPointer<VXMirraUsingDescibeView> self(this);
    requestPending_ = true;
    session->GET(
        address, {},
        [self](const VXNetworkTaskPtr&, const QByteArray& reply) {
            if (self) {
                self->requestPending_ = false;
                self->handleLinksDocument(reply);
            }
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            // The tiles keep their built-in pages; the user is not told.
            VX_LOG_INFO("support links document not read: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            if (self) {
                self->requestPending_ = false;
            }
        });
}

std::optional<QJsonObject> VXMirraUsingDescibeView::linksFromDocument(const QByteArray& document)
{
    const QJsonDocument parsed = QJsonDocument::fromJson(document);
    if (!parsed.isObject()) {
        return std::nullopt;
    }
    const QJsonValue links = parsed.object().value(QLatin1String("productInfo"));
    return links.isObject() ? std::optional<QJsonObject>(links.toObject()) : std::nullopt;
}

void VXMirraUsingDescibeView::handleLinksDocument(const QByteArray& reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (!document.isObject()) {
        VX_LOG_INFO("support links document is not a JSON object");
        return;
    }
    VX_LOG_INFO("support links document: %s",
                qUtf8Printable(VXLogger::outsideText(QString::fromUtf8(document.toJson(QJsonDocument::Compact)))));
    urlDic_ = linksFromDocument(reply);
    updateTileStates();
}

QString VXMirraUsingDescibeView::addressForTile(const std::optional<QJsonObject>& links, int tag,
                                                const QString& webSite)
{
    if (tag < 0 || tag >= static_cast<int>(tiles().size())) {
        return {};
    }
    const Tile& tile = tiles()[static_cast<std::size_t>(tag)];
    if (links) {
        const QString linked = links->value(QLatin1String(tile.linkKey)).toString().trimmed();
        // A document's address is used only when it is a web page address; anything else (a
        // file, a script, a custom scheme) falls back to the built-in page.
        if (!linked.isEmpty() && platform::UrlOpener::isOpenable(QUrl(linked, QUrl::StrictMode))) {
            return linked;
        }
    }
    return webSite.isEmpty() ? QString() : webSite + QLatin1String(tile.builtInPath);
}

void VXMirraUsingDescibeView::goOfficial(int tag)
{
    const QString address = addressForTile(tag);
    if (address.isEmpty()) {
        VX_LOG_INFO("manual page not configured");
        return;
    }
    (void)platform::UrlOpener::openURL(address); // the browser's own failure is not the page's concern
}

void VXMirraUsingDescibeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXMirraUsingDescibeView::updateTileStates()
{
    // A tile with no page to open (no web site and no address from the links document) is shown
    // disabled rather than doing nothing when clicked, and says why when the pointer rests on it.
    bool anyOpens = false;
    for (std::size_t index = 0; index < tiles().size(); ++index) {
        if (VXButton* button = tile(static_cast<int>(index))) {
            const bool opens = !addressForTile(static_cast<int>(index)).isEmpty();
            button->setEnabled(opens);
            button->setToolTip(opens ? QString() : VXLocalized(kNotAvailableKey));
            anyOpens = anyOpens || opens;
        }
    }
    if (notice_ != nullptr) {
        notice_->setVisible(!anyOpens);
    }
}

void VXMirraUsingDescibeView::layoutParts()
{
    // In a view narrower than the row of tiles the tiles move closer together and get smaller, in
    // the same proportions, so that the row stays whole.
    const int designSpan = kTileCentreOffsets.back() - kTileCentreOffsets.front() + kTileSize;
    const qreal scale = std::min<qreal>(1.0, qreal(std::max(0, width() - 2 * kNarrowMargin)) / designSpan);
    const int size = static_cast<int>(kTileSize * scale);
    const int centreX = width() / 2;
    const int top = (height() - size) / 2;
    for (std::size_t index = 0; index < tiles().size(); ++index) {
        if (VXButton* button = tile(static_cast<int>(index))) {
            const int centre = centreX + static_cast<int>(std::lround(kTileCentreOffsets[index] * scale));
            button->setGeometry(centre - size / 2, top, size, size);
        }
    }
    if (notice_ != nullptr) {
        const int noticeWidth = std::max(0, std::min(width() - 2 * kNarrowMargin, designSpan));
        notice_->setGeometry((width() - noticeWidth) / 2, top + size + kNoticeGap, noticeWidth,
                             notice_->heightForWidth(noticeWidth));
    }
}
