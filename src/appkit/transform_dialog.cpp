/*
 * Lets the user build a list of glyph actions, choose the glyphs or fonts they apply to and start
 * the run. The program itself lives in the global g_TransformProgram, while a list box shows its
 * descriptions; selectedLine_ indexes both, so an edit of one is paired with the same edit of the
 * other. Choices travel from the controls into members through UpdateData(true) and back through
 * UpdateData(false), and a step that mixes these up loses a change. The selected action may have
 * an option panel open, which has to be closed before its action is destroyed. Edits of the
 * program end with UpdateButtons and then RecomputePreview.
 */
#include "appkit/transform_dialog.h"

#include <algorithm>
#include <set>
#include <string>

#include "appkit/action_panels.h"
#include "appkit/last_folder.h"
#include "appkit/transform_lists.h"
#include "appkit/transform_run.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/font_classes.h"
#include "model/mmspace.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/file_dialog.h"
#include "platform/graphics.h"
#include "resources/resources.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using TransformD = CTransform;

// Texts of the string table.
constexpr int32_t kTransformUntitledText = 59589;
constexpr int32_t kTransformAllMastersText = 59588;
constexpr int32_t kTransformProgramFilterText = 59587;
// The remembered folder of program files.
constexpr const char* kTransformProgramFolderKind = "TransformProgram";
// The actions the tree offers: ids 0 to 33.
constexpr int32_t kTransformActionCount = 34;
// The semi-flat look of the image buttons.
constexpr int kTransformButtonStyle = 2;

// The position of a text is the value of range, because the combo's index is exchanged straight
// into that member. The order must therefore agree with the kTransform range constants.
constexpr const char* kTransformRanges[] = {"Current character only",
                                            "Selected characters",
                                            "All characters in the font",
                                            "All characters in the characters list",
                                            "All characters which are not in the list",
                                            "All opened fonts",
                                            "Fonts in the Fonts List"};

// The image buttons: id, bitmap and tooltip.
struct TransformButtonLook {
  int id;
  int32_t bitmap;
  const char* tooltip;
};
// The constructor makes buttons_ in the order of this table, so buttons_[i] belongs to entry i.
// OnInitDialog and SetListTooltip rely on that.
constexpr TransformButtonLook kTransformButtons[] = {
    {TransformD::kAddButton, 473, "Add action"},
    {TransformD::kDeleteButton, 522, "Delete action"},
    {TransformD::kSaveButton, 485, "Save program"},
    {TransformD::kOpenButton, 481, "Open program"},
    {TransformD::kLoadRegistered, 486, "Load registered program"},
    {TransformD::kListButton, 155, "Enter glyph list"},
    {TransformD::kUpButton, 487, "Move action up"},
    {TransformD::kDownButton, 488, "Move action down"},
    {TransformD::kResetButton, 475, "Reset the program"},
};
constexpr const char* kTransformGlyphListTip = "Enter glyph list";
constexpr const char* kTransformFontsTip = "Select fonts";

