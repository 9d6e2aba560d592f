#pragma once

#include "cloud/account/VXAccountServiceSettings.h"
#include "support/VXSupportServices.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class VXButton;
class VXLimitedTextView;
class VXPopUpButton;
class VXTesselTextField;

// The "Feedback" tab of the support centre: a signed-in user picks a problem type, the device and
// where it was bought, describes the problem in at most 500 UTF-16 units and submits it to the
// account service's feedback address (the signed-in account is sent as the contact).
//
// Feedback can be sent only with the account service (to sign in to) and its feedback address in
// the deployment's settings. Without them the form is shown with every control disabled and, above
// it, the reason ("FeedbackNotAvailable": not available in this installation), before anything is
// typed.
//
// Submit checks, in order, and stops at the first that fails with its toast: that feedback can be
// sent at all ("FeedbackNotAvailable"), a stored token
// ("Please_log_in_first"), a problem type ("SelectProblemType"), a device ("Please_Select" followed
// by "DeviceName"), a sale channel ("selectSaleChannelTip"), a non-empty description
// ("Please_enter_your_question"). A pull-down counts as answered once an entry (not its title
// item) is chosen. Then the nine-member record goes out with the progress overlay over the form;
// a second Submit meanwhile does nothing.
//
// The reply: code 200 clears the type, the device and the description and shows the code's text;
// any other code keeps what the user entered (so nothing typed is lost) and shows that code's text,
// or "FeedbackNotSent" when the code has none. No reply shows "NetworkAbnormalTips" (or
// "FeedbackNotAvailable" when the service refuses as not configured) and keeps everything.
// "Cancel" clears the type, the device and the description; the sale channel is kept by both.
//
// A change of the description is accepted when the text that would result is at most 500 units
// long; a paste that does not fit is refused whole, not cut.
//
// Threads: main thread only; the account service's closures arrive on the main thread.
class VXMirraFeedBackView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLenth = 500;
    static inline constexpr char kPlatform[] = "macOS";
    static inline constexpr char kSoftName[] = "KESTROVA";
    static constexpr int kAcceptedCode = 200;
    static constexpr int kFirstDeviceType = 1;
    static constexpr int kLastDeviceType = 98;
    static constexpr int kLeftOutDeviceType = 31;

    explicit VXMirraFeedBackView(VXSupportServices services, QWidget* parent = nullptr);

    void setup();
    void commitAction();
    void clearFeedBackInfo();

    VXPopUpButton* typeChoseBtn();
    VXPopUpButton* deviceNameBtn();
    VXPopUpButton* saleChannelBtn();
    VXLimitedTextView* textView() const { return textView_; }
    VXButton* submitButton() const { return submitButton_; }
    VXButton* cancelButton() const { return cancelButton_; }
    QWidget* descriptionBox() const { return descriptionBox_; }
    // The reason above a form that cannot send (nullptr when it can).
    QLabel* notice() const { return notice_; }
    bool isSubmitting() const { return submitting_; }
    // The overlay over the form while the record is on its way; nullptr otherwise.
    QWidget* progressOverlay() const;

    // Whether the deployment's settings let feedback be sent: the account service and its
    // feedback address.
    static bool isAvailable(const VXAccountServiceSettings& settings);
    // The description limit: whether replacing `rangeLength` units of a text of `currentLength`
    // units with `replacementLength` units keeps it within maxLenth.
    static bool shouldChangeText(int currentLength, int rangeLength, int replacementLength);
    // The device pull-down's entries: the full product names of types 1 to 98, each once at its
    // first type, without the name of type 31.
    static QStringList deviceNames();
    // The sale-channel entries' keys: "saleChannel_1" to "saleChannel_19" without 9.
    static QStringList saleChannelKeys();
    // The record Submit sends with the form's present choices.
    QJsonObject feedbackRecord() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VXTesselTextField* label(const char* key);
    VXPopUpButton* popUp(const QStringList& entries, const char* name);
    void layoutParts();
    void finishSubmission();
    void showProgress();
    void hideProgress();
    void showOutcome(int code);

    VXSupportServices services_;
    VXPopUpButton* typeChoseBtn_ = nullptr;
    VXPopUpButton* deviceNameBtn_ = nullptr;
    VXPopUpButton* saleChannelBtn_ = nullptr;
    VXTesselTextField* typeLabel_ = nullptr;
    VXTesselTextField* deviceLabel_ = nullptr;
    VXTesselTextField* saleChannelLabel_ = nullptr;
    VXTesselTextField* descriptionLabel_ = nullptr;
    QWidget* descriptionBox_ = nullptr;
    VXLimitedTextView* textView_ = nullptr;
    VXButton* submitButton_ = nullptr;
    VXButton* cancelButton_ = nullptr;
    QLabel* notice_ = nullptr;
    bool submitting_ = false;
};
