/*
 * Builds small widget pages at fixed coordinates, runs checkLayout on them and compares the names
 * of the rules it reports with the names a table expects. The helpers create a child widget, place
 * it by hand and return it, so a case can change it further before the check. One loop then takes
 * each case through the same steps: a fresh page, build, show, check, compare. Two shorter tests
 * cover the path text of describe() and the parsing and matching of exception lines. The widgets
 * need a running QApplication.
 */
#include "LayoutExceptions.h"
#include "LayoutRules.h"

#include "account/message/VXMessageTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXSwitchStyle.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/popup/VXPopUpButton.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>

namespace {

using layoutcheck::Fault;

// The parent owns the label, so callers may drop the returned pointer. No layout manager is
// involved: the label keeps exactly the box it is given, even one too small for its text, and many
// cases rely on that.
QLabel* label(QWidget* parent, const QString& text, const QRect& place, int pointSize = 13)
{
    auto* made = new QLabel(text, parent);
    // Starts from the label's own font and changes only the size, so family and weight stay equal
    // among the labels of a page and the "font" rule sees a difference in size alone.
    QFont font = made->font();
    font.setPointSize(pointSize);
    made->setFont(font);
    made->setGeometry(place);
    return made;
}

// A label in `colour` on the page's own ground.
QLabel* coloured(QWidget* parent, const QString& text, const QColor& colour, const QRect& place, int pointSize = 13,
                 bool bold = false)
{
    QLabel* made = label(parent, text, place, pointSize);
    QFont font = made->font();
    font.setBold(bold);
    made->setFont(font);
    QPalette palette = made->palette();
    // Without a colour group, setColor sets the active, inactive and disabled colours together. A
    // label that is disabled later therefore keeps this colour in its palette, and the disabled
    // case tests the exemption rather than a change of colour.
    palette.setColor(QPalette::WindowText, colour);
    made->setPalette(palette);
    return made;
}

// The page's ground in `colour`.
void ground(QWidget& page, const QColor& colour)
{
    // A plain label does not fill its own background, so the page's Window colour is what lies
    // behind the text and what the contrast is measured against.
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, colour);
    page.setPalette(palette);
    page.setAutoFillBackground(true);
}

QPixmap filled(const QColor& colour)
{
    QPixmap pixmap(32, 16);
    // A new QPixmap holds undefined pixels until it is filled.
    pixmap.fill(colour);
    return pixmap;
}

// A switch with plain coloured pictures instead of the kit's images, for cases about other rules.
// The table expects no "switch" fault for one of 110 x 40, because that rule concerns the kit's
// own switches.
VXButton* switchAt(QWidget* parent, const QRect& place)
{
    VXButton* made = VXButton::switchWithImage(filled(Qt::gray), filled(Qt::blue), {}, parent);
    made->setGeometry(place);
    return made;
}

// The kit's on/off switch with its pictures drawn at `pictures`, in a frame of `frame`.
VXButton* kitSwitch(QWidget* parent, const QRect& frame, QSizeF pictures)
{
    // Picture size and frame size are separate so that a case can make just one of them wrong: 32
    // x 16 pictures in a 32 x 32 frame pass, while 32 x 32 pictures in the same frame are a fault.
    VXButton* made =
        VXButton::switchWithImage(VXImage::imageNamed(QLatin1String(VXSwitchStyle::kOffImage), pictures),
                                  VXImage::imageNamed(QLatin1String(VXSwitchStyle::kOnImage), pictures), {}, parent);
    made->setGeometry(frame);
    return made;
}

// The height in `place` is used as given, also in Wrap mode. A caller that wants room for all the
// lines must resize the field by heightForWidth() afterwards.
VXMessageTextField* sentence(QWidget* parent, const QString& text, const QRect& place,
                             VXMessageTextField::LineMode mode)
{
    auto* made = new VXMessageTextField(parent);
    made->setLineMode(mode);
    made->setStringValue(text);
    made->setGeometry(place);
    return made;
}

// "Режим точки доступа" in a column too narrow for one line, as tall as its two lines.
QLabel* wrappedHeading(QWidget* parent)
{
    QLabel* heading = label(parent, QStringLiteral("Режим точки доступа"), QRect(20, 20, 130, 20), 14);
    heading->setWordWrap(true);
    // Word wrap must be on before the height is asked for, as QLabel otherwise counts a single
    // line. The cases put a card at half this height, which is where the second line begins.
    heading->resize(130, heading->heightForWidth(130));
    return heading;
}

