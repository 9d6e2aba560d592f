#pragma once

#include "account/login/VXTesselLoginActionProtocol.h"

#include <QJsonDocument>
#include <QObject>
#include <QStringList>

#include <functional>

class VXDevicePersonInfo;

// The input rules of the account screens and their account actions: code requests (with or
// without a check that the account exists), registration, log-in by password or by code, password
// reset and the banner record. The login window owns one; its forms hold it weakly.
//
// Each action sends one request through the cloud client, shows the outcome as a toast and reports
// it through `success` / `fail` in the order each action defines (see the .cpp). A reply code other
// than 200 is shown with its message; no reply at all with "NetworkAbnormalTips". A successful
// log-in stores the user: account, the password for the automatic log-in (the typed one, or for a
// code log-in the "password" of the reply's "userInfo"), token, user id, nickname and calling
// code; token and password go to the keyring only.
//
// Account rule: with a calling code the account is a phone number (ASCII digits only, at most 19
// UTF-16 units), otherwise an e-mail address (at most 59 units). Password rule: 6 to 20 units, no
// blank (U+0020; other spaces are characters like any other).
//
// Threads: main thread only; replies arrive there too.
class VXTesselLoginViewModel : public QObject, public VXTesselLoginActionProtocol {
    Q_OBJECT
public:
    static constexpr int kMaxPhoneLength = 19;
    static constexpr int kMaxEmailLength = 59;
    static constexpr int kMinPasswordLength = 6;
    static constexpr int kMaxPasswordLength = 20;
    // Where the banner pictures of the banner record are downloaded from (services.json).
    static inline constexpr char kBannerImageBaseUrlSetting[] = "bannerImageBaseURL";
    static inline constexpr char kBannerDownloadPath[] = "/vxuserauthdb/Vocta/apiVXBanner/downloadBanner";

    explicit VXTesselLoginViewModel(QObject* parent = nullptr);
    ~VXTesselLoginViewModel() override;

    // The localised message of the first rule the entry breaks; a null text when it is acceptable.
    static QString checkAccount(const QString& account, const QString& cname);
    static QString checkNewPwd(const QString& password);

    void getVerCode(QWidget* view, const QString& account, const QString& cname, Block success, Block fail) override;
    QString getVerCodeAndCheckAccount(QWidget* view, const QString& account, const QString& cname, unsigned type,
                                      Block success, Block fail) override;
    QString registered(QWidget* view, const QString& account, const QString& password, const QString& verifyCode,
                       const QString& cname, Block success, Block fail) override;
    QString login(QWidget* view, const QString& account, const QString& password, const QString& cname, Block success,
                  Block fail) override;
    QString codeLogin(QWidget* view, const QString& account, const QString& verifyCode, const QString& cname,
                      Block success, Block fail) override;
    QString resetPwd(QWidget* view, const QString& account, const QString& newPassword, const QString& verifyCode,
                     const QString& cname, Block success, Block fail) override;

    // The banner record's picture addresses: images 1 to 3 when `type` is not 0, else 4 to 6.
    void findLastVXBannerSuccess(std::function<void(const QStringList& urls)> success, Block fail, int type);
    QStringList bannerArray() const { return bannerArray_; }

    // The "code" of a reply envelope; -99 for a reply that is not a JSON object or has none.
    static int replyCode(const QJsonDocument& envelope);
    // What a refused request shows: the code's message, else the text of `fallbackKey` (a code the
    // tables do not know has no text, and an empty toast tells the user nothing).
    static QString refusalText(int code, const char* fallbackKey);

    // The address of a banner picture of the record; a null text without the host setting.
    static QString bannerImageURL(const QString& fileName);
    // The picture addresses of a banner reply ("body"."vXBanner"."img1".."img6"): images 1 to 3 when
    // `type` is not 0, else 4 to 6; names that are empty or not texts are left out.
    static QStringList bannerURLs(const QJsonDocument& envelope, int type);

    enum class LoginKind { Password, Code };
    // What a successful log-in reply leaves in the user record: the account, the password (typed,
    // or for a code log-in the one the reply's "userInfo" hands back), the token, user id,
    // nickname and calling code. A member missing from the reply clears its field.
    static void storeSignedInUser(VXDevicePersonInfo& record, const QJsonDocument& envelope, LoginKind kind,
                                  const QString& account, const QString& password, const QString& cname);

private:
    QStringList bannerArray_;
};
