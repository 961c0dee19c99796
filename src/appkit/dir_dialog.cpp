#include "appkit/dir_dialog.h"

#include <filesystem>
#include <system_error>

#include "platform/folder_dialog.h"

CDirDialog::CDirDialog() = default;

CDirDialog::~CDirDialog() = default;

bool CDirDialog::SelectionChanged(const std::string&, std::string*) {
  return true;
}

int CDirDialog::DoBrowse(ui::Window* parent) {
  // Trailing blanks and one trailing separator are not part of the folder's
  // name; the root "/" keeps its only character.
  const std::string start = ui::TrimFolderPath(initialFolder);
  if (!root.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(root), ec)) return 0;
  }

  ui::FolderRequest request;
  request.title = title;
  request.prompt = prompt.empty() ? std::string("Open") : prompt;
  request.root = root;
  request.initialFolder = start;
  request.statusText = statusText != 0;
  request.onSelectionChanged = [this](const std::string& selected, std::string* status) {
    return SelectionChanged(selected, status);
  };

  ui::FolderDialog dialog(request, parent);
  if (dialog.DoModal() != ui::dlgid::kOk) return 0;
  if (dialog.path().empty()) return 0;
  // The chooser lists plain folders, with no pictures of their own.
  imageIndex = 0;
  path = dialog.path();
  return 1;
}
