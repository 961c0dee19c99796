// The main frame's commands on whole fonts and document windows: a new font,
// the font, glyph and metrics windows, Save All, Close All, Revert, Font
// Info, Options and Transform Range, with the rules that enable them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "model/undo.h"
#include "model/weightvector.h"
#include "registry/font_registry.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace {

// Commands of this family.
constexpr uint32_t kNewFontCommand = 57600;
constexpr uint32_t kFontWindowCommand = 32992;
constexpr uint32_t kNewGlyphWindowCommand = 32990;
constexpr uint32_t kNewMetricsWindowCommand = 32991;
constexpr uint32_t kFontInfoCommand = 33001;
constexpr uint32_t kOptionsCommand = 32894;
constexpr uint32_t kTransformRangeCommand = 32976;
constexpr uint32_t kSaveAllCommand = 33003;
constexpr uint32_t kCloseAllCommand = 33243;
constexpr uint32_t kRevertCommand = 33233;
constexpr uint32_t kExitCommand = 32865;

// "Do you want to revert current font to the last saved version?"
constexpr int32_t kRevertQuestion = 59701;
// The Transform Range dialog's range choices the frame presets.
constexpr int kRangeCharactersList = 3;
constexpr int kRangeAllOpenFonts = 5;
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

bool AnyFontOpen() {
  return g_FontRegistry.Count() > 0;
}

// Where the pinned font stands in the registry now; -1 when it left.
int32_t RegistryIndexOf(const FONT* font) {
  if (font == nullptr) return -1;
  for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
    if (g_FontRegistry.entries[size_t(i)].font.get() == font) return i;
  return -1;
}

bool HasFileName(const FONT* font) {
  return font != nullptr && !font->file_name.IsNull() && *font->file_name.Get() != 0;
}

// A glyph's reference in the metrics text: "/" and its name.
void AppendGlyphName(std::string& text, const GLYPH& glyph) {
  const char* name = glyph.Name();
  text += '/';
  if (name != nullptr) text += name;
}

// A code written as the character itself; the two characters that open a
// reference are doubled so that they stand for themselves.
void AppendCharacter(std::string& text, int32_t code) {
  const char c = char(uint8_t(code));
  text += c;
  if (c == '/' || c == '\\') text += c;
}

