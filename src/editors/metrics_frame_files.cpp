// The metrics window's metrics files: Open Metrics, Save Metrics and the
// quick-save snapshot.
#include <cstdio>
#include <memory>
#include <string>

#include "appkit/last_folder.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/shared_dialogs.h"
#include "appkit/wmx_messages.h"
#include "editors/metrics_file_dialogs.h"
#include "editors/metrics_files.h"
#include "editors/metrics_frame.h"
#include "model/font.h"
#include "model/font_metrics.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace metrics_frame_files_detail {

constexpr uint32_t kOpenMetricsCommand = 33100;
constexpr uint32_t kSaveMetricsCommand = 33101;
constexpr uint32_t kQuickSaveCommand = 33103;
constexpr uint32_t kQuickOpenCommand = 33104;

// The file dialogs' filters: one master, several masters when saving and
// when opening.
constexpr int32_t kFilterText = 59582;
constexpr int32_t kMultipleMasterSaveFilterText = 59583;
constexpr int32_t kMultipleMasterOpenFilterText = 59591;
// "Multiple Master Metrics file cannot be opened. ..."
constexpr int32_t kCannotReadMmmText = 1508;
// The automatic kerning after an import: its progress text and title.
constexpr int32_t kAutoKerningText = 59502;
constexpr int32_t kAutoKerningTitle = 59503;
// The reports of this file's failures, each with the path.
constexpr int32_t kCannotWriteText = 59593;
constexpr int32_t kSnapshotNotOursText = 59594;
constexpr int32_t kCannotReadSnapshotText = 59595;

constexpr const char* kOpenFolderKind = "MetricsOpen";
constexpr const char* kSaveFolderKind = "MetricsSave";

// Only A to Z are folded, so "Sans.MMM" gives "mmm". A name without a dot, or whose last dot
// belongs to a folder as in "/a.b/font", gives an empty string, which the open and save code below
// handles as AFM.
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext;
}

void Report(ui::Window* owner, int32_t textId, const std::string& path) {
  const std::string format = res::LoadTextOr(textId, "%s");
  // The path takes the place of the two characters of "%s", so both lengths plus one byte for the
  // final zero are enough for a format that holds a single "%s".
  std::vector<char> text(format.size() + path.size() + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), path.c_str());
  ui::MessageBox(owner, text.data(), std::string(), ui::mb::kOk | ui::mb::kIconError);
}

// The font's metrics and kerning as a snapshot file: the .mmm form for
// several masters, else an AFM file of the master (master 0 when the font
// lacks it). 0 when written.
int WriteSnapshot(FONT* font, int32_t master, const std::string& path) {
  const int32_t masters = FontMasters(*font);
  if (masters > 1) return font->WriteMMM(path.c_str(), 0);
  WEIGHTVECTOR weights(masters);
  // A master outside 0..masters - 1 falls back to master 0, so the weight vector is not set to a
  // master the font lacks.
  weights.SetMaster(master >= 0 && master < masters ? master : 0);
  const std::unique_ptr<FONTMETRICS> record = FONTMETRICS::FromFont(font, &weights, 1);
  // A record that could not be made returns 1, so callers see it as a failed write.
  return record ? record->WriteAFM(path.c_str(), 0) : 1;
}

}  // namespace metrics_frame_files_detail

namespace mffd = metrics_frame_files_detail;

// The time is stamped only when a snapshot is set. Clearing leaves the old time behind, which
// OnQuickOpen does not read because it returns first when quickSaved_ is 0.
void FPREVIEW::setQuickSaved(int on) {
  quickSaved_ = on;
  if (on != 0) quickSaveTime_ = ui::GetWallClockSeconds();
}

