#include "widgets/account/VXTesselCategoryView.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"

VXTesselCategoryView::VXTesselCategoryView(QWidget* parent) : VXTesselBaseView(parent) {}

void VXTesselCategoryView::setTitleArray(const QList<int>& languageTypes)
{
    titleArray_ = languageTypes;
    resetView();
}

void VXTesselCategoryView::setTextArray(const QStringList& texts)
{
    textArray_ = texts;
    resetView();
}

QList<VXButton*> VXTesselCategoryView::rows() const
{
    return findChildren<VXButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void VXTesselCategoryView::resetView()
{
    removeAllSubviews();
    selectedBtn_ = nullptr;
    lastView_ = nullptr;
    const bool fromTypes = !titleArray_.isEmpty();
    const qsizetype count = fromTypes ? titleArray_.size() : textArray_.size();
    const int current = static_cast<int>(VXLanguageManager::manager().getCurrentLanguageType());
    for (qsizetype i = 0; i < count; ++i) {
        QString title;
        int tag = static_cast<int>(i);
        if (fromTypes) {
            tag = titleArray_.at(i);
            title = tag >= 0 && tag < static_cast<int>(VXLanguageTypeLanguageStr.size())
                        ? QString::fromUtf8(VXLanguageTypeLanguageStr[static_cast<std::size_t>(tag)])
                        : QString();
        } else {
            title = textArray_.at(i);
        }
        VXButton* row = VXButton::buttonWithTitle(title, VXFont::systemFont(14), VXColor::colorWithHex(0x000000, 0.85f),
                                                  VXColor::colorWithHex(0x2D9DFF), VXColor::colorWithHex(0xFFFFFF),
                                                  VXColor::colorWithHex(0xE9F4FF), {}, nullptr);
        row->setAction([this](VXButton* sender) { titleBtnClick(sender); });
        row->setBgHovorColor(VXColor::colorWithHex(0xE9F4FF));
        row->setTitleContainLeft(kTitleLeftInset);
        row->setProperty("tag", tag);
        if (fromTypes && tag == current) {
            titleBtnClick(row); // marks it and hides the list; no owner closure is set yet
        }
        row->setParent(this);
        row->show();
        lastView_ = row;
    }
    layoutRows();
}

void VXTesselCategoryView::layoutRows()
{
    int top = kTopInset;
    for (VXButton* row : rows()) {
        row->setGeometry(0, top, width(), kRowHeight);
        top += kRowHeight;
    }
}

int VXTesselCategoryView::fittingHeight() const
{
    return kTopInset + static_cast<int>(rows().size()) * kRowHeight + kTopInset;
}

void VXTesselCategoryView::resizeEvent(QResizeEvent* event)
{
    VXTesselBaseView::resizeEvent(event);
    layoutRows();
}

void VXTesselCategoryView::titleBtnClick(VXButton* row)
{
    if (row == nullptr || row == selectedBtn_) {
        return;
    }
    if (selectedBtn_) {
        selectedBtn_->setSelected(false);
        selectedBtn_->layer().backgroundColor = VXColor::clearColor();
    }
    row->setSelected(!row->selected());
    selectedBtn_ = row;
    row->layer().backgroundColor =
        row->selected() ? VXColor::colorWithHexString(QStringLiteral("EEF4FF")) : VXColor::clearColor();
    hide();
    if (titleClickBlock_) {
        titleClickBlock_(row->property("tag").toInt());
    }
}
