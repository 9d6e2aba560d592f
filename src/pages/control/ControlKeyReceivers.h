#pragma once

#include <QPointer>

#include <vector>

class VXHIDDevice;
class VXUSBControlDetailView;

// Which page of a control button carries out its key reports: the newest page of that button
// whose conversation with it is still open. Every page of the button follows its replies in its
// controls, but a key changes the computer's microphones once, not once per page; and when the
// newest page goes, the one before it (the page host keeps the first page of each button) takes
// over, so the keys keep working.
//
// Threads: main thread only.
class ControlKeyReceivers {
public:
    // The pages in the order they were given their button; pages that went are dropped.
    static void add(VXUSBControlDetailView* page);
    static void remove(VXUSBControlDetailView* page);
    static bool isReceiver(const VXUSBControlDetailView* page);

private:
    static std::vector<QPointer<VXUSBControlDetailView>>& pages();
};
