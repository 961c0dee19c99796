#include "framework/kiv_color_menu_button.h"

CKIVColorMenuButton::CKIVColorMenuButton() = default;
CKIVColorMenuButton::~CKIVColorMenuButton() = default;

CColorPopup::CColorPopup() = default;
CColorPopup::~CColorPopup() = default;
