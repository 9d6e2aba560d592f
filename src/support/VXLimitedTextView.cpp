/*
 * Puts the user's insertions to a callback before the base editor applies them. Key presses,
 * input-method commits and pasted or dropped text each have their own override, and allows() turns
 * the current selection into the range in question.
 */
#include "support/VXLimitedTextView.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

VXLimitedTextView::VXLimitedTextView(QWidget* parent) : QPlainTextEdit(parent) {}

bool VXLimitedTextView::allows(const QString& replacement) const
{
    if (!shouldChange_) {
        return true;
    }
    const QTextCursor cursor = textCursor();
    // With characters 3 to 8 selected the callback gets start 3 and length 5; with no selection
    // the length is 0.
    return shouldChange_(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), replacement);
}

void VXLimitedTextView::keyPressEvent(QKeyEvent* event)
{
    // Keys that leave this empty, such as arrows, Backspace and Ctrl shortcuts, go to the base
    // class unasked; a Ctrl+V paste is asked about in insertFromMimeData().
    QString replacement;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        replacement = QStringLiteral("\n");
    } else if (!event->text().isEmpty() && (event->text().front().isPrint() || event->text() == QLatin1String("\t")) &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        replacement = event->text();
    }
    if (!replacement.isEmpty() && !isReadOnly() && !allows(replacement)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void VXLimitedTextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty() && !allows(event->commitString())) {
        // The composition is dropped with the refused text.
        QInputMethodEvent empty;
        QPlainTextEdit::inputMethodEvent(&empty);
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void VXLimitedTextView::insertFromMimeData(const QMimeData* source)
{
    if (source != nullptr && source->hasText() && !allows(source->text())) {
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