// The texts "12 glyphs" and "Rotate" are overwritten by the first UpdateData(false), which writes
// countText_ and description_ there. The list button starts disabled and UpdateButtons decides its
// state from the range.
ui::DialogTemplate TransformTemplate() {
  ui::DialogTemplate t;
  t.caption = "Transformation";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont |
            ui::ds::kCenter;
  t.units = {0, 0, 316, 247};
  const uint32_t dropDown = ui::cbs::kDropDownList | ws::kVScroll;
  const uint32_t treeStyle = ws::kVisible | ws::kTabStop | ws::kBorder | ui::tvs::kHasButtons |
                             ui::tvs::kHasLines | ui::tvs::kLinesAtRoot |
                             ui::tvs::kDisableDragDrop | ui::tvs::kShowSelAlways;
  t.items = {
      dlgitem::Label("Transformation range:", TransformD::kRangeLabel, {7, 7, 120, 8}),
      dlgitem::ComboBox(TransformD::kRangeList, {7, 17, 276, 100}, dropDown),
      dlgitem::PushButton("", TransformD::kListButton, {287, 16, 22, 14}, ws::kDisabled),
      // The master row; hidden unless the font has several masters.
      dlgitem::Control(ui::control_class::kStatic, "Select &master to transform:",
                       TransformD::kMasterLabel, {7, 35, 112, 8}, ws::kDisabled),
      dlgitem::Control(ui::control_class::kComboBox, "", TransformD::kMasterList,
                       {122, 33, 161, 80}, ws::kTabStop | ws::kDisabled | dropDown),
      dlgitem::Label("Transformation program will affect", -1, {7, 52, 150, 8}),
      dlgitem::Label("12 glyphs", TransformD::kCountText, {160, 52, 149, 8}, ui::ss::kNoPrefix),
      dlgitem::Label("Transformation &program:", TransformD::kProgramLabel, {7, 66, 112, 8}),
      dlgitem::ComboBox(TransformD::kRegisteredList, {122, 64, 161, 80}, dropDown),
      dlgitem::PushButton("", TransformD::kLoadRegistered, {287, 63, 22, 14}),
      dlgitem::Label("A&vailable actions:", -1, {7, 82, 100, 8}),
      dlgitem::Control(ui::control_class::kTreeView, "", TransformD::kActionTree,
                       {7, 92, 130, 76}, treeStyle),
      dlgitem::PushButton("", TransformD::kAddButton, {141, 100, 22, 14}),
      dlgitem::PushButton("", TransformD::kOpenButton, {141, 122, 22, 14}),
      dlgitem::PushButton("", TransformD::kSaveButton, {141, 140, 22, 14}),
      dlgitem::Label("&Program:", -1, {167, 82, 100, 8}),
      dlgitem::ListBox(TransformD::kProgramList, {167, 92, 116, 76},
                       ui::lbs::kNotify | ws::kVScroll | ws::kBorder | ws::kTabStop),
      dlgitem::PushButton("", TransformD::kUpButton, {287, 92, 22, 14}),
      dlgitem::PushButton("", TransformD::kDownButton, {287, 110, 22, 14}),
      dlgitem::PushButton("", TransformD::kDeleteButton, {287, 128, 22, 14}),
      dlgitem::PushButton("", TransformD::kResetButton, {287, 146, 22, 14}),
      dlgitem::Label("Current action is:", TransformD::kCurrentLabel, {7, 172, 80, 8}),
      dlgitem::Label("Rotate", TransformD::kDescription, {90, 172, 219, 8}, ui::ss::kNoPrefix),
      // The step panel's place; the panel is laid over it, the static itself
      // is never seen.
      dlgitem::Control(ui::control_class::kStatic, "", TransformD::kPanelPlace, {13, 182, 290, 42},
                       0),
      dlgitem::Label("", -1, {0, 226, 316, 1}, ui::ss::kEtchedHorz),
      dlgitem::PushButton("Open &Preview Panel", TransformD::kPreviewButton, {7, 230, 80, 14}),
      dlgitem::DefPushButton("Run the program", ui::dlgid::kOk, {185, 230, 70, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {259, 230, 50, 14}),
  };
  return t;
}

ui::DialogTemplate TransformNameTemplate() {
  ui::DialogTemplate t;
  t.caption = "Transformation Name";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont |
            ui::ds::kCenter;
  t.units = {0, 0, 230, 74};
  t.items = {
      dlgitem::Label("To use this transformation program in the future you should name it.\n"
                     "Please, enter the name in the box below:",
                     -1, {7, 7, 216, 18}),
      dlgitem::EditBox(CTName::kNameEdit, {7, 30, 216, 13}, ui::es::kAutoHScroll),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {119, 53, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {173, 53, 50, 14}),
  };
  return t;
}

// The templates are handed over by address, so they are statics that live as long as the program.
// The static flag makes the registration happen once, however many dialogs are constructed.
void RegisterTransformDialogs() {
  static const bool done = [] {
    static const ui::DialogTemplate program = TransformTemplate();
    static const ui::DialogTemplate name = TransformNameTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CTransform::kTemplateId, &program);
    ui::RegisterDialogTemplate(res::kProgramModule, CTName::kTemplateId, &name);
    return true;
  }();
  (void)done;
}

// 1 gives "1 glyph"; 0 and 2 give "0 glyphs" and "2 glyphs".
std::string TransformCountText(int32_t n) {
  std::string text = std::to_string(n) + " glyph";
  if (n != 1) text += "s";
  return text;
}

// The folder program files are looked for in first: the one last used, or
// the programs folder.
std::string TransformProgramStartFolder(bool saving) {
  if (const char* last = LoadLastFolder(kTransformProgramFolderKind)) return last;
  // Saving asks for a folder to write to first; an empty answer falls through to the same folder
  // that opening uses.
  if (saving) {
    const std::string own = ProgramPathForWriting("programs/");
    if (!own.empty()) return own;
  }
  return ProgramPath("programs/");
}

}  // namespace

// Returns LoadProgram's result unchanged. The lines are rebuilt from g_TransformProgram whether
// the load succeeded or not, which lets CTransform::OpenProgram ignore the result and still show
// the right list. lines may be null.
int OpenTransformProgram(const std::string& path, std::string* name, ACTION_HOST* host,
                         std::vector<std::string>* lines) {
  const int result = LoadProgram(path, name, host, nullptr);
  // A refused file leaves the program as it was: the lines show that program.
  if (lines) {
    lines->clear();
    for (const auto& action : g_TransformProgram)
      if (action) lines->push_back(action->GetDescription());
  }
  return result;
}

