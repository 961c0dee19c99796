/*
 * Searches a font for glyphs by a chosen property and lets the user take one of the matches. A
 * change in a search field arrives in OnCommand, which copies the controls into the members, has
 * FillList run the query and select the first row, and has UpdateControls refresh the sample and
 * the buttons. Each row carries its glyph index as item data, and selectedRow leads ChosenGlyph to
 * it. Until OnInitDialog has raised initialised_, changes to the search fields are ignored. Two
 * further buttons apply the listed glyphs to the active font window, which the main window names
 * on request.
 */
#include "appkit/glyph_picker_dialog.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/controls_listview.h"
#include "platform/data_exchange.h"
#include "platform/graphics.h"
#include "platform/mdi.h"

// Static, so the search type and its condition carry over from one dialog to the next; createFlag
// is set anew by each constructor.
int CGetGlyphDlg::searchType = 0;
int CGetGlyphDlg::condition = 0;
int CGetGlyphDlg::createFlag = 0;

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using D = CGetGlyphDlg;

// What the main window answers to WMX_QUERY: the design position of the
// current blend (into four doubles), and the active document window.
constexpr ui::WPARAM kPickerQueryDesignPosition = 9;
constexpr ui::WPARAM kPickerQueryActiveChild = 12;

// The kinds of search, in list order (the query's GLYPH_QUERY_TYPE).
constexpr const char* kPickerSearchTypes[] = {
    "Name", "Code", "ANSI character", "Unicode index", "Width", "Bottom", "Top", "Components"};

// The number field's text is read up to this many characters.
constexpr size_t kPickerNumberChars = 127;
// The Unicode column: wide enough for "WWWW" and a little more; the name
// column takes the rest but for the room a scroll bar needs.
constexpr int32_t kPickerUnicodeExtra = 6;
constexpr int32_t kPickerNameSpare = 24;
// The red mark the mark button gives.
constexpr uint16_t kPickerRedMark = 1;
// The sample's layers: the filled glyph and its metric lines, no hints.
constexpr uint32_t kPickerSampleFlags = 0x901;

// A range test, right as long as the numeric kinds follow one another in the enumeration: Width,
// Bottom, Top and Components, positions 4 to 7 of the list.
bool PickerNumericType(int type) {
  return type >= kQueryWidth && type <= kQueryComponents;
}

ui::DialogTemplate GlyphPickerTemplate() {
  ui::DialogTemplate t;
  t.caption = "Choose Glyph";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.exStyle = ui::wsx::kToolWindow;
  t.units = {0, 0, 239, 102};
  const uint32_t dropDown = ui::cbs::kDropDownList | ws::kVScroll;
  // The text and number fields share one rectangle, and ConfigureConditions shows one of them at a
  // time; whoever moves one must move the other.
  t.items = {
      dlgitem::ComboBox(D::kTypeList, {4, 4, 74, 71}, dropDown),
      dlgitem::ComboBox(D::kConditionList, {80, 4, 54, 58}, dropDown),
      dlgitem::EditBox(D::kTextField, {138, 4, 97, 13}),
      dlgitem::EditBox(D::kNumberField, {138, 4, 97, 13}),
      dlgitem::Control(ui::control_class::kListView, "", D::kGlyphList, {4, 20, 173, 56},
                       ws::kVisible | ws::kTabStop | ui::lvs::kReport | ui::lvs::kSingleSel |
                           ui::lvs::kSortAscending | ui::lvs::kNoColumnHeader,
                       ui::wsx::kClientEdge),
      dlgitem::Control(ui::control_class::kStatic, "", D::kSamplePlace, {179, 20, 56, 56},
                       ws::kVisible | ws::kBorder),
      dlgitem::CheckBox("Create &unexisting glyph", D::kCreateCheck, {4, 86, 101, 10}),
      dlgitem::PushButton("", D::kSelectButton, {113, 84, 16, 14}),
      dlgitem::PushButton("", D::kMarkButton, {132, 84, 16, 14}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {152, 84, 40, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {195, 84, 40, 14}),
      dlgitem::Label("", -1, {-2, 80, 248, 1}, ui::ss::kEtchedHorz),
  };
  return t;
}

void RegisterGlyphPickerDialog() {
  static const bool done = [] {
    // Static because the registration receives its address and dialogs are created from it later.
    static const ui::DialogTemplate picker = GlyphPickerTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CGetGlyphDlg::kTemplateId, &picker);
    return true;
  }();
  (void)done;
}

