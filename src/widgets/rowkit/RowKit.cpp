#include "widgets/rowkit/RowKit.h"

#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/slider/VXSlider.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace rowkit {

QFont font(Role role)
{
    switch (role) {
        case Role::Heading:
            return VXFont::boldSystemFont(16);
        case Role::SubHeading:
            return VXFont::boldSystemFont(14);
        case Role::RowLabel:
        case Role::Value:
            return VXFont::systemFont(14);
        case Role::Note:
            return VXFont::systemFont(12);
    }
    return VXFont::systemFont(14);
}

QColor color(Role role)
{
    switch (role) {
        case Role::Heading:
        case Role::SubHeading:
            return VXColor::colorWithHex(0x000000, 0.85f);
        case Role::RowLabel:
        case Role::Value:
        case Role::Note:
            return VXColor::colorWithHex(0x000000, 0.65f);
    }
    return VXColor::colorWithHex(0x000000, 0.65f);
}

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}

QLabel* text(QWidget* parent, Role role, const QString& text)
{
    QLabel* made = label(parent, text, font(role), color(role));
    // Its size on one line (a wrapping label's own size hint narrows long texts onto more lines);
    // the column gives it its width and the height for its lines there.
    made->adjustSize();
    made->setWordWrap(true);
    return made;
}

QLabel* heading(QWidget* parent, const QString& text)
{
    return rowkit::text(parent, Role::Heading, text);
}

QLabel* rowLabel(QWidget* parent, const QString& text)
{
    return rowkit::text(parent, Role::RowLabel, text);
}

QWidget* separator(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kSeparatorColor));
    line->setPalette(palette);
    line->resize(line->width(), 1);
    return line;
}

VXButton* switchButton(QWidget* parent, std::function<void()> action, QSize size)
{
    VXButton* button = pictureSwitch(parent, QStringLiteral("switch_off"), QStringLiteral("switch_on"),
                                     QSizeF(kSwitchSize), std::move(action));
    button->resize(size);
    return button;
}

VXButton* pictureSwitch(QWidget* parent, const QString& off, const QString& on, QSizeF pictureSize,
                        std::function<void()> action)
{
    return VXButton::switchWithImage(
        VXImage::imageNamed(off, pictureSize), VXImage::imageNamed(on, pictureSize),
        [action = std::move(action)](VXButton*) {
            if (action) action();
        },
        parent);
}

namespace {

// The widest of `titles` in `font`, rounded up, plus `padding`.
int titleWidth(const QStringList& titles, const QFont& font, int padding)
{
    const QFontMetricsF metrics(font);
    qreal needed = 0;
    for (const QString& title : titles) needed = std::max(needed, metrics.horizontalAdvance(title));
    return static_cast<int>(std::ceil(needed)) + padding;
}

} // namespace

void fitToTitle(QAbstractButton* button, const QStringList& titles, int height, int widest, int padding)
{
    const int width = titleWidth(titles, button->font(), padding);
    button->resize(widest > 0 ? std::min(width, widest) : width, height);
}

int widthForTitle(const QString& title, const QFont& font, int least, int widest, int padding)
{
    const int wanted = titleWidth({title}, font, padding);
    return std::max(least, widest > 0 ? std::min(wanted, widest) : wanted);
}

int heightIn(const QWidget* widget, int width, int fixed)
{
    const int own = fixed > 0 ? fixed : widget->height();
    if (!widget->hasHeightForWidth()) return own;
    return std::max(own, widget->heightForWidth(width));
}

