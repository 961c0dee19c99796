// The metrics window's automatic metrics and kerning, Reset Kerning and the
// expansion of class kerning. The rules are auto_metrics_run.h's; here they
// get their dialogs, undo points, notifications and progress.
#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "editors/auto_metrics_dialogs.h"
#include "editors/auto_metrics_run.h"
#include "editors/kerning_convert.h"
#include "editors/metrics_frame.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/window.h"

namespace metrics_frame_auto_detail {

constexpr uint32_t kAutoCommand = 33105;
constexpr uint32_t kResetCommand = 33106;
constexpr uint32_t kExpandCommand = 33553;

constexpr int32_t kMetricsProgressText = 59500;
constexpr int32_t kMetricsProgressTitle = 59501;
constexpr int32_t kKerningProgressText = 59502;
constexpr int32_t kKerningProgressTitle = 59503;

// Runs over the text keep an undo point per glyph only below this many
// glyphs, as the commands over a selection do.
constexpr size_t kUndoLimit = 64;

void SendBeforeChange(int32_t glyph) {
  ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(glyph), 0);
}
void SendChanged(int32_t glyph, FONT* font) {
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(glyph), reinterpret_cast<ui::LPARAM>(font));
}

bool ShiftHeld() {
  return ui::GetKeyState(ui::vk::kShift) < 0;
}

// A progress run of the program's progress dialog for a loop over a font or
// a file.
class PROGRESS_RUN {
 public:
  PROGRESS_RUN(int32_t titleId, int32_t textId) {
    ProgressBegin(nullptr);
    ProgressSetTitleId(titleId);
    ProgressSetTextId(textId);
  }
  ~PROGRESS_RUN() { ProgressEnd(); }
  PROGRESS_RUN(const PROGRESS_RUN&) = delete;
  PROGRESS_RUN& operator=(const PROGRESS_RUN&) = delete;

  // The step of auto_metrics_run.h's loops: the position shown, the
  // interface pumped, true once the user cancelled.
  bool Step(int64_t position, int64_t total) {
    if (total != total_) {
      total_ = total;
      ProgressSetRange(0, int(std::min<int64_t>(total, INT32_MAX)));
    }
    ProgressSetPos(int(std::min<int64_t>(position, INT32_MAX)));
    ProgressPumpMessages();
    return ProgressIsCancelled() != 0;
  }
  kerning_lists::STEP AsStep() {
    return [this](int64_t position, int64_t total) { return Step(position, total); };
  }

 private:
  int64_t total_ = -1;
};

// The glyphs of the line's positions, -1 where a position has none.
std::vector<int32_t> LineGlyphs(WPREVIEW& view) {
  std::vector<int32_t> glyphs;
  for (int32_t i = 0; i < view.positionCount(); ++i)
    glyphs.push_back(view.positions()[i].glyph);
  return glyphs;
}

// One change per entry of `jobs` (a glyph, and the right glyph of its pair
// or -1), behind an undo point of each glyph before its first change while
// the jobs touch fewer than kUndoLimit glyphs; above that the glyphs' undo
// histories are dropped, since their last states no longer lead to the new
// one. The font is marked modified, and the main frame told per glyph (once
// for the whole font above the limit).
template <class Change>
void RunOverLine(FONT* font, const std::vector<std::pair<int32_t, int32_t>>& jobs, Change change) {
  std::set<int32_t> glyphs;
  for (const auto& job : jobs)
    if (font->GetGlyph(job.first)) glyphs.insert(job.first);
  const bool undoPoints = glyphs.size() < kUndoLimit;
  std::set<int32_t> prepared;
  for (const auto& [glyph, right] : jobs) {
    if (!font->GetGlyph(glyph)) continue;
    if (prepared.insert(glyph).second) {
      if (undoPoints)
        SendBeforeChange(glyph);
      else if (font->undo)
        font->undo->DiscardEntries(glyph, 0);
      // The undo point may have answered anything: the glyph is looked up
      // again.
      if (!font->GetGlyph(glyph)) continue;
    }
    change(glyph, right);
    font->modified = 1;
    if (undoPoints) SendChanged(glyph, font);
  }
  if (!undoPoints && !glyphs.empty()) SendChanged(-1, font);
}

}  // namespace metrics_frame_auto_detail

namespace mfa = metrics_frame_auto_detail;

// ---------------------------------------------------------------------------
// Commands
//
//   33105  Auto Metrics / Auto Kerning   a font, Metrics or Kerning mode
//   33106  Reset Kerning                 a font, Kerning mode
//   33553  Expand class-based kerning    a font with classes, Kerning mode,
//                                        and an expansion dialog installed

