#pragma once

// A signed-in user for the user centre's tests: an account on the loopback service and the same
// user in the record and the keyring, with the main window's pop-ups and toasts at hand.
#include "account/AccountUiFixture.h"

#include "widgets/Screenshot.h"
#include "widgets/account/VXMirraAlertView.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/modal/VXTipPopUpView.h"

namespace accounttest {

inline const QString kUserId = QStringLiteral("1001");
inline const QString kToken = QStringLiteral("tok-1001");
inline const QString kUserPath = QStringLiteral("/Vocta/apiWebUserInfo/");

class SignedInFixture : public AccountUiFixture {
protected:
    SignedInFixture()
    {
        service.addAccount(kEmail, kPassword, kUserId, kToken);
        record().setAccount(kEmail);
        record().setUserId(kUserId);
        record().setToken(kToken);
        record().setUserPassword(kPassword);
    }

    // The pop-ups of a kind on the main window, oldest first (closed ones have gone).
    template <typename PopUp>
    QList<PopUp*> popUps()
    {
        QList<PopUp*> shown;
        for (PopUp* popUp : content()->findChildren<PopUp*>()) {
            if (popUp->isVisible()) {
                shown.append(popUp);
            }
        }
        return shown;
    }
    QString lastToast()
    {
        const QStringList shown = toasts();
        return shown.isEmpty() ? QString() : shown.last();
    }
    void screenshot(const QString& name) { widgettest::saveScreenshot(widgettest::grabWithPopovers(&window), name); }
    // Runs the deletions that popped pages asked for (the event loop of a test never returns to
    // the level where they would run by themselves).
    static void releaseDeferred()
    {
        testsupport::processPendingEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The decrypted Authorization of a signed-in call.
    static QJsonObject signedInAs() { return QJsonObject{{"userId", kUserId}, {"token", kToken}}; }
};

} // namespace accounttest
