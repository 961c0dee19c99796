// The glyph page of the Properties panel.
#include "editors/glyph_property_page.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "appkit/document_windows.h"
#include "appkit/glyph_class_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/edit_wnd.h"
#include "editors/selection_property_pages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "model/otglyphinfo.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"

namespace {

namespace dlgitem = ui::dlgitem;

// Sent with WMX_QUERY; the answer is taken as a window pointer, and null counts as no document
// window.
constexpr intptr_t kGlyphPageDocumentQuery = 12;
// Sent with WMX_QUERY; an answer above 1 from a font window makes Load show the whole selection
// instead of one glyph.
constexpr intptr_t kGlyphPageCellsQuery = 16;
constexpr intptr_t kGlyphPageClassesRequest = 2014;
// The note's and the figures' backgrounds.
constexpr int32_t kGlyphPageAutoBitmap = 476;
// Each of these two colours is used twice, for the brush and for the text background in
// WindowProc, so that text and field match.
constexpr gfx::Color kGlyphPageNoteColor = gfx::Rgb(255, 255, 240);
constexpr gfx::Color kGlyphPageInfoColor = gfx::Rgb(230, 230, 230);
// The order is the rule here: a name's position is the number stored as the glyph's class type.
// Load selects by that number and ReadControls takes the selected position back as the class, so
// the list must stay unsorted and without gaps.
constexpr const char* kGlyphPageClassNames[] = {"Unassigned", "Simple", "Ligature", "Mark",
                                                "Component"};

// A figure as the page shows it, behind one blank.
std::string GlyphPageFigure(int32_t a) {
  // The longest result is a blank and the 11 characters of -2147483648, 13 bytes with the
  // terminator.
  char text[32];
  std::snprintf(text, sizeof text, " %d", int(a));
  return text;
}

// Two extreme values give 27 characters, for example " (-2147483648, -2147483648)", which fits the
// buffer with its terminator.
std::string GlyphPageCorner(int32_t x, int32_t y) {
  char text[48];
  std::snprintf(text, sizeof text, " (%d, %d)", int(x), int(y));
  return text;
}

// A bordered field that starts empty. Its text is kept on one line, and its colour and small font
// come from its id being listed in kInfoIds.
ui::DialogItemTemplate GlyphPageInfo(int id, ui::DialogUnits units) {
  return dlgitem::Control(ui::control_class::kStatic, "", id, units,
                          ui::ws::kVisible | ui::ss::kLeftNoWordWrap | ui::ws::kBorder);
}

// 110 x 169 dialog units: the name and values, the class, the buttons, then
// the figures of the outline (each behind a short label) and the note.
const ui::DialogTemplate& GlyphPageTemplate() {
  // Built on the first call and kept until the program ends, because registration hands out its
  // address rather than a copy made here.
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d;
    d.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kControl;
    d.units = {0, 0, 110, 169};
    using P = CGlyphProp;
    constexpr uint32_t kEdit = ui::ws::kTabStop | ui::ws::kBorder | ui::es::kAutoHScroll;
    d.items = {
        dlgitem::Label("Font:", -1, {3, 3, 20, 8}),
        dlgitem::Label("", P::kFontName, {24, 3, 83, 8}, ui::ss::kLeftNoWordWrap),
        dlgitem::Label("Name:", -1, {3, 15, 30, 8}),
        dlgitem::EditBox(P::kNameEdit, {34, 13, 73, 12}, kEdit),
        dlgitem::Label("Unicode:", -1, {3, 29, 30, 8}),
        dlgitem::EditBox(P::kUnicodeEdit, {34, 27, 54, 12}, kEdit),
        dlgitem::PushButton("", P::kAutoButton, {90, 27, 17, 13}, ui::ws::kTabStop),
        dlgitem::CheckBox("&Replace existing glyphs", P::kReplaceCheck, {3, 41, 104, 10},
                          ui::ws::kTabStop),
        dlgitem::ComboBox(P::kClassCombo, {3, 53, 66, 80},
                          ui::cbs::kDropDownList | ui::ws::kVScroll | ui::ws::kTabStop),
        dlgitem::EditBox(P::kCountEdit, {71, 53, 27, 12}, kEdit | ui::es::kNumber),
        dlgitem::Control(ui::control_class::kUpDown, "", P::kCountSpin, {98, 53, 9, 12},
                         ui::ws::kVisible | ui::uds::kSetBuddyInt | ui::uds::kAlignRight |
                             ui::uds::kArrowKeys | ui::uds::kNoThousands),
        dlgitem::PushButton("&Apply", P::kApplyButton, {3, 68, 50, 14}, ui::ws::kTabStop),
        dlgitem::PushButton("Classes...", P::kClassesButton, {57, 68, 50, 14}, ui::ws::kTabStop),
        dlgitem::Label("Nodes", -1, {3, 86, 20, 8}),
        GlyphPageInfo(P::kNodes, {23, 85, 13, 10}),
        dlgitem::Label("Cont.", -1, {39, 86, 19, 8}),
        GlyphPageInfo(P::kContours, {58, 85, 13, 10}),
        dlgitem::Label("Comp.", -1, {74, 86, 20, 8}),
        GlyphPageInfo(P::kComponents, {94, 85, 13, 10}),
        dlgitem::Label("LSB", -1, {3, 98, 14, 8}),
        GlyphPageInfo(P::kLeftBearing, {17, 97, 19, 10}),
        dlgitem::Label("RSB", -1, {39, 98, 14, 8}),
        GlyphPageInfo(P::kRightBearing, {53, 97, 18, 10}),
        dlgitem::Label("W", -1, {74, 98, 8, 8}),
        GlyphPageInfo(P::kAdvance, {82, 97, 25, 10}),
        dlgitem::Label("Min", -1, {3, 110, 14, 8}),
        GlyphPageInfo(P::kLowCorner, {17, 109, 90, 10}),
        dlgitem::Label("Max", -1, {3, 122, 14, 8}),
        GlyphPageInfo(P::kHighCorner, {17, 121, 90, 10}),
        dlgitem::Label("Line", -1, {3, 134, 16, 8}),
        GlyphPageInfo(P::kLineLeft, {19, 133, 28, 10}),
        GlyphPageInfo(P::kLineRight, {49, 133, 28, 10}),
        GlyphPageInfo(P::kLineWidth, {79, 133, 28, 10}),
        dlgitem::EditBox(P::kNoteEdit, {3, 146, 104, 20},
                         ui::ws::kTabStop | ui::ws::kBorder | ui::ws::kVScroll |
                             ui::es::kMultiLine | ui::es::kAutoVScroll | ui::es::kWantReturn),
    };
    return d;
  }();
  return t;
}

