#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// A read-only text of the message centre, drawn as plain text (a server's title or body never
// turns into rich text, a link or a picture) in its own font, colour and alignment.
//
// Three ways to lay it out:
// - SingleLine: one line, vertically centred, cut with "…" when it is wider than the field;
// - WrapCharactersTruncating: wrapped at any character, as many whole lines as fit the height,
//   the last visible one ending in "…" when text remains;
// - Wrap: wrapped at word boundaries (within a word when it is longer than a line), every line
//   shown; heightForWidth() tells the height the text needs.
//
// Threads: main thread only.
class VXMessageTextField : public QWidget {
    Q_OBJECT
public:
    enum class LineMode { SingleLine, WrapCharactersTruncating, Wrap };

    explicit VXMessageTextField(QWidget* parent = nullptr);

    QString stringValue() const { return text_; }
    void setStringValue(const QString& text);
    QFont textFont() const { return font_; }
    void setTextFont(const QFont& font);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& color);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    LineMode lineMode() const { return mode_; }
    void setLineMode(LineMode mode);

    // The lines drawn at the current size, as they read (the last one with "…" when cut).
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return mode_ != LineMode::SingleLine; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        QString text;
        qreal y = 0;
    };
    QList<Line> layoutLines(qreal width, qreal height, bool truncate) const;

    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    LineMode mode_ = LineMode::SingleLine;
};
