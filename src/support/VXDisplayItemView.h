#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The title of a catalogue section: one read-only line of plain text (14 points, #282D30) filling
// the view; a null title shows nothing.
//
// Threads: main thread only.
class VXDisplayItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kFontSize = 14;
    static constexpr unsigned kTextColor = 0x282D30;

    explicit VXDisplayItemView(const QString& title, QWidget* parent = nullptr);

    QString title() const;
    QLabel* label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* label_ = nullptr;
};