void AppendUnicodeOrName(std::string& text, const GLYPH& glyph) {
  if (glyph.UnicodeCount() > 0) {
    char value[16];
    std::snprintf(value, sizeof value, "\\%.4X", unsigned(glyph.GetUnicode(0)));
    text += value;
  } else {
    AppendGlyphName(text, glyph);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The metrics text.

std::string FMAIN::MetricsTextEntry(const FONT& font, const GLYPH& glyph, int32_t code) {
  std::string text;
  const bool character = code >= 32 && code <= 255;
  switch (font.chart_mode) {
    case FONT::kNamesMode:
      if (character && font.encoding && (font.encoding_id == 1 || font.encoding_id == 2))
        AppendCharacter(text, code);
      else
        AppendGlyphName(text, glyph);
      break;
    case FONT::kIndexMode:
      AppendGlyphName(text, glyph);
      break;
    case FONT::kCodepageMode:
      if (character)
        AppendCharacter(text, code);
      else
        AppendUnicodeOrName(text, glyph);
      break;
    case FONT::kUnicodeRangeMode:
      AppendUnicodeOrName(text, glyph);
      break;
    default:
      break;
  }
  return text;
}

std::string FMAIN::MetricsTextFromCells(const FONT& font, const std::vector<int32_t>& cells) {
  std::string text;
  int glyphs = 0;
  for (int32_t cell : cells) {
    if (glyphs == kMetricsTextGlyphs) break;
    const GLYPH* glyph = font.GetGlyphByCode(cell);
    if (glyph == nullptr) continue;
    text += MetricsTextEntry(font, *glyph, cell);
    ++glyphs;
  }
  return text;
}

// The text a new metrics window starts with: what the active window shows
// of the current font.
std::string FMAIN::MetricsTextOfActiveWindow() {
  ui::MDIChildWindow* child = ActiveDocument();
  const int32_t index = CurrentIndex();
  if (child == nullptr || index < 0) return std::string();
  const FONT* font = g_FontRegistry.GetFont(index);
  if (font == nullptr) return std::string();
  switch (ActiveKind()) {
    case kGlyphWindowKind: {
      const int32_t glyph = int32_t(child->Send(WMX_GETGLYPH));
      // The window's answer may name no glyph of the font.
      const GLYPH* g = font->GetGlyph(glyph);
      if (g == nullptr) return std::string();
      return MetricsTextEntry(*font, *g, font->FindCodeOfGlyph(glyph));
    }
    case kMetricsWindowKind:
      if (auto* hooks = dynamic_cast<METRICS_WINDOW_HOOKS*>(child)) return hooks->Text();
      return std::string();
    case kFontWindowKind:
      if (auto* hooks = dynamic_cast<FONT_WINDOW_HOOKS*>(child))
        return MetricsTextFromCells(*font, hooks->SelectedCells());
      return std::string();
    default:
      return std::string();
  }
}

// ---------------------------------------------------------------------------
// The commands and their enable rules.

void FMAIN::RegisterWindowCommands() {
  auto fontOpen = [](ui::CommandUI& ui) { ui.Enable(AnyFontOpen()); };
  OnCommand(kNewFontCommand, [this] { NewFont(); });
  OnCommand(kFontWindowCommand, [this] { OpenFontWindowOnCurrent(); });
  OnCommand(kNewGlyphWindowCommand, [this] { NewGlyphWindowCommand(); });
  OnUpdateUI(kNewGlyphWindowCommand, fontOpen);
  OnCommand(kNewMetricsWindowCommand, [this] { NewMetricsWindow(); });
  OnUpdateUI(kNewMetricsWindowCommand, fontOpen);
  OnCommand(kFontInfoCommand, [this] { OpenFontInfo(-1); });
  OnUpdateUI(kFontInfoCommand, fontOpen);
  OnCommand(kOptionsCommand, [this] { OpenOptions(-1, this); });
  OnCommand(kTransformRangeCommand, [this] { TransformRange(); });
  OnCommand(kSaveAllCommand, [this] { SaveAll(); });
  OnUpdateUI(kSaveAllCommand, fontOpen);
  OnCommand(kCloseAllCommand, [this] { CloseAll(); });
  OnCommand(kRevertCommand, [this] { Revert(); });
  OnUpdateUI(kRevertCommand, [this](ui::CommandUI& ui) {
    const int32_t index = CurrentIndex();
    ui.Enable(index >= 0 && HasFileName(g_FontRegistry.GetFont(index)));
  });
  // Exit: the same road as the close box.
  OnCommand(kExitCommand, [this] { Post(ui::msg::kClose); });
}

// ---------------------------------------------------------------------------
// New fonts and document windows.

void FMAIN::OnFontAppended() {
  if (!AnyFontOpen()) return;
  g_FontRegistry.current = g_FontRegistry.Count() - 1;
  AddToFontsPanel(g_FontRegistry.current);
}

void FMAIN::NewFont() {
  auto font = std::make_unique<FONT>();
  font->BuildNamesCodeMap();
  g_FontRegistry.AddFont(std::move(font), nullptr);
  OnFontAppended();
  OpenFontWindowOnCurrent();
}

bool FMAIN::ActiveChildMaximized() const {
  bool maximized = false;
  if (IsWindow(client())) client()->GetActive(&maximized);
  return maximized;
}

void FMAIN::OpenFontWindowOnCurrent() {
  const int32_t index = CurrentIndex();
  if (index < 0) return;
  ui::MDIChildWindow* window = dialogs_->NewFontWindow(*this, index, ActiveChildMaximized());
  if (window == nullptr || !IsWindow(window)) return;
  window->Send(WMX_SETFONT, ui::WPARAM(index));
  window->Send(WMX_SELECTCELL, ui::WPARAM(g_Options->DefaultGlyph));
  // Eight cells a row, or as many multiples of eight as the client holds.
  if (auto* chart = dynamic_cast<FCHART*>(window); chart && IsWindow(chart))
    chart->FitInitialWidth();
  if (FONT* font = g_FontRegistry.GetFont(index)) {
    framePanels_->OpenTypeSetFont(font, false);
    framePanels_->PreviewSetFont(font, -1, true);
  }
  if (IsWindow(window)) window->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
}

void FMAIN::OpenGlyphWindow(int32_t glyph, int32_t index) {
  // The index may come from any window's message.
  if (index < 0 || index >= g_FontRegistry.Count()) return;
  ui::MDIChildWindow* window = dialogs_->NewGlyphWindow(*this, index, ActiveChildMaximized());
  if (window == nullptr || !IsWindow(window)) return;
  window->Send(WMX_SETFONT, ui::WPARAM(index));
  window->Send(WMX_GOTOGLYPH, ui::WPARAM(glyph));
  if (IsWindow(window)) window->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
}

ui::LRESULT FMAIN::OnEditGlyph(int32_t glyph, int32_t index) {
  if (index < 0 || index >= g_FontRegistry.Count()) return 0;
  // The font's glyph window nearest the top takes the glyph.
  if (IsWindow(client())) {
    for (ui::MDIChildWindow* child : client()->MDIChildren()) {
      if (child->Send(WMX_GETWINDOWKIND) != kGlyphWindowKind ||
          child->Send(WMX_GETFONT, 0) != index)
        continue;
      if (child->IsMinimized() || child->isMaximizedInClient()) child->MDIRestore();
      if (!IsWindow(child)) return 0;
      child->Send(WMX_GOTOGLYPH, ui::WPARAM(glyph));
      if (!IsWindow(child)) return 0;
      child->MDIActivate();
      if (IsWindow(child)) child->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
      return 0;
    }
  }
  OpenGlyphWindow(glyph, index);
  return 0;
}

void FMAIN::ShowGlyphInFontWindow() {
  ui::MDIChildWindow* child = ActiveDocument();
  if (child == nullptr) return;
  const int32_t index = int32_t(child->Send(WMX_GETFONT, 0));
  const int32_t glyph = int32_t(child->Send(WMX_GETGLYPH));
  // A window without a font has no font window to show its glyph in.
  if (index < 0) return;
  auto* window = dynamic_cast<ui::MDIChildWindow*>(FindFontWindow(index));
  if (window == nullptr) return;
  window->MDIActivate();
  if (IsWindow(window) && window->IsMinimized()) window->MDIRestore();
  if (IsWindow(window)) window->Send(WMX_GOTOGLYPH, ui::WPARAM(glyph));
}

void FMAIN::NewGlyphWindowCommand() {
  if (!AnyFontOpen()) return;
  const int32_t glyph = GetGlyphForCommand();
  OpenGlyphWindow(glyph, CurrentIndex());
}

void FMAIN::NewMetricsWindow() {
  if (!AnyFontOpen()) return;
  const int32_t index = CurrentIndex();
  // Read before the new window takes the activation.
  const std::string text = MetricsTextOfActiveWindow();
  ui::MDIChildWindow* window = dialogs_->NewMetricsWindow(*this, index, ActiveChildMaximized());
  if (window == nullptr || !IsWindow(window)) return;
  window->Send(WMX_SETFONT, ui::WPARAM(index));
  if (!IsWindow(window)) return;
  if (auto* hooks = dynamic_cast<METRICS_WINDOW_HOOKS*>(window)) hooks->SetText(text);
  if (IsWindow(window)) window->Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack));
}

