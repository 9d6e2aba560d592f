// The feedback form: its pull-downs, the checks before anything is sent, the record as the account
// service decrypts it, every kind of reply, and the description's length rule.
#include "SupportFixture.h"

#include "devices/core/VXDeviceTypes.h"
#include "platform/core/Clock.h"
#include "support/VXLimitedTextView.h"
#include "support/VXMirraFeedBackView.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXBaseViewController.h"
#include "widgets/button/VXButton.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/toast/VXSheetLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QTextCursor>

#include <set>

namespace {

using testsupport::LoopbackAccountService;
using testsupport::TestHttpServer;

// Serves both as the login known to the loopback service and as the "contact" member expected in
// the record.
const QString kAccount = QStringLiteral("user@example.com");
// The request counter and the replaced replies both use this path, so they must stay on the one
// the form posts to.
const QString kFeedbackPath = QStringLiteral("/vxuserauthdb/Vocta/webFeedbackInfo/addFeedbackInfo");

// Puts a real feedback form in a window and lets it talk to a loopback account service. Tests fill
// the form through its pull-downs and text view, submit it, then read the toasts, the fields and
// the requests that reached the service. The clock, the application version and the signed-in
// person are shared by the whole process, so tests set them before use; the destructor puts the
// first two back.
class FeedbackForm : public supporttest::SupportFixture {
protected:
    FeedbackForm()
    {
        // Toasts stay until the clock moves; no reply here waits on it.
        platform::Clock::setInstance(clock);
        // The version appears in the record as "V3.1.0", so a fixed one is set and the old one
        // kept for the destructor.
        savedVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("3.1.0"));
        // The user id and token here are the same as in signIn(), so the service knows the person
        // the form reports for.
        account.addAccount(kAccount, QStringLiteral("pw"), QStringLiteral("42"), QStringLiteral("tok-42"));
    }
    ~FeedbackForm() override
    {
        // The window owns the form, so both are gone before the version and the clock change back.
        window.reset();
        QCoreApplication::setApplicationVersion(savedVersion);
        platform::Clock::setInstance(std::make_shared<platform::RealClock>());
    }

    // May be called several times in a test: the new window replaces and destroys the previous one
    // together with its form. Pointers to widgets of the earlier form must not be used afterwards.
    VXMirraFeedBackView* build(const VXSupportServices& with)
    {
        window = std::make_unique<VXBaseViewController>();
        window->resize(1138, 660);
        form = new VXMirraFeedBackView(with, window.get());
        form->setGeometry(0, 0, 1138, 660);
        window->show();
        // Typed keys and focus need an active window, which the description test relies on.
        QApplication::setActiveWindow(window.get());
        testsupport::processPendingEvents();
        return form;
    }
    VXMirraFeedBackView* build() { return build(services()); }

    // Writes to the shared person record directly, without a login request, so the only traffic is
    // the feedback itself.
    static void signIn()
    {
        VXDevicePersonInfo& record = VXDevicePersonInfo::sharedInstanced();
        record.setAccount(kAccount);
        record.setUserId(QStringLiteral("42"));
        record.setToken(QStringLiteral("tok-42"));
    }
    // The user picks entry `index` (0 the first after the title item).
    static void choose(VXPopUpButton* button, int index) { button->itemSelected(index + 1); }
    // Picks the first type, the third device and the second sale channel. expectUntouched()
    // repeats these indexes and the record test expects "Hardware problem" and "Amazon" from them,
    // so change them together.
    void fillIn(const QString& text = QStringLiteral("The picture freezes."))
    {
        choose(form->typeChoseBtn(), 0);
        choose(form->deviceNameBtn(), 2);
        choose(form->saleChannelBtn(), 1);
        form->textView()->setPlainText(text);
    }

    // Returns the texts of all toasts still in the window. Comparing the whole list therefore also
    // catches a second, unexpected toast.
    QStringList toasts() const
    {
        QStringList texts;
        for (VXSheetLabel* sheet : window->findChildren<VXSheetLabel*>()) {
            texts.append(sheet->textField()->text());
        }
        return texts;
    }
    // Deletes the toasts at once, since the virtual clock would otherwise keep them and they would
    // count in the next comparison.
    void clearToasts() { qDeleteAll(window->findChildren<VXSheetLabel*>()); }