// The static initialiser runs once however many pages are constructed, so the template is
// registered a single time.
void RegisterGlyphPageTemplateOnce() {
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CGlyphProp::kTemplateId, &GlyphPageTemplate());
    return true;
  }();
  (void)done;
}

}  // namespace

// Registers one factory per page kind. No page is built here; each call of a factory makes a new
// one and hands its ownership to the caller.
void RegisterGlyphAndSelectionPages() {
  RegisterPropertyPage(kGlyphPage, [] { return std::make_unique<CGlyphProp>(); });
  RegisterPropertyPage(kSelectionPage, [] { return std::make_unique<CPropSelection>(); });
  RegisterPropertyPage(kMetricsPage, [] { return std::make_unique<CPropMetrics>(); });
  RegisterPropertyPage(kBasePage, [] { return std::make_unique<CPropBase>(); });
}

// Splits at blanks, commas, semicolons and tabs and reads each piece as hexadecimal. Order is
// kept, duplicates and pieces that do not start as a hex number are dropped, and reading ends at
// GLYPH::kMaxUnicodes values. "41, 0042 41" gives 0x41 and 0x42: the piece between comma and blank
// is empty, and the second 41 is already there.
std::vector<uint16_t> ParseUnicodeText(const std::string& text) {
  std::vector<uint16_t> values;
  size_t i = 0;
  while (i < text.size() && values.size() < size_t(GLYPH::kMaxUnicodes)) {
    const size_t end = text.find_first_of(" ,;\t", i);
    const std::string token =
        text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    // Moves on before the piece is examined, so that the continue below cannot loop on the same
    // piece.
    i = end == std::string::npos ? text.size() : end + 1;
    unsigned value = 0;
    if (token.empty() || std::sscanf(token.c_str(), " %x", &value) != 1) continue;
    const auto v = uint16_t(value);
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  return values;
}

// The counterpart of ParseUnicodeText: at least four hex digits per value with one blank between,
// so 0x41 and 0x391 become "0041 0391". A glyph without values gives an empty text.
std::string FormatUnicodes(const GLYPH& glyph) {
  std::string text;
  for (int i = 0; i < glyph.UnicodeCount(); ++i) {
    char value[8];
    std::snprintf(value, sizeof value, "%.4X", unsigned(glyph.GetUnicode(i)));
    if (!text.empty()) text += ' ';
    text += value;
  }
  return text;
}

CGlyphProp::CGlyphProp()
    : CParentProperty(kTemplateId),
      autoButton_(std::make_unique<CKIVButton>()),
      smallFont_(std::make_unique<gfx::Font>("Arial", ui::FontHeightOfPoints(7))),
      noteBrush_(gfx::Brush::Solid(kGlyphPageNoteColor)),
      infoBrush_(gfx::Brush::Solid(kGlyphPageInfoColor)) {
  // The base class was given just the template's id, so the template has to be registered before
  // the dialog window is created from it.
  RegisterGlyphPageTemplateOnce();
  BindControl(kAutoButton, autoButton_.get());
}

// For the two colour messages wParam carries the drawing context and lParam the control. The note
// and the figures get their own background; the other controls take the base class's answer. The
// returned brush stays owned by the page.
ui::LRESULT CGlyphProp::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kCtlColorEdit || message == ui::msg::kCtlColorStatic) {
    const auto* control = reinterpret_cast<const ui::Window*>(lParam);
    const int id = control ? control->id() : 0;
    const bool info = std::find(std::begin(kInfoIds), std::end(kInfoIds), id) != std::end(kInfoIds);
    if (id == kNoteEdit || info) {
      if (auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam))
        dc->SetBkColor(info ? kGlyphPageInfoColor : kGlyphPageNoteColor);
      return reinterpret_cast<ui::LRESULT>(info ? infoBrush_.get() : noteBrush_.get());
    }
  }
  return CParentProperty::WindowProc(message, wParam, lParam);
}

