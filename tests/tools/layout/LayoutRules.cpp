#include "LayoutRules.h"

#include "account/message/VXMessageTextField.h"
#include "widgets/button/VXButton.h"
#include "widgets/button/VXButtonStyle.h"
#include "widgets/button/VXSwitchStyle.h"
#include "widgets/extensions/VXImage.h"
#include "widgets/label/VXLabel.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/slider/VXSlider.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace layoutcheck {

namespace {

// The pieces a wrapping label cannot break, by the line-breaking rules the label's own layout
// follows: a line may break after a space or a hyphen ("Firmware-" / "Update"), and between any two
// characters of Japanese or Chinese text. Trailing spaces of a piece are not drawn at a line's end.
QStringList unbreakablePieces(const QString& text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const QString piece = text.mid(start, end - start).trimmed();
        if (!piece.isEmpty()) {
            pieces << piece;
        }
        start = end;
    }
    return pieces;
}

// Less than this is rounding, not a fault.
constexpr qreal kTolerance = 1.0;
// A switch is labelled by a text whose row it shares, at most this far left of it.
constexpr qreal kLabelReach = 900;
// A slider is labelled by a text at most this far above it, a switch by one just over it.
constexpr qreal kSliderLabelAbove = 48;
constexpr qreal kSwitchLabelAbove = 12;
// The measure is of the drawn pixels (an antialiased letter's stems reach its colour): a text this
// little below its threshold is rounding, not a fault.
constexpr qreal kContrastTolerance = 0.1;