void FPREVIEW::RegisterAutoCommands() {
  OnCommand(mfa::kAutoCommand, [this] { OnAutoMetrics(); });
  OnUpdateUI(mfa::kAutoCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr &&
              (view_.mode() == metrics_mode::kMetrics || view_.mode() == metrics_mode::kKerning));
  });
  OnCommand(mfa::kResetCommand, [this] { OnResetKerning(); });
  OnUpdateUI(mfa::kResetCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr && view_.mode() == metrics_mode::kKerning);
  });
  OnCommand(mfa::kExpandCommand, [this] { OnExpandClassKerning(); });
  OnUpdateUI(mfa::kExpandCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr && view_.mode() == metrics_mode::kKerning &&
              !font()->classes.empty() && HasKerningConvertDialog());
  });
}

// ---------------------------------------------------------------------------
// One glyph, one pair

void FPREVIEW::AutoSpacePosition(int32_t i, const AUTOSPACEPARAMS& params) {
  FONT* f = font();
  if (!f || i < 0 || i >= view_.positionCount()) return;
  const int32_t glyph = view_.positions()[i].glyph;
  if (!f->GetGlyph(glyph)) return;
  mfa::SendBeforeChange(glyph);
  if (font() != f || !f->GetGlyph(glyph)) return;
  AutoSpaceGlyph(f, glyph, params, view_.master());
  f->modified = 1;
  mfa::SendChanged(glyph, f);
  Send(WMX_PREVIEWUPDATE, kRefreshLeft | kRefreshRight);
}

void FPREVIEW::AutoKernPosition(int32_t i, const AUTOKERNPARAMS& params) {
  FONT* f = font();
  if (!f || i < 0 || i + 1 >= view_.positionCount()) return;
  const int32_t left = view_.positions()[i].glyph;
  const int32_t right = view_.positions()[i + 1].glyph;
  if (!f->GetGlyph(left)) return;
  mfa::SendBeforeChange(left);
  if (font() != f || !f->GetGlyph(left)) return;
  AutoKernPair(f, left, right, params, view_.master());
  f->modified = 1;
  mfa::SendChanged(left, f);
  Send(WMX_PREVIEWUPDATE, kRefreshKerning | kRefreshPairCount);
}

// ---------------------------------------------------------------------------
// Auto Metrics, Auto Kerning

