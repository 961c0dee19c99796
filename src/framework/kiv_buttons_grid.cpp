#include "framework/kiv_buttons_grid.h"

CKIVButtonsGrid::CKIVButtonsGrid() = default;
CKIVButtonsGrid::~CKIVButtonsGrid() = default;
