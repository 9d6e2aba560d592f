#pragma once

#include "pages/conference/VXConferenceCameraDetailView.h"

// The page of the KJ1 Pro conference camera (Roomorb Pro): two video modes, the access-point section
// and the device information.
//
// Threads: main thread only.
class VXKJ1ProDetailView : public VXConferenceCameraDetailView {
    Q_OBJECT
public:
    VXKJ1ProDetailView();
    ~VXKJ1ProDetailView() override;
};
