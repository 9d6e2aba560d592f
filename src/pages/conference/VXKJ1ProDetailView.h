#pragma once

#include "pages/conference/VXKJ1DetailView.h"

// The page of the KJ1 Pro conference camera (Roomorb Pro): two video modes, the access-point section
// and the device information.
//
// Threads: main thread only.
class VXKJ1ProDetailView : public VXKJ1DetailView {
    Q_OBJECT
public:
    VXKJ1ProDetailView();
    ~VXKJ1ProDetailView() override;
};
