// Stand-in until the font window is built.
#include "editors/font_chart_frame.h"

#include "platform/control_bar.h"

FCHART::FCHART() = default;
FCHART::~FCHART() = default;
const ui::RuntimeClass* FCHART::Class() { return CKIVMDIChildWnd::Class(); }
FCHART* FCHART::Open(ui::MDIFrameWindow*, int32_t, bool, int32_t) { return nullptr; }
FONT* FCHART::font() const { return nullptr; }
int FCHART::codepageAt(int) const { return -1; }
void FCHART::CreateGlyphForCell(int32_t, bool) {}
void FCHART::UpdateTitle() {}
void FCHART::RememberChartState() {}
int FCHART::OnFontChange(int, FONT*, intptr_t) { return 0; }
void FCHART::PrintFont() {}
void FCHART::OnMDIActivate(bool active, ui::MDIChildWindow* activated,
                           ui::MDIChildWindow* deactivated) {
  CKIVMDIChildWnd::OnMDIActivate(active, activated, deactivated);
}
ui::LRESULT FCHART::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  return CKIVMDIChildWnd::WindowProc(message, wParam, lParam);
}
int FCHART::OnCreate() { return 0; }
void FCHART::LayoutView() {}
void FCHART::OnPaint() {}
ui::LRESULT FCHART::OnSetFont(int32_t) { return 0; }
ui::LRESULT FCHART::OnCloseFont(int32_t) { return 0; }
ui::LRESULT FCHART::OnUpdateFont(int32_t, uint32_t) { return 0; }
ui::LRESULT FCHART::OnGlyphChanged(int32_t, ui::Window*) { return 0; }
ui::LRESULT FCHART::OnFontGlyphChanged(int32_t, FONT*) { return 0; }
ui::LRESULT FCHART::OnEditGlyph(int32_t) { return 0; }
ui::LRESULT FCHART::OnQuery(uint32_t, ui::LPARAM) { return 0; }
void FCHART::RegisterCommands() {}
