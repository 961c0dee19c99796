/*
 * Lists the open fonts in a tree grouped by family and turns choices in it into messages to the
 * main frame. The tree rules at the top need no window: they build a sorted model that Refill
 * copies into the control, where a font item carries its registry index and a family item carries
 * -1. Those indexes shift when fonts close, so the tree is rebuilt after changes. Opening a
 * project closes every font first and then hands the file on, as a macro when the interpreter is
 * available and as plain data otherwise. CFontsFrame is the docking bar that holds the panel and
 * keeps it fitted.
 */
#include "editors/fonts_panel.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "appkit/context_menu.h"
#include "appkit/last_folder.h"
#include "appkit/python_binding.h"
#include "appkit/system_macros.h"
#include "appkit/wmx_messages.h"
#include "editors/workspace_trust.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/controls_bars.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "registry/font_registry.h"
#include "settings/settings_store.h"

namespace fonts_panel_detail {

constexpr gfx::Rect kToolbarRect{4, 2, 14, 14};

bool HasText(const OWNED_STRING& s) {
  return !s.IsNull() && *s.Get() != '\0';
}

// The file's name and extension of a path (either separator).
std::string FileNameOf(const std::string& path) {
  // Without a separator the whole text is the name, and a path ending in one gives an empty name.
  // For "a/b\\c.ttf" the result is "c.ttf".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool LessIgnoringAsciiCase(const std::string& a, const std::string& b) {
  // The casts are needed because tolower is undefined for negative values, which a plain char can
  // hold for bytes above 127. When one text is the beginning of the other, the shorter one sorts
  // first.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The tree's place here is provisional, as ApplyLayout fits it below the toolbar. The
// show-selection style keeps the chosen font visible while another window has the focus, which
// matters because the toolbar commands act on it.
ui::DialogTemplate FontsPanelTemplate() {
  ui::DialogTemplate t;
  t.style = ui::ws::kChild | ui::ws::kVisible | ui::ds::kSetFont;
  t.units = {0, 0, 150, 200};
  t.items = {
      ui::dlgitem::Control(ui::control_class::kTreeView, "", CFontsDlg::kTreeId, {1, 14, 148, 184},
                           ui::ws::kVisible | ui::ws::kTabStop | ui::ws::kBorder |
                               ui::tvs::kHasButtons | ui::tvs::kHasLines | ui::tvs::kLinesAtRoot |
                               ui::tvs::kDisableDragDrop | ui::tvs::kShowSelAlways),
  };
  return t;
}

void RegisterFontsPanelTemplate() {
  static const ui::DialogTemplate panel = FontsPanelTemplate();
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, CFontsDlg::kTemplateId, &panel);
    return true;
  }();
  (void)done;
}

std::string WorkspaceFilter() {
  // The built-in text serves when the resource has none. Its parts are a label and a pattern split
  // by bars, with two bars at the end.
  return res::LoadTextOr(CFontsDlg::kWorkspaceFilter, "Serivox Workspace (*.sxw)|*.sxw||");
}

}  // namespace fonts_panel_detail

// ---------------------------------------------------------------------------
// The tree's rules.

std::string FontsTreeFamilyText(const FONT& font) {
  using fonts_panel_detail::HasText;
  // Fonts with neither name return an empty title and so share one family entry.
  if (HasText(font.info.family_name)) return font.info.family_name.Get();
  if (HasText(font.info.font_name)) return font.info.font_name.Get();
  return std::string();
}

std::string FontsTreeFontText(const FONT& font) {
  using fonts_panel_detail::HasText;
  std::string text;
  // The full name is preferred here, while the family text starts from the family name. The file
  // name helps tell apart fonts with equal names, as in "Sample Bold [sample.ttf]". A font without
  // names still shows its file.
  if (HasText(font.info.full_name))
    text = font.info.full_name.Get();
  else if (HasText(font.info.font_name))
    text = font.info.font_name.Get();
  else if (HasText(font.info.family_name))
    text = font.info.family_name.Get();
  if (HasText(font.file_name))
    text += " [" + fonts_panel_detail::FileNameOf(font.file_name.Get()) + "]";
  return text;
}

