/*
 * Runs the sign-in page: a panel with a picture carousel on the left and one account form at a
 * time on the right. loadView() builds the panel and the password form; the other forms are built
 * when showContentViewWithType() first needs them. The forms report navigation to this controller
 * and send account actions to the view model, both connected in attach(). The banner request runs
 * beside this and fills the carousel when it succeeds. The language rules choose the panel width
 * and the site pages for the terms links.
 */
#include "account/login/VXTesselLoginController.h"

#include "account/login/VXTesselLoginView.h"
#include "account/login/VXTesselLoginViewModel.h"
#include "account/login/VXTesselRegisterView.h"
#include "account/login/VXTesselResetPwdView.h"
#include "cloud/account/VXBusiness.h"
#include "cloud/http/VXNetworkManager.h"
#include "cloud/image/ImageDiskCache.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/banner/VXBannerFile.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "shell/tabbar/VXTabBar.h"
#include "widgets/account/VXScrollImageView.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXPlainLabel.h"

#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Compared with the number from VXLanguageManager::getCurrentLanguageType(), so the values must
// stay equal to the ones used there.
enum LanguageType : unsigned { SystemLanguage = 0, SimplifiedChinese = 1, TraditionalChinese = 2 };

QStringList& systemLanguagesOverride()
{
    static QStringList languages;
    return languages;
}

// The first interface language of the system locale, as a BCP 47 tag.
QString firstSystemLanguage()
{
    // An empty override means that the real system locale is asked. The language rules below all
    // go through here, so a test list affects them all alike.
    const QStringList languages =
        systemLanguagesOverride().isEmpty() ? QLocale::system().uiLanguages() : systemLanguagesOverride();
    return languages.isEmpty() ? QString() : languages.first();
}

// A web address taken from the banner document: used only when absolute http or https with a host.
bool usableAddress(const QString& text)
{
    // Strict mode makes a malformed address invalid, where the default mode would try to repair
    // it.
    return platform::UrlOpener::isOpenable(QUrl(text, QUrl::StrictMode));
}

QString settingOrEmpty(const char* key)
{
    // A setting that is absent and one that is empty look the same to the callers.
    return platform::ServiceSettings::instance().value(QLatin1String(key)).value_or(QString());
}

// Laid over forms that cannot act: what is under it shows pale, as disabled controls do.
class FormVeil : public QWidget {
public:
    explicit FormVeil(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("formVeil")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An alpha of 150 out of 255 covers about 59 percent, so the form stays readable
        // underneath.
        painter.fillRect(rect(), QColor(255, 255, 255, 150));
    }
};

// Between the reason and the panel.
constexpr int kNoticeGap = 12;

} // namespace

VXTesselLoginController::VXTesselLoginController(QWidget* parent) : VXBaseViewController(parent)
{
    // The panel has to exist before the banner is requested, because applyBanner() writes straight
    // into the carousel.
    loadView();
    findLastVXBanner();
}

VXTesselLoginController::~VXTesselLoginController() = default;