void ShowPickerControl(ui::Window* w, bool on) {
  if (!w) return;
  // A hidden control is disabled too, so that the keyboard cannot reach it.
  w->Enable(on);
  w->Show(on ? ui::sw::kShow : ui::sw::kHide);
}

// The labels of a condition list, from the string table.
void FillPickerConditions(ui::ComboBox* list, int type) {
  if (!list) return;
  // Emptying the list drops its selection as well, so a caller has to select again afterwards.
  list->ResetContent();
  for (int32_t id : QueryConditions(type))
    list->AddString(res::LoadTextOr(id, ""));
}

}  // namespace

CGetGlyphDlg::CGetGlyphDlg(ui::Window* parent)
    : ui::Dialog(kTemplateId, parent),
      title(res::LoadTextOr(kTitleText, "Get Glyph")),
      select_(std::make_unique<CKIVButton>()),
      mark_(std::make_unique<CKIVButton>()) {
  RegisterGlyphPickerDialog();
  // The create box starts from the preferences, or off when there are none.
  createFlag = g_Options ? g_Options->CreateUnexistingCharacters : 0;
  BindControl(kSelectButton, select_.get());
  BindControl(kMarkButton, mark_.get());
}

CGetGlyphDlg::~CGetGlyphDlg() {
  // The buttons are objects of ours and the sample a member: the window
  // goes before them.
  if (created()) Destroy();
}

// The filter FillList hands to the query: a glyph answered with 0 stays out of the list. This one
// lets every glyph through.
int CGetGlyphDlg::AcceptGlyph(int32_t) {
  return 1;
}

ui::ListView* CGetGlyphDlg::glyphList() const {
  return dynamic_cast<ui::ListView*>(GetDlgItem(kGlyphList));
}

// Translates the selected row into a glyph index through the item data, since the sorted rows do
// not follow the font's order. It gives -1 without a list, a font or a valid row, so a result of 0
// or more implies that font is set.
int32_t CGetGlyphDlg::ChosenGlyph() {
  ui::ListView* list = glyphList();
  if (!list || !font || selectedRow < 0 || selectedRow >= list->GetItemCount()) return -1;
  return int32_t(list->GetItemData(selectedRow));
}

void CGetGlyphDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeComboIndex(dx, kTypeList, searchType);
  ui::ExchangeComboIndex(dx, kConditionList, condition);
  ui::ExchangeText(dx, kTextField, text);
  ui::ExchangeInt(dx, kNumberField, number);
  ui::ExchangeCheck(dx, kCreateCheck, createFlag);
}

bool CGetGlyphDlg::OnInitDialog() {
  // The lists' items come before the exchange selects in them; the condition
  // list starts with every label, as the one of a name search.
  if (auto* types = dynamic_cast<ui::ComboBox*>(GetDlgItem(kTypeList)))
    for (const char* type : kPickerSearchTypes)
      types->AddString(type);
  // Gives the exchange entries to select among; ConfigureConditions later refills the list for the
  // actual search type.
  FillPickerConditions(dynamic_cast<ui::ComboBox*>(GetDlgItem(kConditionList)), kQueryName);
  ui::Dialog::OnInitDialog();

  // The buttons that work on the font window.
  struct Look {
    CKIVButton* button;
    int32_t bitmap;
    const char* tooltip;
  };
  // Selecting and marking need a font window to work on, so the two buttons appear just for a
  // dialog opened from one with noCreate off.
  const bool overFontWindow = fromFontWindow && !noCreate;
  for (const Look& look : {Look{select_.get(), kSelectBitmap, "Select glyphs in the list"},
                           Look{mark_.get(), kMarkBitmap, "Mark glyphs in the list with red color"}}) {
    look.button->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
    look.button->SetImage(look.bitmap);
    look.button->SetTooltip(look.tooltip);
    look.button->Show(overFontWindow ? ui::sw::kShow : ui::sw::kHide);
  }

  // The preview over its placeholder.
  if (ui::Window* place = GetDlgItem(kSamplePlace)) {
    // The placeholder's rectangle is in screen coordinates and the sample is a child of the
    // dialog, hence the conversion.
    const ui::Rect r = ScreenToClient(place->GetWindowRect());
    sample.Create(0, r, this, CSampleWnd::kSampleId);
  }
  sample.SetFont(font);
  sample.context.flags = kPickerSampleFlags;
  sample.sunkenFrame = 1;

  FillList();
  SetText(title);
  SizeColumns();
  PlaceOnCursor(*this);
  if (noCreate) ShowPickerControl(GetDlgItem(kCreateCheck), false);
  ConfigureConditions();
  // Raised after the lists and fields are filled, so that the notices this causes do not start
  // searches of their own.
  initialised_ = true;
  UpdateControls();
  // The field of the search type has the focus.
  return false;
}

