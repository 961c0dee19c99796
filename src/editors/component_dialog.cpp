// The Component Properties dialog.
#include "editors/component_dialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/font.h"
#include "model/glyph.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace component_dialog_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using Dlg = CPropSeac;

constexpr int32_t kBoldWeight = 700;

//   1944 / 1618           the component's glyph: label, name box (sorted)
//   1945                  the shift: x 1619 / 1620, y 1472 / 1621
//   1946                  the scale in percent: x 1473 / 1622, y 1474 / 1624
ui::DialogTemplate DialogTemplate() {
  ui::DialogTemplate t;
  t.caption = "Component Properties";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 110, 108};
  // The spins write whole numbers into their buddy boxes, without thousands separators. No
  // automatic buddy style is set, so OnInitDialog has to tie each spin to its box.
  const uint32_t spin =
      ws::kVisible | ui::uds::kSetBuddyInt | ui::uds::kArrowKeys | ui::uds::kNoThousands;
  const uint32_t edit = ws::kTabStop | ui::es::kAutoHScroll;
  // The order of the items is the tab order: the component box is the first tab stop, and the
  // mnemonics of the Position and Scale labels lead to the next tab stop after them, their X box.
  t.items = {
      dlgitem::Label("Component:", Dlg::kComponentLabel, {7, 6, 96, 8}),
      dlgitem::ComboBox(Dlg::kComponentCombo, {7, 16, 96, 120},
                        ui::cbs::kDropDown | ui::cbs::kSort | ui::cbs::kAutoHScroll | ws::kVScroll |
                            ws::kTabStop),
      dlgitem::Label("&Position:", Dlg::kPositionLabel, {7, 34, 96, 8}),
      dlgitem::Label("X:", -1, {7, 47, 9, 8}),
      dlgitem::EditBox(Dlg::kShiftXEdit, {17, 45, 30, 12}, edit),
      dlgitem::Control(ui::control_class::kUpDown, "", Dlg::kShiftXSpin, {47, 45, 8, 12}, spin),
      dlgitem::Label("Y:", -1, {57, 47, 9, 8}),
      dlgitem::EditBox(Dlg::kShiftYEdit, {67, 45, 30, 12}, edit),
      dlgitem::Control(ui::control_class::kUpDown, "", Dlg::kShiftYSpin, {97, 45, 8, 12}, spin),
      dlgitem::Label("&Scale:", Dlg::kScaleLabel, {7, 62, 96, 8}),
      dlgitem::Label("X:", -1, {7, 75, 9, 8}),
      dlgitem::EditBox(Dlg::kScaleXEdit, {17, 73, 30, 12}, edit),
      dlgitem::Control(ui::control_class::kUpDown, "", Dlg::kScaleXSpin, {47, 73, 8, 12}, spin),
      dlgitem::Label("Y:", -1, {57, 75, 9, 8}),
      dlgitem::EditBox(Dlg::kScaleYEdit, {67, 73, 30, 12}, edit),
      dlgitem::Control(ui::control_class::kUpDown, "", Dlg::kScaleYSpin, {97, 73, 8, 12}, spin),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {7, 90, 46, 14}, ws::kGroup | ws::kTabStop),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {57, 90, 46, 14}, ws::kTabStop),
  };
  return t;
}

void RegisterDialogTemplate() {
  // The static's initializer runs once, however many dialogs are constructed. The registered
  // address stays valid because ComponentDialogTemplate() returns a function-local static.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, Dlg::kTemplateId, &ComponentDialogTemplate());
    return true;
  }();
  (void)done;
}

bool HasComponents(const GLYPH& g) {
  return g.components && g.components->Count() > 0;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// "uniXXXX..." of seven or more characters: a name made from a Unicode
// value, which the font's encoding shows already.
bool IsUnicodeValueName(const char* name) {
  // The length test also keeps the loop below inside the string. "uni0301" and "uni0301.alt" pass,
  // "uni030" is too short, and "unicorn" fails at its 'o'.
  if (std::strlen(name) < 7 || !StartsWith(name, "uni")) return false;
  for (int i = 3; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Decides by the name alone whether a glyph is worth listing. It filters the list only: OnOK
// accepts a typed name that is refused here.
bool OfferedByName(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == '_') return false;
  if (std::strcmp(name, ".notdef") == 0 || std::strcmp(name, ".null") == 0) return false;
  if (StartsWith(name, "null")) return false;
  return !IsUnicodeValueName(name);
}

}  // namespace component_dialog_detail

namespace cdd = component_dialog_detail;

const ui::DialogTemplate& ComponentDialogTemplate() {
  static const ui::DialogTemplate t = cdd::DialogTemplate();
  return t;
}

// Structure is tested before the name: the composite itself and glyphs with components are refused
// even when they are the current component. The current component then needs only a non-empty
// name, so one called "uni0301" stays in the list although any other glyph named that way is left
// out.
bool OfferedAsComponent(const FONT& font, int32_t index, int32_t composite, int32_t current) {
  if (index == composite) return false;
  const GLYPH* g = font.GetGlyph(index);
  if (g == nullptr || cdd::HasComponents(*g)) return false;
  const char* name = g->Name();
  if (index == current) return name != nullptr && name[0] != '\0';
  return cdd::OfferedByName(name);
}

// Names come in glyph order; the combo box sorts them itself, so an index here is no index there.
// Name() can be used unchecked because OfferedAsComponent refuses null and empty names on both of
// its paths.
std::vector<std::string> ComponentChoices(const FONT& font, int32_t composite, int32_t current) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < font.GlyphCount(); ++i)
    if (OfferedAsComponent(font, i, composite, current))
      names.emplace_back(font.GetGlyph(i)->Name());
  return names;
}