void VXTesselLoginController::loadView()
{
    loginViewModel_ = new VXTesselLoginViewModel(this);
    resize(kRootWidth, kRootHeight);

    contentView_ = new VXTesselBaseView(this);
    contentView_->setObjectName(QStringLiteral("contentView"));
    contentView_->setBackgroundColor(Qt::white);

    // The carousel stores the click handler, so the handler holds a guarded pointer and does
    // nothing once the controller is gone.
    QPointer<VXTesselLoginController> self(this);
    // The pictures come through the image cache, which blocks: the carousel calls it off the main
    // thread.
    scrollImagesView_ = VXScrollImageView::viewWithBlock(
        [self](int index) {
            if (self) {
                self->bannerClicked(index);
            }
        },
        false, 6, [](const QString& url) { return ImageDiskCache::sharedCache().imageForURLString(url); },
        contentView_);
    scrollImagesView_->setObjectName(QStringLiteral("scrollImagesView"));
    // Fills the picture area while no banner has been applied. imgClickedUrl_ is not set by this,
    // so a click on the bundled picture opens nothing.
    const QPixmap bundled = VXImage::imageNamed(QLatin1String(kBundledPicture));
    if (!bundled.isNull()) {
        scrollImagesView_->setImageArray({bundled.toImage()});
    }

    // Read before the first attach(), which uses it to disable the form. The answer is kept, so
    // forms built later follow it too.
    accountServiceAvailable_ = VXBusiness::shared().settings().isConfigured();
    if (!accountServiceAvailable_) {
        // Nothing typed into these forms could be sent: they are drawn disabled, and the reason is
        // there before anything is typed, not in a toast after the button.
        VX_LOG_INFO("account service not configured: the sign-in and registration forms are shown disabled");
        serviceNotice_ = new VXPlainLabel(VXLocalized("AccountNotAvailable"), VXFont::systemFont(14),
                                          VXColor::colorWithHex(0x000000, 0.65f), this);
        serviceNotice_->setObjectName(QStringLiteral("accountNotice"));
        serviceNotice_->setAlignment(Qt::AlignCenter);
        serviceNotice_->setWordWrap(true);
    }
    // During this call loginView_ is not set yet, so attach() cannot copy a geometry from it;
    // layoutPanel() below gives the form its place.
    loginView_ = attach(new VXTesselLoginView(contentView_));
    loginView_->setObjectName(QStringLiteral("loginView"));
    layoutPanel();
    showContentViewWithType(currentViewType_);
}

template <typename Form>
Form* VXTesselLoginController::attach(Form* form)
{
    // Two receivers on purpose: the controller switches between the forms, while the view model
    // carries out the account actions.
    form->setDelegate(this);
    form->setActionDelegate(loginViewModel_);
    if (loginView_ != nullptr) {
        form->setGeometry(loginView_->geometry());
    }
    if (!accountServiceAvailable_) {
        form->setEnabled(false);
        // One veil serves all forms, since at most one is visible and they share a frame. It is
        // raised each time because a newly created form lies above its older siblings.
        if (formVeil_ == nullptr) {
            formVeil_ = new FormVeil(contentView_);
        }
        formVeil_->setGeometry(form->geometry());
        formVeil_->raise();
        formVeil_->show();
    }
    return form;
}

void VXTesselLoginController::layoutPanel()
{
    const int panelWidth = VXTesselLoginController::panelWidth();
    // The panel is a square picture of kPanelHeight, then the gap, and the form takes the rest.
    // The form keeps this width when the picture is dropped.
    const int formWidth = panelWidth - kPanelHeight - kFormGap;
    // A page narrower than the panel (a small window) drops the picture rather than the form's
    // right-hand links ("Forgot password?", "Sign up"): the form alone, centred.
    const bool withPicture = width() >= panelWidth;
    const int shownWidth = withPicture ? panelWidth : formWidth + 2 * kNarrowFormInset;
    // std::max keeps the panel's left and top edges on the page when the page is smaller than the
    // panel; what does not fit is cut at the right and bottom.
    contentView_->setGeometry(std::max(0, (width() - shownWidth) / 2), std::max(0, (height() - kPanelHeight) / 2),
                              shownWidth, kPanelHeight);
    // Square, on the panel's left.
    scrollImagesView_->setGeometry(0, 0, kPanelHeight, kPanelHeight);
    scrollImagesView_->setVisible(withPicture);
    const QRect formFrame(withPicture ? kPanelHeight + kFormGap : kNarrowFormInset, 0, formWidth, kPanelHeight);
    // Reads the stored pointers and not the accessors, which would build every form at the first
    // layout. Forms that do not exist are skipped.
    for (QWidget* form : {static_cast<QWidget*>(loginView_), static_cast<QWidget*>(mobileCodeLoginView_.data()),
                          static_cast<QWidget*>(registerView_.data()), static_cast<QWidget*>(resetPwdView_.data())}) {
        if (form != nullptr) {
            form->setGeometry(formFrame);
        }
    }
    if (formVeil_ != nullptr) {
        formVeil_->setGeometry(formFrame);
        formVeil_->raise();
    }
    if (serviceNotice_ != nullptr) {
        // Over the form's column, above the panel; below it when the page leaves no room above.
        const QRect panel = contentView_->geometry();
        // The form's frame is relative to the panel, but the notice is a child of the page, so the
        // frame is moved by the panel's position.
        const QRect column = formFrame.translated(panel.topLeft());
        const int noticeHeight = serviceNotice_->heightForWidth(column.width());
        // With the panel at 100 and a notice 20 high, the notice starts at 100 - 12 - 20 = 68.
        // With the panel at 10 the result is -22, so the notice goes 12 pixels below the panel, or
        // higher if it would leave the page.
        const int above = panel.top() - kNoticeGap - noticeHeight;
        const int top = above >= 0 ? above : std::min(panel.bottom() + 1 + kNoticeGap, height() - noticeHeight);
        serviceNotice_->setGeometry(column.left(), std::max(0, top), column.width(), noticeHeight);
    }
}

