// The file dialog: its template built for the mode and flags, the folder's
// entries through std::filesystem, the checks on the names typed or picked,
// and the notices to the custom area.
#include "platform/file_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <unistd.h>

#include "platform/ascii_case.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/message_box.h"
#include "platform/window_internal.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

// Kept as a struct so that ResetCommonDialogState can clear it by assigning a fresh one.
struct FileDialogState {
  testing::FileDialogAnswerer answerer;
};

// The static inside the function is built at the first call, so there is no start-up order to
// mind; the setter, the reset and DoModal share this one object.
FileDialogState& SharedFileState() {
  static FileDialogState state;
  return state;
}

// Strips spaces and tabs only, at both ends; text of nothing else comes back empty.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Glob matching with * and ?, iterative with one back-track point.
bool Glob(const std::string& name, const std::string& pattern) {
  // starP is the place of the last star met, starN the place in the name where that star's share
  // ends for now; npos means no star yet.
  size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || LowerAsciiLetter(pattern[p]) == LowerAsciiLetter(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star takes nothing at first; the branch below lets it take more when the rest does not
      // fit.
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      // On a mismatch the last star swallows one more character and the rest is tried again. For
      // "a.b.ps" against "*.ps" its share grows from "" to "a", "a." and "a.b", where ".ps" fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // With the name used up only stars may be left, as they match nothing too: "ab" fits "ab*" but
  // not "ab?".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// A path made whole: relative names are taken in `folder`, "~/" in the home
// folder; dots and doubled separators are resolved without asking the disk.
fs::path WholePath(const std::string& name, const std::string& folder) {
  fs::path p;
  // Only a bare "~" or "~/" is the home folder; "~name/x" is an ordinary relative name.
  if (name == "~" || name.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    // The min keeps substr in range for a bare "~", whose size is 1; "~/docs" gives "docs".
    // Without HOME the top folder stands in.
    p = fs::path(home ? home : "/") / name.substr(std::min<size_t>(2, name.size()));
  } else {
    p = fs::path(name);
    // An empty name counts as relative and so ends up as `folder` itself.
    if (p.is_relative()) p = fs::path(folder) / p;
  }
  // Works on the text alone: "/a/b/../c" becomes "/a/c" even where b is a link to some other
  // place.
  p = p.lexically_normal();
  // A trailing separator would leave an empty file name.
  std::string s = p.string();
  // The size check keeps the top folder "/" from becoming empty.
  while (s.size() > 1 && s.back() == '/')
    s.pop_back();
  return fs::path(s);
}

// The rightmost standard items end at 274. A wider custom area widens the dialog beyond this value
// in BuildTemplate.
constexpr int32_t kWidth = 280;  // dialog units

// The process's folder, or the top folder when it cannot be told.
std::string WorkingFolder() {
  // The error_code form reports a failure, such as a working folder since deleted, without
  // throwing.
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  return ec ? std::string("/") : current.string();
}

}  // namespace

namespace file_dialog_detail {

// The extension a name typed without one gets: the chosen type's own, so
// that a name typed after choosing a type is a file of that type. A type of
// several concrete extensions ("*.pfa;*.ps") gives the default one when it is
// among them, else its first; a type with wildcards beyond "*.", or a
// pattern typed into the name field, leaves the default extension.
std::string ExtensionForNames(const std::string& defaultExtension,
                              const std::vector<FileFilter>& filters, int filterIndex,
                              const std::string& typedPattern) {
  if (defaultExtension.empty() || !typedPattern.empty() || filters.empty()) return defaultExtension;
  // The index counts from 1. The clamp takes 0 to the first type and too large a number to the
  // last; its bounds are in order because an empty list has returned above.
  const FileFilter& chosen = filters[size_t(std::clamp(filterIndex, 1, int(filters.size())) - 1)];
  std::vector<std::string> extensions;
  for (const std::string& pattern : chosen.patterns) {
    // "*.a" is the shortest pattern that names an extension. One pattern that does not fit gives
    // up the whole type, even if others in it would do.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return defaultExtension;
    std::string extension = pattern.substr(2);
    // Catches "*.*", which passes the check above, and "*.tar.gz", whose remainder holds a dot.
    if (extension.find_first_of("*?./") != std::string::npos) return defaultExtension;
    extensions.push_back(std::move(extension));
  }
  // A type set through SetFilters may have no patterns; ParseFileFilters drops such types.
  if (extensions.empty()) return defaultExtension;
  // With "*.pfa;*.ps" a default of "PS" is returned as it stands, while a default of "txt" is not
  // found and gives "pfa".
  for (const std::string& extension : extensions)
    if (SameIgnoringAsciiCase(extension, defaultExtension)) return defaultExtension;
  return extensions.front();
}

}  // namespace file_dialog_detail

void ResetColorDialogState();  // color_dialog.cpp
void ResetFontDialogState();   // font_dialog.cpp

// Also drops the answerer, so the next DoModal runs the real dialog again.
void ResetCommonDialogState() {
  SharedFileState() = FileDialogState{};
  ResetColorDialogState();
  ResetFontDialogState();
}

namespace testing {
// An empty function switches the answers off, since DoModal tests it before calling.
void SetFileDialogAnswerer(FileDialogAnswerer answerer) {
  SharedFileState().answerer = std::move(answerer);
}
}  // namespace testing

// ---------------------------------------------------------------------------
// Filters and names.

std::vector<FileFilter> ParseFileFilters(const std::string& filter) {
  // Empty fields are kept in this pass because texts and patterns are paired by position:
  // "Text|*.txt||" gives "Text", "*.txt", "" and "".
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= lets a bar at the very end yield its empty last field.
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    const size_t end = bar == std::string::npos ? filter.size() : bar;
    parts.push_back(filter.substr(start, end - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  // A last text without a pattern field after it is left out.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An empty field ends the list, as the closing "||" does.
    if (parts[i].empty() || parts[i + 1].empty()) break;
    FileFilter f;
    f.text = parts[i];
    size_t from = 0;
    const std::string& patterns = parts[i + 1];
    while (from <= patterns.size()) {
      const size_t semi = patterns.find(';', from);
      const size_t end = semi == std::string::npos ? patterns.size() : semi;
      const std::string one = Trim(patterns.substr(from, end - from));
      // Blank pieces are skipped, so "*.a; ;*.b" gives two patterns.
      if (!one.empty()) f.patterns.push_back(one);
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    // A type with only blank patterns is dropped and the types after it move up one, which shifts
    // their filter index as well.
    if (!f.patterns.empty()) filters.push_back(std::move(f));
  }
  return filters;
}

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
  // "*.*" means every file here. Glob alone would refuse "Makefile", which has no dot to match.
  if (pattern == "*.*" || pattern == "*") return true;
  return Glob(name, pattern);
}

// Without a quote the whole text is one name, inner spaces included: my file.ps stays whole. With
// quotes, each quoted part and each unquoted stretch between them is a name of its own.
std::vector<std::string> SplitFileNames(const std::string& text) {
  std::vector<std::string> names;
  if (text.find('"') == std::string::npos) {
    const std::string one = Trim(text);
    if (!one.empty()) names.push_back(one);
    return names;
  }
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('"', i);
    if (open == std::string::npos) {
      const std::string rest = Trim(text.substr(i));
      if (!rest.empty()) names.push_back(rest);
      break;
    }
    // Text between two quoted names counts as a single name, not split at its spaces.
    const std::string before = Trim(text.substr(i, open - i));
    if (!before.empty()) names.push_back(before);
    const size_t close = text.find('"', open + 1);
    // A quote left open runs to the end of the text.
    const size_t end = close == std::string::npos ? text.size() : close;
    // Quoted text is not trimmed, so quoting is the way to type a name with spaces at its ends.
    const std::string quoted = text.substr(open + 1, end - open - 1);
    if (!quoted.empty()) names.push_back(quoted);
    i = close == std::string::npos ? text.size() : close + 1;
  }
  return names;
}

// ---------------------------------------------------------------------------
// The custom area made by the dialog: its commands go to the file dialog.

class FileDialog::Area : public Dialog {
 public:
  // The owner is only pointed to. It owns this area in turn and drops it after the modal loop, so
  // it outlives the area.
  explicit Area(FileDialog* owner) : owner_(owner) {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == msg::kCommand) {
      // What the owner does not handle goes on to the ordinary dialog handling below.
      if (owner_->OnCommand(LowWord(wParam), HighWord(wParam), reinterpret_cast<Window*>(lParam)))
        return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  FileDialog* owner_;
};

// ---------------------------------------------------------------------------
// The dialog.

FileDialog::FileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                       uint32_t flags, const std::string& filter, Window* parent)
    : open_(open), flags_(flags | ofn::kNewLook), fileName_(fileName) {
  // Goes through the setter so that ".ps" and "ps" are stored alike.
  SetDefaultExtension(defaultExtension);
  filters_ = ParseFileFilters(filter);
  SetParentWindow(parent);
}

FileDialog::~FileDialog() {
  // Done here, while the members still exist: this class's WindowProc clears placed_ on kDestroy.
  if (created()) Destroy();
}

void FileDialog::SetFilters(const std::vector<FileFilter>& filters) {
  filters_ = filters;
}

// Stored without leading dots, since ResolveName puts in its own dot and Accepted compares with
// GetFileExt, which has none.
void FileDialog::SetDefaultExtension(const std::string& extension) {
  defaultExtension_ = extension;
  while (!defaultExtension_.empty() && defaultExtension_.front() == '.')
    defaultExtension_.erase(defaultExtension_.begin());
}

void FileDialog::SetCustomTemplate(const DialogTemplate& areaTemplate) {
  // A copy is kept, so the caller's template need not last. It takes precedence over any template
  // id set earlier.
  customTemplate_ = std::make_unique<DialogTemplate>(areaTemplate);
  flags_ |= ofn::kEnableTemplate;
}

void FileDialog::SetCustomTemplateId(int32_t templateId, res::ModuleId module) {
  // The stored template must go, because ResolveCustomTemplate would prefer it to the id.
  customTemplate_.reset();
  customTemplateId_ = templateId;
  customModule_ = module;
  flags_ |= ofn::kEnableTemplate;
}

// Bindings wait here until OnInitDialog passes them to the area it makes; they are not applied to
// a customObject_. Null removes a binding, and a second control for the same id replaces the
// first.
void FileDialog::BindCustomControl(int itemId, Window* control) {
  if (control)
    customBound_[itemId] = control;
  else
    customBound_.erase(itemId);
}

Dialog* FileDialog::customArea() const {
  // The area may have been destroyed while the dialog runs, so the pointer is checked before it is
  // handed out.
  return area_ && IsWindow(area_) ? area_ : nullptr;
}

Window* FileDialog::GetCustomItem(int itemId) const {
  Dialog* area = customArea();
  return area ? area->GetDlgItem(itemId) : nullptr;
}

// Null means a plain dialog. The flag comes first, then the stored template, then the id, with 0
// standing for no id.
const DialogTemplate* FileDialog::ResolveCustomTemplate() const {
  if (!(flags_ & ofn::kEnableTemplate)) return nullptr;
  if (customTemplate_) return customTemplate_.get();
  if (customTemplateId_ == 0) return nullptr;
  return FindDialogTemplate(customTemplateId_, customModule_);
}

DialogTemplate FileDialog::BuildTemplate(const DialogTemplate* area,
                                         int32_t* standardHeight) const {
  DialogTemplate t;
  t.caption = !title_.empty() ? title_ : (open_ ? "Open" : "Save As");
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  if (flags_ & ofn::kEnableSizing) t.style |= ws::kThickFrame;
  // Only opening allows several files. SelectionChanged reads this style back from the list to
  // know how to ask for the selection.
  const uint32_t multi = (open_ && (flags_ & ofn::kAllowMultiSelect)) ? lbs::kExtendedSel : 0;
  t.items = {
      dlgitem::Label("Look &in:", filedlg::kFolderLabel, {7, 9, 40, 8}),
      dlgitem::EditBox(filedlg::kFolderEdit, {50, 7, 180, 12}),
      dlgitem::PushButton("&Up", filedlg::kUpButton, {234, 6, 40, 14}),
      dlgitem::Control(control_class::kListBox, std::string(), filedlg::kFileList,
                       {7, 24, 267, 100},
                       ws::kVisible | ws::kTabStop | ws::kBorder | ws::kVScroll | lbs::kNotify |
                           lbs::kNoIntegralHeight | multi),
      dlgitem::Label("File &name:", filedlg::kFileNameLabel, {7, 131, 58, 8}),
      dlgitem::EditBox(filedlg::kFileNameEdit, {68, 129, 152, 12}),
      dlgitem::DefPushButton(open_ ? "&Open" : "&Save", dlgid::kOk, {226, 128, 48, 14}),
      dlgitem::Label("Files of &type:", filedlg::kTypeLabel, {7, 149, 58, 8}),
      dlgitem::Control(control_class::kComboBox, std::string(), filedlg::kTypeCombo,
                       {68, 147, 152, 100},
                       ws::kVisible | ws::kTabStop | ws::kVScroll | cbs::kDropDownList),
      dlgitem::PushButton("Cancel", dlgid::kCancel, {226, 146, 48, 14}),
  };
  // The lowest button ends at 146 + 14 = 160, and the height leaves 6 units below it.
  int32_t height = 166;
  if (!(flags_ & ofn::kHideReadOnly)) {
    t.items.push_back(dlgitem::CheckBox("&Read only", filedlg::kReadOnlyCheck, {68, 164, 100, 10}));
    height = 180;
  }
  // Tested after the read-only box because the button reaches lower, 178 against 174: with both
  // present the height is 182.
  if (flags_ & ofn::kShowHelp) {
    t.items.push_back(dlgitem::PushButton("&Help", filedlg::kHelpButton, {226, 164, 48, 14}));
    height = 182;
  }
  *standardHeight = height;
  int32_t width = kWidth;
  // The area is added after the standard height is handed back, since OnInitDialog places the area
  // at that height. With the read-only box and an area 40 high, the area starts at 180 and the
  // dialog is 220 high.
  if (area) {
    width = std::max(width, area->units.cx);
    height += area->units.cy;
  }
  t.units = {0, 0, width, height};
  return t;
}

std::string FileDialog::StartFolder() const {
  // Relative folders are taken in the process's folder, as the caller meant.
  const std::string here = WorkingFolder();
  const std::string initial =
      initialFolder_.empty() ? here : WholePath(initialFolder_, here).string();
  // A folder in the file name beats the initial folder, and a relative one is taken inside it:
  // "old/a.ps" with "/data" starts in "/data/old" if that is a folder.
  if (!fileName_.empty()) {
    const fs::path named(fileName_);
    if (named.has_parent_path()) {
      const fs::path parent = WholePath(named.parent_path().string(), initial);
      std::error_code ec;
      if (fs::is_directory(parent, ec)) return parent.string();
    }
  }
  // Being a folder is all that is checked here; whether it can be read shows in OnInitDialog,
  // which then falls back to "/".
  std::error_code ec;
  if (fs::is_directory(initial, ec)) return initial;
  return here;
}

// A typed pattern overrides the chosen type until it is cleared by a type change or a new run.
std::vector<std::string> FileDialog::CurrentPatterns() const {
  if (!typedPattern_.empty()) return {typedPattern_};
  if (filters_.empty()) return {"*"};
  const int index = std::clamp(filterIndex_, 1, int(filters_.size()));
  return filters_[size_t(index - 1)].patterns;
}

bool FileDialog::ListFolder(const std::string& folder, std::vector<Entry>* entries) const {
  // A folder that cannot be read or entered is refused, not shown empty.
  if (::access(folder.c_str(), R_OK | X_OK) != 0) return false;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  const std::vector<std::string> patterns = CurrentPatterns();
  entries->clear();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // An error part way ends the walk, yet the entries read so far are still sorted and returned
    // as a success.
    if (ec) break;
    Entry e;
    e.name = it->path().filename().string();
    if (e.name.empty() || e.name.front() == '.') continue;  // hidden
    // The lower-case key lets the sort below ignore ASCII case.
    e.key = LowerAsciiLetters(e.name);
    std::error_code kindError;
    // Links are followed, so a link to a folder counts as a folder. An entry whose kind cannot be
    // told is treated as a file.
    e.folder = it->is_directory(kindError);
    // Folders skip the patterns; otherwise "*.ps" would hide the way into them.
    if (!e.folder) {
      const bool shown = std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
        return MatchesFilePattern(e.name, p);
      });
      if (!shown) continue;
    }
    entries->push_back(std::move(e));
  }
  std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) {
    // Folders come first, then names without regard to case. The name itself breaks ties, so
    // "A.ps" and "a.ps" have a fixed order.
    if (a.folder != b.folder) return a.folder;
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  return true;
}

