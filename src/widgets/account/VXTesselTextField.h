#pragma once

#include "widgets/account/TesselPwdTextField.h"
#include "widgets/account/VXTesselBaseView.h"
#include "widgets/base/VXWeakDelegate.h"

#include <QPointer>

class VXButton;
class VXImageView;

// Told about the text of a widget's main field; both operations are optional.
class VXTesselTextFieldDelegate {
public:
    virtual ~VXTesselTextFieldDelegate() = default;
    // After every edit the user makes in the main field.
    virtual void customTextDidChange(TesselTextField* field) { (void)field; }
    // Once when an edit of the main field ends.
    virtual void customTextEndChange(TesselTextField* field) { (void)field; }
};

// The bordered text field of the account screens: one view holding an inner edit field (plain,
// password with a show/hide eye, or a read-only label), optional views on its left and right, a
// blue focus border while it is edited (when asked for), a red error tip under it, and a delegate
// that hears about text changes.
//
// Font sizes given to the factories are half-scale: a size n gives the system font of 2n points.
// The factories lay out the inner field against the side views; the caller places the side views
// inside the widget. Texts are plain text, never rich text.
//
// The border passes through three colours: normal (the colour given at creation, or none), focus
// (#2D9DFF) and error (0.5 points of #F26060, from showErrorViewWithText() until it is called
// without text or an edit ends with the focus ring on or a normal colour set).
//
// Threads: main thread only.
class VXTesselTextField : public VXTesselBaseView {
    Q_OBJECT
public:
    enum Type : unsigned { Plain = 0, Password = 1, Label = 2 };
    static constexpr qreal kDefaultFieldInsertLeft = 8.0;

    // The full factory; any colour may be invalid, any view absent, the placeholder key empty.
    static VXTesselTextField* getTextFieldWithFont(qreal fontSize, const QColor& textColor, qreal cornerRadius,
                                                   qreal borderWidth, const QColor& borderColor,
                                                   const QString& placeholderKey, const QColor& placeholderColor,
                                                   QWidget* leftView, QWidget* rightView, unsigned type = Plain,
                                                   QWidget* parent = nullptr);
    // No corner, no border, no placeholder, no side views.
    static VXTesselTextField* getTextFieldWithFont(qreal fontSize, const QColor& textColor, QWidget* parent = nullptr);
    // Text #282D30, border colour #DEE1E3, placeholder colour #B0B0B0.
    static VXTesselTextField* getTextFieldWithFont(qreal fontSize, qreal cornerRadius, qreal borderWidth,
                                                   const QString& placeholderKey, QWidget* parent = nullptr);
    // A read-only label showing `text`.
    static VXTesselTextField* labelWithText(const QString& text, qreal fontSize, const QColor& textColor,
                                            QWidget* parent = nullptr);

    unsigned type() const { return type_; }
    TesselTextField* textField() const { return textField_; }
    // Password widgets only: the field that shows the password while it is revealed.
    TesselTextField* secondTextField() const { return secondTextField_; }
    QWidget* leftView() const { return leftView_; }
    QWidget* rightView() const { return rightView_; }
    // The eye of a password widget; nullptr for other types.
    VXButton* eyeButton() const { return eyeButton_; }
    QColor normalBorderColor() const { return normalBorderColor_; }

    bool showRingType() const { return showRingType_; }
    void setShowRingType(bool on) { showRingType_ = on; }
    bool isAcceptChinese() const { return isAcceptChinese_; }
    // On lets every input method (Chinese ones included) type into the main field.
    void setIsAcceptChinese(bool on);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    qreal fieldInsertLeft() const { return fieldInsertLeft_; }
    // Insets the main field from the side views (or the widget's edges) by `inset` on both sides.
    void setFieldInsertLeft(qreal inset);

    void setDelegate(VXTesselTextFieldDelegate* delegate) { delegate_.set(delegate); }
    VXTesselTextFieldDelegate* delegate() const { return delegate_.get(); }

    // The text of whichever inner field is visible.
    QString stringValue() const;
    // Sets the text of the visible field only; a null text is the empty text.
    void setStringValue(const QString& text);

    // The eye: reveals or hides the password, copying the text across.
    void showPwdBtnClick();
    // A text (even empty) creates the tip once, in the superview; a non-empty text shows it with a
    // red border, anything else hides it and restores the normal border colour.
    void showErrorViewWithText(const QString& text);
    VXTesselTextField* errorTipsTextField() const { return errorTipsTextField_.data(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // For widgets built around a field of their own (the phone input).
    explicit VXTesselTextField(QWidget* parent = nullptr);

private:
    void adoptMainField(TesselTextField* field);
    void layoutFields();
    void positionErrorTip();
    void mainEditingBegan();
    void mainTextEdited();
    void mainEditingEnded();
    void setBorderColor(const QColor& color);

    unsigned type_ = Plain;
    TesselTextField* textField_ = nullptr;
    TesselTextField* secondTextField_ = nullptr;
    QPointer<QWidget> leftView_;
    QPointer<QWidget> rightView_;
    VXButton* eyeButton_ = nullptr;
    VXImageView* errorIcon_ = nullptr;
    QColor normalBorderColor_;
    bool showRingType_ = false;
    bool isAcceptChinese_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    qreal fieldInsertLeft_ = kDefaultFieldInsertLeft;
    // The factory lays a field without side views edge to edge; setFieldInsertLeft() insets it.
    bool insetWithoutSideViews_ = false;
    VXWeakDelegate<VXTesselTextFieldDelegate> delegate_;
    QPointer<VXTesselTextField> errorTipsTextField_;
};
