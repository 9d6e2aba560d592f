/*
 * Extends the line edit with its own painting and a small editing state. The editing_ flag ties
 * focus, typing and Return together, so an edit that has begun is reported as ended only once.
 * Colours live in members and reach the palette through applyPalette(), while paintEvent() draws
 * the background, the placeholder and wrapped text itself. Input is restricted twice, by an input
 * method hint and by a validator.
 */
#include "widgets/account/TesselTextField.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <QValidator>

#include <cmath>

namespace {

// Refuses what only an input method of another script types: Han, kana, Hangul and Bopomofo,
// CJK punctuation and the full-width forms (full-width letters and digits included).
class RomanInputValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Returns Invalid, never Intermediate, so the line edit refuses the user's change outright.
    // toUcs4() joins surrogate pairs, so a Han character such as U+20000 is tested as one code
    // point.
    State validate(QString& input, int&) const override
    {
        for (const char32_t point : input.toUcs4()) {
            if (isOtherScriptInput(point)) {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    static bool isOtherScriptInput(char32_t point)
    {
        switch (QChar::script(point)) {
            case QChar::Script_Han:
            case QChar::Script_Hiragana:
            case QChar::Script_Katakana:
            case QChar::Script_Hangul:
            case QChar::Script_Bopomofo:
                return true;
            default:
                break;
        }
        // The script test alone misses these: U+3001, the ideographic comma, belongs to no single
        // script, and U+FF21, the full-width A, counts as Latin.
        return (point >= 0x3000 && point <= 0x303F) || (point >= 0xFF00 && point <= 0xFFEF);
    }
};

} // namespace

TesselTextField::TesselTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAcceptsOnlyLatinInput(true);
    setTextMargins(0, 0, 0, 0);
    applyPalette();
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!editing_) {
            // Typing again after Return starts a new edit.
            editing_ = true;
            emit editingBegan();
        }
        // Comes after editingBegan(), so a holder hears of a new edit before its first change.
        // Text set by the program does not get here, as textEdited fires only for user edits.
        emit textEditedByUser();
    });
}

void TesselTextField::applyPalette()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, textColor_);
    palette.setColor(QPalette::Base, backgroundColor_);
    palette.setColor(QPalette::Window, backgroundColor_);
    setPalette(palette);
    // The background is filled in paintEvent() instead, which lets a clear colour show what lies
    // behind.
    setAutoFillBackground(false);
    update();
}

void TesselTextField::setTextColor(const QColor& color)
{
    textColor_ = color;
    applyPalette();
}

void TesselTextField::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    applyPalette();
}

void TesselTextField::setEditable(bool editable)
{
    setReadOnly(!editable);
    // A read-only field also gives up focus by click and Tab, so captions stay out of the tab
    // order.
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

void TesselTextField::setUsesSingleLineMode(bool on)
{
    singleLine_ = on;
    // The size hint depends on this mode, so layouts have to ask for it again.
    updateGeometry();
    update();
}

bool TesselTextField::acceptsOnlyLatinInput() const
{
    return inputMethodHints().testFlag(Qt::ImhLatinOnly);
}

void TesselTextField::setAcceptsOnlyLatinInput(bool on)
{
    Qt::InputMethodHints hints = inputMethodHints();
    hints.setFlag(Qt::ImhLatinOnly, on);
    setInputMethodHints(hints);
    // Input methods may ignore the hint (and a paste never sees it): the validator holds the line.
    const bool hasRomanValidator = dynamic_cast<const RomanInputValidator*>(validator()) != nullptr;
    // Installs the validator only where none is set, so a holder's own validator stays and a
    // repeated call adds no second one. Switching off likewise removes only the validator of this
    // file.
    if (on && validator() == nullptr) {
        setValidator(new RomanInputValidator(this));
    } else if (!on && hasRomanValidator) {
        setValidator(nullptr);
    }
}

void TesselTextField::setPlaceholder(const QString& text, const QFont& font, const QColor& color)
{
    placeholder_ = text;
    placeholderFont_ = font;
    placeholderColor_ = color;
    update();
}

// Measures the widest paragraph and multiplies the line height by the number of paragraphs. Widths
// of 50.2 and 30 with a line height of 15 give 55 by 32: 51 + 4 and 30 + 2. Empty text still
// counts as one line.
QSize TesselTextField::fittingSize() const
{
    const QFontMetricsF metrics(font());
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    qreal width = 0;
    for (const QString& paragraph : paragraphs) {
        width = std::max(width, metrics.horizontalAdvance(paragraph));
    }
    const qreal height = metrics.height() * static_cast<qreal>(std::max<qsizetype>(1, paragraphs.size()));
    return QSizeF(std::ceil(width) + 4, std::ceil(height) + 2).toSize();
}

QSize TesselTextField::sizeHint() const
{
    if (!singleLine_) {
        return fittingSize();
    }
    return QLineEdit::sizeHint();
}

void TesselTextField::paintEvent(QPaintEvent* event)
{
    // The inner scope ends this painter before the base class or the code below opens another on
    // the same widget; two active at once are not allowed.
    if (backgroundColor_.isValid() && backgroundColor_.alpha() > 0) {
        QPainter background(this);
        background.fillRect(rect(), backgroundColor_);
    }
    // An editable field takes the normal path even with single-line mode off, because the cursor
    // and selection come from the base class.
    if (!singleLine_ && isReadOnly()) {
        // Several lines: the line edit cannot wrap, so the text is drawn here.
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(isEnabled() ? textColor_ : palette().color(QPalette::Disabled, QPalette::Text));
        const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
        painter.drawText(QRectF(rect()), static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextWordWrap), text());
        return;
    }
    QLineEdit::paintEvent(event);
    // Drawn after the base class so that it lies on top, and it depends on the text alone: a
    // focused but empty field still shows it.
    if (text().isEmpty() && !placeholder_.isEmpty()) {
        QPainter painter(this);
        painter.setFont(placeholderFont_);
        painter.setPen(placeholderColor_);
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
        painter.drawText(QRectF(contents).adjusted(2, 0, -2, 0),
                         static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), placeholder_);
    }
}

void TesselTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The flag check avoids a second begin signal when an edit is already running.
    if (!isReadOnly() && !editing_) {
        editing_ = true;
        emit editingBegan();
    }
}

void TesselTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // After Return the flag is already clear, so leaving the field then sends no second end
    // signal.
    if (editing_) {
        editing_ = false;
        emit editingEnded();
    }
}

void TesselTextField::keyPressEvent(QKeyEvent* event)
{
    // The base class goes first, so its Return handlers run while the edit still counts as open.
    // If one of them moves the focus away, focusOutEvent() ends the edit and the check below does
    // nothing.
    QLineEdit::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && editing_) {
        // Return ends the edit (the field keeps the focus; typing again starts a new one).
        editing_ = false;
        emit editingEnded();
    }
}