// Each row carries its index in entries_ as item data, and the other methods go from row to entry
// through it, not through the row number. The "/" is for show only; the entry keeps the bare name.
void FileDialog::FillList() {
  auto* list = dynamic_cast<ListBox*>(GetDlgItem(filedlg::kFileList));
  if (!list) return;
  list->ResetContent();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int at = list->AddString(entries_[i].folder ? entries_[i].name + "/" : entries_[i].name);
    if (at >= 0) list->SetItemData(at, uintptr_t(i));
  }
}

// Row and index differ by one: filterIndex_ 1 is row 0. Without filters a single row stands in,
// matching the "*" that CurrentPatterns gives then.
void FileDialog::FillTypes() {
  auto* combo = dynamic_cast<ComboBox*>(GetDlgItem(filedlg::kTypeCombo));
  if (!combo) return;
  combo->ResetContent();
  if (filters_.empty()) {
    combo->AddString("All files");
    filterIndex_ = 1;
  } else {
    for (const FileFilter& f : filters_)
      combo->AddString(f.text);
    filterIndex_ = std::clamp(filterIndex_, 1, int(filters_.size()));
  }
  combo->SetCurSel(filterIndex_ - 1);
}

// A relative folder is taken inside the one shown. False means the folder could not be listed and
// nothing has changed; telling the user is left to the caller.
bool FileDialog::ShowFolder(const std::string& folder) {
  const std::string whole = WholePath(folder, folder_.empty() ? WorkingFolder() : folder_).string();
  // Read into a local list first, so that a failure leaves folder_ and entries_ in step with each
  // other.
  std::vector<Entry> entries;
  if (!ListFolder(whole, &entries)) return false;
  folder_ = whole;
  entries_ = std::move(entries);
  // The picked paths belong to the folder being left. If kept, the unchanged text in the name
  // field would make Accept return a file from there.
  pickedText_.clear();
  pickedPaths_.clear();
  if (created()) {
    SetDlgItemText(filedlg::kFolderEdit, folder_);
    FillList();
  }
  // Cleared before the notices, so a handler asking for the path gets an empty one, not a file of
  // the former folder.
  paths_.clear();
  if (running_) {
    Notice(cdn::kFolderChange, folder_);
    // The notice may have led the area to destroy the dialog, hence the check before the hook is
    // called.
    if (IsWindow(this)) OnFolderChange();
  }
  return true;
}

