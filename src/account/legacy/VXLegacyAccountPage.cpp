/*
 * Builds the widgets the account pages have in common and turns their reply handlers into
 * callbacks for the account service. A derived page first lays out the title bar and the welcome
 * line with its panel, then adds entries, which become children of that panel. Moves to other
 * pages go through the home controller, which is asked for at each move and may be absent. Replies
 * reach a handler through wrappers that drop them once the page is gone.
 */
#include "account/legacy/VXLegacyAccountPage.h"

#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/strings/VXUtils.h"
#include "shell/home/VXHomeController.h"
#include "shell/home/VXHomePages.h"
#include "widgets/account/TesselPwdTextField.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/progress/VXProgressHUD.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

constexpr int kSideInset = 28;
constexpr int kWelcomeGap = 54;
constexpr int kPanelGap = 80;

void paint(QWidget* widget, const QColor& color)
{
    // A plain child widget leaves its background to its parent unless this is set, so the palette
    // colour alone would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

VXLegacyAccountPage::VXLegacyAccountPage(VXLegacyAccountServices services, QWidget* parent)
    : VXBaseViewController(parent), services_(std::move(services))
{
    setFixedSize(kViewWidth, kViewHeight);
}

void VXLegacyAccountPage::buildTitleBar(const char* titleKey, bool withHelp)
{
    titleBar_ = new VXTitleBar(this);
    titleBar_->setObjectName(QStringLiteral("titleBar"));
    titleBar_->setGeometry(0, 0, kViewWidth, kTitleBarHeight);
    titleBar_->setTitle(VXLocalized(titleKey));
    // On this white page the bar draws its title and images dark by itself.
    titleBar_->setLeftImage(VXImage::imageNamed(QStringLiteral("back")));
    if (withHelp) {
        titleBar_->setRightImage(VXImage::imageNamed(QStringLiteral("question")));
    }
    titleBar_->setDelegate(this);
}

void VXLegacyAccountPage::buildWelcomeAndPanel(const char* welcomeKey, int panelHeight)
{
    welcomeLabel_ = new QLabel(VXLocalized(welcomeKey), this);
    welcomeLabel_->setObjectName(QStringLiteral("welcomeLabel"));
    // By default a label guesses the format, and a translation that looks like markup would be
    // rendered as rich text.
    welcomeLabel_->setTextFormat(Qt::PlainText);
    welcomeLabel_->setAlignment(Qt::AlignCenter);
    welcomeLabel_->setFont(VXFont::systemFont(14));
    QPalette palette = welcomeLabel_->palette();
    palette.setColor(QPalette::WindowText, VXColor::colorWithHex(kGreyTextColor));
    welcomeLabel_->setPalette(palette);
    // Rounded up so that a fractional line height is not cut. The panel moves down with it: the
    // line starts at 80 + 54 = 134, so a height of 17 puts the panel at 134 + 17 + 80 = 231.
    const int welcomeHeight = static_cast<int>(std::ceil(QFontMetricsF(welcomeLabel_->font()).height()));
    const int welcomeTop = kTitleBarHeight + kWelcomeGap;
    welcomeLabel_->setGeometry(kSideInset, welcomeTop, kViewWidth - 2 * kSideInset, welcomeHeight);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("panel"));
    paint(panel_, VXColor::colorWithHex(kPanelColor));
    panel_->setGeometry((kViewWidth - kPanelWidth) / 2, welcomeTop + welcomeHeight + kPanelGap, kPanelWidth,
                        panelHeight);
}

// Call this after buildWelcomeAndPanel: panel_ is null until then, and both the entry and its
// underline take it as parent. The frame is in the panel's coordinates.
TesselTextField* VXLegacyAccountPage::addEntry(const char* placeholderKey, bool secure, const QRect& frame,
                                               bool thickUnderline)
{
    TesselTextField* field = secure ? new TesselPwdTextField(panel_) : new TesselTextField(panel_);
    const QFont font = VXFont::boldSystemFont(12);
    field->setFont(font);
    field->setTextColor(VXColor::colorWithHex(kEntryColor));
    const QString placeholder = VXLocalized(placeholderKey);
    // Just the placeholder gets the reduced font; the entry's own font stays as set above.
    field->setPlaceholder(placeholder, fittingFont(font, placeholder, frame.width() - kPlaceholderMargins),
                          VXColor::colorWithHex(kEntryColor));
    field->setEditable(true);
    // Accounts, codes and passwords are typed in Roman script only.
    field->setAcceptsOnlyLatinInput(true);
    field->setGeometry(frame);
    if (thickUnderline) {
        // QRect::bottom() is the last row inside the frame, so + 1 steps to the first row below it
        // and the rest is the gap. An entry at top 40 with height 20 has bottom() 59, which puts
        // the line at 62 here and at 61 in the other branch.
        addUnderline(QRect(frame.left(), frame.bottom() + 1 + 2, frame.width(), 1));
    } else {
        addUnderline(QRect(frame.left(), frame.bottom() + 1 + 1, frame.width(), 1));
    }
    return field;
}