// Pulls the window back from the right and bottom edges, then from the left and top. With a screen
// 1920 wide and a window 300 wide, x = 1900 becomes 1620. The clamp to 0 comes last, so a window
// larger than the screen keeps its top-left corner in view.
ui::Point FitOnScreen(ui::Point wanted, ui::Size size, ui::Size screen) {
  // Wide sums: a point far off the screen must not wrap.
  int64_t x = std::min<int64_t>(wanted.x, int64_t(screen.cx) - size.cx);
  int64_t y = std::min<int64_t>(wanted.y, int64_t(screen.cy) - size.cy);
  x = std::max<int64_t>(x, 0);
  y = std::max<int64_t>(y, 0);
  return ui::Point{int32_t(x), int32_t(y)};
}

// ---------------------------------------------------------------------------
// The dialog

CPropSeac::CPropSeac(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  cdd::RegisterDialogTemplate();
}

CPropSeac::~CPropSeac() {
  // The labels draw with the bold font: the window goes first.
  if (created()) Destroy();
}

// Serves both directions: filling the boxes and, through UpdateData(true) in OnOK, reading them
// back. The component's name is not exchanged here; OnInitDialog and OnOK handle it themselves.
void CPropSeac::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeInt(dx, kShiftXEdit, shiftX);
  ui::ExchangeInt(dx, kShiftYEdit, shiftY);
  ui::ExchangeReal(dx, kScaleXEdit, scaleX);
  ui::ExchangeReal(dx, kScaleYEdit, scaleY);
}

bool CPropSeac::OnInitDialog() {
  if (const gfx::Font* f = dialogFont()) {
    boldFont_ = std::make_unique<gfx::Font>(f->face(), f->height(), cdd::kBoldWeight, f->italic(),
                                            f->escapement(), f->charSet());
    for (int label : {kComponentLabel, kPositionLabel, kScaleLabel})
      if (ui::Window* w = GetDlgItem(label)) w->SetFont(boldFont_.get());
  }

  auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kComponentCombo));
  const GLYPH* current = font != nullptr ? font->GetGlyph(component) : nullptr;
  componentName_ = current != nullptr && current->Name() != nullptr ? current->Name() : "";
  if (combo != nullptr && font != nullptr) {
    for (const std::string& name : ComponentChoices(*font, glyph, component))
      combo->AddString(name);
    // The name itself, not the first that begins like it.
    int selected = -1;
    // The list is sorted, so the item has to be searched by its text. An empty name skips the
    // search.
    for (int i = 0; i < combo->GetCount() && selected < 0 && !componentName_.empty(); ++i)
      if (combo->GetLBText(i) == componentName_) selected = i;
    // A component that is not offered, such as one with components of its own, still shows its
    // name as plain text.
    if (selected >= 0)
      combo->SetCurSel(selected);
    else
      combo->SetText(componentName_);
  }

  const std::pair<int, int> shifts[] = {{kShiftXSpin, kShiftXEdit}, {kShiftYSpin, kShiftYEdit}};
  const std::pair<int, int> scales[] = {{kScaleXSpin, kScaleXEdit}, {kScaleYSpin, kScaleYEdit}};
  for (const auto& [spinId, editId] : shifts)
    if (ui::Window* spin = GetDlgItem(spinId)) {
      spin->Send(ui::udm::kSetBuddy, reinterpret_cast<ui::WPARAM>(GetDlgItem(editId)));
      // The detour through intptr_t keeps the sign of a negative lower bound. The range governs
      // the spin; DoDataExchange passes no limits for typed values.
      spin->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(kMinShift)), ui::LPARAM(kMaxShift));
    }
  for (const auto& [spinId, editId] : scales)
    if (ui::Window* spin = GetDlgItem(spinId)) {
      spin->Send(ui::udm::kSetBuddy, reinterpret_cast<ui::WPARAM>(GetDlgItem(editId)));
      spin->Send(ui::udm::kSetRange32, ui::WPARAM(intptr_t(kMinScale)), ui::LPARAM(kMaxScale));
    }

  // Only -1 in both coordinates leaves the window where it is. A position of (-1, 50) counts as
  // given, and its x is clamped to 0.
  if (position.x != -1 || position.y != -1) {
    const ui::Rect r = GetWindowRect();
    const ui::Point at =
        FitOnScreen(position, ui::Size{r.Width(), r.Height()}, ui::GetScreenSize());
    SetWindowPos(nullptr, at.x, at.y, 0, 0,
                 ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  // Shows the values and puts the focus on the first tab stop.
  return ui::Dialog::OnInitDialog();
}

void CPropSeac::OnOK() {
  // UpdateData overwrites the members, so the scales are saved first to have something to fall
  // back on.
  const double scaleXBefore = scaleX;
  const double scaleYBefore = scaleY;
  // A failed exchange leaves the dialog open and the component unchanged.
  if (!UpdateData(true)) return;
  // Each axis falls back by itself: an infinite or NaN x scale restores the old x and keeps the
  // new y.
  if (!std::isfinite(scaleX)) scaleX = scaleXBefore;
  if (!std::isfinite(scaleY)) scaleY = scaleYBefore;
  // The box accepts free text, so the name is looked up again instead of trusting the list's
  // selection.
  const std::string name = GetDlgItemText(kComponentCombo);
  if (font != nullptr && !name.empty()) {
    int32_t found = -1;
    font->FindGlyphByName(name.c_str(), &found, 0);
    // The composite itself or another composite would make the glyph refer
    // to itself, directly or through the other.
    const GLYPH* g = font->GetGlyph(found);
    // A name that fails this test leaves the component as it was, but the dialog still closes with
    // OK and the new shift and scale stand.
    if (g != nullptr && found != glyph && !cdd::HasComponents(*g)) component = found;
  }
  EndDialog(ui::dlgid::kOk);
}