bool FileDialog::GoUp() {
  const fs::path parent = fs::path(folder_).parent_path();
  // The parent of "/" is "/" itself, which ends the climb.
  if (parent.empty() || parent == fs::path(folder_)) return false;
  return ShowFolder(parent.string());
}

// The notice lives on this stack frame, so the area must copy what it wants to keep. Without an
// area the result is 0, which Accepted reads as consent.
LRESULT FileDialog::Notice(int32_t code, const std::string& path) {
  FileDialogNotify notify;
  notify.header.from = this;
  notify.header.idFrom = 0;
  notify.header.code = code;
  notify.dialog = this;
  notify.path = path;
  Dialog* area = customArea();
  if (!area) return 0;
  return area->Send(msg::kNotify, 0, reinterpret_cast<LPARAM>(&notify));
}

void FileDialog::SelectionChanged() {
  auto* list = dynamic_cast<ListBox*>(GetDlgItem(filedlg::kFileList));
  if (!list) return;
  std::vector<int> selected;
  if (list->style() & lbs::kExtendedSel) {
    selected = list->GetSelItems();
  } else {
    const int at = list->GetCurSel();
    if (at >= 0) selected.push_back(at);
  }
  std::vector<std::string> files;
  std::string folderPath;
  std::vector<std::string> names;
  for (int at : selected) {
    const uintptr_t index = list->GetItemData(at);
    // Skips a row whose data does not lead to an entry.
    if (index >= entries_.size()) continue;
    const Entry& e = entries_[index];
    const std::string whole = (fs::path(folder_) / e.name).string();
    if (e.folder) {
      // Only the first folder is kept, and it counts only when no file is selected.
      if (folderPath.empty()) folderPath = whole;
    } else {
      files.push_back(whole);
      names.push_back(e.name);
    }
  }
  // Files win over folders in a mixed selection. Two files are written as "a.ps" "b.ps", the form
  // SplitFileNames takes apart; a single one goes in without quotes.
  if (!files.empty()) {
    paths_ = files;
    std::string text;
    if (names.size() == 1) {
      text = names[0];
    } else {
      for (const std::string& n : names)
        text += (text.empty() ? "\"" : " \"") + n + "\"";
    }
    SetDlgItemText(filedlg::kFileNameEdit, text);
    // Read back: the field may store the text in its own way.
    pickedText_ = GetDlgItemText(filedlg::kFileNameEdit);
    // Full paths are kept because the text may not lead back to them: a file name with a leading
    // space would lose it in Trim.
    pickedPaths_ = files;
  } else if (!folderPath.empty()) {
    // A selected folder is reported through GetPathName, while the name field keeps its text.
    paths_ = {folderPath};
  } else {
    paths_.clear();
  }
  // Setting the field's text can run other handlers, which may have closed the dialog.
  if (!IsWindow(this)) return;
  Notice(cdn::kSelChange, GetPathName());
  if (IsWindow(this)) OnFileNameChange();
}

