/*
 * Creates popovers that share one look and differ in the side they open on; both public functions
 * go through one helper, so a change of style there reaches both.
 */
#include "widgets/popover/VXPopoverFactory.h"

#include "widgets/popover/VXPopover.h"

namespace {
// The caller owns the result, and dropping it destroys the popover.
std::unique_ptr<VXPopover> styled(QWidget* content, int position)
{
    auto popover = std::make_unique<VXPopover>(content);
    popover->setAnimates(false);
    popover->setBackgroundColor(Qt::white);
    popover->setBorderWidth(0);
    popover->setArrowHeight(6);
    popover->setArrowWidth(8);
    popover->setPosition(position);
    return popover;
}
} // namespace

std::unique_ptr<VXPopover> VXPopoverFactory::popoverWithVXStyle(QWidget* contentViewController)
{
    return styled(contentViewController, VXPopover::Right);
}

std::unique_ptr<VXPopover> VXPopoverFactory::popoverWithVXStylePosInLeft(QWidget* contentViewController)
{
    return styled(contentViewController, VXPopover::Left);
}
