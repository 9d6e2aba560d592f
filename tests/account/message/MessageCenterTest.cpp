// The message centre page against the loopback account service and an update feed, both real
// web servers on 127.0.0.1, on the virtual clock.
#include "account/message/VXMessageItemDetailView.h"
#include "account/message/VXMessageTextField.h"
#include "account/message/VXMirraMessageCellView.h"
#include "account/message/VXMirraMessageCenterController.h"
#include "account/message/VXMirraMessageView.h"

#include "../../platform/update/AppcastFeed.h"
#include "cloud/AccountFixture.h"
#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "shell/settings/VXSettingsCell.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"

#include <QJsonArray>
#include <QListView>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <future>
#include <mutex>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

// The path as the service records it in a call. The server's own route table needs the base path
// in front, which listRoute() adds, so the two forms must not be mixed up.
const QString kListPath = QStringLiteral("/Vocta/apiVXUserMessage/findAllList");
// Expected both as the last title in the list and as the title of the detail opened from that row.
const QString kUpdateTitle = QStringLiteral("A new version of Kestrova is available");

// Builds one list entry under the keys the service uses. The type is passed as text, "1" or "2",
// because that is how the service sends it; the integer kind is derived later in the model.
QJsonObject message(const QString& title, const QString& type, const QString& body = QStringLiteral("Body"))
{
    return QJsonObject{{QStringLiteral("titleCn"), title},
                       {QStringLiteral("contentCn"), body},
                       {QStringLiteral("createTime"), QStringLiteral("2026-02-01 09:30")},
                       {QStringLiteral("msgType"), type}};
}

// Holds a server's answer until the test lets it go (released at the latest when the test ends, so
// that the server can stop).
class Gate {
public:
    ~Gate() { open(); }
    void open()
    {
        // Setting a promise twice throws. A test may open the gate itself, the fixture's
        // destructor opens it again and so does ~Gate, so only the first call may reach set_value.
        std::call_once(opened_, [this] { promise_.set_value(); });
    }
    TestHttpServer::Handler holding(TestHttpServer::Response response)
    {
        // The handler keeps its own copy of the shared future rather than a pointer to the gate,
        // so several requests can wait on it at once. Once the gate is open, wait() returns
        // immediately and later requests are answered without delay.
        std::shared_future<void> released = future_;
        return [released, response](const TestHttpServer::Request&) {
            released.wait();
            return response;
        };
    }

private:
    std::promise<void> promise_;
    // Must stay below promise_: members are initialised in declaration order, and this initialiser
    // already uses the promise.
    std::shared_future<void> future_ = promise_.get_future().share();
    std::once_flag opened_;
};

// Runs a real page in a real window against two local servers. A test prepares the account, the
// messages and the feed first, then calls showPage() or reappear(), because showing the page is
// what starts a load. A load asks the feed first and the list after it, and finishLoad() waits for
// the whole chain.
class MessageCenterTest : public cloudtest::AccountFixture {
protected:
    MessageCenterTest()
    {
        platform::Clock::setInstance(clock);
        // The flag that an update was found is static in the view and outlives a page, so it is
        // cleared here and again in the destructor to keep one test's feed from adding a row in
        // the next.
        VXMirraMessageView::resetIsReadyUpdateForTesting();
        EXPECT_TRUE(feedServer.start());
        // The feed offers 1.2.0, the same version showPage() gives the page as the running one, so
        // by default no update entry appears.
        serveFeed(updatetest::appcast({"1.2.0"}));
        window.setCentralWidget(new QWidget);
        window.resize(1138, 720);
        window.show();
        VXHostWindow::setMainWindow(&window);
        testsupport::processPendingEvents();
    }
    ~MessageCenterTest() override
    {
        // Handlers still waiting on a gate are released before the teardown goes on.
        feedGate.open();
        listGate.open();
        VXHostWindow::setMainWindow(nullptr);
        // takeCentralWidget() hands ownership back, so the page can be deleted here, while the
        // virtual clock is still installed.
        delete window.takeCentralWidget();
        // Objects queued with deleteLater() need this explicit call, since no outer event loop
        // returns here to delete them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VXMirraMessageView::resetIsReadyUpdateForTesting();
        platform::Clock::setInstance(nullptr);
    }

