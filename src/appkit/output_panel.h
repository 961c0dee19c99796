// The Output panel: what macros print and what the feature compiler and
// other code report, as a read-only list of lines that follows new output.
//
// The panel is a borderless child dialog living in the main frame's Output
// docking bar; its only control is the text (COutputEdit). The text keeps at
// most a little over 256 lines: each line appended while it holds more
// drops the first one. Its context menu (menu 487) copies, deletes, clears,
// selects all and closes the panel; the commands go to the text itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/command.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

namespace output_panel {
// The context menu, whose first sub-menu pops up.
constexpr uint32_t kMenu = 487;
constexpr uint32_t kCopy = 33539;
constexpr uint32_t kDelete = 33540;
constexpr uint32_t kClear = 33538;
constexpr uint32_t kSelectAll = 33542;
constexpr uint32_t kClosePanel = 33490;
// Above this many lines (as the edit counts them, the empty one after the
// last line break included) an append first drops the first line.
constexpr int kMostLines = 256;
}  // namespace output_panel

class COutputEdit : public ui::Edit, public ui::CommandTarget {
 public:
  COutputEdit();

  // Appends the text as one line (an empty text adds an empty line). The
  // view follows when the user was looking at the end, else it stays.
  void AppendLine(const std::string& text);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  bool HasSelection();
  bool HasText();
  // Replaces the selection by nothing (read-only as the text is).
  void DeleteSelection();
  // Hides the docking bar holding the panel, which stays alive.
  void ClosePanel();
  void ShowContextMenu(ui::LPARAM screenPoint);
};

class COutputPanelDlg : public ui::Dialog {
 public:
  explicit COutputPanelDlg(ui::Window* parent = nullptr);
  ~COutputPanelDlg() override;

  // Subclasses the template's text control when the panel is created.
  COutputEdit edit;

  // The brush the panel answers the colour requests of its controls with.
  const gfx::Brush* brush() const { return white_.get(); }

  bool OnInitDialog() override;
  // Enter and Esc leave the panel as it is.
  void OnOK() override {}
  void OnCancel() override {}

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  std::unique_ptr<gfx::Brush> white_;
};
