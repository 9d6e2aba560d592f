#pragma once

// Hears the progress of a burn started through a Pexon camera wrapper.
//
// Threads: called on the main thread.
class PexonCamManagerDelegate {
public:
    virtual ~PexonCamManagerDelegate() = default;

    // `value` runs from 0 to 1; the wrappers always pass type 0.
    virtual void progressIndicatorValue(float value, long type)
    {
        (void)value;
        (void)type;
    }
};
