#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// One line of text in its own font, colour and alignment, vertically centred.
// Setting a property only stores it: the caller asks for a repaint (update()) when it changes a
// label that is already shown.
class VXLabel : public QWidget {
    Q_OBJECT
public:
    explicit VXLabel(QWidget* parent = nullptr);
    static VXLabel* labelWithText(const QString& text, QWidget* parent = nullptr);

    QString stringValue() const { return stringValue_; }
    void setStringValue(const QString& text) { stringValue_ = text; }
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    // 1 right, 2 centre, anything else left.
    int alignment() const { return alignment_; }
    void setAlignment(int alignment) { alignment_ = alignment; }

    // Where a text of `textSize` goes in a label of `frameSize`.
    static QPointF textOrigin(QSizeF frameSize, QSizeF textSize, int alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString stringValue_;
    QColor textColor_ = Qt::black;
    QFont font_;
    int alignment_ = 0;
};
