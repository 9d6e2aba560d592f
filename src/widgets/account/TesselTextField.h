#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

// The inner field of the account text-field widget: a borderless line edit with its text centred
// vertically in whatever height it is given, a placeholder in its own font and colour, and an
// optional multi-line mode for read-only texts (captions and messages, wrapped at word boundaries).
//
// It tells its holder when editing begins (focus arrives on an editable field), on every edit by
// the user, and when editing ends (Return, Enter or focus leaving), whether or not the text
// changed. Input methods are restricted to Latin input unless the holder allows any.
//
// Threads: main thread only.
class TesselTextField : public QLineEdit {
    Q_OBJECT
    // A screen reader names the field by it when no label stands beside it.
    Q_PROPERTY(QString placeholder READ placeholder)
public:
    explicit TesselTextField(QWidget* parent = nullptr);

    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    // A clear colour (the default) lets the holder's own background show.
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);

    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable);
    // Disabled fields show their text but take no input.
    bool usesSingleLineMode() const { return singleLine_; }
    // Off: the (read-only) text wraps over several lines, centred vertically as a block.
    void setUsesSingleLineMode(bool on);
    bool acceptsOnlyLatinInput() const;
    void setAcceptsOnlyLatinInput(bool on);

    QString placeholder() const { return placeholder_; }
    QFont placeholderFont() const { return placeholderFont_; }
    QColor placeholderColor() const { return placeholderColor_; }
    void setPlaceholder(const QString& text, const QFont& font, const QColor& color);

    // The size the text needs on one line per paragraph (no width limit).
    QSize fittingSize() const;
    QSize sizeHint() const override;

signals:
    void editingBegan();
    void textEditedByUser();
    void editingEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyPalette();

    QColor textColor_ = Qt::black;
    QColor backgroundColor_ = QColor(0, 0, 0, 0);
    bool singleLine_ = true;
    bool editing_ = false;
    QString placeholder_;
    QFont placeholderFont_;
    QColor placeholderColor_;
};
