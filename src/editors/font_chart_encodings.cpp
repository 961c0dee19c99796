// The font window's encoding file, CMap import and glyph-name table: the
// dialogs and messages around the rules of encoding_files.h.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "appkit/app_dialogs.h"
#include "appkit/last_folder.h"
#include "appkit/message_dialog.h"
#include "appkit/wmx_messages.h"
#include "editors/encoding_files.h"
#include "editors/font_chart_frame.h"
#include "editors/save_encoding_dialog.h"
#include "formats/cidcmap.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/nametable.h"
#include "model/textfiles.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace fce {

constexpr uint32_t kSaveEncodingCommand = 33176;
constexpr uint32_t kOpenCMapCommand = 33312;
constexpr uint32_t kExpandNamesCommand = 33124;
// Texts of the string table: the encoding file filter and the two failures.
constexpr int32_t kEncodingFilterText = 61387;
constexpr int32_t kNamesNotWrittenText = 59598;
constexpr int32_t kEncodingNotWrittenText = 59599;
constexpr char kEncodingExtension[] = "enc";
constexpr char kCMapFilter[] = "CMap files (*.cmp)|*.cmp||";
constexpr char kCMapExtension[] = "cmp";
constexpr char kCMapFolderKind[] = "CMapFiles";
constexpr char kCMapOpenedText[] =
    "CMap file was successfully opened. Current Unicode information will be replaced with the "
    "imported data.";
constexpr char kContinueQuestion[] = "Do you want to continue?";
constexpr char kYesCaption[] = "&Yes";
constexpr char kNoCaption[] = "&No";
constexpr char kReplaceNamesQuestion[] = "Replace existing names?";
constexpr char kNamesFile[] = "STANDARD.NAM";
constexpr char kNamesFolder[] = "mapping/";
// What the font window asks the main frame to refresh after a CMap: the
// code map rebuilt (2) and the cells (4).
constexpr ui::WPARAM kCMapRefresh = 6;

// The text of string `id` with one "%s" filled.
std::string Filled(int32_t id, const std::string& value) {
  const std::string format = res::LoadTextOr(id, "%s");
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + value + format.substr(at + 2);
}

}  // namespace fce

void FCHART::RegisterEncodingCommands() {
  OnCommand(fce::kSaveEncodingCommand, [this] { SaveEncoding(); });
  OnUpdateUI(fce::kSaveEncodingCommand, [this](ui::CommandUI& ui) {
    const FONT* f = font();
    ui.Enable(f && f->chart_mode == FONT::kNamesMode && f->encoding_id == 0 &&
              f->custom_encoding != nullptr);
  });
  OnCommand(fce::kOpenCMapCommand, [this] { OpenCMapFile(); });
  OnUpdateUI(fce::kOpenCMapCommand, [this](ui::CommandUI& ui) {
    const FONT* f = font();
    ui.Enable(f && f->IsUnicodeChartMode());
  });
  OnCommand(fce::kExpandNamesCommand, [this] { ExpandNamesFile(); });
  OnUpdateUI(fce::kExpandNamesCommand, [](ui::CommandUI& ui) { ui.Enable(true); });
}

void FCHART::SaveEncoding() {
  FONT* f = font();
  if (!f || !f->custom_encoding) return;
  const int id = encoding_files::NextEncodingId(g_EncodingList);
  CSaveEncodingDialog dialog(
      fce::kEncodingExtension, std::string(),
      ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt | ui::ofn::kEnableTemplate,
      res::LoadTextOr(fce::kEncodingFilterText, ""), this);
  dialog.SetInitialFolder(encoding_files::EncodingSaveFolder());
  dialog.SetFileName(encoding_files::ProposedFileName(id));
  dialog.encodingName = encoding_files::ProposedEncodingName(f->info.font_name.Get(), id);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  // The dialog may have run for a while: the font may have gone.
  f = font();
  if (!f || !f->custom_encoding) return;
  const std::string path = dialog.GetPathName();
  if (!f->custom_encoding->Save(path.c_str(), dialog.encodingName.c_str(), id)) {
    ui::MessageBox(this, fce::Filled(fce::kEncodingNotWrittenText, path), std::string(),
                   ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  // The list takes the entry from the header just written: the same name,
  // path and id. A file written over one already listed keeps its one entry.
  const int listed = g_EncodingList.Count();
  const int entry = g_EncodingList.ListFile(path.c_str());
  if (entry < 0) return;
  const char* name = g_EncodingList.Entry(entry).name.Get();
  ui::ComboBox* combo = bar_.encodingCombo();
  if (!combo) return;
  if (entry == listed) {
    combo->AddString(name ? name : "");
    return;
  }
  // Item 0 is the imported encoding; the list's entries follow.
  const int item = entry + 1;
  if (item >= combo->GetCount()) return;
  const int selected = combo->GetCurSel();
  combo->DeleteString(item);
  combo->InsertString(item, name ? name : "");
  if (selected == item) combo->SetCurSel(item);
}

void FCHART::OpenCMapFile() {
  if (!font()) return;
  const char* folder = LoadLastFolder(fce::kCMapFolderKind);
  ui::FileDialog dialog(true, fce::kCMapExtension, std::string(),
                        ui::ofn::kFileMustExist | ui::ofn::kHideReadOnly, fce::kCMapFilter, this);
  if (folder) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  SaveLastFolder(path, fce::kCMapFolderKind);

  auto cmap = std::make_unique<CIDCMAP>();
  if (!cmap->Read(path.c_str())) return;
  CMsgDlg question(this, app_dialog::kMessage);
  question.messageText = fce::kCMapOpenedText;
  question.secondLine = fce::kContinueQuestion;
  question.okCaption = fce::kYesCaption;
  question.cancelCaption = fce::kNoCaption;
  const intptr_t answer = question.DoModal();
  if (ui::IsWindow(&view_)) view_.SetFocus();
  FONT* f = font();
  if (answer != ui::dlgid::kOk || !f) return;
  encoding_files::AssignUnicodesFromCMap(*f, *cmap);
  f->modified = 1;
  ui::SendToMainWindow(WMX_UPDATEFONT, ui::WPARAM(fontIndex_), fce::kCMapRefresh);
}

void FCHART::ExpandNamesFile() {
  const int answer =
      ui::MessageBox(this, fce::kReplaceNamesQuestion, std::string(), ui::mb::kYesNoCancel);
  if (answer != ui::dlgid::kYes && answer != ui::dlgid::kNo) return;
  const FONT* f = font();
  if (!f) return;
  // The program's table when it has one, so that the new names count at
  // once; else the file as it is now. Expanded aside: the program's table
  // takes the new names only once they are on disk, so that what it knows
  // and what the file says stay the same.
  NAMETABLE expanded;
  if (g_NameTable)
    expanded = *g_NameTable;
  else
    expanded.Load(fce::kNamesFile);
  encoding_files::ExpandNameTable(*f, expanded, answer == ui::dlgid::kYes);
  if (!expanded.Save(fce::kNamesFile)) {
    const std::string path = UserCopyPath(std::string(fce::kNamesFolder) + fce::kNamesFile);
    ui::MessageBox(this, fce::Filled(fce::kNamesNotWrittenText, path), std::string(),
                   ui::mb::kOk | ui::mb::kIconError);
    return;
  }
  if (g_NameTable) *g_NameTable = std::move(expanded);
}
