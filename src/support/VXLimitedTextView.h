#pragma once

#include <QPlainTextEdit>

#include <functional>

// A plain-text editor that asks before every change the user makes: typing, pasting, dropping and
// input-method text. The question names the replaced range and the replacement (line breaks count
// as one unit); a refused change is dropped whole, never cut. Deletions that leave only less text
// behind are asked about too.
//
// Threads: main thread only.
class VXLimitedTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    // (range start, range length, replacement) → accept?
    using ShouldChange = std::function<bool(int start, int length, const QString& replacement)>;

    explicit VXLimitedTextView(QWidget* parent = nullptr);

    void setShouldChange(ShouldChange shouldChange) { shouldChange_ = std::move(shouldChange); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool allows(const QString& replacement) const;

    ShouldChange shouldChange_;
};