// A card that paints itself white, as the access-point panel does.
class Card : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The white comes from painting code alone; autoFillBackground stays off. The check must
    // therefore notice what the widget paints, while the filled panel case covers the flag. The
    // temporary painter ends with the statement, before the event returns.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// Keeps the order of the faults and any repeats; the table test removes the repeats itself.
QStringList rulesOf(const QList<Fault>& faults)
{
    QStringList rules;
    for (const Fault& fault : faults) {
        rules << fault.rule;
    }
    return rules;
}

// Each case builds a small page and names the rules the check must report on it (none: a page
// laid out well).
struct Case {
    const char* name;
    // Runs on a page that is not shown yet, and everything it creates must end up as a descendant
    // of that page, which deletes it.
    std::function<void(QWidget&)> build;
    // Each rule is named once, in the order of its first report, since the lists are compared as
    // they stand.
    QStringList rules;
};

TEST(LayoutRules, ReportsEachFaultOfASmallPageAndNothingOnAGoodOne)
{
    // Some builders capture this text by reference, so it has to outlive the loop that calls them.
    const QString longText = QStringLiteral("Video-Rauschunterdrückung und noch mehr");
    const std::vector<Case> cases = {
        {"a row label beside its switch, both fitting",
         [](QWidget& page) {
             label(&page, QStringLiteral("Noise"), QRect(20, 20, 200, 20));
             switchAt(&page, QRect(300, 22, 32, 16));
         },
         {}},
        {"a text wider than its label",
         [&](QWidget& page) { label(&page, longText, QRect(20, 20, 60, 20)); },
         {QStringLiteral("cut")}},
        {"a label of its own size whose lines end in a space (a heading with an empty value after it)",
         [](QWidget& page) {
             QLabel* heading = label(&page, QStringLiteral("Kundendienst: \n\nVertrieb: "), QRect(20, 20, 10, 10));
             // The label gets the very size it asks for, so it has room for its text by
             // definition. A measure that treats the spaces at the line ends differently from
             // QLabel would report a false "cut" here.
             heading->resize(heading->sizeHint());
         },
         {}},
        {"a wrapping label too low for its lines",
         [&](QWidget& page) { label(&page, longText, QRect(20, 20, 120, 18))->setWordWrap(true); },
         {QStringLiteral("cut")}},
        {"a wrapping label with the height for its lines",
         [&](QWidget& page) { label(&page, longText, QRect(20, 20, 320, 120))->setWordWrap(true); },
         {}},
        {"a text cut at the top by a low box",
         [](QWidget& page) { label(&page, QStringLiteral("12 dB"), QRect(20, 20, 100, 6)); },
         {QStringLiteral("cut")}},
        {"a text running under its switch",
         [&](QWidget& page) {
             // The box is wide enough for the whole text, so "cut" stays out of it. The text
             // starts at x = 20 and runs on past x = 120, where the switch begins.
             label(&page, longText, QRect(20, 20, 600, 20));
             switchAt(&page, QRect(120, 22, 32, 16));
         },
         {QStringLiteral("overlap")}},
        {"a switch without a label",
         [](QWidget& page) { switchAt(&page, QRect(300, 22, 32, 16)); },
         {QStringLiteral("unlabelled")}},
        {"a picture switch that names itself in its tool tip",
         [](QWidget& page) { switchAt(&page, QRect(300, 22, 110, 40))->setToolTip(QStringLiteral("Camera on/off")); },
         {}},
        {"a slider with its label above it",
         [](QWidget& page) {
             label(&page, QStringLiteral("Zoom"), QRect(20, 20, 100, 20));
             (new QSlider(Qt::Horizontal, &page))->setGeometry(20, 50, 200, 20);
         },
         {}},
        {"a heading shrunk beside two of its kind",
         [](QWidget& page) {
             // Two of the three labels share 14 pt and form the majority that the 8 pt one is
             // measured against.
             label(&page, QStringLiteral("Kamera"), QRect(20, 20, 100, 20), 14);
             label(&page, QStringLiteral("Video"), QRect(130, 20, 100, 20), 14);
             label(&page, QStringLiteral("Einstellungen"), QRect(240, 20, 100, 20), 8);
         },
         {QStringLiteral("font")}},
        {"a hidden row that keeps its place",
         [](QWidget& page) {
             label(&page, QStringLiteral("Brightness"), QRect(20, 20, 200, 20));
             // An explicit hide() survives the later show() of the page. The band from y = 50 to
             // 70 stays empty between the rows at 20 and 80.
             label(&page, QStringLiteral("Exposure"), QRect(20, 50, 200, 20))->hide();
             label(&page, QStringLiteral("Contrast"), QRect(20, 80, 200, 20));
         },
         {QStringLiteral("gap")}},
        {"a hidden row whose place the next row took",
         [](QWidget& page) {
             label(&page, QStringLiteral("Brightness"), QRect(20, 20, 200, 20));
             label(&page, QStringLiteral("Exposure"), QRect(20, 50, 200, 20))->hide();
             label(&page, QStringLiteral("Contrast"), QRect(20, 50, 200, 20));
         },
         {}},
        {"a child reaching out of its parent",
         [](QWidget& page) {
             auto* column = new QWidget(&page);
             column->setGeometry(0, 0, 200, 100);
             // Reaches from x = 150 to 250 in a column 200 wide. The text fits its own box, so
             // only the parent cuts it.
             label(column, QStringLiteral("Save"), QRect(150, 10, 100, 20));
         },
         {QStringLiteral("outside")}},
        {"tall content in a scroll area that scrolls",
         [](QWidget& page) {
             auto* area = new QScrollArea(&page);
             area->setGeometry(0, 0, 300, 100);
             auto* content = new QWidget;
             // The size is set before setWidget(), which would otherwise resize the content to its
             // size hint. The scroll area then takes ownership, so the content needs no parent
             // here.
             content->resize(280, 400);
             label(content, QStringLiteral("Last row"), QRect(10, 370, 100, 20));
             area->setWidget(content);
         },
         {}},
        {"tall content in a scroll area that does not scroll",
         [](QWidget& page) {
             auto* area = new QScrollArea(&page);
             area->setGeometry(0, 0, 300, 100);
             // Without the bar, 400 pixels of content in an area 100 high count as out of reach.
             area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto* content = new QWidget;
             content->resize(280, 400);
             area->setWidget(content);
         },
         {QStringLiteral("outside")}},
        {"a text over a control of a page that another page covers",
         [&](QWidget& page) {
             auto* beneath = new QWidget(&page);
             beneath->setGeometry(0, 0, 700, 300);
             (new VXButton(beneath))->setGeometry(100, 100, 80, 30);
             // Created after `beneath`, so it is stacked above it. With the same rectangle and a
             // filled background it hides the button completely, and a text over a hidden button
             // is no overlap.
             auto* over = new QWidget(&page);
             over->setAutoFillBackground(true);
             over->setGeometry(0, 0, 700, 300);
             label(over, longText, QRect(20, 105, 600, 20));
         },
         {}},
        {"a text over a control of a page beside it that covers nothing",
         [&](QWidget& page) {
             auto* beneath = new QWidget(&page);
             beneath->setGeometry(0, 0, 700, 300);
             (new VXButton(beneath))->setGeometry(100, 100, 80, 30);
             auto* over = new QWidget(&page);
             // Differs from the case before only in the missing background fill: the button shows
             // through, and the text at y = 105 crosses it at y = 100 to 130.
             over->setGeometry(0, 0, 700, 300);
             label(over, longText, QRect(20, 105, 600, 20));
         },
         {QStringLiteral("overlap")}},
        {"a sentence cut short with an ellipsis",
         [](QWidget& page) {
             sentence(&page, QStringLiteral("This service is not set up on this computer."), QRect(20, 20, 120, 20),
                      VXMessageTextField::LineMode::SingleLine);
         },
         {QStringLiteral("elided")}},
        {"the same sentence wrapped in the room for its lines",
         [](QWidget& page) {
             VXMessageTextField* text = sentence(&page, QStringLiteral("This service is not set up on this computer."),
                                                 QRect(20, 20, 120, 20), VXMessageTextField::LineMode::Wrap);
             text->resize(120, text->heightForWidth(120));
         },
         {}},
        {"a sentence that fits its line",
         [](QWidget& page) {
             sentence(&page, QStringLiteral("No messages"), QRect(20, 20, 300, 20),
                      VXMessageTextField::LineMode::SingleLine);
         },
         {}},
        {"a text that ends in an ellipsis of its own",
         [](QWidget& page) {
             sentence(&page, QStringLiteral("Loading…"), QRect(20, 20, 300, 20),
                      VXMessageTextField::LineMode::SingleLine);
         },
         {}},
        {"a label cut short by its page, the rest in its tool tip",
         [](QWidget& page) {
             // The label has room for this text, so nothing is shortened while drawing. The fault
             // shows only by comparison with the tool tip, the whole text, which does not end in
             // an ellipsis.
             label(&page, QStringLiteral("Restore the camera's…"), QRect(20, 20, 300, 20))
                 ->setToolTip(QStringLiteral("Restore the camera's image settings to their factory values?"));
         },
         {QStringLiteral("elided")}},
        {"a heading whose second line a card laid below it hides",
         [](QWidget& page) {
             QLabel* heading = wrappedHeading(&page);
             (new Card(&page))->setGeometry(10, heading->y() + heading->height() / 2, 300, 100);
         },
         {QStringLiteral("overlap")}},
        {"a filled panel over the second line",
         [](QWidget& page) {
             QLabel* heading = wrappedHeading(&page);
             auto* panel = new QWidget(&page);
             panel->setAutoFillBackground(true);
             panel->setGeometry(10, heading->y() + heading->height() / 2, 300, 100);
         },
         {QStringLiteral("overlap")}},
        {"the same card below the heading's lines",
         [](QWidget& page) {
             // QRect::bottom() is y + height - 1, so adding 8 leaves 7 clear rows: a heading from
             // 20 with height 40 has its bottom at 59, and the card starts at 67.
             QLabel* heading = wrappedHeading(&page);
             (new Card(&page))->setGeometry(10, heading->geometry().bottom() + 8, 300, 100);
         },
         {}},
        {"a clear holder laid over a label paints nothing over it",
         [](QWidget& page) {
             // A plain child widget paints no background of its own, so being stacked above the
             // label is not enough to hide it.
             label(&page, QStringLiteral("Noise reduction"), QRect(20, 20, 200, 20));
             (new QWidget(&page))->setGeometry(10, 10, 300, 100);
         },
         {}},
        {"a kit switch at the kit's size",
         [](QWidget& page) {
             label(&page, QStringLiteral("Light"), QRect(20, 20, 200, 20));
             kitSwitch(&page, QRect(300, 22, 32, 16), QSizeF(VXSwitchStyle::kSize));
         },
         {}},
        {"a kit switch centred in a taller frame",
         [](QWidget& page) {
             label(&page, QStringLiteral("Light"), QRect(20, 20, 200, 32));
             kitSwitch(&page, QRect(300, 20, 32, 32), QSizeF(VXSwitchStyle::kSize));
         },
         {}},
        {"a kit switch whose pictures were stretched to a taller frame",
         [](QWidget& page) {
             label(&page, QStringLiteral("Light"), QRect(20, 20, 200, 32));
             kitSwitch(&page, QRect(300, 20, 32, 32), QSizeF(32, 32));
         },
         {QStringLiteral("switch")}},
        {"a kit switch squeezed into a smaller frame",
         [](QWidget& page) {
             label(&page, QStringLiteral("Light"), QRect(20, 20, 200, 20));
             // The pictures have the right size, but a frame 24 wide cannot show them at their
             // full 32.
             kitSwitch(&page, QRect(300, 22, 24, 16), QSizeF(VXSwitchStyle::kSize));
         },
         {QStringLiteral("switch")}},
        {"body text in #B6B6B6 on white (2.0:1)",
         [](QWidget& page) {
             ground(page, Qt::white);
             // By the WCAG formula #B6B6B6 has a luminance of about 0.468, so white gives (1 +
             // 0.05) / (0.468 + 0.05) = 2.03.
             coloured(&page, QStringLiteral("Die Suche ist nicht verfügbar."), QColor(0xB6B6B6), QRect(20, 20, 400, 30),
                      12);
         },
         {QStringLiteral("contrast")}},
        {"tab titles in #B6B6B6 on #F4F5F7 (1.9:1)",
         [](QWidget& page) {
             ground(page, QColor(0xF4F5F7));
             coloured(&page, QStringLiteral("Über Kestrova"), QColor(0xB6B6B6), QRect(20, 20, 400, 30), 14);
         },
         {QStringLiteral("contrast")}},
        {"body text in #767676 on white (4.5:1), small and at the size of a body",
         [](QWidget& page) {
             ground(page, Qt::white);
             // About 4.54:1, just over the limit of 4.5; the next lighter grey, #777777, gives
             // about 4.48 and would fail. This pins the threshold from the passing side.
             coloured(&page, QStringLiteral("Aktuelle Version: 1.0.0"), QColor(0x767676), QRect(20, 20, 400, 30), 9);
             coloured(&page, QStringLiteral("Aktuelle Version: 1.0.0"), QColor(0x767676), QRect(20, 60, 400, 30), 12);
         },
         {}},
        {"white on the kit's blue (2.9:1)",
         [](QWidget& page) {
             ground(page, QColor(0x2D9DFF));
             coloured(&page, QStringLiteral("Anmelden"), Qt::white, QRect(20, 20, 400, 30), 11);
         },
         {QStringLiteral("contrast")}},
        {"a large bold heading in #888888 (3.5:1) reads as large text",
         [](QWidget& page) {
             ground(page, Qt::white);
             // 14 pt counts as large only because it is bold, which lowers the limit to 3:1. The
             // same grey in regular weight would need 4.5:1.
             coloured(&page, QStringLiteral("Einstellungen"), QColor(0x888888), QRect(20, 20, 400, 40), 14, true);
         },
         {}},
        {"a disabled label drawn pale on purpose",
         [](QWidget& page) {
             ground(page, Qt::white);
             // Same text colour, ground and size as the first contrast case; only the disabled
             // state makes it pass.
             coloured(&page, QStringLiteral("Nicht verfügbar"), QColor(0xB6B6B6), QRect(20, 20, 400, 30), 12)
                 ->setEnabled(false);
         },
         {}},
        {"a pop-up whose title runs into its arrow",
         [&](QWidget& page) {
             auto* popUp = new VXPopUpButton(&page);
             // scaled() ignores the aspect ratio by default, so the 32 x 16 picture becomes
             // exactly 10 x 6.
             popUp->setPositionImage(filled(Qt::black).scaled(10, 6));
             popUp->addItemsWithTitles({longText, QStringLiteral("English")});
             popUp->setGeometry(20, 20, 120, 30);
         },
         {QStringLiteral("cut")}},
    };
    for (const Case& each : cases) {
        // A new page for each case keeps widgets and fonts of one case from influencing the next;
        // its destructor deletes the children.
        QWidget page;
        page.resize(700, 300);
        each.build(page);
        // Child widgets count as visible only once their window is shown, and the check walks
        // visible widgets.
        page.show();
        const QList<Fault> faults = layoutcheck::checkLayout(page);
        QStringList found = rulesOf(faults);
        // One page may break a rule more than once. Dropping repeats keeps the first of each, so
        // the test fixes which rules are reported, not how many faults.
        found.removeDuplicates();
        // EXPECT lets the remaining cases run after a failure. The message carries the case's name
        // and the description of the first fault only.
        EXPECT_EQ(found, each.rules) << each.name << ": "
                                     << qPrintable(faults.isEmpty() ? QString() : faults.front().what);
    }
}