    // Can be called again in the middle of a test: the new route takes the place of the old one
    // and is used by the next load.
    void serveFeed(const QByteArray& body, int status = 200)
    {
        feedServer.route("GET", QStringLiteral("/feed.xml"),
                         TestHttpServer::Response::with(status, body, "application/xml"));
    }
    // Sets up both ends without a login request: the service learns the account, and the local
    // record gets the matching user id and token. Call it before showing the page, because the
    // list request carries these values.
    void signIn()
    {
        service.addAccount(QStringLiteral("kay@example.com"), QStringLiteral("secret"), QStringLiteral("42"),
                           QStringLiteral("tok-42"));
        record().setUserId(QStringLiteral("42"));
        record().setToken(QStringLiteral("tok-42"));
    }
    // Switches the stored preference that selects the test entries. The value is kept in the user
    // defaults and not in the page, so it is read again by a later load.
    void setTestEnvironment(bool on)
    {
        platform::UserDefaults::standard().setBool(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault), on);
    }
    static QString listRoute() { return QLatin1String(LoopbackAccountService::kBasePath) + kListPath; }
    // The first overload gives a fixed answer; the second runs a handler for each request, which a
    // test needs to hold an answer or to vary it from one request to the next. Both bypass the
    // service's own list and its sign-in check.
    void routeList(const TestHttpServer::Response& response) { service.server().route("POST", listRoute(), response); }
    void routeList(const TestHttpServer::Handler& handler) { service.server().route("POST", listRoute(), handler); }

    // Builds the page as the home controller does and puts it on screen, which loads the list.
    VXMirraMessageView* showPage(bool waitForLoad = true)
    {
        // Development mode is passed as a function reading the fixture's field, so a test can flip
        // the field and have the page already on screen see it at its next load.
        page = new VXMirraMessageCenterController(
            VXMessageCenterServices{business.get(), feedServer.url(QStringLiteral("/feed.xml")),
                                    QStringLiteral("1.2.0"), [this] { return developmentMode; }});
        // The window takes ownership of the page and disposes of the one before it. After a second
        // showPage(), pointers into the earlier page must not be used.
        window.setCentralWidget(page);
        // The window shows a new central widget only later; the tab is shown now.
        page->show();
        // Passing false lets a test look at the page before its first reply, or while a request is
        // held back.
        if (waitForLoad) {
            finishLoad();
        }
        return page->msgView();
    }
    // Leaves the tab and comes back.
    void reappear()
    {
        // Hiding first matters: showing a page that is already visible would send no new show
        // event, and so start no load.
        page->hide();
        page->show();
        finishLoad();
    }
    void finishLoad()
    {
        // Uses EXPECT, so a load that does not end is recorded as a failure while the test carries
        // on. The extra round of events afterwards lets layout and repaint work settle before the
        // checks.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !page->msgView()->isLoading(); }));
        testsupport::processPendingEvents();
    }
    QStringList titles() const
    {
        QStringList list;
        for (const VXMessageModel& row : page->msgView()->dataArr()) {
            list.append(row.titleCn());
        }
        return list;
    }
    // Filters by path, so that other requests to the account service do not disturb the counts.
    std::vector<LoopbackAccountService::Call> listCalls() const
    {
        std::vector<LoopbackAccountService::Call> found;
        for (const LoopbackAccountService::Call& call : service.calls()) {
            if (call.path == kListPath) {
                found.push_back(call);
            }
        }
        return found;
    }
    // Gives null when no detail is open. Pending events run first, so that a detail opened by the
    // click just made is found.
    VXMessageItemDetailView* shownDetail() const
    {
        testsupport::processPendingEvents();
        return window.findChild<VXMessageItemDetailView*>();
    }
    // The point is in viewport coordinates. Rows are 74 high, so the middle of row n lies at y = n
    // * 74 + 37; row 2, for example, is hit at 185.
    void clickTable(QPoint at) { QTest::mouseClick(page->msgView()->tableView()->viewport(), Qt::LeftButton, {}, at); }
    void closeDetail()
    {
        if (VXMessageItemDetailView* detail = shownDetail()) {
            QTest::mouseClick(detail->button(), Qt::LeftButton);
            // The closed detail is deleted at once; otherwise it could still be found as a child
            // of the window and the next lookup would return it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // 14:05 on the machine's own clock.
    std::shared_ptr<platform::VirtualClock> clock =
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2026, 3, 4), QTime(14, 5)));
    // Declared before the gates on purpose: members are destroyed in reverse order, so the gates
    // open before this server is stopped and no handler is left waiting.
    TestHttpServer feedServer;
    Gate feedGate;
    Gate listGate;
    bool developmentMode = false;
    QMainWindow window;
    // Not owned here. The window owns the page, and a test that deletes it itself sets this back
    // to null.
    VXMirraMessageCenterController* page = nullptr;
};

