// The product catalogue against the loopback catalogue service: the cache in the user defaults,
// replies the service gets wrong, pictures from a real server, and reused cells and headers.
#include "SupportFixture.h"
#include "support/LogOfRun.h"

#include "cloud/image/ImageDiskCache.h"
#include "cloud/image/ImageLoader.h"
#include "cloud/proto/ProductItem.pb.h"
#include "platform/core/DispatchQueue.h"
#include "support/StderrCapture.h"
#include "support/VXDeviceSuitItem.h"
#include "support/VXDisplayItemView.h"
#include "support/VXProductView.h"
#include "support/VXSectionGrid.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

using supporttest::SupportFixture;
using testsupport::TestHttpServer;

// An empty imageURL stands for a product without a picture.
struct Product {
    const char* name;
    QString imageURL;
};
// The names are borrowed pointers, so the strings behind them have to live until replyMessage()
// has run.
struct Category {
    const char* name;
    std::vector<Product> products;
};

// Builds the serialized message that travels as Base64 in the "data" field of a reply. Its error
// code is separate from the one in the JSON around it: a reply can say 0 outside and 7 inside, as
// the "inner error code" case does.
QByteArray replyMessage(const std::vector<Category>& categories, int errorCode = 0, const char* errorMsg = "")
{
    KESTROVA::KestrovaHomePageResp response;
    response.set_error_code(errorCode);
    response.set_error_msg(errorMsg);
    for (const Category& category : categories) {
        KESTROVA::KestrovaCategoryProductList* list = response.add_list();
        list->set_name(category.name);
        for (const Product& product : category.products) {
            KESTROVA::KestrovaProductItem* item = list->add_list();
            item->set_name(product.name);
            item->set_image_url(product.imageURL.toStdString());
        }
    }
    std::string bytes;
    response.SerializeToString(&bytes);
    return QByteArray::fromStdString(bytes);
}

// The HTTP status is 200 whatever the object says, so a refusal made with this has to be
// recognised from the body.
TestHttpServer::Response jsonReply(const QJsonObject& object)
{
    return TestHttpServer::Response::with(200, QJsonDocument(object).toJson(QJsonDocument::Compact),
                                          "application/json");
}

// Only the JSON around the data is sure to be good. The text is passed on as it is and may hold a
// message that carries an error of its own.
TestHttpServer::Response goodReply(const QString& base64)
{
    return jsonReply({{QStringLiteral("error_code"), 0},
                      {QStringLiteral("error_msg"), QString()},
                      {QStringLiteral("data"), base64}});
}

// Builds views against the loopback service or a closed address, and reads back what they show and
// what they cached. The helpers that return a settled view have waited for its request, so a test
// can check the result at once.
class CatalogueView : public SupportFixture {
protected:
    // The fixed size is what the geometry checks rely on: the centre of the empty state is
    // expected near (569, 330), and seven cells have to fit in one row.
    std::unique_ptr<VXProductView> makeView(const VXSupportServices& with)
    {
        auto view = std::make_unique<VXProductView>(with);
        view->resize(1138, 660);
        view->show();
        return view;
    }
    // Waits until the view's one request has been answered and what it queued on the main queue
    // has run.
    static void settle(VXProductView& view)
    {
        // The end of the request is not enough, since the reply may have queued work on the main
        // queue. The marker goes in behind that work, so once it has run, the work has run too.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !view.isRequestPending(); }));
        bool drained = false;
        platform::DispatchQueue::main().async([&drained] { drained = true; });
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return drained; }));
    }
    // A view whose one request has been answered and applied.
    std::unique_ptr<VXProductView> loadedView(const VXSupportServices& with)
    {
        auto view = makeView(with);
        settle(*view);
        return view;
    }
    // Has an address, but one where the request fails. That differs from an empty address, which
    // means that no catalogue is configured.
    std::unique_ptr<VXProductView> offlineView()
    {
        VXSupportServices offline = services();
        offline.settings.catalogueTestDomain = closedDomain();
        auto view = makeView(offline);
        settle(*view);
        return view;
    }
    // Null when nothing is stored, which the tests use to check that a failed start wrote no
    // cache.
    static QString cache()
    {
        return platform::UserDefaults::standard().stringForKey(QLatin1String(VXProductView::kCacheKey));
    }
    static void setCache(const QString& base64)
    {
        platform::UserDefaults::standard().setValue(QLatin1String(VXProductView::kCacheKey), base64);
    }
    // The cast is unchecked and relies on the grid holding nothing but VXDeviceSuitItem cells.
    static QStringList shownNames(VXProductView& view)
    {
        QStringList names;
        for (QWidget* item : view.collectionView()->visibleItems()) {
            names.append(static_cast<VXDeviceSuitItem*>(item)->titleL()->stringValue());
        }
        return names;
    }
    // A header that does not hold exactly one title yields a text such as "<2 titles>". A title
    // left behind by an earlier category then fails the comparison and shows the count, instead of
    // being passed over.
    static QStringList shownHeaders(VXProductView& view)
    {
        QStringList titles;
        for (QWidget* header : view.collectionView()->visibleHeaders()) {
            const auto titlesInside = header->findChildren<VXDisplayItemView*>();
            titles.append(titlesInside.size() == 1 ? titlesInside.front()->title()
                                                   : QStringLiteral("<%1 titles>").arg(titlesInside.size()));
        }
        return titles;
    }
    // Equal cache keys mean the same shared image data, so this asks whether the cell holds the
    // placeholder itself, not a picture that happens to look like it.
    static bool showsPlaceholder(VXDeviceSuitItem* cell)
    {
        return cell->imgV()->image().cacheKey() == VXDeviceSuitItem::placeholderImage().cacheKey();
    }
};

