#include "widgets/account/VXMirraAlertView.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/VXMirraViewUtility.h"
#include "widgets/account/VXTesselTextField.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QFontMetricsF>

#include <cmath>
#include <numbers>

namespace {

constexpr int kTitleLeft = 18;
constexpr int kTitleTop = 10;
constexpr int kLineTop = 36;
constexpr int kCloseMarkSize = 12;
constexpr int kCloseMarkRight = 20;
constexpr int kButtonBottom = 15;
constexpr int kButtonGap = 7;
constexpr int kImageSize = 60;
constexpr int kBodyInset = 60;

QString lookedUp(const QString& text)
{
    return VXLanguageManager::manager().localStringbyKey(text);
}

// A plain view with a filled background.
QWidget* filledView(const QColor& color, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

} // namespace

void VXMirraAlertView::setNomalValue(QSizeF size, const QString& title)
{
    setObjectName(QStringLiteral("mirraAlert"));
    setDimColor(VXColor::colorWithHex(0x0B0B0B, 0.5f));
    setShakeAmplitude(std::numbers::pi / 36);
    // The defaults, then what the caller gave.
    title_ = VXLocalized("Notice");
    cancleTitle_ = VXLocalized("Cancel");
    confirmTitle_ = VXLocalized("OK");
    if (!title.isNull()) {
        title_ = title;
    }
    alertSize_ = size;
}

VXMirraAlertView::VXMirraAlertView(QSizeF size, const QString& title, const QString& message, QWidget* parent)
    : VXPopUpBaseView(parent)
{
    setNomalValue(size, title);
    setupAlertWithContentView(messageWidget(message, size.width() - kBodyInset));
}

VXMirraAlertView::VXMirraAlertView(QSizeF size, const QString& title, const QString& message, const QPixmap& image,
                                   QWidget* parent)
    : VXPopUpBaseView(parent)
{
    setNomalValue(size, title);
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("imageBody"));
    const QSize containerSize(std::max(0, static_cast<int>(size.width()) - kBodyInset),
                              static_cast<int>(size.height() / 2));
    container->resize(containerSize);
    auto* imageView = new VXImageView(image, container);
    imageView->setGeometry((containerSize.width() - kImageSize) / 2, 0, kImageSize, kImageSize);
    VXTesselTextField* text = messageWidget(message, containerSize.width());
    text->setParent(container);
    text->move((containerSize.width() - text->width()) / 2, kImageSize);
    setupAlertWithContentView(container);
}

VXMirraAlertView::VXMirraAlertView(QSizeF size, const QString& title, QWidget* customView, QWidget* parent)
    : VXPopUpBaseView(parent)
{
    setNomalValue(size, title);
    setupAlertWithContentView(customView);
}

VXTesselTextField* VXMirraAlertView::messageWidget(const QString& message, qreal width)
{
    VXTesselTextField* text = VXTesselTextField::getTextFieldWithFont(7, VXColor::colorWithHex(0x282D30));
    text->setObjectName(QStringLiteral("message"));
    text->textField()->setUsesSingleLineMode(false);
    text->textField()->setEditable(false);
    text->setAlignment(Qt::AlignHCenter);
    text->setStringValue(message);
    // Its own size: the text's, wrapped to the panel's width.
    const QFontMetricsF metrics(text->textField()->font());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 100000), Qt::TextWordWrap, message);
    text->resize(static_cast<int>(std::ceil(bounds.width())) + 4, static_cast<int>(std::ceil(bounds.height())) + 2);
    return text;
}