void VXTesselLoginController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    // A resize event that arrives before loadView() has made the panel has nothing to lay out.
    if (contentView_ != nullptr) {
        layoutPanel();
    }
}

VXTesselLoginView* VXTesselLoginController::mobileCodeLoginView()
{
    // The guarded pointer turns null when the form is deleted, so the next call builds a new one.
    // The same holds for the registration and reset forms below.
    if (!mobileCodeLoginView_) {
        auto* form = new VXTesselLoginView(contentView_);
        form->setLoginType(VXTesselLoginView::CodeForm);
        form->loadViews();
        form->setObjectName(QStringLiteral("mobileCodeLoginView"));
        mobileCodeLoginView_ = attach(form);
    }
    return mobileCodeLoginView_;
}

VXTesselRegisterView* VXTesselLoginController::registerView()
{
    if (!registerView_) {
        auto* form = new VXTesselRegisterView(contentView_);
        form->setObjectName(QStringLiteral("registerView"));
        // Sized before it is built, so that it lays out once.
        registerView_ = attach(form);
        form->customLoadViews();
    }
    return registerView_;
}

VXTesselResetPwdView* VXTesselLoginController::resetPwdView()
{
    if (!resetPwdView_) {
        auto* form = new VXTesselResetPwdView(contentView_);
        form->setObjectName(QStringLiteral("resetPwdView"));
        resetPwdView_ = attach(form);
        form->customLoadViews();
    }
    return resetPwdView_;
}

// Returns the form only if it exists and never builds one, so it can be used to hide forms without
// creating them.
QWidget* VXTesselLoginController::formOfType(unsigned type) const
{
    switch (type) {
        case PasswordLogin:
            return loginView_;
        case CodeLogin:
            return mobileCodeLoginView_.data();
        case Registration:
            return registerView_.data();
        case PasswordReset:
            return resetPwdView_.data();
        default:
            return nullptr;
    }
}

// Hides every existing form first, so at most one is visible, then shows the one asked for. A type
// outside the four leaves the form area empty.
void VXTesselLoginController::showContentViewWithType(unsigned type)
{
    currentViewType_ = type;
    for (unsigned each : {Registration, PasswordReset, PasswordLogin, CodeLogin}) {
        if (QWidget* form = formOfType(each)) {
            form->hide();
        }
    }
    QWidget* shown = nullptr;
    switch (type) {
        case PasswordLogin:
            shown = loginView_;
            break;
        case CodeLogin:
            // Deleting the old form makes the accessor build a fresh one, so nothing typed earlier
            // comes back. Deleting null on the first visit does nothing. The password form is not
            // rebuilt, because attach() takes the geometry of the others from it.
            delete mobileCodeLoginView_.data();
            shown = mobileCodeLoginView();
            break;
        case Registration:
            delete registerView_.data();
            shown = registerView();
            break;
        case PasswordReset:
            delete resetPwdView_.data();
            shown = resetPwdView();
            break;
        default:
            break; // every form stays hidden
    }
    if (shown != nullptr) {
        shown->show();
    }
}