TEST_F(MessageCenterTest, SignedInListInTheReplysOrderWithLayout)
{
    signIn();
    service.setMessages(QJsonArray{message("Spring sale", "2"), message("Firmware 2.1", "1")});
    VXMirraMessageView* view = showPage(false);
    EXPECT_TRUE(view->isEmptyStateShown()) << "shown from the start";
    finishLoad();

    EXPECT_EQ(titles(), (QStringList{"Spring sale", "Firmware 2.1"}));
    EXPECT_EQ(view->dataArr().at(0).type(), 2u);
    EXPECT_FALSE(view->isEmptyStateShown());
    EXPECT_EQ(view->pageIndex(), 0);

    EXPECT_EQ(page->size(), QSize(1138, 720));
    EXPECT_EQ(view->geometry(), page->rect());
    // The header is inset by 16 on both sides, which leaves 1106 of the 1138 width; the table
    // below it uses the full width and the remaining 664 of the height.
    EXPECT_EQ(view->header()->geometry(), QRect(16, 0, 1138 - 32, 56));
    EXPECT_EQ(view->header()->titleL()->stringValue(), "Notification Center");
    EXPECT_EQ(view->tableView()->geometry(), QRect(0, 56, 1138, 720 - 56));
    EXPECT_EQ(view->tableView()->visualRect(view->tableView()->model()->index(1, 0)).height(), 74);
    // The picture is centred across the page, at x = 459. Its middle sits 40 above the middle of
    // the page: 360 - 40 = 320, less half its height of 188, gives a top of 226. The sentence
    // follows 28 below its lower edge, at 442.
    EXPECT_EQ(view->noMessageImageView()->geometry(), QRect((1138 - 220) / 2, 360 - 40 - 94, 220, 188));
    EXPECT_EQ(view->noMessageTextField()->geometry().top(), 360 - 40 - 94 + 188 + 28);
    EXPECT_EQ(view->noMessageTextField()->geometry().center().x(), view->noMessageImageView()->geometry().center().x());
    EXPECT_EQ(view->noMessageTextField()->stringValue(), "No messages yet");

    // The list draws each row with the message cell, in place: the first row's badge is a product
    // activity's, the second a system message's.
    const QImage shown = window.grab().toImage();
    // The screenshot covers the whole window, so viewport positions are shifted into window
    // coordinates before a pixel is read.
    const QPoint table = view->tableView()->viewport()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(widgettest::pixelAt(shown, table + QPointF(23.5, 17.5)), VXColor::colorWithHex(0xFFEADA));
    // Three pixels higher the row is still white, which pins down where the badge's upper edge
    // lies. The next check repeats the first position one row, 74 pixels, further down.
    EXPECT_EQ(widgettest::pixelAt(shown, table + QPointF(23.5, 14.5)), Qt::white);
    EXPECT_EQ(widgettest::pixelAt(shown, table + QPointF(23.5, 74 + 17.5)), VXColor::colorWithHex(0xE9F4FF));
}

