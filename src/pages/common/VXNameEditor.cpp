/*
 * Edits a name in place: a text field beside one button that turns editing on and then submits the
 * text. A submitted text is checked first, then a pop-up asks for confirmation, and only its
 * confirm block passes the text to onConfirmed_. What a refusal, a cancel or an over-long text
 * does to the field is set by rules_. Every change of text or width leads to updateFieldHeight,
 * which resizes the row, lays it out and emits heightChanged when the number of lines has changed.
 */
#include "pages/common/VXNameEditor.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/VXInputTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/modal/VXConfirmPopUpView.h"
#include "widgets/modal/VXTipPopUpView.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kFieldFontSize = 14;
constexpr qreal kButtonFontSize = 12;
constexpr int kButtonTitlePadding = 20;
constexpr qreal kButtonCornerRadius = 12;
// Where the field starts drawing its text, from its left edge.
constexpr int kTextInset = 4;

// Accepts ASCII only, so "é" or "-" is refused. An empty text passes, which is why save() tests
// for emptiness first.
bool onlyLettersDigitsAndSpaces(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ';
    });
}

} // namespace

VXNameEditor::VXNameEditor(QWidget* parent) : QWidget(parent)
{
    const QColor textColor = VXColor::colorWithHex(0x000000, 0.65f);
    field_ = new VXInputTextField(this);
    field_->setFont(VXFont::systemFont(kFieldFontSize));
    field_->setTextColor(textColor);
    placeholder_ = VXLocalized(kPlaceholderKey);
    field_->setPlaceholder(placeholder_, VXFont::systemFont(kFieldFontSize), textColor);
    // Read-only until the button starts an edit through setEditing.
    field_->setEditable(false);
    connect(field_, &TesselTextField::textEditedByUser, this, [this] { textDidChange(); });
    // The field draws its placeholder on one line; a longer one is this label, wrapped, instead.
    wrappedPlaceholder_ = new QLabel(placeholder_, field_);
    wrappedPlaceholder_->setFont(VXFont::systemFont(kFieldFontSize));
    QPalette palette = wrappedPlaceholder_->palette();
    palette.setColor(QPalette::WindowText, textColor);
    wrappedPlaceholder_->setPalette(palette);
    wrappedPlaceholder_->setWordWrap(true);
    wrappedPlaceholder_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label lies over the field, so clicks must fall through it to reach the field.
    wrappedPlaceholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    wrappedPlaceholder_->hide();
    // textChanged also fires for setText from code, so the placeholder and the height follow a
    // restored name as well as typing.
    connect(field_, &QLineEdit::textChanged, this, [this] { updatePlaceholder(); });

    button_ = VXButton::buttonWithTitle(
        VXLocalized(kChangeKey), VXFont::systemFont(kButtonFontSize), Qt::white, VXColor::colorWithHex(0x2D9DFF),
        VXColor::colorWithHex(0x2D9DFF, 0.6f), [this](VXButton*) { save(); }, this);
    button_->setSelectedTitle(VXLocalized(kSaveKey));
    button_->setSelectedColor(Qt::white);
    button_->setBgSelectedColor(VXColor::colorWithHex(0x2D9DFF));
    button_->setRadius(kButtonCornerRadius);
    button_->setRectCorners(-1); // every corner
    // The button is sized once for the wider of its two titles, so switching between them never
    // moves the field's edge. A widest title of 51.2 gives 52 + 20 = 72.
    const QFontMetricsF metrics(VXFont::systemFont(kButtonFontSize));
    const qreal widest = std::max(metrics.horizontalAdvance(button_->normalTitle()),
                                  metrics.horizontalAdvance(button_->selectedTitle()));
    button_->resize(static_cast<int>(std::ceil(widest)) + kButtonTitlePadding, kButtonHeight);
    resize(width(), rowHeight());
}

// Fills the field only; name_, which a refusal or a cancel may put back, stays as it was.
void VXNameEditor::showText(const QString& text)
{
    field_->setText(text);
    updateFieldHeight();
}

VXConfirmPopUpView* VXNameEditor::confirmation() const
{
    return confirmation_.data();
}

bool VXNameEditor::isEditing() const
{
    // The button's selected flag is the edit state itself, so change it through setEditing, which
    // keeps the field's editability in step.
    return button_->selected();
}