// Splits the list's width by a measured text. With a client width of 260 and "WWWW" 40 wide, the
// name column gets 260 - 40 - 24 = 196 and the Unicode column 40 + 6 = 46, which leaves 18 for a
// scroll bar. Without a draw context the measured width counts as 0.
void CGetGlyphDlg::SizeColumns() {
  ui::ListView* list = glyphList();
  if (!list) return;
  int32_t wide = 0;
  if (std::unique_ptr<gfx::DrawContext> dc = GetDC()) {
    const gfx::Font measure("MS SansSerif", ui::FontHeightOfPoints(8));
    const gfx::Font* before = dc->SelectFont(&measure);
    wide = dc->GetTextExtent("WWWW").cx;
    // The old font goes back before the context is released, because the measuring font ends with
    // this block.
    dc->SelectFont(before);
    ReleaseDC(std::move(dc));
  }
  const int32_t client = list->GetClientRect().Width();
  list->InsertColumn(0, "", ui::lvcfmt::kLeft, client - wide - kPickerNameSpare);
  list->InsertColumn(1, "", ui::lvcfmt::kLeft, wide + kPickerUnicodeExtra, 1);
}

void CGetGlyphDlg::ConfigureConditions() {
  const bool numeric = PickerNumericType(searchType);
  ui::Window* numberField = GetDlgItem(kNumberField);
  ui::Window* textField = GetDlgItem(kTextField);
  // The unused field is hidden first; the focus then goes to the field that remains.
  ShowPickerControl(numeric ? textField : numberField, false);
  ShowPickerControl(numeric ? numberField : textField, true);
  if (ui::Window* field = numeric ? numberField : textField) field->SetFocus();

  // An index kept from another search type may lie beyond the new type's conditions, so it is
  // brought into range before the query or the list uses it.
  condition = ClampQueryCondition(searchType, condition);
  auto* conditions = dynamic_cast<ui::ComboBox*>(GetDlgItem(kConditionList));
  FillPickerConditions(conditions, searchType);
  // A numeric search creates nothing; without creating the box stays off.
  if (ui::Window* create = GetDlgItem(kCreateCheck)) create->Enable(!numeric && !noCreate);
  // Comes after the refill, which cleared the selection.
  if (conditions) conditions->SetCurSel(condition);
}

// The weights that width and other measurements are queried with. Without a main window, or when
// it answers 0, they stay as default-constructed.
WEIGHTVECTOR CGetGlyphDlg::QueryWeights() const {
  WEIGHTVECTOR weights;
  ui::Window* main = ui::MainWindow();
  if (!main) return weights;
  double position[4] = {};
  // The main window writes the position straight into the local array; this works because Send
  // returns after the message has been handled.
  if (main->Send(WMX_QUERY, kPickerQueryDesignPosition, reinterpret_cast<ui::LPARAM>(position)) ==
      0)
    return weights;
  return GlyphQueryWeights(font, position);
}

void CGetGlyphDlg::AddRow(int32_t glyphIndex) {
  ui::ListView* list = glyphList();
  GLYPH* glyph = font ? font->GetGlyph(glyphIndex) : nullptr;
  // Matches beyond kMaxQueryRows are dropped without notice, as are indexes for which the font has
  // no glyph.
  if (!list || !glyph || list->GetItemCount() >= kMaxQueryRows) return;
  ui::ListViewItem item;
  item.mask = ui::lvif::kText | ui::lvif::kParam;
  item.item = list->GetItemCount();
  const char* name = glyph->Name();
  item.text = name ? name : "";
  item.lParam = ui::LPARAM(glyphIndex);
  // The list sorts by name, so the row may land elsewhere than at the end asked for; the Unicode
  // text must go to the row returned here.
  const int row = list->InsertItem(item);
  if (row < 0) return;
  list->SetItemText(row, 1, QueryUnicodeColumn(glyph));
}