// A text as a widget draws it: the box it is placed in and where its letters go (both in the
// widget's coordinates).
struct TextItem {
    QWidget* widget = nullptr;
    // What the widget lays out; what it draws of it (the same unless the widget cuts it short with
    // an ellipsis); the whole text it stands for (a field's own text, or a tool tip that tells
    // the rest of a cut label).
    QString text;
    QString drawn;
    QString whole;
    QFont font;
    QRectF box;
    bool wraps = false;
    // The height its wrapped lines take as the widget lays them out, where it says (0: as the
    // font measures them).
    qreal wrappedHeight = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// "…", or three full stops standing for one.
bool endsInEllipsis(const QString& text)
{
    const QString line = text.trimmed();
    return line.endsWith(QChar(0x2026)) || line.endsWith(QLatin1String("..."));
}

QString withoutEllipsis(const QString& text)
{
    QString line = text.trimmed();
    if (line.endsWith(QChar(0x2026))) {
        line.chop(1);
    } else if (line.endsWith(QLatin1String("..."))) {
        line.chop(3);
    }
    return line;
}

QString quoted(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (line.size() > 60) {
        line = line.left(57) + QStringLiteral("...");
    }
    return QLatin1Char('"') + line + QLatin1Char('"');
}

QString className(const QWidget& widget)
{
    return QString::fromLatin1(widget.metaObject()->className());
}

QString plainText(const QLabel& label)
{
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) {
        return label.text();
    }
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

Qt::Alignment vxLabelAlignment(int alignment)
{
    switch (alignment) {
        case 1:
            return Qt::AlignRight | Qt::AlignVCenter;
        case 2:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

std::optional<TextItem> textItemOf(QWidget& widget)
{
    TextItem item;
    item.widget = &widget;
    item.font = widget.font();
    item.box = QRectF(widget.rect());
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (!label->pixmap().isNull() || label->movie() != nullptr) {
            return std::nullopt;
        }
        item.text = plainText(*label);
        const int margin = label->margin();
        item.box = QRectF(label->contentsRect().adjusted(margin, margin, -margin, -margin));
        item.wraps = label->wordWrap();
        item.alignment = label->alignment();
    } else if (auto* vxLabel = qobject_cast<VXLabel*>(&widget)) {
        item.text = vxLabel->stringValue();
        item.font = vxLabel->font();
        item.alignment = vxLabelAlignment(vxLabel->alignment());
    } else if (auto* field = qobject_cast<VXMessageTextField*>(&widget)) {
        item.text = field->stringValue();
        item.font = field->textFont();
        item.wraps = field->lineMode() != VXMessageTextField::LineMode::SingleLine;
        item.alignment =
            (field->alignment() & Qt::AlignHorizontal_Mask) | (item.wraps ? Qt::AlignTop : Qt::AlignVCenter);
        item.drawn = field->visibleLines().join(QLatin1Char('\n'));
        if (item.wraps) {
            item.wrappedHeight = field->heightForWidth(field->width());
        }
    } else if (auto* popUp = qobject_cast<VXPopUpButton*>(&widget)) {
        item.text = popUp->titleOfCurrentItem();
        // The title starts 8 from the left and must end before the arrow.
        const QSizeF imageSize =
            popUp->positionImage().isNull() ? QSizeF() : VXImage::logicalSize(popUp->positionImage());
        const qreal right = imageSize.isEmpty() ? widget.width() - 8.0
                                                : VXPopUpButton::arrowRect(QSizeF(widget.size()), imageSize).left() - 2;
        item.box = QRectF(8, 0, std::max<qreal>(0, right - 8), widget.height());
    } else if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
        item.text = field->text().isEmpty() ? field->placeholderText() : field->text();
        const QMargins margins = field->textMargins();
        item.box = QRectF(
            field->contentsRect().adjusted(2 + margins.left(), margins.top(), -2 - margins.right(), -margins.bottom()));
        item.alignment = field->alignment();
    } else if (auto* button = qobject_cast<VXButton*>(&widget)) {
        item.text = button->text();
        item.alignment = Qt::AlignCenter;
        if (!button->isWantsUpdateLayer() && button->wrapsTitle()) {
            // A wrapping title breaks into lines between the button's wrap margins, from where its
            // single line would stand down to the button's bottom.
            const QRectF place = button->drawnTitleRect();
            item.wraps = true;
            item.alignment = Qt::AlignHCenter | Qt::AlignTop;
            item.box = QRectF(VXButton::kWrapMargin, place.top(),
                              std::max<qreal>(0, widget.width() - 2 * VXButton::kWrapMargin),
                              std::max<qreal>(0, widget.height() - place.top()));
        } else if (!button->isWantsUpdateLayer()) {
            // Drawn mode places the title by the button's insets.
            const QFontMetricsF metrics(button->font());
            const QSizeF size(metrics.horizontalAdvance(item.text), metrics.height());
            VXButtonStyle::Insets insets;
            insets.top = button->titleContainTop();
            insets.bottom = button->titleContainBottom();
            insets.left = button->titleContainLeft();
            insets.right = button->titleContainRight();
            const QPointF origin = VXButtonStyle::place(QSizeF(button->size()), size, insets, button->titlePosOffset());
            if (insets.left != 0 || insets.right != 0 || !button->titlePosOffset().isNull()) {
                item.alignment = Qt::AlignLeft | Qt::AlignVCenter;
                item.box = QRectF(origin.x(), 0, std::max<qreal>(0, widget.width() - origin.x()), widget.height());
            }
        }
    } else if (auto* plainButton = qobject_cast<QAbstractButton*>(&widget)) {
        item.text = plainButton->text();
        item.alignment = Qt::AlignCenter;
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        item.text = combo->currentText();
        item.box = QRectF(widget.rect().adjusted(4, 0, -24, 0));
        // The style cuts the chosen entry to the field with an ellipsis.
        item.drawn = QFontMetricsF(item.font).elidedText(item.text, Qt::ElideRight, item.box.width());
    } else {
        return std::nullopt;
    }
    if (item.text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (item.drawn.isNull()) {
        item.drawn = item.text;
    }
    item.whole = item.text;
    // A label cut short by its page, with the whole text in its tool tip.
    const QString tip = widget.toolTip();
    if (endsInEllipsis(item.text) && tip.size() > item.text.size() &&
        tip.startsWith(withoutEllipsis(item.text).trimmed())) {
        item.whole = tip;
    }
    return item;
}

// Where the letters of a text go in its box (widget coordinates), as far as its font tells.
QRectF drawnRect(const TextItem& item)
{
    const QFontMetricsF metrics(item.font);
    qreal width = 0;
    qreal height = 0;
    if (item.wraps) {
        const QRectF bounds =
            metrics.boundingRect(item.box, Qt::TextWordWrap | (item.alignment & Qt::AlignHorizontal_Mask), item.text);
        width = std::min(bounds.width(), item.box.width());
        height = bounds.height();
    } else {
        const QStringList lines = item.text.split(QLatin1Char('\n'));
        // A line's trailing spaces are laid out but not drawn (the label's own size leaves them out).
        static const QRegularExpression trailingSpaces(QStringLiteral("\\s+$"));
        for (const QString& line : lines) {
            width = std::max(width, metrics.horizontalAdvance(QString(line).remove(trailingSpaces)));
        }
        height = metrics.height() + (lines.size() - 1) * metrics.lineSpacing();
    }
    qreal x = item.box.left();
    if (item.alignment & Qt::AlignRight) {
        x = item.box.right() - width;
    } else if (item.alignment & Qt::AlignHCenter) {
        x = item.box.left() + (item.box.width() - width) / 2;
    }
    qreal y = item.box.top() + (item.box.height() - height) / 2;
    if (item.alignment & Qt::AlignTop) {
        y = item.box.top();
    } else if (item.alignment & Qt::AlignBottom) {
        y = item.box.bottom() - height;
    }
    return {x, y, width, height};
}

// The size the kit's on/off switch is drawn at in `button`, when it is one (its picture is the
// kit's "switch_off" at some size); nullopt for any other button.
std::optional<QSizeF> kitSwitchDrawnSize(const VXButton& button)
{
    const QPixmap off = button.normalImage();
    if (off.isNull() || !button.text().isEmpty()) {
        return std::nullopt;
    }
    const QSizeF size = VXImage::logicalSize(off);
    // The kit's picture at each size a page asked for, drawn once.
    static QHash<QString, QImage> kitPictures;
    const QString key = QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(off.devicePixelRatio());
    auto found = kitPictures.find(key);
    if (found == kitPictures.end()) {
        found = kitPictures.insert(key, VXImage::imageNamed(QLatin1String(VXSwitchStyle::kOffImage), size)
                                            .toImage()
                                            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    if (found->isNull() || off.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) != *found) {
        return std::nullopt;
    }
    QSizeF drawn = size;
    if (button.isWantsUpdateLayer() && (drawn.width() > button.width() || drawn.height() > button.height())) {
        // Layer mode scales a picture larger than the button down to fit it.
        drawn = drawn.scaled(QSizeF(button.size()), Qt::KeepAspectRatio);
    }
    return drawn;
}

bool isSwitch(const QWidget& widget)
{
    const auto* button = qobject_cast<const VXButton*>(&widget);
    if (button == nullptr || !button->text().isEmpty()) {
        return false;
    }
    if (kitSwitchDrawnSize(*button)) {
        return true;
    }
    const QPixmap off = button->normalImage();
    const QPixmap on = button->selectedImage();
    return !off.isNull() && !on.isNull() && off.cacheKey() != on.cacheKey() &&
           widget.width() >= widget.height() * 3 / 2 && widget.height() <= 40;
}

bool isControl(const QWidget& widget)
{
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
           qobject_cast<const VXPopUpButton*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr || qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr;
}

// Children of a widget that draw for it and are not its own controls (a spin box's field, a
// scroll area's bars, a pop-up's rows).
bool isInnerPartOfControl(const QWidget& widget)
{
    for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(up) != nullptr || qobject_cast<const QComboBox*>(up) != nullptr ||
            qobject_cast<const VXPopUpButton*>(up) != nullptr) {
            return true;
        }
    }
    return qobject_cast<const QScrollBar*>(&widget) != nullptr;
}

bool related(const QWidget* a, const QWidget* b)
{
    return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
}

QRectF inRoot(const QWidget& widget, const QRectF& rect, const QWidget& root)
{
    return rect.translated(QPointF(widget.mapTo(&root, QPoint(0, 0))));
}

bool overlaps(const QRectF& a, const QRectF& b)
{
    const QRectF common = a.intersected(b);
    return common.width() > kTolerance && common.height() > kTolerance;
}

// Whether the widget's area on screen is left after every ancestor up to the root cut it.
bool shownOnScreen(const QWidget& widget, const QWidget& root)
{
    QRectF area = inRoot(widget, QRectF(widget.rect()), root);
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != root.parentWidget();
         up = up->parentWidget()) {
        area = area.intersected(inRoot(*up, QRectF(up->rect()), root));
    }
    return area.width() > 0 && area.height() > 0;
}

