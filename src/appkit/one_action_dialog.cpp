/*
 * Runs one action, picked from a tree of the registry, over glyphs of the current font. The choice
 * lives in g_CurrentActionIndex, outside the dialog, and the tree, the option panel, the
 * description line and the OK button follow it. Edited options travel from the panel into the
 * action before the action is applied. OnOK then takes either the single current glyph or, after a
 * question, the selected cells of a range. The registered actions point at the dialog as their
 * host while it exists, so the destructor has to release them.
 */
#include "appkit/one_action_dialog.h"

#include <memory>
#include <string>

#include "appkit/action_panels.h"
#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/data_exchange.h"
#include "platform/graphics.h"

int32_t g_CurrentActionIndex = -1;

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using OneActionD = COneAction;

// The buttons of the question before a run over cells.
constexpr const char* kOneActionYes = "&Yes";
constexpr const char* kOneActionNo = "&No";

ui::DialogTemplate OneActionTemplate() {
  ui::DialogTemplate t;
  t.caption = "Transformation";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont |
            ui::ds::kCenter;
  t.units = {0, 0, 271, 182};
  // kShowSelAlways keeps the chosen action marked in the tree while the focus is in the option
  // panel.
  const uint32_t treeStyle = ws::kVisible | ws::kTabStop | ws::kBorder | ui::tvs::kHasButtons |
                             ui::tvs::kHasLines | ui::tvs::kLinesAtRoot |
                             ui::tvs::kDisableDragDrop | ui::tvs::kShowSelAlways;
  t.items = {
      dlgitem::Label("&Select an action:", OneActionD::kSelectLabel, {7, 5, 120, 8}),
      dlgitem::Control(ui::control_class::kTreeView, "", OneActionD::kActionTree, {7, 15, 257, 86},
                       treeStyle),
      dlgitem::Label("Current action:", OneActionD::kCurrentLabel, {7, 105, 76, 8}),
      dlgitem::Label("", OneActionD::kDescription, {86, 105, 178, 8}, ui::ss::kNoPrefix),
      // The panel's place; the panel is laid over it, the static itself is
      // never seen.
      dlgitem::Control(ui::control_class::kStatic, "", OneActionD::kPanelPlace, {13, 116, 245, 42},
                       0),
      dlgitem::Label("", -1, {0, 161, 271, 1}, ui::ss::kEtchedHorz),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {160, 165, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {214, 165, 50, 14}),
  };
  return t;
}

void RegisterOneActionDialog() {
  // The static initialiser registers the template once, however many dialogs are built, and the
  // template is static too so that the address handed over stays valid.
  static const bool done = [] {
    static const ui::DialogTemplate dialog = OneActionTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, COneAction::kTemplateId, &dialog);
    return true;
  }();
  (void)done;
}

// The count put into the question's "%d" (the first one; the text is the
// string table's, so it is never used as a format).
std::string OneActionQuestion(int32_t count) {
  std::string text = res::LoadTextOr(COneAction::kQuestionText, "");
  // A text "%d cells" with a count of 12 becomes "12 cells"; a text without "%d" is left as it is.
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

void NotifyMainWindow(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Send returns after the main window has handled the message, so a notice sent before a change
  // is dealt with before the glyph is touched. Without a main window the notice is dropped.
  if (ui::Window* main = ui::MainWindow()) main->Send(message, wParam, lParam);
}

}  // namespace

COneAction::COneAction(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  RegisterOneActionDialog();
  // This takes an action over even when another dialog hosts it, which is why the destructor
  // compares parent with this before clearing it.
  for (auto& action : g_ActionRegistry)
    if (action) action->parent = this;
  if (ui::Window* main = ui::MainWindow())
    font = reinterpret_cast<FONT*>(main->Send(WMX_GETCURRENTFONT));
}

COneAction::~COneAction() {
  // The window goes while this class's members still exist; the labels, for one, use boldFont_.
  if (created()) Destroy();
  // The actions outlive the dialog: none may keep pointing at it.
  for (auto& action : g_ActionRegistry)
    if (action && action->parent == this) {
      // The panel is closed while the action still has its host.
      if (action->panel) action->HideOptions();
      action->parent = nullptr;
    }
}

ACTION_BASE* COneAction::ActionAt(int32_t index) {
  if (index < 0 || size_t(index) >= g_ActionRegistry.size()) return nullptr;
  return g_ActionRegistry[size_t(index)].get();
}

// Null when the control is absent or is no tree view, so callers test the result.
ui::TreeView* COneAction::tree() const {
  return dynamic_cast<ui::TreeView*>(GetDlgItem(kActionTree));
}

ui::TreeItem COneAction::TreeItemOf(int32_t index) const {
  if (index < 0 || size_t(index) >= treeItems_.size()) return 0;
  return treeItems_[size_t(index)];
}

