#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QWidget;
class VXTesselImgTextButton;
class VXTesselTextField;

// The pieces the login, registration and reset forms share: the bordered entries with their icon
// (16-point text, border #DEE1E3, focus ring), the send-code button inside the code entry, the
// terms sentence with its two links, the check boxes and the link dispatch of the terms sentence.
//
// Threads: main thread only.
class VXAccountFormParts {
public:
    static constexpr int kEntryHeight = 32;
    static constexpr int kIconSize = 16;
    static constexpr int kIconInset = 8;
    static constexpr int kSendCodeWidth = 100;
    static constexpr int kSendCodeHeight = 60;
    static constexpr int kSendCodeInset = 10;
    // Link values of the terms sentence.
    static inline constexpr char kServiceLink[] = "ServiceTapEvents";
    static inline constexpr char kPrivacyLink[] = "privacyTapEvents";

    // An entry of kind `type` (plain or password) with the named icon as its left view and
    // `rightView` (or nothing) on its right.
    static VXTesselTextField* entry(const char* placeholderKey, const char* iconName, unsigned type, QWidget* rightView,
                                    QWidget* parent);
    // "SendVerificationCode" in 0x2D9DFF, system font 12, right-aligned and wrapping.
    static VXTesselImgTextButton* sendCodeButton(std::function<void()> action, QWidget* parent);
    // Gives the entry its frame and places its icon and send-code button inside it.
    static void place(VXTesselTextField* entry, const QRect& frame);

    // "<Service_Policy> <And> <PrivacyStatement>", both named parts links in 0x2D9DFF; plain text
    // otherwise (translations are escaped). A click reports the link's value. Without the site's
    // address (services.json) the whole sentence is plain text, drawn disabled, its tool tip the
    // reason ("LegalPagesNotAvailable").
    // The terms sentence as plain text (for measuring).
    static QString termsSentence();
    static QLabel* termsText(const QFont& font, std::function<void(const QString& link)> clicked, QWidget* parent);
    // What a click on a link of the terms sentence does: the privacy link wins, then the service link.
    static void followLink(const QString& link, const std::function<void()>& privacy,
                           const std::function<void()>& service);
    static QCheckBox* checkBox(const char* key, const QFont& font, std::function<void()> action, QWidget* parent);

    // The width of `text` on one line in `font`, rounded up.
    static int textWidth(const QFont& font, const QString& text);
};
