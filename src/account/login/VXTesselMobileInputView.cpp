/*
 * Builds a phone-number entry with a calling-code button at its left and a drop-down list of
 * codes. The number is typed into a nested text field that fills the widget, and reading, writing
 * and the error border are passed on to it. The list is made at the first click and lives with its
 * backdrop in the window's content area, outside this widget, so its lifetime and position are
 * managed here by hand. The button toggles the list, a click on the backdrop closes it, and a
 * picked row is turned back into a code by its index.
 */
#include "account/login/VXTesselMobileInputView.h"

#include "cloud/user/VXDevicePersonInfo.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselBackView.h"
#include "widgets/account/VXTesselCategoryView.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/base/VXHostWindow.h"
#include "widgets/base/VXImageView.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/extensions/VXImage.h"

#include <QGraphicsDropShadowEffect>

namespace {

constexpr int kIconSize = 16;
constexpr int kIconGap = 8;
constexpr int kButtonWidth = 48;
constexpr int kButtonHeight = 20;
constexpr int kSeparatorInset = 8;

const QColor kBorderColor = VXColor::colorWithHexString(QStringLiteral("#DEE1E3"));
const QColor kErrorColor = VXColor::colorWithHexString(QStringLiteral("#F26060"));
const QColor kFocusColor = VXColor::colorWithHex(0x2D9DFF);

} // namespace

VXTesselMobileInputView::VXTesselMobileInputView(QWidget* parent) : VXTesselTextField(parent)
{
    loadViews();
}

VXTesselMobileInputView::~VXTesselMobileInputView()
{
    // The backdrop lives in the window, not in this widget; it goes with the entry it belongs to.
    delete backView_.data();
}

// Codes without the "+". The order is that of the rows on screen, and pick() uses the row as an
// index into this list.
QStringList VXTesselMobileInputView::cnameArr()
{
    return {QStringLiteral("1"),  QStringLiteral("33"),  QStringLiteral("34"),
            QStringLiteral("39"), QStringLiteral("49"),  QStringLiteral("81"),
            QStringLiteral("86"), QStringLiteral("886"), QStringLiteral("55")};
}

QStringList VXTesselMobileInputView::cnameShowArr()
{
    // Built from cnameArr() entry by entry, so that row and code cannot get out of step when a
    // code is added.
    QStringList shown;
    for (const QString& code : cnameArr()) {
        shown.append(QStringLiteral("+%1").arg(code));
    }
    return shown;
}

QString VXTesselMobileInputView::showCname() const
{
    return QStringLiteral("+%1").arg(curreentCname_);
}

void VXTesselMobileInputView::loadViews()
{
    const QString stored = VXDevicePersonInfo::sharedInstanced().cname();
    // Kept without the "+", like the stored value; showCname() adds it for display.
    curreentCname_ = stored.isEmpty() ? QLatin1String(kDefaultCname) : stored;

    // Made before the number field because it is handed to that field's factory below.
    container_ = new QWidget;
    icon_ = new VXImageView(VXImage::imageNamed(QStringLiteral("icon_login_account")), container_);
    mobileBtn_ = VXTesselImgTextButton::buttonWithTitle(
        showCname(), VXColor::colorWithHexString(QStringLiteral("#979797")), VXFont::systemFont(14),
        VXImage::imageNamed(QStringLiteral("icon_under_nor"), QSizeF(8, 4)), QPixmap(),
        [this](VXTesselImgTextButton*) { mobileBtnClick(); }, QSizeF(8, 4), VXTesselImgTextButton::ImageAfterText,
        container_);
    mobileBtn_->setObjectName(QStringLiteral("mobileBtn"));
    auto* separator = new VXTesselBaseView(container_);
    separator->setBackgroundColor(kBorderColor);
    separator_ = separator;

    valueField_ = VXTesselTextField::getTextFieldWithFont(
        8, VXColor::colorWithHex(0x282D30), 1, 0.5, kBorderColor, QStringLiteral("PleaseEnterPhoneNumber"),
        VXColor::colorWithHexString(QStringLiteral("#B0B0B0")), container_, nullptr, Plain, this);
    valueField_->setObjectName(QStringLiteral("mobileNumberField"));
    valueField_->setShowRingType(true);
    // Typing after an error: the entry's own border leaves the error colour like the tip does.
    connect(valueField_->textField(), &TesselTextField::textEditedByUser, this, [this] {
        // Only a border that still shows the error is changed. The user is typing, so the field
        // has the focus and gets the focus colour, not the resting one.
        if (valueField_->layer().borderColor == kErrorColor) {
            valueField_->layer().borderColor = kFocusColor;
            valueField_->update();
        }
    });
    layoutParts();
}