TEST_F(MessageCenterTest, RequestFieldsAndAuthorizationOnEveryAppearance)
{
    signIn();
    service.setMessages(QJsonArray{message("One", "1")});
    showPage();
    reappear();
    const auto calls = listCalls();
    // One request from showPage() and one from reappear().
    ASSERT_EQ(calls.size(), 2u);
    for (const LoopbackAccountService::Call& call : calls) {
        EXPECT_EQ(call.method, "POST");
        EXPECT_EQ(call.field, "messageJson");
        // The page number goes out as the text "1" on both appearances, so coming back asks for
        // the first page again and not for the following one.
        EXPECT_EQ(call.payload, (QJsonObject{{QStringLiteral("userId"), QStringLiteral("42")},
                                             {QStringLiteral("pageNum"), QStringLiteral("1")}}));
        EXPECT_TRUE(call.authorizationSent);
        EXPECT_EQ(call.authorization, (QJsonObject{{QStringLiteral("userId"), QStringLiteral("42")},
                                                   {QStringLiteral("token"), QStringLiteral("tok-42")}}));
    }
    EXPECT_EQ(titles(), QStringList{"One"}) << "rebuilt from scratch, not appended";
    EXPECT_EQ(feedServer.requestCount(QStringLiteral("/feed.xml")), 2) << "the feed is checked on every appearance";
}

TEST_F(MessageCenterTest, SignedOutStillAsksAndChangesNothing)
{
    service.setMessages(QJsonArray{message("One", "1")});
    VXMirraMessageView* view = showPage();
    const auto calls = listCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Without a user the id is still sent, as an empty text. The service then answers with code
    // 2024, and the message stored above must not reach the list.
    EXPECT_EQ(calls[0].payload, (QJsonObject{{QStringLiteral("userId"), QStringLiteral("")},
                                             {QStringLiteral("pageNum"), QStringLiteral("1")}}));
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(view->isEmptyStateShown()) << "code 2024 leaves the empty state as it was";
    // ... but says what to do rather than that there are no messages.
    EXPECT_EQ(view->noMessageTextField()->stringValue(), VXLocalized("Please_log_in_first"));
}

TEST_F(MessageCenterTest, WithoutTheAccountServiceThePageSaysItIsNotAvailableHere)
{
    // This client lives on the test's stack, not in the fixture, so the page that points to it has
    // to be deleted before the test ends.
    VXBusiness unconfigured(session, VXAccountServiceSettings{});
    page = new VXMirraMessageCenterController(
        VXMessageCenterServices{&unconfigured, feedServer.url(QStringLiteral("/feed.xml")), QStringLiteral("1.2.0"),
                                [this] { return developmentMode; }});
    window.setCentralWidget(page);
    page->show();
    finishLoad();
    VXMirraMessageView* view = page->msgView();
    EXPECT_TRUE(view->isEmptyStateShown()) << "never a blank page";
    EXPECT_EQ(view->noMessageTextField()->stringValue(), VXLocalized("ServiceNotConfigured"));
    EXPECT_TRUE(listCalls().empty());
    // The sentence is read whole: on one line while the page has the room, wrapped in a narrow one,
    // never cut short with an ellipsis.
    const VXMessageTextField* sentence = view->noMessageTextField();
    EXPECT_EQ(sentence->visibleLines(), QStringList{sentence->stringValue()});
    // Only the view is made narrow, which forces the sentence to wrap. Joining the lines must give
    // back the full text, so no character is lost at a break, and the height must suffice for all
    // the lines.
    view->resize(300, view->height());
    EXPECT_GT(sentence->visibleLines().size(), 1);
    EXPECT_EQ(sentence->visibleLines().join(QString()), sentence->stringValue());
    EXPECT_LE(sentence->geometry().right(), view->width());
    EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width()));
    // The page goes before the client it was given.
    delete window.takeCentralWidget();
    page = nullptr;
    window.setCentralWidget(new QWidget);
}