bool COneAction::HasWindow() const {
  return created();
}

ACTION_PANEL* COneAction::CreatePanel(int32_t dialogId) {
  return CreateActionPanel(dialogId);
}

bool COneAction::ControlRect(int32_t control, IRECT* rect) const {
  return DialogControlRect(*this, control, rect);
}

void COneAction::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kDescription, description);
}

bool COneAction::OnInitDialog() {
  ui::Dialog::OnInitDialog();

  if (const gfx::Font* base = dialogFont()) {
    // 700 is the bold weight; the other properties follow the dialog's own font. The labels
    // receive a plain pointer, so boldFont_ must live as long as they do.
    boldFont_ = std::make_unique<gfx::Font>(base->face(), base->height(), 700, base->italic(),
                                            base->escapement(), base->charSet());
    for (int id : {kSelectLabel, kCurrentLabel})
      if (ui::Window* label = GetDlgItem(id)) label->SetFont(boldFont_.get());
  }

  // A chosen index the registry no longer has (or whose action is missing)
  // counts as none.
  if (!ActionAt(g_CurrentActionIndex)) g_CurrentActionIndex = -1;

  ui::TreeItem remembered = 0;
  // One zero per action keeps TreeItemOf valid even when there is no tree to fill.
  treeItems_.assign(g_ActionRegistry.size(), 0);
  if (ui::TreeView* actions = tree()) treeItems_ = FillActionTree(*actions, g_ActionRegistry, true);
  if (g_CurrentActionIndex >= 0 && size_t(g_CurrentActionIndex) < treeItems_.size())
    remembered = treeItems_[size_t(g_CurrentActionIndex)];
  initialised_ = true;
  // The notice of this selection finds the same index and changes nothing.
  if (remembered) tree()->SelectItem(remembered);

  ACTION_BASE* current = ActionAt(g_CurrentActionIndex);
  description = current ? current->longName : std::string();
  if (current) current->ShowOptions();
  UpdateData(false);
  EnableOk();
  return true;
}

// Expects the index to be normalised already: both callers turn an index without an action into -1
// first.
void COneAction::EnableOk() {
  if (ui::Window* ok = GetDlgItem(ui::dlgid::kOk)) ok->Enable(g_CurrentActionIndex >= 0);
}

// Reached from OnOK, from closing and from destruction, so it can run more than once for one
// dialog.
void COneAction::HideCurrentOptions() {
  if (ACTION_BASE* current = ActionAt(g_CurrentActionIndex)) current->HideOptions();
}

void COneAction::OnSelectionChanged() {
  // This has to precede the change of description, because the exchange reads the label's old text
  // back into that member.
  UpdateData(true);
  ui::TreeView* actions = tree();
  if (!actions) return;
  const ui::TreeItem caret = actions->GetSelectedItem();
  int32_t index = caret ? int32_t(actions->GetItemData(caret)) : -1;
  // Rows that lead to no action count as no choice, which disables OK.
  if (!ActionAt(index)) index = -1;
  if (index == g_CurrentActionIndex) return;

  // The old row is renamed before g_CurrentActionIndex moves, since the row is looked up through
  // that index.
  if (ACTION_BASE* old = ActionAt(g_CurrentActionIndex); old && old->panel) {
    // The description reads the open panel, so it shows what was edited.
    actions->SetItemText(TreeItemOf(g_CurrentActionIndex), old->GetDescription());
    old->HideOptions();
  }
  g_CurrentActionIndex = index;
  ACTION_BASE* current = ActionAt(index);
  description = current ? current->longName : std::string();
  if (current) current->ShowOptions();
  UpdateData(false);
  EnableOk();
}

void COneAction::ReadBackOptions(bool refresh) {
  UpdateData(true);
  if (!refresh) return;
  ACTION_BASE* current = ActionAt(g_CurrentActionIndex);
  if (!current || !current->panel) return;
  // The values take two steps, from the controls into the panel's fields and from there into the
  // action. The description is asked for last so that it reflects them.
  current->panel->UpdateData(true);
  current->DialogToParams();
  if (ui::TreeView* actions = tree())
    actions->SetItemText(TreeItemOf(g_CurrentActionIndex), current->GetDescription());
}

void COneAction::OnPanelRequest(bool take) {
  if (take) {
    ReadBackOptions(true);
    return;
  }
  ACTION_BASE* current = ActionAt(g_CurrentActionIndex);
  if (!current || !current->panel) return;
  // The reverse of ReadBackOptions: the action's parameters fill the panel's fields, then the
  // fields fill the controls, and unsaved typing is lost.
  current->ParamsToDialog();
  current->panel->UpdateData(false);
}

bool COneAction::CellSelected(int32_t cell) const {
  if (!selectionBits) return true;
  // Cell 37 is bit 5 of word 1.
  return (selectionBits[cell / 32] >> (cell % 32)) & 1u;
}

