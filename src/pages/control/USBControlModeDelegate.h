#pragma once

#include <cstdint>

class QWidget;

// What the knob's panels (VXUSBControlModeView, VXUSBControlRoomView) report to their host. The
// first argument is the panel that reports; the indexes count the options of its selectors from 0
// (the empty title entry not counted). Only the five-argument report is sent, by a panel's Save;
// the room button panel sends mode -1.
//
// Every operation does nothing unless the host overrides it, so a host implements what it needs.
// A panel holds its host weakly (VXWeakDelegate): a host that is a QObject may go first.
//
// Threads: main thread.
class USBControlModeDelegate {
public:
    virtual ~USBControlModeDelegate() = default;

    virtual void selectedView(QWidget* view, std::int32_t mode, std::int32_t spinIndex, std::int32_t pressIndex,
                              std::int32_t spinPressIndex)
    {
        (void)view;
        (void)mode;
        (void)spinIndex;
        (void)pressIndex;
        (void)spinPressIndex;
    }
    virtual void selectedViewMode(QWidget* view, std::int32_t mode)
    {
        (void)view;
        (void)mode;
    }
    virtual void selectedViewSpinIndex(QWidget* view, std::int32_t spinIndex)
    {
        (void)view;
        (void)spinIndex;
    }
    virtual void selectedViewPressIndex(QWidget* view, std::int32_t pressIndex)
    {
        (void)view;
        (void)pressIndex;
    }
    virtual void selectedViewSpinPressIndex(QWidget* view, std::int32_t spinPressIndex)
    {
        (void)view;
        (void)spinPressIndex;
    }
};