// ---------------------------------------------------------------------------
// Font Info, Options, Transform Range.

void FMAIN::OpenFontInfo(int32_t index) {
  if (index < 0) index = CurrentIndex();
  if (index < 0 || index >= g_FontRegistry.Count()) return;
  // Held in memory while the dialog edits it, wherever its index goes.
  FONTPIN pin(g_FontRegistry, index);
  FONT* font = pin.font();
  if (font == nullptr) return;

  // The font as it was, for a Cancel; and what the restoring copy would
  // reset although the dialog never edits it.
  FONT before(0);
  before.CopyFrom(font, 0);
  const int32_t modified = font->modified;
  const int32_t chartPage = font->chart_page;
  WEIGHTVECTOR previewWeights;
  previewWeights.CopyFrom(&font->preview_weights);

  const int result = dialogs_->FontInfo(this, font);
  if (result == kDialogCancel) {
    // The undo history belongs to the glyphs, which the copy leaves alone.
    std::unique_ptr<UNDOHISTORY> undo = std::move(font->undo);
    font->CopyFrom(&before, 0);
    font->undo = std::move(undo);
    font->modified = modified;
    font->chart_page = chartPage;
    font->preview_weights.CopyFrom(&previewWeights);
  } else {
    font->modified = 1;
  }
  index = RegistryIndexOf(font);
  if (index < 0) return;
  Send(WMX_UPDATEFONT, ui::WPARAM(index), 0);
  Send(WMX_REQUEST, ui::WPARAM(kRequestFocusBack), 0);
}

void FMAIN::OpenOptions(int page, ui::Window* parent) {
  if (parent == nullptr) parent = this;
  ui::Window* glyphWindow = GetActiveGlyphFrame();
  Send(WMX_PROGRESSSTATE, 1, 0);
  const int result = dialogs_->Options(parent, page, glyphWindow);
  Send(WMX_PROGRESSSTATE, 0, 0);
  if (result != kDialogOk) return;
  g_Options->Save(AppProfile());
  AppProfile().Flush();
  SendToDescendants(WMX_OPTIONSCHANGED, 0, 0);
}