TEST_F(CatalogueView, FirstStartWithoutNetworkShowsTheEmptyStateAndLogsTheFailedRequestOnly)
{
    // Set up before the view exists, so that messages from its construction are captured too.
    testsupport::StderrCapture errors;
    auto view = offlineView();
    EXPECT_FALSE(view->emptyStateView()->isHidden());
    EXPECT_FALSE(view->categories().has_value());
    EXPECT_EQ(view->emptyTitleLabel()->text(), "No product information yet");
    EXPECT_EQ(view->emptyDetailLabel()->text(), "Connect to the internet to see the products that work with Kestrova.");
    const QRect block = view->emptyStateView()->geometry();
    // One pixel of tolerance, since a block of even width or height has no middle pixel.
    EXPECT_NEAR(block.center().x(), 1138 / 2, 1);
    EXPECT_NEAR(block.center().y(), 660 / 2, 1);
    const QString log = QString::fromStdString(errors.text());
    // No cache yet is the first start, not a fault: only the request that failed is an error.
    EXPECT_EQ(log.count(QStringLiteral("ProductItem decode failed")), 0) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("ProductItem request failed")), 1) << log.toStdString();
    // Together with the two counts above, this rules out any further message that names
    // ProductItem.
    EXPECT_EQ(log.count(QStringLiteral("ProductItem")), 1);
    EXPECT_TRUE(cache().isNull());
    widgettest::saveScreenshot(view->grab().toImage(), "support_catalogue_empty");
}

TEST_F(CatalogueView, WithoutACatalogueServiceTheEmptyStateSaysItIsNotAvailableHere)
{
    VXSupportServices unconfigured = services();
    // Only the copy is changed. The loopback service keeps running, so the last check can show
    // that nothing was sent to it.
    unconfigured.settings.catalogueTestDomain.clear();
    testsupport::LogOfRun log;
    testsupport::StderrCapture errors;
    auto view = makeView(unconfigured);
    settle(*view);
    EXPECT_FALSE(view->emptyStateView()->isHidden());
    EXPECT_EQ(view->emptyDetailLabel()->text(), "This service is not set up on this computer.");
    // Logged once, as information: an installation without the catalogue is not a fault.
    EXPECT_EQ(log.messagesAt("ERROR"), QStringList());
    EXPECT_EQ(log.messagesAt("WARN"), QStringList());
    EXPECT_EQ(log.levelsOf(QStringLiteral("the catalogue service is not configured")), QStringList{"INFO"});
    const std::string echo = errors.text();
    // The information line has to reach standard error as well as the log, together with its level
    // and source file.
    EXPECT_NE(echo.find("[INFO]  VXProductItemService.cpp"), std::string::npos) << echo;
    EXPECT_TRUE(catalogue.calls().empty());
}

