// The folder chooser: its template, the list of folders read through
// std::filesystem, the caller's selection callback and the test answerer.
#include "platform/folder_dialog.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

testing::FolderDialogAnswerer& Answerer() {
  static testing::FolderDialogAnswerer answerer;
  return answerer;
}

// An absolute, normal path without a trailing slash (but "/" itself).
std::string NormalFolderPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/')
    s.pop_back();
  return s;
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::path(path), ec);
}

// The path with its links followed (as far as it exists), normal.
std::string ResolvedPath(const std::string& path) {
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
  return ec ? NormalFolderPath(path) : NormalFolderPath(resolved.string());
}

// Whether `path` is `top` or below it, both normal paths.
bool Below(const std::string& top, const std::string& path) {
  if (path == top) return true;
  const std::string prefix = top == "/" ? top : top + "/";
  return path.compare(0, prefix.size(), prefix) == 0;
}

// A folder listed in another: its normal path, and whether the entry is a
// link (which may lead anywhere) rather than the folder itself.
struct SubFolder {
  std::string path;
  bool link = false;
};

// The folders in a folder, sorted by name; unreadable folders have none.
// At most `limit` are taken, and at most a fixed multiple of it entries are
// read; *more tells that some were left.
std::vector<SubFolder> SubFolders(const std::string& folder, bool hidden, size_t limit,
                                  bool* more) {
  std::vector<SubFolder> out;
  *more = false;
  const size_t readLimit = limit > SIZE_MAX / 16 ? SIZE_MAX : limit * 16;
  size_t read = 0;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (out.size() >= limit || read >= readLimit) {
      *more = true;
      break;
    }
    ++read;
    const std::string name = it->path().filename().string();
    if (name.empty() || (!hidden && name[0] == '.')) continue;
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    std::error_code linkError;
    const bool link = it->is_symlink(linkError);
    out.push_back({NormalFolderPath(it->path().string()), link || linkError});
  }
  std::sort(out.begin(), out.end(),
            [](const SubFolder& a, const SubFolder& b) { return a.path < b.path; });
  return out;
}

std::string NameOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.empty() ? path : name;
}

ListBox* ListOf(const Dialog* dialog) {
  return dynamic_cast<ListBox*>(dialog->GetDlgItem(folder_id::kList));
}

}  // namespace

void ResetFolderDialogState() {
  Answerer() = nullptr;
}

namespace testing {
void SetFolderDialogAnswerer(FolderDialogAnswerer answerer) {
  Answerer() = std::move(answerer);
}
}  // namespace testing

std::string TrimFolderPath(const std::string& path) {
  std::string s = path;
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.pop_back();
  if (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

FolderDialog::FolderDialog(const FolderRequest& request, Window* parent)
    : Dialog(DialogTemplate{}, parent), request_(request) {
  root_ = NormalFolderPath(request_.root.empty() ? std::string("/") : request_.root);
  resolvedRoot_ = ResolvedPath(root_);
}

FolderDialog::~FolderDialog() = default;

intptr_t FolderDialog::DoModal() {
  // A run in progress keeps its state.
  if (created() || IsModal()) return -1;
  path_.clear();
  if (const testing::FolderDialogAnswerer answerer = Answerer()) {
    std::string chosen;
    if (answerer(request_, &chosen) != dlgid::kOk) return dlgid::kCancel;
    std::string status;
    if (!OnSelectionChanged(chosen, &status)) return dlgid::kCancel;
    path_ = chosen;
    return dlgid::kOk;
  }

  DialogTemplate t;
  t.caption = request_.title.empty() ? std::string("Choose a Folder") : request_.title;
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame;
  const int32_t listTop = request_.statusText ? 30 : 19;
  t.units = DialogUnits{0, 0, 212, 218};
  t.items.push_back(dlgitem::Label(request_.prompt.empty() ? std::string("Open") : request_.prompt,
                                   folder_id::kPrompt, {7, 7, 198, 9}, ss::kNoPrefix));
  if (request_.statusText)
    t.items.push_back(
        dlgitem::Label(std::string(), folder_id::kStatus, {7, 18, 198, 9}, ss::kNoPrefix));
  t.items.push_back(dlgitem::ListBox(folder_id::kList, {7, listTop, 198, 190 - listTop},
                                     lbs::kNotify | lbs::kNoIntegralHeight | ws::kVScroll));
  t.items.push_back(dlgitem::DefPushButton("OK", dlgid::kOk, {101, 197, 50, 14}));
  t.items.push_back(dlgitem::PushButton("Cancel", dlgid::kCancel, {155, 197, 50, 14}));
  SetTemplate(t);
  return Dialog::DoModal();
}

bool FolderDialog::Inside(const std::string& path) const {
  // Both the text and where its links lead: a link inside the root may
  // point anywhere.
  return Below(root_, path) && Below(resolvedRoot_, ResolvedPath(path));
}

bool FolderDialog::CanOpen(const std::string& path) const {
  if (!Inside(path) || !IsFolder(path)) return false;
  // The folders on the way from the root down to the path, each resolved:
  // a folder met twice means a link leads back up.
  std::vector<std::string> seen{resolvedRoot_};
  const fs::path relative = fs::path(path).lexically_relative(fs::path(root_));
  fs::path at(root_);
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    at /= part;
    const std::string resolved = ResolvedPath(at.string());
    if (std::find(seen.begin(), seen.end(), resolved) != seen.end()) return false;
    seen.push_back(resolved);
  }
  return true;
}

bool FolderDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  const std::string initial = TrimFolderPath(request_.initialFolder);
  const std::string start = initial.empty() ? std::string() : NormalFolderPath(initial);
  if (!start.empty() && CanOpen(start))
    Fill(start, start);
  else
    Fill(root_, root_);
  return true;
}