// Adds one font under its family and returns the family's position, or -1 when the index is listed
// already. Titles are compared exactly, so a difference in case makes a second family.
int AddFontToTree(FONTS_TREE& tree, int32_t index, const FONT& font) {
  for (const FONTS_TREE_FAMILY& family : tree)
    for (const FONTS_TREE_FONT& listed : family.fonts)
      if (listed.index == index) return -1;
  const std::string title = FontsTreeFamilyText(font);
  auto root = std::find_if(tree.begin(), tree.end(),
                           [&](const FONTS_TREE_FAMILY& f) { return f.title == title; });
  // The position is taken from insert, because adding to the tree can invalidate iterators
  // obtained before.
  if (root == tree.end()) root = tree.insert(tree.end(), FONTS_TREE_FAMILY{title, {}});
  root->fonts.push_back(FONTS_TREE_FONT{index, FontsTreeFontText(font)});
  return int(root - tree.begin());
}

void SortFontsTree(FONTS_TREE& tree) {
  // Families stay in the order in which their first font was met. The sort is stable, so fonts
  // with equal texts keep their index order.
  for (FONTS_TREE_FAMILY& family : tree)
    std::stable_sort(family.fonts.begin(), family.fonts.end(),
                     [](const FONTS_TREE_FONT& a, const FONTS_TREE_FONT& b) {
                       return fonts_panel_detail::LessIgnoringAsciiCase(a.text, b.text);
                     });
}

FONTS_TREE BuildFontsTree(int32_t count, const std::function<const FONT*(int32_t)>& fontAt) {
  FONTS_TREE tree;
  // Positions without a font are skipped but still counted, so the stored number remains the
  // registry index. Sorting waits until all fonts are in.
  for (int32_t i = 0; i < count; ++i)
    if (const FONT* font = fontAt(i)) AddFontToTree(tree, i, *font);
  SortFontsTree(tree);
  return tree;
}

// Closes the listed fonts one by one and returns where the current font has moved to. The list is
// taken by value because it is renumbered on the way. With {2, 4, 5} and current 5, closing 2
// leaves {3, 4} and current 4; closing 3 leaves {3} and current 3; the last close at 3 leaves
// current at 3.
int32_t CloseFontFamily(std::vector<int32_t> indexes, int32_t current,
                        const std::function<bool(int32_t)>& close) {
  for (size_t i = 0; i < indexes.size(); ++i) {
    const int32_t closing = indexes[i];
    // A declined close leaves every index where it was.
    if (!close(closing)) continue;
    // Only a close below the current font moves it. When the current font itself closes, the
    // number stays and names the font that takes its place.
    if (closing < current) --current;
    for (size_t j = i + 1; j < indexes.size(); ++j)
      if (indexes[j] >= closing) --indexes[j];
  }
  return current;
}

// ---------------------------------------------------------------------------
// The tree control.

ui::LRESULT CEnterTreeCtrl::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kGetDlgCode:
      // Without this the dialog would take Enter for its default button, and the tree would not
      // get the character.
      return ui::dlgc::kWantAllKeys;
    case ui::msg::kChar:
      // 13 is Enter and 6 is Ctrl+F. Both become commands of the panel, so they run the same
      // handlers as the toolbar, and the tree's own key handling does not see them.
      if (panel != nullptr && (wParam == 13 || wParam == 6)) {
        panel->Send(ui::msg::kCommand, wParam == 13 ? CFontsDlg::kActivate : CFontsDlg::kFontInfo,
                    0);
        return 0;
      }
      break;
    default:
      break;
  }
  return ui::TreeView::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The panel.

CFontsDlg::CFontsDlg(ui::Window* parent) : CPanelDlg(kTemplateId, parent) {
  fonts_panel_detail::RegisterFontsPanelTemplate();
  // The tree needs its panel and its binding before the dialog is created, because OnInitDialog
  // already fills it.
  fontTree.panel = this;
  BindControl(kTreeId, &fontTree);
  RegisterHandlers();
}

CFontsDlg::~CFontsDlg() {
  // The tree is a member and holds a pointer to this panel, so its window is destroyed while the
  // panel still exists.
  if (ui::IsWindow(&fontTree)) fontTree.Destroy();
}

// A main frame that was set but whose window is gone answers 0; the message is not redirected to
// the program's main window. Callers read that 0 as no fonts or a null font.
ui::LRESULT CFontsDlg::ToMain(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (mainFrame != nullptr)
    return ui::IsWindow(mainFrame) ? mainFrame->Send(message, wParam, lParam) : 0;
  return ui::SendToMainWindow(message, wParam, lParam);
}