// The part of `rect` (root coordinates) that the widget's ancestors up to the root leave on screen.
QRectF visiblePart(const QWidget& widget, QRectF rect, const QWidget& root)
{
    for (const QWidget* up = &widget; up != nullptr && up != root.parentWidget(); up = up->parentWidget()) {
        rect = rect.intersected(inRoot(*up, QRectF(up->rect()), root));
    }
    return rect;
}

// The relative luminance of an sRGB colour, and the contrast ratio of two (WCAG 2).
qreal luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const qreal c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

qreal contrastRatio(QRgb a, QRgb b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Large text (18 pt, or 14 pt bold) reads at 3:1; other text needs 4.5:1.
qreal requiredContrast(const QFont& font)
{
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return points >= 18 || (points >= 14 && font.bold()) ? 3.0 : 4.5;
}

// Whether a sibling that paints its whole background is laid over the widget, or over one of its
// ancestors below the root, and hides it whole: what lies beneath it is not seen (a page stacked
// over another in the same place).
bool coveredBySibling(const QWidget& widget, const QWidget& root)
{
    for (const QWidget* below = &widget; below != &root && below->parentWidget() != nullptr;
         below = below->parentWidget()) {
        const QObjectList& siblings = below->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(below) + 1; i < siblings.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(siblings.at(i));
            if (over != nullptr && !over->isWindow() && !over->isHidden() &&
                (over->autoFillBackground() || over->testAttribute(Qt::WA_OpaquePaintEvent)) &&
                over->geometry().contains(below->geometry())) {
                return true;
            }
        }
    }
    return false;
}