// The font is taken by value, so the caller's copy keeps its size. A step that would pass below
// the smallest size is not taken: 12 pixels can go to 11, 10 and 9, but not to 8, as that is under
// 8.5. A text still too wide at that point is returned with that last font, so fitting is not
// guaranteed.
QFont VXLegacyAccountPage::fittingFont(QFont font, const QString& text, int width)
{
    // The kit's fonts are sized in pixels (a point of the layout); others in points.
    const bool inPixels = font.pixelSize() > 0;
    const qreal step = inPixels ? 1.0 : 0.5;
    // Reads the font by reference, so the loop condition sees each reduction. pixelSize() is -1
    // for a font sized in points, hence the two units.
    auto size = [&] { return inPixels ? static_cast<qreal>(font.pixelSize()) : font.pointSizeF(); };
    while (QFontMetricsF(font).horizontalAdvance(text) > width && size() - step >= kSmallestTextSize) {
        if (inPixels) {
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            font.setPointSizeF(font.pointSizeF() - step);
        }
    }
    return font;
}

void VXLegacyAccountPage::addUnderline(const QRect& frame)
{
    auto* line = new QWidget(panel_);
    line->setObjectName(QStringLiteral("underline"));
    paint(line, VXColor::colorWithHex(kEntryColor));
    line->setGeometry(frame);
}

void VXLegacyAccountPage::showContainerPage(int index) const
{
    VXHomeController* home = services_.home();
    // The cast also yields null when there is no current page or it has no sub-pages to select;
    // the request is then ignored.
    auto* container = home != nullptr ? dynamic_cast<VXSubPageSelectable*>(home->currentVC()) : nullptr;
    if (container != nullptr) {
        container->setSelectedIndex(index);
    }
}

void VXLegacyAccountPage::showHelp() const
{
    VXHomeController* home = services_.home();
    if (home == nullptr) {
        return;
    }
    // The tab must change before currentVC() is read, or the origin would go to the page being
    // left.
    home->setSelectedIndex(kHelpTab);
    if (auto* taking = dynamic_cast<VXFromTabIndexTaking*>(home->currentVC())) {
        taking->setFromTabIndex(kHelpOriginTab);
    }
}

std::int64_t VXLegacyAccountPage::returnToTab(const VXLegacyAccountServices& services, std::int64_t fromTabIndex)
{
    if (VXHomeController* home = services.home()) {
        home->setSelectedIndex(static_cast<int>(fromTabIndex));
    }
    return 0;
}

QWidget* VXLegacyAccountPage::progressOverlay() const
{
    return VXProgressHUD::HUDForView(const_cast<VXLegacyAccountPage*>(this));
}

void VXLegacyAccountPage::showProgressOverlay()
{
    VXProgressHUD::showHUDAddedTo(this, true);
}

void VXLegacyAccountPage::hideProgressOverlay(bool animated)
{
    VXProgressHUD::hideHUDForView(this, animated);
}

// The guard is captured along with the handler, so a handler may itself capture the page's plain
// pointer: it is not called after the page is destroyed. Replies carrying an error code are passed
// on as well, so the handler has to look at the code before using the body.
VXBusiness::Success VXLegacyAccountPage::whenReplied(std::function<void(const Reply& reply)> handler)
{
    QPointer<VXLegacyAccountPage> page(this);
    return [page, handler = std::move(handler)](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
        if (page.isNull()) {
            return;
        }
        const QJsonObject reply = envelope.object();
        // A missing body, or one that is not an object, becomes an empty object.
        handler(Reply{VXError::getErrorCode(reply), reply.value(QStringLiteral("body")).toObject()});
    };
}

// The handler's signature selects between the two overloads: a lambda without parameters comes
// here, one taking the toast key goes to the other.
VXBusiness::Failure VXLegacyAccountPage::whenNoReply(std::function<void()> handler)
{
    QPointer<VXLegacyAccountPage> page(this);
    return [page, handler = std::move(handler)](const VXNetworkTaskPtr&, const VXNetworkError&) {
        if (!page.isNull()) {
            handler();
        }
    };
}

VXBusiness::Failure VXLegacyAccountPage::whenNoReply(std::function<void(const char* toastKey)> handler)
{
    QPointer<VXLegacyAccountPage> page(this);
    return [page, handler = std::move(handler)](const VXNetworkTaskPtr&, const VXNetworkError& error) {
        if (!page.isNull()) {
            handler(error.code == VXNetworkError::kNotConfigured ? "ServiceNotConfigured" : "NetworkAbnormalTips");
        }
    };
}

// A missing key gives an undefined value, which passes both tests and ends as a null string, as do
// booleans, arrays and objects.
QString VXLegacyAccountPage::replyText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return VXUtils::numberText(value.toDouble());
    }
    return {};
}