// ---------------------------------------------------------------------------

CTransform::CTransform(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  RegisterTransformDialogs();
  // Without a main window the font keeps its initial value. A null font leaves just the ranges
  // over whole fonts usable, as OnRangeChange enforces.
  if (ui::Window* main = ui::MainWindow())
    font = reinterpret_cast<FONT*>(main->Send(WMX_GETCURRENTFONT));
  programName = res::LoadTextOr(kTransformUntitledText, "Untitled Transformation");
  // An action's place in ownActions_ is its id, and the tree's item data indexes this vector.
  // These objects supply names for the tree and the description; AddAction creates a fresh one for
  // the program instead of moving one out of here.
  for (int32_t id = 0; id < kTransformActionCount; ++id)
    ownActions_.emplace_back(CreateAction(id, this));
  preview_ = std::make_unique<CTransformPreview>(this);
  for (const TransformButtonLook& look : kTransformButtons) {
    buttons_.push_back(std::make_unique<CKIVButton>());
    BindControl(look.id, buttons_.back().get());
  }
}

// The preview window goes first, then the dialog's own window, and after that the links from the
// actions are cut. Actions hosted by some other object are left alone, hence the comparison with
// this.
CTransform::~CTransform() {
  if (preview_ && preview_->created()) preview_->Destroy();
  if (created()) Destroy();
  // The program outlives the dialog: none of its actions may keep pointing
  // at it.
  for (auto& action : g_TransformProgram)
    if (action && action->parent == this) {
      if (action->panel) action->HideOptions();
      action->parent = nullptr;
    }
  for (auto& action : ownActions_)
    if (action && action->panel) action->HideOptions();
}

ui::TreeView* CTransform::tree() const {
  return dynamic_cast<ui::TreeView*>(GetDlgItem(kActionTree));
}

ui::ListBox* CTransform::programList() const {
  return dynamic_cast<ui::ListBox*>(GetDlgItem(kProgramList));
}

// Answers 0 for an id outside the tree's table, which is also the answer before OnInitDialog has
// filled it.
ui::TreeItem CTransform::TreeItemOfAction(int32_t id) const {
  if (id < 0 || size_t(id) >= treeItems_.size()) return 0;
  return treeItems_[size_t(id)];
}

ACTION_BASE* CTransform::LineAction(int32_t line) const {
  if (line < 0 || size_t(line) >= g_TransformProgram.size()) return nullptr;
  return g_TransformProgram[size_t(line)].get();
}

bool CTransform::HasWindow() const {
  return created();
}

ACTION_PANEL* CTransform::CreatePanel(int32_t dialogId) {
  return CreateActionPanel(dialogId);
}

bool CTransform::ControlRect(int32_t control, IRECT* rect) const {
  return DialogControlRect(*this, control, rect);
}

void CTransform::DoDataExchange(ui::DataExchange* dx) {
  // The description and the count are the dialog's to show, never read back.
  if (!dx->saving()) {
    ui::ExchangeText(dx, kDescription, description_);
    ui::ExchangeText(dx, kCountText, countText_);
  }
  // Reading replaces selectedLine_ with the list box's own selection. Code that needs the earlier
  // line must copy it before UpdateData(true), and code that sets the member must also set the
  // control before the next read.
  ui::ExchangeListIndex(dx, kProgramList, selectedLine_);
  ui::ExchangeComboIndex(dx, kRangeList, range);
  // A font of one master has no master list; its choice stays "every master".
  auto* masters = dynamic_cast<ui::ComboBox*>(GetDlgItem(kMasterList));
  if (masters && masters->GetCount() > 0) ui::ExchangeComboIndex(dx, kMasterList, master_);
}

