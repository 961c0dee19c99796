// The folder chooser: a modal dialog of our own that lists the folders of the
// file system below a root, from the root down to the folder being looked
// at, followed by that folder's own folders, and answers the one chosen.
// Clicking a folder selects it; double-clicking it (or choosing it with
// kSetSelection) opens it, listing its folders under it. On every change of
// selection the caller's callback is asked for a status text and whether OK
// is enabled.
//
// Tests drive it by messages and injected input, or answer it without a
// window through ui::testing::SetFolderDialogAnswerer.
//
// No Qt type appears here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace ui {

// Messages the chooser answers besides a dialog's.
namespace folder_msg {
constexpr uint32_t kSetStatusText = msg::kUser + 100;  // lParam: const char*
constexpr uint32_t kEnableOk = msg::kUser + 101;       // lParam: enable
constexpr uint32_t kSetSelection = msg::kUser + 102;   // lParam: const char* path; 1 when found
}  // namespace folder_msg

// The ids of the chooser's controls.
namespace folder_id {
constexpr int kPrompt = 0x3740;
constexpr int kStatus = 0x3741;
constexpr int kList = 0x3742;
}  // namespace folder_id

// What the caller asks of the chooser.
struct FolderRequest {
  std::string title;          // the window title; "Choose a Folder" when empty
  std::string prompt;         // the text over the list; "Open" when empty
  std::string root;           // the top of the list; "/" when empty
  std::string initialFolder;  // selected and opened at the start (blanks and one
                              // trailing slash or backslash removed)
  bool statusText = false;    // shows a status line the callback fills
  bool showHidden = false;    // lists folders whose names start with "."
  // At most this many folders are listed of one folder (and a folder of
  // very many entries is read only so far); an item "..." that cannot be
  // chosen says there were more.
  size_t maxListed = 2000;
  // Asked on every change of selection with the selected path (empty when
  // none) and a status text to fill: whether OK is enabled. Null: always.
  std::function<bool(const std::string& path, std::string* status)> onSelectionChanged;
};

class FolderDialog : public Dialog {
 public:
  explicit FolderDialog(const FolderRequest& request, Window* parent = nullptr);
  ~FolderDialog() override;

  // 1 after OK with path() set, 2 after Cancel, -1 when it cannot be made.
  intptr_t DoModal() override;
  const std::string& path() const { return path_; }

  // While the dialog runs.
  // Opens a folder inside the root and selects it; false when it is not one.
  bool SelectPath(const std::string& path);
  std::string selectedPath() const;
  // The folder whose folders are listed under it.
  const std::string& openFolder() const { return open_; }
  // The paths of the list's items in order.
  const std::vector<std::string>& listedPaths() const { return paths_; }
  std::string statusText() const { return status_; }
  bool okEnabled() const;

  // Called on every change of selection: the request's callback (or true).
  virtual bool OnSelectionChanged(const std::string& path, std::string* status);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, Window* control) override;

 private:
  void Fill(const std::string& open, const std::string& select);
  void SelectionChanged();
  bool Inside(const std::string& path) const;
  // Inside the root, a folder, and not reached through a link back to a
  // folder above it on the way down (which would open it again and again).
  bool CanOpen(const std::string& path) const;

  FolderRequest request_;
  std::string root_;
  std::string resolvedRoot_;  // the root with its links followed
  std::string open_;
  std::string path_;
  std::string status_;
  std::vector<std::string> paths_;
};

// Runs the chooser: true with *path set after OK.
bool ChooseFolder(Window* parent, const FolderRequest& request, std::string* path);

// The request's initial folder as the chooser takes it: trailing blanks
// removed, then one trailing slash or backslash (but never the root "/").
std::string TrimFolderPath(const std::string& path);

namespace testing {
// While set, the chooser shows nothing: the answerer gets the request and
// answers 1 with *path set, or 2. An answered path still goes through the
// request's callback, and a path it does not allow OK for answers 2. Null
// restores the dialog; ResetPlatform clears it.
using FolderDialogAnswerer = std::function<int(const FolderRequest& request, std::string* path)>;
void SetFolderDialogAnswerer(FolderDialogAnswerer answerer);
}  // namespace testing

}  // namespace ui
