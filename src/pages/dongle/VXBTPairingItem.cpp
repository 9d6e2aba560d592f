/*
 * Draws one row of the pairing list together with its spinner. setStatus() starts or stops the
 * spinner and chooses the image lying over it. While the spinner runs, its timer advances phase_
 * and requests a repaint, and paintEvent() turns the phase into spoke brightness. Title and size
 * changes both end in layoutParts(), because the status area begins where the title ends.
 */
#include "pages/dongle/VXBTPairingItem.h"

#include "platform/core/ClockTimer.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The phase runs from 0 to 11, so at 80 ms a step one turn takes 960 ms.
constexpr int kSpokes = 12;
constexpr qreal kTitleFontSize = 14;
} // namespace

VXBTSpinner::VXBTSpinner(QWidget* parent) : QWidget(parent), timer_(new platform::ClockTimer(this))
{
    // Lets a click on the spinner reach the widget below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(timer_, &platform::ClockTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % kSpokes;
        update();
    });
}

void VXBTSpinner::startAnimation()
{
    // A running timer is left alone, so repeated calls do not disturb its beat.
    if (!timer_->isActive()) timer_->start(kStepMs);
}

void VXBTSpinner::stopAnimation()
{
    // phase_ is kept, so the next start goes on from the same spoke.
    timer_->stop();
}

bool VXBTSpinner::isAnimating() const
{
    return timer_->isActive();
}

void VXBTSpinner::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A square spinner centred in the frame, as tall as the frame.
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // Steps since this spoke was the brightest. Adding kSpokes keeps the remainder from going
        // negative: phase 2 and spoke 5 give (2 - 5 + 12) % 12 = 9.
        const int age = (phase_ - spoke + kSpokes) % kSpokes;
        QColor color(Qt::white);
        // Opacity falls evenly from 1.0 at age 0 to 0.25 at age 11.
        color.setAlphaF(1.0 - 0.75 * age / (kSpokes - 1));
        painter.setPen(QPen(color, std::max<qreal>(1.0, side / 10.0), Qt::SolidLine, Qt::RoundCap));
        // Spoke 0 points straight up, and as y grows downwards the angle increases clockwise, the
        // way the phase moves.
        const qreal angle = 2 * M_PI * spoke / kSpokes;
        painter.drawLine(QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
                         QPointF(std::sin(angle) * outer, -std::cos(angle) * outer));
    }
}

VXBTPairingItem::VXBTPairingItem(QWidget* parent) : QWidget(parent)
{
    btIconImgV_ = new QLabel(this);
    btIconImgV_->setPixmap(VXImage::imageNamed(QStringLiteral("dongle_bt_icon"), QSizeF(kIconSize, kIconSize)));
    btIconImgV_->resize(kIconSize, kIconSize);

    titleField_ = new QLabel(this);
    titleField_->setFont(VXFont::systemFont(kTitleFontSize));
    titleField_->setTextInteractionFlags(Qt::NoTextInteraction);
    titleField_->setAttribute(Qt::WA_TranslucentBackground);

    indicator_ = new VXBTSpinner(this);
    indicator_->hide();

    // Made after the spinner, so it stacks above it; showImage() raises it again whenever an image
    // is set.
    connectedIV_ = new QLabel(this);
    connectedIV_->setAlignment(Qt::AlignCenter);
    connectedIV_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connectedIV_->hide();
    layoutParts();
}

void VXBTPairingItem::setTitle(const QString& title)
{
    titleField_->setText(title);
    // The new text width moves the left edge of the status area.
    layoutParts();
}

void VXBTPairingItem::setStatus(std::int64_t status)
{
    const auto showImage = [this](const char* name) {
        statusImage_ = QString::fromLatin1(name);
        connectedIV_->setPixmap(VXImage::imageNamed(statusImage_, QSizeF(kStatusImageSize, kStatusImageSize)));
        connectedIV_->show();
        connectedIV_->raise();
    };
    switch (status) {
        case 0:
            indicator_->stopAnimation();
            indicator_->hide();
            connectedIV_->hide();
            statusImage_.clear();
            break;
        case 1:
            indicator_->show();
            indicator_->startAnimation();
            showImage("dongle_bt_connect");
            break;
        case 2:
            indicator_->stopAnimation();
            indicator_->hide();
            showImage("dongle_bt_succeed");
            break;
        default:
            break;
    }
}

void VXBTPairingItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXBTPairingItem::layoutParts()
{
    btIconImgV_->move(0, (height() - kIconSize) / 2);
    const QSize text = titleField_->sizeHint();
    titleField_->setGeometry(kIconSize, (height() - text.height()) / 2, text.width(), text.height());
    // QRect::right() is the last pixel inside, hence the + 1: a title 100 wide starts at 30,
    // right() is 129 and the status area begins at 132.
    const int left = titleField_->geometry().right() + 1 + kInset;
    // A title that fills the row leaves a zero width here instead of a negative one.
    const QRect status(left, kInset, std::max(0, width() - kInset - left), std::max(0, height() - 2 * kInset));
    indicator_->setGeometry(status);
    connectedIV_->setGeometry(status);
}