void FolderDialog::Fill(const std::string& open, const std::string& select) {
  ListBox* list = ListOf(this);
  if (!list) return;
  open_ = open;
  paths_.clear();
  std::vector<int> depths;
  // The chain from the root down to the open folder, then its folders.
  paths_.push_back(root_);
  depths.push_back(0);
  const fs::path relative = fs::path(open).lexically_relative(fs::path(root_));
  fs::path at(root_);
  for (const fs::path& part : relative) {
    if (part.empty() || part == ".") continue;
    at /= part;
    paths_.push_back(NormalFolderPath(at.string()));
    depths.push_back(depths.back() + 1);
  }
  const int below = depths.back() + 1;
  bool more = false;
  // A link leading out of the root is not offered. The open folder lies
  // inside the root, and so does a folder in it that is no link: that needs
  // no look at the disk. Under a root whose own path goes through a link
  // every folder is looked at, since one whose path cannot be followed is
  // judged by its text, which lies outside the followed root.
  const bool checkAll = root_ != resolvedRoot_;
  for (const SubFolder& sub : SubFolders(open, request_.showHidden, request_.maxListed, &more)) {
    if ((checkAll || sub.link) && !Inside(sub.path)) continue;
    paths_.push_back(sub.path);
    depths.push_back(below);
  }
  // An item without a path: it can be selected but never chosen.
  if (more) {
    paths_.push_back(std::string());
    depths.push_back(below);
  }
  list->ResetContent();
  for (size_t i = 0; i < paths_.size(); ++i)
    list->AddString(std::string(size_t(depths[i]) * 3, ' ') + (i == 0 ? root_
                                                               : paths_[i].empty()
                                                                   ? std::string("...")
                                                                   : NameOf(paths_[i])));
  const auto it = std::find(paths_.begin(), paths_.end(), select);
  list->SetCurSel(it == paths_.end() ? -1 : int(it - paths_.begin()));
  SelectionChanged();
}

std::string FolderDialog::selectedPath() const {
  ListBox* list = ListOf(this);
  const int sel = list ? list->GetCurSel() : -1;
  return sel >= 0 && size_t(sel) < paths_.size() ? paths_[size_t(sel)] : std::string();
}

bool FolderDialog::okEnabled() const {
  Window* ok = GetDlgItem(dlgid::kOk);
  return ok && ok->IsEnabled();
}

bool FolderDialog::OnSelectionChanged(const std::string& path, std::string* status) {
  return request_.onSelectionChanged ? request_.onSelectionChanged(path, status) : true;
}

void FolderDialog::SelectionChanged() {
  const std::string path = selectedPath();
  std::string status;
  const bool enable = OnSelectionChanged(path, &status) && !path.empty();
  if (!IsWindow(this)) return;
  status_ = status;
  if (request_.statusText) SetDlgItemText(folder_id::kStatus, status);
  if (Window* ok = GetDlgItem(dlgid::kOk)) ok->Enable(enable);
}

bool FolderDialog::SelectPath(const std::string& path) {
  if (!created()) return false;
  const std::string target = NormalFolderPath(TrimFolderPath(path));
  if (!CanOpen(target)) return false;
  Fill(target, target);
  return true;
}

void FolderDialog::OnOK() {
  const std::string path = selectedPath();
  if (path.empty() || !okEnabled()) return;
  path_ = path;
  EndDialog(dlgid::kOk);
}

bool FolderDialog::OnCommand(int commandId, int code, Window*) {
  if (commandId != folder_id::kList) return false;
  if (code == lbn::kSelChange) {
    SelectionChanged();
  } else if (code == lbn::kDblClk) {
    const std::string path = selectedPath();
    if (!path.empty() && CanOpen(path)) Fill(path, path);
  }
  return true;
}

LRESULT FolderDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case folder_msg::kSetStatusText:
      status_ = lParam ? reinterpret_cast<const char*>(lParam) : "";
      SetDlgItemText(folder_id::kStatus, status_);
      return 0;
    case folder_msg::kEnableOk:
      if (Window* ok = GetDlgItem(dlgid::kOk)) ok->Enable(lParam != 0);
      return 0;
    case folder_msg::kSetSelection:
      return lParam && SelectPath(reinterpret_cast<const char*>(lParam)) ? 1 : 0;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

bool ChooseFolder(Window* parent, const FolderRequest& request, std::string* path) {
  FolderDialog dialog(request, parent);
  if (dialog.DoModal() != dlgid::kOk) return false;
  if (path) *path = dialog.path();
  return true;
}

}  // namespace ui
