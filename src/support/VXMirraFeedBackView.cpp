#include "support/VXMirraFeedBackView.h"

#include <algorithm>

#include "cloud/account/VXBusiness.h"
#include "cloud/user/VXDevicePersonInfo.h"
#include "devices/core/VXDeviceTypes.h"
#include "foundation/errors/VXError.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "support/VXLimitedTextView.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/progress/VXProgressHUD.h"
#include "widgets/toast/VXToast.h"

#include <QCoreApplication>

namespace {

// Labels: font parameter 7 (14 points), #414548.
constexpr qreal kLabelFont = 7;
constexpr unsigned kLabelColor = 0x414548;
constexpr int kMargin = 22;
constexpr int kPopUpLeft = 26;
constexpr int kPopUpWidth = 400;
constexpr int kPopUpHeight = 30;
constexpr int kRightMargin = 30;
constexpr int kBoxHeight = 200;
constexpr int kBoxInset = 16;
constexpr int kButtonWidth = 94;
constexpr int kButtonHeight = 32;
// Below the page's design size: the least width of a pull-down and the gap between the two of the
// first row, the lowest description box and the room kept under the buttons.
constexpr int kNarrowestPopUp = 200;
constexpr int kPopUpGap = 20;
constexpr int kLowestBoxHeight = 80;
constexpr int kBottomMargin = 10;
// The reason a form cannot send stands above it, this far from its first label.
constexpr int kNoticeGap = 14;

QString localized(const QString& key)
{
    return VXLanguageManager::manager().localStringbyKey(key);
}

} // namespace

VXMirraFeedBackView::VXMirraFeedBackView(VXSupportServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("feedbackView"));
    setup();
}

QStringList VXMirraFeedBackView::deviceNames()
{
    QStringList names;
    for (int type = kFirstDeviceType; type <= kLastDeviceType; ++type) {
        const QString name = deviceTableText(VXUSBDeviceDetailName, static_cast<std::uint64_t>(type));
        if (!name.isEmpty() && !names.contains(name)) {
            names.append(name);
        }
    }
    names.removeAll(deviceTableText(VXUSBDeviceDetailName, kLeftOutDeviceType));
    return names;
}

QStringList VXMirraFeedBackView::saleChannelKeys()
{
    QStringList keys;
    for (int number = 1; number <= 19; ++number) {
        if (number != 9) {
            keys.append(QStringLiteral("saleChannel_%1").arg(number));
        }
    }
    return keys;
}

bool VXMirraFeedBackView::isAvailable(const VXAccountServiceSettings& settings)
{
    // A record needs a signed-in user (so the account service) and the feedback address.
    return settings.isConfigured() && settings.isFeedbackConfigured();
}

bool VXMirraFeedBackView::shouldChangeText(int currentLength, int rangeLength, int replacementLength)
{
    // The replaced range goes away with the change: replacing a selection at the limit by text of
    // the same length or shorter is always allowed.
    return currentLength - rangeLength + replacementLength <= maxLenth;
}

VXTesselTextField* VXMirraFeedBackView::label(const char* key)
{
    VXTesselTextField* field = VXTesselTextField::labelWithText(localized(QLatin1String(key)), kLabelFont,
                                                                VXColor::colorWithHex(kLabelColor), this);
    field->setObjectName(QLatin1String(key));
    return field;
}

VXPopUpButton* VXMirraFeedBackView::popUp(const QStringList& entries, const char* name)
{
    auto* button = new VXPopUpButton(this);
    button->setObjectName(QLatin1String(name));
    button->addItemWithTitle(VXLocalized("Please_Select"));
    button->addItemsWithTitles(entries);
    return button;
}

VXPopUpButton* VXMirraFeedBackView::typeChoseBtn()
{
    if (typeChoseBtn_ == nullptr) {
        typeChoseBtn_ = popUp({VXLocalized("Hardware_problem"), VXLocalized("Software_problem")}, "typeChoseBtn");
    }
    return typeChoseBtn_;
}

VXPopUpButton* VXMirraFeedBackView::deviceNameBtn()
{
    if (deviceNameBtn_ == nullptr) {
        // Product names are the same in every language.
        deviceNameBtn_ = popUp(deviceNames(), "deviceNameBtn");
    }
    return deviceNameBtn_;
}

VXPopUpButton* VXMirraFeedBackView::saleChannelBtn()
{
    if (saleChannelBtn_ == nullptr) {
        QStringList channels;
        for (const QString& key : saleChannelKeys()) {
            channels.append(localized(key));
        }
        saleChannelBtn_ = popUp(channels, "saleChannelBtn");
    }
    return saleChannelBtn_;
}