// Each case loads the same two rows first and then reloads the same page with another reply. Code
// 200 replaces the rows, even with nothing; another code, an unreadable body, a server error or a
// lost connection leaves them as they were.
TEST_F(MessageCenterTest, LaterRepliesReplaceKeepOrHideTheList)
{
    auto envelope = [](int code, const QJsonArray& list) {
        return LoopbackAccountService::envelope(code, QJsonObject{{QStringLiteral("vXUserMessageList"), list}});
    };
    auto dropped = envelope(200, QJsonArray{message("Lost", "1")});
    dropped.dropConnection = true;
    auto slow = envelope(200, QJsonArray{message("Late", "2")});
    slow.delayMs = 300;
    struct Case {
        const char* name;
        TestHttpServer::Response response;
        QStringList titles;
        bool emptyState;
    };
    const QStringList before{"First", "Second"};
    // An entry without a title still makes a row, with an empty title, so it does not count as an
    // empty list. Code 2004 comes with a usable list to show that the code decides and not the
    // content.
    const Case cases[] = {
        {"entries", envelope(200, QJsonArray{message("Third", "1")}), {"Third"}, false},
        {"empty list", envelope(200, {}), {}, true},
        {"entries missing keys", envelope(200, QJsonArray{QJsonObject{{QStringLiteral("msgType"), "2"}}}), {""}, false},
        {"slow", slow, {"Late"}, false},
        {"other code", envelope(2004, QJsonArray{message("Third", "1")}), before, false},
        {"not JSON", TestHttpServer::Response::with(200, "<html>busy</html>", "text/html"), before, false},
        {"server error", TestHttpServer::Response::with(500, "{}", "application/json"), before, false},
        {"dropped", dropped, before, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routeList(envelope(200, QJsonArray{message("First", "1"), message("Second", "2")}));
        showPage();
        ASSERT_EQ(titles(), before);
        // The route is changed only after the first load has finished, so that the new reply
        // answers the reload alone.
        routeList(c.response);
        reappear();
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(page->msgView()->isEmptyStateShown(), c.emptyState);
    }
}

TEST_F(MessageCenterTest, NoReplyHidesTheEmptyStateAndKeepsTheRows)
{
    signIn();
    VXMirraMessageView* view = showPage();
    EXPECT_TRUE(view->isEmptyStateShown());
    routeList(listGate.holding(LoopbackAccountService::envelope(200)));
    page->hide();
    page->show();
    // Counts the first load's request as well, so 2 means that the held one has reached the
    // server. Only then is the clock moved, because the timeout has to be running before time
    // passes.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return service.server().requestCount(listRoute()) == 2; }));
    testsupport::processPendingEvents();
    EXPECT_TRUE(view->isLoading());
    clock->advanceMs(VXNetworkManager::kTimeoutMs);
    finishLoad();
    // A timeout differs from an empty reply: the empty state disappears although there are no rows
    // to take its place.
    EXPECT_FALSE(view->isEmptyStateShown());
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(MessageCenterTest, OnlyTheNewestLoadIsApplied)
{
    VXMirraMessageView* view = showPage();
    auto held = listGate.holding(LoopbackAccountService::envelope(
        200, QJsonObject{{QStringLiteral("vXUserMessageList"), QJsonArray{message("Stale", "1")}}}));
    auto fresh = LoopbackAccountService::envelope(
        200, QJsonObject{{QStringLiteral("vXUserMessageList"), QJsonArray{message("Fresh", "2")}}});
    // Shared with the server's handler, hence atomic. fetch_add returns the old value, so the
    // first request after this point sees 0 and is held, while later ones get the fresh reply at
    // once. The load made by showPage() above came before this route and is not counted.
    auto count = std::make_shared<std::atomic_int>(0);
    routeList([count, held, fresh](const TestHttpServer::Request& request) {
        return count->fetch_add(1) == 0 ? held(request) : fresh;
    });
    int finished = 0;
    // An unchanged list would not prove that the late reply has come in at all. Counting finished
    // replies lets the test wait until it really has.
    QObject::connect(&session->httpSession(), &QNetworkAccessManager::finished, &window, [&finished] { ++finished; });

    page->hide();
    page->show(); // its request is held
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return count->load() == 1; }));
    reappear(); // this one answers at once
    EXPECT_EQ(titles(), QStringList{"Fresh"});
    // Taken before the gate opens, so that the wait below can only be satisfied by a reply
    // finishing afterwards.
    const int before = finished;
    listGate.open();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return finished > before; }));
    testsupport::processPendingEvents();
    EXPECT_EQ(titles(), QStringList{"Fresh"}) << "the late, older reply is dropped";
    EXPECT_FALSE(view->isLoading());
}