void VXTesselLoginController::passwordLoginBtnClick(QWidget*)
{
    showContentViewWithType(PasswordLogin);
}

void VXTesselLoginController::mobildeCodeLoginBtnClick(QWidget*)
{
    showContentViewWithType(CodeLogin);
}

void VXTesselLoginController::gotoRegisterBtnClick(QWidget*)
{
    showContentViewWithType(Registration);
}

void VXTesselLoginController::gotoForgetPwdBtnClick(QWidget*)
{
    showContentViewWithType(PasswordReset);
}

void VXTesselLoginController::gotoLoginClick(QWidget*)
{
    showContentViewWithType(PasswordLogin);
}

void VXTesselLoginController::privacyBtnClick(QWidget*)
{
    (void)platform::UrlOpener::openURL(privacyURL()); // a refusal is logged there
}

void VXTesselLoginController::serviceAgreementClick(QWidget*)
{
    (void)platform::UrlOpener::openURL(serviceAgreementURL()); // a refusal is logged there
}

// Closing has three outcomes, tried in order: the block set by the owner replaces everything else,
// any other form goes back to the password form, and the password form asks the tab bar to change
// to index 0.
void VXTesselLoginController::loginCloseBtnClick(QWidget*)
{
    if (closeActionBlock_) {
        closeActionBlock_();
        return;
    }
    // isHidden() tells whether this form itself was hidden. isVisible() would also be false when
    // only a parent is not shown.
    if (loginView_->isHidden()) {
        showContentViewWithType(PasswordLogin);
        return;
    }
    platform::NotificationCenter::defaultCenter().post(QLatin1String(VXTabBar::WillChangeTabbarNotification),
                                                       QVariantMap{{QStringLiteral("index"), 0}});
}

void VXTesselLoginController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    // The carousel runs only while the page is shown; hideEvent() suspends it again.
    scrollImagesView_->setSuspendState(false);
}

void VXTesselLoginController::hideEvent(QHideEvent* event)
{
    VXBaseViewController::hideEvent(event);
    scrollImagesView_->setSuspendState(true);
}

// Language rules.

void VXTesselLoginController::setSystemLanguagesForTesting(const QStringList& languages)
{
    systemLanguagesOverride() = languages;
}

bool VXTesselLoginController::systemIsChinese()
{
    const QString tag = firstSystemLanguage();
    // Compares only the part before the first hyphen, so "zh", "zh-CN" and "zh-Hant-TW" all count
    // as Chinese. An empty tag does not.
    return tag.section(QLatin1Char('-'), 0, 0).compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0;
}

bool VXTesselLoginController::systemIsCN()
{
    if (!systemIsChinese()) {
        return false;
    }
    // QLocale fills in what a short tag leaves out ("zh-CN" and "zh" are simplified Han in China).
    const QLocale locale(firstSystemLanguage());
    // Language, script and territory must all match: "zh-Hant-TW" fails on the script and
    // "zh-Hans-SG" on the territory.
    return locale.language() == QLocale::Chinese && locale.script() == QLocale::SimplifiedHanScript &&
           locale.territory() == QLocale::China;
}

bool VXTesselLoginController::isChineseInterface()
{
    const unsigned type = VXLanguageManager::manager().getCurrentLanguageType();
    // A language chosen in the program wins; the system is asked only when the choice is to follow
    // it.
    return type == SimplifiedChinese || type == TraditionalChinese || (type == SystemLanguage && systemIsChinese());
}

