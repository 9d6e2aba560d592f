/*
 * Builds and runs a bordered text field whose main edit field can be joined by side views, a
 * second field that reveals a password, and an error tip. The full factory creates the fields,
 * hands the main one to adoptMainField() and ends with layoutFields(), which places the fields and
 * the eye from the side views' geometry. Later resizes, and moves or resizes of a side view, run
 * the same layout again. Signals of the main field drive the border colour, hide the tip and reach
 * the delegate. The tip is another widget of this class living in the parent, so its position has
 * to be recomputed whenever this widget moves or resizes.
 */
#include "widgets/account/VXTesselTextField.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/base/VXImageView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QEvent>

namespace {

const QColor kFocusColor = VXColor::colorWithHex(0x2D9DFF);
const QColor kErrorColor = VXColor::colorWithHexString(QStringLiteral("#F26060"));
constexpr qreal kEyeSize = 16;
constexpr qreal kTipHeight = 16;
constexpr qreal kTipGap = 4;
constexpr qreal kTipIconSize = 12;

// The setup every main and second field gets.
void commonSetup(TesselTextField* field)
{
    field->setFrame(false);
    field->setUsesSingleLineMode(true);
    field->setAcceptsOnlyLatinInput(true);
    field->setText(QString());
    field->setEditable(true);
}

} // namespace

VXTesselTextField::VXTesselTextField(QWidget* parent) : VXTesselBaseView(parent) {}

// Takes the field as a child and wires its signals to the border, tip and delegate handlers. The
// factory calls it before the optional parts are added, because layoutFields() does nothing until
// textField_ is set.
void VXTesselTextField::adoptMainField(TesselTextField* field)
{
    textField_ = field;
    field->setParent(this);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(field, &TesselTextField::editingBegan, this, &VXTesselTextField::mainEditingBegan);
    connect(field, &TesselTextField::textEditedByUser, this, &VXTesselTextField::mainTextEdited);
    connect(field, &TesselTextField::editingEnded, this, &VXTesselTextField::mainEditingEnded);
}

VXTesselTextField* VXTesselTextField::getTextFieldWithFont(qreal fontSize, const QColor& textColor, qreal cornerRadius,
                                                           qreal borderWidth, const QColor& borderColor,
                                                           const QString& placeholderKey,
                                                           const QColor& placeholderColor, QWidget* leftView,
                                                           QWidget* rightView, unsigned type, QWidget* parent)
{
    const QFont font = VXFont::systemFont(fontSize * 2);
    TesselTextField* main = type == Password ? new TesselPwdTextField : new TesselTextField;
    main->setFont(font);
    // An invalid colour leaves the field with the text colour it was constructed with.
    if (textColor.isValid()) {
        main->setTextColor(textColor);
    }
    commonSetup(main);

    auto* widget = new VXTesselTextField(parent);
    widget->adoptMainField(main);
    if (type == Password) {
        // Font and colour are read back from the main field, so both fields look alike even when
        // no valid text colour was given. It starts hidden, which makes the main field the one
        // stringValue() reads until the eye is clicked.
        auto* second = new TesselTextField(widget);
        commonSetup(second);
        second->setFont(main->font());
        second->setTextColor(main->textColor());
        second->hide();
        widget->secondTextField_ = second;
    }
    widget->type_ = type;
    widget->leftView_ = leftView;
    widget->rightView_ = rightView;
    for (QWidget* side : {leftView, rightView}) {
        if (side != nullptr) {
            side->setParent(widget);
            // The filter lets the caller place or resize a side view after creation: eventFilter()
            // sees the change and fits the fields again.
            side->installEventFilter(widget);
        }
    }
    if (cornerRadius > 0) {
        widget->layer().cornerRadius = cornerRadius;
    }
    // The border colour is remembered as the normal colour only together with a positive width.
    // With width 0 the given colour is dropped, normalBorderColor_ stays invalid, and clearing an
    // error then makes the border transparent.
    if (borderWidth > 0) {
        widget->layer().borderWidth = borderWidth;
        widget->layer().borderColor = borderColor;
        widget->normalBorderColor_ = borderColor;
    }
    if (!placeholderKey.isEmpty()) {
        const QString placeholder = VXLanguageManager::manager().localStringbyKey(placeholderKey);
        // The placeholder is smaller than the typed text by a factor of 1.3: size 13 gives 26 for
        // the text and 13 / 1.3 * 2 = 20 for the placeholder.
        const QFont placeholderFont = VXFont::systemFont(fontSize / 1.3 * 2);
        main->setPlaceholder(placeholder, placeholderFont, placeholderColor);
        if (widget->secondTextField_ != nullptr) {
            widget->secondTextField_->setPlaceholder(placeholder, placeholderFont, placeholderColor);
        }
    }
    if (type == Password) {
        widget->eyeButton_ = VXButton::switchWithImage(
            VXImage::imageNamed(QStringLiteral("pwd_unlook"), QSizeF(kEyeSize, kEyeSize)),
            VXImage::imageNamed(QStringLiteral("pwd_look"), QSizeF(kEyeSize, kEyeSize)),
            [widget](VXButton*) { widget->showPwdBtnClick(); }, widget);
        widget->eyeButton_->setAccessibleName(VXLocalized("ShowPassword"));
        widget->eyeButton_->setObjectName(QStringLiteral("eyeButton"));
    }
    // Comes last because the layout depends on the side views, the second field and the eye set
    // above.
    widget->layoutFields();
    return widget;
}