void CGetGlyphDlg::SelectRow(int row) {
  ui::ListView* list = glyphList();
  if (!list) return;
  const uint32_t state = ui::lvis::kSelected | ui::lvis::kFocused;
  // The change of state comes back to WindowProc as a notice that sets selectedRow too; the
  // assignment below does not wait for it.
  list->SetItemState(row, state, state);
  selectedRow = row;
}

void CGetGlyphDlg::FillList() {
  ui::ListView* list = glyphList();
  if (!list) return;
  list->DeleteAllItems();
  // Reset before the early returns, so an emptied list never leaves a row chosen.
  selectedRow = -1;
  if (!font) return;
  // An empty text lists nothing, while a numeric search always runs, for 0 as well.
  if (!PickerNumericType(searchType) && text.empty()) return;

  GLYPH_QUERY query;
  query.type = searchType;
  query.condition = condition;
  query.text = text;
  query.number = number;
  query.weights = QueryWeights();
  const std::vector<int32_t> found =
      RunGlyphQuery(font, query, [this](int32_t glyph) { return AcceptGlyph(glyph) != 0; });

  // Drawing is off while the rows go in, so that the list does not repaint for each; the
  // Invalidate afterwards shows them together.
  list->SetRedraw(false);
  for (int32_t glyph : found)
    AddRow(glyph);
  list->SetRedraw(true);
  list->Invalidate();
  if (list->GetItemCount() > 0)
    SelectRow(0);
  else
    selectedRow = -1;
}

void CGetGlyphDlg::UpdateControls() {
  const int32_t chosen = ChosenGlyph();
  // font needs no test of its own here: ChosenGlyph gives -1 when it is null.
  GLYPH* glyph = chosen >= 0 ? font->GetGlyph(chosen) : nullptr;
  if (sample.created()) {
    sample.SetGlyph(glyph);
    if (glyph)
      sample.Refresh();
    else
      sample.InvalidateSample();
  }
  // With the create box on, OK is available without a match, and result is then -1.
  if (ui::Window* ok = GetDlgItem(ui::dlgid::kOk)) ok->Enable(createFlag != 0 || glyph != nullptr);
  ui::ListView* list = glyphList();
  const bool rows = list && list->GetItemCount() > 0;
  select_->Enable(rows);
  mark_->Enable(rows);
}

// Returns null unless the active document window is a font window. The answer is a bare pointer,
// so it is checked to be a live window before anything is sent to it.
ui::Window* CGetGlyphDlg::ActiveFontWindow() const {
  ui::Window* main = ui::MainWindow();
  if (!main) return nullptr;
  // The main window answers with its active document window.
  auto* child = reinterpret_cast<ui::MDIChildWindow*>(main->Send(WMX_QUERY, kPickerQueryActiveChild));
  if (!child || !ui::IsWindow(child)) return nullptr;
  if (child->Send(WMX_GETWINDOWKIND) != kFontWindowKind) return nullptr;
  return child;
}

void CGetGlyphDlg::SelectInFontWindow() {
  if (!fromFontWindow || !font) return;
  result = ChosenGlyph();
  ui::Window* window = ActiveFontWindow();
  auto* cells = dynamic_cast<FONT_WINDOW_HOOKS*>(window);
  // The cast also gives null when no font window was found, so one test covers both cases.
  if (!cells) return;
  // A key state of 0 or more means Shift is up. Holding Shift adds the glyphs to the cells already
  // selected.
  if (ui::GetKeyState(ui::vk::kShift) >= 0) cells->DeselectAll();

  // The chosen glyph first (its cell becomes the current one), then every
  // listed glyph in row order, each at the first code that shows it.
  std::vector<int32_t> glyphs{result};
  if (ui::ListView* list = glyphList())
    for (int row = 0; row < list->GetItemCount(); ++row)
      glyphs.push_back(int32_t(list->GetItemData(row)));
  // With glyph 3 chosen from the rows 7, 3 and 9 the order is 3, 7, 3, 9, so the chosen one is
  // selected twice. Entry 0 alone sets the current cell; if it is -1 or no code shows it, the
  // current cell stays where it was.
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i] < 0) continue;
    const int32_t code = font->FindCodeOfGlyph(glyphs[i]);
    if (code < 0) continue;
    if (i == 0) cells->SetCurrentCell(code);
    cells->SelectCell(code, true);
  }
}

