// The glyph window's component and anchor commands: Add Component with its
// glyph chooser, Edit Composite, which hands the glyph's first component to
// the component tool, and Add Anchor at the place of the last right press.
// Each change is one undo step, bracketed for the main frame.
#include <memory>

#include "appkit/wmx_messages.h"
#include "editors/component_chooser.h"
#include "editors/glyph_window.h"
#include "model/components.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/otglyphinfo.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace glyph_window_components_detail {

// GLYPH::HasContent's bit for components.
constexpr uint32_t kHasComponents = 0x20;
// A new anchor goes in as a change of the glyph's outline data.
constexpr int kAnchorChangeKind = CEditFrame::kChangeOutline;
// The component array grows by this many records at a time.
constexpr int32_t kComponentGrowth = 4;
// WMX_UICOMMAND's code that sets the layers of every glyph window
// ("PaintStyleEx" in lParam), and the layer anchors are drawn in.
constexpr ui::WPARAM kLayersCode = 16;
constexpr uint32_t kAnchorsLayer = GEOMCONTEXT::kShowAnchors;

// The chooser's "create missing glyphs" setting lives twice: in the
// preferences and in the chooser's own copy, which every chooser reloads
// from the preferences when it is made and which OK writes back. Both are
// off while the component chooser runs (choosing a code without a glyph
// must not make one) and both come back however the chooser ends.
class CreateSettingOff {
 public:
  CreateSettingOff()
      : preference_(g_Options != nullptr ? g_Options->CreateUnexistingCharacters : 0),
        chooser_(CGetGlyphDlg::createFlag) {
    if (g_Options != nullptr) g_Options->CreateUnexistingCharacters = 0;
    CGetGlyphDlg::createFlag = 0;
  }
  ~CreateSettingOff() {
    if (g_Options != nullptr) g_Options->CreateUnexistingCharacters = preference_;
    CGetGlyphDlg::createFlag = chooser_;
  }
  CreateSettingOff(const CreateSettingOff&) = delete;
  CreateSettingOff& operator=(const CreateSettingOff&) = delete;

 private:
  int preference_;
  int chooser_;
};

}  // namespace glyph_window_components_detail

namespace gwcd = glyph_window_components_detail;

// ---------------------------------------------------------------------------
// The chooser

CGetGlyphDlgComposite::CGetGlyphDlgComposite(ui::Window* parent) : CGetGlyphDlg(parent) {
  title = res::LoadTextOr(kComponentTitleText, "Select a Component Glyph");
}

// Only plain glyphs other than the edited one: a glyph cannot be its own
// component, and components are never nested.
int CGetGlyphDlgComposite::AcceptGlyph(int32_t glyph) {
  if (glyph == excludedGlyph || font == nullptr) return 0;
  const GLYPH* candidate = font->GetGlyph(glyph);
  return candidate != nullptr && candidate->HasContent(gwcd::kHasComponents) == 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Commands

bool FGEDIT::CanAddComponent() const {
  return HasGlyph() && !IsLocked(kLockComponents);
}

bool FGEDIT::CanEditComposite() const {
  return HasGlyph() && !IsLocked(kLockComponents) &&
         view_->glyph->HasContent(gwcd::kHasComponents) != 0;
}

bool FGEDIT::CanAddAnchor() const {
  return HasGlyph();
}

void FGEDIT::OnAddComponent() {
  if (!CanAddComponent()) return;
  const int32_t edited = view_->glyphIndex;
  FONT* font = view_->font;
  // The program's windows delete themselves when destroyed, and this one
  // may go while the chooser runs (its font closed): only the pointer taken
  // before is asked about afterwards, never the object.
  const ui::Window* self = this;
  int32_t chosen = -1;
  {
    const gwcd::CreateSettingOff createOff;
    CGetGlyphDlgComposite chooser(this);
    // The chooser loaded its copy of the setting when it was made.
    CGetGlyphDlg::createFlag = 0;
    chooser.noCreate = 1;
    chooser.excludedGlyph = edited;
    chooser.font = font;
    if (chooser.DoModal() != ui::dlgid::kOk) return;
    chosen = chooser.result;
  }
  if (!ui::IsWindow(self)) return;
  // OK with no row chosen (Enter on an empty list) names no glyph; and the
  // window may have moved to another glyph or font while the chooser ran.
  if (chosen < 0 || chosen == edited || !HasGlyph() || view_->glyphIndex != edited ||
      view_->font != font)
    return;

  GLYPH* glyph = view_->glyph;
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(edited), ui::LPARAM(kChangePaste));
  SEACDATA component;
  component.index = chosen;
  const GLYPH* base = font->GetGlyph(chosen);
  glyph->FreeTrueTypeData();
  if (!glyph->components) {
    glyph->components = std::make_unique<EXARRAY<SEACDATA>>();
    glyph->components->growBy = gwcd::kComponentGrowth;
  }
  glyph->components->Append(&component, 1);
  // A new composite starts with its base glyph's advance widths.
  if (base != nullptr && glyph->NodeCount() == 0 && glyph->components->Count() == 1)
    glyph->AssignMetrics(base);
  view_->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(edited),
                       reinterpret_cast<ui::LPARAM>(view_.get()));
}

// The update rule keeps the command enabled under an operation tool or the
// zoom tool; the command itself waits until they are gone, and does nothing
// while the component tool is already current.
void FGEDIT::OnEditComposite() {
  if (!CanEditComposite() || GetToolKind() != 0) return;
  TOOL_ARGS args;
  args.elementIndex = 0;
  if (PushTool(view_.get(), tool_class::kComponent, args) == nullptr) return;
  NotifyToolChanged();
}

void FGEDIT::OnAddAnchor() {
  if (!CanAddAnchor()) return;
  const int32_t index = view_->glyphIndex;
  GLYPH* glyph = view_->glyph;
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), ui::LPARAM(gwcd::kAnchorChangeKind));
  if (!glyph->otData) glyph->otData = std::make_unique<OTGLYPHINFO>();
  OTANCHOR anchor;
  anchor.x.value = view_->lastRightPress.x;
  anchor.y.value = view_->lastRightPress.y;
  glyph->otData->anchors.Append(&anchor, 1);
  const int32_t added = glyph->otData->anchors.Count() - 1;
  // The new anchor must be seen: every window's anchors layer goes on.
  const uint32_t layers = g_Options != nullptr ? uint32_t(g_Options->PaintStyleEx) : 0;
  if ((layers & gwcd::kAnchorsLayer) == 0)
    ui::SendToMainWindow(WMX_UICOMMAND, gwcd::kLayersCode, ui::LPARAM(layers | gwcd::kAnchorsLayer));
  view_->Invalidate(nullptr, true);
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(index), reinterpret_cast<ui::LPARAM>(view_.get()));
  view_->EditAnchorName(added);
}
