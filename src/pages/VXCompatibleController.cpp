/*
 * Builds a modal-looking sheet once in the constructor, places its parts by fixed arithmetic on
 * every resize, and paints a translucent backdrop behind the card. The buttons and the
 * explanation's link call back into public methods, so the same actions can be driven from code.
 * The check box only changes a flag in memory; closing the sheet writes that flag to the user
 * defaults and schedules the sheet's deletion. Downloading picks its site from the settings and
 * the application name shown on the card.
 */
#include "pages/VXCompatibleController.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>

namespace {

// The anchor of the links to the compatible-devices list. The link's own value is empty; a
// rich-text label needs some href, so this one stands for "the empty link".
const QString kEmptyLinkAnchor = QStringLiteral("#");

// The plain-text format keeps Qt from guessing: a translation that contains markup is shown
// literally. The label belongs to its parent.
QLabel* plainLabel(QWidget* parent, const QString& text, qreal fontSize, std::uint32_t color,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(VXFont::systemFont(fontSize));
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(color));
    label->setPalette(palette);
    return label;
}

void fill(QWidget* widget, const QColor& color)
{
    // A plain child widget does not paint its palette's window colour unless auto-fill is on.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

VXCompatibleController::VXCompatibleController(QWidget* parent) : VXBaseViewController(parent)
{
    resize(1138, 720);
    // The backdrop is translucent and drawn in paintEvent; an opaque fill beneath it would hide
    // the page behind the sheet.
    setAutoFillBackground(false);
    showRemindMsg_ = false;

    card_ = new QWidget(this);
    fill(card_, Qt::white);
    const QPixmap close = VXImage::imageNamed(QStringLiteral("alert_close"));
    closeButton_ = VXButton::buttonWithImage(
        close, close, [this](VXButton*) { closePressed(); }, card_);
    closeButton_->setAccessibleName(VXLocalized("CloseWindow"));
    title_ = plainLabel(card_, VXLocalized("Hint"), 14, 0x282D30);
    separator_ = new QWidget(card_);
    fill(separator_, VXColor::colorWithHex(0xDEE1E3));
    headline_ = plainLabel(card_, VXLocalized("incompatible_title"), 14, 0x282D30, Qt::AlignCenter);
    warningIcon_ = new QLabel(card_);
    warningIcon_->setPixmap(VXImage::imageNamed(QStringLiteral("tip_fail"), QSizeF(18, 18)));

    explanation_ = new QLabel(card_);
    explanation_->setTextFormat(Qt::RichText);
    explanation_->setWordWrap(true);
    explanation_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    explanation_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // If QLabel opened links itself it would not emit linkActivated, and clickedOnLink would never
    // run.
    explanation_->setOpenExternalLinks(false);
    explanation_->setText(explanationHtml(VXLocalized("incompatible_content")));
    connect(explanation_, &QLabel::linkActivated, this, [this](const QString& link) { clickedOnLink(link); });

    applicationBox_ = new QWidget(card_);
    fill(applicationBox_, VXColor::colorWithHex(0xF2F4F8));
    applicationIcon_ = new QLabel(applicationBox_);
    applicationIcon_->setPixmap(VXImage::imageNamed(QStringLiteral("paletto"), QSizeF(64, 64)));
    applicationName_ = plainLabel(applicationBox_, VXLocalized("paletto_icon"), 12, 0x5C5C5C, Qt::AlignCenter);
    // Kept because downloadAddress looks for the brand name in this text to choose the site.
    iconTitle_ = applicationName_->text();

    downloadButton_ = VXButton::buttonWithTitle(
        VXLocalized("go_to_download"), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF), [this](VXButton*) { downloadPressed(); }, card_);
    downloadButton_->setRadius(4);
    downloadButton_->setRectCorners(-1);
    checkBox_ = VXButton::switchWithImage(
        VXImage::imageNamed(QStringLiteral("paletto_alert_nor"), QSizeF(16, 16)),
        VXImage::imageNamed(QStringLiteral("paletto_alert_sel"), QSizeF(16, 16)),
        [this](VXButton*) { checkDoNotRemind(); }, card_);
    checkLabel_ = plainLabel(card_, VXLocalized("remind_message"), 12, 0x8F97A3, Qt::AlignCenter);
    // Must come after every child exists, since it dereferences them all. Qt holds back the resize
    // event of a widget that is not shown yet, so this call gives the parts their places before
    // then.
    layoutSheet();
}

VXCompatibleController::~VXCompatibleController() = default;

// Only group 1, the text between the brackets, becomes the anchor. For "See (list) now" the group
// spans 5 to 9: "See (" is copied first, "list" is linked, and ") now" follows as the remainder.
// Text without brackets comes out as one escaped run.
QString VXCompatibleController::explanationHtml(const QString& text)
{
    // Shortest "(…)" pieces; the brackets stay visible, the inside becomes the link.
    static const QRegularExpression bracketed(
        QStringLiteral("\\((.*?)\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString html = QStringLiteral("<div style=\"color:#5C5C5C; line-height:140%;\">");
    qsizetype position = 0;
    auto matches = bracketed.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        html += text.mid(position, match.capturedStart(1) - position).toHtmlEscaped();
        // The two-argument arg() fills both places in one pass, so a "%1" inside the translated
        // text is not taken for a placeholder.
        html += QStringLiteral("<a href=\"%1\" style=\"color:#5B99FF; text-decoration:none;\">%2</a>")
                    .arg(kEmptyLinkAnchor, match.captured(1).toHtmlEscaped());
        position = match.capturedEnd(1);
    }
    html += text.mid(position).toHtmlEscaped();
    html += QStringLiteral("</div>");
    return html;
}