int32_t CFontsDlg::FontCount() {
  return int32_t(ToMain(WMX_QUERY, ui::WPARAM(kQueryFontCount), 0));
}

int32_t CFontsDlg::CurrentIndex() {
  return int32_t(ToMain(WMX_GETCURRENTFONTINDEX));
}

FONT* CFontsDlg::FontAt(int32_t index) {
  // The index travels as an unsigned value, so a negative one is stopped here before it turns into
  // a huge number.
  if (index < 0) return nullptr;
  return reinterpret_cast<FONT*>(ToMain(WMX_GETFONTBYINDEX, ui::WPARAM(index)));
}

SettingsStore& CFontsDlg::Settings() {
  return settings != nullptr ? *settings : AppProfile();
}

// Only the children of the family items are compared, so a family's -1 is not matched. Returns 0
// when the font is not in the tree.
ui::TreeItem CFontsDlg::FindItem(int32_t index) {
  if (!ui::IsWindow(&fontTree)) return 0;
  for (ui::TreeItem root = fontTree.GetRootItem(); root != 0;
       root = fontTree.GetNextSiblingItem(root))
    for (ui::TreeItem item = fontTree.GetChildItem(root); item != 0;
         item = fontTree.GetNextSiblingItem(item))
      if (int32_t(fontTree.GetItemData(item)) == index) return item;
  return 0;
}

void CFontsDlg::AddFont(int32_t index) {
  // A font that is listed already is left alone, so repeated calls add no second item.
  if (!ui::IsWindow(&fontTree) || index < 0 || FindItem(index) != 0) return;
  FONT* font = FontAt(index);
  if (font == nullptr) return;
  const std::string title = FontsTreeFamilyText(*font);
  ui::TreeItem root = fontTree.GetRootItem();
  while (root != 0 && fontTree.GetItemText(root) != title)
    root = fontTree.GetNextSiblingItem(root);
  // The -1 marks a family, and every handler that reads item data relies on it. Unlike Refill,
  // this adds to the control directly and does no sorting.
  if (root == 0) root = fontTree.InsertItem(title, ui::tvi::kRoot, -1);
  fontTree.InsertItem(FontsTreeFontText(*font), root, ui::LPARAM(index));
  fontTree.Expand(root, ui::tve::kExpand);
}

void CFontsDlg::Refill() {
  if (!ui::IsWindow(&fontTree)) return;
  // This also loses the selection, which is why RefillQuietly selects again afterwards.
  fontTree.DeleteAllItems();
  const FONTS_TREE tree =
      BuildFontsTree(FontCount(), [this](int32_t i) -> const FONT* { return FontAt(i); });
  for (const FONTS_TREE_FAMILY& family : tree) {
    const ui::TreeItem root = fontTree.InsertItem(family.title, ui::tvi::kRoot, -1);
    for (const FONTS_TREE_FONT& font : family.fonts)
      fontTree.InsertItem(font.text, root, ui::LPARAM(font.index));
    fontTree.Expand(root, ui::tve::kExpand);
  }
}

void CFontsDlg::SelectFont(int32_t index) {
  // An index that is not in the tree leaves the selection as it is.
  if (const ui::TreeItem item = FindItem(index); item != 0) {
    fontTree.SelectItem(item);
    fontTree.EnsureVisible(item);
  }
}

void CFontsDlg::RefillQuietly(int32_t select) {
  if (!ui::IsWindow(&fontTree)) return;
  // Redrawing is off while the items go and come back, to avoid flicker. The changes made
  // meanwhile are not painted, so the tree is invalidated once drawing is on again.
  fontTree.SetRedraw(false);
  Refill();
  SelectFont(select);
  fontTree.SetRedraw(true);
  fontTree.Invalidate();
}

void CFontsDlg::OnFontsChanged(int32_t index) {
  // The index serves only as a check. The whole tree is rebuilt, since a change to one font can
  // shift the numbers of the others.
  if (index < 0) return;
  RefillQuietly(CurrentIndex());
}

// The registry has moved its current index past the closed font already,
// so the index read now is the one to select.
void CFontsDlg::OnFontClosed(int32_t index) {
  // While a family is being closed the tree keeps its items, and OnCloseItem rebuilds it once at
  // the end.
  if (index < 0 || bulkClose_) return;
  RefillQuietly(CurrentIndex());
}

