#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;
class VXTesselTextField;

// The pieces of the user centre's dialogs: their content, captions and bordered entries stacked in one column between
// equal side margins, each a given gap below the one before; the column's height follows.
//
// Threads: main thread only.
class VXAccountDialogParts {
public:
    static constexpr int kCaptionHeight = 18;
    static constexpr int kEntryHeight = 32;
    static constexpr int kEntryInsetLeft = 10;

    class Column {
    public:
        Column(int width, int margin);

        // A plain-text caption in system font 14.
        QLabel* caption(const char* key, int gap, const QColor& color, const QFont& font);
        // A bordered entry (#DEE1E3) of kind `type` with text 0x282D30 at 16 points.
        VXTesselTextField* entry(const char* placeholderKey, unsigned type, qreal cornerRadius, qreal borderWidth,
                                 QWidget* rightView, int gap);
        // Any widget at the column's width and the given height.
        void add(QWidget* widget, int height, int gap);
        // The content view, as high as its column plus `bottom`.
        QWidget* finish(int bottom);

        QWidget* content() const { return content_; }

    private:
        QWidget* content_ = nullptr;
        int width_ = 0;
        int margin_ = 0;
        int y_ = 0;
    };
};