void FileDialog::ActivateEntry(int listIndex) {
  auto* list = dynamic_cast<ListBox*>(GetDlgItem(filedlg::kFileList));
  if (!list || listIndex < 0) return;
  const uintptr_t index = list->GetItemData(listIndex);
  if (index >= entries_.size()) return;
  // Taken as a copy, since ShowFolder replaces entries_ and a reference would dangle in the
  // refusal text.
  const Entry e = entries_[index];
  if (e.folder) {
    if (!ShowFolder((fs::path(folder_) / e.name).string()))
      Refuse((fs::path(folder_) / e.name).string() + "\nThis folder cannot be opened.");
    return;
  }
  // For a file the entry itself is not used: Accept reads the name field, which SelectionChanged
  // has filled.
  if (Accept()) EndDialog(dlgid::kOk);
}

// Tells the user and returns the focus to the name field for another try. The dialog stays open,
// with folder_ and paths_ as they were.
void FileDialog::Refuse(const std::string& text) {
  MessageBox(this, text, GetText(), mb::kOk | mb::kIconWarning);
  if (Window* edit = GetDlgItem(filedlg::kFileNameEdit); edit && IsWindow(this)) GotoDlgCtrl(edit);
}

// Turns one name into a full path and runs the checks the flags ask for. False means the user has
// been told or has declined; *path is set only on success.
bool FileDialog::ResolveName(const std::string& name, std::string* path) {
  fs::path p = WholePath(name, folder_);
  std::error_code ec;
  // Skips the default extension as well as the checks and questions.
  if (flags_ & ofn::kNoValidate) {
    *path = p.string();
    return true;
  }
  const std::string extension = file_dialog_detail::ExtensionForNames(
      defaultExtension_, filters_, filterIndex_, typedPattern_);
  // Any ending counts as an extension, so "report.v2" stays as it is, while ".profile" has none by
  // the rules of std::filesystem and gets one.
  if (!p.has_extension() && !extension.empty()) {
    fs::path withExtension = p;
    // += joins without a separator, turning "/d/a" into "/d/a.ps"; the / operator would make a
    // folder of it.
    withExtension += "." + extension;
    // Opening takes the name as typed when such a file exists.
    if (!open_ || !fs::exists(p, ec)) p = withExtension;
  }
  // A file cannot be saved into a missing folder, so saving checks it whatever the flags say.
  // Opening checks only on request.
  const bool pathMustExist = !open_ || (flags_ & (ofn::kPathMustExist | ofn::kFileMustExist));
  if (pathMustExist && !fs::is_directory(p.parent_path(), ec)) {
    Refuse(p.string() + "\nThe folder does not exist.\nCheck the path and try again.");
    return false;
  }
  // Comes after the extension is added, which may itself have produced the name of a folder.
  if (fs::is_directory(p, ec)) {
    Refuse(p.string() + "\nThis is a folder.");
    return false;
  }
  const bool exists = fs::exists(p, ec);
  // kFileMustExist is tested first and so wins over kCreatePrompt. With neither flag a missing
  // file is accepted without a word.
  if (open_ && !exists) {
    if (flags_ & ofn::kFileMustExist) {
      Refuse(p.filename().string() + "\nFile not found.\nCheck the file name and try again.");
      return false;
    }
    if (flags_ & ofn::kCreatePrompt) {
      if (MessageBox(this, p.filename().string() + "\nThis file does not exist.\nCreate it?",
                     GetText(), mb::kYesNo | mb::kIconQuestion) != dlgid::kYes)
        return false;
    }
  }
  // A link to nothing is replaced as well when saving: it is asked about.
  const bool named = exists || fs::is_symlink(fs::symlink_status(p, ec));
  if (!open_ && named && (flags_ & ofn::kOverwritePrompt)) {
    // The second button, No, is the default, so a hasty Enter does not replace the file.
    if (MessageBox(this, p.filename().string() + " already exists.\nDo you want to replace it?",
                   GetText(), mb::kYesNo | mb::kIconWarning | mb::kDefButton2) != dlgid::kYes) {
      if (Window* edit = GetDlgItem(filedlg::kFileNameEdit); edit && IsWindow(this))
        GotoDlgCtrl(edit);
      return false;
    }
  }
  *path = p.string();
  return true;
}

