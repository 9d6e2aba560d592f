/*
 * Shows a fixed list of question and answer labels with a link below them that opens a web page in
 * the browser. The constructor builds all the widgets once through setup, which fills two parallel
 * lists, and layoutParts then places them by hand, both at the end of setup and on every resize.
 * The web site setting decides whether the link is visible and forms the start of the address it
 * opens.
 */
#include "support/VXNormalQuestionView.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLabel>

namespace {

QString localized(const QString& key)
{
    return VXLanguageManager::manager().localStringbyKey(key);
}

} // namespace

VXNormalQuestionView::VXNormalQuestionView(VXSupportSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("questionView"));
    // Reads settings_, not the parameter, which has been moved from by now.
    setup();
}

QLabel* VXNormalQuestionView::faqLabelWithText(const QString& text, const QFont& font, const QColor& textColor)
{
    auto* label = new VXPlainLabel(text, font, textColor, this);
    // Wrapping lets heightForWidth in layoutParts grow with the number of lines.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void VXNormalQuestionView::setup()
{
    for (int n = 1; n <= kQuestionCount; ++n) {
        // Question and answer n are appended in the same pass, so one index finds both in
        // layoutParts.
        questions_.append(faqLabelWithText(localized(QStringLiteral("FAQs_Q%1").arg(n)), VXFont::boldSystemFont(14),
                                           VXColor::colorWithHex(0x282D30)));
        answers_.append(faqLabelWithText(localized(QStringLiteral("FAQs_A%1").arg(n)), VXFont::systemFont(14),
                                         VXColor::colorWithHex(0x666666)));
    }
    linkButton_ = VXTesselImgTextButton::buttonWithTitle(
        VXLocalized("StillHaveQuestions"), VXColor::colorWithHex(0x2D9DFF), VXFont::systemFont(14), QPixmap(),
        QPixmap(), [this](VXTesselImgTextButton*) { otherQuestionBtnClick(); }, QSizeF(0, 0),
        VXTesselImgTextButton::ImageAfterText, this);
    linkButton_->setObjectName(QStringLiteral("otherQuestionButton"));
    linkButton_->textLabel()->setAlignment(Qt::AlignCenter);
    // Without the web site there is no page to send further questions to.
    linkButton_->setVisible(!settings_.webSite.isEmpty());
    // Must come after the link is created, as layoutParts uses linkButton_ without a null check.
    layoutParts();
}

void VXNormalQuestionView::otherQuestionBtnClick()
{
    // The link is hidden in this case, but the method is public and can be called directly.
    if (settings_.webSite.isEmpty()) {
        VX_LOG_INFO("FAQ page not configured");
        return;
    }
    (void)platform::UrlOpener::openURL(settings_.webSite + QLatin1String(kFaqPath)); // the browser's own concern
}

void VXNormalQuestionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXNormalQuestionView::layoutParts()
{
    // A view narrower than both margins gives 0, not a negative width: 40 - 48 becomes 0.
    const int textWidth = std::max(0, width() - 2 * kMargin);
    int top = kMargin;
    for (int index = 0; index < questions_.size(); ++index) {
        QLabel* question = questions_[index];
        question->setGeometry(kMargin, top, textWidth, question->heightForWidth(textWidth));
        // QRect::bottom() is top + height - 1, hence the + 1. A question at 24 that is 17 high has
        // bottom 40, so its answer starts at 49.
        top = question->geometry().bottom() + 1 + kAnswerGap;
        QLabel* answer = answers_[index];
        answer->setGeometry(kMargin, top, textWidth, answer->heightForWidth(textWidth));
        top = answer->geometry().bottom() + 1 + kMargin;
    }
    // The link is one line, as wide as its text (at most the text width of the view).
    const QFontMetrics metrics(linkButton_->textLabel()->font());
    const QSize size(std::min(textWidth, metrics.horizontalAdvance(linkButton_->textLabel()->text()) + 8),
                     metrics.height() + 6);
    // Placed from the view's bottom edge, independently of where the last answer ends.
    linkButton_->setGeometry((width() - size.width()) / 2, height() - kLinkBottom - size.height(), size.width(),
                             size.height());
}
