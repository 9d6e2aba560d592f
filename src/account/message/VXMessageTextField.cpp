#include "account/message/VXMessageTextField.h"

#include "widgets/extensions/VXFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

VXMessageTextField::VXMessageTextField(QWidget* parent) : QWidget(parent), font_(VXFont::systemFont(14))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void VXMessageTextField::setStringValue(const QString& text)
{
    text_ = text;
    update();
}

void VXMessageTextField::setTextFont(const QFont& font)
{
    font_ = font;
    update();
}

void VXMessageTextField::setTextColor(const QColor& color)
{
    color_ = color;
    update();
}

void VXMessageTextField::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void VXMessageTextField::setLineMode(LineMode mode)
{
    mode_ = mode;
    update();
}

QList<VXMessageTextField::Line> VXMessageTextField::layoutLines(qreal width, qreal height, bool truncate) const
{
    const QFontMetricsF metrics(font_);
    if (mode_ == LineMode::SingleLine) {
        return {Line{metrics.elidedText(text_, Qt::ElideRight, width), (height - metrics.height()) / 2}};
    }
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    const QStringList paragraphs = text_.split(lineBreaks);
    QTextOption option;
    option.setWrapMode(mode_ == LineMode::Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
    const qreal lineHeight = metrics.lineSpacing();
    QList<Line> lines;
    qreal y = 0;
    for (qsizetype index = 0; index < paragraphs.size(); ++index) {
        const QString& paragraph = paragraphs.at(index);
        QTextLayout layout(paragraph, font_);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const qsizetype start = line.textStart();
            const bool moreFollows = start + line.textLength() < paragraph.size() || index + 1 < paragraphs.size();
            if (truncate && moreFollows && y + 2 * lineHeight > height) {
                // The last line that fits takes the rest of the paragraph, cut to the width.
                lines.append(Line{metrics.elidedText(paragraph.mid(start), Qt::ElideRight, width), y});
                layout.endLayout();
                return lines;
            }
            lines.append(Line{paragraph.mid(start, line.textLength()), y});
            y += lineHeight;
        }
        layout.endLayout();
    }
    return lines;
}

QStringList VXMessageTextField::visibleLines() const
{
    QStringList texts;
    for (const Line& line : layoutLines(width(), height(), mode_ == LineMode::WrapCharactersTruncating)) {
        if (!line.text.isEmpty()) {
            texts.append(line.text);
        }
    }
    return texts;
}

int VXMessageTextField::heightForWidth(int width) const
{
    if (mode_ == LineMode::SingleLine) {
        return sizeHint().height();
    }
    const qsizetype count = layoutLines(width, 0, false).size();
    return static_cast<int>(std::ceil(count * QFontMetricsF(font_).lineSpacing()));
}

QSize VXMessageTextField::sizeHint() const
{
    const QFontMetricsF metrics(font_);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
                 static_cast<int>(std::ceil(metrics.height())));
}

void VXMessageTextField::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(color_);
    const QFontMetricsF metrics(font_);
    const int horizontal = static_cast<int>(alignment_ & Qt::AlignHorizontal_Mask);
    for (const Line& line : layoutLines(width(), height(), mode_ == LineMode::WrapCharactersTruncating)) {
        // Drawn line by line as plain text: no markup is ever interpreted.
        const QRectF box(0, line.y, width(), metrics.lineSpacing());
        painter.drawText(box, horizontal | Qt::AlignTop | Qt::TextSingleLine, line.text);
    }
}
