// The main frame's Multiple Master commands: define and remove an axis, the
// axis graph and names, assign a mask, generate an instance. The dialogs
// choose; the frame confirms, prepares the outlines, calls the font model and
// brings the Axis and Masters panels and every window up to date.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hints.h"
#include "model/mmspace.h"
#include "model/strings.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

namespace {

constexpr uint32_t kDefineAxisCommand = 32967;
constexpr uint32_t kRemoveAxisCommand = 32966;
constexpr uint32_t kAxisGraphCommand = 32969;
constexpr uint32_t kAxisNamesCommand = 32970;
constexpr uint32_t kAssignMaskCommand = 32973;
constexpr uint32_t kGenerateInstanceCommand = 33279;

constexpr int32_t kDefineAxisWarningText = 61378;
constexpr int32_t kDefineAxisQuestionText = 59505;
constexpr int32_t kQuadraticWarningText = 61379;
constexpr int32_t kQuadraticQuestionText = 61380;
constexpr int32_t kRemoveAxisWarningText = 61381;
constexpr int32_t kRemoveAxisQuestionText = 59506;
constexpr int32_t kAxisPassTitle = 59569;
constexpr int32_t kAxisPassText = 59570;
constexpr int32_t kAxisPassCancelledText = 59571;

constexpr int kMasterDialogOk = 1;

int AxisCountOf(const FONT* font) {
  return font && font->mm_space ? std::clamp(font->mm_space->axis_count, 0, MMSPACE::kMaxAxes) : 0;
}

// A string of the table with its "%1" replaced by the argument.
std::string TextWithArgument(int32_t id, const std::string& argument) {
  std::string text = res::LoadText(id);
  if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

// Copies a text into a fixed field, at most `most` characters, terminated.
template <size_t N>
void CopyAxisField(char (&field)[N], const std::string& text, size_t most) {
  const size_t n = std::min({text.size(), most, N - 1});
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// MMSPACE::CopyFrom derives every axis' short name and type from its name
// again; the short names and types the user gave are carried over after it.
void CarryAxisLabels(MMSPACE& to, const MMSPACE& from) {
  for (int a = 0; a < std::min(to.axis_count, from.axis_count) && a < MMSPACE::kMaxAxes; ++a) {
    if (!to.axes[a] || !from.axes[a]) continue;
    std::memcpy(to.axes[a]->short_name, from.axes[a]->short_name, sizeof to.axes[a]->short_name);
    std::memcpy(to.axes[a]->type, from.axes[a]->type, sizeof to.axes[a]->type);
  }
}

// What the design-space refresh remembers before the space changes: the Axis
// panel's position (when it exists) and the Masters panel's current master.
struct DESIGN_SPACE_MEMO {
  bool axisPanel = false;
  double position[MMSPACE::kMaxAxes] = {};
  int master = 0;
};

DESIGN_SPACE_MEMO RememberDesignPosition(FMAIN& frame) {
  DESIGN_SPACE_MEMO memo;
  MAIN_FRAME_PANELS& panels = frame.panels();
  if (panels.PanelFrame(kPanelAxis)) {
    memo.axisPanel = true;
    panels.AxisGetPosition(memo.position);
  }
  memo.master = panels.PanelFrame(kPanelMasters) ? panels.MastersCurrent() : 0;
  return memo;
}

// After the change: every window hears of it, the Axis panel goes back to the
// remembered position and sends its blend, and the remembered master (held to
// the masters the font has now) becomes current again.
void RestoreDesignPosition(FMAIN& frame, const DESIGN_SPACE_MEMO& memo) {
  const int32_t index = int32_t(frame.Send(WMX_GETCURRENTFONTINDEX));
  frame.Send(WMX_UPDATEFONT, ui::WPARAM(index), 0);
  frame.SendToDescendants(WMX_RESETBLEND, ui::WPARAM(index), 0);
  MAIN_FRAME_PANELS& panels = frame.panels();
  if (memo.axisPanel && panels.PanelFrame(kPanelAxis)) {
    panels.AxisSetPosition(memo.position);
    panels.AxisSendBlend();
  }
  const FONT* font = g_FontRegistry.GetFont(index);
  const int masters = font ? FontMasters(*font) : 1;
  const int master = std::clamp(memo.master, 0, masters - 1);
  if (panels.PanelFrame(kPanelMasters)) panels.MastersSelect(master);
  frame.Send(WMX_SETCURRENTMASTER, 0, master);
}

bool FontHasQuadraticCurves(const FONT& font) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    if (const GLYPH* glyph = font.GetGlyph(i); glyph && glyph->HasQuadraticNodes()) return true;
  }
  return false;
}

bool GlyphHasHints(const GLYPH& glyph) {
  return glyph.hints && (glyph.hints->hhints.count > 0 || glyph.hints->vhints.count > 0);
}

// The pass that prepares the outlines for a new axis, under a progress the
// user may cancel. Messages are pumped through the progress, so no window
// closes and the program does not quit meanwhile; the font is looked up
// through its pin after every pump. False when the user cancelled or the font
// went; glyphs visited before then stay converted.
bool PrepareGlyphsForNewAxis(const FONTPIN& pin, bool toCubic, bool toLinks, bool* changed) {
  FONT* font = pin.font();
  if (!font) return false;
  int cancelled = 0;
  ProgressBegin(&cancelled);
  ProgressSetTitleId(kAxisPassTitle);
  ProgressSetTextId(kAxisPassText);
  ProgressSetRange(0, font->GlyphCount());
  bool finished = true;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    if (GLYPH* glyph = font->GetGlyph(i)) {
      if (toCubic && glyph->HasQuadraticNodes()) {
        glyph->ConvertToCubic();
        *changed = true;
      }
      if (toLinks && GlyphHasHints(*glyph)) {
        if (glyph->hints->HintsToLinks(glyph, 0, 0)) *changed = true;
        glyph->UpdateHintFlags();
      }
    }
    if (cancelled) break;
    ProgressPumpMessages();
    ProgressSetPos(i);
    ProgressPumpMessages();
    font = pin.font();
    if (!font) {
      finished = false;
      break;
    }
  }
  // A Cancel during the last pumps counts too.
  if (cancelled) finished = false;
  ProgressEnd();
  return finished;
}

}  // namespace