// Returns true only when the dialog may close; the caller then calls EndDialog. A pattern or
// folder in the name field changes the list instead and gives false.
bool FileDialog::Accept() {
  const std::string text = GetDlgItemText(filedlg::kFileNameEdit);
  const bool multi = open_ && (flags_ & ofn::kAllowMultiSelect);
  std::vector<std::string> paths;
  if (!pickedPaths_.empty() && text == pickedText_) {
    // The names picked in the list, as they are on the disk.
    for (const std::string& picked : pickedPaths_) {
      std::string path;
      // The first name refused rejects the whole set. The paths gather in a local list, so paths_
      // is untouched until Accepted.
      if (!ResolveName(picked, &path)) return false;
      // ResolveName may have shown a message box, and the dialog can be gone by the time it
      // returns.
      if (!IsWindow(this)) return false;
      paths.push_back(path);
    }
    return Accepted(paths);
  }
  std::vector<std::string> names = SplitFileNames(text);
  // Where one file is asked for, several parts are taken as one name, with the quotes left in.
  if (!multi && names.size() > 1) names = {Trim(text)};
  if (names.empty()) {
    // An empty name with a folder picked in the list opens that folder.
    OpenFolderAtCaret();
    return false;
  }
  if (names.size() == 1) {
    const std::string& name = names[0];
    const size_t slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (last.find_first_of("*?") != std::string::npos) {
      // A pattern typed, perhaps after a folder: that folder shown through it.
      const std::string pattern = last;
      const std::string folder =
          slash == std::string::npos
              ? folder_
              : WholePath(slash == 0 ? std::string("/") : name.substr(0, slash), folder_).string();
      const std::string before = typedPattern_;
      // Set before ShowFolder, because the listing reads it through CurrentPatterns. A failure
      // puts the former pattern back, to agree with the list still shown.
      typedPattern_ = pattern;
      if (!ShowFolder(folder)) {
        typedPattern_ = before;
        Refuse(folder + "\nThis folder cannot be opened.");
        return false;
      }
      // The folder part now stands in the folder field, so only the pattern remains here.
      SetDlgItemText(filedlg::kFileNameEdit, pattern);
      return false;
    }
    std::error_code ec;
    const fs::path whole = WholePath(name, folder_);
    // A folder's name opens that folder; the field is emptied so that the next OK does not look
    // for the same name inside it.
    if (fs::is_directory(whole, ec)) {
      if (ShowFolder(whole.string()))
        SetDlgItemText(filedlg::kFileNameEdit, std::string());
      else
        Refuse(whole.string() + "\nThis folder cannot be opened.");
      return false;
    }
  }
  for (const std::string& name : names) {
    std::string path;
    if (!ResolveName(name, &path)) return false;
    if (!IsWindow(this)) return false;
    paths.push_back(path);
  }
  return Accepted(paths);
}