int32_t COneAction::CountSelected(int32_t first, int32_t last) const {
  int32_t count = 0;
  for (int32_t c = first; c <= last; ++c)
    if (CellSelected(c)) ++count;
  return count;
}

void COneAction::OnOK() {
  // The panel is closed first so that Apply works with the values just typed. With the panel gone,
  // only the dialog's own fields are left to read back.
  HideCurrentOptions();
  ReadBackOptions(false);
  ACTION_BASE* current = ActionAt(g_CurrentActionIndex);

  // The defaults of -1 select the single glyph. A range such as 5..5 is still a run over cells and
  // asks its question.
  const bool single = firstCell < 0 || lastCell < firstCell;
  int32_t first = firstCell;
  int32_t last = lastCell;
  int32_t count = 0;
  if (single) {
    // The glyph window's glyph alone, by glyph index; nothing is asked. No
    // action (a double click on a group) or no glyph: nothing to announce.
    first = last = currentGlyph;
    // A count of 1 stays under both limits in ApplyOver, so there is no progress window, and the
    // glyph gets its own notices there.
    count = 1;
    if (current && currentGlyph >= 0 && font)
      NotifyMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(currentGlyph), kSingleGlyphUndoKind);
  } else {
    count = CountSelected(first, last);
    CMsgDlg question(this, app_dialog::kMessage);
    question.messageText = OneActionQuestion(count);
    question.secondLine = res::LoadTextOr(kQuestionLine, "");
    question.okCaption = kOneActionYes;
    question.cancelCaption = kOneActionNo;
    // Declining ends the whole dialog with kCancel instead of returning to it; the options already
    // read back stay in the action.
    if (question.DoModal() != ui::dlgid::kOk) {
      EndDialog(ui::dlgid::kCancel);
      return;
    }
  }

  if (first >= 0 && last >= 0 && current && font) ApplyOver(first, last, count, single);
  EndDialog(ui::dlgid::kOk);
}

void COneAction::ApplyOver(int32_t first, int32_t last, int32_t count, bool single) {
  ACTION_BASE* current = ActionAt(g_CurrentActionIndex);
  // The progress belongs to this dialog while it runs, so that it stays
  // above it.
  std::unique_ptr<OWNED_PROGRESS> progress;
  // The count is of selected cells, including those that turn out to have no glyph.
  if (count > kProgressAbove)
    progress = std::make_unique<OWNED_PROGRESS>(this, kProgressTitle, kProgressText, count);
  {
    ui::WaitCursorScope wait;
    int32_t handled = 0;
    for (int32_t c = first; c <= last; ++c) {
      if (!single && !CellSelected(c)) continue;
      // A true result from Step stops the run. Glyphs already changed stay changed, and the
      // closing notice below is still sent for large runs.
      if (progress && progress->Step(handled)) break;
      ++handled;
      font->modified = 1;
      // In a cell run the cell number is looked up as a code, and a negative index means there is
      // no glyph to change.
      const int32_t index = single ? c : font->GlyphIndexAtCode(c);
      GLYPH* glyph = index >= 0 ? font->GetGlyph(index) : nullptr;
      if (!glyph) continue;
      // With 64 as the limit, 63 cells get undo notices and a change notice per glyph, 64 get undo
      // notices but one common change notice, and 65 have their undo entries discarded and get the
      // common notice.
      if (count > kUndoLimit) {
        if (font->undo) font->undo->DiscardEntries(index, 0);
      } else {
        NotifyMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(index), 0);
      }
      // masterArgument is one above the master index, so 0 arrives as -1, meaning every master,
      // and 2 arrives as master 1.
      current->Apply(glyph, font, masterArgument - 1);
      if (count < kUndoLimit)
        NotifyMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(index),
                         reinterpret_cast<ui::LPARAM>(font));
    }
    // Index -1 names no single glyph; one notice stands for the whole run.
    if (count >= kUndoLimit)
      NotifyMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font));
  }
}

ui::LRESULT COneAction::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kNotify: {
      if (wParam != ui::WPARAM(kActionTree) || !lParam || !initialised_) break;
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header->code == ui::tvn::kSelChanged) {
        OnSelectionChanged();
        return 0;
      }
      // A double click or Enter in the tree does the same as the OK button.
      if (header->code == ui::nm::kDblClk || header->code == ui::nm::kReturn) {
        OnOK();
        return 0;
      }
      break;
    }
    case WMX_REQUEST:
      OnPanelRequest(wParam != 0);
      return 0;
    case ui::msg::kClose:
    case ui::msg::kDestroy:
      // The panel goes back into its action before the window goes, so that
      // Cancel keeps what was typed.
      HideCurrentOptions();
      break;
    default:
      break;
  }
  return ui::Dialog::WindowProc(message, wParam, lParam);
}