void FMAIN::RegisterMasterCommands() {
  auto withFont = [this](ui::CommandUI& ui) { ui.Enable(CurrentFont() != nullptr); };
  auto withAxis = [this](ui::CommandUI& ui) {
    ui.Enable(AxisCountOf(CurrentFont()) > 0);
  };
  OnCommand(kDefineAxisCommand, [this] { DefineNewAxis(); });
  OnUpdateUI(kDefineAxisCommand, [this](ui::CommandUI& ui) {
    const FONT* font = CurrentFont();
    ui.Enable(font && AxisCountOf(font) < MMSPACE::kMaxAxes);
  });
  OnCommand(kRemoveAxisCommand, [this] { RemoveAxisCommand(); });
  OnUpdateUI(kRemoveAxisCommand, withAxis);
  OnCommand(kAxisGraphCommand, [this] { EditAxisGraph(); });
  OnUpdateUI(kAxisGraphCommand, withAxis);
  OnCommand(kAxisNamesCommand, [this] { ModifyAxisNames(); });
  OnUpdateUI(kAxisNamesCommand, withAxis);
  OnCommand(kAssignMaskCommand, [this] { AssignMaskCommand(); });
  OnUpdateUI(kAssignMaskCommand, withFont);
  OnCommand(kGenerateInstanceCommand, [this] { GenerateInstanceCommand(); });
  OnUpdateUI(kGenerateInstanceCommand, withAxis);
}

void FMAIN::DefineNewAxis() {
  const int32_t index = CurrentIndex();
  if (index < 0) return;
  // The pass below pumps messages: the font stays loaded and is found
  // through its pin, whatever becomes current meanwhile.
  FONTPIN pin(g_FontRegistry, index);
  FONT* font = pin.font();
  if (!font || !font->mm_space || AxisCountOf(font) >= MMSPACE::kMaxAxes) return;

  ADD_AXIS_CHOICE choice;
  if (dialogs().AddAxis(this, font, &choice) != kMasterDialogOk) return;
  if (dialogs().Ask(this, res::LoadText(kDefineAxisWarningText),
                    TextWithArgument(kDefineAxisQuestionText, choice.fullName),
                    kAskYesNo) != kMasterDialogOk)
    return;

  const DESIGN_SPACE_MEMO memo = RememberDesignPosition(*this);
  bool toCubic = false;
  if (FontHasQuadraticCurves(*font)) {
    toCubic = dialogs().Ask(this, res::LoadText(kQuadraticWarningText),
                            res::LoadText(kQuadraticQuestionText), kAskYesNo) == kMasterDialogOk;
  }
  const bool toLinks = choice.hintsToLinks != 0;
  if (toCubic || toLinks) {
    bool changed = false;
    const bool finished = PrepareGlyphsForNewAxis(pin, toCubic, toLinks, &changed);
    font = pin.font();
    if (!finished) {
      // No undo reaches the pass: what it converted stays, and the windows
      // and the save prompt must know.
      if (changed && font) {
        font->modified = 1;
        Send(WMX_UPDATEFONT, ui::WPARAM(CurrentIndex()), 0);
      }
      dialogs().Ask(this, res::LoadText(kAxisPassCancelledText), std::string(), kAskOk);
      return;
    }
    if (!font || !font->mm_space) return;
  }

  if (!font->AddAxis(choice.fullName.c_str())) return;
  MMSPACE& space = *font->mm_space;
  if (MMAXIS* axis = space.axis_count > 0 ? space.axes[space.axis_count - 1] : nullptr) {
    CopyAxisField(axis->short_name, choice.shortName, 2);
    CopyAxisField(axis->type, choice.type, 31);
  }
  RestoreDesignPosition(*this, memo);

  if (ActiveDocument() && ActiveKind() != kFontWindowKind) {
    if (!Query(1, 0)) TogglePanel(kPanelMasters);
    if (!Query(2, 0)) TogglePanel(kPanelAxis);
  }
}

