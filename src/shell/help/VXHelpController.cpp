#include "shell/help/VXHelpController.h"

#include "foundation/language/VXLanguageManager.h"
#include "shell/help/VXAboutController.h"
#include "shell/help/VXInstructionsController.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXPlaceholderPage.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXImage.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

QWidget* supportPage(const std::function<QWidget*()>& factory)
{
    QWidget* page = factory ? factory() : nullptr;
    // The support centre hands in its problem and contact pages; a build without them shows a
    // "not available yet" page in their place.
    return page != nullptr ? page : new VXPlaceholderPage(VXHomePages::Support);
}

} // namespace

VXHelpController::VXHelpController(VXHelpServices services, QWidget* parent)
    : VXBaseViewController(parent), services_(std::move(services))
{
    loadView();
}

void VXHelpController::loadView()
{
    setObjectName(QStringLiteral("helpPage"));
    resize(kViewWidth, kViewHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0xF4F5F7));
    setPalette(palette);

    titleBar_ = new VXTitleBar(this);
    titleBar_->setLeftImage(VXImage::imageNamed(QStringLiteral("back")));
    titleBar_->setRightImage(VXImage::imageNamed(QStringLiteral("personal")));
    titleBar_->setDelegate(this);
    titleBar_->setTitle(VXLocalized("Help"));

    helpTab_ = new VXHelpTab(this);
    helpTab_->setDelegate(this);

    tabView_ = new QStackedWidget(this);
    tabView_->setObjectName(QStringLiteral("helpTabView"));
    tabView_->addWidget(new VXInstructionsController(services_.noDeviceView ? services_.noDeviceView() : nullptr));
    tabView_->addWidget(supportPage(services_.problemController));
    tabView_->addWidget(new VXAboutController(services_.updater));
    tabView_->addWidget(supportPage(services_.contactController));
    tabView_->setCurrentIndex(0);
    helpTab_->setup();
    layoutParts();
}

void VXHelpController::layoutParts()
{
    const int w = width();
    titleBar_->setGeometry(0, 0, w, kTitleBarHeight);
    // The row keeps its side margins while its titles fit; in a narrower window it widens towards
    // the page's edges as far as its titles need.
    const int designWidth = std::max(0, w - 2 * kTabRowSideMargin);
    const int tabWidth = std::max(designWidth, std::min(w - 2 * kTabRowNarrowMargin, helpTab_->widthForTitles()));
    helpTab_->setGeometry((w - tabWidth) / 2, kTitleBarHeight, tabWidth, kTabRowHeight);
    const int top = kTitleBarHeight + kTabRowHeight;
    tabView_->setGeometry(0, top, w, std::max(0, height() - top));
}

void VXHelpController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutParts();
}

void VXHelpController::helpTabSelectedIndex(int index)
{
    if (index >= 0 && index < tabView_->count()) {
        tabView_->setCurrentIndex(index);
    }
}

void VXHelpController::leftPressed()
{
    const int tab = fromTabIndex_;
    fromTabIndex_ = 0;
    if (services_.selectTab) {
        services_.selectTab(tab);
    }
}

void VXHelpController::rightPressed()
{
    if (services_.selectTab) {
        services_.selectTab(kAccountTab);
    }
}
