/*
 * Cuts streamed text into whole lines and runs the docking bar whose hosted panel shows such
 * lines. The two halves do not call each other: the cutter passes lines to a callback, and the bar
 * takes them one at a time through AddLine. The panel is built while the bar handles its create
 * message and refitted on each size message. Its text pointer is dropped on destroy, so AddLine
 * and Clear do nothing before creation or after that.
 */
#include "editors/macro_output_bar.h"

#include <algorithm>

#include "appkit/output_panel.h"

std::string& PendingOutput() {
  static std::string pending;
  return pending;
}

void AppendPendingOutput(std::string& pending, const char* text,
                         const std::function<void(const std::string&)>& addLine) {
  if (text != nullptr) pending += text;
  const size_t last = pending.find_last_of("\r\n");
  if (last == std::string::npos) return;
  // The whole lines leave the pending text at once, so that a large output
  // costs one pass; one line per break character, so "\r\n" gives the line
  // and then an empty one.
  const std::string complete = pending.substr(0, last + 1);
  // Trimmed before any callback runs, so an addLine that brings in more output cannot have these
  // lines handed out twice. From "ab\ncd", "ab" goes out and "cd" stays.
  pending.erase(0, last + 1);
  for (size_t start = 0; start < complete.size();) {
    // Always found, because `complete` ends with a break.
    const size_t end = complete.find_first_of("\r\n", start);
    if (addLine) addLine(complete.substr(start, end - start));
    start = end + 1;
  }
}

CMacroOutputBar::CMacroOutputBar() = default;

CMacroOutputBar::~CMacroOutputBar() {
  // The panel is a child of the bar's window: it goes first.
  outputEdit = nullptr;
  outputPanel.reset();
}

std::unique_ptr<COutputPanelDlg> CMacroOutputBar::NewPanel() {
  return std::make_unique<COutputPanelDlg>(this);
}

void CMacroOutputBar::AddLine(const std::string& line) {
  if (outputEdit != nullptr && ui::IsWindow(outputEdit)) outputEdit->AppendLine(line);
}

void CMacroOutputBar::Clear() {
  if (outputEdit != nullptr && ui::IsWindow(outputEdit)) outputEdit->SetText("");
}

ui::LRESULT CMacroOutputBar::CreatePanel() {
  outputPanel = NewPanel();
  if (!outputPanel || !outputPanel->Create(this)) {
    outputPanel.reset();
    outputEdit = nullptr;
    return -1;
  }
  // Points into the panel object, so it must be nulled wherever the panel is reset.
  outputEdit = &outputPanel->edit;
  outputPanel->Show(ui::sw::kShow);
  return 0;
}

void CMacroOutputBar::PlacePanel() {
  if (!outputPanel || !ui::IsWindow(outputPanel.get())) return;
  const ui::Rect client = GetClientRect();
  // A client width of 4 gives 4 - 6 = -2, held to 0.
  outputPanel->MoveWindow(ui::Rect{kInset, kInset,
                                   kInset + std::max(0, client.Width() - 2 * kInset),
                                   kInset + std::max(0, client.Height() - 2 * kInset)});
  Invalidate(nullptr, true);
}

ui::LRESULT CMacroOutputBar::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      if (result == -1) return result;
      return CreatePanel();
    }
    case ui::msg::kSize: {
      const ui::LRESULT result = CKIVSizingControlBar::WindowProc(message, wParam, lParam);
      PlacePanel();
      return result;
    }
    case ui::msg::kDestroy:
      outputEdit = nullptr;
      break;
    default:
      break;
  }
  return CKIVSizingControlBar::WindowProc(message, wParam, lParam);
}
