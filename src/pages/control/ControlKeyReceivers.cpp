/*
 * Keeps one static list of weakly held pages, oldest first, and searches it from the end to find
 * the page that acts on a knob's keys.
 */
#include "pages/control/ControlKeyReceivers.h"

#include "pages/control/VXUSBControlDetailView.h"

#include <algorithm>

std::vector<QPointer<VXUSBControlDetailView>>& ControlKeyReceivers::pages()
{
    static std::vector<QPointer<VXUSBControlDetailView>> list;
    return list;
}

void ControlKeyReceivers::add(VXUSBControlDetailView* page)
{
    // Removing first keeps one entry per page and moves a page that is given a device again to the
    // newest place.
    remove(page);
    pages().emplace_back(page);
}

void ControlKeyReceivers::remove(VXUSBControlDetailView* page)
{
    auto& list = pages();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [page](const QPointer<VXUSBControlDetailView>& entry) {
                                  return entry.isNull() || entry.data() == page;
                              }),
               list.end());
}

bool ControlKeyReceivers::isReceiver(const VXUSBControlDetailView* page)
{
    if (page == nullptr || !page->device() || page->session() == nullptr) {
        return false;
    }
    const auto& list = pages();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const VXUSBControlDetailView* candidate = it->data();
        // Pages of other knobs and pages without a session are skipped, so an older open page can
        // still be found.
        if (candidate != nullptr && candidate->device() == page->device() && candidate->session() != nullptr) {
            return candidate == page;
        }
    }
    return false;
}
