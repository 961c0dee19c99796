// The Output docking bar: what macros print and what the feature compiler
// reports, shown line by line in the output panel (COutputPanelDlg) that the
// bar hosts. The main frame owns the bar, makes it with its window and
// hands it whole lines; text arrives in pieces, so the pieces wait in one
// process-wide pending text until a line break ends them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/kiv_sizing_bar.h"

class COutputEdit;
class COutputPanelDlg;

// ---------------------------------------------------------------------------
// Assembling lines from pieces of text.

// The text received and not yet ended by a line break, for the whole
// program: empty at start. Emptied when a macro file starts running, so that
// a line one run left open does not join the next run's output.
std::string& PendingOutput();

// Appends the text (null: nothing) to `pending`, then hands every line that
// is now complete to addLine, in order, without its break. "\n" and "\r"
// each end a line, so "\r\n" ends the line and then an empty one. What
// follows the last break stays in `pending`.
void AppendPendingOutput(std::string& pending, const char* text,
                         const std::function<void(const std::string&)>& addLine);

// ---------------------------------------------------------------------------
// The bar.

class CMacroOutputBar : public CKIVSizingControlBar {
 public:
  // The bar's id and the panel's inset from the bar's client edges.
  static constexpr int kBarId = 196;
  static constexpr int kInset = 3;

  CMacroOutputBar();
  ~CMacroOutputBar() override;

  // Made with the bar's window (from its template, as a child of the bar)
  // and gone with it; null when it could not be made, and then the bar's
  // creation fails too.
  std::unique_ptr<COutputPanelDlg> outputPanel;
  // The panel's text, for the main frame to add lines to and to empty.
  COutputEdit* outputEdit = nullptr;

  // One whole line added to the text; nothing while there is no text.
  void AddLine(const std::string& line);
  // Empties the text (the pending text is not touched).
  void Clear();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // The panel object the bar's creation makes its window from.
  virtual std::unique_ptr<COutputPanelDlg> NewPanel();

 private:
  // After the bar's own creation: 0, or -1 when the panel cannot be made.
  ui::LRESULT CreatePanel();
  void PlacePanel();
};
