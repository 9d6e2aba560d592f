#include "support/VXSupportViewController.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXCompatibleController.h"
#include "platform/browser/UrlOpener.h"
#include "support/VXMirraContactUsView.h"
#include "support/VXMirraFeedBackView.h"
#include "support/VXMirraUsingDescibeView.h"
#include "support/VXNormalQuestionView.h"
#include "support/VXProductView.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QFontMetrics>

#include <cmath>

const std::array<const char*, VXSupportViewController::kTabCount>& VXSupportViewController::titleKeys()
{
    static const std::array<const char*, kTabCount> keys = {"CompatibleDevice", "Feedback", "Faqs", "UserManual",
                                                            "ContactUs"};
    return keys;
}

VXSupportViewController::VXSupportViewController(VXSupportServices services, QWidget* parent)
    : VXBaseViewController(parent), services_(std::move(services))
{
    loadView();
}

void VXSupportViewController::loadView()
{
    setObjectName(QStringLiteral("supportPage"));
    resize(kWidth, kHeight);

    QStringList titles;
    for (const char* key : titleKeys()) {
        titles.append(QLatin1String(key));
    }
    // The bar reports tab 0 while it is built; the views do not exist yet then and it changes nothing.
    titleBar_ = VXMirraTitleTabbar::titleTabbar(titles, kTitleFont, 2, true, this, this);

    deviceView_ = new VXProductView(services_, this);
    feedbackView_ = new VXMirraFeedBackView(services_, this);
    questionView_ = new VXNormalQuestionView(services_.settings, this);
    usingView_ = new VXMirraUsingDescibeView(services_, this);
    contactView_ = new VXMirraContactUsView(services_.settings, this);
    titleTabBarSelectedIndex(0);

    const QPixmap image = VXImage::imageNamed(QStringLiteral("download"));
    downloadButton_ = VXButton::buttonWithImage(
        image, image, VXFont::systemFont(kDownloadFontSize), VXLocalized("paletto_name"), Qt::white, Qt::white,
        VXColor::colorWithHex(0x2D9DFF), VXColor::colorWithHex(0x2D9DFF, 0.8f),
        [this](VXButton*) { downloadPressed(); }, titleBar_);
    downloadButton_->setObjectName(QStringLiteral("downloadButton"));
    downloadButton_->layer().cornerRadius = 4;
    downloadButton_->setRadius(4);
    downloadButton_->setRectCorners(-1);
    downloadButton_->setImageContainLeft(kDownloadImageLeft);
    downloadButton_->setTitleContainLeft(kDownloadImageLeft + kDownloadImageTitleGap +
                                         VXImage::logicalSize(image).width());
    // A button that opens nothing is not offered: the download page is a setting of the deployment.
    downloadButton_->setVisible(!downloadAddress(downloadButton_->normalTitle()).isEmpty());
    layoutParts();
}

QWidget* VXSupportViewController::viewForIndex(int index) const
{
    switch (index) {
        case 0:
            return deviceView_;
        case 1:
            return feedbackView_;
        case 2:
            return questionView_;
        case 3:
            return usingView_;
        case 4:
            return contactView_;
        default:
            return nullptr;
    }
}

void VXSupportViewController::setSelectedIndex(int index)
{
    selectedIndex_ = index;
    titleBar_->setSelectIndex(index);
}

void VXSupportViewController::titleTabBarSelectedIndex(int index)
{
    if (contactView_ == nullptr) {
        return; // still being built
    }
    for (QWidget* view :
         {static_cast<QWidget*>(feedbackView_), static_cast<QWidget*>(questionView_), static_cast<QWidget*>(usingView_),
          static_cast<QWidget*>(deviceView_), static_cast<QWidget*>(contactView_)}) {
        view->hide();
    }
    if (QWidget* view = viewForIndex(index)) {
        view->show();
    }
}