bool CTransform::OnInitDialog() {
  // The texts have to be in the combo before an UpdateData(false) can select one of them by the
  // index in range.
  if (auto* ranges = dynamic_cast<ui::ComboBox*>(GetDlgItem(kRangeList)))
    for (const char* text : kTransformRanges)
      ranges->AddString(text);
  ui::Dialog::OnInitDialog();

  if (const gfx::Font* base = dialogFont()) {
    // A copy of the dialog's font at weight 700. It is kept in boldFont_ because the labels
    // receive just a pointer to it.
    boldFont_ = std::make_unique<gfx::Font>(base->face(), base->height(), 700, base->italic(),
                                            base->escapement(), base->charSet());
    for (int id : {kRangeLabel, kProgramLabel, kCurrentLabel})
      if (ui::Window* label = GetDlgItem(id)) label->SetFont(boldFont_.get());
  }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->m_nBorderStyle = kTransformButtonStyle;
    buttons_[i]->SetImage(kTransformButtons[i].bitmap);
    buttons_[i]->SetTooltip(kTransformButtons[i].tooltip);
  }

  // The actions to choose from, under their groups, in id order.
  treeItems_.assign(ownActions_.size(), 0);
  // Without a tree the zeros assigned above stay, so a lookup still gets 0 for each action id.
  if (ui::TreeView* actions = tree()) treeItems_ = FillActionTree(*actions, ownActions_, false);

  // The program as it was left, its actions hosted here.
  std::vector<std::string> lines;
  for (auto& action : g_TransformProgram)
    if (action) {
      action->parent = this;
      lines.push_back(action->GetDescription());
    }
  FillProgramList(lines);

  // The preview gets its font before its panel is created.
  preview_->font = font;
  preview_->CreatePanel(this);

  if (font && FontMasters(*font) > 1) {
    if (auto* masters = dynamic_cast<ui::ComboBox*>(GetDlgItem(kMasterList))) {
      // This entry comes first, so entry 0 means all masters and entry m + 1 means master m. A
      // font of two masters gets three entries, and OnMasterChange subtracts the 1 again.
      masters->AddString(res::LoadTextOr(kTransformAllMastersText, "All masters"));
      // One entry is added per master even when mm_space is null and there is no name to show, so
      // that the indexes still fit.
      for (int32_t m = 0; m < FontMasters(*font); ++m)
        masters->AddString(font->mm_space ? font->mm_space->masters[m].name : "");
    }
    for (int id : {kMasterList, kMasterLabel}) {
      if (ui::Window* w = GetDlgItem(id)) {
        w->Enable(true);
        w->Show(ui::sw::kShow);
      }
    }
  } else {
    RemoveMasterRow();
  }

  // Converts a glyph list text that was already set when the dialog opened, so that the first
  // count is right.
  ConvertGlyphList();
  // When the caller passed a span of several cells, such as 5 to 9, the dialog starts with the
  // selected characters instead of the current one. A span of a single cell keeps the current
  // character, and a range other than that default is respected.
  if (firstCell != lastCell && firstCell >= 0 && lastCell >= 0 && range == kTransformCurrentGlyph)
    range = kTransformSelectedCells;
  master_ = 0;
  ListRegistered();
  SetListTooltip();
  // Must come before UpdateButtons, which starts by reading the controls: without this write it
  // would read their unset state back over range and selectedLine_.
  UpdateData(false);
  // From here on WindowProc acts on the tree's notifications. Those sent while the tree was being
  // filled are passed to the base class, since the rest of the dialog was not ready for them.
  initialised_ = true;
  UpdateButtons();
  UpdateRangeLabel();
  return true;
}

void CTransform::FillProgramList(const std::vector<std::string>& lines) {
  ui::ListBox* list = programList();
  if (!list) return;
  list->ResetContent();
  for (const std::string& line : lines)
    list->AddString(line);
}

// Closes the gap that the hidden master row leaves when the font has one master. The shift d is
// the distance from the range list to the master list. In the template's units that is 33 - 17 =
// 16, the row ends at 33 + 16 = 49, and a label at 52 moves up to 36 while the window loses 16 of
// its height.
void CTransform::RemoveMasterRow() {
  ui::Window* masters = GetDlgItem(kMasterList);
  ui::Window* ranges = GetDlgItem(kRangeList);
  if (!masters || !ranges) return;
  const ui::Rect row = masters->GetRectInParent();
  const int32_t d = row.top - ranges->GetRectInParent().top;
  // The row ends with the taller of the master list's field and its label.
  int32_t rowBottom = row.top + d;
  if (ui::Window* label = GetDlgItem(kMasterLabel))
    rowBottom = std::max(rowBottom, label->GetRectInParent().bottom);
  // A layout where the master list is not below the range list has no gap to close.
  if (d <= 0) return;
  for (ui::Window* child : Children()) {
    if (child == masters) continue;
    ui::Rect r = child->GetRectInParent();
    // A control wholly below the row moves up and keeps its height.
    if (r.top >= rowBottom) {
      r.top -= d;
      r.bottom -= d;
      // The false argument is the repaint flag; the window is resized once, after the last control
      // has moved.
      child->MoveWindow(r, false);
    } else if (r.top < row.top && r.bottom > rowBottom) {
      // A control that starts above the row and reaches past its end keeps its top and gets
      // shorter, so its lower edge stays in line with the controls that moved.
      r.bottom -= d;
      child->MoveWindow(r, false);
    }
  }
  const ui::Rect outer = GetWindowRect();
  SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height() - d,
               ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

// Turns glyphListText into glyph indexes for the current font. No font or an empty text gives an
// empty list. Repeated glyphs are not removed here; CountRange discounts them.
void CTransform::ConvertGlyphList() {
  listGlyphs_.clear();
  if (!font || glyphListText.empty()) return;
  std::vector<int32_t> indexes(size_t(kMaxListGlyphs) + 1, -1);
  const int n = TextToGlyphs(indexes.data(), kMaxListGlyphs, glyphListText.c_str(), font, nullptr,
                             -1);
  // The count is clamped to the buffer's limit, so a negative result gives an empty list and the
  // unused -1 entries at the end are cut off.
  indexes.resize(size_t(std::clamp(n, 0, kMaxListGlyphs)));
  listGlyphs_ = std::move(indexes);
}

// registeredPaths_ runs parallel to the combo's entries, and LoadRegistered uses the combo's
// selection as an index into it. The entries must therefore stay in the order in which they were
// added.
void CTransform::ListRegistered() {
  registeredPaths_.clear();
  auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kRegisteredList));
  if (combo) combo->ResetContent();
  for (const REGISTERED_PROGRAM& program : ListRegisteredPrograms()) {
    if (combo) combo->AddString(program.name);
    registeredPaths_.push_back(program.path);
  }
  if (combo && !registeredPaths_.empty()) combo->SetCurSel(0);
  EnableControl(kLoadRegistered, !registeredPaths_.empty());
}

