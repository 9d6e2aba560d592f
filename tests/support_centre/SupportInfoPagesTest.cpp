/*
 * Checks the support pages that mostly show text and links: manuals, common questions, contact
 * details and the help window's versions of the last two. Each test derives its settings from
 * services() or withSettings(), builds the view from them, and then compares geometry, texts or
 * painted pixels. Clicks end in a replaced UrlOpener handler that records addresses in `opened`,
 * so no browser starts and the list shows what was asked for and in which order. A second loopback
 * server, `web`, plays the host of the links document that the manuals view requests when it is
 * created.
 */
#include "SupportFixture.h"

#include "platform/browser/UrlOpener.h"
#include "shell/help/VXHelpController.h"
#include "shell/help/VXHelpServices.h"
#include "shell/help/VXHelpTab.h"
#include "support/StderrCapture.h"
#include "support/VXContactController.h"
#include "support/VXMirraContactUsView.h"
#include "support/VXMirraUsingDescibeView.h"
#include "support/VXNormalQuestionView.h"
#include "support/VXProblemController.h"
#include "support/VXSupportViewController.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"

#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace {

using supporttest::SupportFixture;
using testsupport::TestHttpServer;

const QString kWebSite = QStringLiteral("https://www.example");

class SupportInfoPages : public SupportFixture {
protected:
    SupportInfoPages()
    {
        // The handler captures this fixture and outlives any single view, so the destructor has to
        // remove it before `opened` is gone. Returning true reports the address as opened.
        platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
        EXPECT_TRUE(web.start());
    }
    ~SupportInfoPages() override { platform::UrlOpener::setHandlerForTesting({}); }

    VXSupportServices withSettings() const
    {
        // Starts from the bare services and fills in the contact and link settings, so a test can
        // compare a configured installation with services() alone. The telephone text has several
        // lines and a blank one on purpose: the contact row must show it unchanged.
        VXSupportServices with = services();
        with.settings.webSite = kWebSite;
        // The view appends its document path directly to this base, so the closing slash is needed
        // to arrive at /Kestrova/external.json.
        with.settings.linksTestBase = web.baseUrl() + QStringLiteral("/");
        with.settings.telephone = QStringLiteral("US: +1 555 0100\nMon-Fri 9:00-17:00\n\nEU: +49 30 0000");
        with.settings.supportEmail = QStringLiteral("support@example.com");
        with.settings.salesEmail = QStringLiteral("sales@example.com");
        with.settings.helpSupportEmail = QStringLiteral("help@example.com");
        return with;
    }
    // A manuals view whose one request has been answered.
    std::unique_ptr<VXMirraUsingDescibeView> manualsView(const VXSupportServices& with)
    {
        auto view = std::make_unique<VXMirraUsingDescibeView>(with);
        view->resize(1138, 660);
        view->show();
        // Waits for the end of the request, whether it succeeded or failed. Clicking earlier would
        // test the tiles before the document had its say.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !view->isRequestPending(); }));
        return view;
    }
    QStringList clickEveryTile(VXMirraUsingDescibeView& view)
    {
        // Emptied first, so the returned list holds just these clicks, in tag order. A tile that
        // opened nothing would make the list shorter and shift the later entries.
        opened.clear();
        for (int tag = 0; tag < 4; ++tag) {
            QTest::mouseClick(view.tile(tag), Qt::LeftButton);
        }
        return opened;
    }
    static QStringList builtInPages()
    {
        // The order is the tag order of the tiles and has to stay so, because the lists are
        // compared entry by entry: index 1 is the webcam page, the one replaced in the webcam-only
        // case.
        return {kWebSite + QStringLiteral("/pages/speakerphone-downloads"),
                kWebSite + QStringLiteral("/pages/webcam-downloads"),
                kWebSite + QStringLiteral("/pages/headset-download"),
                kWebSite + QStringLiteral("/pages/accessories-download")};
    }

