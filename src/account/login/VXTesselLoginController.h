#pragma once

#include "account/login/VXTesselLoginProtocol.h"
#include "pages/banner/VXBannerFile.h"
#include "widgets/base/VXBaseViewController.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QLabel;
class VXScrollImageView;
class VXTesselBaseView;
class VXTesselLoginView;
class VXTesselLoginViewModel;
class VXTesselRegisterView;
class VXTesselResetPwdView;

// The login window: the page of the account tab while nobody is signed in. A white panel, centred,
// holds the banner carousel on its left and one of four forms on its right: password log-in (0),
// code log-in (1), registration (2) and password reset (3). The window owns the one view model
// that every form sends through, and answers the forms' requests to switch, to open the legal
// pages and to finish.
//
// The password form is made once and keeps what was typed; the other three are made anew each
// time they are shown. Finishing runs closeActionBlock when one is set; else, with another form
// shown, it shows the password form; else it asks the home tab bar for the devices tab.
//
// The panel is 830 wide for a Chinese interface (language type 1 or 2, or the system's language
// when that is Chinese), else 920. The legal pages are the China ones for simplified Chinese, or
// the system's language when that is simplified Chinese for mainland China; else the
// international ones. "The system's language" is the first of the system locale's interface
// languages (BCP 47): Chinese when its language is "zh"; mainland China when it resolves to
// simplified Han script in China ("zh-Hans-CN", "zh-CN", a bare "zh"; not "zh-SG" or "zh-TW").
//
// Without the account service in the deployment's settings nothing of the four forms could act: each
// is shown disabled under a pale veil, and the reason ("AccountNotAvailable") stands above the panel
// (below it when the page has no room above), before anything is typed.
//
// The carousel starts with the bundled picture and takes its pictures and links from the banner
// document on the maker's web site ("bannerBaseURL" + "/banner/login_banner.json"). Only absolute
// http and https addresses are used: an entry whose picture or link is anything else is left out
// of both lists, so pictures and links stay paired. Any failure keeps the bundled picture, quietly.
// The carousel pauses while the page is hidden.
//
// Threads: main thread only; the banner reply arrives there too.
class VXTesselLoginController : public VXBaseViewController, public VXTesselLoginProtocol {
    Q_OBJECT
public:
    enum ViewType : unsigned { PasswordLogin = 0, CodeLogin = 1, Registration = 2, PasswordReset = 3 };
    static constexpr int kRootWidth = 1138;
    static constexpr int kRootHeight = 720;
    static constexpr int kPanelHeight = 420;
    static constexpr int kPanelWidth = 920;
    static constexpr int kChinesePanelWidth = 830;
    static constexpr int kFormGap = 50;
    // Left and right of the form when the page is too narrow for the picture beside it.
    static constexpr int kNarrowFormInset = 40;
    static inline constexpr char kBannerPath[] = "/banner/login_banner.json";
    static inline constexpr char kBundledPicture[] = "loginPreviewRotatePicture";
    // Settings (services.json): the maker's web site hosts the banner document and is the default
    // link; the legal pages live on the international and the China site.
    static constexpr auto& kBannerBaseUrlSetting = VXBannerFile::kBaseUrlSetting;
    static inline constexpr char kHomePageUrlSetting[] = "homePageURL";
    static inline constexpr char kInternationalSiteSetting[] = "softwareDownloadBaseURL";
    static inline constexpr char kChinaSiteSetting[] = "chineseSiteBaseURL";
    static inline constexpr char kPrivacyPathChina[] = "/pages/kestrova-privacy-cn";
    static inline constexpr char kPrivacyPath[] = "/pages/kestrova-privacy-policy";
    static inline constexpr char kTermsPathChina[] = "/pages/kestrova-terms-cn";
    static inline constexpr char kTermsPath[] = "/pages/kestrova-terms-of-service";

    explicit VXTesselLoginController(QWidget* parent = nullptr);
    ~VXTesselLoginController() override;

    unsigned currentViewType() const { return currentViewType_; }
    int fromTabIndex() const { return fromTabIndex_; }
    void setFromTabIndex(int index) { fromTabIndex_ = index; }
    std::function<void()> closeActionBlock() const { return closeActionBlock_; }
    void setCloseActionBlock(std::function<void()> block) { closeActionBlock_ = std::move(block); }

    VXTesselBaseView* contentView() const { return contentView_; }
    VXScrollImageView* scrollImagesView() const { return scrollImagesView_; }
    VXTesselLoginView* loginView() const { return loginView_; }
    VXTesselLoginViewModel* loginViewModel() const { return loginViewModel_; }
    // Made on first use (showContentViewWithType() makes them anew each time).
    VXTesselLoginView* mobileCodeLoginView();
    VXTesselRegisterView* registerView();
    VXTesselResetPwdView* resetPwdView();
    // The form of that type as it stands now; nullptr when there is none.
    QWidget* formOfType(unsigned type) const;
    // Whether the forms can reach the account service; the veil over them and the reason above the
    // panel when they cannot (nullptr otherwise).
    bool isAccountServiceAvailable() const { return accountServiceAvailable_; }
    QWidget* formVeil() const { return formVeil_; }
    QLabel* serviceNotice() const { return serviceNotice_; }
    // Link of each carousel picture by index; nullopt until a banner document was applied.
    std::optional<QStringList> imgClickedUrl() const { return imgClickedUrl_; }

    void showContentViewWithType(unsigned type);
    void findLastVXBanner();
    // A click on carousel picture `index`.
    void bannerClicked(int index);

    // The language rules of the panel width and the legal pages.
    static bool systemIsCN();
    static bool systemIsChinese();
    static bool isChineseInterface();
    static bool usesChinaPages();
    static int panelWidth();
    static QUrl privacyURL();
    static QUrl serviceAgreementURL();
    // Tests stand in for the system locale's interface languages; an empty list restores them.
    static void setSystemLanguagesForTesting(const QStringList& languages);

    void passwordLoginBtnClick(QWidget* view) override;
    void mobildeCodeLoginBtnClick(QWidget* view) override;
    void gotoRegisterBtnClick(QWidget* view) override;
    void gotoForgetPwdBtnClick(QWidget* view) override;
    void gotoLoginClick(QWidget* view) override;
    void privacyBtnClick(QWidget* view) override;
    void serviceAgreementClick(QWidget* view) override;
    void loginCloseBtnClick(QWidget* view) override;

signals:
    // The banner request has ended: applied, or left the bundled picture.
    void bannerRequestFinished(bool applied);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadView();
    void layoutPanel();
    void applyBanner(const QByteArray& body);
    template <typename Form>
    Form* attach(Form* form);
    static QUrl sitePage(const char* chinaPath, const char* path);

    unsigned currentViewType_ = PasswordLogin;
    int fromTabIndex_ = 0;
    std::function<void()> closeActionBlock_;
    VXTesselLoginViewModel* loginViewModel_ = nullptr;
    VXTesselBaseView* contentView_ = nullptr;
    VXScrollImageView* scrollImagesView_ = nullptr;
    VXTesselLoginView* loginView_ = nullptr;
    bool accountServiceAvailable_ = true;
    QWidget* formVeil_ = nullptr;
    QLabel* serviceNotice_ = nullptr;
    QPointer<VXTesselLoginView> mobileCodeLoginView_;
    QPointer<VXTesselRegisterView> registerView_;
    QPointer<VXTesselResetPwdView> resetPwdView_;
    std::optional<QStringList> imgClickedUrl_;
};
