// The folder chooser the transformation dialog opens to choose a folder of
// fonts: a title, a prompt, a root and an initial folder in, the chosen
// folder out. A derived chooser decides on every change of selection
// whether OK is enabled and what the status line says.
#pragma once

#include <string>

namespace ui {
class Window;
}

class CDirDialog {
 public:
  CDirDialog();
  virtual ~CDirDialog();

  std::string title;
  std::string path;  // out: the chosen folder
  std::string root;
  std::string initialFolder;
  std::string prompt;  // "Open" when empty
  int imageIndex = 0;  // out
  int statusText = 0;  // shows the status line

  // 1 with path set, or 0 (cancelled, or no usable root).
  int DoBrowse(ui::Window* parent);

  // Called for every change of selection with the selected path (empty when
  // none) and a status text to fill: whether OK is enabled. The base allows
  // OK and leaves the status empty.
  virtual bool SelectionChanged(const std::string& selected, std::string* status);
};