void FPREVIEW::RegisterFileCommands() {
  OnCommand(mffd::kOpenMetricsCommand, [this] { OnMetricsOpen(); });
  OnCommand(mffd::kSaveMetricsCommand, [this] { OnMetricsSave(); });
  OnCommand(mffd::kQuickSaveCommand, [this] { OnQuickSave(); });
  OnCommand(mffd::kQuickOpenCommand, [this] { OnQuickOpen(); });
  auto withFont = [this](ui::CommandUI& ui) { ui.Enable(font() != nullptr); };
  OnUpdateUI(mffd::kOpenMetricsCommand, withFont);
  OnUpdateUI(mffd::kSaveMetricsCommand, withFont);
  // Both quick commands are disabled in Preview mode. ConfirmDangerousOperation calls OnQuickSave
  // directly, so a snapshot can still be taken there in that mode.
  OnUpdateUI(mffd::kQuickSaveCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr && view_.mode() != metrics_mode::kPreview);
  });
  OnUpdateUI(mffd::kQuickOpenCommand, [this](ui::CommandUI& ui) {
    ui.Enable(font() != nullptr && view_.mode() != metrics_mode::kPreview && quickSaved_ != 0);
  });
}

// Returns true when the caller may go on. OK lets it proceed at once, Yes makes the answer depend
// on the snapshot being written, and any other answer refuses. Without a font the result is false
// whatever the user picks.
bool FPREVIEW::ConfirmDangerousOperation() {
  DWARNING dialog(this);
  if (FONT* f = font())
    dialog.quickSavePath = metrics_files::QuickSavePath(FontMasters(*f) > 1, false);
  FONT* const before = font();
  const intptr_t answer = dialog.DoModal();
  // The font may have been let go of while the warning was up.
  if (!before || font() != before) return false;
  if (answer == ui::dlgid::kOk) return true;
  // A snapshot that could not be written protects nothing: the operation
  // waits until the user has decided again.
  if (answer == app_dialog::kYesButton) return OnQuickSave();
  return false;
}

// Returns true only when the snapshot is on disk. The digest, flag and time change after a
// successful write, so a failure leaves what the window recorded about its earlier snapshot.
bool FPREVIEW::OnQuickSave() {
  FONT* f = font();
  if (!f) return false;
  const bool multipleMasters = FontMasters(*f) > 1;
  const std::string path = metrics_files::QuickSavePath(multipleMasters, false);
  // An empty path counts as a failed write. The report then shows the bare file name, since there
  // is no path to name.
  if (path.empty() || mffd::WriteSnapshot(f, view_.master(), path) != 0) {
    mffd::Report(this, mffd::kCannotWriteText,
                 path.empty() ? metrics_files::QuickSaveFileName(multipleMasters, false) : path);
    return false;
  }
  // Taken from the file itself after writing, because OnQuickOpen later compares it with the
  // digest of whatever bytes are at the same path.
  quickSaveDigest_ = metrics_files::FileDigest(path);
  setQuickSaved(1);
  return true;
}