// Gives the area, then the OnFileNameOK hook, a last say: a non-zero answer to kFileOk or a true
// from the hook keeps the dialog open.
bool FileDialog::Accepted(const std::vector<std::string>& paths) {
  // Set first, since GetFileExt, GetPathName and the handlers called below read it.
  paths_ = paths;
  if (auto* combo = dynamic_cast<ComboBox*>(GetDlgItem(filedlg::kTypeCombo))) {
    const int sel = combo->GetCurSel();
    if (sel >= 0) filterIndex_ = sel + 1;
  }
  // With kHideReadOnly there is no such box, and the flag keeps the value the caller gave.
  if (Window* check = GetDlgItem(filedlg::kReadOnlyCheck)) {
    if (check->Send(bm::kGetCheck) == bst::kChecked)
      flags_ |= ofn::kReadOnly;
    else
      flags_ &= ~ofn::kReadOnly;
  }
  // Looks at the first path only and ignores ASCII case: "A.PS" does not differ from a default of
  // "ps".
  if (!defaultExtension_.empty() && LowerAsciiLetters(GetFileExt()) != LowerAsciiLetters(defaultExtension_))
    flags_ |= ofn::kExtensionDifferent;
  else
    flags_ &= ~ofn::kExtensionDifferent;
  if (Notice(cdn::kFileOk, GetPathName()) != 0) return false;
  if (!IsWindow(this) || OnFileNameOK()) return false;
  return true;
}

intptr_t FileDialog::DoModal() {
  // With an answerer set no window is made: its paths are taken without checks, and no notices or
  // hooks run.
  if (SharedFileState().answerer) {
    testing::FileDialogRequest request;
    request.open = open_;
    request.flags = flags_;
    request.title = title_;
    request.filters = filters_;
    request.filterIndex = filterIndex_;
    request.initialFolder = initialFolder_;
    request.fileName = fileName_;
    request.defaultExtension = defaultExtension_;
    const testing::FileDialogAnswer answer = SharedFileState().answerer(request);
    if (answer.code == dlgid::kOk) {
      paths_ = answer.paths;
      // 0 or less leaves the type as it was.
      if (answer.filterIndex > 0) filterIndex_ = answer.filterIndex;
    } else {
      paths_.clear();
    }
    return answer.code;
  }
  const DialogTemplate* area = ResolveCustomTemplate();
  // Also fills standardHeight_, which OnInitDialog needs to place the area.
  SetTemplate(BuildTemplate(area, &standardHeight_));
  // Leftovers of an earlier run are cleared so that one object can be shown again. The filter
  // index and flags carry over.
  paths_.clear();
  pickedText_.clear();
  pickedPaths_.clear();
  typedPattern_.clear();
  folder_.clear();
  entries_.clear();
  // ShowFolder sends its notices only while this is set.
  running_ = true;
  const intptr_t code = Dialog::DoModal();
  running_ = false;
  // Cleared before the owned area is deleted, so customArea has no dangling pointer to test. An
  // area given as customObject_ is not deleted here.
  area_ = nullptr;
  ownArea_.reset();
  if (code != dlgid::kOk) paths_.clear();
  return code;
}