void VXMirraAlertView::setupAlertWithContentView(QWidget* contentView)
{
    alerView_ = filledView(Qt::white, this);
    alerView_->setObjectName(QStringLiteral("alertPanel"));

    titleField_ = VXTesselTextField::getTextFieldWithFont(7, VXColor::colorWithHex(0x282D30), alerView_);
    titleField_->setObjectName(QStringLiteral("title"));
    titleField_->textField()->setEditable(false);
    titleField_->textField()->setFont(VXFont::boldSystemFont(14));
    titleField_->setStringValue(lookedUp(title_));

    line_ = filledView(VXColor::colorWithHex(0xEEEEEE), alerView_);

    const QPixmap close = VXImage::imageNamed(QStringLiteral("icon_close"), QSizeF(kCloseMarkSize, kCloseMarkSize));
    closeMark_ = VXButton::switchWithImage(
        close, close, [this](VXButton*) { cancleAction(); }, alerView_);
    closeMark_->setAccessibleName(VXLocalized("CloseWindow"));
    closeMark_->setObjectName(QStringLiteral("closeMark"));

    VXButton* confirm = VXButton::buttonWithTitle(
        lookedUp(confirmTitle_), VXFont::systemFont(14), Qt::white, VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF, 0.8f), [this](VXButton*) { confirmAction(); }, alerView_);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setRadius(2);
    confirm->setRectCorners(-1);
    confirmBtn_ = confirm;

    VXButton* cancel = VXButton::buttonWithTitle(
        lookedUp(cancleTitle_), VXFont::systemFont(14), VXColor::colorWithHex(VXColor::kBodyTextGrey),
        VXColor::colorWithHex(0xFFFFFF), VXColor::colorWithHex(0xF3F3F3), [this](VXButton*) { cancleAction(); },
        alerView_);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setRadius(2);
    cancel->setRectCorners(-1);
    cancel->layer().cornerRadius = 2;
    cancel->layer().borderWidth = 1;
    cancel->layer().borderColor = VXColor::colorWithHex(0xF3F3F3);
    cancleBtn_ = cancel;

    body_ = contentView;
    if (body_ != nullptr) {
        body_->setParent(alerView_);
        if (body_->size().isEmpty()) {
            body_->resize(body_->sizeHint());
        }
        body_->show();
    }
    layoutPanel();
}

void VXMirraAlertView::layoutPanel()
{
    const int w = static_cast<int>(alertSize_.width());
    const int h = static_cast<int>(alertSize_.height());
    alerView_->resize(w, h);
    const QSize titleSize = titleField_->textField()->fittingSize();
    titleField_->setGeometry(kTitleLeft, kTitleTop, titleSize.width() + 4, titleSize.height());
    line_->setGeometry(0, kLineTop, w, 1);
    closeMark_->setGeometry(w - kCloseMarkRight - kCloseMarkSize,
                            titleField_->geometry().center().y() - kCloseMarkSize / 2 + 1, kCloseMarkSize,
                            kCloseMarkSize);
    const int confirmX = cancleBtn_ ? w - (w - kButtonPairWidth) / 2 - kButtonWidth : (w - kButtonWidth) / 2;
    const int buttonY = h - kButtonBottom - kButtonHeight;
    if (confirmBtn_) {
        confirmBtn_->setGeometry(confirmX, buttonY, kButtonWidth, kButtonHeight);
    }
    if (cancleBtn_) {
        cancleBtn_->setGeometry(confirmX - kButtonGap - kButtonWidth, buttonY, kButtonWidth, kButtonHeight);
    }
    if (body_ != nullptr) {
        body_->move((w - body_->width()) / 2, (h - body_->height()) / 2);
    }
}

void VXMirraAlertView::setConfirmOnly()
{
    delete cancleBtn_.data();
    layoutPanel();
}

void VXMirraAlertView::show()
{
    if (QWidget* root = VXMirraViewUtility::getRootViewController()) {
        showInView(root);
    }
}

void VXMirraAlertView::showInView(QWidget* view)
{
    if (view == nullptr || (parentWidget() == view && !isHidden())) {
        return;
    }
    showPopViewInView(alerView_, view);
}

void VXMirraAlertView::closeAlert()
{
    // Removed before any closure runs; deleted later (a closure may still use it) unless the
    // owner turned Qt::WA_DeleteOnClose off to show it again.
    close();
}

void VXMirraAlertView::cancleAction()
{
    closeAlert();
    if (cancleBlock_) {
        cancleBlock_();
    }
}

void VXMirraAlertView::confirmAction()
{
    if (confirmCanCloseBlock_) {
        confirmCanCloseBlock_();
        return;
    }
    closeAlert();
    if (confirmBlock_) {
        confirmBlock_();
    }
}

void VXMirraAlertView::setConfirmEnable(bool enabled)
{
    if (!confirmBtn_) {
        return;
    }
    confirmBtn_->setEnabled(enabled);
    const QColor fill = enabled ? VXColor::colorWithHex(0x2D9DFF) : QColor(0xAA, 0xAA, 0xAA); // light grey
    confirmBtn_->layer().backgroundColor = fill;
    confirmBtn_->setBgDisableColor(QColor(0xAA, 0xAA, 0xAA));
    confirmBtn_->update();
}

VXModalKeyboard::Buttons VXMirraAlertView::keyboardButtons() const
{
    VXButton* cancel = cancleBtn_.data();
    VXButton* confirm = confirmBtn_.data();
    return {{cancel, confirm}, confirm, cancel != nullptr ? cancel : confirm};
}