void VXMirraFeedBackView::setup()
{
    typeLabel_ = label("Question_Type");
    deviceLabel_ = label("Device_Name");
    saleChannelLabel_ = label("saleChannelTip");
    descriptionLabel_ = label("Problem_Description");
    typeChoseBtn();
    deviceNameBtn();
    saleChannelBtn();

    descriptionBox_ = new QWidget(this);
    descriptionBox_->setObjectName(QStringLiteral("descriptionBox"));
    descriptionBox_->setAttribute(Qt::WA_StyledBackground);
    descriptionBox_->setStyleSheet(
        QStringLiteral("#descriptionBox { border: 1px solid #DEE1E3; border-radius: 5px; "
                       "background: white; }"));
    textView_ = new VXLimitedTextView(descriptionBox_);
    textView_->setObjectName(QStringLiteral("textView"));
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setShouldChange([this](int, int length, const QString& replacement) {
        return shouldChangeText(static_cast<int>(textView_->toPlainText().length()), length,
                                static_cast<int>(replacement.length()));
    });

    submitButton_ = VXButton::buttonWithTitle(
        VXLocalized("Submit"), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF, 0.8f), [this](VXButton*) { commitAction(); }, this);
    submitButton_->setObjectName(QStringLiteral("submitButton"));
    submitButton_->setRadius(2);
    submitButton_->setRectCorners(-1);
    cancelButton_ = VXButton::buttonWithTitle(
        VXLocalized("Cancel"), VXFont::systemFont(14), VXColor::colorWithHex(VXColor::kBodyTextGrey),
        VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0xF3F3F3), [this](VXButton*) { clearFeedBackInfo(); },
        this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setRadius(2);
    cancelButton_->setRectCorners(-1);
    cancelButton_->layer().cornerRadius = 2;
    cancelButton_->layer().borderWidth = 1;
    cancelButton_->layer().borderColor = VXColor::colorWithHex(0xF3F3F3);

    VXBusiness* business = services_.business != nullptr ? services_.business : &VXBusiness::shared();
    if (!isAvailable(business->settings())) {
        // Nothing typed here could be sent: the form is drawn disabled and says why at once, rather
        // than after the user has filled it in.
        VX_LOG_INFO("feedback form shown disabled: the account service or its feedback address is not configured");
        notice_ = new VXPlainLabel(VXLocalized("FeedbackNotAvailable"), VXFont::systemFont(14),
                                   VXColor::colorWithHex(0x000000, 0.65f), this);
        notice_->setObjectName(QStringLiteral("feedbackNotice"));
        notice_->setWordWrap(true);
        submitButton_->setUseDisalbeStyle(true);
        cancelButton_->setUseDisalbeStyle(true);
        for (QWidget* control : std::initializer_list<QWidget*>{typeChoseBtn_, deviceNameBtn_, saleChannelBtn_,
                                                                textView_, submitButton_, cancelButton_}) {
            control->setEnabled(false);
        }
    }
    layoutParts();
}

void VXMirraFeedBackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXMirraFeedBackView::layoutParts()
{
    auto place = [](VXTesselTextField* field, int x, int y) {
        const QSize size = field->textField()->fittingSize();
        field->setGeometry(x, y, size.width() + 2, size.height());
    };
    int top = kMargin;
    if (notice_ != nullptr) {
        const int noticeWidth = std::max(0, width() - kMargin - kRightMargin);
        notice_->setGeometry(kMargin, kMargin, noticeWidth, notice_->heightForWidth(noticeWidth));
        top = notice_->geometry().bottom() + 1 + kNoticeGap;
    }
    place(typeLabel_, kMargin, top);
    const int popUpTop = typeLabel_->geometry().bottom() + 1 + 8;
    // In a window narrower than the page's design the two pull-downs of the first row share it
    // rather than lie over each other.
    const int popUpWidth =
        std::max(kNarrowestPopUp, std::min(kPopUpWidth, (width() - kPopUpLeft - kRightMargin - kPopUpGap) / 2));
    typeChoseBtn_->setGeometry(kPopUpLeft, popUpTop, popUpWidth, kPopUpHeight);
    deviceNameBtn_->setGeometry(width() - kRightMargin - popUpWidth, popUpTop, popUpWidth, kPopUpHeight);
    // The device label ends 4 left of its pull-down and shares the type label's centre line.
    const QSize deviceLabelSize = deviceLabel_->textField()->fittingSize();
    deviceLabel_->setGeometry(deviceNameBtn_->x() - 4,
                              typeLabel_->geometry().center().y() - deviceLabelSize.height() / 2,
                              deviceLabelSize.width() + 2, deviceLabelSize.height());

    place(saleChannelLabel_, kMargin, typeChoseBtn_->geometry().bottom() + 1 + 22);
    saleChannelBtn_->setGeometry(kPopUpLeft, saleChannelLabel_->geometry().bottom() + 1 + 8, popUpWidth, kPopUpHeight);
    place(descriptionLabel_, kMargin, saleChannelBtn_->geometry().bottom() + 1 + 24);
    // The description box gives up height (its text scrolls) when the page is lower than its
    // design, so that the buttons under it stay on the page.
    const int boxTop = descriptionLabel_->geometry().bottom() + 1 + 10;
    const int boxHeight =
        std::clamp(height() - boxTop - 12 - kButtonHeight - kBottomMargin, kLowestBoxHeight, kBoxHeight);
    descriptionBox_->setGeometry(kMargin, boxTop, std::max(0, width() - kRightMargin - kMargin), boxHeight);
    textView_->setGeometry(descriptionBox_->rect().adjusted(kBoxInset, kBoxInset, -kBoxInset, -kBoxInset));
    const int buttonTop = descriptionBox_->geometry().bottom() + 1 + 12;
    submitButton_->setGeometry(descriptionBox_->x(), buttonTop, kButtonWidth, kButtonHeight);
    cancelButton_->setGeometry(submitButton_->geometry().right() + 1 + 20, buttonTop, kButtonWidth, kButtonHeight);
}