class Checker {
public:
    explicit Checker(QWidget& root) : root_(root) {}

    QList<Fault> run()
    {
        collect(root_);
        for (const TextItem& item : texts_) {
            if (!checkElided(item)) {
                checkFit(item);
            }
        }
        checkOverlaps();
        checkCovered();
        checkSwitchSizes();
        checkFonts();
        checkLabels();
        checkHiddenRows();
        checkOutside();
        checkContrast();
        return faults_;
    }

private:
    void collect(QWidget& widget)
    {
        visible_.push_back(&widget);
        if (!isInnerPartOfControl(widget)) {
            if (std::optional<TextItem> item = textItemOf(widget)) {
                texts_.push_back(*item);
            }
        }
        for (QObject* child : widget.children()) {
            auto* childWidget = qobject_cast<QWidget*>(child);
            if (childWidget != nullptr && !childWidget->isWindow() && !childWidget->isHidden() &&
                childWidget->width() > 0 && childWidget->height() > 0 && !coveredBySibling(*childWidget, root_)) {
                collect(*childWidget);
            }
        }
    }

    void report(const QWidget& widget, const QString& rule, const QString& what)
    {
        faults_.push_back({describe(widget, root_), what, rule});
    }

    // A text drawn cut short with an ellipsis that its whole text does not end in. True when it
    // is, so that the text is not also held to the box it does not fit (one fault, not two).
    bool checkElided(const TextItem& item)
    {
        if (!endsInEllipsis(item.drawn) || endsInEllipsis(item.whole)) {
            return false;
        }
        report(*item.widget, QStringLiteral("elided"),
               QStringLiteral("text %1 is cut short to %2: a text meant to be read wraps")
                   .arg(quoted(item.whole), quoted(item.drawn.section(QLatin1Char('\n'), -1))));
        return true;
    }

    void checkFit(const TextItem& item)
    {
        const QFontMetricsF metrics(item.font);
        const QRectF area(item.widget->rect());
        if (item.wraps) {
            const qreal needed = item.wrappedHeight > 0 ? item.wrappedHeight : drawnRect(item).height();
            if (needed > item.box.height() + kTolerance) {
                report(*item.widget, QStringLiteral("cut"),
                       QStringLiteral("wrapped text %1 needs %2 px of height, its label has %3")
                           .arg(quoted(item.text))
                           .arg(std::ceil(needed))
                           .arg(item.box.height()));
            }
            if (item.wrappedHeight > 0) {
                return; // the widget breaks a word longer than its line itself
            }
            for (const QString& word : unbreakablePieces(item.text)) {
                if (metrics.horizontalAdvance(word) > item.box.width() + kTolerance) {
                    report(*item.widget, QStringLiteral("cut"),
                           QStringLiteral("the word %1 is %2 px wide, its label %3")
                               .arg(quoted(word))
                               .arg(std::ceil(metrics.horizontalAdvance(word)))
                               .arg(item.box.width()));
                    break;
                }
            }
            return;
        }
        const QRectF drawn = drawnRect(item);
        if (drawn.width() > item.box.width() + kTolerance) {
            report(*item.widget, QStringLiteral("cut"),
                   QStringLiteral("text %1 is %2 px wide, its box %3 px")
                       .arg(quoted(item.text))
                       .arg(std::ceil(drawn.width()))
                       .arg(item.box.width()));
        }
        // The letters themselves (not the line's leading) must stay inside the widget.
        const QStringList lines = item.text.split(QLatin1Char('\n'));
        const QRectF first = metrics.tightBoundingRect(lines.front());
        const QRectF last = metrics.tightBoundingRect(lines.back());
        const qreal inkTop = drawn.top() + metrics.ascent() + first.top();
        const qreal inkBottom =
            drawn.top() + (lines.size() - 1) * metrics.lineSpacing() + metrics.ascent() + last.bottom();
        if (inkTop < area.top() - kTolerance || inkBottom > area.bottom() + 1 + kTolerance) {
            report(*item.widget, QStringLiteral("cut"),
                   QStringLiteral("text %1 is cut at the %2: its letters need %3 px, the box is %4 px high")
                       .arg(quoted(item.text),
                            inkTop < area.top() - kTolerance ? QStringLiteral("top") : QStringLiteral("bottom"))
                       .arg(std::ceil(inkBottom - inkTop))
                       .arg(area.height()));
        }
    }