CGlyphProp::~CGlyphProp() {
  // The controls go while their font and brushes are still there.
  if (created()) Destroy();
}

// Looked up by index on each call, so a glyph replaced in the font is noticed. A result that is
// not null also means that font_ is set.
GLYPH* CGlyphProp::CurrentGlyph() const {
  return font_ ? font_->GetGlyph(glyphIndex_) : nullptr;
}

// Guards the writers against a page that has gone stale. The font pointer is compared with the
// main window's current font before anything is read through it. For one glyph, the glyph now at
// the index must also be the one Load saw; for several cells the font alone decides.
bool CGlyphProp::StillCurrent() const {
  if (!font_ || font_ != reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETCURRENTFONT)))
    return false;
  return multiCell() || (loadedGlyph_ && CurrentGlyph() == loadedGlyph_);
}

// Empty cells are left out. Nothing removes duplicates, so a glyph shown in two selected cells
// appears twice.
std::vector<GLYPH*> CGlyphProp::SelectedGlyphs() const {
  std::vector<GLYPH*> glyphs;
  auto* fontFrame = dynamic_cast<ui::Window*>(fontWindow_);
  if (!font_ || fontFrame == nullptr || !ui::IsWindow(fontFrame)) return glyphs;
  for (int32_t cell : fontWindow_->SelectedCells())
    if (GLYPH* g = font_->GetGlyph(font_->GlyphIndexAtCode(cell))) glyphs.push_back(g);
  return glyphs;
}

