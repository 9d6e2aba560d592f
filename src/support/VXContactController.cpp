#include "support/VXContactController.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "support/VXHelpPageStyle.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLabel>

VXContactController::VXContactController(VXSupportSettings settings, QWidget* parent)
    : VXBaseViewController(parent), settings_(std::move(settings))
{
    loadView();
}

void VXContactController::loadView()
{
    setObjectName(QStringLiteral("contactPage"));
    VXHelpPageStyle::applyBackground(this);
    // Without the address "Support e-mail: " would end in nothing; with no web site either, the page
    // says that there are no contact details here.
    const bool hasAddress = !settings_.helpSupportEmail.isEmpty();
    const QString text =
        hasAddress ? VXLocalized("SupportEmail") + settings_.helpSupportEmail : VXLocalized("ContactNotAvailable");
    emailLabel_ =
        new VXPlainLabel(text, VXFont::systemFont(16), VXColor::colorWithHex(VXHelpPageStyle::kAnswerColor), this);
    emailLabel_->setAlignment(Qt::AlignCenter);
    emailLabel_->setGeometry(QRect(QPoint(kLabelLeft, kLabelTop), emailLabel_->sizeHint()));
    emailLabel_->setVisible(hasAddress || settings_.webSite.isEmpty());
    websiteButton_ = VXCommitButton::buttonWithText(
        VXLocalized("OfficialWebsite"), [this](auto*) { more(); }, this);
    websiteButton_->setObjectName(QStringLiteral("officialWebsiteButton"));
    websiteButton_->setFont(VXFont::systemFont(18));
    websiteButton_->setVisible(!settings_.webSite.isEmpty()); // nothing to open without the address
    layoutParts();
}

void VXContactController::more()
{
    if (settings_.webSite.isEmpty()) {
        VX_LOG_INFO("web site address not configured");
        return;
    }
    (void)platform::UrlOpener::openURL(settings_.webSite); // the browser's own failure is not the page's concern
}

void VXContactController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutParts();
}

void VXContactController::layoutParts()
{
    websiteButton_->setGeometry((width() - kButtonWidth) / 2, height() - kButtonBottom - kButtonHeight, kButtonWidth,
                                kButtonHeight);
}
