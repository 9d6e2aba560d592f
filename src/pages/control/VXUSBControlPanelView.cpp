/*
 * Builds the dark scrolling panel around the three action selectors and the Save button, and lays
 * them out below whatever header the derived class places. Indexes set by the host are stored here
 * and passed on to the selector view; choices of the user change the selector view alone. Save
 * therefore takes its values from there, adds the mode from the derived class and hands all four
 * to the delegate. A derived constructor has to call layoutContent once its header widgets exist.
 */
#include "pages/control/VXUSBControlPanelView.h"

#include "foundation/language/VXLanguageManager.h"
#include "pages/control/VXUSBControlPopBtnView.h"
#include "widgets/button/VXCommitButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXColumnScrollBar.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr std::uint32_t kPanelColor = 0x333333;
// The selectors' captions on the dark panel: the design's black would not be readable.
constexpr std::uint32_t kCaptionColor = 0xB6B6B6;

// Returns one entry more than there are keys: two keys give three titles, with the empty one
// first.
QStringList localizedOptions(const QStringList& keys)
{
    // The title entry is empty and never translated.
    QStringList titles{QString()};
    for (const QString& key : keys) {
        titles << VXLanguageManager::manager().localStringbyKey(key);
    }
    return titles;
}

} // namespace

VXUSBControlPanelView::VXUSBControlPanelView(const QStringList& turnOptions, const QStringList& pressOptions,
                                             QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VXColumnScrollBar::applyTo(verticalScrollBar());
    // The document view keeps the size that layoutContent gives it; with true, the scroll area
    // would resize it itself.
    setWidgetResizable(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VXColor::colorWithHex(kPanelColor));
    palette.setColor(QPalette::Base, VXColor::colorWithHex(kPanelColor));
    setPalette(palette);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setPalette(palette);

    documentView_ = new QWidget;
    documentView_->setAutoFillBackground(true);
    documentView_->setPalette(palette);
    // The scroll area takes ownership here, and the document view is the parent of the widgets
    // below, so nothing is deleted by hand.
    setWidget(documentView_);

    btnView_ = new VXUSBControlPopBtnView(documentView_);
    btnView_->setCaptionColor(VXColor::colorWithHex(kCaptionColor));
    const QStringList turn = localizedOptions(turnOptions);
    btnView_->setSpinTitles(turn);
    btnView_->setPressTitles(localizedOptions(pressOptions));
    btnView_->setSpinAndPressTitles(turn);

    saveButton_ = VXCommitButton::buttonWithText(
        VXLocalized("Save"), [this](VXCommitButton*) { save(); }, documentView_);
    saveButton_->setFont(VXFont::systemFont(14));
}

VXUSBControlPanelView::~VXUSBControlPanelView() = default;

// Qt also delivers the viewport's own resizes here, so the rows are fitted again when a scroll bar
// takes some of the width.
void VXUSBControlPanelView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutContent();
}

// With a header ending at 108, the selectors take 108 to 328, Save starts at 368 and ends at 404,
// and the content needs 404 + 20 = 424. A viewport 600 high stretches the document view to 600;
// one 300 high leaves 124 to scroll.
void VXUSBControlPanelView::layoutContent()
{
    const int width = viewport()->width();
    const int selectorsTop = layoutHeader(width);
    btnView_->setGeometry(0, selectorsTop, width, kSelectorViewHeight);
    const int saveTop = selectorsTop + kSelectorViewHeight + kSaveGap;
    saveButton_->setGeometry(kSideMargin, saveTop, std::max(0, width - 2 * kSideMargin), kSaveHeight);
    // The document view is as tall as the panel; content below its end scrolls into view.
    documentView_->resize(width, std::max(viewport()->height(), saveTop + kSaveHeight + kSaveGap / 2));
}

// The stored copy does not follow the user: after setSpinIndex(1) and a pick of 0, spinIndex() is
// still 1 while getSelectedSpinIndex() gives 0.
void VXUSBControlPanelView::setSpinIndex(std::int64_t index)
{
    spinIndex_ = index;
    btnView_->setSpinIndex(index);
}

void VXUSBControlPanelView::setPressIndex(std::int64_t index)
{
    pressIndex_ = index;
    btnView_->setPressIndex(index);
}

void VXUSBControlPanelView::setSpinAndPressIndex(std::int64_t index)
{
    spinAndPressIndex_ = index;
    btnView_->setSpinAndPressIndex(index);
}

std::int64_t VXUSBControlPanelView::getSelectedSpinIndex() const
{
    return btnView_->spinIndex();
}

std::int64_t VXUSBControlPanelView::getSelectedPressIndex() const
{
    return btnView_->pressIndex();
}

std::int64_t VXUSBControlPanelView::getSelectedSpinAndPressIndex() const
{
    return btnView_->spinAndPressIndex();
}

void VXUSBControlPanelView::setBtnEnable(bool enable)
{
    btnView_->setSpinEnable(enable);
    btnView_->setPressEnable(enable);
    btnView_->setSpinAndPressEnable(enable);
}

// Without a delegate the call does nothing and the choices stay in the selectors. The indexes are
// narrowed to 32 bits for the delegate's signature.
void VXUSBControlPanelView::save()
{
    USBControlModeDelegate* host = delegate();
    if (host == nullptr) {
        return;
    }
    host->selectedView(this, modeIndexForSave(), static_cast<std::int32_t>(btnView_->spinIndex()),
                       static_cast<std::int32_t>(btnView_->pressIndex()),
                       static_cast<std::int32_t>(btnView_->spinAndPressIndex()));
}