// Gives -1 for a missing tree, for no selection and for a family item alike, so callers need one
// test to know that a font is chosen.
int32_t CFontsDlg::GetSelectedFont() {
  if (!ui::IsWindow(&fontTree)) return -1;
  const ui::TreeItem item = fontTree.GetSelectedItem();
  return item != 0 ? int32_t(fontTree.GetItemData(item)) : -1;
}

bool CFontsDlg::AppendAllowed() {
  const int32_t selected = GetSelectedFont();
  const int32_t current = CurrentIndex();
  // The selected font is the source and the current font the target, so the two must differ. They
  // must also agree in FontMasters.
  if (FontCount() < 1 || selected < 0 || current < 0 || selected == current) return false;
  FONT* source = FontAt(selected);
  FONT* target = FontAt(current);
  return source != nullptr && target != nullptr && FontMasters(*source) == FontMasters(*target);
}

void CFontsDlg::RegisterHandlers() {
  OnCommand(kActivate, [this] { OnActivate(); });
  OnCommand(kFontInfo, [this] { OnFontInfo(); });
  OnCommand(kClose, [this] { OnCloseItem(); });
  OnCommand(kAppendGlyphs, [this] { OnAppendGlyphs(); });
  OnCommand(kMacrosMenu, [this] { ShowMacrosMenu(); });
  OnCommand(kOpenProject, [this] { OnOpenProject(); });
  OnCommand(kSaveProject, [this] { OnSaveProject(); });
  OnCommandRange(11000, 13000, [this](uint32_t id) {
    const int32_t entry =
        g_SystemMacros.FindNth(kMacroEvent, int32_t(id) - int32_t(kFirstMacroCommand));
    if (entry >= 0) ToMain(WMX_RUNMACRO, ui::WPARAM(entry));
  });
  const auto fontSelected = [this](ui::CommandUI& ui) { ui.Enable(GetSelectedFont() >= 0); };
  OnUpdateUI(kActivate, fontSelected);
  OnUpdateUI(kFontInfo, fontSelected);
  OnUpdateUI(kClose, [this](ui::CommandUI& ui) {
    // Any selected item will do here, a family as well, because closing a family closes its fonts.
    ui.Enable(ui::IsWindow(&fontTree) && fontTree.GetSelectedItem() != 0);
  });
  OnUpdateUI(kAppendGlyphs, [this](ui::CommandUI& ui) { ui.Enable(AppendAllowed()); });
  OnUpdateUI(kMacrosMenu,
             [](ui::CommandUI& ui) { ui.Enable(g_SystemMacros.CountForEvent(kMacroEvent) > 0); });
  OnUpdateUI(kOpenProject, [](ui::CommandUI& ui) { ui.Enable(true); });
  OnUpdateUI(kSaveProject, [this](ui::CommandUI& ui) { ui.Enable(FontCount() > 0); });
}

void CFontsDlg::OnActivate() {
  const int32_t selected = GetSelectedFont();
  // Tested again because Enter and a double click come here without passing the button's enabled
  // state. On a family item nothing happens.
  if (selected >= 0) ToMain(WMX_SETFONT, ui::WPARAM(selected));
}

void CFontsDlg::OnFontInfo() {
  ToMain(WMX_REQUEST, ui::WPARAM(kRequestFontInfo), ui::LPARAM(GetSelectedFont()));
}

void CFontsDlg::OnCloseItem() {
  if (!ui::IsWindow(&fontTree)) return;
  const ui::TreeItem item = fontTree.GetSelectedItem();
  if (item == 0) return;
  const int32_t index = int32_t(fontTree.GetItemData(item));
  // A font item is closed on its own, and the tree is not touched in this branch.
  if (index >= 0) {
    ToMain(WMX_CLOSEFONT, ui::WPARAM(index), 1);
    return;
  }
  // The indexes are gathered before the first close, so the walk through the items is over before
  // anything can change them.
  std::vector<int32_t> family;
  for (ui::TreeItem child = fontTree.GetChildItem(item); child != 0;
       child = fontTree.GetNextSiblingItem(child))
    family.push_back(int32_t(fontTree.GetItemData(child)));
  if (family.empty()) return;
  bulkClose_ = true;
  // The current index is read once, before any close, and CloseFontFamily keeps it in step from
  // then on. A zero answer from the main frame counts as a declined close.
  const int32_t current = CloseFontFamily(family, CurrentIndex(), [this](int32_t closing) {
    return ToMain(WMX_CLOSEFONT, ui::WPARAM(closing), 1) != 0;
  });
  RefillQuietly(current);
  bulkClose_ = false;
}

