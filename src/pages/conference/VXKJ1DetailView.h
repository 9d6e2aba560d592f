#pragma once

#include "pages/conference/VXConferenceCameraDetailView.h"

// The page of the KJ1 conference camera (Roomorb): five video modes and the field-of-view widget.
//
// Threads: main thread only.
class VXKJ1DetailView : public VXConferenceCameraDetailView {
    Q_OBJECT
public:
    VXKJ1DetailView();
    ~VXKJ1DetailView() override;
};