void CTransform::EnableControl(int id, bool on) {
  if (ui::Window* w = GetDlgItem(id)) w->Enable(on);
}

void CTransform::UpdateButtons() {
  UpdateData(true);
  const bool empty = g_TransformProgram.empty();
  const bool line = selectedLine_ >= 0 && size_t(selectedLine_) < g_TransformProgram.size();
  EnableControl(kAddButton, selectedAction_ >= 0);
  EnableControl(kDeleteButton, line && !empty);
  EnableControl(kResetButton, line && !empty);
  EnableControl(kSaveButton, !empty);
  EnableControl(kUpButton, line && selectedLine_ > 0);
  EnableControl(kDownButton, line && size_t(selectedLine_) + 1 < g_TransformProgram.size());
  // The preview button is off while the preview is showing, so opening it must be followed by
  // another call of this method.
  EnableControl(kPreviewButton, !(preview_->created() && preview_->IsVisible()));
  EnableControl(kListButton, range == kTransformGlyphList || range == kTransformNotInGlyphList ||
                                 range == kTransformFontFiles);
}

// Counts the glyphs for the label under the range list. The ranges over fonts give 0 here, but
// UpdateRangeLabel shows a sentence for those and does not call this.
int32_t CTransform::CountRange() const {
  if (!font) return 0;
  switch (range) {
    case kTransformCurrentGlyph:
      return currentCell >= 0 ? 1 : 0;
    case kTransformSelectedCells: {
      if (firstCell < 0 || lastCell < firstCell) return 0;
      // An empty bitmap means that the whole span is selected: cells 5 to 9 count as 5.
      if (selection.empty()) return lastCell - firstCell + 1;
      int32_t n = 0;
      for (int32_t c = firstCell; c <= lastCell; ++c) {
        // The bitmap holds 32 cells per word, lowest bit first: cell 37 is bit 5 of word 1. Cells
        // past the end of the bitmap count as not selected.
        const size_t word = size_t(c) / 32;
        if (word < selection.size() && ((selection[word] >> (c % 32)) & 1u)) ++n;
      }
      return n;
    }
    case kTransformWholeFont:
      return font->GlyphCount();
    case kTransformGlyphList:
    case kTransformNotInGlyphList: {
      // A glyph entered twice counts once. A list naming three glyphs with one repeat gives 2, and
      // in a font of 100 glyphs the opposite range gives 98.
      const auto distinct = int32_t(std::set<int32_t>(listGlyphs_.begin(), listGlyphs_.end()).size());
      return range == kTransformGlyphList ? distinct : font->GlyphCount() - distinct;
    }
    default:
      return 0;
  }
}

// Ends with UpdateData(false), which writes the other exchanged members too. They have to be
// current before the call, or the controls go back to old values.
void CTransform::UpdateRangeLabel() {
  countText_ = range < kTransformFontFiles
                   ? TransformCountText(CountRange())
                   : std::string("Transformation will be applied to all fonts in the fonts list");
  UpdateData(false);
}