TEST_F(CatalogueView, AGoodReplyIsCachedAsSentAndShownOnTheNextStartWithoutNetwork)
{
    auto view = loadedView(services());
    // Stops here on a wrong count, because the next lines read the first call.
    ASSERT_EQ(catalogue.calls().size(), 1u);
    EXPECT_EQ(catalogue.calls()[0].method, "activity.kestrovaHomepage");
    EXPECT_EQ(catalogue.calls()[0].lang, "en_US") << "the system's language, English here";
    ASSERT_TRUE(view->categories().has_value());
    EXPECT_TRUE(view->emptyStateView()->isHidden());
    EXPECT_EQ(shownHeaders(*view), QStringList{"Webcams en_US"});
    EXPECT_EQ(shownNames(*view), (QStringList{"W1", "W2"}));
    // The cache has to equal the Base64 of the bytes the service sent, not a message that was
    // decoded and written again.
    EXPECT_EQ(cache(), QString::fromLatin1(testsupport::LoopbackCatalogueService::homePageFor("en_US").toBase64()));

    // Next start, no network: the same catalogue as soon as the main queue turns, before the
    // request has failed.
    view.reset();
    VXSupportServices offline = services();
    offline.settings.catalogueTestDomain = closedDomain();
    VXProductView next(offline);
    next.resize(1138, 660);
    next.show();
    // Runs what is already pending and does not use settle(), which would wait for the request to
    // end and could no longer show that the cache was displayed before that.
    testsupport::processPendingEvents();
    ASSERT_TRUE(next.categories().has_value());
    EXPECT_EQ(shownNames(next), (QStringList{"W1", "W2"}));
    settle(next);
    EXPECT_TRUE(next.emptyStateView()->isHidden()) << "the failed request leaves the cached catalogue";
    EXPECT_EQ(shownNames(next), (QStringList{"W1", "W2"}));
}