    // Submits and waits for the reply (or the failure) to be handled.
    void submit()
    {
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        // Ends at once when the form's checks refused to send. The result of the wait is not
        // looked at here, so callers judge by the toasts and the request count.
        testsupport::processEventsUntil([&] { return !form->isSubmitting(); }, 10000);
        testsupport::processPendingEvents();
    }
    // Counts what arrived at the server, not what the form believes it sent.
    int feedbackRequests() { return account.server().requestCount(kFeedbackPath); }

    // Counterpart of fillIn(). itemIndex() leaves out the title item, so entry 0 picked by
    // choose() reads back as 0, though it is item 1 of the pull-down.
    void expectUntouched(const QString& text)
    {
        EXPECT_EQ(form->typeChoseBtn()->itemIndex(), 0);
        EXPECT_EQ(form->deviceNameBtn()->itemIndex(), 2);
        EXPECT_EQ(form->saleChannelBtn()->itemIndex(), 1);
        EXPECT_EQ(form->textView()->toPlainText(), text);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QString savedVersion;
    std::unique_ptr<VXBaseViewController> window;
    VXMirraFeedBackView* form = nullptr;
};

// Fills the form one field at a time and submits after each, so every toast names the first field
// still missing.
TEST_F(FeedbackForm, ChecksRunInOrderAndSendNothingUntilAllPass)
{
    build();
    // Not signed in: only that, whatever else is filled in.
    fillIn();
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(toasts(), QStringList{"Please log in first"});
    clearToasts();

    signIn();
    form->clearFeedBackInfo();
    // Clearing leaves the sale channel as it was, so its title item is chosen by hand. Otherwise
    // the channel from fillIn() would make the third check pass too early.
    form->saleChannelBtn()->itemSelected(0);
    struct Step {
        std::function<void()> fill;
        const char* toast;
    };
    // The steps build on each other: the first fills nothing, and each later one supplies what the
    // toast before it asked for. Their order is the order of the form's checks.
    const Step steps[] = {
        {[] {}, "Please select a problem type"},
        {[&] { choose(form->typeChoseBtn(), 1); }, "Please select: device"},
        {[&] { choose(form->deviceNameBtn(), 0); }, "Please select where you bought the device"},
        {[&] { choose(form->saleChannelBtn(), 17); }, "Please describe your problem"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.toast);
        step.fill();
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(step.toast)});
        clearToasts();
    }
    // Gives a request sent by mistake the chance to go out before the count is read.
    testsupport::processPendingEvents();
    EXPECT_EQ(feedbackRequests(), 0);

    // Blanks count as a description.
    form->textView()->setPlainText(QStringLiteral("   "));
    submit();
    // Exactly one, because none of the refused attempts before it reached the service.
    EXPECT_EQ(feedbackRequests(), 1);
}

