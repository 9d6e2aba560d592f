#include "pages/conference/VXKJ1DetailView.h"

VXKJ1DetailView::VXKJ1DetailView() = default;

VXKJ1DetailView::~VXKJ1DetailView() = default;