// Restores the snapshot in a fixed order: confirm, check that the file is this window's, save the
// present state to a second file if asked, change the font, then move the second file over the
// first. The present state must be written before the font changes, or there would be nothing to
// swap back to.
void FPREVIEW::OnQuickOpen() {
  FONT* f = font();
  if (!f || quickSaved_ == 0) return;
  DWARNSAVE dialog(this);
  dialog.ageText = metrics_files::QuickSaveAgeText(ui::GetWallClockSeconds() - quickSaveTime_);
  // The font pointer was fetched before the dialog ran, so it is used further only if the window
  // still shows that same font.
  if (dialog.DoModal() != ui::dlgid::kOk || font() != f) return;

  const bool multipleMasters = FontMasters(*f) > 1;
  const int32_t master = view_.master();
  const std::string path = metrics_files::QuickSavePath(multipleMasters, false);
  const std::string previous = metrics_files::QuickSavePath(multipleMasters, true);
  // The snapshot file is shared by every window and font: only the bytes
  // this window wrote are its snapshot.
  const std::string digest = path.empty() ? std::string() : metrics_files::FileDigest(path);
  // An unreadable file leaves quickSaved_ set, so Quick Open can be tried again, whereas a digest
  // that differs clears it below.
  if (digest.empty()) {
    mffd::Report(this, mffd::kCannotReadSnapshotText,
                 path.empty() ? metrics_files::QuickSaveFileName(multipleMasters, false) : path);
    return;
  }
  if (digest != quickSaveDigest_) {
    // Another window's snapshot: this window has none to go back to.
    setQuickSaved(0);
    mffd::Report(this, mffd::kSnapshotNotOursText, path);
    return;
  }

  // One master: the snapshot is read before anything is written, so that a
  // failed read leaves both files and the font as they were.
  FONTMETRICS record;
  if (!multipleMasters && record.ReadAFM(path.c_str()) != 0) {
    mffd::Report(this, mffd::kCannotReadSnapshotText, path);
    return;
  }
  // Written to the second file, so the snapshot about to be read stays intact. A failure here
  // returns while the font is still unchanged.
  if (dialog.quickSave != 0 && mffd::WriteSnapshot(f, master, previous) != 0) {
    mffd::Report(this, mffd::kCannotWriteText, previous);
    return;
  }
  if (multipleMasters) {
    // Several masters are read straight into the font, not through the record used for one master.
    // On failure the code returns before the rename, so the snapshot file keeps its place.
    if (f->ReadMMM(path.c_str(), FONT::kMmmKerning | FONT::kMmmWidths) != 0) {
      mffd::Report(this, mffd::kCannotReadSnapshotText, path);
      return;
    }
  } else {
    f->ApplyMetrics(&record, FONT::kApplyWidths | FONT::kApplyKerningReplace, 0, master);
  }
  // The font has changed by now, so it is marked and the windows are told before the rename, whose
  // failure returns early.
  f->modified = 1;
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(f));
  Send(WMX_PREVIEWUPDATE, 0x0F);

  // The state from before this Quick Open becomes the snapshot, so that the
  // next Quick Open swaps back.
  if (dialog.quickSave != 0) {
    if (std::rename(previous.c_str(), path.c_str()) != 0) {
      // The font keeps the metrics just read. Only the snapshot is given up, which disables Quick
      // Open until the next quick save.
      quickSaveDigest_.clear();
      setQuickSaved(0);
      mffd::Report(this, mffd::kCannotWriteText, path);
      return;
    }
    // The path now holds other bytes. With the old digest the next Quick Open would take the file
    // for another window's snapshot.
    quickSaveDigest_ = metrics_files::FileDigest(path);
  }
}

// Takes one of two routes. A .mmm file goes straight into a font with several masters, while other
// files are read into a separate record, compared with the view's master, and applied only after
// the user has agreed.
void FPREVIEW::OnMetricsOpen() {
  FONT* f = font();
  if (!f) return;
  const bool multipleMasters = FontMasters(*f) > 1;
  ui::FileDialog fileDialog(
      true, "afm", std::string(), ui::ofn::kHideReadOnly | ui::ofn::kFileMustExist,
      res::LoadTextOr(multipleMasters ? mffd::kMultipleMasterOpenFilterText : mffd::kFilterText,
                      ""),
      this);
  if (const char* folder = LoadLastFolder(mffd::kOpenFolderKind))
    fileDialog.SetInitialFolder(folder);
  if (fileDialog.DoModal() != ui::dlgid::kOk || font() != f) return;
  const std::string path = fileDialog.GetPathName();
  // Remembered before the file is read, so the folder is kept even if the read fails or a later
  // dialog is cancelled.
  SaveLastFolder(path, mffd::kOpenFolderKind);
  const std::string extension = mffd::LowerExtension(path);
  const int32_t master = view_.master();

  if (extension == "mmm" && multipleMasters) {
    DMMM dialog(this);
    if (dialog.DoModal() != ui::dlgid::kOk || font() != f) return;
    const int readFlags = metrics_files::MmmReadFlags(dialog.flags);
    // Zero flags select nothing to read, so the font is neither touched nor marked as modified.
    if (readFlags == 0) return;
    int result;
    {
      ui::WaitCursorScope wait;
      result = f->ReadMMM(path.c_str(), readFlags);
    }
    if (result != 0) {
      CMsgDlg message(this, app_dialog::kMessage);
      message.messageText = res::LoadTextOr(mffd::kCannotReadMmmText, "");
      message.showOK = 0;
      message.DoModal();
      return;
    }
    f->modified = 1;
    ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(f));
    Send(WMX_PREVIEWUPDATE, 0x0F);
    return;
  }

  // Reading fills only this record. The font stays as it is until ApplyMetrics, so cancelling
  // either dialog below changes no metrics.
  FONTMETRICS record;
  if ((extension == "pfm" ? record.ReadPFM(path.c_str()) : record.ReadAFM(path.c_str())) != 0)
    return;
  METRICSCOMPARISON stats;
  record.CompareWithFont(f, master, &stats);
  DAFM dialog(this);
  dialog.results = metrics_files::ImportStatisticsText(path, stats);
  if (dialog.DoModal() != ui::dlgid::kOk || font() != f) return;
  // Reading the snapshot back is how the user undoes: it asks nothing.
  if (!metrics_files::IsQuickSaveFile(path) && !ConfirmDangerousOperation()) return;
  if (font() != f) return;
  {
    ui::WaitCursorScope wait;
    f->ApplyMetrics(&record, dialog.flags,
                    metrics_files::AllowedDifference(dialog.allowedDifference), master);
  }
  // Runs after ApplyMetrics, and only when the mark flag was chosen, so the automatic kerning
  // works on the font as the import left it.
  if ((dialog.flags & FONT::kApplyKerningMark) != 0) {
    const AUTOKERNPARAMS params = metrics_files::ImportAutoKernParams(f, master);
    ui::WaitCursorScope wait;
    int cancelled = 0;
    // The progress code receives the address of this flag and the callback reads it too, so it has
    // to outlive the whole run up to ProgressEnd.
    ProgressBegin(&cancelled);
    ProgressSetTextId(mffd::kAutoKerningText);
    ProgressSetTitleId(mffd::kAutoKerningTitle);
    ProgressSetRange(0, f->GlyphCount());
    metrics_files::AutoKernMarkedPairs(f, master, params, [&cancelled](int32_t i) {
      ProgressSetPos(i);
      // Lets the bar paint and its Cancel button be pressed.
      ProgressPumpMessages();
      return ProgressIsCancelled() != 0 || cancelled != 0;
    });
    ProgressEnd();
  }
  // Reached after a cancelled kerning run as well: cancelling does not take back the metrics
  // already applied, so the font still counts as modified.
  f->modified = 1;
  ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(f));
  Send(WMX_PREVIEWUPDATE, 0x0F);
}