TEST_F(CatalogueView, BadRepliesKeepTheCatalogueAndTheCache)
{
    // C1 occurs in none of the bad replies below, so a view that shows it must have taken it from
    // the cache.
    const QString good = QString::fromLatin1(replyMessage({{"Cached", {{"C1", {}}}}}).toBase64());
    // The logged text is looked for anywhere in the captured output, so an entry may give just the
    // start of a message.
    struct Case {
        const char* name;
        TestHttpServer::Response response;
        const char* logged;
    };
    // The cases follow a reply from the outside in: the outer error code, the JSON, the data
    // field, the Base64, the message and its inner code, with a plain HTTP error last. For
    // "<html>busy</html>" the expected line counts 17 bytes but lists the first 16, so the closing
    // bracket is not among them. The Base64 case with a space is otherwise the good catalogue, so
    // a decoder that skips spaces would accept it and fail the test.
    const Case cases[] = {
        {"error code", jsonReply({{"error_code", 5}, {"error_msg", "maintenance"}}),
         "ProductItem request failed: maintenance"},
        {"error code as text", jsonReply({{"error_code", "5"}, {"error_msg", "as text"}}),
         "ProductItem request failed: as text"},
        // Refusals whose code a plain conversion would read as 0, or not at all.
        {"fractional error code", jsonReply({{"error_code", 0.5}, {"error_msg", "half"}}),
         "ProductItem request failed: half"},
        {"error code beyond 64 bits", jsonReply({{"error_code", 1e300}, {"error_msg", "huge"}}),
         "ProductItem request failed: huge"},
        {"error code text that is no number", jsonReply({{"error_code", "0.5"}, {"error_msg", "odd"}}),
         "ProductItem request failed: odd"},
        // A body that is not understood is told by its length and first bytes, never written out.
        {"not JSON", TestHttpServer::Response::with(200, "<html>busy</html>", "text/html"),
         "ProductItem response is not JSON: 17 bytes: 3c 68 74 6d 6c 3e 62 75 73 79 3c 2f 68 74 6d 6c"},
        {"a JSON array", TestHttpServer::Response::with(200, "[1]", "application/json"),
         "ProductItem response is not JSON"},
        {"data missing", jsonReply({{"error_code", 0}}), "ProductItem decode failed"},
        {"data not text", jsonReply({{"error_code", 0}, {"data", 12}}), "ProductItem decode failed"},
        {"data not Base64", jsonReply({{"error_code", 0}, {"data", "**not base64**"}}), "ProductItem decode failed"},
        {"Base64 with spaces", jsonReply({{"error_code", 0}, {"data", good.left(4) + " " + good.mid(4)}}),
         "ProductItem decode failed"},
        {"data not a message", jsonReply({{"error_code", 0}, {"data", "/////w=="}}), "ProductItem decode failed"},
        {"inner error code", goodReply(QString::fromLatin1(replyMessage({{"X", {}}}, 7, "inner").toBase64())),
         "ProductItem decode failed: inner"},
        {"HTTP error", TestHttpServer::Response::with(503, "{}", "application/json"), "ProductItem request failed"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Replaces the reply of the case before, and serves both views of this one.
        catalogue.server().route("POST", QStringLiteral("/api/v1"), entry.response);

        // Without a cache: the empty state, and still no cache.
        platform::UserDefaults::standard().remove(QLatin1String(VXProductView::kCacheKey));
        {
            // The inner block ends the first view and the capture before the cache is filled, so
            // the two halves of a case do not mix.
            testsupport::StderrCapture errors;
            auto view = loadedView(services());
            EXPECT_FALSE(view->emptyStateView()->isHidden());
            EXPECT_TRUE(cache().isNull());
            EXPECT_TRUE(QString::fromStdString(errors.text()).contains(QLatin1String(entry.logged))) << errors.text();
        }
        // With one: the cached catalogue stays, and so does the cache.
        setCache(good);
        // The view shows the cached catalogue and also gets the bad reply, so the checks below
        // cover what is left after the failure.
        auto view = loadedView(services());
        EXPECT_TRUE(view->emptyStateView()->isHidden());
        EXPECT_EQ(shownNames(*view), QStringList{"C1"});
        EXPECT_EQ(cache(), good);
    }
}

TEST_F(CatalogueView, AGoodReplyWithoutCategoriesHidesTheEmptyState)
{
    const QString empty = QString::fromLatin1(replyMessage({}).toBase64());
    catalogue.server().route("POST", QStringLiteral("/api/v1"), goodReply(empty));
    auto view = loadedView(services());
    // A catalogue without categories is still a catalogue. The value is present but empty, unlike
    // after a failed first start, where there is no value and the empty state shows.
    ASSERT_TRUE(view->categories().has_value());
    EXPECT_TRUE(view->categories()->empty());
    EXPECT_TRUE(view->emptyStateView()->isHidden());
    EXPECT_TRUE(view->collectionView()->visibleItems().empty());
    EXPECT_EQ(cache(), empty);
}

TEST_F(CatalogueView, PicturesLoadOnlyFromWorkingHttpAddresses)
{
    pictures.route("GET", QStringLiteral("/red.png"),
                   TestHttpServer::Response::with(200, supporttest::png(Qt::red), "image/png"));
    pictures.route("GET", QStringLiteral("/text.png"),
                   TestHttpServer::Response::with(200, "not a picture", "image/png"));
    // Of the seven cameras, the first three have addresses that can be requested, and just the
    // first of those yields a picture. The other four have an empty, malformed, ftp or file
    // address. The two speakerphones have no address and fill a second section, so nine cells are
    // expected.
    const std::vector<Category> categories = {
        {"Cameras",
         {{"Working", pictureUrl("/red.png")},
          {"Missing", pictureUrl("/missing.png")},
          {"Not a picture", pictureUrl("/text.png")},
          {"Empty", QString()},
          {"Invalid", QStringLiteral("http://exa mple/%%")},
          {"Not http", QStringLiteral("ftp://127.0.0.1:%1/red.png").arg(pictures.port())},
          {"File", QStringLiteral("file:///etc/hostname")}}},
        {"Speakerphones", {{"Q10", {}}, {"Q14", {}}}}};
    catalogue.server().route("POST", QStringLiteral("/api/v1"),
                             goodReply(QString::fromLatin1(replyMessage(categories).toBase64())));
    auto view = loadedView(services());
    const auto cells = view->collectionView()->visibleItems();
    ASSERT_EQ(cells.size(), 9u);
    // Without this wait, the placeholder checks below could pass merely because the pictures had
    // not arrived yet.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return std::none_of(cells.begin(), cells.end(),
                            [](QWidget* cell) { return static_cast<VXDeviceSuitItem*>(cell)->isLoadingImage(); });
    }));
    auto* working = static_cast<VXDeviceSuitItem*>(cells[0]);
    EXPECT_FALSE(showsPlaceholder(working));
    // Finding the colour the server sent shows that the cell holds the downloaded picture, not
    // just something other than the placeholder.
    EXPECT_EQ(working->imgV()->image().toImage().pixelColor(10, 10), QColor(Qt::red));
    for (std::size_t index = 1; index < cells.size(); ++index) {
        auto* cell = static_cast<VXDeviceSuitItem*>(cells[index]);
        EXPECT_TRUE(showsPlaceholder(cell)) << cell->device().toStdString();
    }
    // The three are red.png, missing.png and text.png. The last two count as well: they were
    // requested and failed afterwards.
    EXPECT_EQ(pictures.requests().size(), 3u) << "no request for the unusable addresses";

    // Cells: 112 × 96 with the picture on top and the name below, rows of cells across the width.
    const VXSectionGrid* grid = view->collectionView();
    // The header takes the first 56 pixels, so the first cell starts at y 56.
    EXPECT_EQ(grid->frameForHeader(0), QRect(0, 0, grid->widget()->width(), 56));
    EXPECT_LE(grid->widget()->width(), grid->viewport()->width());
    EXPECT_EQ(grid->frameForItem({0, 0}), QRect(0, 56, 112, 96));
    const QRect second = grid->frameForItem({0, 1});
    EXPECT_GE(second.x() - 112, 8) << "at least the minimum spacing";
    // The picture is 72 wide and centred in the 112 of the cell: (112 - 72) / 2 = 20. It is 50
    // high, so the name starts at y 50.
    EXPECT_EQ(working->imgV()->geometry(), QRect(20, 0, 72, 50));
    EXPECT_EQ(working->titleL()->geometry().topLeft(), QPoint(0, 50));
    EXPECT_EQ(working->titleL()->width(), 112);
    const QRect header = view->collectionView()->headerAt(0)->findChildren<VXDisplayItemView*>().front()->geometry();
    EXPECT_EQ(header.x(), 22);
    // Half of the header's height of 56.
    EXPECT_NEAR(header.center().y(), 28, 1);
    EXPECT_EQ(shownHeaders(*view), (QStringList{"Cameras", "Speakerphones"}));
    // Seven cells with the minimum spacing need 7 * 112 + 6 * 8 = 832 pixels, which fits the
    // view's 1138. The second header therefore follows one header and one row, at y 152.
    EXPECT_EQ(grid->frameForHeader(1).y(), 56 + 96) << "seven cells fill one row";
    widgettest::saveScreenshot(view->grab().toImage(), "support_catalogue");
}