namespace {

// Watches a column for the layout requests its rows post when their texts change.
class RowChangeWatch : public QObject {
public:
    RowChangeWatch(QWidget* column, std::function<void()> relayout) : QObject(column), relayout_(std::move(relayout))
    {
        column->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::LayoutRequest && !busy_) {
            busy_ = true;
            relayout_();
            busy_ = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> relayout_;
    bool busy_ = false;
};

} // namespace

void relayoutOnRowChanges(QWidget* column, std::function<void()> relayout)
{
    if (column == nullptr || !relayout) return;
    new RowChangeWatch(column, std::move(relayout));
}

int widestWord(const QLabel* text)
{
    const QFontMetricsF metrics(text->font());
    qreal widest = 0;
    QString piece;
    const QString content = text->text();
    for (qsizetype i = 0; i <= content.size(); ++i) {
        const bool end = i == content.size();
        const QChar c = end ? QChar() : content.at(i);
        if (end || c.isSpace()) {
            widest = std::max(widest, metrics.horizontalAdvance(piece));
            piece.clear();
            continue;
        }
        piece += c;
        if (c == QLatin1Char('-')) {
            widest = std::max(widest, metrics.horizontalAdvance(piece));
            piece.clear();
        }
    }
    return static_cast<int>(std::ceil(widest));
}

bool isHiddenRow(const QWidget* widget)
{
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

namespace {

// Where a control `inner` high starts to stand centred in `outer`: an odd point goes below.
int centredOffset(int outer, int inner)
{
    return static_cast<int>(std::floor((outer - inner + 1) / 2.0));
}

// The widest piece of a wrapping text that cannot be broken; 0 for a widget that is not a wrapping
// text.
int widestPiece(const QWidget* widget)
{
    const auto* text = qobject_cast<const QLabel*>(widget);
    if (text == nullptr || !text->wordWrap()) return 0;
    return widestWord(text);
}

// One line of a wrapped text's height (0 for a widget that is not one).
int firstLineHeight(const QWidget* widget)
{
    const auto* text = qobject_cast<const QLabel*>(widget);
    if (text == nullptr || !text->wordWrap()) return 0;
    return static_cast<int>(std::ceil(QFontMetricsF(text->font()).height()));
}

} // namespace

// ---- TrailingRow ----

TrailingRow::TrailingRow(QLabel* label, QWidget* control, int height, QWidget* parent)
    : QWidget(parent), label_(label), control_(control), height_(height)
{
    label_->setParent(this);
    label_->setWordWrap(true);
    control_->setParent(this);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    resize(width(), height_);
}

int TrailingRow::textRoom(int width) const
{
    if (isHiddenRow(control_)) return std::max(0, width);
    return std::max(0, width - control_->width() - kTrailingGap);
}

int TrailingRow::heightForWidth(int width) const
{
    const int room = textRoom(width);
    const int text = label_->text().isEmpty() ? 0 : label_->heightForWidth(room);
    return std::max({height_, text, control_->height()});
}

QSize TrailingRow::sizeHint() const
{
    return {width(), heightForWidth(width())};
}

void TrailingRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool TrailingRow::event(QEvent* event)
{
    // A new text or font in the label (a language change) may need another number of lines: the
    // row lays itself out again and tells the column it may need another height.
    if (event->type() == QEvent::LayoutRequest) {
        arrange();
        updateGeometry();
    }
    return QWidget::event(event);
}

void TrailingRow::arrange()
{
    const int room = textRoom(width());
    const int textHeight = std::max(label_->heightForWidth(room), 0);
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(label_->font()).height()));
    if (textHeight <= lineHeight + 1) {
        // One line: the text and the control share the row's centre line.
        label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label_->setGeometry(0, 0, room, height());
        control_->move(width() - control_->width(), centredOffset(height(), control_->height()));
    } else {
        // Several lines: the text from the row's top, the control on its first line.
        label_->setGeometry(0, 0, room, std::max(textHeight, height()));
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int firstLineCentre = lineHeight / 2;
        control_->move(width() - control_->width(), std::max(0, firstLineCentre - control_->height() / 2));
    }
}

// ---- SliderBlock ----

SliderBlock::SliderBlock(VXSlider* slider, QLabel* valueBox, std::vector<QLabel*> scale, int scaleGap, int outset,
                         QWidget* parent, int sliderHeight)
    : QWidget(parent),
      slider_(slider),
      valueBox_(valueBox),
      scale_(std::move(scale)),
      scaleGap_(scaleGap),
      outset_(outset),
      sliderHeight_(sliderHeight)
{
    slider_->setParent(this);
    if (valueBox_ != nullptr) valueBox_->setParent(this);
    for (QLabel* label : scale_) label->setParent(this);
    resize(width(), blockHeight());
}

int SliderBlock::blockHeight() const
{
    return rise() + sliderHeight_ + (scale_.empty() ? 0 : scaleGap_ + kScaleHeight);
}

void SliderBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int sliderWidth = std::max(0, width() - 2 * outset_ - (valueBox_ != nullptr ? kSliderRightRoom : 0));
    slider_->setGeometry(outset_, rise(), sliderWidth, sliderHeight_);
    if (valueBox_ != nullptr) {
        const int centre = kRise + sliderHeight_ / 2;
        valueBox_->setGeometry(width() - outset_ - kValueBoxWidth, centre - 2 - kValueBoxHeight / 2, kValueBoxWidth,
                               kValueBoxHeight);
    }
    if (scale_.size() < 2) return;
    const int scaleTop = rise() + sliderHeight_ + scaleGap_;
    for (QLabel* label : scale_) label->adjustSize();
    QLabel* minimum = scale_.front();
    QLabel* maximum = scale_.back();
    minimum->move(0, scaleTop);
    maximum->move(outset_ + sliderWidth + outset_ - maximum->width(), scaleTop);
    if (scale_.size() > 2) {
        QLabel* middle = scale_[1];
        middle->move(outset_ + (sliderWidth - middle->width()) / 2, scaleTop);
    }
}