bool CGlyphProp::OnInitDialog() {
  // Filling the controls can send change notices. While this counter is above zero OnCommand does
  // not act on them; a counter rather than a flag lets such stretches nest.
  ++loading_;
  ui::Dialog::OnInitDialog();
  if (auto* classes = dynamic_cast<ui::ComboBox*>(GetDlgItem(kClassCombo)))
    for (const char* name : kGlyphPageClassNames)
      classes->AddString(name);
  if (auto* spin = dynamic_cast<ui::UpDown*>(GetDlgItem(kCountSpin))) {
    spin->SetBuddy(GetDlgItem(kCountEdit));
    // The same limits as the clamp in ReadControls; change both together.
    spin->SetRange(1, 100);
  }
  autoButton_->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
  autoButton_->SetImage(kGlyphPageAutoBitmap);
  autoButton_->SetTooltip("Auto");
  for (int id : kInfoIds)
    if (ui::Window* info = GetDlgItem(id)) info->SetFont(smallFont_.get(), false);
  if (ui::Window* note = GetDlgItem(kNoteEdit)) note->SetFont(smallFont_.get(), false);
  --loading_;
  return false;
}

void CGlyphProp::Load(ui::MDIChildWindow*, intptr_t, int) {
  // 1.
  fontIndex_ = int32_t(ui::SendToMainWindow(WMX_GETCURRENTFONTINDEX));
  font_ = reinterpret_cast<FONT*>(ui::SendToMainWindow(WMX_GETCURRENTFONT));
  fontName_ = font_ && font_->info.font_name.Get() ? font_->info.font_name.Get() : "";
  // 2.
  auto* child =
      reinterpret_cast<ui::Window*>(ui::SendToMainWindow(WMX_QUERY, kGlyphPageDocumentQuery));
  const intptr_t kind = child ? intptr_t(child->Send(WMX_GETWINDOWKIND)) : 0;
  // Cleared first, so that a window remembered from an earlier load cannot survive when the page
  // now shows a single glyph.
  fontWindow_ = nullptr;
  if (kind == kFontWindowKind && ui::SendToMainWindow(WMX_QUERY, kGlyphPageCellsQuery) > 1)
    fontWindow_ = dynamic_cast<FONT_WINDOW_HOOKS*>(child);
  glyphIndex_ = int32_t(ui::SendToMainWindow(WMX_GETCURRENTGLYPH));
  // Kept to be compared in StillCurrent; the other methods fetch the glyph afresh.
  loadedGlyph_ = CurrentGlyph();
  // 3.
  name_.clear();
  // All values are emptied before filling, because the branches below set just some of them: with
  // several cells the name, the values and the figures stay blank.
  unicodes_.clear();
  note_.clear();
  for (std::string& text : info_)
    text.clear();
  componentCount_ = 1;
  classIndex_ = 0;
  if (fontWindow_) {
    // 4.
    classIndex_ = kNoClassKnown;
    // The first class found is taken and a differing one turns the result to mixed, which then
    // stays. Glyphs without OpenType data have no say: types 2, none, 2 show class 2, while 2 and
    // 3 show mixed.
    for (GLYPH* g : SelectedGlyphs()) {
      if (!g->otData) continue;
      if (classIndex_ == kNoClassKnown)
        classIndex_ = g->otData->type;
      else if (classIndex_ != g->otData->type)
        classIndex_ = kMixedClass;
    }
  } else if (GLYPH* g = CurrentGlyph()) {
    // 5.
    if (g->otData) {
      // Carets stand between components, so two carets mean three components. Store does the
      // reverse.
      componentCount_ = g->otData->carets.Count() + 1;
      classIndex_ = g->otData->type;
    }
    name_ = g->Name() ? g->Name() : "";
    note_ = g->Note() ? g->Note() : "";
    // A view state is asked of a glyph window alone; for other windows the figures are those of
    // master 0.
    int32_t master = kind == kGlyphWindowKind ? int32_t(child->Send(WMX_GETVIEWSTATE)) : 0;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With two masters a view state of 3 becomes 1.
    master = std::clamp(master, 0, std::max(0, g->Masters() - 1));
    FillInfo(*g, master);
    unicodes_ = FormatUnicodes(*g);
  }
  // 6.
  if (created()) {
    // Before the dialog exists the values just wait in the fields. The enabling comes second and
    // works from the fields, not from the controls.
    ShowValues();
    EnableControls();
  }
}