TEST_F(FeedbackForm, PullDownsListTypesDevicesOnceAndEighteenSaleChannels)
{
    build();
    VXPopUpButton* type = form->typeChoseBtn();
    ASSERT_EQ(type->numberOfItems(), 3);
    EXPECT_EQ(type->itemTitleAt(0), "Please select");
    EXPECT_EQ(type->itemTitleAt(1), "Hardware problem");
    EXPECT_EQ(type->itemTitleAt(2), "Software problem");
    // With the title item showing, the index is -1, which tells "nothing chosen" from the first
    // entry at 0.
    EXPECT_EQ(type->itemIndex(), -1);
    EXPECT_EQ(type->titleOfCurrentItem(), "Please select");

    const QStringList devices = VXMirraFeedBackView::deviceNames();
    VXPopUpButton* device = form->deviceNameBtn();
    ASSERT_EQ(device->numberOfItems(), devices.size() + 1);
    for (int index = 0; index < devices.size(); ++index) {
        EXPECT_EQ(device->itemTitleAt(index + 1), devices[index]);
    }
    // A set drops repeats, so equal sizes mean that no device name is listed twice.
    EXPECT_EQ(std::set<QString>(devices.begin(), devices.end()).size(), static_cast<std::size_t>(devices.size()));
    // Every name of types 1 to 98 except type 31's, in the order of its first type.
    const QString leftOut = deviceTableText(VXUSBDeviceDetailName, 31);
    // An empty name would let the next check pass without proving anything.
    ASSERT_FALSE(leftOut.isEmpty());
    EXPECT_FALSE(devices.contains(leftOut));
    QStringList expected;
    for (std::uint64_t typeNumber = 1; typeNumber <= 98; ++typeNumber) {
        const QString name = deviceTableText(VXUSBDeviceDetailName, typeNumber);
        // Several types can share a name. Only the first occurrence is kept, which gives the order
        // the pull-down must follow.
        if (!name.isEmpty() && name != leftOut && !expected.contains(name)) {
            expected.append(name);
        }
    }
    EXPECT_EQ(devices, expected);
    // Both lists come from the same device table and would also match if it were empty, so a
    // minimum size is required.
    EXPECT_GT(devices.size(), 10);

    const QStringList keys = VXMirraFeedBackView::saleChannelKeys();
    ASSERT_EQ(keys.size(), 18);
    EXPECT_EQ(keys.front(), "saleChannel_1");
    EXPECT_EQ(keys[7], "saleChannel_8");
    // Number 9 is skipped: index 7 holds channel 8 and index 8 holds channel 10. That is how 18
    // keys reach up to number 19.
    EXPECT_EQ(keys[8], "saleChannel_10");
    EXPECT_EQ(keys.back(), "saleChannel_19");
    EXPECT_FALSE(keys.contains(QStringLiteral("saleChannel_9")));
    VXPopUpButton* channel = form->saleChannelBtn();
    ASSERT_EQ(channel->numberOfItems(), 19);
    EXPECT_EQ(channel->itemTitleAt(1), "VOCTA official store");
    EXPECT_EQ(channel->itemTitleAt(18), "Other");
}

// Follows one accepted record from the filled form to the payload the service decrypted, then
// checks what the form clears.
TEST_F(FeedbackForm, TheServiceReceivesTheNineMembersAndTheAcceptedFormIsCleared)
{
    build();
    signIn();
    // The markup characters and the line break must arrive exactly as typed, neither escaped nor
    // stripped.
    fillIn(QStringLiteral("The picture <b>freezes</b> after 10 min.\nTwice a day."));
    // Item 3 is the entry with index 2 that fillIn() chose, because item 0 is the title. It is
    // read before submitting, since acceptance clears the choice.
    const QString model = form->deviceNameBtn()->itemTitleAt(3);
    submit();
    ASSERT_EQ(feedbackRequests(), 1);
    const LoopbackAccountService::Call call = account.lastCall();
    EXPECT_EQ(call.field, "feedbackJson");
    EXPECT_TRUE(call.payloadReadable);
    EXPECT_EQ(call.authorization.value(QStringLiteral("userId")).toString(), "42");
    EXPECT_EQ(call.authorization.value(QStringLiteral("token")).toString(), "tok-42");
    const QJsonObject expected{
        {"userId", "42"},
        {"title", "Hardware problem"},
        {"suggestions", "The picture <b>freezes</b> after 10 min.\nTwice a day."},
        {"contact", kAccount},
        {"model", model},
        {"platform", "macOS"},
        {"appVersion", "V3.1.0"},
        {"softName", "KESTROVA"},
        {"channel", "Amazon"},
    };
    // Compares whole objects, so an additional member fails the test just as a missing or changed
    // one does.
    EXPECT_EQ(call.payload, expected);

    EXPECT_EQ(toasts(), QStringList{"Done"});
    EXPECT_EQ(form->typeChoseBtn()->itemIndex(), -1);
    EXPECT_EQ(form->typeChoseBtn()->titleOfCurrentItem(), "Please select");
    EXPECT_EQ(form->deviceNameBtn()->itemIndex(), -1);
    EXPECT_EQ(form->textView()->toPlainText(), "");
    EXPECT_EQ(form->saleChannelBtn()->itemIndex(), 1) << "the sale channel stays";
    EXPECT_EQ(form->progressOverlay(), nullptr);
}