void VXNameEditor::setEditing(bool editing)
{
    field_->setEditable(editing);
    button_->setSelected(editing);
    // A button held off while the text matched the name is usable again outside an edit.
    if (!editing) button_->setEnabled(true);
    button_->update();
}

// Handles both presses of the button: the first opens the edit and selects the text, the next
// checks the text and asks for confirmation. A refused text returns before setEditing(false), so
// the edit stays open for another try.
void VXNameEditor::save()
{
    if (!isEditing()) {
        setEditing(true);
        field_->setFocus(Qt::OtherFocusReason);
        field_->selectText();
        updateFieldHeight();
        return;
    }
    const QString text = field_->text();
    // Without trimsBeforeEmptyCheck, a text of spaces alone counts as filled and also passes the
    // character check below.
    const bool empty = rules_.trimsBeforeEmptyCheck ? text.trimmed().isEmpty() : text.isEmpty();
    if (empty) {
        refuse(QString::fromLatin1(kPlaceholderKey), true);
        return;
    }
    if (!onlyLettersDigitsAndSpaces(text)) {
        refuse(QString::fromLatin1(kLetterNumberSpaceKey), false);
        return;
    }
    auto* popUp = new VXConfirmPopUpView();
    popUp->setBottomLineHidden(true);
    if (rules_.hidesCloseButton) popUp->setCloseButtonHidden(true);
    // The blocks run later, when the pop-up or the editor may already be gone, so both are held by
    // guarded pointers and tested before use.
    QPointer<VXConfirmPopUpView> weakPopUp(popUp);
    QPointer<VXNameEditor> self(this);
    popUp->setConfirmBlock([weakPopUp, self] {
        if (weakPopUp != nullptr) weakPopUp->close();
        // The text as the field holds it now, untrimmed.
        if (self != nullptr && self->onConfirmed_) self->onConfirmed_(self->field_->text());
    });
    popUp->setCancelBlock([weakPopUp, self] {
        if (weakPopUp != nullptr) weakPopUp->close();
        if (self == nullptr || !self->rules_.restoresOnCancel) return;
        self->field_->setText(self->name_);
        self->field_->clearFocus();
        self->updateFieldHeight();
    });
    popUp->showWithTip(VXLanguageManager::manager().localStringbyKey(rules_.confirmationTip()));
    popUp->closesWith(this);
    confirmation_ = popUp;
    // The edit ends as soon as the question is shown, not when it is answered. After a cancel the
    // field is therefore read-only, and another press starts a new edit.
    setEditing(false);
}

void VXNameEditor::refuse(const QString& tipKey, bool withTitle)
{
    auto* tip = new VXTipPopUpView();
    if (withTitle) tip->setTitle(VXLocalized(kFailedTitleKey));
    tip->showWithTip(VXLanguageManager::manager().localStringbyKey(tipKey));
    if (rules_.restoresOnRefusal) field_->setText(name_);
    updateFieldHeight();
}

// Keeps the text within the limit, which is asked for anew at each edit. maxString_ remembers the
// last text of exactly that length, so a further character puts that text back.
void VXNameEditor::textDidChange()
{
    const int limit = rules_.limit ? rules_.limit() : 20;
    const QString text = field_->text();
    // A name already at full length counts as the last full text. With a limit of 5 and the name
    // "Robot", typing "Robots" brings back "Robot".
    if (limit > 0 && name_.size() == limit && text.contains(name_)) maxString_ = name_;
    if (limit > 0 && text.size() == limit) {
        maxString_ = text;
    } else if (text.size() > limit && rules_.overLongRestoresMaxString) {
        field_->setText(maxString_);
    } else if (text.size() > limit) {
        // The size test rejects a maxString_ that is still empty or was stored under another
        // limit. With a limit of 5, the name "Bob" and nothing stored, pasting "Robot12" gives
        // "Bob" with this rule and "Robot" without it.
        if (rules_.revertsToNameBeforeLimit) {
            // Back to the last text of the full length, or to the name read before any.
            field_->setText(maxString_.size() == limit ? maxString_ : name_);
        } else {
            // Before any text of the full length was seen (a long paste), keep what fits.
            field_->setText(maxString_.size() == limit ? maxString_ : text.left(std::max(0, limit)));
        }
    }
    if (rules_.saveOnlyWhenChanged) button_->setEnabled(text != name_);
    updateFieldHeight();
}

