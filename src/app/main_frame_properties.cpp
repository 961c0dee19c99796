// The main frame's Properties panel: which page a request shows, switching
// and sizing pages, keeping the page in step with the selection, and the
// Properties command.
#include <functional>
#include <utility>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/property_panel.h"
#include "model/font.h"
#include "model/glyph.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"

namespace {

constexpr uint32_t kPropertiesCommand = 32887;
// Requests with a meaning of their own besides their page.
constexpr int kNodeRequest = 1;
constexpr int kSelectionRequest = 11;
constexpr int kShowGlyphRequest = 14;  // shows the panel even without a glyph window
constexpr int kComponentToolKind = 4;

// What the panel asks of the main frame.
class FMAIN_PROPERTY_HOST final : public PROPERTY_HOST {
 public:
  FMAIN_PROPERTY_HOST(FMAIN* frame, std::function<bool()> hasFont, std::function<GLYPH*()> glyph)
      : frame_(frame), hasFont_(std::move(hasFont)), glyph_(std::move(glyph)) {}
  ui::Window* HostWindow() override { return frame_; }
  bool HasCurrentFont() override { return hasFont_(); }
  GLYPH* CurrentGlyph() override { return glyph_(); }
  ui::MDIChildWindow* ActiveGlyphFrame() override { return frame_->GetActiveGlyphFrame(); }
  GLYPH_WINDOW_HOOKS* ActiveGlyphHooks() override { return frame_->ActiveGlyphHooks(); }
  int32_t ReadGeneralInt(const char* key, int32_t defaultValue) override {
    return AppProfile().GetInt("General", key, defaultValue);
  }
  void WriteGeneralInt(const char* key, int32_t value) override {
    AppProfile().WriteInt("General", key, value);
  }

 private:
  FMAIN* frame_;
  std::function<bool()> hasFont_;
  std::function<GLYPH*()> glyph_;
};

}  // namespace

void FMAIN::RegisterPropertiesCommand() {
  OnCommand(kPropertiesCommand, [this] { PropertiesCommand(); });
  OnUpdateUI(kPropertiesCommand, [this](ui::CommandUI& ui) { ui.Enable(CurrentIndex() >= 0); });
}

CPropertySwitcher& FMAIN::Properties() {
  if (!properties_) {
    propertyHost_ = std::make_unique<FMAIN_PROPERTY_HOST>(
        this, [this] { return CurrentIndex() >= 0; }, [this] { return PropertiesGlyph(); });
    properties_ = std::make_unique<CPropertySwitcher>(propertyHost_.get());
  }
  return *properties_;
}

CPropertyFrame* FMAIN::propertyFrame() {
  return properties_ ? properties_->frame() : nullptr;
}

void FMAIN::ShowPropertiesPanel() {
  Properties().Show();
}

void FMAIN::HidePropertiesPanel() {
  if (properties_) properties_->Hide();
}

void FMAIN::SavePropertiesPosition() {
  if (properties_) properties_->SavePosition();
}

// A changed glyph shows its new values on the glyph page, when that page is
// the one on screen.
void FMAIN::RefreshGlyphPropertyPage() {
  if (properties_) properties_->RefreshGlyphPage();
}

GLYPH* FMAIN::PropertiesGlyph() {
  FONT* font = g_FontRegistry.GetFont(CurrentIndex());
  ui::MDIChildWindow* child = ActiveDocument();
  if (!font || !child) return nullptr;
  return font->GetGlyph(int32_t(child->Send(WMX_GETGLYPH)));
}

ui::LRESULT FMAIN::OnUpdateProperties(int code, ui::LPARAM argument) {
  return Properties().Update(code, argument);
}

ui::LRESULT FMAIN::SyncPropertyPage(int focus) {
  return properties_ ? properties_->Sync(focus) : 0;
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
  if (hooks && !Properties().FrameExists()) {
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