QString VXSupportViewController::downloadAddress(const QString& title)
{
    // The same pages, and the same brand word choosing the Chinese site, as the notice for a
    // device the other application serves.
    return VXCompatibleController::downloadAddress(title);
}

void VXSupportViewController::downloadPressed()
{
    const QString address = downloadAddress(downloadButton_->normalTitle());
    if (address.isEmpty()) {
        VX_LOG_INFO("download page not configured");
        return;
    }
    // Whether a browser came up is not the page's concern.
    (void)platform::UrlOpener::openURL(address);
}

int VXSupportViewController::downloadButtonWidth() const
{
    const QFontMetrics metrics(VXFont::systemFont(kDownloadFontSize));
    const QRect text = metrics.boundingRect(QRect(0, 0, kWidth, kDownloadHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                            downloadButton_->normalTitle());
    return static_cast<int>(std::ceil(downloadButton_->titleContainLeft())) + text.width() + kDownloadTitleRightPadding;
}

void VXSupportViewController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutParts();
}

void VXSupportViewController::fitTabTitles(int rightLimit)
{
    const QList<VXTesselImgTextButton*> tabs = titleBar_->tabs();
    if (tabs.isEmpty()) {
        return;
    }
    // Titles too long for the page even at the smallest spacing (a small window, a long
    // translation) get smaller, point by point, rather than the last tabs going past the edge.
    for (qreal size = 2 * kTitleFont;; size -= 1) {
        const QFont font = VXFont::systemFont(size, QFont::Medium);
        for (VXTesselImgTextButton* tab : tabs) {
            if (tab->textLabel()->font() != font) {
                tab->textLabel()->setFont(font);
            }
        }
        titleBar_->setButtonsMargin(titleBar_->buttonsMargin()); // lays the tabs out again
        if (tabs.back()->geometry().right() + 1 <= rightLimit || size <= kSmallestTitleFont) {
            return;
        }
    }
}

void VXSupportViewController::layoutParts()
{
    if (downloadButton_ == nullptr) {
        return;
    }
    titleBar_->setGeometry(0, 0, width(), kTitleBarHeight);
    const QRect area(0, kTitleBarHeight, width(), std::max(0, height() - kTitleBarHeight));
    for (int index = 0; index < kTabCount; ++index) {
        viewForIndex(index)->setGeometry(area);
    }
    const int right = titleBar_->width() - kDownloadRightMargin;
    // Without the button the tabs may use its room too, up to the same margin from the edge.
    int left = downloadButton_->isHidden() ? right + kLastTabClearance : right - downloadButtonWidth();
    const QList<VXTesselImgTextButton*> tabs = titleBar_->tabs();
    if (tabs.size() > 1) {
        // Long titles first bring the tabs closer together, down to a minimum spacing, and only
        // then narrow the button: the last title always keeps its distance from the button.
        const int gaps = static_cast<int>(tabs.size()) - 1;
        const qreal spacingNow = titleBar_->buttonsMargin();
        const qreal lastRightAtDefault =
            tabs.back()->geometry().right() + 1 + gaps * (VXMirraTitleTabbar::kDefaultButtonsMargin - spacingNow);
        const qreal excess = lastRightAtDefault + kLastTabClearance - left;
        const qreal spacing = excess <= 0
                                  ? VXMirraTitleTabbar::kDefaultButtonsMargin
                                  : std::max<qreal>(kMinimumTabSpacing, VXMirraTitleTabbar::kDefaultButtonsMargin -
                                                                            std::ceil(excess / gaps));
        if (spacing != spacingNow) {
            titleBar_->setButtonsMargin(spacing);
        }
    }
    fitTabTitles(titleBar_->width() - kDownloadRightMargin);
    if (!tabs.isEmpty()) {
        left = std::max(left, tabs.back()->geometry().right() + 1 + kLastTabClearance);
    }
    downloadButton_->setGeometry(left, (kTitleBarHeight - kDownloadHeight) / 2, std::max(0, right - left),
                                 kDownloadHeight);
}