// Runs all failures on one form, which must keep its entries and be ready for another try after
// each.
TEST_F(FeedbackForm, RefusalsAndFailuresKeepWhatTheUserEntered)
{
    build();
    signIn();
    // The reply itself would be an acceptance; only the lost connection makes this case a failure.
    TestHttpServer::Response dropped = LoopbackAccountService::envelope(200);
    dropped.dropConnection = true;
    struct Case {
        const char* name;
        std::optional<TestHttpServer::Response> response; // nullopt: the loopback service answers
        bool stopped;
        const char* toast;
    };
    // Three outcomes are told apart. Code 2004 has a text of its own, while code 5000 and a 200
    // reply that is no envelope share the general refusal. HTTP 502, a dropped connection and a
    // stopped server all count as network errors. The stopped server must come last, as it is not
    // started again.
    const Case cases[] = {
        {"refused with a text", LoopbackAccountService::envelope(2004), false,
         "Some information is missing or invalid"},
        {"refused without a text", LoopbackAccountService::envelope(5000), false,
         "Your feedback could not be sent. Please try again later."},
        {"not an envelope", TestHttpServer::Response::with(200, "<html>", "text/html"), false,
         "Your feedback could not be sent. Please try again later."},
        {"HTTP error", TestHttpServer::Response::with(502, "", "text/html"), false,
         "Network error. Please check your connection and try again."},
        {"dropped", dropped, false, "Network error. Please check your connection and try again."},
        {"no reply", std::nullopt, true, "Network error. Please check your connection and try again."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        if (entry.response) {
            // Replaces the reply set by the case before, for the same path.
            account.server().route("POST", kFeedbackPath, *entry.response);
        }
        if (entry.stopped) {
            account.server().stop();
        }
        // The text differs in each case, so the check below cannot succeed on text left from an
        // earlier one.
        fillIn(QStringLiteral("Text for ") + QLatin1String(entry.name));
        submit();
        EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(entry.toast)});
        expectUntouched(QStringLiteral("Text for ") + QLatin1String(entry.name));
        EXPECT_FALSE(form->isSubmitting());
        clearToasts();
    }
}