QJsonObject VXMirraFeedBackView::feedbackRecord() const
{
    VXDevicePersonInfo& person = VXDevicePersonInfo::sharedInstanced();
    auto orEmpty = [](const QString& text) { return text.isNull() ? QStringLiteral("") : text; };
    return QJsonObject{
        {QStringLiteral("userId"), orEmpty(person.userId())},
        {QStringLiteral("title"), typeChoseBtn_->titleOfCurrentItem()},
        {QStringLiteral("suggestions"), textView_->toPlainText()},
        {QStringLiteral("contact"), orEmpty(person.account())},
        {QStringLiteral("model"), deviceNameBtn_->titleOfCurrentItem()},
        // The service files feedback by the platform name it has always received.
        {QStringLiteral("platform"), QLatin1String(kPlatform)},
        {QStringLiteral("appVersion"), QStringLiteral("V") + QCoreApplication::applicationVersion()},
        {QStringLiteral("softName"), QLatin1String(kSoftName)},
        {QStringLiteral("channel"), saleChannelBtn_->titleOfCurrentItem()},
    };
}

void VXMirraFeedBackView::commitAction()
{
    if (submitting_) {
        return; // the overlay is up; one record at a time
    }
    VXBusiness* business = services_.business != nullptr ? services_.business : &VXBusiness::shared();
    if (!isAvailable(business->settings())) {
        // "Please log in first" would send the user looking for an account service this
        // installation does not have.
        VX_LOG_INFO("feedback not sent: the account service or its feedback address is not configured");
        VXToast::sheetWithTitle(VXLocalized("FeedbackNotAvailable"));
        return;
    }
    if (VXDevicePersonInfo::sharedInstanced().token().isNull()) {
        VXToast::sheetWithTitle(VXLocalized("Please_log_in_first"));
        return;
    }
    if (typeChoseBtn_->itemIndex() < 0) {
        VXToast::sheetWithTitle(VXLocalized("SelectProblemType"));
        return;
    }
    if (deviceNameBtn_->itemIndex() < 0) {
        VXToast::sheetWithTitle(VXLocalized("Please_Select") + VXLocalized("DeviceName"));
        return;
    }
    if (saleChannelBtn_->itemIndex() < 0) {
        VXToast::sheetWithTitle(VXLocalized("selectSaleChannelTip"));
        return;
    }
    if (textView_->toPlainText().isEmpty()) {
        VXToast::sheetWithTitle(VXLocalized("Please_enter_your_question"));
        return;
    }
    submitting_ = true;
    showProgress();
    QPointer<VXMirraFeedBackView> self(this);
    business->uploadFeedBack(
        feedbackRecord(),
        [self](const VXNetworkTaskPtr&, const QJsonDocument& envelope) {
            if (!self) {
                return;
            }
            self->finishSubmission();
            self->showOutcome(envelope.isObject() ? VXError::getErrorCode(envelope.object()) : VXError::kMissingCode);
        },
        [self](const VXNetworkTaskPtr&, const VXNetworkError& error) {
            VX_LOG_ERROR("feedback not sent: %s", qUtf8Printable(VXLogger::outsideText(error.localizedDescription)));
            if (!self) {
                return;
            }
            self->finishSubmission();
            VXToast::sheetWithTitle(error.code == VXNetworkError::kNotConfigured ? VXLocalized("FeedbackNotAvailable")
                                                                                 : VXLocalized("NetworkAbnormalTips"));
        });
}

void VXMirraFeedBackView::finishSubmission()
{
    submitting_ = false;
    hideProgress();
}

void VXMirraFeedBackView::showProgress()
{
    // Covers the form, so nothing can be changed or sent again until the reply is in.
    VXProgressHUD::showHUDAddedTo(this, true);
}

void VXMirraFeedBackView::hideProgress()
{
    VXProgressHUD::hideHUDForView(this, false);
}

QWidget* VXMirraFeedBackView::progressOverlay() const
{
    return VXProgressHUD::HUDForView(const_cast<VXMirraFeedBackView*>(this));
}

void VXMirraFeedBackView::showOutcome(int code)
{
    VX_LOG_INFO("feedback answered with code %d", code);
    // Only feedback the service took empties the form; after a refusal the user's text stays.
    if (code == kAcceptedCode) {
        clearFeedBackInfo();
    }
    const QString text = VXError::getErrorString(code);
    VXToast::sheetWithTitle(text.isEmpty() ? VXLocalized("FeedbackNotSent") : text);
}

void VXMirraFeedBackView::clearFeedBackInfo()
{
    // Back to the title item, without sending a pull-down action.
    typeChoseBtn_->itemSelected(0);
    deviceNameBtn_->itemSelected(0);
    textView_->setPlainText(QStringLiteral(""));
}