// Returns true for the placeholder anchor even when no callback has been set; any other link is
// left unhandled.
bool VXCompatibleController::clickedOnLink(const QString& link)
{
    if (link != kEmptyLinkAnchor) {
        return false;
    }
    if (showCompatibleList_) {
        showCompatibleList_();
    }
    return true;
}

void VXCompatibleController::checkDoNotRemind()
{
    checkBox_->setSelected(!checkBox_->selected());
    showRemindMsg_ = checkBox_->selected();
}

QString VXCompatibleController::shortVersion()
{
    return QCoreApplication::applicationVersion();
}

// The version is part of the key, so a flag stored under 2.1.0 ("REMIND_2.1.0") has no effect on
// the key of 2.2.0.
QString VXCompatibleController::remindKey(const QString& version)
{
    return QString::fromLatin1(kRemindFlagKeyFormat).arg(version);
}

void VXCompatibleController::closePressed()
{
    hide();
    VX_LOG_INFO("Don't remind me again: %d", showRemindMsg_ ? 1 : 0);
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Written on every close, so closing with the box clear replaces an earlier true with false.
    defaults.setBool(remindKey(shortVersion()), showRemindMsg_);
    defaults.synchronize();
    setParent(nullptr);
    // Deletion waits for the event loop because this method runs inside the close button's own
    // callback, and that button is a descendant of the sheet. Detaching first takes the sheet out
    // of its parent at once.
    deleteLater();
}

// The Chinese site is used only when the brand setting exists and occurs in the title. If that
// site's address is then missing the result is empty, with no fallback to the international one.
// Paths are appended as they stand and begin with a slash.
QString VXCompatibleController::downloadAddress(const QString& iconTitle)
{
    const platform::ServiceSettings& settings = platform::ServiceSettings::instance();
    const std::optional<QString> brand = settings.value(kChineseBrandNameSetting);
    if (brand && iconTitle.contains(*brand)) {
        const std::optional<QString> site = settings.value(kChineseSiteBaseUrlSetting);
        return site ? *site + QStringLiteral("/download/paletto") : QString();
    }
    const std::optional<QString> site = settings.value(kSoftwareDownloadBaseUrlSetting);
    return site ? *site + QStringLiteral("/pages/software-service-downloads") : QString();
}

void VXCompatibleController::downloadPressed()
{
    const QString address = downloadAddress(iconTitle_);
    VX_LOG_INFO("go to download: %s", qPrintable(address));
    if (address.isEmpty()) {
        VX_LOG_INFO("download page not configured");
        return;
    }
    (void)platform::UrlOpener::openURL(address); // the sheet stays open either way
}

// All numbers are pixels inside the 420 × 434 card, which stays centred: in a 1138 × 720 sheet it
// sits at (359, 143). The lower parts are measured up from the card's bottom edge, the upper ones
// down from its top.
void VXCompatibleController::layoutSheet()
{
    card_->setGeometry((width() - 420) / 2, (height() - 434) / 2, 420, 434);
    closeButton_->setGeometry(420 - 6 - 40, 0, 40, 40);
    const QSize titleSize = title_->sizeHint();
    title_->setGeometry(14, (40 - titleSize.height()) / 2, titleSize.width(), titleSize.height());
    separator_->setGeometry(0, 40, 420, 1);
    const QSize headlineSize = headline_->sizeHint();
    // The centre is shifted right by 10, half of the 18-pixel icon plus its 2-pixel gap, so that
    // icon and headline together are centred on 210.
    headline_->setGeometry(210 + 10 - headlineSize.width() / 2, 40 + 32, headlineSize.width(), headlineSize.height());
    warningIcon_->setGeometry(headline_->x() - 2 - 18, headline_->y() + (headlineSize.height() - 18) / 2, 18, 18);
    const int boxTop = 434 - 102 - 150;
    const int explanationTop = headline_->y() + headlineSize.height() + 8;
    // The explanation gets what is left above the application box, whose top is 434 - 102 - 150 =
    // 182; the clamp prevents a negative height when a tall headline uses up that space.
    explanation_->setGeometry(40, explanationTop, 420 - 80, std::max(0, boxTop - explanationTop));
    applicationBox_->setGeometry(40, boxTop, 420 - 80, 150);
    applicationIcon_->setGeometry((applicationBox_->width() - 64) / 2, 32, 64, 64);
    const QSize nameSize = applicationName_->sizeHint();
    applicationName_->setGeometry(0, 32 + 64 + 8, applicationBox_->width(), nameSize.height());
    downloadButton_->setGeometry((420 - 128) / 2, 434 - 58 - 32, 128, 32);
    const QSize checkSize = checkLabel_->sizeHint();
    const int rowWidth = 16 + 8 + checkSize.width();
    // Box, gap and label are centred as one row: a label 96 wide gives a row of 120, starting at
    // 150 with the label at 174.
    const int rowLeft = (420 - rowWidth) / 2;
    const int rowTop = downloadButton_->y() + 32 + 12;
    checkBox_->setGeometry(rowLeft, rowTop, 16, 16);
    checkLabel_->setGeometry(rowLeft + 16 + 8, rowTop + (16 - checkSize.height()) / 2, checkSize.width(),
                             checkSize.height());
}

void VXCompatibleController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutSheet();
}

void VXCompatibleController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Black at alpha 153 of 255. Child widgets paint after their parent, so the card lies above
    // the dimming.
    painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(0.6 * 255)));
}