// An installation without the service offers no form to fill in for nothing: every control of it is
// drawn disabled from the start, and the reason stands above it before anything is typed.
TEST_F(FeedbackForm, AnInstallationWithoutTheServiceShowsTheFormDisabledAndSaysWhyAtOnce)
{
    const QString reason = QStringLiteral("Feedback is not available in this installation.");
    struct Case {
        const char* name;
        VXAccountServiceSettings settings;
        bool signedIn;
    };
    // The cases cover a service that is wholly or partly configured, with and without a signed-in
    // person. The form must look the same in all of them.
    const Case cases[] = {
        {"nothing configured, nobody signed in", VXAccountServiceSettings{}, false},
        {"no account service", VXAccountServiceSettings{QString(), std::nullopt, account.baseUrl()}, false},
        {"no feedback address", VXAccountServiceSettings{account.baseUrl(), supporttest::kPayloadKey, QString()}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        VXBusiness unconfigured(session, test.settings);
        VXSupportServices with = services();
        with.business = &unconfigured;
        if (test.signedIn) {
            signIn();
        } else {
            // The person record outlives a single case, so it is reset here rather than trusting
            // what ran before.
            VXDevicePersonInfo::attempDealloc();
        }
        build(with);
        ASSERT_NE(form->notice(), nullptr);
        EXPECT_TRUE(form->notice()->isVisible());
        EXPECT_EQ(form->notice()->text(), reason);
        const QWidget* firstLabel = form->findChild<QWidget*>(QStringLiteral("Question_Type"));
        ASSERT_NE(firstLabel, nullptr);
        EXPECT_LT(form->notice()->geometry().bottom(), firstLabel->y()) << "above the form";
        const QList<QWidget*> controls = {form->typeChoseBtn(), form->deviceNameBtn(), form->saleChannelBtn(),
                                          form->textView(),     form->submitButton(),  form->cancelButton()};
        for (QWidget* control : controls) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
        // Submit is drawn faded, not in its full blue.
        const QImage look = window->grab().toImage();
        widgettest::saveScreenshot(look, QStringLiteral("support-feedback-not-available"));
        // Samples a point 4 pixels inside the button's corner. The form lies at the window's
        // origin, so the button's geometry applies to the window's picture without conversion.
        EXPECT_NE(look.pixelColor(form->submitButton()->geometry().topLeft() + QPoint(4, 4)), QColor(0x2D9DFF));
        // Nothing can be typed or sent.
        QTest::keyClicks(form->textView(), QStringLiteral("The picture freezes."));
        // Qt does not pass clicks to a disabled button, so neither a toast nor a request may
        // follow.
        QTest::mouseClick(form->submitButton(), Qt::LeftButton);
        testsupport::processPendingEvents();
        EXPECT_EQ(form->textView()->toPlainText(), QString());
        EXPECT_EQ(toasts(), QStringList());
        EXPECT_EQ(feedbackRequests(), 0);
        // Should Submit be reached all the same, it still sends nothing and says why.
        form->commitAction();
        // Nobody is signed in for the first two cases and nothing is filled in, yet the reason is
        // shown instead of the login or field toasts. The check for the service therefore comes
        // before the others.
        EXPECT_EQ(toasts(), QStringList{reason});
        EXPECT_EQ(feedbackRequests(), 0);
        clearToasts();
    }
    // With the service the form is there to be used, without the notice.
    build();
    EXPECT_EQ(form->notice(), nullptr);
    EXPECT_TRUE(form->submitButton()->isEnabled());
    EXPECT_TRUE(form->textView()->isEnabled());
}

// Looks at the form between sending and reply, when the overlay is up and a further submit must be
// ignored.
TEST_F(FeedbackForm, ASlowReplyKeepsTheOverlayAndOneRecordOnItsWay)
{
    build();
    signIn();
    TestHttpServer::Response slow = LoopbackAccountService::envelope(200);
    // The delay leaves time to inspect the overlay and submit again before the reply arrives.
    slow.delayMs = 400;
    account.server().route("POST", kFeedbackPath, slow);
    fillIn();
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(form->isSubmitting());
    ASSERT_NE(form->progressOverlay(), nullptr);
    // The overlay spans the whole form, so it lies over every field and button while the record is
    // on its way.
    EXPECT_EQ(form->progressOverlay()->geometry(), form->rect());
    EXPECT_TRUE(form->progressOverlay()->isVisible());
    widgettest::saveScreenshot(window->grab().toImage(), "support_feedback_sending");
    // Called directly rather than by a click, so that it is the form's own guard that is tested
    // and not the overlay in front of the button.
    form->commitAction();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !form->isSubmitting(); }));
    testsupport::processPendingEvents();
    EXPECT_EQ(feedbackRequests(), 1) << "a second Submit meanwhile sends nothing";
    EXPECT_EQ(form->progressOverlay(), nullptr);
    EXPECT_EQ(toasts(), QStringList{"Done"});
}

// Cancel resets the same fields as an accepted submit does, but without a toast.
TEST_F(FeedbackForm, CancelClearsAllButTheSaleChannel)
{
    build();
    fillIn();
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(form->typeChoseBtn()->itemIndex(), -1);
    EXPECT_EQ(form->deviceNameBtn()->itemIndex(), -1);
    EXPECT_EQ(form->deviceNameBtn()->titleOfCurrentItem(), "Please select");
    EXPECT_EQ(form->textView()->toPlainText(), "");
    EXPECT_EQ(form->saleChannelBtn()->itemIndex(), 1);
    EXPECT_TRUE(toasts().isEmpty());
}