    TestHttpServer web;
    QStringList opened;
};

TEST_F(SupportInfoPages, TilesOpenTheDocumentsWebPagesElseTheirBuiltInOnes)
{
    const QString linksPath = QStringLiteral("/Kestrova/external.json");
    auto json = [](const QByteArray& text) { return TestHttpServer::Response::with(200, text, "application/json"); };
    // Starts as the full built-in list and changes one entry, which shows that the choice is made
    // tile by tile: naming one class must leave the other three on their built-in pages.
    QStringList onlyWebcam = builtInPages();
    onlyWebcam[1] = QStringLiteral("https://cams.example/manuals");
    QStringList all = {QStringLiteral("https://a.example/s"), QStringLiteral("http://b.example/w"),
                       QStringLiteral("https://c.example/h"), QStringLiteral("https://d.example/x")};
    struct Case {
        const char* name;
        std::optional<TestHttpServer::Response> reply; // nullopt: no route, 404
        QStringList expected;
    };
    // The cases run from no document to a complete one and then to unusable ones. An unknown class
    // such as "mouse" is ignored. In the case of addresses that are not web pages, each entry
    // fails in its own way: a file scheme, a script scheme, an https address with an empty host,
    // and a number instead of a string.
    const Case cases[] = {
        {"no document", std::nullopt, builtInPages()},
        {"not JSON", json("<html>moved</html>"), builtInPages()},
        {"a JSON array", json("[1, 2]"), builtInPages()},
        {"no productInfo", json(R"json({"other": {"webcam": "https://x.example"}})json"), builtInPages()},
        {"only webcam named", json(R"json({"productInfo": {"webcam": "https://cams.example/manuals"}})json"),
         onlyWebcam},
        {"every class named",
         json(R"json({"productInfo": {"speakerphone": "https://a.example/s", "webcam": "http://b.example/w",
                  "headset": "https://c.example/h", "accessories": "https://d.example/x", "mouse": "https://m"}})json"),
         all},
        {"addresses that are not web pages",
         json(R"json({"productInfo": {"speakerphone": "file:///etc/passwd", "webcam": "javascript:alert(1)",
                  "headset": "https:///no-host", "accessories": 42}})json"),
         builtInPages()},
        {"a dropped reply",
         [] {
             // The body is a valid document that names a webcam page, so the built-in result can
             // come only from the dropped connection and not from the content.
             TestHttpServer::Response dropped = TestHttpServer::Response::with(
                 200, R"json({"productInfo": {"webcam": "https://cams.example/manuals"}})json", "application/json");
             dropped.dropConnection = true;
             return dropped;
         }(),
         builtInPages()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both the routes and the request log are cleared, because the server is shared by all
        // cases: an old route would answer the "no document" case, and old requests would spoil
        // the count of one.
        web.clearRoutes();
        web.clearRequests();
        if (test.reply) {
            web.route("GET", linksPath, *test.reply);
        }
        // A new view for each case, since the request belongs to the view's creation.
        auto view = manualsView(withSettings());
        EXPECT_EQ(web.requestCount(linksPath), 1) << "one request per view, from the test server in test mode";
        EXPECT_EQ(clickEveryTile(*view), test.expected);
    }
}

TEST_F(SupportInfoPages, WithoutTheWebSiteNoControlIsOfferedThatWouldOpenNothing)
{
    const VXSupportServices bare = services(); // a fresh installation: no web site, no links document
    VXNormalQuestionView questions(bare.settings);
    EXPECT_TRUE(questions.linkButton()->isHidden());
    VXContactController contact(bare.settings);
    EXPECT_TRUE(contact.websiteButton()->isHidden());
    // Capturing begins before the view exists, so that a message logged while it is constructed is
    // caught too.
    testsupport::StderrCapture log;
    auto manuals = std::make_unique<VXMirraUsingDescibeView>(bare);
    manuals->resize(1138, 660);
    manuals->show();
    testsupport::processPendingEvents();
    // The log says what the tiles do: nothing opens.
    EXPECT_TRUE(QString::fromStdString(log.text()).contains("the manual tiles have no page to open")) << log.text();
    EXPECT_FALSE(QString::fromStdString(log.text()).contains("open their built-in pages")) << log.text();
    // Tile geometry is used below as pixel positions in this image, which works while one widget
    // unit is one image pixel.
    const QImage bareLook = manuals->grab().toImage();
    widgettest::saveScreenshot(bareLook, QStringLiteral("support-manuals-not-configured"));
    const QString reason = QStringLiteral("Manual pages are not available in this installation.");
    for (int tag = 0; tag < 4; ++tag) {
        VXButton* tile = manuals->tile(tag);
        EXPECT_FALSE(tile->isEnabled()) << tag;
        EXPECT_EQ(tile->toolTip(), reason) << tag;
        // Drawn faded: the ground behind shows through the tile's grey (#F3F3F3, as an enabled tile
        // draws it below).
        EXPECT_NE(bareLook.pixelColor(tile->geometry().topLeft() + QPoint(8, 8)), QColor(0xF3F3F3)) << tag;
    }
    // Stops the test here on null, because the lines after it dereference the notice.
    ASSERT_NE(manuals->notice(), nullptr);
    EXPECT_TRUE(manuals->notice()->isVisible());
    EXPECT_EQ(manuals->notice()->text(), reason);
    // The explanation sits below the row of tiles and does not cover them.
    EXPECT_GT(manuals->notice()->y(), manuals->tile(0)->geometry().bottom());
    // With the web site every one of them is there again.
    const VXSupportServices configured = withSettings();
    VXNormalQuestionView withSite(configured.settings);
    EXPECT_FALSE(withSite.linkButton()->isHidden());
    VXContactController contactWithSite(configured.settings);
    EXPECT_FALSE(contactWithSite.websiteButton()->isHidden());
    auto linked = manualsView(configured);
    const QImage linkedLook = linked->grab().toImage();
    for (int tag = 0; tag < 4; ++tag) {
        EXPECT_TRUE(linked->tile(tag)->isEnabled()) << tag;
        EXPECT_EQ(linked->tile(tag)->toolTip(), QString()) << tag;
        // The same spot as in the bare look, eight pixels in from the tile's corner. Here it must
        // be the exact grey, which gives the faded comparison above its meaning.
        EXPECT_EQ(linkedLook.pixelColor(linked->tile(tag)->geometry().topLeft() + QPoint(8, 8)), QColor(0xF3F3F3));
    }
    EXPECT_FALSE(linked->notice()->isVisible());
}

TEST_F(SupportInfoPages, TheEnvironmentSwitchPicksTheLinksDocument)
{
    VXSupportServices with = withSettings();
    // Nothing answers there: the production request goes nowhere outside this machine.
    const QString production = QStringLiteral("https://") + closedDomain() + QStringLiteral("/");
    with.settings.linksProductionBase = production;
    with.settings.linksProductionPath = QStringLiteral("support/links.json");
    struct Case {
        const char* name;
        bool test;
        QString productionBase;
        QString expected;
    };
    // The last two cases expect no address at all: a production base over plain http is refused,
    // and a missing base is not replaced by the test server's.
    const Case cases[] = {
        {"test servers", true, with.settings.linksProductionBase, web.baseUrl() + "/Kestrova/external.json"},
        {"production", false, production, production + "support/links.json"},
        {"production over plain HTTP", false, QStringLiteral("http://") + closedDomain() + "/", QString()},
        {"production not configured", false, QString(), QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Set before the view is constructed, because the address and the request are checked
        // right after construction. The fixture's constructor turns the value on again for the
        // next test.
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), test.test);
        VXSupportServices variant = with;
        variant.settings.linksProductionBase = test.productionBase;
        VXMirraUsingDescibeView view(variant);
        EXPECT_EQ(view.linksAddress(), test.expected);
        // No events are processed since the constructor, so a request that was started cannot have
        // finished yet. Pending therefore means started, and an empty address must start none.
        EXPECT_EQ(view.isRequestPending(), !test.expected.isEmpty());
    }
}

