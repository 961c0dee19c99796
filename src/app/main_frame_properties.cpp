// The main frame's Properties panel: which page a request shows, switching
// and sizing pages, keeping the page in step with the selection, and the
// Properties command.
#include "app/main_frame.h"
#include "editors/property_panel.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"

namespace {

constexpr uint32_t kPropertiesCommand = 32887;
// The request that shows the panel and gives its page the focus.
constexpr int kFocusPropertiesRequest = 0xFFFF;
// Requests with a meaning of their own besides their page.
constexpr int kGlyphRequest = 0;           // a view's refresh
constexpr int kNodeRequest = 1;
constexpr int kSelectionRequest = 11;
constexpr int kShowGlyphRequest = 14;      // shows the panel even without a glyph window
constexpr int kFollowNodeRequest = 17;     // only while the panel is shown
constexpr int kComponentToolKind = 4;

// A stored place, taken as unsigned, that lies beyond the screen (or is
// negative) is put at the screen's edge.
int32_t PropertiesPlaceOnScreen(int32_t stored, int32_t screen) {
  return uint32_t(stored) > uint32_t(screen) ? screen : stored;
}

}  // namespace

void FMAIN::RegisterPropertiesCommand() {
  OnCommand(kPropertiesCommand, [this] { PropertiesCommand(); });
  OnUpdateUI(kPropertiesCommand, [this](ui::CommandUI& ui) { ui.Enable(CurrentIndex() >= 0); });
}

bool FMAIN::PropertiesFrameExists() const {
  return propertyFrame_ && propertyFrame_->created() && propertyFrame_->panel();
}