// Carries what is in the open option panel into the selected action; without an open panel it does
// no more than read the dialog's controls. With refresh set, the action's line in the list is
// rewritten as well, since its description may depend on the options.
void CTransform::ReadBackOptions(bool refresh) {
  UpdateData(true);
  ACTION_BASE* action = LineAction(selectedLine_);
  if (!action || !action->panel) return;
  action->panel->UpdateData(true);
  action->DialogToParams();
  if (!refresh) return;
  if (ui::ListBox* list = programList()) {
    // The text is changed by deleting the line and inserting it again at the same index. Deleting
    // the selected line drops the selection, so it is set again afterwards.
    list->DeleteString(selectedLine_);
    list->InsertString(selectedLine_, action->GetDescription());
    list->SetCurSel(selectedLine_);
  }
}

// Rewrites the line of an action whose panel is being left and closes that panel. The list's
// selection is not restored here, so callers set it themselves afterwards.
void CTransform::RefreshLine(int32_t line) {
  ACTION_BASE* action = LineAction(line);
  if (!action) return;
  if (ui::ListBox* list = programList()) {
    list->DeleteString(line);
    list->InsertString(line, action->GetDescription());
  }
  action->HideOptions();
}

void CTransform::HideCurrentOptions() {
  if (ACTION_BASE* action = LineAction(selectedLine_)) action->HideOptions();
}

void CTransform::RecomputePreview() {
  preview_->Recompute();
}

void CTransform::OnRangeChange() {
  UpdateData(true);
  // Without a font only the runs over fonts can be made.
  if (!font && range < kTransformFontFiles) range = kTransformFontFiles;
  EnableControl(kListButton, range == kTransformGlyphList || range == kTransformNotInGlyphList ||
                                 range == kTransformFontFiles);
  SetListTooltip();
  // The UpdateData(false) in this call also puts a corrected range back into the combo.
  UpdateRangeLabel();
}

// Switches at the same border as OnListButton: below kTransformFontFiles the button opens the
// glyph list, from there on the fonts list.
void CTransform::SetListTooltip() {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (kTransformButtons[i].id == kListButton)
      buttons_[i]->SetTooltip(range < kTransformFontFiles ? kTransformGlyphListTip
                                                          : kTransformFontsTip);
}

// Entry 0, all masters, leaves the preview on the master it was showing; entry 3 shows master 2.
void CTransform::OnMasterChange() {
  UpdateData(true);
  if (master_ > 0) preview_->SetMaster(master_ - 1);
}

// Runs when the tree's selection changes. An open option panel is closed first, then the chosen
// action is taken over and its long name becomes the description.
void CTransform::OnActionChosen() {
  if (ACTION_BASE* action = LineAction(selectedLine_); action && action->panel) {
    RefreshLine(selectedLine_);
    // Restores the selection that rewriting the line dropped, so that the UpdateData(true) below
    // reads the same line again.
    if (ui::ListBox* list = programList()) list->SetCurSel(selectedLine_);
  }
  UpdateData(true);
  selectedAction_ = -1;
  if (ui::TreeView* actions = tree())
    if (const ui::TreeItem caret = actions->GetSelectedItem()) {
      const auto index = int32_t(actions->GetItemData(caret));
      // A tree item whose data is not the index of an existing action counts as no choice;
      // selectedAction_ then stays -1 and the Add button is disabled.
      if (index >= 0 && size_t(index) < ownActions_.size() && ownActions_[size_t(index)])
        selectedAction_ = index;
    }
  description_ = selectedAction_ >= 0 ? ownActions_[size_t(selectedAction_)]->longName : "";
  UpdateData(false);
  UpdateButtons();
}

void CTransform::OnLineChosen() {
  // Taken before the read, which overwrites selectedLine_. The old index is needed to close the
  // panel of the line being left.
  const int32_t old = selectedLine_;
  UpdateData(true);
  // Choosing the same line again keeps its panel open with whatever has been typed.
  if (selectedLine_ == old) return;
  if (ACTION_BASE* previous = LineAction(old); previous && previous->panel) {
    RefreshLine(old);
    // Rewriting the old line can disturb the selection, so the newly chosen line is set
    // explicitly.
    if (ui::ListBox* list = programList()) list->SetCurSel(selectedLine_);
  }
  ACTION_BASE* action = LineAction(selectedLine_);
  description_ = action ? action->longName : "";
  if (action) action->ShowOptions();
  UpdateData(false);
  UpdateButtons();
  RecomputePreview();
}

void CTransform::AddAction() {
  UpdateData(true);
  if (selectedAction_ < 0) return;
  // Created before anything else changes, so that a failure leaves the program, the list and an
  // open panel as they were. Ownership passes to g_TransformProgram further down.
  ACTION_BASE* made = CreateAction(selectedAction_, this);
  if (!made) return;
  if (ACTION_BASE* open = LineAction(selectedLine_); open && open->panel)
    RefreshLine(selectedLine_);
  g_TransformProgram.emplace_back(made);
  selectedLine_ = int32_t(g_TransformProgram.size()) - 1;
  if (ui::ListBox* list = programList()) {
    list->AddString(made->GetDescription());
    // UpdateButtons reads the selection back from the list box, so the new line must be selected
    // there as well as in the member.
    list->SetCurSel(selectedLine_);
  }
  UpdateButtons();
  RecomputePreview();
}

