#include "appkit/font_print.h"

CFontPrint::CFontPrint(FONT* f) : font(f) {}
void CFontPrint::PrepareItems() {}
void CFontPrint::SetupLayout() {}
void CFontPrint::DrawPageHeader(const gfx::Rect&, int) {}
void CFontPrint::DrawItem(const gfx::Rect&, int, int, int, int) {}
std::string CFontPrint::GetTitle() {
  return {};
}
std::string CFontPrint::CaptionAt(int32_t) const {
  return {};
}