TEST_F(MessageCenterTest, UpdateFeedDecidesTheUpdateEntry)
{
    // The document breaks off before channel and rss are closed. It names version 9.0 ahead of the
    // break, so an entry would show that a feed which cannot be read to the end had been believed.
    const QByteArray malformed = R"(<?xml version="1.0"?><rss xmlns:sparkle="s"><channel><item>)"
                                 R"(<enclosure url="u" sparkle:shortVersionString="9.0"/></item>)";
    // The version is reachable only through an entity declared in the document type; expanded, it
    // would read 9.0 and count as newer.
    const QByteArray withEntities = R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY v "9.0">]>)"
                                    R"(<rss xmlns:sparkle="s"><channel><item><enclosure url="u" )"
                                    R"(sparkle:shortVersionString="&v;"/></item></channel></rss>)";
    // Well-formed and newer, but the version attribute carries the prefix sp instead of sparkle,
    // and that alone keeps the entry away.
    const QByteArray otherPrefix = R"(<?xml version="1.0"?><rss xmlns:sp="http://www.andymatuschak.org/)"
                                   R"(xml-namespaces/sparkle"><channel><item><enclosure url="u" )"
                                   R"(sp:shortVersionString="9.0"/></item></channel></rss>)";
    struct Case {
        const char* name;
        QByteArray feed;
        int status;
        bool entry;
    };
    // All versions are compared with the running 1.2.0. The pre-release 1.2.0b1 ranks below it.
    // With several enclosures one newer version is enough wherever it stands: 1.2.1 is found
    // between 1.0.0 and 1.1.0. A newer version sent with status 404 does not count.
    const Case cases[] = {
        {"newer", updatetest::appcast({"1.3.0"}), 200, true},
        {"equal", updatetest::appcast({"1.2.0"}), 200, false},
        {"older", updatetest::appcast({"1.1.9"}), 200, false},
        {"pre-release of this version", updatetest::appcast({"1.2.0b1"}), 200, false},
        {"any enclosure", updatetest::appcast({"1.0.0", "1.2.1", "1.1.0"}), 200, true},
        {"enclosure without version", updatetest::appcast({""}), 200, false},
        {"malformed XML", malformed, 200, false},
        {"document type with entities", withEntities, 200, false},
        {"other prefix", otherPrefix, 200, false},
        {"not found", updatetest::appcast({"1.3.0"}), 404, false},
    };
    signIn();
    service.setMessages(QJsonArray{message("Spring sale", "2")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A found update sticks, so without this reset the first case would put the entry into the
        // ones after it.
        VXMirraMessageView::resetIsReadyUpdateForTesting();
        serveFeed(c.feed, c.status);
        showPage();
        EXPECT_EQ(VXMirraMessageView::isReadyUpdate(), c.entry);
        EXPECT_EQ(titles(), c.entry ? QStringList({"Spring sale", kUpdateTitle}) : QStringList({"Spring sale"}));
    }
}