TEST_F(SupportInfoPages, TilesSitInARowAroundTheCentre)
{
    auto view = manualsView(withSettings());
    // At both widths the row fits at full size, so only its position moves: the middle is 569 at a
    // width of 1138 and 450 at 900, and each tile keeps its fixed offset from it. The tolerance of
    // 1 absorbs integer halving.
    for (int width : {1138, 900}) {
        view->resize(width, 660);
        for (int tag = 0; tag < 4; ++tag) {
            const QRect frame = view->tile(tag)->geometry();
            EXPECT_EQ(frame.size(), QSize(183, 183));
            EXPECT_NEAR(frame.center().x(), width / 2 + VXMirraUsingDescibeView::kTileCentreOffsets[tag], 1);
            EXPECT_NEAR(frame.center().y(), 330, 1);
            EXPECT_EQ(view->tile(tag)->normalTitle(), VXLocalized(VXMirraUsingDescibeView::tiles()[tag].titleKey));
        }
    }
    EXPECT_EQ(view->tile(0)->normalTitle(), VXLocalized("Microphone_Type"));
    EXPECT_EQ(view->tile(3)->normalTitle(), VXLocalized("Fittings_Type"));

    // Narrower than the row (the window at its smallest): the tiles come closer and get smaller in
    // the same proportions, the row whole and still centred.
    view->resize(705, 387);
    // Holds the first column to the right of the previous tile. The next tile may start there but
    // not before, which proves both the order and that no two overlap.
    int left = 0;
    for (int tag = 0; tag < 4; ++tag) {
        const QRect frame = view->tile(tag)->geometry();
        EXPECT_EQ(frame.width(), frame.height());
        EXPECT_LT(frame.width(), 183);
        EXPECT_EQ(frame.size(), view->tile(0)->size());
        EXPECT_GE(frame.x(), tag == 0 ? 16 : left) << "in order, apart";
        left = frame.right() + 1;
    }
    // Together with the lower bound of 16 on the first tile, this keeps the whole row between 16
    // and 689.
    EXPECT_LE(left, 705 - 16);
    // Compares the free space on the two sides. right() is the last column inside the tile, hence
    // the extra 1 when counting the columns beyond it.
    EXPECT_NEAR(view->tile(0)->x(), 705 - 1 - view->tile(3)->geometry().right(), 2) << "centred";
}

