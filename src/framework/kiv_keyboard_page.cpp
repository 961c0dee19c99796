// The Keyboard page.
#include "framework/kiv_keyboard_page.h"

CKIVKeyboardPage::CKIVKeyboardPage(ui::Window* frame, bool autoFill)
    : ui::PropertyPage(kTemplate), frame_(frame), autoFill_(autoFill) {}
CKIVKeyboardPage::~CKIVKeyboardPage() = default;