// Marks every listed glyph, not just the chosen one, and replaces a mark it already had. The
// glyphs themselves are changed, so the font window is then told to repaint.
void CGetGlyphDlg::MarkInFontWindow() {
  if (!fromFontWindow || !font) return;
  ui::Window* window = ActiveFontWindow();
  if (!window) return;
  if (ui::ListView* list = glyphList())
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (GLYPH* glyph = font->GetGlyph(int32_t(list->GetItemData(row)))) glyph->mark = kPickerRedMark;
  window->Invalidate(nullptr, true);
}

void CGetGlyphDlg::OnOK() {
  // If the fields cannot be read, the dialog stays open and neither the preferences nor the result
  // change.
  if (!UpdateData(true)) return;
  // Into the preferences record only: it is written out with the others.
  if (g_Options) g_Options->CreateUnexistingCharacters = createFlag;
  // Read before the dialog ends, because it comes from the list's rows.
  result = ChosenGlyph();
  EndDialog(ui::dlgid::kOk);
}

bool CGetGlyphDlg::OnCommand(int commandId, int code, ui::Window* control) {
  if (!initialised_) {
    // Texts and selections put in while the dialog is being set up.
    if (commandId == kTypeList || commandId == kConditionList || commandId == kTextField ||
        commandId == kNumberField || commandId == kCreateCheck)
      return true;
    return ui::Dialog::OnCommand(commandId, code, control);
  }
  switch (commandId) {
    case kTypeList:
    case kConditionList:
      if (code != ui::cbn::kSelChange) return false;
      if (!UpdateData(true)) return true;
      // Before FillList, since it may change the condition the query is about to use.
      if (commandId == kTypeList) ConfigureConditions();
      FillList();
      UpdateControls();
      return true;
    case kTextField:
      if (code != ui::en::kChange) return false;
      if (!UpdateData(true)) return true;
      FillList();
      UpdateControls();
      // After each change the whole text is selected, so the next key typed replaces the character
      // instead of adding a second one.
      if (searchType == kQueryCharacter)
        if (auto* edit = dynamic_cast<ui::Edit*>(GetDlgItem(kTextField))) edit->SetSel(0, -1);
      return true;
    case kNumberField: {
      if (code != ui::en::kChange) return false;
      const std::string typed = GetDlgItemText(kNumberField).substr(0, kPickerNumberChars);
      int32_t value = 0;
      // Text that is no number, such as a field just emptied, leaves the last number and its
      // matches standing while the user types on.
      if (!ParseQueryInteger(typed, &value)) return true;
      number = value;
      FillList();
      UpdateControls();
      return true;
    }
    case kCreateCheck:
      if (code != ui::bn::kClicked) return false;
      UpdateData(true);
      // The create flag does not affect the matches, so the buttons are refreshed without a new
      // search.
      UpdateControls();
      return true;
    case kSelectButton:
    case kMarkButton:
      if (code != ui::bn::kClicked) return false;
      if (commandId == kSelectButton)
        SelectInFontWindow();
      else
        MarkInFontWindow();
      // The work is already done in the font window, so the dialog ends as cancelled. createFlag
      // is static and outlives the dialog; it is cleared so that no wish to create a glyph
      // remains. The preferences keep their value, as OnOK is what writes it.
      createFlag = 0;
      OnCancel();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CGetGlyphDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::msg::kNotify && wParam == ui::WPARAM(kGlyphList) && lParam) {
    const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
    if (header->code == ui::lvn::kItemChanged) {
      // The notice begins with the common header, so once the code is known the same pointer can
      // be read as the longer structure.
      const auto* notice = reinterpret_cast<const ui::ListViewNotify*>(lParam);
      // Only a change of state moves the selection (not a new text).
      if (!(notice->changed & ui::lvif::kState)) return 0;
      // When the selection moves, the row losing it and the row gaining it each send a notice: the
      // first leaves -1 here, the second sets the new row.
      selectedRow = -1;
      if (notice->newState & ui::lvis::kSelected) selectedRow = notice->item;
      UpdateControls();
      return 0;
    }
    if (header->code == ui::nm::kDblClk) {
      OnOK();
      return 0;
    }
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
