/*
 * Hosts one settings page in a fixed-size panel laid over a window and keeps it centred as that
 * window resizes. The holder sets the page together with its set-up function, shows the overlay,
 * then passes a camera address, which goes on to that function with the master device. While
 * attached, the overlay is both a direct child and an event filter of the window, and showing,
 * removing and destroying keep the two in step.
 */
#include "pages/conference/VXDeviceSubViewController.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr QSize kCloseSize{12, 12};

// Swallows every click: a click beside the panel neither closes it nor reaches what lies behind.
class Backdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

VXDeviceSubViewController::VXDeviceSubViewController(std::uint64_t deviceType, VXUSBDevicePtr masterDevice,
                                                     const QString& title)
    : currentDeviceType_(deviceType), masterDevice_(std::move(masterDevice))
{
    VX_LOG_INFO("QLXSubView loadView!");
    // Sibling widgets stack in creation order, so the backdrop is made first to lie beneath the
    // panel.
    backdrop_ = new Backdrop(this);
    backdrop_->setAutoFillBackground(true);
    QPalette dim = backdrop_->palette();
    dim.setColor(QPalette::Window, VXColor::colorWithHex(0x000000, 0.6f));
    backdrop_->setPalette(dim);
    containView_ = new QWidget(this);
    containView_->setAutoFillBackground(true);
    QPalette white = containView_->palette();
    white.setColor(QPalette::Window, Qt::white);
    containView_->setPalette(white);
    titleTextField_ = new QLabel(title, containView_);
    titleTextField_->setFont(VXFont::systemFont(14, QFont::Medium));
    const QPixmap close = VXImage::imageNamed(QStringLiteral("icon_close"), QSizeF(kCloseSize));
    closeButton_ = VXButton::switchWithImage(
        close, close, [this](VXButton*) { this->close(); }, containView_);
    closeButton_->setAccessibleName(VXLocalized("CloseWindow"));
    splitLine_ = new QWidget(containView_);
    splitLine_->setAutoFillBackground(true);
    QPalette line = splitLine_->palette();
    line.setColor(QPalette::Window, VXColor::colorWithHex(0xF4F4F4));
    splitLine_->setPalette(line);
    // A size to stand on until showOver() replaces it with the window's.
    resize(1138, 720);
}

VXDeviceSubViewController::~VXDeviceSubViewController()
{
    if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
}

void VXDeviceSubViewController::setDeviceDetailView(VXDeviceDetailView* page, Configure configure)
{
    // The former page is deleted first, so `page` must not be the one already held. Null just
    // empties the panel.
    delete deviceDetailView_;
    deviceDetailView_ = page;
    configure_ = std::move(configure);
    if (page != nullptr) page->setParent(containView_);
    layoutContent();
}

void VXDeviceSubViewController::showOver(QWidget* window)
{
    if (window == nullptr) return;
    // This also detaches the overlay itself when it is on the window already, so reopening runs
    // the same steps as a first opening.
    removeAll(window);
    setParent(window);
    window->installEventFilter(this);
    // Taken once here, because the filter only sees later resizes.
    setGeometry(window->rect());
    // Changing the parent hides a widget, so show() has to follow setParent().
    show();
    raise();
}

void VXDeviceSubViewController::removeAll(QWidget* window)
{
    if (window == nullptr) return;
    for (auto* other : window->findChildren<VXDeviceSubViewController*>(QString(), Qt::FindDirectChildrenOnly)) {
        window->removeEventFilter(other);
        other->hide();
        // Detaching deletes nothing: the window no longer owns the overlay, which can be shown
        // again.
        other->setParent(nullptr);
    }
}

void VXDeviceSubViewController::initWindowsWithMacAddr(const QString& mac)
{
    if (deviceDetailView_ == nullptr) return;
    if (!configure_) {
        VX_LOG_INFO("unknow type!");
        return;
    }
    configure_(deviceDetailView_, masterDevice_, mac);
}

// Neither hides nor detaches the overlay, unlike the QWidget::close() it conceals; without a
// callback it does nothing.
void VXDeviceSubViewController::close()
{
    if (closed_) closed_();
}

bool VXDeviceSubViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void VXDeviceSubViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void VXDeviceSubViewController::layoutContent()
{
    backdrop_->setGeometry(rect());
    // At 1138 × 720 the corner is ((1138 - 840) / 2, (720 - 480) / 2) = (149, 120). In a window
    // smaller than the panel it turns negative and the panel runs over on both sides.
    containView_->setGeometry((width() - kPanelSize.width()) / 2, (height() - kPanelSize.height()) / 2,
                              kPanelSize.width(), kPanelSize.height());
    titleTextField_->adjustSize();
    titleTextField_->move(18, 10);
    // The whole title line hangs on this centre. With a title 17 high it is 10 + 8 = 18, so the
    // button's top is 12, the separator 12 + 12 + 10 = 34, and the page runs from 38 for 438,
    // ending 4 above the panel's bottom.
    const int titleCentre = 10 + titleTextField_->height() / 2;
    closeButton_->setGeometry(kPanelSize.width() - 20 - kCloseSize.width(), titleCentre - kCloseSize.height() / 2,
                              kCloseSize.width(), kCloseSize.height());
    splitLine_->setGeometry(0, closeButton_->y() + kCloseSize.height() + 10, kPanelSize.width(), 1);
    if (deviceDetailView_ != nullptr) {
        const int top = splitLine_->y() + 4;
        deviceDetailView_->setGeometry(0, top, kPanelSize.width(), kPanelSize.height() - 4 - top);
    }
}