TEST(LayoutRules, NamesTheWidgetByItsClassesAndText)
{
    QWidget page;
    auto* column = new QWidget(&page);
    QLabel* text = label(column, QStringLiteral("Mikrofon"), QRect(0, 0, 10, 10));
    // The path starts with the root's own class, so page, column and label give three parts. The
    // text follows in quotes after the last one.
    EXPECT_EQ(layoutcheck::describe(*text, page), QStringLiteral("QWidget/QWidget/QLabel \"Mikrofon\""));
}

TEST(LayoutExceptions, LetsAFaultPassOnlyWithAReasonAndAMatchingLine)
{
    layoutcheck::LayoutExceptions exceptions = layoutcheck::LayoutExceptions::parse(QStringLiteral(
        "# comment\n"
        "W310 (type 34) | * | default | */VXButton \"Einst*\" | text * | the tab bar is drawn by the page\n"
        "Q10 | de | * | * | * | \n"
        "too | few | fields\n"));
    // Only the second line becomes an entry. The comment is skipped; the third line has all six
    // fields but an empty reason, and the last has three fields, which makes the two errors.
    EXPECT_EQ(exceptions.entries().size(), 1u);
    EXPECT_EQ(exceptions.errors().size(), 2);
    // Five values, compared in order with the first five fields of an entry. The sixth field is
    // the reason and takes no part in matching.
    const QStringList matching = {QStringLiteral("W310 (type 34)"), QStringLiteral("de"), QStringLiteral("default"),
                                  QStringLiteral("VXW310DetailView/VXButton \"Einstellungen\""),
                                  QStringLiteral("text \"Einstellungen\" is set in 9 pt")};
    // A match also marks the entry as used, which the next line checks.
    ASSERT_NE(exceptions.match(matching), nullptr);
    EXPECT_TRUE(exceptions.entries().front().used);
    QStringList other = matching;
    // The third field of the entry is the literal "default", so changing this one value is enough
    // to lose the match although the other four still fit.
    other[2] = QStringLiteral("minimum");
    EXPECT_EQ(exceptions.match(other), nullptr);
}

} // namespace