TEST_F(SupportInfoPages, TheProblemPageScrollsToItsLastAnswerInASmallWindow)
{
    VXProblemController page;
    page.resize(1138, 594);
    page.show();
    testsupport::processPendingEvents();
    // The page has no accessor for its scroll area, so it is looked up by type.
    auto* area = page.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->geometry(), page.rect());
    QLabel* last = page.answerLabels().back();
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the design size needs no scrolling";

    // Far below the design size in both directions: the answers wrap into more lines while less
    // height is left to show them.
    page.resize(600, 300);
    testsupport::processPendingEvents();
    EXPECT_EQ(area->geometry(), page.rect());
    // The sheet has to grow with the wrapped labels. If it kept its old height, the last answer
    // would be cut off and no scrolling could reach it.
    EXPECT_TRUE(area->widget()->rect().contains(last->geometry())) << "every pair lies on the sheet";
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    area->ensureWidgetVisible(last, 0, 0);
    testsupport::processPendingEvents();
    // Translates the label into viewport coordinates, which include the scroll offset.
    // Intersection is enough here, because a wrapped answer may be taller than the small viewport.
    const QRect shown = QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(area->viewport()->rect().intersects(shown)) << "the last answer can be scrolled to";
}

TEST_F(SupportInfoPages, AnswersWrapWithinTheViewAndPushLaterPairsDown)
{
    VXNormalQuestionView view(withSettings().settings);
    view.resize(1138, 660);
    view.show();
    // Walks down the four pairs and predicts each position from the real height of the one before.
    // With a question 20 high at y 24, its bottom() is 43 and the answer must start at 52; the
    // next question follows 24 below the answer's end. The width leaves 24 on each side, so 1138
    // gives 1090 and 420 gives 372.
    auto expectStacked = [&](int width) {
        int top = 24;
        for (int n = 0; n < 4; ++n) {
            QLabel* question = view.questionLabels()[n];
            QLabel* answer = view.answerLabels()[n];
            EXPECT_EQ(question->text(), VXLocalized(qPrintable(QStringLiteral("FAQs_Q%1").arg(n + 1))));
            // Plain text keeps Qt from guessing that a translated string is markup.
            EXPECT_EQ(question->textFormat(), Qt::PlainText);
            EXPECT_EQ(question->geometry(), QRect(24, top, width - 48, question->heightForWidth(width - 48)));
            EXPECT_EQ(answer->geometry().top(), question->geometry().bottom() + 1 + 8);
            EXPECT_EQ(answer->width(), width - 48);
            // An answer may be taller than its text needs but never shorter, or its last line
            // would be cut.
            EXPECT_GE(answer->height(), answer->heightForWidth(width - 48));
            top = answer->geometry().bottom() + 1 + 24;
        }
        // The top of the last question sums up the height of everything above it, so the two
        // widths can be compared by one number.
        return view.questionLabels()[3]->y();
    };
    const int wideTop = expectStacked(1138);
    view.resize(420, 660);
    const int narrowTop = expectStacked(420);
    EXPECT_GT(narrowTop, wideTop) << "narrower answers take more lines and push the last pair down";

    // Back to the wide size for the link button, which is placed from the bottom edge: its lower
    // edge lies at 630 of 660, however long the answers are.
    view.resize(1138, 660);
    const QRect link = view.linkButton()->geometry();
    EXPECT_EQ(link.bottom() + 1, 660 - 30);
    EXPECT_NEAR(link.center().x(), 1138 / 2, 1);
    QTest::mouseClick(view.linkButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{kWebSite + QStringLiteral("/pages/product-faq")});
}