void CTransform::DeleteLine() {
  UpdateData(true);
  ACTION_BASE* action = LineAction(selectedLine_);
  if (!action) return;
  // The panel belongs to the action that the next line destroys, so it is closed first.
  action->HideOptions();
  g_TransformProgram.erase(g_TransformProgram.begin() + selectedLine_);
  if (ui::ListBox* list = programList()) list->DeleteString(selectedLine_);
  selectedLine_ = std::min(selectedLine_, int32_t(g_TransformProgram.size()) - 1);
  ACTION_BASE* next = LineAction(selectedLine_);
  description_ = next ? next->longName : "";
  if (next) next->ShowOptions();
  UpdateData(false);
  UpdateButtons();
  RecomputePreview();
}

// Swapping two actions matches deleting and inserting one list line only for neighbours, so step
// must be 1 or -1. The selection follows the moved action, whose option panel can stay open
// because the object itself is unchanged.
void CTransform::MoveLine(int32_t step) {
  UpdateData(true);
  const int32_t from = selectedLine_;
  const int32_t to = from + step;
  if (!LineAction(from) || !LineAction(to)) return;
  std::swap(g_TransformProgram[size_t(from)], g_TransformProgram[size_t(to)]);
  if (ui::ListBox* list = programList()) {
    const std::string text = list->GetItemText(from);
    list->DeleteString(from);
    list->InsertString(to, text);
  }
  selectedLine_ = to;
  UpdateData(false);
  UpdateButtons();
  RecomputePreview();
}

void CTransform::ResetProgram() {
  UpdateData(true);
  // Has to happen before the clear, which destroys the action that owns the panel.
  HideCurrentOptions();
  g_TransformProgram.clear();
  if (ui::ListBox* list = programList()) list->ResetContent();
  selectedLine_ = -1;
  description_.clear();
  UpdateData(false);
  UpdateButtons();
  RecomputePreview();
}

void CTransform::OpenProgram(const std::string& path) {
  UpdateData(true);
  // Closes the panel while selectedLine_ still names its action; the index is dropped afterwards
  // because loading may replace the whole program.
  HideCurrentOptions();
  selectedLine_ = -1;
  description_.clear();
  std::vector<std::string> lines;
  OpenTransformProgram(path, &programName, this, &lines);
  // Needed even when the file was refused: the lines then describe the old program, shown again
  // with no line selected.
  FillProgramList(lines);
  UpdateData(false);
  UpdateButtons();
  RecomputePreview();
}

void CTransform::LoadRegistered() {
  auto* combo = dynamic_cast<ui::ComboBox*>(GetDlgItem(kRegisteredList));
  const int index = combo ? combo->GetCurSel() : -1;
  if (index < 0 || size_t(index) >= registeredPaths_.size()) return;
  OpenProgram(registeredPaths_[size_t(index)]);
}

void CTransform::OpenProgramFile() {
  const std::string filter = res::LoadTextOr(kTransformProgramFilterText, "");
  ui::FileDialog dialog(true, "prg", "", ui::ofn::kFileMustExist | ui::ofn::kPathMustExist, filter,
                        this);
  dialog.SetInitialFolder(TransformProgramStartFolder(false));
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  // The folder is remembered once a file has been picked, whether or not that file then loads.
  SaveLastFolder(path, kTransformProgramFolderKind);
  OpenProgram(path);
}

// Asks for a file and then for a name. Cancelling either prompt saves nothing, though the folder
// is already remembered after the first.
void CTransform::SaveProgramFile() {
  const std::string filter = res::LoadTextOr(kTransformProgramFilterText, "");
  ui::FileDialog dialog(false, "prg", "", ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
                        filter, this);
  dialog.SetInitialFolder(TransformProgramStartFolder(true));
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  SaveLastFolder(path, kTransformProgramFolderKind);
  CTName prompt(this);
  prompt.name = programName;
  if (prompt.DoModal() != ui::dlgid::kOk) return;
  // Values still in the open panel are taken into the action first, so that the file holds what
  // the user sees.
  ReadBackOptions(false);
  // The new name is adopted only after a successful save; otherwise the next prompt offers the
  // previous one.
  if (SaveProgram(path, prompt.name)) programName = prompt.name;
}

void CTransform::OpenPreview() {
  if (!preview_->created()) return;
  preview_->Show(ui::sw::kShow);
  // The preview is recomputed after it is shown, and the buttons are updated last because their
  // state depends on its visibility.
  RecomputePreview();
  UpdateButtons();
}