void FMAIN::ShowPropertiesPanel() {
  if (!PropertiesFrameExists()) {
    propertyFrame_.reset();
    auto frame = std::make_unique<CPropertyFrame>();
    // A frame that could not be made is dropped; the panel stays absent.
    if (!frame->CreateFrame(this)) return;
    const SettingsStore& profile = AppProfile();
    const int32_t x = PropertiesPlaceOnScreen(profile.GetInt("General", "PropertiesPosX", 100),
                                              ui::GetSystemMetric(ui::sm::kCxScreen));
    const int32_t y = PropertiesPlaceOnScreen(profile.GetInt("General", "PropertiesPosY", 300),
                                              ui::GetSystemMetric(ui::sm::kCyScreen));
    frame->SetWindowPos(nullptr, x, y, 0, 0,
                        ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
    propertyFrame_ = std::move(frame);
  }
  if (!propertyFrame_->IsVisible()) propertyFrame_->Show(ui::sw::kShow);
}

void FMAIN::HidePropertiesPanel() {
  if (PropertiesFrameExists() && propertyFrame_->IsVisible()) propertyFrame_->Show(ui::sw::kHide);
}

void FMAIN::SavePropertiesPosition() {
  if (!PropertiesFrameExists()) return;
  const ui::Rect r = propertyFrame_->GetWindowRect();
  AppProfile().WriteInt("General", "PropertiesPosX", r.left);
  AppProfile().WriteInt("General", "PropertiesPosY", r.top);
}

// A changed glyph shows its new values on the glyph page, when that page is
// the one on screen.
void FMAIN::RefreshGlyphPropertyPage() {
  if (!PropertiesFrameExists() || !propertyFrame_->IsVisible()) return;
  CPropertyPanel* panel = propertyFrame_->panel();
  if (panel->currentPageCode() != PropertyRequestOf(kGlyphRequest, 0, 0).pageCode) return;
  CParentProperty* page = panel->page(kGlyphPage);
  if (!page || !page->created()) return;
  propertiesUpdating_ = true;
  page->Load(GetActiveGlyphFrame(), 0, 0);
  propertiesUpdating_ = false;
}

GLYPH* FMAIN::PropertiesGlyph() {
  FONT* font = g_FontRegistry.GetFont(CurrentIndex());
  ui::MDIChildWindow* child = ActiveDocument();
  if (!font || !child) return nullptr;
  return font->GetGlyph(int32_t(child->Send(WMX_GETGLYPH)));
}

ui::LRESULT FMAIN::OnUpdateProperties(int code, ui::LPARAM argument) {
  // 1. Show the panel and hand its page the keyboard.
  if (code == kFocusPropertiesRequest) {
    ShowPropertiesPanel();
    if (!PropertiesFrameExists()) return 0;
    CParentProperty* page = propertyFrame_->panel()->currentPage();
    if (page && page->created()) {
      propertiesUpdating_ = true;
      page->SetFocus();
      propertiesUpdating_ = false;
    }
    return 0;
  }
  // 2. and 3. Nothing to show without a font, nor without a glyph unless
  // the glyph page is asked for.
  ui::MDIChildWindow* glyphWindow = GetActiveGlyphFrame();
  GLYPH_WINDOW_HOOKS* hooks = glyphWindow ? ActiveGlyphHooks() : nullptr;
  if (!hooks) glyphWindow = nullptr;
  if (CurrentIndex() < 0) {
    HidePropertiesPanel();
    return 0;
  }
  GLYPH* glyph = PropertiesGlyph();
  if (!glyph && code != kGlyphRequest && code != kShowGlyphRequest) {
    HidePropertiesPanel();
    return 0;
  }
  // 4. Whether the request goes on, and whether it shows the panel.
  if (!glyphWindow) {
    if (code == kShowGlyphRequest)
      ShowPropertiesPanel();
    else if (code != kGlyphRequest)
      return 0;
  } else if (code == kGlyphRequest) {
    // While the window has a view, only that view's own refresh counts.
    ui::Window* view = hooks->GlyphView();
    if (view && reinterpret_cast<ui::Window*>(argument) != view) return 0;
  } else if (code == kFollowNodeRequest) {
    if (!PropertiesFrameExists() || !propertyFrame_->IsVisible()) return 0;
  } else {
    ShowPropertiesPanel();
  }
  // 5. The glyph window hears of a panel it cannot have.
  if (!PropertiesFrameExists()) {
    if (hooks) hooks->RequestProperties(0, 0);
    return 0;
  }
  // 6. The page shown keeps what the user typed before another is loaded.
  if (code != kFollowNodeRequest) SyncPropertyPage(0);
  propertiesUpdating_ = true;
  if (code != kFollowNodeRequest && hooks) hooks->RequestProperties(code, intptr_t(argument));
  // 7.
  const PROPERTY_REQUEST request =
      PropertyRequestOf(code, glyph ? glyph->selectedPart : 0, intptr_t(argument));
  if (request.page == kNoPropertyPage) {
    HidePropertiesPanel();
    propertiesUpdating_ = false;
    return 0;
  }
  // 8. and 9.
  const bool switched = propertyFrame_->ShowPage(request);
  CPropertyPanel* panel = propertyFrame_->panel();
  CParentProperty* page = panel->currentPage();
  if (page) {
    page->SetSelectionKind(glyph ? glyph->selectedKind : 0);
    page->Load(glyphWindow, request.argument, request.subKind);
  }
  if (request.focus) {
    if (page && page->created()) page->SetFocus();
  } else if (switched) {
    Send(WMX_REQUEST, 2006, 0);
  }
  // 10.
  panel->SetCurrentPageCode(request.pageCode);
  propertiesUpdating_ = false;
  return 0;
}

ui::LRESULT FMAIN::SyncPropertyPage(int focus) {
  // 1.
  if (propertiesUpdating_ || !PropertiesFrameExists()) return 0;
  ui::MDIChildWindow* glyphWindow = GetActiveGlyphFrame();
  GLYPH_WINDOW_HOOKS* hooks = glyphWindow ? ActiveGlyphHooks() : nullptr;
  GLYPH* glyph = hooks ? hooks->ViewGlyph() : nullptr;
  if (!glyph) return 0;
  // 2. Only the page shown has a window; the others are left alone.
  const PROPERTY_REQUEST request = PropertyRequestOf(glyph->selectedKind, 0, 0);
  CParentProperty* page = propertyFrame_->panel()->page(request.page);
  if (page && page->created()) page->Store(glyphWindow, request.subKind);
  // 3.
  if (focus != 0)
    if (ui::Window* view = hooks->GlyphView()) view->SetFocus();
  return 0;
}

void FMAIN::PropertiesCommand() {
  ui::MDIChildWindow* glyphWindow = GetActiveGlyphFrame();
  GLYPH_WINDOW_HOOKS* hooks = glyphWindow ? ActiveGlyphHooks() : nullptr;
  // 1. The component tool has a properties dialog of its own.
  if (hooks && hooks->ToolKind() == kComponentToolKind) {
    HidePropertiesPanel();
    hooks->EditComponentProperties();
    return;
  }
  // 2.
  ShowPropertiesPanel();
  if (hooks && !PropertiesFrameExists()) {
    hooks->RequestProperties(0, 0);
    return;
  }
  // 3. The selected nodes, else the node chosen, else the glyph.
  if (GLYPH* glyph = hooks ? hooks->ViewGlyph() : nullptr) {
    if (glyph->IsAnySelected()) {
      OnUpdateProperties(kSelectionRequest, glyph->selectedElement);
      return;
    }
    if (glyph->IsNodeSelection()) {
      OnUpdateProperties(kNodeRequest, glyph->selectedElement);
      return;
    }
  }
  OnUpdateProperties(kShowGlyphRequest, 0);
}