TEST_F(SupportInfoPages, ContactValuesWithAWebAddressAreLinksToTheWebSite)
{
    struct Case {
        const char* value;
        bool link;
    };
    const Case cases[] = {
        {"https://www.example", true}, {"http://www.example", true},   {"see http://x.example", true},
        {"+1 555 0100", false},        {"support@example.com", false}, {"www.example", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(VXMirraContactUsView::isLink(QLatin1String(test.value)), test.link) << test.value;
    }

    // The web site as plain HTTP is a link too; a telephone text with an address opens the web site.
    VXSupportSettings settings = withSettings().settings;
    settings.webSite = QStringLiteral("http://www.example");
    settings.telephone = QStringLiteral("Call us or visit https://call.example");
    VXMirraContactUsView view(settings);
    view.resize(1138, 660);
    view.show();
    ASSERT_EQ(view.valueViews().size(), 3);
    // This row is a button only because its text holds an address. With an ordinary number the
    // same row is a label, as the next test expects.
    auto* phone = qobject_cast<VXButton*>(view.valueViews()[0]);
    auto* site = qobject_cast<VXButton*>(view.valueViews()[1]);
    auto* email = qobject_cast<QLabel*>(view.valueViews()[2]);
    ASSERT_TRUE(phone && site && email);
    EXPECT_EQ(site->normalTitle(), settings.webSite);
    QTest::mouseClick(site, Qt::LeftButton);
    QTest::mouseClick(phone, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{settings.webSite, settings.webSite}));
}