VXSlider* slider(QWidget* parent, int minimum, int maximum)
{
    auto* made = new VXSlider(QSizeF(14, 14), QSizeF(20, 4), VXColor::colorWithHex(0x2D9DFF), QSizeF(20, 4),
                              VXColor::colorWithHex(0xE5E5E5), parent);
    made->setOrientation(Qt::Horizontal);
    made->setMinimum(minimum);
    made->setMaximum(maximum);
    made->setValue(minimum <= 0 && maximum >= 0 ? 0 : minimum);
    return made;
}

QLabel* valueBox(QWidget* parent, const QString& text)
{
    auto* box = new QLabel(text, parent);
    box->setFont(VXFont::systemFont(10));
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(
        QStringLiteral("QLabel { color: rgba(0,0,0,166); border: 1px solid #D8D8D8; border-radius: 2px; }"));
    box->resize(SliderBlock::kValueBoxWidth, SliderBlock::kValueBoxHeight);
    return box;
}

// ---- Column ----

void Column::add(Row row)
{
    if (row.widget != nullptr && row.height <= 0) row.height = row.widget->height();
    rows_.push_back(row);
}

void Column::setRows(std::vector<Row> rows)
{
    rows_.clear();
    for (const Row& row : rows) add(row);
}

bool Column::contains(const QWidget* widget) const
{
    return std::any_of(rows_.begin(), rows_.end(), [widget](const Row& row) { return row.widget == widget; });
}

Column::Row* Column::find(const QWidget* widget)
{
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [widget](const Row& row) { return row.widget == widget; });
    return found != rows_.end() ? &*found : nullptr;
}

int Column::layout(int left, int top, int width) const
{
    int y = top;
    for (const Row& row : rows_) {
        QWidget* widget = row.widget;
        if (widget == nullptr || isHiddenRow(widget)) continue;
        QWidget* trailing = row.trailing != nullptr && !isHiddenRow(row.trailing) ? row.trailing : nullptr;
        const int room = trailing == nullptr    ? 0
                         : row.trailingRoom > 0 ? row.trailingRoom
                                                : trailing->width() + kTrailingGap;
        int rowWidth = width + 2 * row.outset - room - row.indent;
        // A word too wide for the room beside the control: the text takes the whole line and the
        // control stands under it at the right, rather than cut the word.
        const bool controlBelow = trailing != nullptr && widestPiece(widget) > rowWidth;
        if (controlBelow) rowWidth += room;
        int height = heightIn(widget, rowWidth, row.height);
        const int top = y + row.gap;
        widget->setGeometry(left - row.outset + row.indent, top, rowWidth, height);
        widget->show();
        if (controlBelow) {
            trailing->move(left + width + row.outset - trailing->width(), top + height + kControlBelowGap);
            trailing->show();
            height += kControlBelowGap + trailing->height();
        } else if (trailing != nullptr) {
            const int lineHeight = firstLineHeight(widget);
            const bool wraps = lineHeight > 0 && widget->heightForWidth(rowWidth) > lineHeight + 1;
            const int across = wraps ? lineHeight : height;
            trailing->move(left + width + row.outset - trailing->width(),
                           top + centredOffset(across, trailing->height()));
            trailing->show();
        }
        y += row.gap + height;
    }
    return y;
}

int placeBesideFirstLine(QLabel* text, QWidget* control, int left, int top, int room, int right, int lineHeight)
{
    const int height = heightIn(text, room, lineHeight);
    text->setGeometry(left, top, room, height);
    control->move(right - control->width(), top + lineHeight / 2 - control->height() / 2);
    return top + height;
}

int stackKeepingPlace(const std::vector<Column::Row>& rows, int left, int top, int width)
{
    int y = top;
    for (const Column::Row& row : rows) {
        if (row.widget == nullptr) continue;
        const int rowWidth = width + 2 * row.outset - row.indent;
        const int height = heightIn(row.widget, rowWidth, row.height);
        y += row.gap;
        row.widget->setGeometry(left - row.outset + row.indent, y, rowWidth, height);
        y += height;
    }
    return y;
}

} // namespace rowkit