void FMAIN::TransformRange() {
  TRANSFORM_RANGE range;
  const int32_t index = CurrentIndex();
  FONT* font = index >= 0 ? g_FontRegistry.GetFont(index) : nullptr;
  ui::MDIChildWindow* child = ActiveDocument();
  if (font != nullptr) {
    const int32_t glyph = child != nullptr ? int32_t(child->Send(WMX_GETGLYPH)) : -1;
    const int32_t code = font->FindCodeOfGlyph(glyph);
    range.first = range.last = range.current = code;
    switch (ActiveKind()) {
      case kMetricsWindowKind:
        if (auto* hooks = dynamic_cast<METRICS_WINDOW_HOOKS*>(child)) {
          range.glyphList = hooks->Text();
          range.hasGlyphList = true;
        }
        if (glyph < 0) range.rangeChoice = kRangeCharactersList;
        break;
      case kFontWindowKind:
        if (auto* hooks = dynamic_cast<FONT_WINDOW_HOOKS*>(child)) {
          const std::vector<int32_t> cells = hooks->SelectedCells();
          if (!cells.empty()) {
            range.first = *std::min_element(cells.begin(), cells.end());
            range.last = *std::max_element(cells.begin(), cells.end());
          }
          if (!cells.empty() && range.first >= 0) {
            range.selection.assign(size_t(range.last) / 32 + 1, 0);
            for (const int32_t cell : cells)
              range.selection[size_t(cell) / 32] |= uint32_t(1) << (cell % 32);
          }
          range.selectionValue = hooks->SelectionValue();
        }
        break;
      default:
        break;
    }
  } else {
    range.rangeChoice = kRangeAllOpenFonts;
  }
  const int result = dialogs_->TransformRange(this, font, &range);
  if (result == kDialogOk && font != nullptr) {
    const int32_t current = CurrentIndex();
    if (current >= 0) Send(WMX_UPDATEFONT, ui::WPARAM(current), 0);
  }
  if (ui::MDIChildWindow* active = ActiveDocument()) active->SetFocus();
}

// ---------------------------------------------------------------------------
// Save All, Close All, Revert.

void FMAIN::SaveAll() {
  for (int32_t i = 0; i < g_FontRegistry.Count(); ++i)
    SaveFont(i);
}

void FMAIN::CloseAll() {
  while (g_FontRegistry.Count() > 0) {
    const int32_t before = g_FontRegistry.Count();
    if (CloseFont(0, true) == 0) return;
    // A close that left the font open (closing refused) would come round
    // again for ever.
    if (g_FontRegistry.Count() >= before) return;
  }
}

void FMAIN::Revert() {
  const int32_t index = CurrentIndex();
  if (index < 0) return;
  FONTPIN pin(g_FontRegistry, index);
  FONT* font = pin.font();
  if (!HasFileName(font)) return;
  if (font->modified != 0 &&
      dialogs_->Ask(this, res::LoadText(kRevertQuestion), std::string(), kAskYesNo) != kDialogOk)
    return;
  // The path is the font's own: copied, since the read may take a while.
  const std::string path = font->file_name.Get();
  int result = kOpenDone;
  std::unique_ptr<FONT> read(g_FontRegistry.OpenFontFile(path.c_str(), &result));
  if (read == nullptr) return;
  if (result != kOpenDone && result != kOpenAlreadyOpen) return;
  // The font may have moved while the file was read.
  const int32_t at = RegistryIndexOf(font);
  if (at < 0) return;

  const bool axisPanel = framePanels_->PanelFrame(kPanelAxis) != nullptr;
  double position[4] = {};
  if (axisPanel) framePanels_->AxisGetPosition(position);
  font->CopyFrom(read.get(), 1);
  // The read font goes afterwards: its layout data can move rather than be
  // copied.
  font->ot_data = std::move(read->ot_data);

  Send(WMX_UPDATEFONT, ui::WPARAM(at), 2);
  SendToDescendants(WMX_RESETBLEND, ui::WPARAM(at), 0);
  if (axisPanel && framePanels_->PanelFrame(kPanelAxis) != nullptr) {
    framePanels_->AxisSetPosition(position);
    framePanels_->AxisSendBlend();
  }
  if (framePanels_->PanelFrame(kPanelMasters) != nullptr) framePanels_->MastersSelect(0);
  if (FontMasters(*font) == 1) {
    for (int panel : {kPanelMasters, kPanelAxis}) {
      ui::Window* frame = framePanels_->PanelFrame(panel);
      if (frame != nullptr && frame->IsVisible()) TogglePanel(panel);
    }
  }
  Send(WMX_SETCURRENTMASTER, 0, 0);
}
