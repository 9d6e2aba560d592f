#pragma once

#include "cloud/http/VXNetworkJSON.h"
#include "cloud/proto/ProductItem.pb.h"
#include "support/VXSectionGrid.h"
#include "support/VXSupportServices.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class VXImageView;

// The "CompatibleDevice" tab of the support centre: the maker's products by category from the
// product-catalogue service, each category under its name, each product a picture with its name.
//
// At creation the view shows the last good catalogue from the user defaults (the Base64 text of
// the reply message exactly as the service sent it, under kCacheKey), then sends its one request
// ("activity.kestrovaHomepage" in the user's language; no retry, no refresh). A reply that decodes
// with error code 0 replaces the catalogue and the cache; anything else is logged and leaves the
// catalogue (or, without one, the empty-state block) as it was, and never touches the cache.
// Base64 is decoded strictly: text with anything but the Base64 alphabet is refused.
//
// Every change of the categories, of the empty-state block and of the grid is queued on the main
// queue in the order it arises, so the cache applied at creation is always in place before a later
// failure checks the empty state again.
//
// Category and product names are shown as plain text; pictures load only from http and https
// addresses (others keep the placeholder).
//
// Threads: main thread only.
class VXProductView : public QWidget, public VXSectionGridDataSource {
    Q_OBJECT
public:
    static inline constexpr char kCacheKey[] = "com.vocta.product-item.homepage.response.base64";
    static constexpr int kHeaderTitleLeft = 22;
    static constexpr int kEmptyImageWidth = 220;
    static constexpr int kEmptyImageHeight = 180;
    static constexpr int kEmptySpacing = 12;

    explicit VXProductView(VXSupportServices services, QWidget* parent = nullptr);

    void setup();
    void loadCachedProductItems();
    void requestProductItems();
    // The reply of the catalogue call: checks the envelope and hands its "data" on.
    void handleResponseObject(const VXResponseObject& reply);
    // Decodes `base64` (nullopt: the value was not text), caches it when asked and shows the
    // catalogue; false, with a log line, when it does not decode to a good reply.
    bool updateWithBase64Data(const std::optional<QString>& base64, bool cacheOnSuccess);
    // Queued on the main queue: shows the empty-state block when there is no category.
    void updateEmptyState();

    // Whether the catalogue request is still on its way (its outcome not yet handled).
    bool isRequestPending() const { return requestPending_; }
    // Null until a good reply was applied.
    const std::optional<std::vector<KESTROVA::KestrovaCategoryProductList>>& categories() const { return categories_; }
    VXSectionGrid* collectionView() const { return collectionView_; }
    QWidget* emptyStateView() const { return emptyStateView_; }
    QLabel* emptyTitleLabel() const { return emptyTitle_; }
    QLabel* emptyDetailLabel() const { return emptyDetail_; }

    // Data source of the grid.
    int numberOfSections() const override;
    int numberOfItemsInSection(int section) const override;
    void configureItem(QWidget* item, int section, int index) override;
    void configureHeader(QWidget* header, int section) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    VXSupportServices services_;
    std::optional<std::vector<KESTROVA::KestrovaCategoryProductList>> categories_;
    VXSectionGrid* collectionView_ = nullptr;
    QWidget* emptyStateView_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyDetail_ = nullptr;
    bool requestPending_ = false;
};
