/*
 * Supplies the defaulted constructor and destructor; the behaviour comes from VXKJ1DetailView.
 */
#include "pages/conference/VXKJ1ProDetailView.h"

VXKJ1ProDetailView::VXKJ1ProDetailView() = default;

VXKJ1ProDetailView::~VXKJ1ProDetailView() = default;