// Tests the rule first as plain arithmetic and then through typing, pasting and replacing a
// selection, since each of these must respect it.
TEST_F(FeedbackForm, TheDescriptionStaysWithinFiveHundredUnits)
{
    // A change takes the current length, the length of the replaced range and the length of the
    // new text. It is accepted when current - range + replacement is at most 500.
    struct Rule {
        int current;
        int range;
        int replacement;
        bool accepted;
    };
    // Worked examples: 500 - 10 + 10 = 500 is accepted, 500 - 10 + 11 = 501 is refused. Deleting
    // at the limit passes, as 500 - 1 + 0 = 499.
    const Rule rules[] = {
        {499, 0, 1, true},    {500, 0, 1, false}, {499, 0, 2, false}, {500, 10, 1, true}, {500, 10, 10, true},
        {500, 10, 11, false}, {500, 1, 0, true},  {0, 0, 500, true},  {0, 0, 501, false},
    };
    for (const Rule& rule : rules) {
        EXPECT_EQ(VXMirraFeedBackView::shouldChangeText(rule.current, rule.range, rule.replacement), rule.accepted)
            << rule.current << " " << rule.range << " " << rule.replacement;
    }

    // The same through the keyboard, the clipboard and a selection.
    build();
    VXLimitedTextView* text = form->textView();
    text->setFocus();
    // Starts one below the limit, so the first typed character fits and the second does not.
    text->setPlainText(QString(499, QLatin1Char('a')));
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral("bc"));
    EXPECT_EQ(text->toPlainText().length(), 500) << "the 500th is typed, the 501st refused";
    // A line break takes up a unit like any other character, so Return is refused at 500.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->toPlainText().length(), 500);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(text->toPlainText().length(), 499);
    // Two characters on top of 499 would make 501, and the paste must not be cut down to the one
    // that fits.
    QApplication::clipboard()->setText(QStringLiteral("xy"));
    text->paste();
    EXPECT_EQ(text->toPlainText().length(), 499) << "a paste that does not fit is refused whole";
    QApplication::clipboard()->setText(QStringLiteral("z"));
    text->paste();
    EXPECT_EQ(text->toPlainText().length(), 500);
    // At the limit, a selection replaced by one character fits.
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(0);
    // Selects the first 10 characters. Typing one over them gives 500 - 10 + 1 = 491.
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    QTest::keyClick(text, Qt::Key_Q);
    EXPECT_EQ(text->toPlainText().length(), 491);
    // Shows that the letter took the place of the selection at the start and was not added at the
    // end.
    EXPECT_TRUE(text->toPlainText().startsWith(QLatin1Char('q')));
    // Characters outside the basic plane count as two units.
    text->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString(5, QChar(0x4E2D)) + QString::fromUtf8("😀😀😀"));
    text->paste();
    EXPECT_EQ(text->toPlainText().length(), 491) << "5 + 3 × 2 units do not fit in 9";
    // Now 5 + 2 × 2 = 9 units fill the remaining space exactly, 491 + 9 = 500.
    QApplication::clipboard()->setText(QString(5, QChar(0x4E2D)) + QString::fromUtf8("😀😀"));
    text->paste();
    EXPECT_EQ(text->toPlainText().length(), 500);
}

// Builds the form anew in each language and checks that its labels have room for the translated
// texts.
TEST_F(FeedbackForm, LooksInEveryLanguage)
{
    // One index serves both the folder names and the language types, so the two arrays must keep
    // the same order and length.
    for (std::size_t language = 0; language < std::size(supporttest::kLanguageFolders); ++language) {
        SCOPED_TRACE(supporttest::kLanguageFolders[language]);
        // The language is set before the form is built, so that its texts are created in that
        // language.
        VXLanguageManager::manager().setLanguageByType(supporttest::kLanguageTypes[language]);
        build();
        EXPECT_EQ(form->typeChoseBtn()->titleOfCurrentItem(), VXLocalized("Please_Select"));
        EXPECT_EQ(form->saleChannelBtn()->itemTitleAt(2), VXLocalized("saleChannel_2"));
        // The labels fit their texts and stay clear of the pull-downs.
        for (auto* label : form->findChildren<VXTesselTextField*>()) {
            // Only labels placed directly on the form are measured; fields of another type or
            // inside other widgets are left out.
            if (label->type() == VXTesselTextField::Label && label->parentWidget() == form) {
                EXPECT_GE(label->width(), label->textField()->fittingSize().width())
                    << label->objectName().toStdString();
            }
        }
        const QString folder = QString::fromLatin1(supporttest::kLanguageFolders[language]);
        widgettest::saveScreenshot(window->grab().toImage(), QStringLiteral("support_feedback_") + folder);
        // The open device menu is pictured for three of the languages only, while the closed form
        // is pictured for each.
        if (language == 0 || language == 1 || language == 4) {
            form->deviceNameBtn()->showMenu();
            testsupport::processPendingEvents();
            widgettest::saveScreenshot(widgettest::grabWithPopovers(window.get()),
                                       QStringLiteral("support_feedback_devices_open_") + folder);
            // Closes the menu before the next round replaces the window it belongs to.
            form->deviceNameBtn()->closeMenu();
        }
    }
}