// Fills the slots of info_ in the order of kInfoIds, which is how ShowValues pairs them with
// controls. Needs font_ set, which Load ensures by having found a glyph first. Slots not written
// here keep the blank text Load gave them.
void CGlyphProp::FillInfo(const GLYPH& g, int32_t m) {
  SRECT box;
  g.GetBoundingRect(m, &box, &font_->glyphs, 0.0);
  const int32_t advance = g.Width(m);
  if (!box.IsEmpty()) {
    int32_t low = 0, high = 0;
    // Left distance, right distance and width of the outline along the font's measurement line.
    // With advance 600 and crossings from 50 to 520 they are 50, 80 and 470. When the line misses
    // the outline the three stay blank.
    if (g.GetCrossingRange(m, font_->measurement_line, &low, &high)) {
      info_[8] = GlyphPageFigure(low);
      info_[9] = GlyphPageFigure(advance - high);
      info_[10] = GlyphPageFigure(high - low);
    }
    info_[3] = GlyphPageFigure(box.xMin);
    info_[4] = GlyphPageFigure(advance - box.xMax);
    info_[6] = GlyphPageCorner(box.xMin, box.yMin);
    info_[7] = GlyphPageCorner(box.xMax, box.yMax);
  } else {
    // An empty box has no usable edges: the bearings show 0, and the corners and line figures stay
    // blank.
    info_[3] = info_[4] = GlyphPageFigure(0);
  }
  info_[5] = GlyphPageFigure(advance);
  const int32_t nodes = g.NodeCount();
  int32_t contours = 0;
  // Jumps from one contour's last node to the first node of the next. With ten nodes and contours
  // ending at 3 and 9, i goes 0, 4, 10 and the count is 2.
  for (int32_t i = 0; i < nodes; i = g.ContourEnd(i) + 1)
    ++contours;
  // A glyph with no nodes of its own shows a dash for nodes and contours, while the component
  // count is still a number.
  info_[0] = nodes ? GlyphPageFigure(nodes) : " -";
  info_[1] = nodes ? GlyphPageFigure(contours) : " -";
  info_[2] = GlyphPageFigure(g.components ? g.components->Count() : 0);
}

void CGlyphProp::ShowValues() {
  // Without this guard the notice from setting the name would run Validate, whose ReadControls
  // would overwrite unicodes_ and the other fields with what the controls still held for the
  // previous glyph.
  ++loading_;
  SetDlgItemText(kFontName, fontName_);
  SetDlgItemText(kNameEdit, name_);
  SetDlgItemText(kUnicodeEdit, unicodes_);
  CheckDlgButton(kReplaceCheck, replace_ ? ui::bst::kChecked : ui::bst::kUnchecked);
  SetDlgItemInt(kCountEdit, componentCount_);
  if (auto* spin = dynamic_cast<ui::UpDown*>(GetDlgItem(kCountSpin))) spin->SetPos(componentCount_);
  // Mixed and unknown classes are negative and leave the list without a selection.
  if (auto* classes = dynamic_cast<ui::ComboBox*>(GetDlgItem(kClassCombo)))
    classes->SetCurSel(classIndex_ >= 0 ? classIndex_ : -1);
  for (int i = 0; i < 11; ++i)
    SetDlgItemText(kInfoIds[i], info_[i]);
  SetDlgItemText(kNoteEdit, note_);
  --loading_;
}

