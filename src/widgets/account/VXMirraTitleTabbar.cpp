#include "widgets/account/VXMirraTitleTabbar.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/account/TesselTextField.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

#include <cmath>

namespace {

QWidget* lineView(const QColor& color, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

int pixels(qreal value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

VXMirraTitleTabbar::VXMirraTitleTabbar(QWidget* parent)
    : QWidget(parent), nomalColor_(VXColor::colorWithHex(0x282D30)), selectedColor_(VXColor::colorWithHex(0x2D9DFF))
{
    setObjectName(QStringLiteral("titleTabbar"));
}

VXMirraTitleTabbar* VXMirraTitleTabbar::titleTabbar(const QStringList& titles, qreal fontSize, qreal indexLineHeight,
                                                    bool showBottomLine, VXMirraTitleTabbarDelegate* delegate,
                                                    QWidget* parent)
{
    auto* bar = new VXMirraTitleTabbar(parent);
    bar->titles_ = titles;
    bar->fontSize_ = fontSize;
    bar->indexHeight_ = indexLineHeight;
    bar->showBottomLine_ = showBottomLine;
    bar->setDelegate(delegate);
    bar->setup();
    return bar;
}

VXMirraTitleTabbar* VXMirraTitleTabbar::titleTabbarWithColors(const QStringList& titles, qreal fontSize,
                                                              const QColor& normalColor, const QColor& selectedColor,
                                                              qreal indexLineHeight, QWidget* parent)
{
    auto* bar = new VXMirraTitleTabbar(parent);
    bar->titles_ = titles;
    bar->fontSize_ = fontSize;
    bar->nomalColor_ = normalColor;
    bar->selectedColor_ = selectedColor;
    bar->indexHeight_ = indexLineHeight;
    bar->setup();
    return bar;
}

VXMirraTitleTabbar* VXMirraTitleTabbar::titleTabbarWithInsets(const QStringList& titles, qreal fontSize,
                                                              qreal leftInsert, qreal buttonsMargin, qreal topInsert,
                                                              bool showBottomLine, VXMirraTitleTabbarDelegate* delegate,
                                                              QWidget* parent)
{
    auto* bar = new VXMirraTitleTabbar(parent);
    bar->titles_ = titles;
    bar->fontSize_ = fontSize;
    // 0 keeps the default: the forms that want the row flush left pass 0.01.
    if (leftInsert != 0) {
        bar->leftInsert_ = leftInsert;
    }
    if (buttonsMargin != 0) {
        bar->buttonsMargin_ = buttonsMargin;
    }
    if (topInsert != 0) {
        bar->topInsert_ = topInsert;
    }
    bar->showBottomLine_ = showBottomLine;
    bar->setDelegate(delegate);
    bar->setup();
    return bar;
}

void VXMirraTitleTabbar::setup()
{
    const QFont font = VXFont::systemFont(2 * fontSize_, QFont::Medium);
    for (int index = 0; index < titles_.size(); ++index) {
        VXTesselImgTextButton* tab = VXTesselImgTextButton::buttonWithTitle(
            VXLanguageManager::manager().localStringbyKey(titles_.at(index)), nomalColor_, selectedColor_, font,
            QPixmap(), QPixmap(), [this](VXTesselImgTextButton* sender) { buttonAction(sender); }, QSizeF(0, 0),
            VXTesselImgTextButton::ImageAfterText, this);
        tab->textLabel()->setUsesSingleLineMode(false);
        tab->setProperty("tag", index + kTagOffset);
        tabs_.append(tab);
    }
    if (!tabs_.isEmpty()) {
        selectedBtn_ = tabs_.first();
    }
    indexView_ = lineView(selectedColor_, this);
    indexView_->setObjectName(QStringLiteral("indexLine"));
    bottomLine_ = lineView(VXColor::colorWithHex(0xEEEEEE), this);
    bottomLine_->setObjectName(QStringLiteral("bottomLine"));
    bottomLine_->setVisible(showBottomLine_);
    layoutParts();
    if (!tabs_.isEmpty()) {
        buttonAction(tabs_.first());
    }
}

void VXMirraTitleTabbar::layoutParts()
{
    qreal x = leftInsert_;
    for (VXTesselImgTextButton* tab : std::as_const(tabs_)) {
        const QSize text = tab->sizeHint();
        const int tabHeight = std::max(height(), text.height());
        tab->setGeometry(pixels(x), (height() - tabHeight) / 2, text.width(), tabHeight);
        x = tab->geometry().x() + tab->width() + buttonsMargin_;
    }
    bottomLine_->setGeometry(pixels(leftInsert_), height() - 1, std::max(0, width() - 2 * pixels(leftInsert_)), 1);
    if (selectedBtn_) {
        const int lineHeight = std::max(1, pixels(indexHeight_));
        indexView_->setGeometry(selectedBtn_->x(), height() - 1 - lineHeight, selectedBtn_->width(), lineHeight);
        indexView_->raise();
    }
}

void VXMirraTitleTabbar::setButtonsMargin(qreal margin)
{
    buttonsMargin_ = margin;
    layoutParts();
}

void VXMirraTitleTabbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VXMirraTitleTabbar::buttonAction(VXTesselImgTextButton* tab)
{
    if (tab == nullptr) {
        return;
    }
    if (selectedBtn_) {
        selectedBtn_->setSelected(false);
    }
    tab->setSelected(true);
    selectedBtn_ = tab;
    layoutParts();
    if (VXMirraTitleTabbarDelegate* listener = delegate_.get()) {
        listener->titleTabBarSelectedIndex(tab->property("tag").toInt() - kTagOffset);
    }
}

void VXMirraTitleTabbar::setSelectIndex(int index)
{
    for (VXTesselImgTextButton* tab : std::as_const(tabs_)) {
        if (tab->property("tag").toInt() == index + kTagOffset) {
            buttonAction(tab);
            return;
        }
    }
}
