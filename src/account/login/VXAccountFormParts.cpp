/*
 * Builds and places the widgets that several account forms have in common. entry() and
 * sendCodeButton() create the parts of an input row, and place() positions them once the row's
 * frame is known. termsText() builds the terms sentence, whose clicks report a link value that
 * followLink() turns into a call of the matching handler. Nothing is kept between calls, so the
 * forms hold the widgets they get.
 */
#include "account/login/VXAccountFormParts.h"

#include "account/login/VXTesselLoginController.h"
#include "platform/browser/UrlOpener.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

VXTesselTextField* VXAccountFormParts::entry(const char* placeholderKey, const char* iconName, unsigned type,
                                             QWidget* rightView, QWidget* parent)
{
    auto* icon = new VXImageView(VXImage::imageNamed(QLatin1String(iconName)));
    VXTesselTextField* field = VXTesselTextField::getTextFieldWithFont(
        8, VXColor::colorWithHex(0x282D30), 1, 0.5, VXColor::colorWithHexString(QStringLiteral("#DEE1E3")),
        QLatin1String(placeholderKey), VXColor::colorWithHexString(QStringLiteral("#B0B0B0")), icon, rightView, type,
        parent);
    field->setShowRingType(true);
    return field;
}

VXTesselImgTextButton* VXAccountFormParts::sendCodeButton(std::function<void()> action, QWidget* parent)
{
    // The size is left at zero and the pictures are empty, because place() sets the geometry later
    // and the button shows text only.
    VXTesselImgTextButton* button = VXTesselImgTextButton::buttonWithTitle(
        VXLocalized("SendVerificationCode"), VXColor::colorWithHex(0x2D9DFF), VXFont::systemFont(12), QPixmap(),
        QPixmap(), [action = std::move(action)](VXTesselImgTextButton*) { action(); }, QSizeF(0, 0),
        VXTesselImgTextButton::ImageAfterText, parent);
    button->setObjectName(QStringLiteral("getCodeBtn"));
    // A translation wider than the button has to wrap, which single-line mode would prevent.
    button->textLabel()->setUsesSingleLineMode(false);
    button->textLabel()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return button;
}

// Positions the icon and button relative to the entry, so it has to run again whenever the frame
// changes. In a 300 × 32 entry the icon sits at (8, 8). The button sits at x = 300 - 10 - 100 =
// 190 and y = (32 - 60) / 2 = -14, so it reaches 14 pixels past the top and the bottom.
void VXAccountFormParts::place(VXTesselTextField* entry, const QRect& frame)
{
    if (entry == nullptr) {
        return;
    }
    entry->setGeometry(frame);
    if (QWidget* icon = entry->leftView()) {
        icon->setGeometry(kIconInset, (frame.height() - kIconSize) / 2, kIconSize, kIconSize);
    }
    if (QWidget* button = entry->rightView()) {
        // Taller than the entry on purpose: the wrapped label stays centred on it.
        button->setGeometry(frame.width() - kSendCodeInset - kSendCodeWidth, (frame.height() - kSendCodeHeight) / 2,
                            kSendCodeWidth, kSendCodeHeight);
    }
}

// Must keep the parts and spaces of the sentence in termsText(), or a width measured from it would
// not fit the label.
QString VXAccountFormParts::termsSentence()
{
    return QStringLiteral("%1 %2 %3")
        .arg(VXLocalized("Service_Policy"), VXLocalized("And"), VXLocalized("PrivacyStatement"));
}

QLabel* VXAccountFormParts::termsText(const QFont& font, std::function<void(const QString&)> clicked, QWidget* parent)
{
    // Without the site's address the two pages cannot be opened: the sentence is then plain text
    // rather than links that do nothing.
    const bool linked = platform::UrlOpener::isOpenable(VXTesselLoginController::privacyURL());
    // Turns one named part into a link, or into escaped text when the pages cannot be opened.
    // Escaping keeps a "<" or "&" in a translation from being read as markup by the rich text
    // label.
    auto link = [linked](const char* value, const char* key) {
        if (!linked) {
            return VXLocalized(key).toHtmlEscaped();
        }
        return QStringLiteral("<a href=\"%1\" style=\"color:#2D9DFF; text-decoration:none\">%2</a>")
            .arg(QLatin1String(value), VXLocalized(key).toHtmlEscaped());
    };
    // One arg() call with all three parts fills the places in a single pass, so a "%2" inside a
    // translated part is not taken for a place to fill.
    const QString sentence = QStringLiteral("%1 %2 %3")
                                 .arg(link(kServiceLink, "Service_Policy"), VXLocalized("And").toHtmlEscaped(),
                                      link(kPrivacyLink, "PrivacyStatement"));
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("termsText"));
    label->setTextFormat(Qt::RichText);
    // Links are reported, never opened by the label itself.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setFont(font);
    label->setWordWrap(true);
    label->setText(sentence);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(0x282D30));
    label->setPalette(palette);
    if (!linked) {
        // Not a link that does nothing: drawn disabled, and the pointer on it says why.
        label->setEnabled(false);
        label->setToolTip(VXLocalized("LegalPagesNotAvailable"));
    }
    // The label is also the context object, so the connection and the stored handler go when the
    // label is deleted.
    QObject::connect(label, &QLabel::linkActivated, label, [clicked = std::move(clicked)](const QString& value) {
        if (clicked) {
            clicked(value);
        }
    });
    return label;
}

void VXAccountFormParts::followLink(const QString& link, const std::function<void()>& privacy,
                                    const std::function<void()>& service)
{
    // Matches by containment, so a link value with something before or after it still counts. A
    // link with neither value is ignored. Both handlers must be set, as they are called without a
    // check.
    if (link.contains(QLatin1String(kPrivacyLink))) {
        privacy();
    } else if (link.contains(QLatin1String(kServiceLink))) {
        service();
    }
}

QCheckBox* VXAccountFormParts::checkBox(const char* key, const QFont& font, std::function<void()> action,
                                        QWidget* parent)
{
    auto* box = new QCheckBox(VXLocalized(key), parent);
    box->setFont(font);
    box->setChecked(false);
    box->setFocusPolicy(Qt::NoFocus);
    // clicked comes from the user's click and not from setChecked(), so code may set the box
    // without running the action. The box already has its new state when the action runs.
    QObject::connect(box, &QCheckBox::clicked, box, [action = std::move(action)] { action(); });
    return box;
}

int VXAccountFormParts::textWidth(const QFont& font, const QString& text)
{
    // Rounded up because a widget width is a whole number: 41.2 becomes 42, while 41 could cut or
    // wrap the last character.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
