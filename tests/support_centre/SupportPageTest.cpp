/*
 * Checks the frame around the support views: the tab bar, which view shows, and the download
 * button that shares the bar with the tabs. Tests set the language and the service settings first
 * and then call build(), which creates and shows a page and replaces the previous one. From there
 * they click or resize and read visibility, geometry and the addresses recorded in `opened`. The
 * layout tests pin down how the tabs and the button divide the width when titles get long or the
 * window small.
 */
#include "SupportFixture.h"

#include "widgets/account/TesselTextField.h"

#include <QFontInfo>

#include "platform/browser/UrlOpener.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"
#include "support/VXLimitedTextView.h"
#include "support/VXMirraContactUsView.h"
#include "support/VXMirraFeedBackView.h"
#include "support/VXMirraUsingDescibeView.h"
#include "support/VXNormalQuestionView.h"
#include "support/VXProductView.h"
#include "support/VXSupportViewController.h"
#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXFont.h"

#include <QStackedWidget>
#include <QTest>

namespace {

using supporttest::SupportFixture;

class SupportPage : public SupportFixture {
protected:
    SupportPage()
    {
        platform::UrlOpener::setHandlerForTesting([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
    }
    ~SupportPage() override
    {
        // The page goes first, while the recording handler and the base fixture's services, which
        // it was handed as raw pointers, still exist.
        page.reset();
        platform::UrlOpener::setHandlerForTesting({});
    }

    // The button is offered only with a download page to open.
    static void useDownloadPage()
    {
        platform::ServiceSettings::instance().setValuesForTesting(
            {{QStringLiteral("softwareDownloadBaseURL"), QStringLiteral("https://www.example")}});
    }
    VXSupportViewController* build()
    {
        // Assigning destroys the page of an earlier call, so pointers taken from that one must not
        // be used after a second build().
        page = std::make_unique<VXSupportViewController>(services());
        page->show();
        testsupport::processPendingEvents();
        return page.get();
    }
    // The page's five views with whether each shows, in tab order.
    std::vector<bool> shown() const
    {
        // isVisible() is also false while a parent is hidden, so this has meaning only after
        // build() has shown the page.
        std::vector<bool> result;
        for (int index = 0; index < VXSupportViewController::kTabCount; ++index) {
            result.push_back(page->viewForIndex(index)->isVisible());
        }
        return result;
    }
    // The expected pattern for one open tab: only(2) is false, false, true and then false to the
    // end. Comparing whole vectors also catches a view that failed to hide.
    static std::vector<bool> only(int index)
    {
        std::vector<bool> result(VXSupportViewController::kTabCount, false);
        result[static_cast<std::size_t>(index)] = true;
        return result;
    }
    void clickTab(int index)
    {
        QTest::mouseClick(page->titleBar()->tabs()[index], Qt::LeftButton);
        testsupport::processPendingEvents();
    }

    std::unique_ptr<VXSupportViewController> page;
    QStringList opened;
};

TEST_F(SupportPage, TabsOnlyHideAndShowTheirViews)
{
    build();
    EXPECT_EQ(page->size(), QSize(1138, 720));
    EXPECT_EQ(shown(), only(0)) << "a new page shows the catalogue";
    EXPECT_EQ(page->titleBar()->selectedBtn(), page->titleBar()->tabs()[0]);
    for (int index = 0; index < VXSupportViewController::kTabCount; ++index) {
        // The bar takes the top 60 of 720, which leaves 660. The views have this frame even while
        // hidden, so switching tabs needs no new layout.
        EXPECT_EQ(page->viewForIndex(index)->geometry(), QRect(0, 60, 1138, 660)) << index;
    }

    // Typed feedback survives a visit to another tab.
    clickTab(1);
    EXPECT_EQ(shown(), only(1));
    page->feedbackView()->textView()->setFocus();
    // Real key events instead of setting the text, sent after the editor has been given the focus.
    QTest::keyClicks(page->feedbackView()->textView(), QStringLiteral("The picture freezes"));
    clickTab(2);
    EXPECT_EQ(shown(), only(2));
    clickTab(1);
    EXPECT_EQ(page->feedbackView()->textView()->toPlainText(), QStringLiteral("The picture freezes"));

    // setSelectedIndex stores the index and selects the tab; a click leaves the stored index.
    page->setSelectedIndex(4);
    EXPECT_EQ(shown(), only(4));
    EXPECT_EQ(page->titleBar()->selectedBtn(), page->titleBar()->tabs()[4]);
    EXPECT_EQ(page->selectedIndex(), 4);
    clickTab(3);
    EXPECT_EQ(shown(), only(3));
    EXPECT_EQ(page->selectedIndex(), 4);
}

TEST_F(SupportPage, TheCompatibilityListLinkOfTheHomeLandsOnTheCatalogue)
{
    VXSupportViewController* registered = nullptr;
    // The page is made by the home, so the factory keeps a pointer to it on the way out. It is
    // registered before the home is created, and the assertion below confirms that it was used.
    VXHomePages::shared().registerPage(VXHomePages::Support,
                                       [&] { return registered = new VXSupportViewController(services()); });
    auto home = std::make_unique<VXHomeController>();
    home->show();
    testsupport::processPendingEvents();
    ASSERT_NE(registered, nullptr);
    // Moves away from the catalogue first; otherwise index 0 afterwards would prove nothing.
    registered->setSelectedIndex(2);

    home->showCompatibleList();
    EXPECT_EQ(home->tabView()->currentIndex(), VXHomePages::Support);
    EXPECT_EQ(registered->selectedIndex(), 0);
    EXPECT_TRUE(registered->deviceView()->isVisible());
    EXPECT_FALSE(registered->questionView()->isVisible());
}

TEST_F(SupportPage, TheDownloadButtonOpensThePageItsTitleChooses)
{
    struct Case {
        const char* name;
        unsigned languageType;
        QString expected;
    };
    // The simplified-Chinese table names the other application with the brand word; English does not.
    const Case cases[] = {
        {"English title", 3, QStringLiteral("https://www.example/pages/software-service-downloads")},
        {"brand word in the title", 1, QStringLiteral("https://cn.example/download/paletto")},
    };
    // The brand word set here is looked for in the translated title. The Chinese title contains it
    // and leads to the Chinese site, while the English one does not and leads to the general
    // download page.
    platform::ServiceSettings::instance().setValuesForTesting(
        {{QStringLiteral("softwareDownloadBaseURL"), QStringLiteral("https://www.example")},
         {QStringLiteral("chineseSiteBaseURL"), QStringLiteral("https://cn.example")},
         {QStringLiteral("chineseBrandName"), QStringLiteral("派拓")}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        VXLanguageManager::manager().setLanguageByType(test.languageType);
        build();
        const QString title = page->downloadButton()->normalTitle();
        EXPECT_EQ(title, VXLocalized("paletto_name"));
        // The list lasts for the whole test, so the address from the previous language has to go
        // before the next click.
        opened.clear();
        QTest::mouseClick(page->downloadButton(), Qt::LeftButton);
        EXPECT_EQ(opened, QStringList{test.expected});
    }
}

TEST_F(SupportPage, WithoutADownloadPageTheButtonIsNotOffered)
{
    platform::ServiceSettings::instance().setValuesForTesting({});
    build();
    EXPECT_TRUE(page->downloadButton()->isHidden());
    platform::ServiceSettings::instance().setValuesForTesting(
        {{QStringLiteral("softwareDownloadBaseURL"), QStringLiteral("https://www.example")}});
    // Builds a second page so that the button is judged against the new settings from the start.
    build();
    EXPECT_FALSE(page->downloadButton()->isHidden());
}

TEST_F(SupportPage, TheDownloadButtonFitsItsTitleAndKeepsClearOfTheLastTab)
{
    useDownloadPage();
    for (std::size_t language = 0; language < std::size(supporttest::kLanguageFolders); ++language) {
        SCOPED_TRACE(supporttest::kLanguageFolders[language]);
        VXLanguageManager::manager().setLanguageByType(supporttest::kLanguageTypes[language]);
        build();
        VXButton* button = page->downloadButton();
        const QRect frame = button->geometry();
        EXPECT_EQ(frame.height(), 32);
        // The right edge is fixed at 1110, 28 from the page's edge, so a longer title makes the
        // button grow to the left, towards the tabs.
        EXPECT_EQ(frame.right() + 1, 1138 - 28);
        EXPECT_EQ(frame.top(), (60 - 32) / 2) << "centred on the tab bar";
        const QRect lastTab = page->titleBar()->tabs().back()->geometry();
        EXPECT_GE(frame.left() - (lastTab.right() + 1), 24);
        // Wide enough for image, gap and title (nothing cut), in every language here.
        const QFontMetrics metrics(VXFont::systemFont(14));
        // The title's left offset, 13 more and the measured text must fit into the width. The
        // metrics use the 14 system font, which has to match the button's for the sum to hold.
        EXPECT_GE(frame.width(), button->titleContainLeft() + 13 + metrics.horizontalAdvance(button->normalTitle()));
        EXPECT_GE(page->titleBar()->buttonsMargin(), VXSupportViewController::kMinimumTabSpacing);
        widgettest::saveScreenshot(page->grab().toImage(),
                                   QStringLiteral("support_page_") + supporttest::kLanguageFolders[language]);
    }
}

TEST_F(SupportPage, InTheSmallestWindowEveryTabStaysOnThePage)
{
    VXLanguageManager::manager().setLanguageByType(10); // Russian: the longest titles
    build();
    // A copy taken at the wide size, to compare with the shrunken and the restored font. No
    // download page is set here, so the button does not compete for the width.
    const QFont full = page->titleBar()->tabs().front()->textLabel()->font();
    page->resize(708, 447); // the page area of the main window at its minimum size
    testsupport::processPendingEvents();
    for (VXTesselImgTextButton* tab : page->titleBar()->tabs()) {
        EXPECT_LE(tab->geometry().right() + 1, page->width() - 28) << tab->textLabel()->text().toStdString();
        // QFontInfo gives the size really in use, whereas a QFont set in points reports a pixel
        // size of -1.
        EXPECT_LT(QFontInfo(tab->textLabel()->font()).pixelSize(), QFontInfo(full).pixelSize());
    }
    page->resize(1046, 663);
    testsupport::processPendingEvents();
    EXPECT_EQ(page->titleBar()->tabs().back()->textLabel()->font(), full) << "full size again where they fit";
}

TEST_F(SupportPage, LongTitlesNarrowTheDownloadButtonBeforeCrowdingTheTabs)
{
    useDownloadPage();
    VXLanguageManager::manager().setLanguageByType(3);
    build();
    EXPECT_EQ(page->titleBar()->buttonsMargin(), VXMirraTitleTabbar::kDefaultButtonsMargin) << "room enough";
    // Two hundred wide letters cannot fit at any size used here, so the button is forced to give
    // way.
    page->downloadButton()->setNormalTitle(QString(200, QLatin1Char('W')));
    // One pixel more is enough to send a resize event and have the page divide the bar again with
    // the new title.
    page->resize(page->size() + QSize(1, 0));
    EXPECT_EQ(page->titleBar()->buttonsMargin(), VXSupportViewController::kMinimumTabSpacing);
    const QRect lastTab = page->titleBar()->tabs().back()->geometry();
    // The button now fills what is left, from 24 after the last tab to 28 before the page's edge,
    // instead of the width its title asks for. The tabs have already closed up to their minimum
    // spacing and go no further.
    EXPECT_EQ(page->downloadButton()->x(), lastTab.right() + 1 + 24);
    EXPECT_EQ(page->downloadButton()->geometry().right() + 1, page->width() - 28);
}

} // namespace
