/*
 * Turns the entries of the account forms into cloud requests, and the answers into callbacks,
 * toasts and the stored user record. The input rules are static and send nothing; of the actions,
 * only the code request with an account check applies one itself, the others send what they are
 * given. An answer takes one of two ways: a reply envelope judged by its result code, or a network
 * error without an envelope. The handlers copy what they need and reach the view model only
 * through a weak pointer, so an answer may arrive after it has gone. A sign-in fills the shared
 * user record before its success block runs.
 */
#include "account/login/VXTesselLoginViewModel.h"

#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "foundation/strings/VXUtils.h"
#include "platform/core/ServiceSettings.h"
#include "widgets/toast/VXToast.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <algorithm>

namespace {

// Takes a text key, not a text; messages that are already localised, such as those of
// refusalText(), go to VXToast directly.
void toast(const char* key)
{
    VXToast::sheetWithTitle(VXLocalized(key));
}

// Both blocks of an action are optional: an empty one is skipped instead of being called.
void run(const VXTesselLoginActionProtocol::Block& block)
{
    if (block) {
        block();
    }
}

// A call that got no answer: an installation without the account service cannot sign in at all,
// which no look at the network mends, so it is told apart.
void toastFailure(const VXNetworkError& error)
{
    toast(error.code == VXNetworkError::kNotConfigured ? "ServiceNotConfigured" : "NetworkAbnormalTips");
}

// A refusal in the log; a reply without any code is not the account service speaking (a portal
// page, a proxy's answer), which the bare code -99 would not tell.
void logRefusal(const char* what, int code)
{
    if (code == VXError::kMissingCode) {
        VX_LOG_INFO("%s refused: the reply carries no result code, it is not the account service's answer", what);
        return;
    }
    VX_LOG_INFO("%s refused: code %d", what, code);
}

int codeOf(const QJsonDocument& envelope)
{
    return VXTesselLoginViewModel::replyCode(envelope);
}

// The forms pass the empty text for an e-mail account, which still selects the endpoints that
// take a calling code; only a missing one (a null text) leaves it out.
std::optional<QString> callingCode(const QString& cname)
{
    // isNull() is needed here because isEmpty() is true for both cases: QString() gives no value
    // at all, while "" gives an optional that holds the empty text.
    return cname.isNull() ? std::nullopt : std::optional<QString>(cname);
}

// Every character a decimal digit of ASCII. Digits of other scripts (full-width ones from an input
// method, Arabic-Indic, ...) are refused: the service would get a different text for the same
// number, and no SMS gateway dials them.
bool isAsciiNumber(const QString& text)
{
    // True for an empty text as well, so checkAccount() deals with the empty entry before it asks
    // this.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isAscii(const QString& text)
{
    // Looks at UTF-16 units. Both halves of a surrogate pair lie above 0x80, so characters outside
    // the basic plane are refused too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// QJsonObject::value() gives Undefined for an absent key. It is turned into JSON null here, so the
// record gets the same value for an absent member as for one sent as null.
QJsonValue member(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing member clears the field, as an empty one does.
    return value.isUndefined() ? QJsonValue() : value;
}

} // namespace

VXTesselLoginViewModel::VXTesselLoginViewModel(QObject* parent) : QObject(parent) {}

// Does not look at the result code, so call it for accepted replies only: an envelope without a
// body would clear the token, the user id and the nickname of the record.
void VXTesselLoginViewModel::storeSignedInUser(VXDevicePersonInfo& record, const QJsonDocument& envelope,
                                               LoginKind kind, const QString& account, const QString& password,
                                               const QString& cname)
{
    // toObject() gives an empty object when the member is missing or of another type, so the chain
    // needs no checks of its own; the lookups below then find nothing.
    const QJsonObject body = envelope.object().value(QLatin1String("body")).toObject();
    const QJsonObject userInfo = body.value(QLatin1String("userInfo")).toObject();
    record.setAccount(account);
    if (kind == LoginKind::Password) {
        record.setUserPassword(password);
    } else {
        // The service hands back the password the automatic log-in signs in with.
        record.setValue(member(userInfo, "password"), QStringLiteral("userPassword"));
    }
    record.setValue(member(body, "token"), QStringLiteral("token"));
    record.setValue(member(userInfo, "userID"), QStringLiteral("userId"));
    record.setValue(member(userInfo, "nickName"), QStringLiteral("nickName"));
    // For a password sign-in the calling code is the one the form sent. codeLogin() passes empty
    // texts for password and calling code, so both come from the reply there.
    if (kind == LoginKind::Password) {
        record.setCname(cname);
    } else {
        record.setCname(userInfo.value(QLatin1String("cname")));
    }
}

QStringList VXTesselLoginViewModel::bannerURLs(const QJsonDocument& envelope, int type)
{
    const QJsonObject banner =
        envelope.object().value(QLatin1String("body")).toObject().value(QLatin1String("vXBanner")).toObject();
    QStringList urls;
    // With type 1 the loop reads img1, img2 and img3; with type 0 it starts at 4 and reads img4,
    // img5 and img6.
    const int first = type != 0 ? 1 : 4;
    for (int number = first; number < first + 3; ++number) {
        // toString() gives an empty text for a member that is absent or not a string, so one test
        // covers these and the empty name. Skipped pictures leave no gap: if img2 is empty, the
        // list holds img1 and img3, and a position in it does not tell the picture's number.
        const QString fileName = banner.value(QStringLiteral("img%1").arg(number)).toString();
        if (fileName.isEmpty()) {
            continue;
        }
        const QString url = bannerImageURL(fileName);
        if (url.isNull()) {
            VX_LOG_INFO("banner picture left out: no %s setting", kBannerImageBaseUrlSetting);
            continue;
        }
        urls.append(url);
    }
    return urls;
}

int VXTesselLoginViewModel::replyCode(const QJsonDocument& envelope)
{
    // A body that could not be parsed gives a null document, and a JSON array is no object either;
    // both count as a reply without a code.
    return envelope.isObject() ? VXError::getErrorCode(envelope.object()) : VXError::kMissingCode;
}

QString VXTesselLoginViewModel::refusalText(int code, const char* fallbackKey)
{
    const QString text = VXError::getErrorString(code);
    return text.isEmpty() ? VXLocalized(fallbackKey) : text;
}

VXTesselLoginViewModel::~VXTesselLoginViewModel() = default;

// The calling code picks the rule: any non-empty one means a phone number, a null or empty one an
// e-mail address. Sending is stricter about the difference, see callingCode(). Callers recognise
// an acceptable entry by isNull().
QString VXTesselLoginViewModel::checkAccount(const QString& account, const QString& cname)
{
    if (!cname.isEmpty()) {
        if (account.isEmpty()) {
            return VXLocalized("PleaseEnterPhoneNumber");
        }
        // 19 digits pass and 20 are refused. A leading "+", blanks and dashes are refused as well,
        // since the calling code travels separately from the number.
        if (!isAsciiNumber(account) || account.size() > kMaxPhoneLength) {
            return VXLocalized("EnterCorrectPhone");
        }
        return {};
    }
    if (account.isEmpty()) {
        return VXLocalized("PleaseInputYourEmail");
    }
    // isEmail() alone does not decide: the address must also be pure ASCII and at most 59 units
    // long, so one of 60 units gets the same message as a malformed one.
    if (!isAscii(account) || !VXUtils::isEmail(account) || account.size() > kMaxEmailLength) {
        return VXLocalized("EnterCorrectEMail");
    }
    return {};
}

QString VXTesselLoginViewModel::checkNewPwd(const QString& password)
{
    // The length is checked first, so "a b" with its 3 units is reported as too short and not for
    // its blank; an empty password ends here too. A character outside the basic plane counts as
    // two units.
    if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength) {
        return VXLocalized("PasswordLengthBetween");
    }
    if (password.contains(QLatin1Char(' '))) {
        return VXLocalized("PasswordCannotContainSpaces");
    }
    return {};
}

// Sends without checking the entry; that is up to the caller or getVerCodeAndCheckAccount(). The
// view is not used.
void VXTesselLoginViewModel::getVerCode(QWidget*, const QString& account, const QString& cname, Block success,
                                        Block fail)
{
    VXBusiness::shared().getVerifyCode(
        account, callingCode(cname),
        [success, fail](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            const int code = codeOf(envelope);
            if (code == VXBusiness::kSuccessCode) {
                // The block runs before the toast, on success as on failure. registered() shows
                // its success toast first, so the order is not the same in all actions.
                run(success);
                toast("VerificationCodeSent");
                return;
            }
            logRefusal("verification code", code);
            run(fail);
            VXToast::sheetWithTitle(refusalText(code, "Get verification code failed"));
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("verification code request failed: %s",
                        qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            run(fail);
            toastFailure(error);
        });
}

// Works in two steps: it asks whether the account exists, and only a fitting answer leads on to
// getVerCode(), which then reports through the same blocks. A null return means that the check was
// started, not that a code was sent.
QString VXTesselLoginViewModel::getVerCodeAndCheckAccount(QWidget* view, const QString& account, const QString& cname,
                                                          unsigned type, Block success, Block fail)
{
    const QString message = checkAccount(account, cname);
    // Neither block runs for a broken rule; the returned message is how the caller learns of it,
    // so a busy state must not wait for `fail` here.
    if (!message.isNull()) {
        VXToast::sheetWithTitle(message);
        return message;
    }
    constexpr int kAccountExists = 2016;
    QPointer<VXTesselLoginViewModel> weakSelf(this);
    QPointer<QWidget> weakView(view);
    VXBusiness::shared().checkAccountExists(
        account, callingCode(cname),
        [weakSelf, weakView, account, cname, type, success, fail](const VXNetworkTaskPtr&,
                                                                  const QJsonDocument& envelope) {
            const int code = codeOf(envelope);
            const bool exists = code == kAccountExists;
            // Registration needs a free account, the other types an existing one. Code 2016 on
            // registration makes `exists` true and `wanted` false, so the request ends here; for
            // another type the same code goes on to the code request.
            const bool wanted = type == Registration ? !exists : exists;
            if (wanted) {
                // Through the weak reference: a view model that has gone requests nothing.
                if (weakSelf) {
                    // If the view model has gone, neither block runs. The view may have gone on
                    // its own, in which case a null pointer is passed on.
                    weakSelf->getVerCode(weakView.data(), account, cname, success, fail);
                }
                return;
            }
            run(fail);
            // Only the unwanted cases get here, so `exists` alone tells them apart: true means a
            // registration for a taken account, false an unknown account in one of the other
            // forms.
            toast(exists ? "ERR_ACCOUNT_EXISTED" : "EnterCorrectAccount");
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("account check failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            run(fail);
            toastFailure(error);
        });
    return {};
}

// Checks nothing itself and returns a null text in every case; the outcome arrives through the
// blocks alone. It does not sign the user in: the record stays as it is.
QString VXTesselLoginViewModel::registered(QWidget*, const QString& account, const QString& password,
                                           const QString& verifyCode, const QString& cname, Block success, Block fail)
{
    VXBusiness::shared().registerAccount(
        account, password, verifyCode, callingCode(cname),
        [success, fail](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            const int code = codeOf(envelope);
            if (code == VXBusiness::kSuccessCode) {
                toast("Register_successfully");
                run(success);
                return;
            }
            logRefusal("registration", code);
            run(fail);
            VXToast::sheetWithTitle(refusalText(code, "STR_ERR_FAILED"));
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("registration failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            // Here the toast comes before the block, unlike in the other actions' network errors.
            toastFailure(error);
            run(fail);
        });
    return {};
}

// The typed password is copied into the reply handler because the record takes it from there once
// the service has accepted it; a refused sign-in leaves the record unchanged.
QString VXTesselLoginViewModel::login(QWidget*, const QString& account, const QString& password, const QString& cname,
                                      Block success, Block fail)
{
    VXBusiness::shared().login(
        account, password, QStringLiteral(""), callingCode(cname),
        [account, password, cname, success, fail](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            const int code = codeOf(envelope);
            if (code == VXBusiness::kSuccessCode) {
                VX_LOG_INFO("signed in with a password");
                // Stored before the success block, so that code run by it already finds the new
                // user and token in the shared record.
                storeSignedInUser(VXDevicePersonInfo::sharedInstanced(), envelope, LoginKind::Password, account,
                                  password, cname);
                run(success);
                return;
            }
            logRefusal("sign-in", code);
            run(fail);
            VXToast::sheetWithTitle(refusalText(code, "STR_ERR_FAILED"));
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("sign-in failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            run(fail);
            toastFailure(error);
        });
    return {};
}

// The calling code goes out with the request but is not kept for the reply.
QString VXTesselLoginViewModel::codeLogin(QWidget*, const QString& account, const QString& verifyCode,
                                          const QString& cname, Block success, Block fail)
{
    VXBusiness::shared().codeLogin(
        account, verifyCode, callingCode(cname),
        [account, success, fail](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            const int code = codeOf(envelope);
            if (code == VXBusiness::kSuccessCode) {
                VX_LOG_INFO("signed in with a verification code");
                // The empty texts stand for the password and calling code, which are not used for
                // this kind of sign-in; only the account is taken from the form.
                storeSignedInUser(VXDevicePersonInfo::sharedInstanced(), envelope, LoginKind::Code, account, QString(),
                                  QString());
                run(success);
                return;
            }
            logRefusal("code sign-in", code);
            run(fail);
            VXToast::sheetWithTitle(refusalText(code, "STR_ERR_FAILED"));
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("code sign-in failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            run(fail);
            toastFailure(error);
        });
    return {};
}

// The outcome is reported as in getVerCode(), block first and toast second. The user record is not
// touched, so the new password is not stored by this action.
QString VXTesselLoginViewModel::resetPwd(QWidget*, const QString& account, const QString& newPassword,
                                         const QString& verifyCode, const QString& cname, Block success, Block fail)
{
    VXBusiness::shared().forgotPassword(
        account, newPassword, verifyCode, callingCode(cname),
        [success, fail](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            const int code = codeOf(envelope);
            if (code == VXBusiness::kSuccessCode) {
                run(success);
                toast("Change Password Success");
                return;
            }
            logRefusal("password reset", code);
            run(fail);
            VXToast::sheetWithTitle(refusalText(code, "STR_ERR_FAILED"));
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_INFO("password reset failed: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            run(fail);
            toastFailure(error);
        });
    return {};
}

QString VXTesselLoginViewModel::bannerImageURL(const QString& fileName)
{
    const std::optional<QString> base =
        platform::ServiceSettings::instance().value(QLatin1String(kBannerImageBaseUrlSetting));
    if (!base) {
        return {};
    }
    QUrl url(base->trimmed());
    QString path = url.path();
    // The fixed download path starts with a slash of its own, so those at the end of the base are
    // dropped: a base path of "/pics//" becomes "/pics", and a lone "/" becomes empty.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QLatin1String(kBannerDownloadPath));
    // The name is server text: encoded whole, so that "&", "#" or "/" in it stay part of the name.
    QUrlQuery query;
    // QUrlQuery expects its values already percent-encoded. "a&b.png" goes in as "a%26b.png";
    // unencoded, the query would end the name at "a". A "+" becomes "%2B", as servers commonly
    // read a bare one as a space.
    query.addQueryItem(QStringLiteral("fileName"), QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
    // Replaces a query that the base setting may carry.
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// Unlike the account actions this one shows no toast, so a failure is known only through `fail`. A
// failed request leaves the list of the last successful one in place.
void VXTesselLoginViewModel::findLastVXBannerSuccess(std::function<void(const QStringList&)> success, Block fail,
                                                     int type)
{
    QPointer<VXTesselLoginViewModel> weakSelf(this);
    VXBusiness::shared().findLastVXBannerSuccess(
        [weakSelf, success, fail, type](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (codeOf(envelope) != VXBusiness::kSuccessCode) {
                run(fail);
                return;
            }
            const QStringList urls = bannerURLs(envelope, type);
            // The list is kept before the block runs, so bannerArray() already agrees with what
            // the block receives. The block is called even when the view model has gone, and also
            // with an empty list.
            if (weakSelf) {
                weakSelf->bannerArray_ = urls;
            }
            if (success) {
                success(urls);
            }
        },
        [fail](const VXNetworkTaskPtr&, const VXNetworkError&) { run(fail); });
}