TEST_F(SupportInfoPages, ContactRowsStackUnderTheirTitles)
{
    VXMirraContactUsView view(withSettings().settings);
    view.resize(1138, 660);
    view.show();
    ASSERT_EQ(view.valueViews().size(), 3);
    auto* phone = qobject_cast<QLabel*>(view.valueViews()[0]);
    auto* site = qobject_cast<VXButton*>(view.valueViews()[1]);
    auto* email = qobject_cast<QLabel*>(view.valueViews()[2]);
    ASSERT_TRUE(phone && site && email);
    EXPECT_EQ(phone->text(), withSettings().settings.telephone);
    // One label carries both addresses with a blank line between them, each after its own
    // translated prefix.
    EXPECT_EQ(email->text(),
              VXLocalized("Support_") + " support@example.com\n\n" + VXLocalized("Sales_") + " sales@example.com");
    EXPECT_EQ(email->textFormat(), Qt::PlainText);
    // The top of the current row, carried down from row to row. A title at y 16 is 18 high, so its
    // value starts at 50; if that value is 20 high, the next row begins at 94. Titles and values
    // share the left edge at 49.
    int iconTop = 16;
    for (int row = 0; row < 3; ++row) {
        QLabel* title = view.titleLabels()[row];
        EXPECT_EQ(title->geometry(), QRect(24 + 18 + 7, iconTop, title->width(), 18)) << row;
        QWidget* value = view.valueViews()[row];
        EXPECT_EQ(value->pos(), QPoint(title->x(), title->geometry().bottom() + 1 + 16)) << row;
        iconTop = value->geometry().bottom() + 1 + 24;
    }
    EXPECT_EQ(view.titleLabels()[1]->text(), VXLocalized("OfficialWebsite"));
    // The telephone and e-mail texts react to no click.
    QTest::mouseClick(phone, Qt::LeftButton);
    QTest::mouseClick(email, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SupportInfoPages, ContactPagesShowOnlyWhatIsConfiguredAndSayWhenNothingIs)
{
    const QString notAvailable = QStringLiteral("Contact details are not available in this installation.");
    // The support tab and the help window are checked side by side because they read different
    // settings. The expected texts are literal English, so this test relies on the language being
    // English when it runs.
    struct Case {
        const char* name;
        std::function<void(VXSupportSettings&)> configure;
        QStringList titles;      // the support tab's rows
        QStringList values;      // their texts
        QString helpLabel;       // the help window's label, empty when hidden
        bool helpButton = false; // the help window's web-site button
    };
    // Each case sets at most one value. The telephone and the sales address leave the help window
    // with its notice, and the help address leaves the support tab with its own. With only the
    // sales address, the e-mail row must show no empty support line.
    const Case cases[] = {
        {"nothing", [](VXSupportSettings&) {}, {}, {}, notAvailable, false},
        {"a telephone",
         [](VXSupportSettings& s) { s.telephone = QStringLiteral("+1 555 0100"); },
         {"Telephone"},
         {"+1 555 0100"},
         notAvailable,
         false},
        {"the sales address",
         [](VXSupportSettings& s) { s.salesEmail = QStringLiteral("sales@example.com"); },
         {"E-mail"},
         {"Sales: sales@example.com"},
         notAvailable,
         false},
        {"the web site",
         [](VXSupportSettings& s) { s.webSite = kWebSite; },
         {"Official website"},
         {kWebSite},
         QString(),
         true},
        {"the help address",
         [](VXSupportSettings& s) { s.helpSupportEmail = QStringLiteral("help@example.com"); },
         {},
         {},
         QStringLiteral("Support e-mail: help@example.com"),
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Taken afresh for each case, so a value set by one does not reach the next.
        VXSupportSettings settings = services().settings;
        test.configure(settings);
        VXMirraContactUsView view(settings);
        view.resize(1138, 660);
        view.show();
        QStringList titles;
        QStringList values;
        for (int row = 0; row < view.valueViews().size(); ++row) {
            titles << view.titleLabels()[row]->text();
            QWidget* value = view.valueViews()[row];
            // A row's value is a button when it is a link and a label otherwise, so the text is
            // read through whichever cast succeeds.
            values << (qobject_cast<VXButton*>(value) ? qobject_cast<VXButton*>(value)->normalTitle()
                                                      : qobject_cast<QLabel*>(value)->text());
        }
        EXPECT_EQ(titles, test.titles);
        EXPECT_EQ(values, test.values);
        if (test.titles.isEmpty()) {
            ASSERT_NE(view.notice(), nullptr);
            EXPECT_EQ(view.notice()->text(), notAvailable);
            EXPECT_FALSE(view.notice()->isHidden());
            // The notice takes the place where the first row would begin.
            EXPECT_EQ(view.notice()->pos(), QPoint(24, 16));
        } else {
            // With at least one row there is no notice object at all, rather than a hidden one.
            EXPECT_EQ(view.notice(), nullptr);
        }

        VXContactController contact(settings);
        contact.resize(900, 600);
        contact.show();
        // The help window uses one label for both the address and the notice. It is hidden only
        // when the web-site button alone has something to offer.
        EXPECT_EQ(contact.emailLabel()->isHidden(), test.helpLabel.isEmpty());
        if (!test.helpLabel.isEmpty()) {
            EXPECT_EQ(contact.emailLabel()->text(), test.helpLabel);
        }
        EXPECT_EQ(!contact.websiteButton()->isHidden(), test.helpButton);
    }
}

// The help window's question and contact pages keep its dark style and paint it themselves (every
// pixel of it, the questions' scroll view too, so nothing shows through on a display without a
// compositor), and their texts read on it.
TEST_F(SupportInfoPages, TheHelpWindowShowsTheProblemAndContactPagesOnItsOwnGround)
{
    const VXSupportSettings settings = withSettings().settings;
    VXHelpServices helpServices;
    // The help window calls these factories to make its pages. The contact one holds its own copy
    // of the settings.
    helpServices.problemController = [] { return new VXProblemController; };
    helpServices.contactController = [settings] { return new VXContactController(settings); };
    VXHelpController help(helpServices);
    help.show();
    // Pages 1 and 3 of the stack are the ones made by the two factories; a failed cast would mean
    // that the tab order has changed.
    auto* problems = qobject_cast<VXProblemController*>(help.tabView()->widget(1));
    auto* contact = qobject_cast<VXContactController*>(help.tabView()->widget(3));
    ASSERT_TRUE(problems && contact);

    // The page is selected and events are run before grabbing, so the picture shows it laid out at
    // its final size.
    help.helpTabSelectedIndex(1);
    testsupport::processPendingEvents();
    const QColor ground = VXColor::colorWithHex(0x0B0B0B);
    const QImage problemImage = problems->grab().toImage();
    EXPECT_EQ(widgettest::pixelAt(problemImage, QPointF(5, 5)), ground);
    EXPECT_EQ(widgettest::pixelAt(problemImage, QPointF(problems->width() - 20, problems->height() - 20)), ground);
    // The page, the scroll area's viewport and the sheet inside it lie on top of each other, and
    // each must fill its own background. A gap in one could still look right in the grabbed pixels
    // above.
    for (QWidget* painted : {static_cast<QWidget*>(problems), problems->findChild<QScrollArea*>()->viewport(),
                             problems->findChild<QScrollArea*>()->widget()}) {
        EXPECT_TRUE(painted->autoFillBackground()) << "painted by the page itself";
        EXPECT_EQ(painted->palette().color(QPalette::Window), ground);
    }
    // The line on which a question is centred, not its top. A question 20 high around 80 spans 70
    // to 89, so its answer starts at 110; if that answer is 40 high, the next question is centred
    // on 230.
    int anchor = 80;
    for (int n = 0; n < 4; ++n) {
        QLabel* question = problems->questionLabels()[n];
        QLabel* answer = problems->answerLabels()[n];
        EXPECT_EQ(question->text(), VXLocalized(qPrintable(QStringLiteral("Q%1").arg(n + 1))));
        EXPECT_EQ(question->x(), 70);
        EXPECT_NEAR(question->geometry().center().y(), anchor, 1);
        EXPECT_EQ(question->size(), question->sizeHint()) << "sized to its text";
        EXPECT_EQ(answer->geometry().topLeft(), QPoint(70, question->geometry().bottom() + 1 + 20));
        EXPECT_GE(widgettest::contrast(question->palette().color(QPalette::WindowText), ground), 4.5);
        EXPECT_GE(widgettest::contrast(answer->palette().color(QPalette::WindowText), ground), 4.5);
        anchor = answer->geometry().bottom() + 1 + 80;
    }

    help.helpTabSelectedIndex(3);
    testsupport::processPendingEvents();
    EXPECT_EQ(widgettest::pixelAt(contact->grab().toImage(), QPointF(5, 5)), ground);
    EXPECT_TRUE(contact->autoFillBackground());
    EXPECT_GE(widgettest::contrast(contact->emailLabel()->palette().color(QPalette::WindowText), ground), 4.5);
    // Shows the help window's own address, which is a different setting from the support address
    // of the support tab.
    EXPECT_EQ(contact->emailLabel()->text(), VXLocalized("SupportEmail") + QStringLiteral("help@example.com"));
    EXPECT_EQ(contact->emailLabel()->pos(), QPoint(60, 80));
    const QRect button = contact->websiteButton()->geometry();
    EXPECT_EQ(button.size(), QSize(360, 48));
    // Placed from the bottom, so the gap of 96 holds at whatever height the window gives the page.
    EXPECT_EQ(button.bottom() + 1, contact->height() - 96);
    EXPECT_NEAR(button.center().x(), contact->width() / 2, 1);
    QTest::mouseClick(contact->websiteButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{kWebSite});
}

// Has no expectations of its own: it saves pictures for a person to look at, one per page and
// language, under names such as support_tab0_en and help_tab1_en.
TEST_F(SupportInfoPages, LookInEveryLanguage)
{
    const VXSupportServices with = withSettings();
    for (std::size_t language = 0; language < std::size(supporttest::kLanguageFolders); ++language) {
        const QString folder = QString::fromLatin1(supporttest::kLanguageFolders[language]);
        SCOPED_TRACE(folder.toStdString());
        // Chosen before the pages are built, so that their texts are created in this language.
        VXLanguageManager::manager().setLanguageByType(supporttest::kLanguageTypes[language]);
        {
            VXSupportViewController page(with);
            page.show();
            for (int index = 0; index < VXSupportViewController::kTabCount; ++index) {
                page.setSelectedIndex(index);
                testsupport::processPendingEvents();
                widgettest::saveScreenshot(page.grab().toImage(),
                                           QStringLiteral("support_tab%1_%2").arg(index).arg(folder));
            }
        }
        VXHelpServices helpServices;
        helpServices.problemController = [] { return new VXProblemController; };
        helpServices.contactController = [settings = with.settings] { return new VXContactController(settings); };
        VXHelpController help(helpServices);
        help.show();
        for (int index : {1, 3}) {
            // Goes through the tab bar's own button, unlike the direct selection in the test
            // above, so the saved picture shows the bar in its pressed state as well.
            help.helpTab()->buttonPressed(help.helpTab()->buttons()[index]);
            testsupport::processPendingEvents();
            widgettest::saveScreenshot(help.grab().toImage(), QStringLiteral("help_tab%1_%2").arg(index).arg(folder));
        }
    }
}

} // namespace