int VXNameEditor::newTextFieldHeight() const
{
    return fieldHeightFor(field_->width());
}

// Works out the height for a given width without touching the layout, so heightForWidth can ask
// about widths the field does not have.
int VXNameEditor::fieldHeightFor(int fieldWidth) const
{
    const QFont font = field_->font();
    const qreal usable = fieldWidth - font.pointSizeF() / 3.5;
    if (usable <= 0) return kLineHeight + kFieldPadding;
    if (field_->text().isEmpty()) {
        // The placeholder breaks at word boundaries, as the label showing it does.
        const QFontMetricsF metrics(font);
        // The rectangle is made very tall so that only its width limits the text. Rounding absorbs
        // small differences from the line spacing: a height of 33 at a spacing of 17 is 1.94, so 2
        // lines.
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, fieldWidth - 2 * kTextInset, 1 << 16),
                                                   Qt::AlignLeft | Qt::TextWordWrap, placeholder_);
        const int lines = std::max(1, static_cast<int>(std::lround(needed.height() / metrics.lineSpacing())));
        return lines * kLineHeight + kFieldPadding;
    }
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(field_->text());
    // Lines are estimated from the total width, not from word breaks. At 14 points a field 200
    // wide has 196 usable, so a text 300 wide gives 2.53, cut to 2 lines.
    const int lines = static_cast<int>(textWidth / usable + 1);
    return lines * kLineHeight + kFieldPadding;
}

bool VXNameEditor::placeholderWraps() const
{
    // Asks relative to the field, so the answer also holds while the editor itself is not on
    // screen.
    return wrappedPlaceholder_->isVisibleTo(field_);
}

void VXNameEditor::updatePlaceholder()
{
    const QFontMetricsF metrics(field_->font());
    const bool fits = metrics.horizontalAdvance(placeholder_) <= field_->width() - 2 * kTextInset;
    const bool wraps = field_->text().isEmpty() && !fits;
    // The field's own placeholder is emptied while the label shows it, or both would be drawn.
    // Measuring uses placeholder_, which keeps the full text.
    field_->setPlaceholder(wraps ? QString() : placeholder_, field_->placeholderFont(), field_->placeholderColor());
    wrappedPlaceholder_->setGeometry(field_->rect().adjusted(kTextInset, 0, -kTextInset, 0));
    wrappedPlaceholder_->setVisible(wraps);
    updateFieldHeight();
}

void VXNameEditor::updateFieldHeight()
{
    const int height = newTextFieldHeight();
    if (height == fieldHeight_) return;
    // Stored before resize(), because resizeEvent leads back here; the nested call then finds the
    // same height and returns.
    fieldHeight_ = height;
    resize(width(), rowHeight());
    layoutRow();
    emit heightChanged();
}

int VXNameEditor::rowHeight() const
{
    return std::max(kButtonHeight, fieldHeight_);
}

int VXNameEditor::heightForWidth(int width) const
{
    // Takes off the button and the gap just as layoutRow does, so the height matches the row laid
    // out at that width. A width too small for both counts as 0 and gives one line.
    return std::max(kButtonHeight, fieldHeightFor(std::max(0, width - button_->width() - kGap)));
}

void VXNameEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The field must have its new width before updatePlaceholder measures against it.
    layoutRow();
    // A new width may need another number of lines (and may no longer fit the placeholder).
    updatePlaceholder();
}

// Centres the button and the field on the same line. The button is placed first because the field
// ends kGap before it, and the label comes last because it copies the field's new size.
void VXNameEditor::layoutRow()
{
    const int rowCentre = rowHeight() / 2;
    button_->move(width() - button_->width(), rowCentre - kButtonHeight / 2);
    const int fieldWidth = std::max(0, button_->x() - kGap);
    field_->setGeometry(0, rowCentre - fieldHeight_ / 2, fieldWidth, fieldHeight_);
    wrappedPlaceholder_->setGeometry(field_->rect().adjusted(kTextInset, 0, -kTextInset, 0));
}