// Checks exact positions at 1138 by 660, then the limits that must hold when the form is much
// smaller.
TEST_F(FeedbackForm, FormLayout)
{
    build();
    auto* type = form->findChild<VXTesselTextField*>(QStringLiteral("Question_Type"));
    auto* device = form->findChild<VXTesselTextField*>(QStringLiteral("Device_Name"));
    ASSERT_TRUE(type && device);
    EXPECT_EQ(type->pos(), QPoint(22, 22));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 8. The
    // same form is used for the buttons below the description box.
    EXPECT_EQ(form->typeChoseBtn()->geometry(), QRect(26, type->geometry().bottom() + 1 + 8, 400, 30));
    // Placed from the right edge with a margin of 30, which gives x = 708 at this width.
    EXPECT_EQ(form->deviceNameBtn()->geometry(), QRect(1138 - 30 - 400, form->typeChoseBtn()->y(), 400, 30));
    // The label starts 4 to the left of its pull-down, as in the left column, where they stand at
    // 22 and 26.
    EXPECT_EQ(device->x(), form->deviceNameBtn()->x() - 4);
    // Centres are rounded to whole pixels, so rows of different heights may differ by one.
    EXPECT_NEAR(device->geometry().center().y(), type->geometry().center().y(), 1);
    EXPECT_EQ(form->descriptionBox()->x(), 22);
    EXPECT_EQ(form->descriptionBox()->width(), 1138 - 30 - 22);
    EXPECT_EQ(form->descriptionBox()->height(), 200);
    EXPECT_EQ(form->textView()->geometry(), form->descriptionBox()->rect().adjusted(16, 16, -16, -16));
    EXPECT_EQ(form->submitButton()->geometry(),
              QRect(22, form->descriptionBox()->geometry().bottom() + 1 + 12, 94, 32));
    EXPECT_EQ(form->cancelButton()->geometry(), QRect(22 + 94 + 20, form->submitButton()->y(), 94, 32));

    // The window at its smallest: the first row's pull-downs share it side by side, and the
    // description box gives up height so that the buttons stay on the page.
    form->setGeometry(0, 0, 705, 387);
    testsupport::processPendingEvents();
    const QRect left = form->typeChoseBtn()->geometry();
    const QRect right = form->deviceNameBtn()->geometry();
    EXPECT_EQ(left.x(), 26);
    EXPECT_EQ(right.right() + 1, 705 - 30);
    EXPECT_GE(right.x() - (left.right() + 1), 20) << "the pull-downs do not lie over each other";
    // The sale channel follows the narrowed width of the pull-down in the left column instead of
    // keeping its own 400.
    EXPECT_EQ(form->saleChannelBtn()->width(), left.width());
    EXPECT_GE(form->descriptionBox()->height(), 80);
    // The box must really have shrunk, yet the check before it keeps at least 80 for writing.
    EXPECT_LT(form->descriptionBox()->height(), 200);
    EXPECT_EQ(form->submitButton()->y(), form->descriptionBox()->geometry().bottom() + 1 + 12);
    // Row 386 is the last one inside a form 387 high, so the buttons must end there at the latest.
    EXPECT_LE(form->submitButton()->geometry().bottom(), 387 - 1);
    EXPECT_LE(form->cancelButton()->geometry().bottom(), 387 - 1);
}

} // namespace