// Centres icon and button on the same line. With a height of 36 the icon starts at (36 - 16) / 2 =
// 10 and the taller button at 10 + (16 - 20) / 2 = 8, so both have their middle at 18.
void VXTesselMobileInputView::layoutParts()
{
    valueField_->setGeometry(rect());
    container_->setGeometry(kIconGap, 0, kContainerWidth, height());
    const int iconTop = (height() - kIconSize) / 2;
    icon_->setGeometry(0, iconTop, kIconSize, kIconSize);
    mobileBtn_->setGeometry(kIconSize + kIconGap, iconTop + (kIconSize - kButtonHeight) / 2, kButtonWidth,
                            kButtonHeight);
    // A height of 36 gives a line of 20 from 8 to 28. Below a height of 16 the difference would be
    // negative, so it is held at 0.
    separator_->setGeometry(kContainerWidth - 1, kSeparatorInset, 1, std::max(0, height() - 2 * kSeparatorInset));
}

void VXTesselMobileInputView::resizeEvent(QResizeEvent* event)
{
    VXTesselTextField::resizeEvent(event);
    layoutParts();
}

// The base class has a text of its own, but the user types into the nested field, so reading and
// writing both go there.
QString VXTesselMobileInputView::stringValue() const
{
    return valueField_->stringValue();
}

void VXTesselMobileInputView::setStringValue(const QString& text)
{
    valueField_->setStringValue(text);
}

void VXTesselMobileInputView::showErrorViewWithText(const QString& text)
{
    VXTesselTextField::showErrorViewWithText(text);
    valueField_->layer().borderWidth = 0.5;
    // An empty text means that the error is over and brings back the resting border. The typing
    // handler in loadViews() compares with this same error colour to recognise a standing error.
    valueField_->layer().borderColor = text.isEmpty() ? kBorderColor : kErrorColor;
    valueField_->update();
}

// Built once and then reused. The weak pointer turns null if the window destroys the list, and the
// next call builds a new one.
VXTesselCategoryView* VXTesselMobileInputView::cnameView()
{
    if (cnameView_) {
        return cnameView_.data();
    }
    QWidget* host = VXHostWindow::contentView(window());
    auto* backdrop = new VXTesselBackView(host);
    backdrop->setObjectName(QStringLiteral("callingCodeBackdrop"));
    auto* list = new VXTesselCategoryView(backdrop);
    list->setObjectName(QStringLiteral("callingCodeList"));
    list->setTextArray(cnameShowArr());
    list->setBackgroundColor(Qt::white);
    auto* shadow = new QGraphicsDropShadowEffect(list);
    // An opacity of 0.2 is an alpha of 51 out of 255.
    shadow->setColor(QColor(0, 0, 0, static_cast<int>(0.2 * 255)));
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(21);
    list->setGraphicsEffect(shadow);
    // List and backdrop are not children of this widget, so their blocks hold it weakly and do
    // nothing once it has gone.
    QPointer<VXTesselMobileInputView> weakSelf(this);
    list->setTitleClickBlock([weakSelf](int row) {
        if (weakSelf) {
            weakSelf->pick(row);
        }
    });
    backdrop->setBackClickBlock([weakSelf] {
        if (weakSelf) {
            // The backdrop can be clicked only while it is shown, so the toggle closes the list
            // here.
            weakSelf->mobileBtnClick();
        }
    });
    list->hide();
    backdrop->hide();
    backView_ = backdrop;
    cnameView_ = list;
    return list;
}

void VXTesselMobileInputView::pick(int row)
{
    const QStringList codes = cnameArr();
    // Row 7 gives "886" and the button then reads "+886"; a row outside the list changes nothing
    // and leaves the list open.
    if (row < 0 || row >= codes.size()) {
        return;
    }
    // Changes this entry only; the user's stored calling code is not written here.
    curreentCname_ = codes.at(row);
    mobileBtn_->textLabel()->setText(showCname());
    cnameView_->hide();
    backView_->hide();
}

bool VXTesselMobileInputView::isListShown() const
{
    // isHidden() asks for the widget's own state, whereas isVisible() would also be false while
    // the window itself is not shown.
    return backView_ && cnameView_ && !backView_->isHidden() && !cnameView_->isHidden();
}

void VXTesselMobileInputView::mobileBtnClick()
{
    VXTesselCategoryView* list = cnameView();
    if (backView_ == nullptr) {
        return;
    }
    if (isListShown()) {
        list->hide();
        backView_->hide();
    } else {
        list->show();
        backView_->show();
        // Brings the backdrop above the other children of the content area; the list, being its
        // child, comes with it.
        backView_->raise();
    }
    // Placed anew at each toggle, since the window may have been resized or the entry moved since
    // the last time.
    placeList();
}

void VXTesselMobileInputView::placeList()
{
    QWidget* host = backView_->parentWidget();
    if (host == nullptr) {
        return;
    }
    backView_->setGeometry(host->rect());
    const QPoint bottomLeft = mapTo(window(), QPoint(0, height()));
    // Goes through the window, the common ancestor of this entry and the host. If the entry's
    // lower left corner is at (40, 156) in the window and the host starts at (0, 28), the list
    // goes to (40, 128). The backdrop fills the host from its origin, so host coordinates are
    // valid for the list inside it.
    const QPoint inHost = host->mapFrom(window(), bottomLeft);
    cnameView_->setGeometry(inHost.x(), inHost.y(), kListWidth, cnameView_->fittingHeight());
}