// Sets the state from the loaded fields. Class and Apply stay usable for several cells, while the
// name, values, count and note need a single glyph. Clashes with other glyphs are not looked at
// here but in Validate.
void CGlyphProp::EnableControls() {
  const bool glyph = CurrentGlyph() != nullptr;
  const bool single = font_ && glyph && !multiCell();
  auto enable = [this](int id, bool on) {
    if (ui::Window* w = GetDlgItem(id)) w->Enable(on);
  };
  enable(kNameEdit, single);
  for (int id : {kUnicodeEdit, kReplaceCheck, kCountEdit, kCountSpin, kNoteEdit})
    enable(id, single);
  for (int id : kInfoIds)
    enable(id, single);
  enable(kClassesButton, glyph && font_ && !font_->classes.empty());
  enable(kApplyButton, font_ && glyph);
  enable(kClassCombo, font_ && glyph);
  // Must follow the loop above, which switched the count on for any single glyph; these two lines
  // narrow that to classes from 2 up.
  enable(kCountEdit, classIndex_ >= 2 && !multiCell() && single);
  enable(kCountSpin, classIndex_ >= 2 && !multiCell() && single);
  enable(kAutoButton, font_ && !name_.empty());
}

// Copies the controls into the fields, the reverse of ShowValues. Callers run it before they use a
// field, since typing alone does not update the fields for the note and the count.
void CGlyphProp::ReadControls() {
  if (!created()) return;
  name_ = GetDlgItemText(kNameEdit);
  unicodes_ = GetDlgItemText(kUnicodeEdit);
  replace_ = IsDlgButtonChecked(kReplaceCheck) == ui::bst::kChecked;
  bool ok = false;
  const int64_t count = GetDlgItemInt(kCountEdit, &ok);
  // Text that is no number leaves the earlier count. The clamp works on the wide value, so a huge
  // entry becomes 100 before it is narrowed.
  if (ok) componentCount_ = int(std::clamp<int64_t>(count, 1, 100));
  if (auto* classes = dynamic_cast<ui::ComboBox*>(GetDlgItem(kClassCombo))) {
    const int chosen = classes->GetCurSel();
    // A mixed or unknown class stays so until a class is chosen.
    if (chosen >= 0) classIndex_ = chosen;
  }
  note_ = GetDlgItemText(kNoteEdit);
}

// Decides whether Apply is offered. Without the replace box, a name or a Unicode value found on
// another glyph switches it off; finding this same glyph is no clash. With the box checked the
// search is skipped.
void CGlyphProp::Validate() {
  ReadControls();
  bool free = true;
  if (font_ && !replace_) {
    int32_t other = -1;
    if (font_->FindGlyphByName(name_.c_str(), &other, 0) && other >= 0 && other != glyphIndex_)
      free = false;
    for (uint16_t value : ParseUnicodeText(unicodes_))
      if (font_->ScanGlyphByUnicode(value, &other) && other != glyphIndex_) free = false;
  }
  if (ui::Window* apply = GetDlgItem(kApplyButton)) apply->Enable(font_ && (replace_ || free));
  if (ui::Window* autoButton = GetDlgItem(kAutoButton)) autoButton->Enable(font_ && !name_.empty());
}

