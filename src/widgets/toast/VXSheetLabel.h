#pragma once

#include <QWidget>

class QLabel;

// The body of a toast: a grey box with the message in white, at least 268 × 24.
class VXSheetLabel : public QWidget {
    Q_OBJECT
public:
    explicit VXSheetLabel(const QString& text, QWidget* parent = nullptr);
    // Sizes the sheet for `text` (its origin stays) and fills it; with `maxWidth` (> 0) the text
    // wraps so that the sheet is no wider than that.
    void config(const QString& text, qreal maxWidth = 0);
    QLabel* textField() const { return textField_; }

    // width = max(268, 64 + text width), height = max(24, 32 + text height), the text measured in
    // bold 16 wrapped at 1138.
    static QSizeF sheetSize(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* textField_ = nullptr;
};