// The order matters: the area and the final size first, then the fields and the list, then the
// recorded layout, and the notices last, when handlers find everything filled in.
bool FileDialog::OnInitDialog() {
  if (const DialogTemplate* t = ResolveCustomTemplate()) {
    // Changed as a copy, so the stored or looked-up template stays fit for the next run.
    DialogTemplate child = *t;
    // A template drawn as a window of its own loses its frame bits and becomes a visible child.
    child.style = (child.style & ~(ws::kPopup | ws::kCaption | ws::kSysMenu | ws::kThickFrame |
                                   ds::kModalFrame | ds::kCenter)) |
                  ws::kChild | ws::kVisible | ds::kControl;
    child.units.x = 0;
    child.units.y = standardHeight_;
    if (customObject_) {
      area_ = customObject_;
    } else {
      ownArea_ = std::make_unique<Area>(this);
      // Bound before Create, so the controls are known when the area's items are made.
      for (const auto& [id, control] : customBound_)
        ownArea_->BindControl(id, control);
      area_ = ownArea_.get();
    }
    area_->SetTemplate(child);
    // If the area cannot be created, the dialog goes on without it.
    if (!area_->Create(this)) area_ = nullptr;
  }
  if (area_ && IsWindow(this)) {
    // Units round on their own, so the area's pixels decide how far the
    // dialog grows: its client area ends where the area does.
    const Rect areaRect = area_->GetRectInParent();
    const Rect client = GetClientRect();
    // The width only grows, but dy may be negative: the dialog shrinks when rounding left a strip
    // below the area.
    const int32_t dx = std::max(0, areaRect.right - client.right);
    const int32_t dy = areaRect.bottom - client.bottom;
    if (dx != 0 || dy != 0) {
      // The difference in client size is added to the window size, which leaves the frame's share
      // unchanged.
      const Rect w = GetWindowRect();
      SetWindowPos(nullptr, 0, 0, w.Width() + dx, w.Height() + dy,
                   swp::kNoMove | swp::kNoZOrder | swp::kNoActivate);
    }
  }
  if (!IsWindow(this)) return false;
  FillTypes();
  const fs::path named(fileName_);
  // The folder part of the name is left out here, as StartFolder reads it for itself.
  SetDlgItemText(filedlg::kFileNameEdit,
                 named.has_parent_path() ? named.filename().string() : fileName_);
  if (Window* check = GetDlgItem(filedlg::kReadOnlyCheck))
    check->Send(bm::kSetCheck, (flags_ & ofn::kReadOnly) ? bst::kChecked : bst::kUnchecked);
  std::string start = StartFolder();
  std::vector<Entry> entries;
  // StartFolder can return a folder that exists but cannot be read. If "/" fails too, the list is
  // simply empty.
  if (!ListFolder(start, &entries)) {
    start = "/";
    ListFolder(start, &entries);
  }
  folder_ = start;
  entries_ = std::move(entries);
  SetDlgItemText(filedlg::kFolderEdit, folder_);
  FillList();
  if (Window* edit = GetDlgItem(filedlg::kFileNameEdit)) GotoDlgCtrl(edit);
  // Must follow the growth above, so that the recorded sizes include the area.
  RecordLayout();

  Notice(cdn::kInitDone, folder_);
  if (!IsWindow(this)) return false;
  OnInitDone();
  if (!IsWindow(this)) return false;
  Notice(cdn::kFolderChange, folder_);
  if (IsWindow(this)) OnFolderChange();
  return false;
}

// What OK does depends on the focus. In the folder field it opens the typed folder and does not
// close the dialog; on a selected folder in the list it enters it; elsewhere it accepts the name.
void FileDialog::OnOK() {
  Window* focus = GetFocus();
  Window* list = GetDlgItem(filedlg::kFileList);
  if (focus && focus == GetDlgItem(filedlg::kFolderEdit)) {
    const std::string typed = Trim(GetDlgItemText(filedlg::kFolderEdit));
    if (!ShowFolder(typed)) {
      MessageBox(this, typed + "\nThis folder cannot be opened.", GetText(),
                 mb::kOk | mb::kIconWarning);
      // Shows the folder still listed in place of the one that failed.
      SetDlgItemText(filedlg::kFolderEdit, folder_);
    }
    return;
  }
  if (focus && focus == list && OpenFolderAtCaret()) return;
  if (Accept()) EndDialog(dlgid::kOk);
}

// True means a folder was at the caret and was tried, even if it could not be opened, so OnOK does
// not go on to the name field.
bool FileDialog::OpenFolderAtCaret() {
  auto* list = dynamic_cast<ListBox*>(GetDlgItem(filedlg::kFileList));
  const int at = list ? list->GetCaretIndex() : -1;
  // In a list with extended selection the caret can rest on a row that is not selected. A missing
  // list has given -1 and stops here too.
  if (at < 0 || list->GetSel(at) <= 0) return false;
  const uintptr_t index = list->GetItemData(at);
  if (index >= entries_.size() || !entries_[index].folder) return false;
  ActivateEntry(at);
  return true;
}