void FPREVIEW::OnAutoMetrics() {
  FONT* f = font();
  if (!f || view_.tracking() != 0) return;
  const int mode = view_.mode();
  if (mode != metrics_mode::kMetrics && mode != metrics_mode::kKerning) return;
  const int32_t master = view_.master();
  const int average = f->GetAverageCapWidth(master);
  const int32_t current = view_.current();
  const int32_t count = view_.positionCount();

  if (mode == metrics_mode::kMetrics) {
    const bool hasCurrent = current >= 0 && current < count;
    if (hasCurrent && mfa::ShiftHeld()) {
      AutoSpacePosition(current, AutoSpaceShortcut(average));
      return;
    }
    DAMG dialog(this);
    dialog.average = average;
    dialog.hasCurrent = hasCurrent;
    if (dialog.DoModal() != ui::dlgid::kOk || font() != f) return;
    const AUTOSPACEPARAMS params = dialog.result;
    switch (params.scope) {
      case 1:
        AutoSpacePosition(view_.current(), params);
        break;
      case 2: {
        std::vector<std::pair<int32_t, int32_t>> jobs;
        for (int32_t glyph : mfa::LineGlyphs(view_))
          jobs.emplace_back(glyph, -1);
        mfa::RunOverLine(f, jobs,
                         [&](int32_t glyph, int32_t) { AutoSpaceGlyph(f, glyph, params, master); });
        Send(WMX_PREVIEWUPDATE, kRefreshLeft | kRefreshRight);
        break;
      }
      case 3: {
        if (!ConfirmDangerousOperation() || font() != f) return;
        {
          ui::WaitCursorScope wait;
          mfa::PROGRESS_RUN progress(mfa::kMetricsProgressTitle, mfa::kMetricsProgressText);
          AutoSpaceFont(f, params, master, progress.AsStep());
        }
        if (font() != f) return;
        mfa::SendChanged(-1, f);
        Send(WMX_PREVIEWUPDATE, kRefreshLeft | kRefreshRight);
        break;
      }
      default:
        break;
    }
    return;
  }

  const bool hasCurrent = current >= 0 && current + 1 < count;
  if (hasCurrent && mfa::ShiftHeld()) {
    AutoKernPosition(current, AutoKernShortcut(average));
    return;
  }
  DAKG dialog(this);
  dialog.average = average;
  dialog.hasCurrent = hasCurrent;
  if (dialog.DoModal() != ui::dlgid::kOk || font() != f) return;
  const AUTOKERNPARAMS params = dialog.result;
  switch (params.scope) {
    case 1:
      AutoKernPosition(view_.current(), params);
      break;
    case 2: {
      const std::vector<int32_t> line = mfa::LineGlyphs(view_);
      std::vector<std::pair<int32_t, int32_t>> jobs;
      for (size_t i = 0; i + 1 < line.size(); ++i)
        jobs.emplace_back(line[i], line[i + 1]);
      mfa::RunOverLine(f, jobs, [&](int32_t left, int32_t right) {
        AutoKernPair(f, left, right, params, master);
      });
      Send(WMX_PREVIEWUPDATE, kRefreshKerning | kRefreshPairCount);
      break;
    }
    case 3: {
      const std::string path = dialog.ChosenListPath();
      if (path.empty() || !ConfirmDangerousOperation() || font() != f) return;
      kerning_lists::LIST_RUN run;
      {
        ui::WaitCursorScope wait;
        mfa::PROGRESS_RUN progress(mfa::kKerningProgressTitle, mfa::kKerningProgressText);
        run = kerning_lists::RunList(f, path, params, master, progress.AsStep());
      }
      // A list gone or unreadable since the dialog found it: nothing was done.
      if (!run.opened) ui::MessageBeep(0);
      if (!run.opened || font() != f) return;
      mfa::SendChanged(-1, f);
      Send(WMX_PREVIEWUPDATE, kRefreshKerning | kRefreshPairCount);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Reset Kerning

void FPREVIEW::OnResetKerning() {
  FONT* f = font();
  if (!f || view_.tracking() != 0 || view_.mode() != metrics_mode::kKerning) return;
  const int32_t current = view_.current();
  const bool hasCurrent = current >= 0 && current + 1 < view_.positionCount();
  if (hasCurrent && mfa::ShiftHeld()) {
    SetPairKerning(current, 0, true);
    return;
  }
  DRESET dialog(this);
  dialog.hasCurrent = hasCurrent;
  dialog.operation = hasCurrent ? kerning_reset::kCurrentPair : kerning_reset::kLinePairs;
  if (dialog.DoModal() != ui::dlgid::kOk || font() != f) return;
  const int32_t master = view_.master();
  auto told = [&](const std::vector<int32_t>& glyphs) {
    for (int32_t glyph : glyphs)
      mfa::SendChanged(glyph, f);
  };
  switch (dialog.operation) {
    case kerning_reset::kCurrentPair:
      SetPairKerning(view_.current(), 0, true);
      return;
    case kerning_reset::kLinePairs:
      told(kerning_reset::ResetLinePairs(f, mfa::LineGlyphs(view_), master));
      break;
    case kerning_reset::kLineGlyphs:
      told(kerning_reset::ResetLineGlyphs(f, mfa::LineGlyphs(view_), master));
      break;
    case kerning_reset::kLimit:
    case kerning_reset::kSmall:
    case kerning_reset::kWholeFont:
      if (!ConfirmDangerousOperation() || font() != f) return;
      if (dialog.operation == kerning_reset::kLimit)
        kerning_reset::LimitPairs(f, dialog.limit, master);
      else if (dialog.operation == kerning_reset::kSmall)
        kerning_reset::DeleteSmallPairs(f, dialog.threshold, dialog.allMasters != 0, master);
      else
        kerning_reset::ResetFont(f, master);
      mfa::SendChanged(-1, f);
      break;
    default:
      return;
  }
  if (font() == f) Send(WMX_PREVIEWUPDATE, kRefreshKerning | kRefreshPairCount);
}

// ---------------------------------------------------------------------------
// Expand class-based kerning

void FPREVIEW::OnExpandClassKerning() {
  FONT* f = font();
  if (!f || view_.mode() != metrics_mode::kKerning || f->classes.empty() ||
      !HasKerningConvertDialog())
    return;
  if (RunKerningConvertDialog(this, f) != ui::dlgid::kOk || font() != f) return;
  mfa::SendChanged(-1, f);
  Send(WMX_PREVIEWUPDATE, kRefreshKerning | kRefreshPairCount);
}