TEST_F(MessageCenterTest, UpdateEntryStaysOnceFoundAndWithDevelopmentMode)
{
    signIn();
    serveFeed(updatetest::appcast({"2.0"}));
    showPage();
    EXPECT_EQ(titles(), QStringList{kUpdateTitle});
    // The creation time comes from the virtual clock, which stands at 14:05, so the text can be
    // compared exactly.
    const VXMessageModel entry = page->msgView()->dataArr().last();
    EXPECT_EQ(entry.createTime(), "2026-03-04 14:05") << "a 24-hour clock";
    EXPECT_EQ(entry.type(), 1u);
    EXPECT_FALSE(page->msgView()->isEmptyStateShown()) << "the update entry alone is a list";

    // The feed goes away; the entry stays, also on a page built anew, and stays last.
    serveFeed("gone", 404);
    service.setMessages(QJsonArray{message("One", "1"), message("Two", "2")});
    reappear();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", kUpdateTitle}));
    // The new page finds the entry without help from the feed, which still answers 404, because
    // the finding is kept by the class and not by one page.
    showPage();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", kUpdateTitle}));

    // Development mode shows it whatever the feed says.
    VXMirraMessageView::resetIsReadyUpdateForTesting();
    serveFeed(updatetest::appcast({"1.2.0"}));
    // With the finding cleared and the feed at the running version the entry disappears, so its
    // return further down is due to development mode alone.
    reappear();
    EXPECT_EQ(titles(), (QStringList{"One", "Two"}));
    developmentMode = true;
    reappear();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", kUpdateTitle}));
}

TEST_F(MessageCenterTest, EnvironmentSwitchShowsTheTestEntries)
{
    signIn();
    service.setMessages(QJsonArray{message("Real", "1")});
    // The service still holds the real message, but the page shows the built-in test entries in
    // its place. The update entry is added after them under the same rules as usual.
    setTestEnvironment(true);
    showPage();
    EXPECT_EQ(titles(), (QStringList{"Title-Test1", "Title-Test2"}));
    developmentMode = true;
    reappear();
    EXPECT_EQ(titles(), (QStringList{"Title-Test1", "Title-Test2", kUpdateTitle}));
    EXPECT_EQ(feedServer.requestCount(QStringLiteral("/feed.xml")), 2) << "the same feed in either environment";
    // The preference is stored outside the page and is put back here.
    setTestEnvironment(false);
}

TEST_F(MessageCenterTest, FeedCheckNeverHoldsTheWindowAndGivesUpAfterTwoSeconds)
{
    signIn();
    service.setMessages(QJsonArray{message("One", "1")});
    // The held answer offers 9.0, which would add an entry if it arrived in time. The test leaves
    // the gate closed; the fixture's destructor opens it.
    feedServer.route(
        "GET", QStringLiteral("/feed.xml"),
        feedGate.holding(TestHttpServer::Response::with(200, updatetest::appcast({"9.0"}), "application/xml")));
    VXMirraMessageView* view = showPage(false);
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return feedServer.requestCount(QStringLiteral("/feed.xml")) == 1; }));
    testsupport::processPendingEvents();
    EXPECT_TRUE(listCalls().empty()) << "the list waits for the feed check";
    EXPECT_TRUE(view->isLoading());

    // One millisecond before the limit the page must still be waiting; the single millisecond
    // added next reaches the limit exactly, and only then is the list requested.
    clock->advanceMs(VXMirraMessageView::kFeedTimeoutMs - 1);
    testsupport::processPendingEvents();
    EXPECT_TRUE(listCalls().empty());
    clock->advanceMs(1);
    finishLoad();
    EXPECT_EQ(listCalls().size(), 1u);
    EXPECT_EQ(titles(), QStringList{"One"});
    EXPECT_FALSE(VXMirraMessageView::isReadyUpdate()) << "a feed that did not answer in time says nothing";
}