void CFontsDlg::OnAppendGlyphs() {
  // The conditions are checked once more, since the command may arrive without the button. After
  // this both fonts fetched below were found and are distinct.
  if (!AppendAllowed()) return;
  const int32_t current = CurrentIndex();
  FONT* target = FontAt(current);
  FONT* source = FontAt(GetSelectedFont());
  // The count is compared afterwards, so an append that brought nothing leaves the target
  // unmodified.
  const int32_t before = target->GlyphCount();
  target->AppendGlyphs(source, 0);
  // The font changed: closing it must offer to save it.
  if (target->GlyphCount() != before) target->modified = 1;
  ToMain(WMX_UPDATEFONT, ui::WPARAM(current), 2);
}

void CFontsDlg::ShowMacrosMenu() {
  const int32_t count = g_SystemMacros.CountForEvent(kMacroEvent);
  if (count <= 0) return;
  // The menu is held in a member and so outlives this call. The next call replaces it.
  macrosMenu_ = ui::Menu::CreatePopup();
  ui::Menu* menu = macrosMenu_.get();
  // Passing true starts the scan at the first macro of the event and false continues it, so no
  // other scan may be started inside the loop.
  for (int32_t at = g_SystemMacros.FindNext(kMacroEvent, true); at >= 0;
       at = g_SystemMacros.FindNext(kMacroEvent, false)) {
    const SYSTEM_MACRO* macro = g_SystemMacros.At(at);
    if (macro == nullptr) continue;
    menu->Append(ui::mf::kString,
                 kFirstMacroCommand + uint32_t(g_SystemMacros.OrdinalOf(kMacroEvent, at)),
                 macro->title);
  }
  ui::Rect button;
  const int position = toolbar.CommandToIndex(int(kMacrosMenu));
  // The menu hangs from the lower left corner of its button. Without that button there is nowhere
  // to place it, and it is not shown.
  if (position < 0 || !toolbar.GetItemRect(position, &button)) return;
  const ui::Point corner = toolbar.ClientToScreen(ui::Point{button.left, button.bottom});
  TrackContextMenu(menu, corner.x, corner.y, -1, this);
}

