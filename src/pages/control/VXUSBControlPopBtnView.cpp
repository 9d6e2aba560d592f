/*
 * Stacks three captioned selectors and keeps the index chosen in each, so that a change to one can
 * be reported together with the other two. A pick reaches its handler through the selector's
 * action, or through the event filter when the row clicked is the one already chosen. The handler
 * stores the index and calls save(), which passes all three to the callback if one is set.
 * Replacing a selector's titles replaces its rows, so the filter has to be attached again each
 * time.
 */
#include "pages/control/VXUSBControlPopBtnView.h"

#include "foundation/language/VXLanguageManager.h"
#include "widgets/button/VXButton.h"
#include "widgets/extensions/VXColor.h"
#include "widgets/extensions/VXFont.h"
#include "widgets/label/VXPlainLabel.h"
#include "widgets/popup/VXPopUpButton.h"
#include "widgets/popup/VXPopUpItemView.h"

#include <QMouseEvent>

#include <QFontMetrics>

#include <algorithm>

namespace {

// Clears the list first, so that setting titles again replaces the old entries.
void fill(VXPopUpButton* button, const QStringList& titles)
{
    button->removeAllItems();
    button->addItemsWithTitles(titles);
}

} // namespace

VXUSBControlPopBtnView::VXUSBControlPopBtnView(QWidget* parent) : QWidget(parent)
{
    loadButtons();
}

VXUSBControlPopBtnView::~VXUSBControlPopBtnView() = default;

void VXUSBControlPopBtnView::loadButtons()
{
    setAttribute(Qt::WA_StyledBackground, false);
    const QFont captionFont = VXFont::systemFont(14);
    const QColor captionColor = VXColor::colorWithHex(0x000000, 0.65f);
    const QString captionTexts[3] = {VXLocalized("RotateButton"), VXLocalized("PushButton"),
                                     VXLocalized("PushAndRotateButton")};
    for (int row = 0; row < 3; ++row) {
        captions_[row] = new VXPlainLabel(captionTexts[row], captionFont, captionColor, this);
    }
    spinPopUpButton_ = new VXPopUpButton(this);
    spinPopUpButton_->setAction([this](VXPopUpButton* sender) { handleSpinPop(sender); });
    pressPopUpButton_ = new VXPopUpButton(this);
    pressPopUpButton_->setAction([this](VXPopUpButton* sender) { handlePressPop(sender); });
    spinPressPopUpButton_ = new VXPopUpButton(this);
    spinPressPopUpButton_->setAction([this](VXPopUpButton* sender) { handleSpinPressPop(sender); });
    // Needs the captions, whose font gives the height. The explicit layout below is needed because
    // Qt holds back the resize event of a widget that is not yet shown.
    resize(sizeHint());
    layoutRows();
}

QLabel* VXUSBControlPopBtnView::captionAt(int row) const
{
    return row >= 0 && row < 3 ? captions_[row] : nullptr;
}

void VXUSBControlPopBtnView::setCaptionColor(const QColor& color)
{
    for (QLabel* caption : captions_) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, color);
        caption->setPalette(palette);
    }
}

// The three captions share one font, so the first one's height serves for every row.
int VXUSBControlPopBtnView::captionHeight() const
{
    return QFontMetrics(captions_[0]->font()).height();
}

// Three rows have two gaps between them, and the bottom margin follows the last row.
int VXUSBControlPopBtnView::contentHeight() const
{
    return 3 * (captionHeight() + kCaptionToSelector + kSelectorHeight) + 2 * kSelectorToCaption + kBottomMargin;
}

QSize VXUSBControlPopBtnView::sizeHint() const
{
    return {288, contentHeight()};
}

void VXUSBControlPopBtnView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

void VXUSBControlPopBtnView::layoutRows()
{
    const int rowWidth = std::max(0, width() - 2 * kSideMargin);
    const int caption = captionHeight();
    VXPopUpButton* selectors[3] = {spinPopUpButton_, pressPopUpButton_, spinPressPopUpButton_};
    int top = 0;
    for (int row = 0; row < 3; ++row) {
        captions_[row]->setGeometry(kSideMargin, top, rowWidth, caption);
        top += caption + kCaptionToSelector;
        selectors[row]->setGeometry(kSideMargin, top, rowWidth, kSelectorHeight);
        // Also added after the last row, where it has no effect because top is not read again.
        top += kSelectorHeight + kSelectorToCaption;
    }
}

void VXUSBControlPopBtnView::setSpinTitles(const QStringList& titles)
{
    spinTitles_ = titles;
    fill(spinPopUpButton_, titles);
    // Has to follow fill, since it looks up the rows that fill has just created.
    watchRows(spinPopUpButton_);
}

void VXUSBControlPopBtnView::setPressTitles(const QStringList& titles)
{
    pressTitles_ = titles;
    fill(pressPopUpButton_, titles);
    watchRows(pressPopUpButton_);
}