VXTesselTextField* VXTesselTextField::getTextFieldWithFont(qreal fontSize, const QColor& textColor, QWidget* parent)
{
    return getTextFieldWithFont(fontSize, textColor, 0, 0, QColor(), QString(), QColor(), nullptr, nullptr, Plain,
                                parent);
}

VXTesselTextField* VXTesselTextField::getTextFieldWithFont(qreal fontSize, qreal cornerRadius, qreal borderWidth,
                                                           const QString& placeholderKey, QWidget* parent)
{
    return getTextFieldWithFont(fontSize, VXColor::colorWithHex(0x282D30), cornerRadius, borderWidth,
                                VXColor::colorWithHexString(QStringLiteral("#DEE1E3")), placeholderKey,
                                VXColor::colorWithHexString(QStringLiteral("#B0B0B0")), nullptr, nullptr, Plain,
                                parent);
}

VXTesselTextField* VXTesselTextField::labelWithText(const QString& text, qreal fontSize, const QColor& textColor,
                                                    QWidget* parent)
{
    VXTesselTextField* widget =
        getTextFieldWithFont(fontSize, textColor, 0, 0, QColor(), QString(), QColor(), nullptr, nullptr, Label, parent);
    // Undoes the editable state that commonSetup() gave the field; the text is set from code
    // afterwards.
    widget->textField_->setEditable(false);
    widget->textField_->setText(text.isNull() ? QString(QLatin1String("")) : text);
    return widget;
}

void VXTesselTextField::setIsAcceptChinese(bool on)
{
    isAcceptChinese_ = on;
    if (on) {
        textField_->setAcceptsOnlyLatinInput(false);
    }
}

void VXTesselTextField::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    textField_->setAlignment(alignment | Qt::AlignVCenter);
}

// Also switches the inset on for a widget without side views. At width 200 the field spans 0 to
// 200 after creation; setFieldInsertLeft(8) makes it span 8 to 192.
void VXTesselTextField::setFieldInsertLeft(qreal inset)
{
    fieldInsertLeft_ = inset;
    insetWithoutSideViews_ = true;
    layoutFields();
}

QString VXTesselTextField::stringValue() const
{
    // isHidden() reports an explicit hide, not whether the widget is on screen. The right field is
    // therefore chosen even while the window or a parent has not been shown yet, when isVisible()
    // would be false for both.
    if (secondTextField_ != nullptr && textField_->isHidden()) {
        return secondTextField_->text();
    }
    return textField_->text();
}