void FMAIN::RemoveAxisCommand() {
  FONT* font = CurrentFont();
  if (AxisCountOf(font) < 1) return;

  int axis = -1;
  double sliderValue = 0.0;
  if (dialogs().RemoveAxis(this, font, &axis, &sliderValue) != kMasterDialogOk) return;
  // The choice comes from outside: an axis the font does not have ends the
  // command as no choice does.
  if (axis < 0 || axis >= AxisCountOf(font) || !font->mm_space->axes[axis]) return;
  if (dialogs().Ask(this, res::LoadText(kRemoveAxisWarningText),
                    TextWithArgument(kRemoveAxisQuestionText, font->mm_space->axes[axis]->name),
                    kAskYesNo) != kMasterDialogOk)
    return;

  const DESIGN_SPACE_MEMO memo = RememberDesignPosition(*this);
  const double factor = font->mm_space->DesignToNormalized(axis, sliderValue);
  font->RemoveAxis(axis, factor);
  RestoreDesignPosition(*this, memo);
}

void FMAIN::EditAxisGraph() {
  FONT* font = CurrentFont();
  if (AxisCountOf(font) < 1) return;
  if (dialogs().AxisGraph(this, font) != kMasterDialogOk) return;
  Send(WMX_UPDATEFONT, ui::WPARAM(CurrentIndex()), 0);
}

void FMAIN::ModifyAxisNames() {
  FONT* font = CurrentFont();
  if (AxisCountOf(font) < 1) return;
  // The dialog edits a copy of its own; the font changes only on OK.
  auto copy = std::make_unique<MMSPACE>();
  copy->CopyFrom(*font->mm_space);
  CarryAxisLabels(*copy, *font->mm_space);
  if (dialogs().EditAxisNames(this, font, copy.get()) != kMasterDialogOk) return;

  const DESIGN_SPACE_MEMO memo = RememberDesignPosition(*this);
  font->mm_space->CopyFrom(*copy);
  CarryAxisLabels(*font->mm_space, *copy);
  font->modified = 1;
  RestoreDesignPosition(*this, memo);
}

void FMAIN::AssignMaskCommand() {
  const int32_t index = CurrentIndex();
  if (index < 0) return;
  FONTPIN target(g_FontRegistry, index);
  if (!target.font()) return;

  int32_t sourceIndex = -1;
  WEIGHTVECTOR weights;
  int createGlyphs = 0;
  if (dialogs().AssignMask(this, target.font(), &sourceIndex, &weights, &createGlyphs) !=
      kMasterDialogOk)
    return;
  if (sourceIndex < 0 || sourceIndex >= g_FontRegistry.Count()) return;
  // Both fonts stay loaded while the one takes masks from the other.
  FONTPIN source(g_FontRegistry, sourceIndex);
  FONT* font = target.font();
  if (!font || !source.font()) return;
  font->AssignMask(source.font(), &weights, createGlyphs ? FONT::kAddMissingGlyphs : 0);
  if (createGlyphs) font->RebuildCodeMap();
  Send(WMX_UPDATEFONT, ui::WPARAM(CurrentIndex()), 0);
}

void FMAIN::GenerateInstanceCommand() {
  FONT* font = CurrentFont();
  if (AxisCountOf(font) < 1) return;
  WEIGHTVECTOR weights;
  if (dialogs().GenerateInstance(this, font, &weights) != kMasterDialogOk) return;
  font = CurrentFont();
  if (!font) return;
  FONT* made = nullptr;
  if (!font->MakeInstance(&made, &weights, 1) || !made) return;
  g_FontRegistry.AddFont(std::unique_ptr<FONT>(made), nullptr);
  OnFontAppended();
  OpenFontWindowOnCurrent();
}
