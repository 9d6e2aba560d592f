#include "account/message/VXMirraMessageCellView.h"

#include "account/message/VXMessageBadge.h"
#include "account/message/VXMessageTextField.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int kTitleGap = 8;
constexpr int kTitleHeight = 20;
constexpr int kDetailGap = 9;
constexpr int kTimeRightInset = 30;
constexpr int kTimeRaise = 4;
constexpr int kSeparatorInset = 22;

// The body shows as one run of text in the list; the detail pop-up keeps its lines.
QString withoutLineBreaks(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    QString result = text;
    return result.remove(lineBreaks);
}

} // namespace

VXMirraMessageCellView::BadgeStyle VXMirraMessageCellView::badgeStyle(std::uint64_t type)
{
    if (type == VXMessageModel::ProductActivity) {
        return {QString::fromLatin1(kProductActivityText), 0xFFEADA, 0xFC6515};
    }
    return {VXLocalized(kSystemMessageKey), 0xE9F4FF, 0x2D9DFF};
}

VXMirraMessageCellView::VXMirraMessageCellView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QLatin1String(kIdentifier));
    setAttribute(Qt::WA_TranslucentBackground);

    type_ = new VXMessageBadge(this);
    type_->setFont(VXFont::systemFont(12));
    type_->setAlignment(2);
    type_->layer().cornerRadius = 3;

    title_ = new VXMessageTextField(this);
    title_->setTextFont(VXFont::systemFont(14, QFont::Medium));
    title_->setTextColor(VXColor::colorWithHex(0x000000, 0.85f));

    detai_ = new VXMessageTextField(this);
    detai_->setTextFont(VXFont::systemFont(14));
    detai_->setTextColor(VXColor::colorWithHex(0x000000, 0.65f));
    detai_->setLineMode(VXMessageTextField::LineMode::WrapCharactersTruncating);

    time_ = new VXMessageTextField(this);
    time_->setTextFont(VXFont::systemFont(12));
    time_->setTextColor(VXColor::colorWithHex(0x000000, 0.35f));
    time_->setAlignment(Qt::AlignRight);

    line_ = new QWidget(this);
    line_->setAutoFillBackground(true);
    QPalette palette = line_->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(0xF4F4F4));
    line_->setPalette(palette);

    resize(kInitialBadgeWidth * 10, kRowHeight);
    layoutParts();
}

void VXMirraMessageCellView::setModel(const VXMessageModel& model)
{
    model_ = model;
    const BadgeStyle style = badgeStyle(model.type());
    type_->setStringValue(style.text);
    type_->setTextColor(VXColor::colorWithHex(style.textColor));
    type_->layer().backgroundColor = VXColor::colorWithHex(style.background);
    badgeWidth_ = std::ceil(type_->textWidth()) + kBadgePadding;
    title_->setStringValue(model.titleCn());
    detai_->setStringValue(withoutLineBreaks(model.contentCn()));
    time_->setStringValue(model.createTime());
    type_->update();
    layoutParts();
}

void VXMirraMessageCellView::layoutParts()
{
    const int w = width();
    const int h = height();
    const int badgeWidth = static_cast<int>(badgeWidth_);
    type_->setGeometry(kBadgeLeft, kBadgeTop, badgeWidth, kBadgeHeight);
    const int titleLeft = kBadgeLeft + badgeWidth + kTitleGap;
    const int titleTop = kBadgeTop + (kBadgeHeight - kTitleHeight) / 2;
    title_->setGeometry(titleLeft, titleTop, std::max(0, w - titleLeft), kTitleHeight);

    const int timeLeft = w - kTimeRightInset - kTimeWidth;
    const int detailTop = titleTop + kTitleHeight + kDetailGap;
    const int detailHeight = std::max(0, h - detailTop);
    detai_->setGeometry(kBadgeLeft, detailTop, std::max(0, timeLeft - kBadgeLeft), detailHeight);

    const int timeHeight = time_->sizeHint().height();
    const qreal detailCentre = detailTop + detailHeight / 2.0;
    const int timeTop = static_cast<int>(std::lround(detailCentre - kTimeRaise - timeHeight / 2.0));
    time_->setGeometry(timeLeft, timeTop, kTimeWidth, timeHeight);

    line_->setGeometry(kSeparatorInset, h - 1, std::max(0, w - 2 * kSeparatorInset), 1);
}

void VXMirraMessageCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}