// Replaces the values with those the name table lists under exactly this name. A name listed at
// 0394 and 2206 gives "0394 2206"; a name not listed, or no table, empties the box.
void CGlyphProp::AutoUnicodes() {
  ReadControls();
  std::string text;
  if (g_NameTable)
    for (int i = 0; i < g_NameTable->Count(); ++i) {
      const NAMETABLEENTRY& entry = g_NameTable->Entry(i);
      if (!entry.name.Get() || name_ != entry.name.Get()) continue;
      char value[8];
      std::snprintf(value, sizeof value, "%.4X ", unsigned(entry.unicode));
      text += value;
    }
  // Each value was added with a blank behind it; the last one goes.
  if (!text.empty()) text.pop_back();
  unicodes_ = text;
  ++loading_;
  SetDlgItemText(kUnicodeEdit, unicodes_);
  --loading_;
  // Called by hand because the guard above silenced the box's own notice. It reads the controls
  // again, so the new text must already be in the box.
  Validate();
}

void CGlyphProp::ClassChanged() {
  ReadControls();
  const bool counted = classIndex_ >= 2 && !multiCell();
  if (ui::Window* w = GetDlgItem(kCountEdit)) w->Enable(counted);
  if (ui::Window* w = GetDlgItem(kCountSpin)) w->Enable(counted);
  if (classIndex_ == OTGLYPHINFO::kSimple && componentCount_ < 2) {
    componentCount_ = 2;
    ++loading_;
    SetDlgItemInt(kCountEdit, componentCount_);
    if (auto* spin = dynamic_cast<ui::UpDown*>(GetDlgItem(kCountSpin)))
      spin->SetPos(componentCount_);
    --loading_;
  }
}

// Writes the note and the class, with its carets, of a single glyph. The name and the Unicode
// values are left to Apply, and several cells are handled there too.
void CGlyphProp::Store(ui::MDIChildWindow*, int) {
  if (!StillCurrent() || multiCell()) return;
  GLYPH* g = CurrentGlyph();
  if (!g) return;
  ReadControls();
  if (classIndex_ < 0) return;
  // Only a real change takes an undo point and marks the font.
  const bool noteChanges = note_ != (g->Note() ? g->Note() : "");
  // A ligature of three components needs two carets; other classes have none.
  const int32_t carets = classIndex_ == OTGLYPHINFO::kLigature ? componentCount_ - 1 : 0;
  // A glyph without OpenType data counts as unassigned, so choosing that class for it changes
  // nothing and creates no data.
  const bool classChanges =
      g->otData ? g->otData->type != classIndex_ || g->otData->carets.Count() != carets
                : classIndex_ != OTGLYPHINFO::kNone;
  if (!noteChanges && !classChanges) return;
  // Has to come before the first write, so that the undo point holds the glyph as it was.
  BeforeFontGlyphChange(font_, glyphIndex_, kTypedChange);
  if (noteChanges) g->SetNote(note_.c_str());
  if (classChanges) {
    if (!g->otData) g->otData = std::make_unique<OTGLYPHINFO>();
    g->otData->type = int16_t(classIndex_);
    // The number passed is of components, not of carets as in the test above: 1 for a class other
    // than ligature.
    g->otData->SetCaretCount(classIndex_ == OTGLYPHINFO::kLigature ? componentCount_ : 1,
                             g->Width(0));
  }
  ui::SendToMainWindow(WMX_GLYPHCHANGED, ui::WPARAM(glyphIndex_), 0);
}