TEST_F(CatalogueView, NamesAreShownAsPlainText)
{
    // Names come from the service, and a QLabel left to detect the format itself would render
    // these tags as bold and italic text.
    catalogue.server().route(
        "POST", QStringLiteral("/api/v1"),
        goodReply(QString::fromLatin1(replyMessage({{"<b>Bold</b>", {{"<i>W1</i>", {}}}}}).toBase64())));
    auto view = loadedView(services());
    EXPECT_EQ(shownHeaders(*view), QStringList{"<b>Bold</b>"});
    EXPECT_EQ(view->collectionView()->headerAt(0)->findChildren<VXDisplayItemView*>().front()->label()->textFormat(),
              Qt::PlainText);
    EXPECT_EQ(shownNames(*view), QStringList{"<i>W1</i>"});
}

TEST_F(CatalogueView, AReusedCellNeverShowsTheFormerPicture)
{
    TestHttpServer::Response slow = TestHttpServer::Response::with(200, supporttest::png(Qt::blue), "image/png");
    // Leaves enough time to reuse the cell while its picture is still on the way.
    slow.delayMs = 300;
    pictures.route("GET", QStringLiteral("/slow.png"), slow);
    pictures.route("GET", QStringLiteral("/red.png"),
                   TestHttpServer::Response::with(200, supporttest::png(Qt::red), "image/png"));
    // The category and product names stay the same and only the picture address changes, so a
    // difference in the cell can come from nothing but the picture.
    auto catalogueWith = [](const QString& first) {
        return QString::fromLatin1(replyMessage({{"Cameras", {{"First", first}}}}).toBase64());
    };
    catalogue.server().route("POST", QStringLiteral("/api/v1"), goodReply(catalogueWith(pictureUrl("/red.png"))));
    auto view = loadedView(services());
    auto* cell = static_cast<VXDeviceSuitItem*>(view->collectionView()->itemAt({0, 0}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !cell->isLoadingImage(); }));
    EXPECT_FALSE(showsPlaceholder(cell));

    // The catalogue changes: the same cell now shows a product without a picture.
    ASSERT_TRUE(view->updateWithBase64Data(catalogueWith(QString()), false));
    testsupport::processPendingEvents();
    EXPECT_EQ(view->collectionView()->itemAt({0, 0}), cell) << "the cell was reused";
    EXPECT_TRUE(showsPlaceholder(cell));

    // A slow picture still on its way when the cell is reused again never lands in it.
    ASSERT_TRUE(view->updateWithBase64Data(catalogueWith(pictureUrl("/slow.png")), false));
    testsupport::processPendingEvents();
    // Makes sure the load has really begun. Otherwise the next update would have nothing to drop
    // and the test would prove nothing.
    EXPECT_TRUE(cell->isLoadingImage());
    ASSERT_TRUE(view->updateWithBase64Data(catalogueWith(QString()), false));
    testsupport::processPendingEvents();
    EXPECT_FALSE(cell->isLoadingImage());
    const QString slowFile = ImageDiskCache::sharedCache().cachePathForURLString(pictureUrl("/slow.png"));
    // The file in the disk cache shows that the slow picture did arrive, and the wait after it
    // lets the loader finish. Only then does the placeholder check mean that a late picture was
    // kept out of the cell.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QFile::exists(slowFile); }));
    ASSERT_TRUE(testsupport::processEventsUntil([] { return ImageLoader::shared().loadsInFlight() == 0; }));
    EXPECT_TRUE(showsPlaceholder(cell));
    EXPECT_EQ(cell->device(), "First");
}