bool VXTesselLoginController::usesChinaPages()
{
    const unsigned type = VXLanguageManager::manager().getCurrentLanguageType();
    // Narrower than isChineseInterface(): Traditional Chinese gets the Chinese panel width but the
    // international pages.
    return type == SimplifiedChinese || (type == SystemLanguage && systemIsCN());
}

int VXTesselLoginController::panelWidth()
{
    return isChineseInterface() ? kChinesePanelWidth : kPanelWidth;
}

QUrl VXTesselLoginController::sitePage(const char* chinaPath, const char* path)
{
    const bool china = usesChinaPages();
    QUrl url(settingOrEmpty(china ? kChinaSiteSetting : kInternationalSiteSetting).trimmed());
    // Slashes at the end of the configured path are removed before the page path is added, so
    // "/site//" and "/site" give the same result. Without a setting the URL has a path but no
    // host, and termsText() then shows its sentence without links.
    url.setPath(url.path().remove(QRegularExpression(QStringLiteral("/+$"))) + QLatin1String(china ? chinaPath : path));
    return url;
}

QUrl VXTesselLoginController::privacyURL()
{
    return sitePage(kPrivacyPathChina, kPrivacyPath);
}

QUrl VXTesselLoginController::serviceAgreementURL()
{
    return sitePage(kTermsPathChina, kTermsPath);
}

// Banner.

void VXTesselLoginController::findLastVXBanner()
{
    // Both outcomes end in bannerRequestFinished: a failed request reports false at once, while a
    // received body is judged by applyBanner().
    VXBannerFile::fetch(
        kBannerPath, this, [this](const QByteArray& body) { applyBanner(body); },
        [this] { emit bannerRequestFinished(false); });
}

void VXTesselLoginController::applyBanner(const QByteArray& body)
{
    const std::optional<VXBannerFile> banner = VXBannerFile::parse(body, settingOrEmpty(kHomePageUrlSetting));
    if (!banner) {
        VX_LOG_INFO("login banner ignored: not a usable banner document (%lld bytes)",
                    static_cast<long long>(body.size()));
        emit bannerRequestFinished(false);
        return;
    }
    QStringList pictures;
    QStringList links;
    for (qsizetype i = 0; i < banner->pictures.size(); ++i) {
        const QString& picture = banner->pictures.at(i);
        const QString& link = banner->clickTargets.at(i);
        // Picture and link are kept or dropped together, so both lists stay aligned. If the second
        // of three entries has a bad link, the first and third end up at positions 0 and 1 in
        // both.
        if (!usableAddress(picture) || !usableAddress(link)) {
            VX_LOG_INFO("login banner entry %lld left out: not an http or https address", static_cast<long long>(i));
            continue;
        }
        pictures.append(picture);
        links.append(link);
    }
    scrollImagesView_->setImgUrlArray(pictures);
    scrollImagesView_->setAutoScroll(true);
    imgClickedUrl_ = links;
    // True means that the document could be read, even if some of its entries were left out.
    emit bannerRequestFinished(true);
}

void VXTesselLoginController::bannerClicked(int index)
{
    if (!imgClickedUrl_) {
        return;
    }
    // The carousel leaves out pictures that failed to load: its pages name their list entries.
    const QList<int> sources = scrollImagesView_->imageSourceIndexes();
    if (index < 0 || index >= sources.size()) {
        return;
    }
    // Maps the carousel page to its entry in the link list. If the middle one of three pictures
    // failed to load, the indexes are 0 and 2, so a click on page 1 opens link 2.
    const int entry = sources.at(index);
    if (entry < 0 || entry >= imgClickedUrl_->size() || imgClickedUrl_->at(entry).isEmpty()) {
        return;
    }
    (void)platform::UrlOpener::openURL(imgClickedUrl_->at(entry)); // a refusal is logged there
}