// Also called by the area for its own commands. True stops the command; false lets the area pass
// it on to the ordinary dialog handling.
bool FileDialog::OnCommand(int commandId, int code, Window* control) {
  switch (commandId) {
    case filedlg::kUpButton:
      if (code == bn::kClicked) GoUp();
      return true;
    case filedlg::kFileList:
      if (code == lbn::kSelChange) {
        SelectionChanged();
      } else if (code == lbn::kDblClk) {
        // Several rows may be selected, and the caret tells which one is meant.
        if (auto* list = dynamic_cast<ListBox*>(control)) ActivateEntry(list->GetCaretIndex());
      }
      return true;
    case filedlg::kTypeCombo:
      if (code == cbn::kSelChange || code == cbn::kSelEndCancel) {
        auto* combo = dynamic_cast<ComboBox*>(control);
        const int sel = combo ? combo->GetCurSel() : -1;
        // Esc in the open list puts the type back without a selection
        // change: the type browsed past must not stay chosen.
        if (code == cbn::kSelEndCancel && (sel < 0 || sel + 1 == filterIndex_)) return true;
        if (sel >= 0) filterIndex_ = sel + 1;
        // A typed pattern would otherwise go on hiding the type just chosen.
        typedPattern_.clear();
        std::vector<Entry> entries;
        // If the folder can no longer be read, the old list stays.
        if (ListFolder(folder_, &entries)) {
          entries_ = std::move(entries);
          FillList();
        }
        paths_.clear();
        Notice(cdn::kTypeChange, folder_);
        if (IsWindow(this)) OnTypeChange();
      }
      return true;
    case filedlg::kHelpButton:
      if (code == bn::kClicked) Notice(cdn::kHelp, folder_);
      return true;
    default:
      return false;
  }
}

// An empty placed_ also tells WindowProc that the dialog is not sizable or not ready, so it leaves
// the sizing messages to Dialog.
void FileDialog::RecordLayout() {
  placed_.clear();
  if (!(flags_ & ofn::kEnableSizing)) return;
  for (Window* child : Children())
    placed_.push_back({child, child->GetRectInParent()});
  const Rect c = GetClientRect();
  const Rect w = GetWindowRect();
  // The client size is the base for the growth in Relayout, the window size for the smallest size
  // the user can drag to.
  baseClient_ = Size{c.Width(), c.Height()};
  baseWindow_ = Size{w.Width(), w.Height()};
}

void FileDialog::Relayout(int32_t width, int32_t height) {
  // Never smaller than at the start (the minimum track size sees to it for
  // the user; a program may still ask for less).
  const int32_t dx = std::max(0, width - baseClient_.cx);
  const int32_t dy = std::max(0, height - baseClient_.cy);
  // The moves are gathered and then applied together.
  DeferredPositions moves;
  for (const Placed& p : placed_) {
    // A control may have been destroyed since the layout was recorded.
    if (!IsWindow(p.control)) continue;
    // Starts from the recorded place, not the present one, so repeated sizing does not add up.
    // With a base width of 500, sizing to 560 makes dx 60: the file list grows by 60 and the Up
    // button moves by 60.
    Rect r = p.rect;
    bool growX = false, growY = false, moveX = false, moveY = false;
    switch (p.control->id()) {
      case filedlg::kFolderEdit:
        growX = true;
        break;
      case filedlg::kUpButton:
        moveX = true;
        break;
      case filedlg::kFileList:
        growX = growY = true;
        break;
      case filedlg::kFileNameEdit:
      case filedlg::kTypeCombo:
        growX = moveY = true;
        break;
      case dlgid::kOk:
      case dlgid::kCancel:
      case filedlg::kHelpButton:
        moveX = moveY = true;
        break;
      case filedlg::kFolderLabel:
        break;
      default:
        moveY = true;
        break;  // the labels and box below the list, the custom area
    }
    if (moveX) r = Rect{r.left + dx, r.top, r.right + dx, r.bottom};
    if (moveY) r = Rect{r.left, r.top + dy, r.right, r.bottom + dy};
    if (growX) r.right += dx;
    if (growY) r.bottom += dy;
    moves.Add(p.control, nullptr, r.left, r.top, r.Width(), r.Height(),
              swp::kNoZOrder | swp::kNoActivate);
  }
  moves.Apply();
}

LRESULT FileDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Holds the user to the size the dialog had when its layout was recorded.
  if (message == msg::kGetMinMaxInfo && !placed_.empty()) {
    auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
    info->minTrackSize = Point{baseWindow_.cx, baseWindow_.cy};
    return 0;
  }
  if (message == msg::kSize && !placed_.empty()) {
    const LRESULT result = Dialog::WindowProc(message, wParam, lParam);
    // A minimized dialog's size says nothing about its layout, so the controls stay put.
    if (wParam != sizekind::kMinimized)
      Relayout(LowWord(uintptr_t(lParam)), HighWord(uintptr_t(lParam)));
    return result;
  }
  // The recorded pointers do not outlive the window; with the list empty, later size messages skip
  // Relayout.
  if (message == msg::kDestroy) placed_.clear();
  return Dialog::WindowProc(message, wParam, lParam);
}

// With several files this is the first one. The name, extension, title and folder below are all
// cut from it, and are empty while nothing is chosen.
std::string FileDialog::GetPathName() const {
  return paths_.empty() ? std::string() : paths_.front();
}

std::string FileDialog::GetFileName() const {
  return fs::path(GetPathName()).filename().string();
}

// Without its dot, and the last ending only: "a.tar.gz" gives "gz".
std::string FileDialog::GetFileExt() const {
  const std::string ext = fs::path(GetPathName()).extension().string();
  return ext.empty() ? ext : ext.substr(1);
}

// Drops only the last ending, so "a.tar.gz" gives "a.tar".
std::string FileDialog::GetFileTitle() const {
  return fs::path(GetPathName()).stem().string();
}

std::string FileDialog::GetFolderPath() const {
  return fs::path(GetPathName()).parent_path().string();
}

}  // namespace ui