TEST_F(CatalogueView, ReusedHeadersShowOnlyTheirOwnCategory)
{
    std::vector<Category> categories;
    // Owns the texts that the categories point to. The list is filled completely before the first
    // c_str() is taken, because a later push_back could move the strings and leave those pointers
    // dangling.
    std::vector<std::string> names;
    for (int section = 0; section < 12; ++section) {
        names.push_back("Category " + std::to_string(section));
    }
    for (const std::string& name : names) {
        categories.push_back({name.c_str(), std::vector<Product>(12, Product{"Cell", {}})});
    }
    catalogue.server().route("POST", QStringLiteral("/api/v1"),
                             goodReply(QString::fromLatin1(replyMessage(categories).toBase64())));
    auto view = loadedView(services());
    VXSectionGrid* grid = view->collectionView();
    // With more than three viewports of content, most sections start out of sight and scrolling
    // has to bring in new headers and cells.
    ASSERT_GT(grid->contentHeight(), 3 * grid->viewport()->height());
    // headerAt() gives null for a section that has no header view at the moment, and such sections
    // are skipped. A header that exists must hold one title, its own, with none left from the
    // section it served before.
    auto expectOwnTitles = [&] {
        for (int section = 0; section < 12; ++section) {
            if (QWidget* header = grid->headerAt(section)) {
                const auto titles = header->findChildren<VXDisplayItemView*>();
                ASSERT_EQ(titles.size(), 1) << section;
                EXPECT_EQ(titles.front()->title().toStdString(), names[section]);
            }
        }
    };
    expectOwnTitles();
    // Goes down and then back up, so that headers are reused both for later and for earlier
    // sections. The titles are checked after every step, not just at the ends.
    for (int y = 0; y <= grid->contentHeight(); y += 250) {
        grid->scrollToContentY(y);
        expectOwnTitles();
    }
    for (int y = grid->contentHeight(); y >= 0; y -= 250) {
        grid->scrollToContentY(y);
        expectOwnTitles();
    }
    // There are 12 sections and 12 * 12 = 144 products. After a pass over the whole content,
    // smaller counts mean that views were reused rather than made anew for each one.
    EXPECT_LT(grid->headerViewCount(), 12) << "headers came back for other sections";
    EXPECT_LT(grid->itemViewCount(), 12 * 12) << "cells came back for other products";
}

} // namespace