TEST_F(MessageCenterTest, ARowClickOpensItsMessageAndBelowTheRowsNothing)
{
    signIn();
    // Adds the update entry as a third row, so that a click on a row the service did not send is
    // covered too.
    developmentMode = true;
    service.setMessages(QJsonArray{message("Spring sale", "2", QStringLiteral("Twenty per cent off\nuntil Sunday")),
                                   message("Firmware 2.1", "1")});
    showPage();
    ASSERT_EQ(titles().size(), 3);

    clickTable(QPoint(400, 37));
    VXMessageItemDetailView* detail = shownDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model().titleCn(), "Spring sale");
    EXPECT_EQ(detail->body()->stringValue(), "Twenty per cent off\nuntil Sunday");
    closeDetail();
    EXPECT_EQ(shownDetail(), nullptr);

    // 2 * 74 + 37 = 185 lies in the third row, which covers 148 to 221. The later click at 3 * 74
    // + 20 = 242 falls below it, on empty table.
    clickTable(QPoint(400, 2 * 74 + 37));
    detail = shownDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->model().titleCn(), kUpdateTitle);
    closeDetail();

    clickTable(QPoint(400, 3 * 74 + 20));
    EXPECT_EQ(shownDetail(), nullptr);
    EXPECT_EQ(titles().size(), 3) << "opening a message changes nothing in the list";
}

TEST_F(MessageCenterTest, ScreenshotsInEveryLanguage)
{
    // Eight long paragraphs give the detail a body of many lines.
    QStringList paragraphs;
    for (int index = 1; index <= 8; ++index) {
        paragraphs.append(QStringLiteral("Paragraph %1: the new firmware brings sharper low-light images, a quieter "
                                         "fan and steadier auto-framing in large rooms.")
                              .arg(index));
    }
    signIn();
    developmentMode = true;
    for (unsigned type = 1; type <= 10; ++type) {
        const QString folder = QLatin1String(VXLanguageTypeValue.at(type));
        SCOPED_TRACE(folder.toStdString());
        // The language is set before the page is built, so its texts are created in that language.
        VXLanguageManager::manager().setLanguageByType(type);
        // Needed on each pass, because the end of the previous one switches it off to reach the
        // empty state.
        developmentMode = true;
        service.setMessages(
            QJsonArray{message("Kestrova K20 firmware 2.1", "1", paragraphs.join('\n')),
                       message("Spring offer on speakerphones", "2", "Twenty per cent off until Sunday.")});
        showPage();
        ASSERT_EQ(titles().size(), 3);
        widgettest::saveScreenshot(window.grab().toImage(), QStringLiteral("message_center_%1").arg(folder));

        clickTable(QPoint(400, 37));
        ASSERT_NE(shownDetail(), nullptr);
        widgettest::saveScreenshot(window.grab().toImage(), QStringLiteral("message_detail_%1").arg(folder));
        closeDetail();

        // Both steps are needed: without messages, the update entry alone would still count as a
        // list and hide the empty state.
        developmentMode = false;
        service.setMessages(QJsonArray{});
        reappear();
        EXPECT_TRUE(page->msgView()->isEmptyStateShown());
        widgettest::saveScreenshot(window.grab().toImage(), QStringLiteral("message_center_empty_%1").arg(folder));
    }
    // The language manager is shared, so it goes back to type 0 for the tests that follow.
    VXLanguageManager::manager().setLanguageByType(0);
}

} // namespace