    QRectF drawnInRoot(const TextItem& item) const
    {
        const QRectF drawn = drawnRect(item).intersected(QRectF(item.widget->rect()));
        return inRoot(*item.widget, drawn, root_);
    }

    void checkOverlaps()
    {
        std::vector<QRectF> drawn;
        drawn.reserve(texts_.size());
        for (const TextItem& item : texts_) {
            drawn.push_back(drawnInRoot(item));
        }
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            const TextItem& item = texts_[i];
            if (!shownOnScreen(*item.widget, root_)) {
                continue;
            }
            for (QWidget* other : visible_) {
                if (!isControl(*other) || isInnerPartOfControl(*other) || related(item.widget, other)) {
                    continue;
                }
                const QRectF control = inRoot(*other, QRectF(other->rect()), root_);
                // A text laid over a control whole is its caption, not a collision.
                if (overlaps(drawn[i], control) && !control.contains(drawn[i]) && shownOnScreen(*other, root_)) {
                    report(*item.widget, QStringLiteral("overlap"),
                           QStringLiteral("text %1 runs into %2").arg(quoted(item.text), describe(*other, root_)));
                }
            }
            for (std::size_t j = i + 1; j < texts_.size(); ++j) {
                const TextItem& second = texts_[j];
                // A control's title that runs into another is found above, against the control.
                if (related(item.widget, second.widget) || isControl(*item.widget) || isControl(*second.widget) ||
                    !shownOnScreen(*second.widget, root_)) {
                    continue;
                }
                if (overlaps(drawn[i], drawn[j])) {
                    report(
                        *item.widget, QStringLiteral("overlap"),
                        QStringLiteral("text %1 runs into %2").arg(quoted(item.text), describe(*second.widget, root_)));
                }
            }
        }
    }

    // Whether `later` is painted after `text` (over it): below their nearest common ancestor the
    // branch of `later` comes after the branch of `text`. Descendants of `text` are its own.
    static bool paintedOver(const QWidget* later, const QWidget* text)
    {
        if (related(later, text)) {
            return false;
        }
        for (const QWidget* branch = text; branch->parentWidget() != nullptr; branch = branch->parentWidget()) {
            const QWidget* parent = branch->parentWidget();
            if (!parent->isAncestorOf(later)) {
                continue;
            }
            const QWidget* laterBranch = later;
            while (laterBranch->parentWidget() != parent) {
                laterBranch = laterBranch->parentWidget();
            }
            const QObjectList& children = parent->children();
            return children.indexOf(laterBranch) > children.indexOf(branch);
        }
        return false;
    }

    // Whether `widget` paints anything of its own (its background or its paintEvent, not its
    // children) inside `area` (root coordinates).
    bool paintsWithin(QWidget& widget, const QRectF& area) const
    {
        const QRect local = inRoot(widget, QRectF(widget.rect()), root_)
                                .intersected(area)
                                .translated(-QPointF(widget.mapTo(&root_, QPoint(0, 0))))
                                .toAlignedRect()
                                .intersected(widget.rect());
        if (local.isEmpty()) {
            return false;
        }
        QImage picture(local.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // No flags: the background shows only where the widget fills it itself.
        widget.render(&picture, QPoint(), QRegion(local), QWidget::RenderFlags());
        for (int y = 0; y < picture.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(line[x]) > 128) {
                    return true;
                }
            }
        }
        return false;
    }

    // A text that a widget painted after it (a card, a picture, a panel laid below a heading that
    // wrapped onto more lines than its place) hides in part. Controls and texts over a text are
    // the overlap rule's.
    void checkCovered()
    {
        for (const TextItem& item : texts_) {
            // A control that cannot act may lie under a pale veil that says so.
            if (!shownOnScreen(*item.widget, root_) || !item.widget->isEnabled()) {
                continue;
            }
            const QRectF drawn = drawnInRoot(item);
            for (QWidget* other : visible_) {
                if (other == &root_) {
                    continue;
                }
                const QRectF place = inRoot(*other, QRectF(other->rect()), root_);
                if (!overlaps(drawn, place) || isControl(*other) || isInnerPartOfControl(*other) ||
                    textItemOf(*other).has_value() || !paintedOver(other, item.widget)) {
                    continue;
                }
                if (shownOnScreen(*other, root_) && paintsWithin(*other, drawn.intersected(place))) {
                    report(*item.widget, QStringLiteral("overlap"),
                           QStringLiteral("text %1 lies under %2, which hides part of it")
                               .arg(quoted(item.text), describe(*other, root_)));
                    break;
                }
            }
        }
    }

    // Every on/off switch of the kit is drawn at the kit's one size.
    void checkSwitchSizes()
    {
        for (QWidget* widget : visible_) {
            const auto* button = qobject_cast<const VXButton*>(widget);
            const std::optional<QSizeF> drawn = button != nullptr ? kitSwitchDrawnSize(*button) : std::nullopt;
            if (!drawn) {
                continue;
            }
            const QSizeF kit(VXSwitchStyle::kSize);
            if (std::abs(drawn->width() - kit.width()) > kTolerance ||
                std::abs(drawn->height() - kit.height()) > kTolerance) {
                report(*widget, QStringLiteral("switch"),
                       QStringLiteral("a switch drawn %1 x %2, the kit's switch is %3 x %4")
                           .arg(drawn->width())
                           .arg(drawn->height())
                           .arg(kit.width())
                           .arg(kit.height()));
            }
        }
    }

    static qreal fontSize(const QFont& font)
    {
        return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    }

    void checkFonts()
    {
        // A role: the widget's class in its container's class, and the weight.
        QMap<QString, std::vector<const TextItem*>> roles;
        for (const TextItem& item : texts_) {
            const QWidget* parent = item.widget->parentWidget();
            const QString role =
                QStringLiteral("%1 in %2, %3 %4")
                    .arg(className(*item.widget), parent != nullptr ? className(*parent) : QString(),
                         item.font.bold() ? QStringLiteral("bold") : QStringLiteral("regular"),
                         item.widget->palette().color(item.widget->foregroundRole()).name(QColor::HexArgb));
            roles[role].push_back(&item);
        }
        for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
            QMap<qreal, int> counts;
            for (const TextItem* item : role.value()) {
                ++counts[fontSize(item->font)];
            }
            // The role's style: its most common size (the larger one on a tie), where at least two share it.
            qreal style = 0;
            int most = 0;
            for (auto size = counts.cbegin(); size != counts.cend(); ++size) {
                if (size.value() >= most) {
                    most = size.value();
                    style = size.key();
                }
            }
            if (most < 2) {
                continue;
            }
            for (const TextItem* item : role.value()) {
                const qreal size = fontSize(item->font);
                if (size >= style - 0.25) {
                    continue;
                }
                // Shrunk to fit: the text fills a box made wider than itself, which at the role's
                // size it would overrun. A text in a box of its own natural size is another role
                // drawn smaller on purpose (a scale's end labels under a slider).
                QFont styled = item->font;
                styled.setPointSizeF(style);
                const qreal natural = QFontMetricsF(item->font).horizontalAdvance(item->text);
                const qreal atStyle = QFontMetricsF(styled).horizontalAdvance(item->text);
                const bool fitted = item->box.width() > natural + 2 && atStyle > item->box.width();
                if (fitted) {
                    report(*item->widget, QStringLiteral("font"),
                           QStringLiteral("text %1 is set in %2 pt, the page's %3 in %4 pt")
                               .arg(quoted(item->text))
                               .arg(size)
                               .arg(role.key())
                               .arg(style));
                }
            }
        }
    }

    void checkLabels()
    {
        for (QWidget* control : visible_) {
            const bool slider = qobject_cast<QSlider*>(control) != nullptr && !isInnerPartOfControl(*control);
            if (!slider && !isSwitch(*control)) {
                continue;
            }
            // A picture button that names itself in its tool tip (a microphone or a camera drawn on
            // it) is labelled by that name.
            if (!slider && !control->toolTip().isEmpty()) {
                continue;
            }
            const QRectF place = inRoot(*control, QRectF(control->rect()), root_);
            bool labelled = false;
            for (const TextItem& item : texts_) {
                if (related(item.widget, control)) {
                    continue;
                }
                const QRectF text = drawnInRoot(item);
                const bool sameRow = text.bottom() > place.top() && text.top() < place.bottom();
                const bool leftOf = text.left() < place.left() && place.left() - text.right() < kLabelReach;
                const qreal reachAbove = slider ? kSliderLabelAbove : kSwitchLabelAbove;
                const bool above = text.bottom() <= place.top() + kTolerance &&
                                   place.top() - text.bottom() <= reachAbove && text.right() > place.left() &&
                                   text.left() < place.right();
                if ((sameRow && leftOf) || above || (slider && sameRow)) {
                    labelled = true;
                    break;
                }
            }
            if (!labelled) {
                report(*control, QStringLiteral("unlabelled"),
                       slider ? QStringLiteral("a slider with no label") : QStringLiteral("a switch with no label"));
            }
        }
    }

    void checkHiddenRows()
    {
        for (QWidget* parent : visible_) {
            std::vector<QWidget*> shown;
            std::vector<QWidget*> hidden;
            for (QObject* child : parent->children()) {
                auto* widget = qobject_cast<QWidget*>(child);
                if (widget == nullptr || widget->isWindow() || widget->height() <= 0 || widget->width() <= 0) {
                    continue;
                }
                (widget->isHidden() ? hidden : shown).push_back(widget);
            }
            if (hidden.empty() || shown.size() < 2) {
                continue;
            }
            for (QWidget* row : hidden) {
                const QRect band = row->geometry();
                if (!parent->rect().contains(band)) {
                    continue;
                }
                const QWidget* above = nullptr;
                const QWidget* below = nullptr;
                bool covered = false;
                for (QWidget* other : shown) {
                    const QRect place = other->geometry();
                    if (place.right() < band.left() || place.left() > band.right()) {
                        continue; // another column
                    }
                    if (place.bottom() < band.top()) {
                        if (above == nullptr || place.bottom() > above->geometry().bottom()) {
                            above = other;
                        }
                    } else if (place.top() > band.bottom()) {
                        if (below == nullptr || place.top() < below->geometry().top()) {
                            below = other;
                        }
                    } else {
                        covered = true;
                        break;
                    }
                }
                if (covered || above == nullptr || below == nullptr) {
                    continue;
                }
                report(*row, QStringLiteral("gap"),
                       QStringLiteral("hidden, it keeps its %1 px: %2 px empty between %3 and %4")
                           .arg(band.height())
                           .arg(below->geometry().top() - above->geometry().bottom() - 1)
                           .arg(describe(*above, root_), describe(*below, root_)));
            }
        }
    }

    void checkOutside()
    {
        for (QWidget* widget : visible_) {
            if (widget == &root_ || isInnerPartOfControl(*widget)) {
                continue;
            }
            QWidget* parent = widget->parentWidget();
            if (auto* area = qobject_cast<QScrollArea*>(parent != nullptr ? parent->parentWidget() : nullptr);
                area != nullptr && area->widget() == widget) {
                // Scroll content: it may be larger than the viewport where its bar scrolls.
                const bool wider = widget->width() > parent->width() + kTolerance;
                const bool taller = widget->height() > parent->height() + kTolerance;
                if ((wider && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
                    (taller && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)) {
                    report(*widget, QStringLiteral("outside"),
                           QStringLiteral("scroll content %1 x %2 in a %3 x %4 view that does not scroll %5")
                               .arg(widget->width())
                               .arg(widget->height())
                               .arg(parent->width())
                               .arg(parent->height())
                               .arg(wider ? QStringLiteral("sideways") : QStringLiteral("down")));
                }
                continue;
            }
            if (qobject_cast<QAbstractScrollArea*>(parent) != nullptr) {
                continue; // the viewport and the bars
            }
            const QRect place = widget->geometry();
            const QRect room = parent->rect();
            if (room.contains(place)) {
                continue;
            }
            const QRect shown = place.intersected(room);
            if (shown.width() * shown.height() >= place.width() * place.height() - kTolerance) {
                continue;
            }
            QStringList sides;
            if (place.left() < room.left()) {
                sides << QStringLiteral("%1 px left").arg(room.left() - place.left());
            }
            if (place.right() > room.right()) {
                sides << QStringLiteral("%1 px right").arg(place.right() - room.right());
            }
            if (place.top() < room.top()) {
                sides << QStringLiteral("%1 px above").arg(room.top() - place.top());
            }
            if (place.bottom() > room.bottom()) {
                sides << QStringLiteral("%1 px below").arg(place.bottom() - room.bottom());
            }
            report(*widget, QStringLiteral("outside"),
                   QStringLiteral("reaches %1 its parent %2 (%3 x %4), where it is cut off")
                       .arg(sides.join(QStringLiteral(", ")), className(*parent))
                       .arg(room.width())
                       .arg(room.height()));
        }
    }

    // Every text of an enabled widget against the ground it is drawn on, as the window shows it: the
    // ground is the colour most of the text's box shows, the text's colour the pixel of the box that
    // stands farthest from it. A control that cannot act (disabled) is exempt, as it is drawn pale
    // on purpose.
    void checkContrast()
    {
        QWidget* window = root_.window();
        const QPoint origin = root_.mapTo(window, QPoint(0, 0));
        const QImage page = window->grab(QRect(origin, root_.size())).toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = page.width() > 0 && root_.width() > 0 ? qreal(page.width()) / root_.width() : 1.0;
        // The value beside a disabled slider is drawn pale with it: part of the control that cannot act.
        QList<const QWidget*> ofDisabledControls;
        for (QWidget* widget : visible_) {
            if (const auto* slider = qobject_cast<const VXSlider*>(widget); slider != nullptr && !slider->isEnabled()) {
                ofDisabledControls.append(slider->valueTextField());
            }
        }
        for (const TextItem& item : texts_) {
            if (!item.widget->isEnabled() || ofDisabledControls.contains(item.widget) ||
                !shownOnScreen(*item.widget, root_)) {
                continue;
            }
            const QRectF drawn = visiblePart(*item.widget, drawnInRoot(item), root_);
            const QRect box =
                QRectF(drawn.topLeft() * scale, drawn.size() * scale).toAlignedRect().intersected(page.rect());
            if (box.width() < 2 || box.height() < 2) {
                continue;
            }
            QHash<QRgb, int> counts;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
                for (int x = box.left(); x <= box.right(); ++x) {
                    ++counts[line[x] | 0xFF000000u];
                }
            }
            QRgb ground = 0;
            int most = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() > most) {
                    most = it.value();
                    ground = it.key();
                }
            }
            QRgb ink = ground;
            qreal ratio = 1.0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                const qreal each = contrastRatio(it.key(), ground);
                if (each > ratio) {
                    ratio = each;
                    ink = it.key();
                }
            }
            if (ink == ground) {
                continue; // nothing of the text is drawn here (covered, or not painted yet)
            }
            const qreal required = requiredContrast(item.font);
            if (ratio + kContrastTolerance < required) {
                report(*item.widget, QStringLiteral("contrast"),
                       QStringLiteral("text %1 is %2 on %3, %4:1; it needs %5:1")
                           .arg(quoted(item.text), QColor(ink).name().toUpper(), QColor(ground).name().toUpper())
                           .arg(ratio, 0, 'f', 1)
                           .arg(required, 0, 'f', 1));
            }
        }
    }

    QWidget& root_;
    std::vector<QWidget*> visible_;
    std::vector<TextItem> texts_;
    QList<Fault> faults_;
};

} // namespace

QString shownText(const QWidget& widget)
{
    const std::optional<TextItem> item = textItemOf(const_cast<QWidget&>(widget));
    return item ? item->text : QString();
}

QString describe(const QWidget& widget, const QWidget& root)
{
    QStringList classes;
    for (const QWidget* up = &widget; up != nullptr; up = up->parentWidget()) {
        QString name = className(*up);
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_"))) {
            name += QLatin1Char('#') + up->objectName();
        }
        classes.prepend(name);
        if (up == &root) {
            break;
        }
    }
    QString line = classes.join(QLatin1Char('/'));
    const QString text = shownText(widget);
    if (!text.isEmpty()) {
        line += QLatin1Char(' ') + quoted(text);
    }
    return line;
}

QList<Fault> checkLayout(QWidget& root)
{
    return Checker(root).run();
}

} // namespace layoutcheck