void VXTesselTextField::setStringValue(const QString& text)
{
    TesselTextField* visible = secondTextField_ != nullptr && textField_->isHidden() ? secondTextField_ : textField_;
    visible->setText(text.isNull() ? QString(QLatin1String("")) : text);
}

void VXTesselTextField::showPwdBtnClick()
{
    if (eyeButton_ == nullptr || secondTextField_ == nullptr) {
        return;
    }
    // The order matters: the selection flips first, the visibility follows it, and the copy
    // direction is then read from the new visibility. Text thus goes from the field just hidden to
    // the one just shown.
    eyeButton_->setSelected(!eyeButton_->selected());
    textField_->setHidden(eyeButton_->selected());
    secondTextField_->setVisible(textField_->isHidden());
    if (textField_->isHidden()) {
        secondTextField_->setText(textField_->text());
    } else {
        textField_->setText(secondTextField_->text());
    }
}

void VXTesselTextField::showErrorViewWithText(const QString& text)
{
    // The tip needs a parent to live in. Without one no tip is made, but a non-empty text still
    // turns the border red. The QPointer becomes null if the parent deletes the tip, so a later
    // call builds a new one.
    if (!errorTipsTextField_ && !text.isNull() && parentWidget() != nullptr) {
        errorIcon_ = new VXImageView(VXImage::imageNamed(QStringLiteral("icon_red_error")));
        VXTesselTextField* tip = getTextFieldWithFont(6, kErrorColor, 0, 0, QColor(), QString(), QColor(), errorIcon_,
                                                      nullptr, Plain, parentWidget());
        tip->setObjectName(QStringLiteral("errorTip"));
        tip->textField()->setEnabled(false);
        tip->textField()->setBackgroundColor(VXColor::clearColor());
        // The disabled field keeps the tip's red.
        QPalette palette = tip->textField()->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, kErrorColor);
        tip->textField()->setPalette(palette);
        // With no inset the tip's text starts right at the icon's edge, at x = 12.
        tip->setFieldInsertLeft(0);
        errorTipsTextField_ = tip;
        positionErrorTip();
    }
    if (!text.isEmpty()) {
        if (errorTipsTextField_) {
            // A child added to a parent that is already visible stays hidden until it is shown,
            // and raise() puts it above siblings that overlap it.
            errorTipsTextField_->show();
            errorTipsTextField_->raise();
            errorTipsTextField_->setStringValue(text);
        }
        layer().borderWidth = 0.5;
        setBorderColor(kErrorColor);
        return;
    }
    if (errorTipsTextField_) {
        errorTipsTextField_->hide();
    }
    // A widget made without a border has no normal colour; the clear colour hides the 0.5 line
    // that the error switched on.
    setBorderColor(normalBorderColor_.isValid() ? normalBorderColor_ : VXColor::clearColor());
}

// Callers that also change the width do so first, so the repaint requested here shows both.
void VXTesselTextField::setBorderColor(const QColor& color)
{
    layer().borderColor = color;
    update();
}

void VXTesselTextField::positionErrorTip()
{
    // The position is computed in the parent's coordinates, so it holds only while both widgets
    // share that parent. The check for a live tip also guards errorIcon_, a plain pointer to a
    // child that is deleted with the tip.
    if (!errorTipsTextField_ || errorTipsTextField_->parentWidget() != parentWidget()) {
        return;
    }
    const QRect frame = geometry();
    // QRect::bottom() is y + height - 1, hence the + 1. A widget at y = 100 with height 40 has
    // bottom 139, and the tip starts at 139 + 1 + 4 = 144.
    errorTipsTextField_->setGeometry(frame.x(), frame.bottom() + 1 + static_cast<int>(kTipGap), frame.width(),
                                     static_cast<int>(kTipHeight));
    if (errorIcon_ != nullptr) {
        errorIcon_->setGeometry(0, static_cast<int>((kTipHeight - kTipIconSize) / 2), static_cast<int>(kTipIconSize),
                                static_cast<int>(kTipIconSize));
    }
    // Qt holds back move and resize events of a hidden widget until it is shown, so the tip's
    // layout is requested directly.
    errorTipsTextField_->layoutFields();
}

