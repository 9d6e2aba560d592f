/*
 * Builds the contact tab once from a copy of the settings. rows() turns them into the list of
 * filled rows, and setup() stacks an icon, a title and a value widget for each, or a single notice
 * when the list is empty. isLink() decides whether a value becomes a button or a label, and such
 * buttons lead to goOfficial().
 */
#include "support/VXMirraContactUsView.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

VXMirraContactUsView::VXMirraContactUsView(VXSupportSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("contactView"));
    setup();
}

QList<VXMirraContactUsView::Row> VXMirraContactUsView::rows(const VXSupportSettings& settings)
{
    // With only the sales address set, the e-mail row holds that one line without a blank one;
    // with neither set the joined text is empty and the row is dropped below.
    QStringList addresses;
    if (!settings.supportEmail.isEmpty()) {
        addresses << VXLocalized("Support_") + QLatin1Char(' ') + settings.supportEmail;
    }
    if (!settings.salesEmail.isEmpty()) {
        addresses << VXLocalized("Sales_") + QLatin1Char(' ') + settings.salesEmail;
    }
    const QList<Row> all = {
        {"aboutus_phone", "Telephone", settings.telephone},
        {"aboutus_official", "OfficialWebsite", settings.webSite},
        {"aboutus_email", "Email", addresses.join(QStringLiteral("\n\n"))},
    };
    // A title over an empty value reads as details that failed to load.
    QList<Row> shown;
    for (const Row& row : all) {
        if (!row.value.isEmpty()) {
            shown.append(row);
        }
    }
    return shown;
}

bool VXMirraContactUsView::isLink(const QString& value)
{
    // Looks anywhere in the value, so a text with words before the address also becomes a link,
    // shown whole.
    return value.contains(QLatin1String("https://")) || value.contains(QLatin1String("http://"));
}

// Runs once, from the constructor: a second call would create another set of widgets over the
// first and append to the same lists.
void VXMirraContactUsView::setup()
{
    const QList<Row> shown = rows(settings_);
    if (shown.isEmpty()) {
        notice_ = new VXPlainLabel(VXLocalized("ContactNotAvailable"), VXFont::systemFont(14),
                                   VXColor::colorWithHex(0x000000, 0.65f), this);
        notice_->setObjectName(QStringLiteral("contactNotice"));
        notice_->move(kLeft, kFirstTop);
        notice_->resize(notice_->sizeHint());
        return;
    }
    int top = kFirstTop;
    for (const Row& row : shown) {
        auto* icon =
            new VXImageView(VXImage::imageNamedAutoSize(QLatin1String(row.icon), QSizeF(kIconSize, kIconSize)), this);
        icon->setGeometry(kLeft, top, kIconSize, kIconSize);

        QLabel* title = new VXPlainLabel(VXLocalized(row.titleKey), VXFont::systemFont(14, QFont::Medium),
                                         VXColor::colorWithHex(0x000000, 0.8f), this);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // QRect::right() is the last pixel inside, hence the + 1: an icon at 24, 18 wide, puts the
        // title at 24 + 18 + 7 = 49.
        title->setGeometry(icon->geometry().right() + 1 + kTitleGap, top, title->sizeHint().width(), kIconSize);
        titles_.append(title);

        QWidget* value = nullptr;
        if (isLink(row.value)) {
            // The button shows the row's value, but a click opens settings_.webSite, not the
            // address in the text.
            VXButton* link = VXButton::buttonWithTitle(
                row.value, VXFont::systemFont(14), VXColor::colorWithHex(0x2D9DFF), Qt::transparent, Qt::transparent,
                [this](VXButton*) { goOfficial(); }, this);
            link->setHighlightedColor(VXColor::colorWithHex(0x2D9DFF, 0.7f));
            link->setCursor(Qt::PointingHandCursor);
            const QFontMetrics metrics(VXFont::systemFont(14));
            link->resize(metrics.horizontalAdvance(row.value) + 4, metrics.height() + 4);
            value = link;
        } else {
            // A text without an entry in the tables comes back unchanged.
            QLabel* label = new VXPlainLabel(VXLanguageManager::manager().localStringbyKey(row.value),
                                             VXFont::systemFont(14), VXColor::colorWithHex(0x000000, 0.65f), this);
            label->resize(label->sizeHint());
            value = label;
        }
        // In the first row the title covers 16 to 33, so its value starts at 34 + 16 = 50, flush
        // with the title's left edge.
        value->move(title->x(), title->geometry().bottom() + 1 + kValueGap);
        values_.append(value);
        // Measured from the value's real height, so a value of several lines pushes the next row
        // down instead of running into it.
        top = value->geometry().bottom() + 1 + kRowGap;
    }
}

void VXMirraContactUsView::goOfficial()
{
    // Can be reached without a web site, since a telephone value holding an http address is a link
    // too.
    if (settings_.webSite.isEmpty()) {
        VX_LOG_INFO("web site address not configured");
        return;
    }
    (void)platform::UrlOpener::openURL(settings_.webSite); // the browser's own failure is not the page's concern
}