void CFontsDlg::OnOpenProject() {
  // The workspace could not run while a macro runs, and by then every font
  // would have gone: nothing is closed.
  if (ToMain(WMX_QUERY, ui::WPARAM(kQueryMacroRunning), 0) != 0) {
    ui::MessageBox(this, "A macro is running. Open the project once it has ended.", std::string(),
                   ui::mb::kOk | ui::mb::kIconInformation);
    return;
  }
  ui::FileDialog dialog(true, "sxw", std::string(),
                        ui::ofn::kPathMustExist | ui::ofn::kFileMustExist,
                        fonts_panel_detail::WorkspaceFilter(), this);
  if (const char* folder = LoadLastFolder(kOpenFolderKind)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  // Remembered as soon as a file is chosen, so the folder is kept even if the project is not
  // opened in the end.
  SaveLastFolder(path, kOpenFolderKind);

  // Without the interpreter the registry reads the workspace as data and
  // runs none of it, so there is nothing to trust.
  const bool runsAsMacro = g_PythonAvailable != 0;
  // A workspace is a macro: one this user did not save here could run
  // anything, so it runs only when the user says so, before any font goes.
  // The bytes trusted are the ones read now.
  std::string trusted;
  if (runsAsMacro) {
    trusted = WorkspaceDigest(path);
    // An empty digest stands for a file that could not be read. Stopping here leaves every font
    // open.
    if (trusted.empty()) {
      ui::MessageBox(this, "The project\n" + path + "\ncannot be read.", std::string(),
                     ui::mb::kOk | ui::mb::kIconWarning);
      return;
    }
    // A workspace whose digest was recorded when this program saved it opens without the question.
    // For others the preset button is No, so pressing Enter by habit does not run the file.
    if (!IsRecordedWorkspaceDigest(Settings(), path, trusted)) {
      const std::string question = "The project\n" + path +
                                   "\nwas not saved by this program for you. Opening it runs it "
                                   "as a macro, which can do anything a program can.\n\nOpen it?";
      const int answer =
          ui::MessageBox(this, question, std::string(),
                         ui::mb::kYesNo | ui::mb::kIconWarning | ui::mb::kDefButton2);
      if (answer != ui::dlgid::kYes) return;
    }
  }

  // Every open font goes first; a font whose close the user declines stays,
  // with the ones after it, and the project is not opened.
  for (int32_t left = FontCount(); left > 0;) {
    if (ToMain(WMX_CLOSEFONT, 0, 1) == 0) {
      RefillQuietly(CurrentIndex());
      return;
    }
    const int32_t now = FontCount();
    // A close that reports success without lowering the count would make this loop endless, so it
    // ends here as a declined close does.
    if (now >= left) {
      RefillQuietly(CurrentIndex());
      return;
    }
    left = now;
  }
  if (!runsAsMacro) {
    // The path is a local string whose address is sent. That works because Send returns only after
    // the message has been handled.
    ToMain(WMX_OPENFONTFILE, 0, reinterpret_cast<ui::LPARAM>(path.c_str()));
    RefillQuietly(CurrentIndex());
    return;
  }
  // The save prompts of the closes may have taken any time: what runs must
  // still be what was trusted.
  if (WorkspaceDigest(path) != trusted) {
    ui::MessageBox(this,
                   "The project\n" + path +
                       "\nchanged after it was chosen to be opened. It was not opened; open it "
                       "again to be asked about what it holds now.",
                   std::string(), ui::mb::kOk | ui::mb::kIconWarning);
    RefillQuietly(CurrentIndex());
    return;
  }
  // The runner checks the bytes it reads against the same digest.
  ToMain(WMX_RUNMACROFILE, reinterpret_cast<ui::WPARAM>(trusted.c_str()),
         reinterpret_cast<ui::LPARAM>(path.c_str()));
  // All the earlier fonts are gone by now, so the first font of the project, if it opened one, is
  // selected.
  RefillQuietly(0);
}

void CFontsDlg::OnSaveProject() {
  ui::FileDialog dialog(false, "sxw", std::string(),
                        ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
                        fonts_panel_detail::WorkspaceFilter(), this);
  // A folder is preset only when one was remembered. Saving and opening keep separate folders.
  if (const char* folder = LoadLastFolder(kSaveFolderKind)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  SaveLastFolder(path, kSaveFolderKind);
  // Receives the text of the workspace from the registry, so the record does not depend on reading
  // the file back.
  std::string written;
  if (g_FontRegistry.SaveWorkspace(path.c_str(), &written) == 0) {
    // The registry reports a font it could not save in the output, but not
    // a script it could not write. The project was not saved: nothing is
    // recorded for its path.
    ui::MessageBox(this, "The project\n" + path + "\ncould not be saved.", std::string(),
                   ui::mb::kOk | ui::mb::kIconWarning);
    return;
  }
  // What this program wrote is recorded, not what the file holds by now.
  RecordSavedWorkspace(Settings(), path, written);
}

bool CFontsDlg::OnInitDialog() {
  using namespace fonts_panel_detail;
  // The toolbar is built first because the layout measures it, and the tree is filled last.
  CPanelDlg::OnInitDialog();
  toolbar.Create(ui::ws::kChild | ui::ws::kVisible | ui::ccs::kTop | ui::ccs::kNoDivider |
                     ui::tbstyle::kToolTips | ui::tbstyle::kFlat,
                 kToolbarRect, this, kToolbarControlId);
  toolbar.LoadToolBar(kToolbarId);
  toolbar.SetExtendedStyle(toolbar.GetExtendedStyle() | ui::tbstyle_ex::kDrawDropDownArrows);
  // The macros button drops its menu down.
  if (const int at = toolbar.CommandToIndex(int(kMacrosMenu)); at >= 0) {
    ui::ToolBarButton button;
    // The button is taken out and put back at the same position with the added style, so the order
    // of the buttons is unchanged. If it cannot be read, it stays a plain button.
    if (toolbar.GetButton(at, &button)) {
      toolbar.DeleteButton(at);
      button.style |= ui::btns::kDropDown;
      toolbar.InsertButton(at, button);
    }
  }
  ApplyLayout();
  Refill();
  return true;
}

void CFontsDlg::ApplyLayout() {
  // Size changes can arrive before both controls exist, and then there is nothing to arrange.
  if (!ui::IsWindow(&fontTree) || !ui::IsWindow(&toolbar)) return;
  // The toolbar settles its own height first, because the tree starts 2 pixels below its bottom
  // edge.
  toolbar.AutoSize();
  const ui::Rect client = GetClientRect();
  const int32_t top = ScreenToClient(toolbar.GetWindowRect()).bottom + 2;
  // The lower limits keep the tree from getting a negative size in a tiny panel: with a client
  // width of 0 the right edge would be -2 and becomes 2, giving a width of 0.
  fontTree.MoveWindow(ui::Rect{2, top, std::max<int32_t>(2, client.right - 2),
                               std::max<int32_t>(top, client.bottom - 3)});
}

ui::LRESULT CFontsDlg::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kSize: {
      const ui::LRESULT result = CPanelDlg::WindowProc(message, wParam, lParam);
      // Sizes that arrive while the dialog is still being set up are left to OnInitDialog, which
      // lays out the panel itself.
      if (initialised) ApplyLayout();
      return result;
    }
    case ui::msg::kNotify: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(lParam);
      if (header == nullptr) break;
      if (header->code == ui::tbn::kDropDown) {
        const auto* notice = reinterpret_cast<const ui::ToolBarNotify*>(lParam);
        // Other buttons' drop-down notices go on to the base class.
        if (uint32_t(notice->item) == kMacrosMenu) {
          ShowMacrosMenu();
          return ui::tbddret::kDefault;
        }
        break;
      }
      // Enter comes as its character (the tree's own handling); a double
      // click as the tree's notice.
      if (header->idFrom == uintptr_t(kTreeId) && header->code == ui::nm::kDblClk) {
        OnActivate();
        // A nonzero answer stops the tree's own reaction to the double click, so a family does not
        // also expand or collapse.
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return CPanelDlg::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The docking bar.

CFontsFrame::CFontsFrame() = default;

CFontsFrame::~CFontsFrame() {
  // The panel is a child of this bar and is destroyed first, while the bar's window still exists.
  if (fontsPanel_ && ui::IsWindow(fontsPanel_.get())) fontsPanel_->Destroy();
}

bool CFontsFrame::Create(const std::string& title, ui::Window* parent, gfx::Size defaultSize,
                         bool hasCaption, int id, uint32_t style) {
  if (!CKIVSizingControlBar::Create(title, parent, defaultSize, hasCaption, id, style))
    return false;
  fontsPanel_ = std::make_unique<CFontsDlg>(this);
  // Copied before the panel is created, because its first fill already asks the main frame for the
  // fonts. The bar's own pointer must therefore be set before Create is called.
  fontsPanel_->mainFrame = mainFrame;
  if (!fontsPanel_->Create(this)) {
    // When the panel fails, the bar's window goes as well, so a failed Create leaves neither
    // behind.
    fontsPanel_.reset();
    Destroy();
    return false;
  }
  const ui::Rect client = GetClientRect();
  fontsPanel_->MoveWindow(
      ui::Rect{0, kTopMargin, client.right, std::max(kTopMargin, client.bottom)});
  // The lower limit above keeps the height at 0 or more when the bar is shorter than its top
  // margin.
  fontsPanel_->Show(ui::sw::kShow);
  return true;
}

// Hiding is allowed in every case; the call serves to tell the main frame about it. As in the
// panel, a main frame whose window is gone gets nothing, and the program's main window is used
// only when none was set.
bool CFontsFrame::CanHide() {
  const auto command = ui::WPARAM(kBarHiddenCommand);
  if (mainFrame != nullptr) {
    if (ui::IsWindow(mainFrame)) mainFrame->Send(WMX_UICOMMAND, command, 0);
  } else {
    ui::SendToMainWindow(WMX_UICOMMAND, command, 0);
  }
  return true;
}

ui::LRESULT CFontsFrame::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The base class goes first, so the client area read afterwards is the settled one. The bar can
  // be sized before the panel exists, hence the test on the pointer.
  const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
  if (message == ui::msg::kSize && fontsPanel_ && ui::IsWindow(fontsPanel_.get())) {
    const ui::Rect client = GetClientRect();
    fontsPanel_->MoveWindow(
        ui::Rect{0, kTopMargin, client.right, std::max(kTopMargin, client.bottom)});
  }
  return result;
}