void VXTesselTextField::layoutFields()
{
    if (textField_ == nullptr) {
        return; // a widget built around a field of its own lays it out itself
    }
    const QWidget* left = leftView_.data();
    const QWidget* right = rightView_.data();
    const bool inset = left != nullptr || right != nullptr || insetWithoutSideViews_;
    const qreal gap = inset ? fieldInsertLeft_ : 0;
    // With a left view ending at 30, a right view starting at 170 and an inset of 8, the field
    // runs from 38 to 162, 124 wide. The width is clamped to 0 when the side views leave no room.
    const qreal x = (left != nullptr ? left->geometry().x() + left->width() : 0) + gap;
    const qreal rightEdge = (right != nullptr ? right->geometry().x() : width()) - gap;
    const QRect mainFrame(static_cast<int>(x), 0, std::max(0, static_cast<int>(rightEdge - x)), height());
    textField_->setGeometry(mainFrame);
    if (secondTextField_ != nullptr) {
        // Starts 2 pixels further left than the main field and keeps the same right edge.
        secondTextField_->setGeometry(mainFrame.adjusted(-2, 0, 0, 0));
    }
    if (eyeButton_ != nullptr) {
        // The eye keeps the gap of its creation, whatever inset is set later.
        const qreal eyeRight = (right != nullptr ? right->geometry().x() : width()) - kDefaultFieldInsertLeft;
        eyeButton_->setGeometry(static_cast<int>(eyeRight - kEyeSize), static_cast<int>((height() - kEyeSize) / 2),
                                static_cast<int>(kEyeSize), static_cast<int>(kEyeSize));
        // The field's frame is not shortened for the eye, so the eye must be on top to be seen and
        // clicked.
        eyeButton_->raise();
    }
}

void VXTesselTextField::resizeEvent(QResizeEvent* event)
{
    VXTesselBaseView::resizeEvent(event);
    layoutFields();
    positionErrorTip();
}

void VXTesselTextField::moveEvent(QMoveEvent* event)
{
    VXTesselBaseView::moveEvent(event);
    positionErrorTip();
}

bool VXTesselTextField::eventFilter(QObject* watched, QEvent* event)
{
    // Only observes: the event still goes on to the side view. layoutFields() never changes a side
    // view's geometry, so this cannot trigger itself.
    if ((watched == leftView_ || watched == rightView_) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        layoutFields();
    }
    return VXTesselBaseView::eventFilter(watched, event);
}

void VXTesselTextField::mainEditingBegan()
{
    if (showRingType_) {
        // An existing border keeps its width; a borderless widget gets a thin one, as the focus
        // colour would otherwise not show.
        if (layer().borderWidth <= 0) {
            layer().borderWidth = 0.5;
        }
        setBorderColor(kFocusColor);
    }
}

void VXTesselTextField::mainTextEdited()
{
    if (errorTipsTextField_) {
        errorTipsTextField_->hide();
    }
    // A field inside another widget (the phone input's value field) clears the outer widget's tip.
    if (auto* outer = qobject_cast<VXTesselTextField*>(parentWidget())) {
        // The outer border changes only if its tip was actually showing, so ordinary typing leaves
        // its colour alone.
        if (outer->errorTipsTextField_ && !outer->errorTipsTextField_->isHidden()) {
            outer->errorTipsTextField_->hide();
            outer->setBorderColor(kFocusColor);
        }
    }
    if (VXTesselTextFieldDelegate* listener = delegate_.get()) {
        listener->customTextDidChange(textField_);
    }
}

void VXTesselTextField::mainEditingEnded()
{
    // With neither a focus ring nor a normal colour the border is left as it is, so an error
    // border outlasts the edit.
    if (showRingType_ || normalBorderColor_.isValid()) {
        setBorderColor(normalBorderColor_);
    }
    if (VXTesselTextFieldDelegate* listener = delegate_.get()) {
        listener->customTextEndChange(textField_);
    }
}