void CGlyphProp::Apply() {
  if (!StillCurrent()) return;
  // Enter reaches this method without a click, so the button's state is tested here as well;
  // otherwise a clash found by Validate would not stop it.
  if (ui::Window* apply = GetDlgItem(kApplyButton); apply && !apply->IsEnabled()) return;
  // What the page shows, read first: the store's change notice has the main
  // frame load the page again from the glyph, which would put back the old
  // name and values before they are written.
  ReadControls();
  const std::string name = name_;
  const std::string unicodes = unicodes_;
  const int classIndex = classIndex_;
  const bool multi = multiCell();
  FONT_WINDOW_HOOKS* fontWindow = fontWindow_;
  // 1.
  Store(nullptr, 0);
  // Store may have sent a change notice, and the page may have been loaded anew meanwhile, so the
  // check is repeated before more is written.
  if (!StillCurrent()) return;
  if (multi) {
    // 2. A mixed or unknown class is no class to give.
    auto* fontFrame = dynamic_cast<ui::Window*>(fontWindow);
    if (classIndex < 0 || fontFrame == nullptr || !ui::IsWindow(fontFrame)) return;
    // A list of its own, so the loop does not depend on the window's selection staying as it is.
    const std::vector<int32_t> cells = fontWindow->SelectedCells();
    // Many glyphs at once take no undo point each, as the font window's
    // commands do.
    constexpr size_t kUndoLimit = 64;
    for (int32_t cell : cells) {
      const int32_t index = font_->GlyphIndexAtCode(cell);
      GLYPH* g = font_->GetGlyph(index);
      if (!g) continue;
      const int16_t had = g->otData ? g->otData->type : int16_t(OTGLYPHINFO::kNone);
      // Saves needless undo points, and a glyph shown in two selected cells is changed just once,
      // since it already has the class the second time.
      if (had == classIndex) continue;
      // The limit counts selected cells, empty and unchanged ones included: 63 cells get undo
      // points, 64 do not. In that case the font still has to be marked as modified here.
      if (cells.size() < kUndoLimit)
        BeforeFontGlyphChange(font_, index, kTypedChange);
      else
        font_->modified = 1;
      if (!g->otData) g->otData = std::make_unique<OTGLYPHINFO>();
      g->otData->type = int16_t(classIndex);
    }
  } else {
    // 3.
    const std::vector<uint16_t> values = ParseUnicodeText(unicodes);
    font_->SetGlyphNameAndUnicodes(glyphIndex_, name.c_str(), int(values.size()), values.data(), 0);
    // Comes after the new name and values are set, so that the map is rebuilt from them.
    font_->RebuildCodeMap();
  }
  // 4.
  ui::SendToMainWindow(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), 0);
}

// The page itself is not reread here. Just an OK from the dialog sends the request to the main
// window; after a cancel nothing is sent.
void CGlyphProp::EditClasses() {
  GLYPH* g = CurrentGlyph();
  if (!g) return;
  CGlyphClassDlg dialog(this);
  dialog.font = font_;
  dialog.glyph = g;
  if (dialog.DoModal() == ui::dlgid::kOk)
    ui::SendToMainWindow(WMX_REQUEST, kGlyphPageClassesRequest, -1);
}

// The focus goes back even when Apply returned early and wrote nothing.
void CGlyphProp::OnEnter() {
  Apply();
  ui::SendToMainWindow(WMX_REQUEST, kRequestFocusBack, 0);
}

bool CGlyphProp::OnCommand(int commandId, int code, ui::Window* control) {
  // Notices caused by the page's own filling pass to the base class and start no validation or
  // write.
  if (loading_) return ui::Dialog::OnCommand(commandId, code, control);
  switch (commandId) {
    case kNameEdit:
    case kUnicodeEdit:
      if (code == ui::en::kChange) Validate();
      return true;
    case kReplaceCheck:
      if (code == ui::bn::kClicked) Validate();
      return true;
    case kAutoButton:
      if (code == ui::bn::kClicked) AutoUnicodes();
      return true;
    case kClassCombo:
      if (code == ui::cbn::kSelChange) ClassChanged();
      return true;
    case kApplyButton:
      if (code == ui::bn::kClicked) Apply();
      return true;
    case kClassesButton:
      if (code == ui::bn::kClicked) EditClasses();
      return true;
    default:
      // The note and the count have no case of their own and end up here; their text is picked up
      // by the next ReadControls.
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}