void VXUSBControlPopBtnView::setSpinAndPressTitles(const QStringList& titles)
{
    spinAndPressTitles_ = titles;
    fill(spinPressPopUpButton_, titles);
    watchRows(spinPressPopUpButton_);
}

// Keeps watchedRows_ in step with the selector's current rows, so that eventFilter can tell which
// selector a clicked row belongs to. Entries of the other two selectors stay as they are.
void VXUSBControlPopBtnView::watchRows(VXPopUpButton* selector)
{
    // Drops the selector's earlier rows by comparing the stored selector pointer; the old row
    // pointers are not followed, as fill has already removed those rows. erase returns the next
    // iterator, because the erased one may no longer be advanced.
    for (auto it = watchedRows_.begin(); it != watchedRows_.end();) {
        it = it->second == selector ? watchedRows_.erase(it) : std::next(it);
    }
    // Item 0 is the empty title entry and is not watched; with three titles, rows 1 and 2 are.
    for (int item = 1; item < selector->numberOfItems(); ++item) {
        if (VXPopUpItemView* row = selector->itemViewAt(item)) {
            row->button()->installEventFilter(this);
            watchedRows_[row->button()] = selector;
        }
    }
}

// Lets the user send the current setting again by clicking the row already chosen. The index stays
// the same, so the callback gets the same three values once more. A release with another button,
// or after dragging off the row, does not count.
bool VXUSBControlPopBtnView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The filter runs before the row handles the release, so selected() still tells the state
        // from before this click.
        const auto found = watchedRows_.find(watched);
        auto* row = qobject_cast<VXButton*>(watched);
        const auto* release = static_cast<QMouseEvent*>(event);
        // Only the row already chosen: a click on any other row reaches the action by itself.
        if (found != watchedRows_.end() && row != nullptr && row->selected() && release->button() == Qt::LeftButton &&
            row->rect().contains(release->position().toPoint())) {
            VXPopUpButton* selector = found->second;
            if (selector == spinPopUpButton_) {
                handleSpinPop(selector);
            } else if (selector == pressPopUpButton_) {
                handlePressPop(selector);
            } else {
                handleSpinPressPop(selector);
            }
        }
    }
    // The release is not swallowed here; the row still gets it and handles it as usual.
    return QWidget::eventFilter(watched, event);
}

// Stores the index and moves the selector without calling save(), unlike the handlers for a user's
// pick.
void VXUSBControlPopBtnView::setSpinIndex(std::int64_t index)
{
    spinIndex_ = index;
    spinPopUpButton_->setItemIndex(index);
}

void VXUSBControlPopBtnView::setPressIndex(std::int64_t index)
{
    pressIndex_ = index;
    pressPopUpButton_->setItemIndex(index);
}

void VXUSBControlPopBtnView::setSpinAndPressIndex(std::int64_t index)
{
    spinAndPressIndex_ = index;
    spinPressPopUpButton_->setItemIndex(index);
}

// btnEnable_ holds the value of the last joint call; the setters for a single selector leave it
// alone.
void VXUSBControlPopBtnView::setBtnEnable(bool enable)
{
    btnEnable_ = enable;
    setSpinEnable(enable);
    setPressEnable(enable);
    setSpinAndPressEnable(enable);
}

void VXUSBControlPopBtnView::setSpinEnable(bool enable)
{
    spinEnable_ = enable;
    spinPopUpButton_->setEnabled(enable);
}

void VXUSBControlPopBtnView::setPressEnable(bool enable)
{
    pressEnable_ = enable;
    pressPopUpButton_->setEnabled(enable);
}

void VXUSBControlPopBtnView::setSpinAndPressEnable(bool enable)
{
    spinAndPressEnable_ = enable;
    spinPressPopUpButton_->setEnabled(enable);
}

// The index has to be stored before save(), which reports the stored fields and does not ask the
// selectors.
void VXUSBControlPopBtnView::handleSpinPop(VXPopUpButton* sender)
{
    spinIndex_ = sender->itemIndex();
    save();
}

void VXUSBControlPopBtnView::handlePressPop(VXPopUpButton* sender)
{
    pressIndex_ = sender->itemIndex();
    save();
}

void VXUSBControlPopBtnView::handleSpinPressPop(VXPopUpButton* sender)
{
    spinAndPressIndex_ = sender->itemIndex();
    save();
}

// With 0, 2, 1 stored, a pick of 1 in the first selector calls saveValue_(1, 2, 1). With no
// callback set, the choice is just kept in the fields, which is how the panels use this view.
void VXUSBControlPopBtnView::save()
{
    // Always all three: the owner writes the knob's whole setting at once.
    if (saveValue_) {
        saveValue_(spinIndex_, pressIndex_, spinAndPressIndex_);
    }
}