// The extension chooses the format. "amm" and "mmm" count only for a font with several masters,
// "pfm" writes a PFM file, and anything else writes an AFM file with an INF file beside it.
void FPREVIEW::OnMetricsSave() {
  FONT* f = font();
  if (!f) return;
  const int32_t masters = FontMasters(*f);
  ui::FileDialog fileDialog(
      false, "afm", std::string(), ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
      res::LoadTextOr(masters > 1 ? mffd::kMultipleMasterSaveFilterText : mffd::kFilterText, ""),
      this);
  if (const char* folder = LoadLastFolder(mffd::kSaveFolderKind))
    fileDialog.SetInitialFolder(folder);
  if (fileDialog.DoModal() != ui::dlgid::kOk || font() != f) return;
  const std::string path = fileDialog.GetPathName();
  SaveLastFolder(path, mffd::kSaveFolderKind);
  const std::string extension = mffd::LowerExtension(path);

  WEIGHTVECTOR weights(masters);
  const int32_t master = view_.master();
  weights.SetMaster(master >= 0 && master < masters ? master : 0);
  // In Preview mode the blend replaces the single master, so AFM, INF and PFM files carry the
  // metrics of the blended design. The AMFM and MMM writers are not given these weights.
  if (view_.mode() == metrics_mode::kPreview) weights = view_.blend();

  int result = 0;
  // Follows the file being written, so that the report names the INF file when the AFM file
  // succeeded and the INF file did not.
  std::string written = path;
  if (masters > 1 && extension == "amm") {
    result = f->WriteAMFM(path.c_str(), 0);
  } else if (masters > 1 && extension == "mmm") {
    result = f->WriteMMM(path.c_str(), 0);
  } else {
    const std::unique_ptr<FONTMETRICS> record = FONTMETRICS::FromFont(f, &weights, 1);
    if (!record) {
      result = 1;
    } else if (extension == "pfm") {
      result = record->WritePFM(path.c_str(), 0);
    } else {
      result = record->WriteAFM(path.c_str(), 0);
      // The INF file is tried only once the AFM file is written, and its result then decides
      // whether a failure is reported.
      if (result == 0) {
        written = metrics_files::InfPath(path);
        result = record->WriteINF(written.c_str(), 0);
      }
    }
  }
  if (result != 0) mffd::Report(this, mffd::kCannotWriteText, written);
}