// Edits a copy of the text, so that Cancel leaves the caller's text untouched and returns false.
bool CTransform::RunGlyphListDialog(std::string* text) {
  CTransformList list(this);
  list.text = *text;
  if (list.DoModal() != ui::dlgid::kOk) return false;
  *text = list.text;
  return true;
}

void CTransform::RunFontsListDialog() {
  CTransformFonts fonts(this);
  fonts.DoModal();
}

void CTransform::OnListButton() {
  UpdateData(true);
  if (range >= kTransformFontFiles) {
    RunFontsListDialog();
    return;
  }
  if (!RunGlyphListDialog(&glyphListText)) return;
  // The conversion must precede the label, which counts the converted glyphs and not the text.
  ConvertGlyphList();
  UpdateRangeLabel();
}

// Serves requests from the option panel. With take set, the panel's values go into the action, its
// line and the preview; otherwise the action's values are written back over what the panel shows.
void CTransform::OnPanelRequest(bool take) {
  if (take) {
    ReadBackOptions(true);
    RecomputePreview();
    return;
  }
  ACTION_BASE* action = LineAction(selectedLine_);
  if (!action || !action->panel) return;
  action->ParamsToDialog();
  action->panel->UpdateData(false);
}

void CTransform::OnOK() {
  // Also reads the dialog's controls, so the range and master copied below are the ones on screen.
  ReadBackOptions(false);
  TRANSFORM_RUN run;
  run.range = range;
  run.font = font;
  run.currentCell = currentCell;
  run.firstCell = firstCell;
  run.lastCell = lastCell;
  run.selection = selection;
  run.glyphList = listGlyphs_;
  run.masterChoice = master_;
  run.owner = this;
  // Any other result leaves the dialog open with its program, so the user can change something and
  // run again.
  if (RunTransformProgram(run) == TRANSFORM_RUN_END::kEndDialog) EndDialog(ui::dlgid::kOk);
}

// Notifications of the two combos and the program list count as handled even when their code is
// not acted on; ids without a case go to the base class.
bool CTransform::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kRangeList:
      if (code == ui::cbn::kSelChange) OnRangeChange();
      return true;
    case kMasterList:
      if (code == ui::cbn::kSelChange) OnMasterChange();
      return true;
    case kProgramList:
      if (code == ui::lbn::kSelChange) OnLineChosen();
      if (code == ui::lbn::kDblClk) DeleteLine();
      if (code == ui::lbn::kKillFocus) UpdateButtons();
      return true;
    case kAddButton:
      AddAction();
      return true;
    case kDeleteButton:
      DeleteLine();
      return true;
    case kUpButton:
      MoveLine(-1);
      return true;
    case kDownButton:
      MoveLine(1);
      return true;
    case kResetButton:
      ResetProgram();
      return true;
    case kLoadRegistered:
      LoadRegistered();
      return true;
    case kOpenButton:
      OpenProgramFile();
      return true;
    case kSaveButton:
      SaveProgramFile();
      return true;
    case kPreviewButton:
      OpenPreview();
      return true;
    case kListButton:
      OnListButton();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

ui::LRESULT CTransform::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kNotify: {
      // The tree's notifications arrive here instead of in OnCommand. Until OnInitDialog has
      // finished its setup they go on to the base class.
      if (wParam != ui::WPARAM(kActionTree) || !lParam || !initialised_) break;
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header->code == ui::tvn::kSelChanged) {
        OnActionChosen();
        return 0;
      }
      // A double click or Enter in the tree does the same as the Add button.
      if (header->code == ui::nm::kDblClk || header->code == ui::nm::kReturn) {
        AddAction();
        return 0;
      }
      if (header->code == ui::nm::kKillFocus) {
        description_.clear();
        UpdateButtons();
        return 0;
      }
      break;
    }
    case WMX_REQUEST:
      // A nonzero wParam asks for the panel's values to be taken, zero for the panel to be filled
      // again from the action.
      OnPanelRequest(wParam != 0);
      return 0;
    case ui::msg::kClose:
    case ui::msg::kDestroy:
      // The panel goes back into its action before the window goes, so that
      // Cancel keeps what was typed.
      HideCurrentOptions();
      // Leaves the switch without returning, so the base class still closes or destroys the
      // window.
      break;
    default:
      break;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------

CTName::CTName(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  // Registers the templates itself, so the prompt does not depend on a CTransform having been
  // constructed before it.
  RegisterTransformDialogs();
}

CTName::~CTName() = default;

// Carries the name both ways: SaveProgramFile sets it before the prompt opens and reads it after
// OK.
void CTName::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kNameEdit, name);
}
